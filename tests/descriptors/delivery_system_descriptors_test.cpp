// The delivery system descriptors of DVB-S2 (0x79) and, through the extension descriptor, of
// DVB-T2, DVB-C2 and DVB-S2X. Rows through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct S2SatelliteDeliverySystem {
  using Record = sectab_s2_satellite_delivery_system_dr_t;
  static constexpr const char* kName = "S2SatelliteDeliverySystem";
  static constexpr uint8_t kTag = 0x79;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeS2SatelliteDeliverySystemDr;
  static constexpr auto generate = sectab_GenS2SatelliteDeliverySystemDr;
  // Bytes clear: no index, no input stream, a timeslice_number that may be missing.
  static bool accepted(size_t length, uint8_t fill) {
    return fill ? length == 5 : (length == 1 || length == 2);
  }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"1C", true, {.b_not_timeslice_flag = true}},
      {"1C 00", false, {}},
      {"0C 05", true, {.i_timeslice_number = 5}},
      // Written to an earlier edition: no timeslice_number behind the clear flag.
      {"0C", true, {}, false},
      {"0C 05 00", false, {}},
      {"DC FC 00 2A 07", true, {true, true, true, 0, 42, 7, 0}},
      {"DC FC 00 2A", false, {}},
      {"DF FF FF FF 07", true, {true, true, true, 3, 0x3FFFF, 7, 0}},
      {"4D 07 09", true, {false, true, false, 1, 0, 7, 9}},
      {"4D 07", true, {false, true, false, 1, 0, 7, 0}, false},
      {"40", false, {}},
      // Reserved bits clear: the same record, written back with them as the layout says.
      {"90 00 00 01",
       true,
       {.b_scrambling_sequence_selector = true,
        .b_not_timeslice_flag = true,
        .i_scrambling_sequence_index = 1},
       false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.b_not_timeslice_flag = true, .i_ts_gs_mode = 3}, "1F"},
      {{}, "0C 00"},
      {{true, false, true, 1, 0x12345, 0, 0}, "9D FD 23 45"},
      {{.b_not_timeslice_flag = true, .i_input_stream_identifier = 4, .i_timeslice_number = 6},
       "1C",
       false},  // neither announced by its flag
  };
};

