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

}  // namespace

namespace zdtest::codecs {
using DeliverySystemCodecs = ::testing::Types<S2SatelliteDeliverySystem>;
INSTANTIATE_TYPED_TEST_SUITE_P(DeliverySystem, Codec, DeliverySystemCodecs, CodecName);
}  // namespace zdtest::codecs
