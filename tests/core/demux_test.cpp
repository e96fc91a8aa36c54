// The subtable demultiplexer, with fake subtable decoders that record what reaches them and
// detach themselves the way the tables do.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::Packet;

// What the fake decoders saw: "gather <name> <table_id> <extension>", "detach <name>", ...
using Log = std::vector<std::string>;

// A decoder record with the common fields first, so it can pass as a sectab_decoder_t, followed by
// what the fakes need for reporting. The log belongs to the fixture and has to outlive the
// decoder, because detaching writes to it.
struct FakeDecoder {
  SECTAB_DECODER_COMMON
  Log* log;
  // The pointer is kept as given, and the tests pass string literals.
  const char* name;
};
// The casts between the two types depend on this layout, so a mismatch stops the build.
static_assert(offsetof(FakeDecoder, i_need) == offsetof(sectab_decoder_t, i_need));

// The numbers are decimal, so table 0x4E with extension 6 appears in the expected logs as 78/6.
std::string key_text(unsigned table_id, unsigned extension) {
  return std::to_string(table_id) + "/" + std::to_string(extension);
}

// Keeps every section, so releasing the decoder is seen to release them.
void fake_gather(sectab_t*, sectab_decoder_t* p_decoder, sectab_psi_section_t* s) {
  auto* d = reinterpret_cast<FakeDecoder*>(p_decoder);
  d->log->push_back(std::string("gather ") + d->name + " " +
                    key_text(s->i_table_id, s->i_extension));
  // Adding a section replaces one with the same number. The log has just grown by a line, so its
  // size gives a new number for each section, up to the 8-bit limit.
  s->i_number = static_cast<uint8_t>(d->log->size());  // a fresh slot in the decoder's list
  sectab_decoder_psi_section_add(p_decoder, s);
}

// Finds its own entry, unlinks it and releases it with its decoder.
void fake_detach(sectab_t* h, uint8_t table_id, uint16_t extension) {
  auto* demux = reinterpret_cast<sectab_demux_t*>(h->p_decoder);
  // When several entries share a key, this finds the newest, so repeated detaches of that key work
  // back towards the oldest.
  sectab_demux_subdec_t* e = sectab_demuxGetSubDec(demux, table_id, extension);
  if (e == nullptr) return;
  auto* d = reinterpret_cast<FakeDecoder*>(e->p_decoder);
  // The name has to be logged before the entry is deleted, as the decoder holding it is released
  // along with the entry. Unlinking comes before deleting so that the list never points at a
  // released entry.
  d->log->push_back(std::string("detach ") + d->name);
  sectab_DetachDemuxSubDecoder(demux, e);
  sectab_DeleteDemuxSubDecoder(e);
}

FakeDecoder* new_fake(Log* log, const char* name) {
  // No gather function and a maximum size of 0 will do: the demultiplexer assembles the sections,
  // and they reach this decoder through the function stored in its entry.
  auto* d = static_cast<FakeDecoder*>(sectab_decoder_new(nullptr, 0, true, sizeof(FakeDecoder)));
  d->log = log;
  d->name = name;
  return d;
}

// Builds a section directly, without packets. Ownership passes to sectab_Demux, which must route
// it or release it.
sectab_psi_section_t* section(uint8_t table_id, uint16_t extension, bool syntax = true) {
  sectab_psi_section_t* s = sectab_NewPSISection(1024);
  s->i_table_id = table_id;
  s->i_extension = extension;
  s->b_syntax_indicator = syntax;
  return s;
}