struct T2DeliverySystem {
  using Record = sectab_t2_delivery_system_dr_t;
  static constexpr const char* kName = "T2DeliverySystem";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "04";
  static constexpr auto decode = sectab_DecodeT2DeliverySystemDr;
  static constexpr auto generate = sectab_GenT2DeliverySystemDr;
  // The short form, the parameters without cells, and (bytes clear: no time-frequency slicing)
  // whole cells of seven bytes; set bytes announce a frequency loop that never fits.
  static bool accepted(size_t length, uint8_t fill) {
    if (length == 3 || length == 5) return true;
    return fill == 0 && length > 5 && (length - 5) % 7 == 0;
  }
  static constexpr Record kOneCell = {
      1, 0x8001,           true, 0, 2, 3, 1, false, false, 1, {{1, 0, 1, 0, 1}}, 1, {0x02EBAE40},
      1, {{1, 0x02FAF080}}};
  static constexpr Record kTimeFrequencySlicing = {2,
                                                   0x8001,
                                                   true,
                                                   0,
                                                   2,
                                                   3,
                                                   1,
                                                   false,
                                                   true,
                                                   2,
                                                   {{2, 0, 2, 0, 0}, {3, 2, 1, 0, 1}},
                                                   3,
                                                   {0x02EBAE40, 0x02FAF080, 0x030932C0},
                                                   1,
                                                   {{7, 0x03187500}}};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"04", false, {}},
      {"04 00 80", false, {}},
      {"04 00 80 01", true, {.i_t2_system_id = 0x8001}},
      {"04 00 80 01 0B", false, {}},
      {"04 01 80 01 0B 64", true, {1, 0x8001, true, 0, 2, 3, 1}},
      {"04 01 80 01 0B 64 00 01 02 EB AE 40 05 01 02 FA F0 80", true, kOneCell},
      // Reserved bits clear: the same record, written back with them set.
      {"04 01 80 01 08 64 00 01 02 EB AE 40 05 01 02 FA F0 80", true, kOneCell, false},
      {"04 01 80 01 0B 64 00 01 02 EB AE 40", false, {}},
      {"04 01 80 01 0B 64 00 01 02 EB AE 40 04 01 02 FA F0", false, {}},
      {"04 01 80 01 0B 64 00 01 02 EB AE 40 05 01 02 FA F0", false, {}},
      {"04 02 80 01 0B 65 00 02 08 02 EB AE 40 02 FA F0 80 00 00 03 04 03 09 32 C0 05 07 03 18 75 "
       "00",
       true, kTimeFrequencySlicing},
      {"04 02 80 01 0B 65 00 02 03 02 EB AE 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.i_plp_id = 3, .i_t2_system_id = 0x8001}, "04 03 80 01"},
      {{}, "04 00 00 00"},
      {{.b_extended = true}, "04 00 00 00 03 00"},
      {kOneCell, "04 01 80 01 0B 64 00 01 02 EB AE 40 05 01 02 FA F0 80"},
      {kTimeFrequencySlicing,
       "04 02 80 01 0B 65 00 02 08 02 EB AE 40 02 FA F0 80 00 00 03 04 03 09 32 C0 05 07 03 18 75 "
       "00"},
      // Without time-frequency slicing a cell has exactly one frequency.
      {{1, 0x8001, true, 0, 2, 3, 1, false, false, 1, {{1, 0, 2, 0, 0}}, 2, {1, 2}}, nullptr},
      // A cell whose range leaves the frequencies in use.
      {{1, 0x8001, true, 0, 2, 3, 1, false, false, 1, {{1, 0, 1, 0, 0}}, 0}, nullptr},
      {{.b_extended = true, .i_cells_number = 63}, nullptr},
  };
};

struct C2DeliverySystem {
  using Record = sectab_c2_delivery_system_dr_t;
  static constexpr const char* kName = "C2DeliverySystem";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "0D";
  static constexpr auto decode = sectab_DecodeC2DeliverySystemDr;
  static constexpr auto generate = sectab_GenC2DeliverySystemDr;
  static bool accepted(size_t length, uint8_t) { return length == 7; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"0D 01 02 1A 8D 2F 00", false, {}},
      {"0D 01 02 1A 8D 2F 00 5A", true, {1, 2, 0x1A8D2F00, 1, 3, 2}},
      {"0D 01 02 1A 8D 2F 00 5A 00", false, {}},
      {"0D FF FF FF FF FF FF FF", true, {0xFF, 0xFF, 0xFFFFFFFF, 3, 7, 7}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 2, 0x1A8D2F00, 1, 3, 2}, "0D 01 02 1A 8D 2F 00 5A"},
      {{}, "0D 00 00 00 00 00 00 00"},
      {{.i_guard_interval = 8}, "0D 00 00 00 00 00 00 08", false},  // spills into the duration
  };
};

