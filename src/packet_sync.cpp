// Finding the packets of a byte stream: their sync bytes and the size of their units.
#include <zederi9/packet_sync.h>

#include "internal/byte_reader.h"

namespace {

constexpr uint8_t kSyncByte = 0x47;
// The sync bytes of the next units that must agree with a candidate, where the buffer holds them.
constexpr size_t kNextSyncBytes = 3;

struct UnitShape {
  int unit;
  size_t prefix;  // bytes of the unit before the sync byte
};
// In the order they are tried.
constexpr UnitShape kShapes[] = {{188, 0}, {204, 0}, {192, 4}};

enum class Verdict { refuted, undecided, confirmed };

// Whether the sync byte at the position of `at` starts units of `unit` bytes: the next sync
// bytes that lie in the view confirm or refute it; none there leaves it undecided.
Verdict check_units(zd::Reader at, size_t unit) {
  size_t seen = 0;
  for (size_t k = 1; k <= kNextSyncBytes; ++k) {
    if (at.remaining() <= k * unit) break;
    if (at.peek(k * unit) != kSyncByte) return Verdict::refuted;
    ++seen;
  }
  return seen > 0 ? Verdict::confirmed : Verdict::undecided;
}

struct Found {
  sectab_packet_sync_result_t result;
  size_t offset;
  int unit;
};

// The verdict on the sync byte at the position of `at`, over the sizes `wanted` allows.
Found judge_sync_byte(const zd::Reader& at, int wanted) {
  const UnitShape* last_whole = nullptr;  // undecided, but the last whole unit of the buffer
  const UnitShape* cut = nullptr;         // undecided, and its unit not whole
  for (const UnitShape& shape : kShapes) {
    if (wanted != 0 && shape.unit != wanted) continue;
    const size_t unit = static_cast<size_t>(shape.unit);
    const Verdict v = check_units(at, unit);
    if (v == Verdict::confirmed) return {SECTAB_PACKET_SYNC_FOUND, at.position(), shape.unit};
    if (v == Verdict::refuted) continue;
    if (at.has(unit - shape.prefix)) {
      if (last_whole == nullptr) last_whole = &shape;
    } else if (cut == nullptr) {
      cut = &shape;
    }
  }
  if (last_whole != nullptr) return {SECTAB_PACKET_SYNC_FOUND, at.position(), last_whole->unit};
  if (cut != nullptr) return {SECTAB_PACKET_SYNC_MORE, at.position(), cut->unit};
  return {SECTAB_PACKET_SYNC_NONE, 0, 0};
}

Found find_packets(zd::Reader bytes, int wanted) {
  if (wanted != 0 && wanted != 188 && wanted != 192 && wanted != 204)
    return {SECTAB_PACKET_SYNC_NONE, 0, 0};
  while (bytes.skip_to(kSyncByte)) {
    const Found found = judge_sync_byte(bytes, wanted);
    if (found.result != SECTAB_PACKET_SYNC_NONE) return found;
    bytes.skip(1);
  }
  return {SECTAB_PACKET_SYNC_NONE, 0, 0};
}

}  // namespace

extern "C" SECTAB_API sectab_packet_sync_result_t sectab_packet_sync(const uint8_t* p_data,
                                                                     size_t i_size, int i_unit,
                                                                     size_t* pi_offset,
                                                                     int* pi_unit) {
  const Found found = find_packets(zd::Reader(p_data, i_size), i_unit);
  if (pi_offset != nullptr)
    *pi_offset = found.result == SECTAB_PACKET_SYNC_NONE ? i_size : found.offset;
  if (pi_unit != nullptr) *pi_unit = found.unit;
  return found.result;
}