// Each test starts with a demultiplexer on the handle and on_new registered with the fixture as
// its data. The entries and the callback write to one log, so a test can check the order of events
// across both.
class CoreDemux : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sectab_AttachDemux(h(), &CoreDemux::on_new, this)); }
  void TearDown() override {
    // Some tests detach the demultiplexer themselves, and detaching again would be reported. This
    // runs before the members are destroyed, so the log still exists when fake_detach writes to
    // it.
    if (h()->p_decoder != nullptr) sectab_DetachDemux(h());
  }

  sectab_t* h() const { return msgs.handle(); }
  // Valid only while the demultiplexer is attached. After a detach it gives null.
  sectab_demux_t* demux() const { return reinterpret_cast<sectab_demux_t*>(h()->p_decoder); }

  // The entry takes over the fake decoder, and the list takes over the entry. The returned pointer
  // is for looking at or unlinking the entry; a test deletes it only after unlinking it.
  sectab_demux_subdec_t* attach(uint8_t table_id, uint16_t extension, const char* name) {
    sectab_demux_subdec_t* e =
        sectab_NewDemuxSubDecoder(table_id, extension, &fake_detach, &fake_gather,
                                  reinterpret_cast<sectab_decoder_t*>(new_fake(&log, name)));
    sectab_AttachDemuxSubDecoder(demux(), e);
    return e;
  }
  std::vector<uint32_t> keys() const {
    std::vector<uint32_t> out;
    // i_id holds the table id above the 16-bit extension: 0x42 and 1 give 0x420001. The walk
    // starts at the newest entry, since new ones go to the front.
    for (auto* e = demux()->p_first_subdec; e != nullptr; e = e->p_next) out.push_back(e->i_id);
    return out;
  }

  // The new-subtable callback: logs the key and, when asked, attaches a decoder for it.
  static void on_new(sectab_t*, uint8_t table_id, uint16_t extension, void* data) {
    // data is the pointer that SetUp passed to sectab_AttachDemux, handed back unchanged.
    auto* self = static_cast<CoreDemux*>(data);
    self->log.push_back("new " + key_text(table_id, extension));
    // Adds to the list while sectab_Demux is still handling a section, so the entry sought before
    // the callback may exist after it.
    if (self->attach_on_new) self->attach(table_id, extension, "late");
  }

  zdtest::Messages msgs;
  Log log;
  bool attach_on_new = false;
};

TEST_F(CoreDemux, AttachCreatesTheDemultiplexer) {
  sectab_demux_t* d = demux();
  ASSERT_NE(d, nullptr);
  // The demultiplexer is itself a decoder: finished sections arrive at its gather function,
  // sectab_Demux, which passes them on by key.
  EXPECT_EQ(d->pf_gather, &sectab_Demux);
  EXPECT_EQ(d->i_section_max_size, 4096);
  EXPECT_TRUE(d->b_discontinuity);
  EXPECT_EQ(d->i_continuity_counter, 0xFF);
  EXPECT_EQ(d->p_sections, nullptr);
  EXPECT_EQ(d->p_first_subdec, nullptr);
  EXPECT_EQ(d->pf_new_subtable, &CoreDemux::on_new);
  EXPECT_EQ(d->p_new_subtable_data, this);
  EXPECT_EQ(sectab_demuxGetSubDec(d, 0x42, 1), nullptr);
}

TEST_F(CoreDemux, AttachOnAHandleWithADecoderFailsAndChangesNothing) {
  // Kept to show that the refused attach neither replaces the decoder nor touches its callback.
  sectab_decoder_t* before = h()->p_decoder;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(sectab_AttachDemux(h(), nullptr, nullptr));
  EXPECT_FALSE(sectab_AttachDemux(nullptr, nullptr, nullptr));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("p_sectab->p_decoder == NULL"), std::string::npos) << report;
  EXPECT_NE(report.find("p_sectab"), std::string::npos);
  EXPECT_NE(report.find("demux"), std::string::npos);
  EXPECT_EQ(h()->p_decoder, before);
  EXPECT_EQ(demux()->pf_new_subtable, &CoreDemux::on_new);
}

TEST_F(CoreDemux, SectionsGoToTheDecoderOfTheirKey) {
  // A and B share an extension, and A and C share a table id, so matching on half of the key would
  // send a section to the wrong decoder.
  attach(0x4E, 5, "A");
  attach(0x4F, 5, "B");
  attach(0x4E, 6, "C");
  sectab_Demux(h(), section(0x4E, 6));
  sectab_Demux(h(), section(0x4F, 5));
  sectab_Demux(h(), section(0x4E, 5));
  sectab_Demux(h(), section(0x4E, 6));
  EXPECT_EQ(log, (Log{"gather C 78/6", "gather B 79/5", "gather A 78/5", "gather C 78/6"}));
}

TEST_F(CoreDemux, CallbackAttachingTheKeyGetsTheTriggeringSection) {
  attach_on_new = true;
  sectab_Demux(h(), section(0x42, 0x0001));
  sectab_Demux(h(), section(0x42, 0x0001));
  // The first section finds no entry, so the callback runs, attaches one and that same section is
  // gathered. The second finds the entry at once, so there is no second "new" line.
  EXPECT_EQ(log, (Log{"new 66/1", "gather late 66/1", "gather late 66/1"}));
  EXPECT_EQ(keys(), std::vector<uint32_t>{0x420001});
}

