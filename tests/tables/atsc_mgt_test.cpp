// The ATSC Master Guide Table: decoding, and what the five ATSC decoders share (the missing
// decoder, the detach of an entry without one).
#include <gtest/gtest.h>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Mgt = Received<sectab_atsc_mgt_t, sectab_atsc_DeleteMGT>;

// One entry of the table loop, with its descriptor loop (length as given, or its size).
Bytes entry(uint16_t type, uint16_t pid, uint8_t version, uint32_t number_bytes,
            const Bytes& loop = {}, int declared = -1) {
  const size_t length = declared >= 0 ? static_cast<size_t>(declared) : loop.size();
  return Bytes{static_cast<uint8_t>(type >> 8),
               static_cast<uint8_t>(type),
               static_cast<uint8_t>(0xE0 | (pid >> 8)),
               static_cast<uint8_t>(pid),
               static_cast<uint8_t>(0xE0 | version),
               static_cast<uint8_t>(number_bytes >> 24),
               static_cast<uint8_t>(number_bytes >> 16),
               static_cast<uint8_t>(number_bytes >> 8),
               static_cast<uint8_t>(number_bytes),
               static_cast<uint8_t>(0xF0 | (length >> 8)),
               static_cast<uint8_t>(length)} +
         loop;
}

// protocol_version, tables_defined, the entries, then the MGT's own descriptor loop.
Bytes mgt_payload(uint8_t protocol_version, uint16_t tables_defined, const Bytes& entries,
                  const Bytes& trailing) {
  return Bytes{protocol_version, static_cast<uint8_t>(tables_defined >> 8),
               static_cast<uint8_t>(tables_defined)} +
         entries +
         Bytes{static_cast<uint8_t>(0xF0 | (trailing.size() >> 8)),
               static_cast<uint8_t>(trailing.size())} +
         trailing;
}

struct MgtPid : DemuxPid {
  MgtPid() { EXPECT_TRUE(sectab_atsc_AttachMGT(h(), 0xC7, 0, &Mgt::callback, received.data())); }
  ~MgtPid() { sectab_atsc_DetachMGT(h(), 0xC7, 0); }
  void push_mgt(const Bytes& payload, uint8_t version = 1, uint8_t number = 0, uint8_t last = 0) {
    push(atsc_section(0xC7, 0, version, payload, number, last));
  }
  Mgt received;
};

TEST(AtscMgtDecode, EntriesInStreamOrderWithTheirDescriptors) {
  MgtPid pid;
  pid.push_mgt(mgt_payload(
      0x00, 2, entry(0x0000, 0x1FFB, 3, 181, hex("80 02 01 02")) + entry(0x0100, 0x0FA1, 24, 450),
      hex("81 01 AA 82 00")));
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_mgt_t& mgt = pid.received[0];
  EXPECT_EQ(mgt.i_table_id, 0xC7);
  EXPECT_EQ(mgt.i_version, 1);
  EXPECT_EQ(mgt.i_protocol_version, 0);
  const auto entries = elements(mgt.p_first_table);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->i_table_type, 0x0000);
  EXPECT_EQ(entries[0]->i_table_type_pid, 0x1FFB);
  EXPECT_EQ(entries[0]->i_table_type_version, 3);
  EXPECT_EQ(entries[0]->i_number_bytes, 181u);
  EXPECT_EQ(descriptors(entries[0]->p_first_descriptor), (Descriptors{{0x80, hex("01 02")}}));
  EXPECT_EQ(entries[1]->i_table_type, 0x0100);
  EXPECT_EQ(entries[1]->i_table_type_pid, 0x0FA1);
  EXPECT_EQ(entries[1]->i_table_type_version, 24);
  EXPECT_EQ(entries[1]->p_first_descriptor, nullptr);
  EXPECT_EQ(descriptors(mgt.p_first_descriptor), (Descriptors{{0x81, hex("AA")}, {0x82, {}}}));
  EXPECT_TRUE(pid.messages().errors().empty());
}

TEST(AtscMgtDecode, ProtocolVersionComesFromTheFirstPayloadByte) {
  MgtPid pid;
  pid.push_mgt(mgt_payload(0x05, 0, {}, {}));
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.received[0].i_protocol_version, 5);
}

