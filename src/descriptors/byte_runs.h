// Runs of a length byte and that many bytes, as the AIT's descriptors carry URLs and boundary
// extensions: each run an entry of the record ({i_length, i_offset}) whose bytes go one after
// the other into a pool of the record. Read, measured and written here once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "internal/byte_reader.h"
#include "internal/byte_writer.h"

namespace zd {

// Up to `count` runs, fewer where the payload ends first, appended to the record's entries from
// pool offset `used`; false when a run is cut, does not fit the pool or the entries are full.
template <class Entry, size_t N, size_t P>
bool read_runs(Reader& in, size_t count, uint8_t& number, Entry (&entries)[N], uint8_t (&pool)[P],
               size_t used) noexcept {
  static_assert(N <= 255 && P <= 255);
  for (size_t i = 0; i < count && !in.empty(); ++i) {
    if (number == N) return false;
    Entry& e = entries[number++];
    e.i_length = in.u8();
    e.i_offset = static_cast<uint8_t>(used);
    if (used + e.i_length > P || !in.copy(pool + used, e.i_length)) return false;
    used += e.i_length;
  }
  return !in.failed();
}

// The wire size of a record's runs, their length bytes included; -1 when there are more than
// the entries hold or a run lies outside the pool.
template <class Entry, size_t N, size_t P>
int runs_size(uint8_t number, const Entry (&entries)[N], const uint8_t (&)[P]) noexcept {
  if (number > N) return -1;
  int size = 0;
  for (size_t i = 0; i < number; ++i) {
    if (size_t{entries[i].i_offset} + entries[i].i_length > P) return -1;
    size += 1 + entries[i].i_length;
  }
  return size;
}

template <class Entry, size_t N, size_t P>
void write_runs(Writer& out, uint8_t number, const Entry (&entries)[N],
                const uint8_t (&pool)[P]) noexcept {
  for (size_t i = 0; i < number && i < N; ++i) {
    out.put8(entries[i].i_length);
    out.put_bytes(pool + entries[i].i_offset, entries[i].i_length);
  }
}

}  // namespace zd
