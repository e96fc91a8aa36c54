// The head that the metadata pointer (0x25) and metadata (0x26) descriptors of ISO/IEC 13818-1
// 2.6.58 and 2.6.60 share: metadata_application_format, its 32-bit identifier when it is 0xFFFF,
// metadata_format, its identifier when it is 0xFF, and metadata_service_id. Written once; both
// records name the fields alike.
#pragma once

#include <cstdint>

#include "internal/codec.h"

namespace zd::metadata {

constexpr uint16_t kApplicationFormatByIdentifier = 0xFFFF;
constexpr uint8_t kFormatByIdentifier = 0xFF;
// The head's shortest length: both formats without their identifiers, and the service id.
constexpr int kShortestHead = 4;

template <class R>
void read_head(Reader& in, R& r) noexcept {
  r.i_metadata_application_format = in.u16();
  if (r.i_metadata_application_format == kApplicationFormatByIdentifier)
    r.i_metadata_application_format_identifier = in.u32();
  r.i_metadata_format = in.u8();
  if (r.i_metadata_format == kFormatByIdentifier) r.i_metadata_format_identifier = in.u32();
  r.i_metadata_service_id = in.u8();
}

template <class R>
int head_length(const R& r) noexcept {
  return kShortestHead +
         (r.i_metadata_application_format == kApplicationFormatByIdentifier ? 4 : 0) +
         (r.i_metadata_format == kFormatByIdentifier ? 4 : 0);
}

template <class R>
void write_head(Writer& out, const R& r) noexcept {
  out.put16(r.i_metadata_application_format);
  if (r.i_metadata_application_format == kApplicationFormatByIdentifier)
    out.put32(r.i_metadata_application_format_identifier);
  out.put8(r.i_metadata_format);
  if (r.i_metadata_format == kFormatByIdentifier) out.put32(r.i_metadata_format_identifier);
  out.put8(r.i_metadata_service_id);
}

}  // namespace zd::metadata