TEST(AtscMgtDecode, EntriesThePayloadCannotHold) {
  struct Row {
    const char* name;
    Bytes payload;
    size_t entries;
    size_t descriptors_on_last;
  };
  const Bytes three = entry(1, 0x100, 0, 10) + entry(2, 0x101, 0, 20) + entry(3, 0x102, 0, 30);
  // The loop of the second entry runs past the payload: it stays without descriptors and no
  // further entry is read.
  const Bytes overrun = Bytes{0x00, 0x00, 0x03} + entry(1, 0x100, 0, 10, hex("80 00")) +
                        entry(2, 0x101, 0, 20, hex("80 00"), 40) + entry(3, 0x102, 0, 30);
  const Row rows[] = {
      {"tables_defined 5, room for 3", mgt_payload(0, 5, three, {}), 3, 0},
      {"descriptor loop past the payload", overrun, 2, 0},
      // A single byte after the entries cannot hold the descriptors_length field.
      {"one byte left for the trailing loop", Bytes{0, 0, 3} + three + Bytes{0xF0}, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MgtPid pid;
    pid.push_mgt(row.payload);
    ASSERT_EQ(pid.received.size(), 1u);
    const auto entries = elements(pid.received[0].p_first_table);
    ASSERT_EQ(entries.size(), row.entries);
    EXPECT_EQ(descriptors(entries.back()->p_first_descriptor).size(), row.descriptors_on_last);
    EXPECT_EQ(pid.received[0].p_first_descriptor, nullptr);
  }
}

// tables_defined is a 16-bit count: 257 entries are read, and the loop after them is the MGT's.
TEST(AtscMgtDecode, MoreThan255Entries) {
  Bytes entries;
  for (uint16_t i = 0; i < 257; ++i) entries = entries + entry(i, 0x100, 0, i);
  MgtPid pid;
  pid.push_mgt(mgt_payload(0, 257, entries, hex("80 04 01 02 03 04 81 03 05 06 07")));
  ASSERT_EQ(pid.received.size(), 1u);
  const auto read = elements(pid.received[0].p_first_table);
  ASSERT_EQ(read.size(), 257u);
  EXPECT_EQ(read.back()->i_table_type, 256);
  EXPECT_EQ(descriptors(pid.received[0].p_first_descriptor).size(), 2u);
}

// An entry whose decoder is gone: its sections are reported and dropped, and detaching it
// unlinks and releases the entry (leaving it linked would leak it).
TEST(AtscMgtDetach, EntryWithoutDecoder) {
  DemuxPid pid;
  Mgt received;
  ASSERT_TRUE(sectab_atsc_AttachMGT(pid.h(), 0xC7, 0, &Mgt::callback, received.data()));
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(pid.demux(), 0xC7, 0);
  ASSERT_NE(entry, nullptr);
  sectab_decoder_delete(entry->p_decoder);
  entry->p_decoder = nullptr;

  pid.push(atsc_section(0xC7, 0, 1, mgt_payload(0, 0, {}, {})));
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (ATSC MGT decoder): No decoder specified"});
  sectab_atsc_DetachMGT(pid.h(), 0xC7, 0);
  EXPECT_EQ(pid.demux()->p_first_subdec, nullptr);
  EXPECT_EQ(received.size(), 0u);
}

TEST(AtscMgtRecord, NewThenDeleteWithEntriesAndDescriptors) {
  sectab_atsc_mgt_t* mgt = sectab_atsc_NewMGT(0xC7, 0, 3, 0, true);
  ASSERT_NE(mgt, nullptr);
  EXPECT_EQ(mgt->i_version, 3);
  EXPECT_TRUE(mgt->b_current_next);
  EXPECT_EQ(mgt->p_first_table, nullptr);
  mgt->p_first_descriptor = sectab_NewDescriptor(0x80, 1, hex("01").data());
  sectab_atsc_EmptyMGT(mgt);
  EXPECT_EQ(mgt->p_first_descriptor, nullptr);
  sectab_atsc_DeleteMGT(mgt);
  sectab_atsc_DeleteMGT(nullptr);
}

}  // namespace
