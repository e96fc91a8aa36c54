// The ATSC Virtual Channel Table, terrestrial and cable: channel fields and bit layouts, the
// channel and descriptor loops.
#include <gtest/gtest.h>

#include <cstring>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Vct = Received<sectab_atsc_vct_t, sectab_atsc_DeleteVCT>;

// Seven UTF-16 code units, "NEWS" and three zeros as padding: the field is always 14 bytes.
const Bytes kNews = hex("00 4E 00 45 00 57 00 53 00 00 00 00 00 00");

// The 32 fixed bytes of a channel with bytes 14 to 16 (the channel numbers) and byte 26 (the
// flags) as given, then its descriptor loop.
Bytes channel(const Bytes& numbers, uint8_t flags, const Bytes& loop = {}, int declared = -1) {
  // A declared length overrides the real one, so a test can announce bytes that are not there: 100
  // with an empty loop, for example.
  const size_t length = declared >= 0 ? static_cast<size_t>(declared) : loop.size();
  // Offsets: name 0 to 13, numbers 14 to 16, modulation 17, frequency 18 to 21, TSID 22 and 23,
  // program_number 24 and 25, flags 26, service_type 27, source_id 28 and 29, loop length 30 and
  // 31. That length has 10 bits behind six reserved ones, so it must stay at or below 1023.
  return kNews + numbers +
         hex("04"           // modulation_mode
             "12 34 56 78"  // carrier_frequency
             "0A BC"        // channel_TSID
             "00 03") +     // program_number
         Bytes{flags} +
         hex("C2"        // service_type 2 behind two reserved bits
             "00 07") +  // source_id
         Bytes{static_cast<uint8_t>(0xFC | (length >> 8)), static_cast<uint8_t>(length)} +
         loop;
}

// protocol_version, num_channels_in_section, the channels, then the additional descriptors.
Bytes vct_payload(uint8_t channels, const Bytes& loops, const Bytes& additional = {}) {
  // The channel count is written as given and not checked against loops, which lets a test
  // announce more channels than it supplies. A 300-byte additional loop (0x12C) gets the length
  // bytes FD 2C.
  return Bytes{0x00, channels} + loops +
         Bytes{static_cast<uint8_t>(0xFC | (additional.size() >> 8)),
               static_cast<uint8_t>(additional.size())} +
         additional;
}

// Remembers the table_id so that the sections pushed and the detach use the key of the attach, for
// the terrestrial 0xC8 as well as the cable 0xC9.
struct VctPid : DemuxPid {
  explicit VctPid(uint8_t table_id = 0xC8) : table_id_(table_id) {
    EXPECT_TRUE(sectab_atsc_AttachVCT(h(), table_id, 0x0ABC, &Vct::callback, received.data()));
  }
  ~VctPid() { sectab_atsc_DetachVCT(h(), table_id_, 0x0ABC); }
  void push_vct(const Bytes& payload) { push(atsc_section(table_id_, 0x0ABC, 5, payload)); }
  Vct received;

 private:
  uint8_t table_id_;
};

TEST(AtscVctDecode, TerrestrialChannel) {
  VctPid pid;
  pid.push_vct(vct_payload(1, channel(hex("F0 A4 0F"), 0x00, hex("A1 01 FF"))));
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_vct_t& vct = pid.received[0];
  EXPECT_EQ(vct.i_table_id, 0xC8);
  EXPECT_EQ(vct.i_extension, 0x0ABC);
  EXPECT_EQ(vct.i_version, 5);
  EXPECT_FALSE(vct.b_cable_vct);
  const auto channels = elements(vct.p_first_channel);
  ASSERT_EQ(channels.size(), 1u);
  const sectab_atsc_vct_channel_t& c = *channels[0];
  // The name is delivered as raw bytes, padding included, with no conversion to text.
  EXPECT_EQ(Bytes(c.i_short_name, c.i_short_name + 14), kNews);
  EXPECT_EQ(c.i_modulation, 0x04);
  EXPECT_EQ(c.i_carrier_freq, 0x12345678u);
  EXPECT_EQ(c.i_channel_tsid, 0x0ABC);
  EXPECT_EQ(c.i_program_number, 3);
  EXPECT_EQ(c.i_service_type, 2);
  EXPECT_EQ(c.i_source_id, 7);
  EXPECT_EQ(descriptors(c.p_first_descriptor), (Descriptors{{0xA1, hex("FF")}}));
  EXPECT_EQ(vct.p_first_descriptor, nullptr);
  EXPECT_TRUE(pid.messages().errors().empty());
}

