// PAT: records, decoding and generation.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using Programs = std::vector<std::pair<int, int>>;  // (program_number, PID)

// These tests check PAT records, the section generator and the decoder against each other and
// against sections built by hand. make_pat builds a numbered table, and programs_of flattens a
// program list into pairs that can be compared. Generated chains are either inspected directly or
// cut into packets and pushed into a decoder attached to the handle of a Messages object, which
// hands finished tables to Delivered::on_pat. A decoder has to be attached before anything is
// pushed, and the callback owns the table it receives.
struct PatDeleter {
  void operator()(sectab_pat_t* p) const { sectab_pat_delete(p); }
};
using PatPtr = std::unique_ptr<sectab_pat_t, PatDeleter>;

// Pairs come out in list order, so comparing two results also checks that the order of the
// programs was kept.
Programs programs_of(const sectab_pat_t& pat) {
  Programs out;
  for (auto* p = pat.p_first_program; p; p = p->p_next) out.emplace_back(p->i_number, p->i_pid);
  return out;
}

// Program i gets number i + 1 and PID 0x100 + i, so make_pat(3) holds 1/0x100, 2/0x101 and
// 3/0x102. Starting there keeps clear of PID 0, which the add function refuses.
PatPtr make_pat(int count, uint16_t ts_id = 0x0001, uint8_t version = 1) {
  PatPtr pat(sectab_pat_new(ts_id, version, true));
  for (int i = 0; i < count; ++i)
    sectab_pat_program_add(pat.get(), static_cast<uint16_t>(i + 1),
                           static_cast<uint16_t>(0x100 + i));
  return pat;
}

// Programs of each section of a chain: the payload length / 4.
std::vector<int> entries_per_section(const sectab_psi_section_t* chain) {
  std::vector<int> out;
  // The count is right only while p_payload_end stops before the CRC_32: its 4 bytes would count
  // as one more entry.
  for (auto* s = chain; s; s = s->p_next)
    out.push_back(static_cast<int>((s->p_payload_end - s->p_payload_start) / 4));
  return out;
}

// The address of this object is the callback data given to sectab_pat_attach, so it must stay
// alive until the detach.
struct Delivered {
  std::vector<Programs> tables;
  static void on_pat(void* data, sectab_pat_t* pat) {
    // The programs are copied out first, because the table is deleted on the next line.
    static_cast<Delivered*>(data)->tables.push_back(programs_of(*pat));
    sectab_pat_delete(pat);
  }
};

// Builds the expected bytes and the decoder's input from a SectionSpec, without going through the
// generator under test.
Bytes pat_section(const Bytes& payload, uint8_t version = 1, uint16_t ts_id = 0x0001) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x00;
  spec.extension = ts_id;
  spec.version = version;
  spec.payload = payload;
  return zdtest::build_section(spec);
}

TEST(PatRecord, ProgramAddRefusesPidZero) {
  PatPtr pat = make_pat(1);
  // A refused add returns null and must leave the existing list as it was.
  EXPECT_EQ(sectab_pat_program_add(pat.get(), 5, 0), nullptr);
  EXPECT_EQ(programs_of(*pat), (Programs{{1, 0x100}}));
}

TEST(PatGenerate, AnEmptyPatIsOneTwelveByteSection) {
  PatPtr pat = make_pat(0, 0x0001, 1);
  // The handle may be null here, and a maximum of 0 asks for the default split.
  sectab_psi_section_t* chain = sectab_pat_sections_generate(nullptr, pat.get(), 0);
  ASSERT_NE(chain, nullptr);
  auto bytes = zdtest::section_bytes(chain);
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(bytes[0]), zdtest::to_hex(pat_section({})));
  // 8 header bytes plus 4 of CRC_32, with no entry between them.
  EXPECT_EQ(bytes[0].size(), 12u);
  EXPECT_TRUE(sectab_ValidPSISection(chain));
  sectab_DeletePSISections(chain);
}

TEST(PatGenerate, WritesEntriesAsTheLayoutSays) {
  PatPtr pat(sectab_pat_new(0x1234, 3, false));
  // Program number 0 is accepted; only a PID of 0 is refused.
  sectab_pat_program_add(pat.get(), 0, 0x0010);
  sectab_pat_program_add(pat.get(), 0x0101, 0x1FFF);
  sectab_psi_section_t* chain = sectab_pat_sections_generate(nullptr, pat.get(), 10);
  zdtest::SectionSpec spec;
  spec.table_id = 0x00;
  spec.extension = 0x1234;
  spec.version = 3;
  spec.current_next = false;
  // The three reserved bits above the 13-bit PID are written as ones: 0x0010 becomes E010 and
  // 0x1FFF becomes FFFF.
  spec.payload = zdtest::hex("0000 E010 0101 FFFF");
  EXPECT_EQ(zdtest::to_hex(zdtest::section_bytes(chain)[0]),
            zdtest::to_hex(zdtest::build_section(spec)));
  sectab_DeletePSISections(chain);
}