TEST_F(CoreDemux, CallbackThatAttachesNothingIsAskedAgainForEachSection) {
  sectab_Demux(h(), section(0x42, 0x0001));  // released: the leak checker sees it go
  sectab_Demux(h(), section(0x42, 0x0001));
  // Two lines for two sections: an unanswered request is not remembered, so a decoder can still be
  // attached when a later section arrives.
  EXPECT_EQ(log, (Log{"new 66/1", "new 66/1"}));
  EXPECT_TRUE(msgs.all().empty());
}

TEST_F(CoreDemux, WithoutCallbackUnclaimedSectionsAreReleasedSilently) {
  // SetUp has already registered a callback, so the demultiplexer is replaced by one without any.
  sectab_DetachDemux(h());
  ASSERT_TRUE(sectab_AttachDemux(h(), nullptr, nullptr));
  attach(0x4E, 1, "A");
  sectab_Demux(h(), section(0x4E, 2));
  sectab_Demux(h(), section(0x4E, 1));
  EXPECT_EQ(log, Log{"gather A 78/1"});
  EXPECT_TRUE(msgs.all().empty());
}

TEST_F(CoreDemux, EntryWithoutGatherFunctionIsNoEntry) {
  testing::internal::CaptureStderr();
  // A missing gather function is reported, but the entry is still created, so it can be attached
  // to see how routing treats it.
  sectab_demux_subdec_t* e = sectab_NewDemuxSubDecoder(
      0x70, 0, &fake_detach, nullptr, reinterpret_cast<sectab_decoder_t*>(new_fake(&log, "mute")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("pf_gather"), std::string::npos);
  sectab_AttachDemuxSubDecoder(demux(), e);
  sectab_Demux(h(), section(0x70, 0, false));  // asked for, not attached: released
  attach_on_new = true;
  sectab_Demux(h(), section(0x70, 0, false));
  // The mute entry has the right key but does not count, so both sections lead to the callback. On
  // the second, the newly attached entry goes in front of the mute one and gets the section.
  EXPECT_EQ(log, (Log{"new 112/0", "new 112/0", "gather late 112/0"}));
}

TEST_F(CoreDemux, ShortFormSectionFromPacketsIsRoutedWithExtensionZero) {
  attach(0x70, 0, "TDT");
  zdtest::Packetizer pk{.pid = 0x14};
  // The top bit of the second byte is clear, which marks the short form, and the length is 5. In
  // the long form e3 32 would be the extension; here they are payload, so the key is 112/0.
  const Bytes tdt = zdtest::hex("70 70 05 e3 32 12 35 05");
  const Packet p = pk.packetize(tdt)[0];
  EXPECT_TRUE(sectab_packet_push(h(), p.data()));
  EXPECT_EQ(log, Log{"gather TDT 112/0"});
}

TEST_F(CoreDemux, PacketsCarrySectionsUpTo4096Bytes) {
  attach(0x50, 0x0203, "EIT");
  zdtest::Packetizer pk{.pid = 0x12};
  auto schedule_section = [](size_t size, uint8_t number) {
    zdtest::SectionSpec spec{
        .table_id = 0x50, .extension = 0x0203, .number = number, .payload = {}};
    // The other 12 bytes are the eight-byte header and the four-byte CRC_32, so a 4096-byte
    // section carries 4084 bytes of payload.
    spec.payload.assign(size - 12, 0x33);
    return zdtest::build_section(spec);
  };
  zdtest::push_all(h(), pk.packetize(schedule_section(4096, 0)));
  // One byte over the limit: the section is reported as too long and does not reach the decoder,
  // so the log keeps its single line.
  zdtest::push_all(h(), pk.packetize(schedule_section(4097, 1)));
  EXPECT_EQ(log, Log{"gather EIT 80/515"});
  EXPECT_EQ(msgs.texts(),
            std::vector<std::string>{"ravizeduz error (PSI decoder): PSI section too long"});
}

TEST_F(CoreDemux, DiscontinuityIsFlaggedOnTheDemultiplexer) {
  // The flag starts out true, so it has to be cleared for a later true to prove that the gap set
  // it.
  demux()->b_discontinuity = false;  // as a subtable decoder leaves it after handling it
  zdtest::Packetizer pk{.pid = 0x11};
  const Packet first = pk.packetize(zdtest::build_section({.table_id = 0x42, .payload = {}}))[0];
  // Moves the counter ahead so that the second packet does not follow on from the first.
  pk.cc = 5;
  const Packet after_gap =
      pk.packetize(zdtest::build_section({.table_id = 0x42, .payload = {}}))[0];
  sectab_packet_push(h(), first.data());
  // The first packet has no predecessor to be compared with, so it does not count as a gap.
  EXPECT_FALSE(demux()->b_discontinuity);
  sectab_packet_push(h(), after_gap.data());
  EXPECT_TRUE(demux()->b_discontinuity);
}

TEST_F(CoreDemux, DetachDemuxDetachesNewestFirstAndEmptiesTheHandle) {
  attach(0x42, 1, "A");
  attach(0x46, 2, "B");
  attach(0x4E, 3, "C");
  sectab_Demux(h(), section(0x46, 2));  // B holds a section when it goes
  sectab_DetachDemux(h());
  // Entries are added at the front and detached from the front, hence C, B, A. Each goes through
  // its own detach function, which is what writes the line.
  EXPECT_EQ(log, (Log{"gather B 70/2", "detach C", "detach B", "detach A"}));
  EXPECT_EQ(h()->p_decoder, nullptr);
}

TEST_F(CoreDemux, EntryWithoutDetachFunctionIsReleasedWithItsDecoder) {
  testing::internal::CaptureStderr();
  // Without a detach function there is nobody to call, so the demultiplexer must unlink and
  // release this entry itself.
  sectab_demux_subdec_t* e = sectab_NewDemuxSubDecoder(
      0x4A, 7, nullptr, &fake_gather, reinterpret_cast<sectab_decoder_t*>(new_fake(&log, "bare")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("pf_detach"), std::string::npos);
  sectab_AttachDemuxSubDecoder(demux(), e);
  attach(0x42, 1, "A");
  sectab_Demux(h(), section(0x4A, 7));
  sectab_DetachDemux(h());  // the leak checker sees the bare entry's decoder and section go
  // A was attached last and goes first. The bare entry leaves no detach line, so its release shows
  // only in the absence of a leak.
  EXPECT_EQ(log, (Log{"gather bare 74/7", "detach A"}));
  EXPECT_EQ(h()->p_decoder, nullptr);
}

TEST_F(CoreDemux, NewSubDecoderReportsMissingFunctionsInOrder) {
  testing::internal::CaptureStderr();
  // Missing functions are reported without stopping the creation, so the caller gets an entry and
  // has to delete it.
  sectab_demux_subdec_t* e = sectab_NewDemuxSubDecoder(0x42, 1, nullptr, nullptr, nullptr);
  const std::string report = testing::internal::GetCapturedStderr();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->i_id, 0x420001u);
  EXPECT_EQ(e->p_next, nullptr);
  const size_t gather = report.find("pf_gather"), detach = report.find("pf_detach");
  ASSERT_NE(gather, std::string::npos) << report;
  ASSERT_NE(detach, std::string::npos);
  // Compares where the two names stand in the captured text, which fixes the order of the checks.
  EXPECT_LT(gather, detach);
  sectab_DeleteDemuxSubDecoder(e);  // no decoder to release: the entry alone goes, silently
}

TEST_F(CoreDemux, LookupFindsTheNewestEntryOfAKey) {
  // Both entries stay in the list under one key. The lookup starts at the front and so meets the
  // newer one first.
  attach(0x42, 1, "old");
  sectab_demux_subdec_t* newer = attach(0x42, 1, "new");
  EXPECT_EQ(sectab_demuxGetSubDec(demux(), 0x42, 1), newer);
  EXPECT_EQ(sectab_demuxGetSubDec(demux(), 0x42, 2), nullptr);
  EXPECT_EQ(sectab_demuxGetSubDec(demux(), 0x43, 1), nullptr);
  sectab_Demux(h(), section(0x42, 1));
  EXPECT_EQ(log, Log{"gather new 66/1"});
}

TEST_F(CoreDemux, DetachSubDecoderUnlinksOnlyThatEntry) {
  sectab_demux_subdec_t* a = attach(0x42, 1, "A");
  sectab_demux_subdec_t* b = attach(0x42, 2, "B");
  attach(0x42, 3, "C");
  sectab_DetachDemuxSubDecoder(demux(), b);
  // With the middle entry gone, the newest must link straight to the oldest.
  EXPECT_EQ(keys(), (std::vector<uint32_t>{0x420003, 0x420001}));
  // The link is cleared, so the detached entry no longer leads into the list. Detaching only
  // unlinks; releasing the entry is a separate call.
  EXPECT_EQ(b->p_next, nullptr);
  sectab_DeleteDemuxSubDecoder(b);

  // An entry that is not in the list: the walk ends at the list's end, nothing changes.
  sectab_demux_subdec_t* stranger =
      sectab_NewDemuxSubDecoder(0x42, 9, &fake_detach, &fake_gather,
                                reinterpret_cast<sectab_decoder_t*>(new_fake(&log, "X")));
  sectab_DetachDemuxSubDecoder(demux(), stranger);
  EXPECT_EQ(keys(), (std::vector<uint32_t>{0x420003, 0x420001}));
  sectab_DeleteDemuxSubDecoder(stranger);

  // The oldest entry stands at the end of the list, so this covers removal of the last link.
  sectab_DetachDemuxSubDecoder(demux(), a);
  EXPECT_EQ(keys(), std::vector<uint32_t>{0x420003});
  sectab_DeleteDemuxSubDecoder(a);
}

TEST_F(CoreDemux, DetachSubDecoderFromAnEmptyListReports) {
  sectab_demux_subdec_t* e =
      sectab_NewDemuxSubDecoder(0x42, 1, &fake_detach, &fake_gather, nullptr);
  testing::internal::CaptureStderr();
  // An empty list is a broken precondition and is reported. The entry remains the caller's to
  // delete.
  sectab_DetachDemuxSubDecoder(demux(), e);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("p_demux->p_first_subdec"), std::string::npos) << report;
  EXPECT_EQ(demux()->p_first_subdec, nullptr);
  sectab_DeleteDemuxSubDecoder(e);
}

