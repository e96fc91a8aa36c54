// The demultiplexer keeps the sections that the library releases on its PID and reassembles the
// next ones into them: each comes out as a new one would (zero-filled, every member reset), a
// buffer too small for the PID's sections is never written into, and the spares are bounded and
// released with the demultiplexer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "internal/section_pool.h"
#include "support/support.h"

namespace {

using zdtest::Bytes;

constexpr uint16_t kPid = 0x12;

// A section as a subtable decoder received it: its buffer, its bytes, whether every byte of the
// buffer past the section's own was zero, and whether the members that reassembly does not set
// were as in a new section.
struct Received {
  const uint8_t* data;
  Bytes bytes;
  bool zero_after;
  bool members_new;
};

struct Recorder {
  SECTAB_DECODER_COMMON
  std::vector<Received>* received;
};

void record(sectab_t*, sectab_decoder_t* p_decoder, sectab_psi_section_t* s) {
  auto* d = reinterpret_cast<Recorder*>(p_decoder);
  const uint8_t* begin = s->p_data;
  const uint8_t* end = begin + 3 + s->i_length;
  d->received->push_back({begin, Bytes(begin, end),
                          std::all_of(end, begin + 4096, [](uint8_t b) { return b == 0; }),
                          s->p_next == nullptr && s->i_crc == 0});
  sectab_DeletePSISections(s);
}

void detach_recorder(sectab_t* h, uint8_t table_id, uint16_t extension) {
  auto* demux = reinterpret_cast<sectab_demux_t*>(h->p_decoder);
  sectab_demux_subdec_t* e = sectab_demuxGetSubDec(demux, table_id, extension);
  sectab_DetachDemuxSubDecoder(demux, e);
  sectab_DeleteDemuxSubDecoder(e);
}

// An EIT schedule section of `size` bytes with the given key, its payload filled with `fill`.
Bytes schedule_section(uint16_t extension, size_t size, uint8_t fill, uint8_t number = 0,
                       uint8_t last = 0, uint8_t version = 0) {
  zdtest::SectionSpec spec{.table_id = 0x50,
                           .extension = extension,
                           .version = version,
                           .number = number,
                           .last_number = last,
                           .payload = {}};
  spec.payload.assign(size - 12, fill);
  return zdtest::build_section(spec);
}

class PerfSectionReuse : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sectab_AttachDemux(h(), nullptr, nullptr)); }
  void TearDown() override {
    if (h()->p_decoder != nullptr) sectab_DetachDemux(h());
  }
  sectab_t* h() const { return msgs.handle(); }
  sectab_demux_t* demux() const { return reinterpret_cast<sectab_demux_t*>(h()->p_decoder); }

  // Subtable (0x50, 1) is recorded; every other key is unclaimed.
  void attach_recorder() {
    auto* d = static_cast<Recorder*>(sectab_decoder_new(nullptr, 0, true, sizeof(Recorder)));
    d->received = &received;
    sectab_AttachDemuxSubDecoder(demux(),
                                 sectab_NewDemuxSubDecoder(0x50, 1, &detach_recorder, &record,
                                                           reinterpret_cast<sectab_decoder_t*>(d)));
  }
  void push(const std::vector<Bytes>& sections) {
    zdtest::push_all(h(), packets.packetize(sections));
  }
  std::vector<const sectab_psi_section_t*> spares() const {
    std::vector<const sectab_psi_section_t*> out;
    for (auto* s = demux()->p_spare_sections; s != nullptr; s = s->p_next) out.push_back(s);
    return out;
  }

  zdtest::Messages msgs;
  zdtest::Packetizer packets{.pid = kPid};
  std::vector<Received> received;
};

TEST_F(PerfSectionReuse, AnUnclaimedSectionIsReassembledIntoAgainAsANewOne) {
  attach_recorder();
  EXPECT_EQ(demux()->p_spare_sections, nullptr);
  push({schedule_section(2, 4000, 0xAB)});  // unclaimed: released to the demultiplexer
  ASSERT_EQ(spares().size(), 1u);
  const uint8_t* kept_buffer = spares()[0]->p_data;

  const Bytes short_one = schedule_section(1, 40, 0x11);
  push({short_one});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].data, kept_buffer);
  EXPECT_EQ(received[0].bytes, short_one);
  EXPECT_TRUE(received[0].zero_after) << "the earlier section's bytes are left in the buffer";
  EXPECT_TRUE(received[0].members_new);
  EXPECT_EQ(demux()->p_spare_sections, nullptr);
  EXPECT_TRUE(msgs.errors().empty());
}

TEST_F(PerfSectionReuse, ACallersSmallerSectionIsNeverReassembledInto) {
  attach_recorder();
  // Handed to the demultiplexer directly, unclaimed: its 64-byte buffer could not hold the
  // PID's sections of up to 4096 bytes.
  sectab_psi_section_t* small = sectab_NewPSISection(64);
  small->i_table_id = 0x50;
  small->i_extension = 7;
  small->b_syntax_indicator = true;
  sectab_Demux(h(), small);

  const Bytes long_one = schedule_section(1, 4096, 0x5A);
  push({long_one});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].bytes, long_one);
  EXPECT_EQ(demux()->p_spare_sections, nullptr);
}

TEST_F(PerfSectionReuse, TheDemultiplexerKeepsAtMostOneSegmentOfSections) {
  for (uint16_t key = 10; key < 10 + 2 * zd::kSpareSections; ++key) {
    sectab_psi_section_t* s = sectab_NewPSISection(4096);
    s->i_table_id = 0x50;
    s->i_extension = key;
    s->b_syntax_indicator = true;
    sectab_Demux(h(), s);
  }
  EXPECT_EQ(spares().size(), static_cast<size_t>(zd::kSpareSections));
  sectab_DetachDemux(h());  // the spares go with it (the leak checker watches)
  EXPECT_EQ(h()->p_decoder, nullptr);
}

// A receiver's steady state: the sections of a delivered table are kept, and every later
// repetition of the table is reassembled into them and ignored; no other section is made.
TEST_F(PerfSectionReuse, RepeatedTablesCycleThroughTheDeliveredTablesSections) {
  int tables = 0;
  ASSERT_TRUE(sectab_eit_attach(
      h(), 0x50, 1,
      [](void* count, sectab_eit_t* eit) {
        ++*static_cast<int*>(count);
        sectab_eit_delete(eit);
      },
      &tables));
  const std::vector<Bytes> table = {schedule_section(1, 3000, 0x01, 0, 1),
                                    schedule_section(1, 3000, 0x02, 1, 1)};
  push(table);
  ASSERT_EQ(tables, 1);
  const auto kept = spares();
  ASSERT_EQ(kept.size(), 2u);

  msgs.clear();
  for (int round = 0; round < 3; ++round) push(table);
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(msgs.count("ravizeduz debug (EIT decoder): ignoring already decoded section 0"), 3u);
  const auto now = spares();
  EXPECT_EQ(std::set(now.begin(), now.end()), std::set(kept.begin(), kept.end()));

  // A new version is gathered into them and delivered as before.
  push({schedule_section(1, 3000, 0x03, 0, 1, 1), schedule_section(1, 3000, 0x04, 1, 1, 1)});
  EXPECT_EQ(tables, 2);
  EXPECT_EQ(spares().size(), 2u);
}

}  // namespace