struct S2xDeliverySystem {
  using Record = sectab_s2x_delivery_system_dr_t;
  static constexpr const char* kName = "S2xDeliverySystem";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "17";
  static constexpr auto decode = sectab_DecodeS2xDeliverySystemDr;
  static constexpr auto generate = sectab_GenS2xDeliverySystemDr;
  // Bytes clear: the first two bytes and the master channel; set: scrambling, an input stream
  // and two bonded channels, 40 bytes. Reserved bytes may follow.
  static bool accepted(size_t length, uint8_t fill) { return length >= (fill ? 40u : 13u); }
  static constexpr sectab_s2x_channel_t kMaster = {0x01175000, 0x0192, 1, 0, 3, 0x275000};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"17 08 43 01 17 50 00 01 92 83 00 27 50", false, {}},
      {"17 08 43 01 17 50 00 01 92 83 00 27 50 00", true, {1, 1, false, 3, 0, kMaster}},
      {"17 F8 A0 00 2A 2B 01 17 50 00 01 92 93 00 27 50 00 05 07",
       true,
       {0x1F, 2, true, 0, 0x2A2B, kMaster, true, 5, 7}},
      {"17 F8 A0 00 2A 2B 01 17 50 00 01 92 93 00 27 50 00 05", false, {}},
      {"17 00 C0 01 17 50 00 01 92 83 00 27 50 00 80 01 18 00 00 01 92 80 00 27 50 00 01 18 50 "
       "00 01 92 80 00 27 50 00 00 00",
       true,
       {0,
        3,
        false,
        0,
        0,
        kMaster,
        false,
        0,
        0,
        1,
        {{0x01180000, 0x0192, 1, 0, 0, 0x275000}, {0x01185000, 0x0192, 1, 0, 0, 0x275000}},
        2}},
      {"17 00 C0 01 17 50 00 01 92 83 00 27 50 00 80 01 18 00 00 01 92 80 00 27 50 00",
       false,
       {}},  // two bonded channels announced, one there
      {"17 00 C0 01 17 50 00 01 92 83 00 27 50 00 00 01 18 00 00 01 92 80 00 27 50 00",
       true,
       {0, 3, false, 0, 0, kMaster, false, 0, 0, 0, {{0x01180000, 0x0192, 1, 0, 0, 0x275000}}}},
      {"17 20 00 00", false, {}},
      // Reserved bits set: the same record, written back with them clear.
      {"17 0F 5F 01 17 50 00 01 92 8B F0 27 50 00", true, {1, 1, false, 3, 0, kMaster}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 1, false, 3, 0, kMaster}, "17 08 43 01 17 50 00 01 92 83 00 27 50 00"},
      {{}, "17 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {{.i_s2x_mode = 3, .i_num_channel_bonded_minus_one = 2}, nullptr},
      {{.i_reserved_length = 242}, nullptr},
  };
};
}  // namespace

namespace zdtest::codecs {
using DeliverySystemCodecs = ::testing::Types<S2SatelliteDeliverySystem, T2DeliverySystem,
                                              C2DeliverySystem, S2xDeliverySystem>;
INSTANTIATE_TYPED_TEST_SUITE_P(DeliverySystem, Codec, DeliverySystemCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// The most frequencies a descriptor holds: 61 in one time-frequency slicing cell (254 bytes; a
// 62nd does not fit).
TEST(T2DeliverySystem, FullestCellRoundTrips) {
  zdtest::Bytes bytes = zdtest::hex("04 00 80 01 0B 65 00 07 F4");
  for (int i = 0; i < 61; ++i)
    for (uint8_t b : {uint8_t{0x02}, uint8_t{0xEB}, uint8_t{0xAE}, static_cast<uint8_t>(i)})
      bytes.push_back(b);
  bytes.push_back(0x00);
  ASSERT_EQ(bytes.size(), 254u);
  zdtest::DescriptorPtr d = zdtest::descriptor(0x7F, bytes);
  sectab_t2_delivery_system_dr_t* r = sectab_DecodeT2DeliverySystemDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_cells_number, 1);
  EXPECT_EQ(r->p_cells[0].i_frequencies_number, 61);
  EXPECT_EQ(r->p_centre_frequencies[60], 0x02EBAE3Cu);
  zdtest::DescriptorPtr again(sectab_GenT2DeliverySystemDr(r, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(zdtest::to_hex(zdtest::payload(again.get())), zdtest::to_hex(bytes));
  r->i_frequencies_number = 62;  // one more frequency does not fit
  r->p_cells[0].i_frequencies_number = 62;
  EXPECT_EQ(sectab_GenT2DeliverySystemDr(r, false), nullptr);
}

}  // namespace