// One case: a table of this many programs, the requested maximum per section, and the entries
// expected in each section, in chain order.
struct SplitRow {
  int programs;
  int max_pps;
  std::vector<int> per_section;
};

class PatGenerateSplit : public ::testing::TestWithParam<SplitRow> {};

TEST_P(PatGenerateSplit, SplitsTheListIntoSections) {
  const SplitRow& row = GetParam();
  PatPtr pat = make_pat(row.programs);
  sectab_psi_section_t* chain = sectab_pat_sections_generate(nullptr, pat.get(), row.max_pps);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(entries_per_section(chain), row.per_section);
  // Section numbers start at 0, so two sections give a last number of 1.
  const uint8_t last = static_cast<uint8_t>(row.per_section.size() - 1);
  int number = 0;
  for (auto* s = chain; s; s = s->p_next, ++number) {
    EXPECT_EQ(s->i_number, number);
    EXPECT_EQ(s->i_last_number, last);
    // Byte 7 is last_section_number in the encoded header, checked apart from the struct field
    // because the two are stored separately.
    EXPECT_EQ(s->p_data[7], last);
    // i_length leaves out the first 3 bytes. A full section has 5 + 253 * 4 + 4 = 1021, hence 1024
    // in total.
    EXPECT_LE(3 + s->i_length, 1024);
    EXPECT_TRUE(sectab_ValidPSISection(s));
  }
  sectab_DeletePSISections(chain);
}

// 253 is the most that fits: (1024 - 12) / 4. A maximum of 0, below 0 or above 253 falls back to
// it, so 300 programs split into 253 and 47.
INSTANTIATE_TEST_SUITE_P(Rows, PatGenerateSplit,
                         ::testing::Values(SplitRow{254, 0, {253, 1}},
                                           SplitRow{10, 3, {3, 3, 3, 1}},
                                           SplitRow{300, -5, {253, 47}},
                                           SplitRow{300, 254, {253, 47}},
                                           SplitRow{253, 253, {253}}));

// section_number has 8 bits: a table needing a 257th section is refused, not wrapped.
TEST(PatGenerate, RefusesATableThatNeedsMoreThan256Sections) {
  zdtest::Messages messages;
  // At one program per section this needs 257 sections, one more than the numbers 0 to 255 can
  // name.
  PatPtr pat = make_pat(257);
  EXPECT_EQ(sectab_pat_sections_generate(messages.handle(), pat.get(), 1), nullptr);
  EXPECT_EQ(messages.errors(), (std::vector<std::string>{
                                   "ravizeduz error (PAT encoder): the table needs more than 256 "
                                   "sections"}));
  PatPtr fits = make_pat(256);
  sectab_psi_section_t* chain = sectab_pat_sections_generate(messages.handle(), fits.get(), 1);
  EXPECT_EQ(entries_per_section(chain).size(), 256u);
  EXPECT_EQ(chain->i_last_number, 255);
  sectab_DeletePSISections(chain);
}

TEST(PatRoundTrip, GeneratedSectionsDecodeToTheSameTable) {
  PatPtr pat = make_pat(300);
  sectab_pat_program_add(pat.get(), 0, 0x0010);  // the network PID
  zdtest::Messages messages;
  Delivered delivered;
  ASSERT_TRUE(sectab_pat_attach(messages.handle(), &Delivered::on_pat, &delivered));
  zdtest::Packetizer packets{0x0000};
  // 301 programs at 100 per section make 100, 100, 100 and 1, hence 4 sections, yet the decoder
  // must deliver them as a single table.
  EXPECT_EQ(zdtest::push_chain(messages.handle(), packets,
                               sectab_pat_sections_generate(messages.handle(), pat.get(), 100)),
            4u);
  sectab_pat_detach(messages.handle());
  ASSERT_EQ(delivered.tables.size(), 1u);
  EXPECT_EQ(delivered.tables[0], programs_of(*pat));
  EXPECT_TRUE(messages.errors().empty());
}

TEST(PatGenerate, ACorruptedByteIsRefusedByTheDecoder) {
  PatPtr pat = make_pat(3);
  sectab_psi_section_t* chain = sectab_pat_sections_generate(nullptr, pat.get(), 0);
  // The entries start at byte 8, so this flips the lowest bit of the first program number. The
  // stored CRC_32 stays as generated and no longer matches.
  chain->p_data[9] ^= 0x01;
  zdtest::Messages messages;
  Delivered delivered;
  sectab_pat_attach(messages.handle(), &Delivered::on_pat, &delivered);
  zdtest::Packetizer packets{0x0000};
  zdtest::push_chain(messages.handle(), packets, chain);
  sectab_pat_detach(messages.handle());
  EXPECT_TRUE(delivered.tables.empty());
  EXPECT_EQ(messages.errors(),
            (std::vector<std::string>{"ravizeduz error (misc PSI): Bad CRC_32 table 0x0 !!!"}));
}

