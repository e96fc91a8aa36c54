// Fuzz target: one descriptor. The first input byte is the tag, the rest (at most 255 bytes)
// the payload; it goes through every codec of its tag, there and back (descriptor_roundtrip.h).
#include <cstddef>
#include <cstdint>

#include "descriptor_roundtrip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zdfuzz::ReportTrap trap;
  const size_t length = size - 1 < 255 ? size - 1 : 255;
  zdfuzz::exercise_descriptor(data[0], data + 1, static_cast<uint8_t>(length));
  return 0;
}
