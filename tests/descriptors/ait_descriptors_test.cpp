// The descriptors of the AIT's own tag space (ETSI TS 102 809): simple application location
// (0x15). Rows built from the layouts of the standard, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct SimpleApplicationLocation {
  using Record = sectab_simple_application_location_dr_t;
  static constexpr const char* kName = "SimpleApplicationLocation";
  static constexpr uint8_t kTag = 0x15;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeSimpleApplicationLocationDr;
  static constexpr auto generate = sectab_GenSimpleApplicationLocationDr;
  static bool accepted(size_t, uint8_t) { return true; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"69 2E 68", true, {3, {'i', '.', 'h'}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {'a', '/'}}, "61 2F"},
      {{}, ""},
  };
};

}  // namespace

namespace zdtest::codecs {
using AitCodecs = ::testing::Types<SimpleApplicationLocation>;
INSTANTIATE_TYPED_TEST_SUITE_P(Ait, Codec, AitCodecs, CodecName);
}  // namespace zdtest::codecs