TEST(AtscVctDecode, ChannelNumberBits) {
  struct Row {
    Bytes bytes;  // channel bytes 14 to 16
    uint16_t major;
    uint16_t minor;
  };
  // After four reserved bits come 10 bits of major and 10 of minor number. In F0 A4 0F the major
  // number is the low four bits of F0 (0) and the top six of A4 (101001), giving 0x029; the minor
  // number is the low two bits of A4 (00) and 0F, giving 0x00F. The other rows fill one number's
  // bits to show that they do not leak into the other.
  const Row rows[] = {
      {hex("F0 A4 0F"), 0x029, 0x00F},
      {hex("FF FF 00"), 0x3FF, 0x300},
      {hex("F0 03 FF"), 0x000, 0x3FF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(zdtest::to_hex(row.bytes));
    VctPid pid;
    pid.push_vct(vct_payload(1, channel(row.bytes, 0)));
    ASSERT_EQ(pid.received.size(), 1u);
    const sectab_atsc_vct_channel_t& c = *pid.received[0].p_first_channel;
    EXPECT_EQ(c.i_major_number, row.major);
    EXPECT_EQ(c.i_minor_number, row.minor);
  }
}

TEST(AtscVctDecode, FlagBits) {
  struct Row {
    uint8_t byte26;
    uint8_t etm_location;
    bool access_controlled, hidden, path_select, out_of_band, hide_guide;
  };
  // The top two bits are the ETM location; 0x20, 0x10, 0x08, 0x04 and 0x02 are the flags in the
  // order of the Row fields. The single-flag rows catch swapped masks, and 0x41 shows that the
  // lowest bit sets nothing.
  const Row rows[] = {
      {0xFE, 3, true, true, true, true, true},      {0x02, 0, false, false, false, false, true},
      {0x41, 1, false, false, false, false, false}, {0x20, 0, true, false, false, false, false},
      {0x10, 0, false, true, false, false, false},  {0x08, 0, false, false, true, false, false},
      {0x04, 0, false, false, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.byte26);
    VctPid pid;
    pid.push_vct(vct_payload(1, channel(hex("F0 04 01"), row.byte26)));
    ASSERT_EQ(pid.received.size(), 1u);
    const sectab_atsc_vct_channel_t& c = *pid.received[0].p_first_channel;
    EXPECT_EQ(c.i_etm_location, row.etm_location);
    EXPECT_EQ(c.b_access_controlled, row.access_controlled);
    EXPECT_EQ(c.b_hidden, row.hidden);
    EXPECT_EQ(c.b_path_select, row.path_select);
    EXPECT_EQ(c.b_out_of_band, row.out_of_band);
    EXPECT_EQ(c.b_hide_guide, row.hide_guide);
  }
}

TEST(AtscVctDecode, CableVct) {
  // The channel layout is the same as in the terrestrial table; the cable flag follows from
  // table_id 0xC9.
  VctPid pid(0xC9);
  pid.push_vct(vct_payload(1, channel(hex("F0 04 01"), 0x0C)));
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_TRUE(pid.received[0].b_cable_vct);
  EXPECT_EQ(pid.received[0].i_table_id, 0xC9);
}

TEST(AtscVctDecode, AdditionalDescriptorsFollowTheChannels) {
  VctPid pid;
  // The channel's own loop is empty, so these descriptors must end up on the table and not on the
  // channel. A3 00 is a descriptor without payload and still counts.
  pid.push_vct(vct_payload(1, channel(hex("F0 04 01"), 0), hex("A0 02 01 02 A3 00")));
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(descriptors(pid.received[0].p_first_descriptor),
            (Descriptors{{0xA0, hex("01 02")}, {0xA3, {}}}));
}

// additional_descriptors_length has 10 bits: loops of 256 bytes and more are read whole.
TEST(AtscVctDecode, AdditionalDescriptorsOf256BytesAndMore) {
  // A reader that took just the low length byte would see 0 for 256 and 44 for 300. 1023 is the
  // largest value the field can hold.
  for (size_t total : {size_t{256}, size_t{300}, size_t{1023}}) {
    SCOPED_TRACE(total);
    Bytes loop;
    Descriptors expected;
    for (uint8_t length : zdtest::lengths_filling(total)) {
      // Each descriptor is filled with its own ordinal, so a lost or misplaced one shows up in the
      // comparison although the tags are equal.
      Bytes data(length, static_cast<uint8_t>(expected.size() + 1));
      loop.push_back(0xA0);
      loop.push_back(length);
      loop.insert(loop.end(), data.begin(), data.end());
      expected.emplace_back(0xA0, data);
    }
    // The total includes the two header bytes of each descriptor; this confirms the loop has the
    // intended size before it is used.
    ASSERT_EQ(loop.size(), total);
    VctPid pid;
    pid.push_vct(vct_payload(1, channel(hex("F0 04 01"), 0), loop));
    ASSERT_EQ(pid.received.size(), 1u);
    EXPECT_EQ(descriptors(pid.received[0].p_first_descriptor), expected);
  }
}

TEST(AtscVctDecode, ChannelsThePayloadCannotHold) {
  struct Row {
    const char* name;
    Bytes payload;
    size_t channels;
    Descriptors additional;
  };
  // In the first row, 5 bytes remain after these two channels, too few for the 32 fixed bytes of a
  // third, so they are read as the additional loop. In the last row a single byte remains, which
  // cannot hold the two-byte length field.
  const Bytes two = channel(hex("F0 04 01"), 0) + channel(hex("F0 04 02"), 0);
  const Row rows[] = {
      // The additional descriptors are read from where the channels stopped.
      {"three announced, room for two", vct_payload(3, two, hex("A0 01 55")), 2,
       Descriptors{{0xA0, hex("55")}}},
      // The loop of the second channel runs past the payload: it stays without descriptors.
      {"descriptor loop past the payload",
       Bytes{0x00, 0x03} + channel(hex("F0 04 01"), 0) + channel(hex("F0 04 02"), 0, {}, 100) +
           hex("FC 00"),
       2, Descriptors{}},
      {"one byte left for the additional loop", Bytes{0x00, 0x02} + two + Bytes{0xFC}, 2,
       Descriptors{}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VctPid pid;
    pid.push_vct(row.payload);
    ASSERT_EQ(pid.received.size(), 1u);
    const auto channels = elements(pid.received[0].p_first_channel);
    EXPECT_EQ(channels.size(), row.channels);
    EXPECT_EQ(channels.back()->p_first_descriptor, nullptr);
    EXPECT_EQ(descriptors(pid.received[0].p_first_descriptor), row.additional);
  }
}

// Unlike the other ATSC tables, the VCT drops a section for an entry without decoder silently.
TEST(AtscVctGather, EntryWithoutDecoderDropsSectionsSilently) {
  DemuxPid pid;
  Vct received;
  ASSERT_TRUE(sectab_atsc_AttachVCT(pid.h(), 0xC8, 1, &Vct::callback, received.data()));
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(pid.demux(), 0xC8, 1);
  ASSERT_NE(entry, nullptr);
  // Deletes the decoder by hand but leaves its entry linked. The pointer must be cleared
  // afterwards, or the detach below would work on a deleted decoder.
  sectab_decoder_delete(entry->p_decoder);
  entry->p_decoder = nullptr;
  pid.push(atsc_section(0xC8, 1, 0, vct_payload(0, {})));
  EXPECT_TRUE(pid.messages().errors().empty());
  sectab_atsc_DetachVCT(pid.h(), 0xC8, 1);
  // The detach must unlink the entry even though it has no decoder left to release.
  EXPECT_EQ(pid.demux()->p_first_subdec, nullptr);
}

// The values are chosen to expose swapped arguments: 7 against 3 for the two versions, true
// against false for the two flags.
TEST(AtscVctRecord, InitTakesProtocolVersionAndCableFlagBeforeVersion) {
  // Left uninitialised, so the null checks below depend on InitVCT setting both list heads. The
  // record is on the stack, so it is released with EmptyVCT and must not go to DeleteVCT.
  sectab_atsc_vct_t vct;
  sectab_atsc_InitVCT(&vct, 0xC9, 0x1234, 7, true, 3, false);
  EXPECT_EQ(vct.i_protocol_version, 7);
  EXPECT_TRUE(vct.b_cable_vct);
  EXPECT_EQ(vct.i_version, 3);
  EXPECT_FALSE(vct.b_current_next);
  EXPECT_EQ(vct.p_first_channel, nullptr);
  EXPECT_EQ(vct.p_first_descriptor, nullptr);
  sectab_atsc_EmptyVCT(&vct);
}

}  // namespace
