// What the five ATSC PSIP decoders (ATSC A/65: MGT, VCT, STT, EIT, ETT) share beyond the
// gathering engine: the traits they start from, the attach message most of them use, and the
// reading of their payloads.
#pragma once

#include <zederi9/descriptor.h>
#include <zederi9/psi.h>

#include <cstdint>

#include "internal/byte_reader.h"
#include "internal/descriptor_loop.h"
#include "internal/gather.h"

namespace zd::atsc {

inline constexpr const char kAlreadyDecoder[] =
    ZD_ERROR_PREFIX "Already a decoder for (table_id == 0x%02x extension == 0x%04x)";

// Every ATSC table sits under the demultiplexer. A section that reaches an entry without a
// decoder is reported as "No decoder specified" (the VCT opts out), and detaching such an entry
// unlinks and releases it.
struct Traits {
  static constexpr Attachment kAttachment = Attachment::demux;
  static constexpr bool kReportsMissingDecoder = true;
  static constexpr MissingSubdecoder kMissingSubdecoder = MissingSubdecoder::release_entry;
};

// protocol_version, the first payload byte (0 for an empty payload).
inline uint8_t protocol_version(const sectab_psi_section_t& s) noexcept {
  return payload_of(s).u8();
}

// A descriptor loop, the bytes that remain in loop: read while a descriptor fits whole; the
// first that does not ends it.
template <class Add>
void read_descriptors(Reader loop, Add&& add) noexcept {
  walk_descriptors(loop.sub(loop.remaining()), Misfit::stop, add);
}

// The descriptor loop that closes an MGT or VCT section, read from where the entries stopped
// and only when its 2-byte length field lies within the payload. length_mask keeps the field's
// width (12 bits in the MGT, 10 in the VCT).
template <class Add>
void read_trailing_descriptors(Reader& in, uint16_t length_mask, Add&& add) noexcept {
  if (!in.has(2)) return;
  const uint16_t length = static_cast<uint16_t>(in.u16() & length_mask);
  read_descriptors(in.sub(length), add);
}

}  // namespace zd::atsc
