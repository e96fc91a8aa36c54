// The repeat rule for tables whose version never changes (splice information, system time): a
// section is ignored only when it is byte for byte the one last delivered.
#include <gtest/gtest.h>

#include <vector>

#include "framework/table_cases.h"

namespace {

using zdcases::fake::fake_table_t;

// State of one attached decoder. The traits below reach the callback, the current table, the table
// being built and the last section through member pointers, so renaming or retyping a field means
// changing them too.
struct once_decoder_t {
  SECTAB_DECODER_COMMON
  zdcases::fake::fake_callback pf_fake_callback;
  void* p_cb_data;
  fake_table_t current_fake;
  fake_table_t* p_building_fake;
  sectab_psi_section_t* p_last_section;  // the section last delivered
};

// Declared ahead because OnceTraits stores the addresses of both functions, while their bodies
// instantiate templates on OnceTraits.
void once_gather(sectab_t* h, sectab_decoder_t* d, sectab_psi_section_t* s);
void once_detach(sectab_t* h, uint8_t table_id, uint16_t extension);

struct OnceTraits : zd::RepeatsByteIdentical<&once_decoder_t::p_last_section> {
  using Table = fake_table_t;
  using Decoder = once_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = "tests/once";
  static constexpr const char* kSpeaker = "ONCE decoder";
  static constexpr const char* kDetachSpeaker = "ONCE Decoder";
  static constexpr const char* kNoSuchMessage =
      "ravizeduz error (%s): No such ONCE decoder (table_id == 0x%02x,extension == 0x%02x)";
  // The extension drops out of the key and is reported as 0x00, whatever value the caller passes.
  static constexpr bool kKeyedByTableIdOnly = true;
  // Short-form sections, as SCTE 35 sends them.
  static bool check(sectab_t*, sectab_psi_section_t* s) { return s->i_table_id == 0xFC; }
  static constexpr auto kCallback = &Decoder::pf_fake_callback;
  static constexpr auto kCurrent = &Decoder::current_fake;
  static constexpr auto kBuilding = &Decoder::p_building_fake;
  static constexpr const char* kCallbackAssert = "p_once_decoder->pf_fake_callback";
  static constexpr const char* kSectionsAssert = "p_once_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &once_gather;
  static constexpr sectab_demux_detach_cb kDetach = &once_detach;
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return zdcases::fake::Traits::make(s, {});
  }
  static void release(Table* t) { zdcases::fake::Traits::release(t); }
  static bool decode(sectab_t* h, Table* t, sectab_psi_section_t* chain) {
    return zdcases::fake::Traits::decode(h, t, chain);
  }
};
// Reports a missing or mistyped member here, not deep inside the gathering templates.
static_assert(zd::DemuxTraits<OnceTraits>);

void once_gather(sectab_t* h, sectab_decoder_t* d, sectab_psi_section_t* s) {
  zd::gather_demux<OnceTraits>(h, d, s);
}
void once_detach(sectab_t* h, uint8_t table_id, uint16_t extension) {
  zd::detach_demux<OnceTraits>(h, table_id, extension);
}

struct OnceReceiver {
  OnceReceiver() {
    sectab_AttachDemux(messages.handle(), nullptr, nullptr);
    // Keyed by table_id alone: the extension given here is not the key.
    zd::attach_demux<OnceTraits>(messages.handle(), 0xFC, 0x55,
                                 &zdcases::record<zdcases::FakeDemuxCase>, &delivered);
  }
  // Detaching the demultiplexer takes the table's decoder with it, so no separate detach is
  // needed.
  ~OnceReceiver() { sectab_DetachDemux(messages.handle()); }
  // Sections differ only by the marker byte and what is computed from it. The short form carries
  // no version that could tell a new table from a repeat.
  void push(uint8_t marker) {
    zdtest::SectionSpec spec;
    spec.table_id = 0xFC;
    spec.syntax = false;
    spec.payload = {marker};
    zdtest::push_all(messages.handle(), packets.packetize(zdtest::build_section(spec)));
  }
  zdtest::Messages messages;
  zdtest::Packetizer packets{0x0030};
  zdcases::Sink delivered;
};

TEST(GatherRepeatRule, OnlyAByteIdenticalSectionIsARepeat) {
  OnceReceiver r;
  r.push(1);
  r.push(1);
  r.push(2);  // same version and current_next, other bytes: a new table
  r.push(2);
  r.push(1);
  // Of the markers 1, 1, 2, 2, 1, the first, third and fifth are delivered. The last 1 counts as
  // new because only the section delivered just before it, 2, is remembered.
  ASSERT_EQ(r.delivered.size(), 3u);
  EXPECT_EQ(r.delivered[1].markers, (std::vector<int>{2}));
  EXPECT_EQ(r.delivered[2].markers, (std::vector<int>{1}));
  EXPECT_EQ(r.messages.count("ravizeduz debug (ONCE decoder): ignoring already decoded section 0"),
            2u);
}

TEST(GatherRepeatRule, KeyedByTableIdAloneForMessagesToo) {
  OnceReceiver r;
  // 0x77 differs from the 0x55 of the first attach, yet it is refused since both come down to
  // table_id 0xFC.
  EXPECT_FALSE(zd::attach_demux<OnceTraits>(r.messages.handle(), 0xFC, 0x77, nullptr, nullptr));
  EXPECT_EQ(r.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (ONCE decoder): Already a decoder for "
                                      "(table_id == 0xfc,extension == 0x00)"}));
  // The first decoder still delivers, so the refused attach with its null callback replaced
  // nothing.
  r.push(3);
  EXPECT_EQ(r.delivered.size(), 1u);
}

}  // namespace

namespace {

// A detach names its own table: another table's decoder under the same key is left alone.
TEST(GatherRepeatRule, DetachOfAnotherTableUnderTheKeyLeavesTheEntry) {
  OnceReceiver r;
  // Uses the very key the ONCE decoder is stored under, 0xFC with extension 0, so only the kind of
  // table can make the detach fail. The error is worded by the table that asked.
  zdcases::fake::detach(r.messages.handle(), 0xFC, 0);
  EXPECT_EQ(r.messages.errors(),
            (std::vector<std::string>{zdcases::FakeDemuxCase::no_such(0xFC, 0)}));
  r.push(4);
  EXPECT_EQ(r.delivered.size(), 1u);
}

}  // namespace