TEST_F(CoreDemux, CallsWithoutADemultiplexerReportAndReturn) {
  sectab_DetachDemux(h());
  testing::internal::CaptureStderr();
  // The caller gives up the section even when nothing can route it, so both calls must release it
  // or the leak checker would complain.
  sectab_Demux(h(), section(0x42, 1));  // released, not routed
  sectab_Demux(nullptr, section(0x42, 1));
  sectab_DetachDemux(h());
  sectab_DetachDemux(nullptr);
  sectab_DeleteDemuxSubDecoder(nullptr);
  const std::string report = testing::internal::GetCapturedStderr();
  for (const char* expression : {"p_sectab->p_decoder", "p_sectab", "p_subdec"})
    EXPECT_NE(report.find(expression), std::string::npos) << expression << "\n" << report;
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(h()->p_decoder, nullptr);
}

TEST_F(CoreDemux, DetachDemuxLeavesAnotherKindOfDecoderAlone) {
  sectab_DetachDemux(h());
  // A plain table decoder put straight on the handle, as a handle holds either a table's decoder
  // or a demultiplexer in the same field.
  auto* table = static_cast<sectab_decoder_t*>(
      sectab_decoder_new(nullptr, 1024, true, sizeof(sectab_decoder_t)));
  h()->p_decoder = table;
  testing::internal::CaptureStderr();
  sectab_DetachDemux(h());
  sectab_Demux(h(), section(0x42, 1));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  // The detach must not release a decoder of another kind, so the pointer stays on the handle and
  // the test deletes the decoder itself.
  EXPECT_EQ(h()->p_decoder, table);
  sectab_decoder_delete(table);
  // Cleared so that TearDown does not try to detach a decoder that has been released.
  h()->p_decoder = nullptr;
}

using CoreDemuxDeathTest = CoreDemux;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(CoreDemuxDeathTest, NullListOrEntryEndsTheProcess) {
  // This style runs the test program again for each death check instead of only forking, so other
  // threads cannot leave the child in a bad state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  sectab_demux_subdec_t* e =
      sectab_NewDemuxSubDecoder(0x42, 1, &fake_detach, &fake_gather, nullptr);
  EXPECT_DEATH(sectab_AttachDemuxSubDecoder(nullptr, e), "p_demux");
  EXPECT_DEATH(sectab_AttachDemuxSubDecoder(demux(), nullptr), "p_subdec");
  EXPECT_DEATH(sectab_DetachDemuxSubDecoder(nullptr, e), "p_demux");
  EXPECT_DEATH(sectab_DetachDemuxSubDecoder(demux(), nullptr), "p_subdec");
  // The deaths happen in child processes, so the list in this process must still be empty.
  EXPECT_EQ(demux()->p_first_subdec, nullptr);
  sectab_DeleteDemuxSubDecoder(e);
}

}  // namespace
