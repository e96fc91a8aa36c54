// The descriptors of an AIT have a tag space of their own (ETSI TS 102 809) whose tags other
// tag spaces use too: 0x00 to 0x04 are SCTE 35 splice descriptors' (whose payloads begin with
// the identifier "CUEI"), 0x02 is the MPEG video stream descriptor's, 0x03 the audio stream
// descriptor's, 0x04 the hierarchy descriptor's and 0x06 the data stream alignment descriptor's.
// A descriptor caches the record of the codec that decoded it first,
// and the decode frame hands a cached record to any codec of its tag. So an AIT codec of a
// shared tag claims a descriptor only when no other codec of the tag takes its payload (tested
// before the cached record is looked at), and its length rule refuses those payloads too: no
// payload is taken by two codecs. The video stream and data stream alignment codecs claim, in
// turn, no payload of the lengths their AIT counterparts take; so no codec hands out a record
// another one made.
#pragma once

#include "internal/codec.h"
#include "splice/splice_descriptor.h"

namespace zd::ait {

// A payload that begins with the splice identifier: one for the splice descriptors of the tag.
inline bool splice_identified(Reader payload) noexcept {
  return payload.has(splice::kIdentifierSize) && payload.u32() == splice::kCuei;
}

// Self::foreign(payload) says whether another tag space's codec of the tag takes the payload.
template <uint8_t Tag, class Self>
struct SharedTag {
  static constexpr uint8_t kTag = Tag;
  static bool claims(const sectab_descriptor_t& d) noexcept {
    return d.i_tag == Tag && !Self::foreign(Reader(d.p_data, d.i_length));
  }
};

}  // namespace zd::ait
