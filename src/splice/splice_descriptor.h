// What the SCTE 35 splice descriptors share: their tag space lives inside the SIS descriptor
// loop and every CUEI descriptor begins with the identifier "CUEI". A codec built on CueiCodec
// claims only descriptors of its tag carrying that identifier and meeting its own length rule
// (before any cached record is looked at), reads past it and writes it back.
//
// The length rule comes with the claim because tags 0x02-0x04 are MPEG descriptors' too: a
// descriptor that the MPEG codec of its tag decoded caches that codec's record, which is never
// to be handed out as a splice record (it is smaller). The two codecs of each tag take payloads
// of different lengths, so a payload that the splice codec's rule accepts cannot hold the MPEG
// record.
#pragma once

#include <zederi9/splice/avail_descriptor.h>

#include "internal/codec.h"

namespace zd::splice {

constexpr uint32_t kCuei = SECTAB_SPLICE_IDENTIFIER_CUEI;
constexpr size_t kIdentifierSize = 4;

// The payload after the identifier.
inline Reader after_identifier(Reader payload) noexcept {
  payload.skip(kIdentifierSize);
  return payload;
}

// Self is the codec itself, whose accepts gives the length rule.
template <uint8_t Tag, class Self>
struct CueiCodec {
  static constexpr uint8_t kTag = Tag;
  static bool claims(const sectab_descriptor_t& d) noexcept {
    const Reader payload(d.p_data, d.i_length);
    Reader identifier = payload;
    return d.i_tag == Tag && identifier.has(kIdentifierSize) && identifier.u32() == kCuei &&
           Self::accepts(payload);
  }
  static Reader fields(Reader payload) noexcept { return after_identifier(payload); }
  static void write_identifier(Writer& out) noexcept { out.put32(kCuei); }
};

}  // namespace zd::splice
