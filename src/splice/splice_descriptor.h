// What the SCTE 35 splice descriptors share: their tag space lives inside the SIS descriptor
// loop and every CUEI descriptor begins with the identifier "CUEI". A codec built on CueiCodec
// claims only descriptors of its tag carrying that identifier (before any cached record is
// looked at), reads past it and writes it back.
#pragma once

#include <zederi9/splice/avail_descriptor.h>

#include "internal/codec.h"

namespace zd::splice {

constexpr uint32_t kCuei = SECTAB_SPLICE_IDENTIFIER_CUEI;
constexpr size_t kIdentifierSize = 4;

template <uint8_t Tag>
struct CueiCodec {
  static constexpr uint8_t kTag = Tag;
  static bool claims(const sectab_descriptor_t& d) noexcept {
    Reader payload(d.p_data, d.i_length);
    return d.i_tag == Tag && payload.has(kIdentifierSize) && payload.u32() == kCuei;
  }
  // The payload after the identifier.
  static Reader fields(Reader payload) noexcept {
    payload.skip(kIdentifierSize);
    return payload;
  }
  static void write_identifier(Writer& out) noexcept { out.put32(kCuei); }
};

}  // namespace zd::splice
