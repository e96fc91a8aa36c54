// The MPEG-2 extension descriptor (0x3F, ISO/IEC 13818-1 2.6.90): extension_descriptor_tag, then
// the bytes whose layout the extension tag names. Its tag space on the frame of extension_tags.h:
// the extension tags with a codec of their own are listed here, once; the container codec
// (mpeg2_extension.cpp) serves only the others.
#pragma once

#include <cstdint>

#include "descriptors/extension_tags.h"

namespace zd::mpeg2_extension {

constexpr uint8_t kTag = 0x3F;

// extension_descriptor_tag values (ISO/IEC 13818-1 table 2-109).
enum : uint8_t {
  kHevcTimingHrd = 0x03,
  kHevcOperationPoint = 0x05,
  kHevcHierarchyExtension = 0x06,
  kGreenExtension = 0x07,
  kMpegh3dAudio = 0x08,
};

// The extension tags decoded by a codec of their own.
constexpr uint8_t kWithCodec[] = {
    kHevcTimingHrd, kHevcHierarchyExtension, kGreenExtension, kMpegh3dAudio, kHevcOperationPoint,
};

using Space = extension::Space<kTag, kWithCodec>;

template <class Body>
using Codec = extension::Codec<Body, Space>;

}  // namespace zd::mpeg2_extension
