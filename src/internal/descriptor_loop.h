// The walk of a descriptor loop inside a table, and the writing of descriptors into a section.
//
// A loop is read as tag, length, data while a descriptor header (two bytes) lies within the
// loop. A descriptor whose data does not lie within the loop is handled by one of the two
// policies the tables use:
//   Misfit::skip  step over it by 2 + length, as the stream declares it; the walk then ends past
//                 the loop's end (PMT, CAT, DVB EIT)
//   Misfit::stop  end the walk at its first byte (the ATSC tables, the TOT)
// The walk returns where it stopped, counted from the loop's start: a table that reads on after
// the loop (the next PMT stream) starts there.
#pragma once

#include <zederi9/descriptor.h>

#include <cstddef>
#include <cstdint>

#include "internal/byte_reader.h"
#include "internal/byte_writer.h"
#include "internal/report.h"

namespace zd {

enum class Misfit { skip, stop };

// Walks the descriptors of loop, calling add(tag, length, data) for each one that lies whole
// within it. header_limit, when smaller than the loop, bounds where a descriptor may start while
// its data may run on to the end of loop (the TOT's loop inside its payload).
template <class Add>
size_t walk_descriptors(Reader loop, Misfit misfit, Add&& add,
                        size_t header_limit = SIZE_MAX) noexcept {
  const size_t headers_end = header_limit < loop.size() ? header_limit : loop.size();
  size_t at = 0;
  while (at + 2 <= headers_end) {
    const uint8_t tag = loop.u8();
    const uint8_t length = loop.u8();
    if (loop.has(length)) {
      add(tag, length, loop.bytes(length));
      at += 2u + length;
      continue;
    }
    if (misfit == Misfit::stop) return at;
    return at + 2u + length;
  }
  return at;
}

// Walks a loop of declared length cut at the end of parent, starting at parent's position, and
// moves parent to where the walk stopped (at most its end).
template <class Add>
void walk_descriptors_in(Reader& parent, size_t declared_length, Misfit misfit,
                         Add&& add) noexcept {
  Reader view = parent;
  const size_t stopped = walk_descriptors(view.sub(declared_length), misfit, add);
  parent.sub(stopped);
}

// Appends a copy of (tag, length, data) to the list headed by head; the new descriptor, or null
// when it cannot be allocated. When head_text is given, the non-null head is asserted under it
// ("p_pmt->p_first_descriptor").
inline sectab_descriptor_t* add_descriptor(sectab_descriptor_t*& head, uint8_t tag, uint8_t length,
                                           const uint8_t* data, const char* source = nullptr,
                                           const char* head_text = nullptr) noexcept {
  sectab_descriptor_t* d = sectab_NewDescriptor(tag, length, data);
  if (d == nullptr) return nullptr;
  head = sectab_AddDescriptor(head, d);
  if (head_text != nullptr) ZD_CHECK_AS(source, head != nullptr, head_text);
  return d;
}

// Bytes a descriptor takes in a loop: tag, length and data.
inline size_t wire_size(const sectab_descriptor_t& d) noexcept { return 2u + d.i_length; }

// Writes a descriptor as tag, length and data.
template <class W>
bool write_descriptor(W& out, const sectab_descriptor_t& d) noexcept {
  bool ok = out.put8(d.i_tag);
  ok = out.put8(d.i_length) && ok;
  return out.put_bytes(d.p_data, d.i_length) && ok;
}

}  // namespace zd