// Entries are 4 bytes: 1 to 3 bytes before the CRC_32 are not a program.
TEST(PatDecode, IgnoresTrailingBytesShorterThanAnEntry) {
  for (const char* trailing : {"12", "1234", "123456"}) {
    // Each length gets a new handle and decoder. The three sections share a version and a
    // transport stream, and a decoder kept between them could take the later ones for repeats.
    zdtest::Messages messages;
    Delivered delivered;
    sectab_pat_attach(messages.handle(), &Delivered::on_pat, &delivered);
    zdtest::Packetizer packets{0x0000};
    zdtest::push_all(
        messages.handle(),
        packets.packetize(pat_section(zdtest::hex(std::string("0001E100") + trailing))));
    sectab_pat_detach(messages.handle());
    ASSERT_EQ(delivered.tables.size(), 1u) << trailing;
    EXPECT_EQ(delivered.tables[0], (Programs{{1, 0x100}})) << trailing;
  }
}

// A PAT yielding no program is not delivered until a PAT has been; then it is.
TEST(PatGather, AnEmptyPatIsDeliveredOnlyAfterAPatWasDelivered) {
  zdtest::Messages messages;
  Delivered delivered;
  sectab_pat_attach(messages.handle(), &Delivered::on_pat, &delivered);
  zdtest::Packetizer packets{0x0000};
  // The versions go up 1, 2, 3, so no section can be ignored as a repeat, and only the lack of
  // programs decides the outcome.
  zdtest::push_all(messages.handle(), packets.packetize(pat_section(zdtest::hex("0005 E000"), 1)));
  EXPECT_TRUE(delivered.tables.empty());  // its only entry has PID 0
  zdtest::push_all(messages.handle(), packets.packetize(pat_section(zdtest::hex("0001 E100"), 2)));
  // With version 2 delivered, this empty table is news to the receiver: every program is gone.
  zdtest::push_all(messages.handle(), packets.packetize(pat_section({}, 3)));
  sectab_pat_detach(messages.handle());
  ASSERT_EQ(delivered.tables.size(), 2u);
  EXPECT_EQ(delivered.tables[0], (Programs{{1, 0x100}}));
  EXPECT_TRUE(delivered.tables[1].empty());
}

// A receiver retuned to another multiplex (or a stream switched without a continuity break)
// sees a PAT of another transport_stream_id, perhaps with the version of the one delivered: it
// is a new table, not a repeat of the delivered one.
TEST(PatGather, APatOfAnotherTransportStreamWithTheSameVersionIsANewTable) {
  zdtest::Messages messages;
  std::vector<int> ts_ids;
  sectab_pat_attach(
      messages.handle(),
      [](void* data, sectab_pat_t* pat) {
        // Only the transport stream id is recorded, since all four sections carry the same program
        // and version.
        static_cast<std::vector<int>*>(data)->push_back(pat->i_ts_id);
        sectab_pat_delete(pat);
      },
      &ts_ids);
  // One Packetizer serves all the sections, so the change of stream comes without a new packet
  // source.
  zdtest::Packetizer packets{0x0000};
  for (int ts_id : {1, 1, 2, 2})
    zdtest::push_all(
        messages.handle(),
        packets.packetize(pat_section(zdtest::hex("0001 E100"), 4, static_cast<uint16_t>(ts_id))));
  sectab_pat_detach(messages.handle());
  EXPECT_EQ(ts_ids, (std::vector<int>{1, 2}));  // each delivered once, the repeats ignored
  EXPECT_TRUE(messages.errors().empty());
}

// A detach names its table: another table's decoder on the handle is left in place.
TEST(PatAttach, DetachOfAnotherTablesDecoderLeavesIt) {
  zdtest::Messages messages;
  Delivered delivered;
  ASSERT_TRUE(sectab_pat_attach(messages.handle(), &Delivered::on_pat, &delivered));
  // Kept only to compare identity: the PMT detach must leave this very decoder in place, not
  // merely some decoder.
  sectab_decoder_t* pat = messages.handle()->p_decoder;
  sectab_pmt_detach(messages.handle());
  EXPECT_EQ(messages.handle()->p_decoder, pat);
  sectab_pat_detach(messages.handle());
  EXPECT_EQ(messages.handle()->p_decoder, nullptr);
}

TEST(PatAttach, DetachOnAnEmptyHandleChangesNothing) {
  zdtest::Messages messages;
  sectab_pat_detach(messages.handle());
  EXPECT_EQ(messages.handle()->p_decoder, nullptr);
  // Attaching to a null handle reports failure through the return value.
  EXPECT_FALSE(sectab_pat_attach(nullptr, &Delivered::on_pat, nullptr));
}

}  // namespace
