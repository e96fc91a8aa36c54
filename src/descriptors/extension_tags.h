// The extension descriptor (0x7F, ETSI EN 300 468 6.2.16): descriptor_tag_extension, then the
// selector bytes whose layout the extension tag names. The extension tags with a codec of their
// own are listed here, once: the container codec (extension.cpp) serves only the others, so a
// descriptor never carries a record of a kind its decoder does not expect. The frame of the tag
// spaces, containers and extension codecs serves the MPEG-2 extension descriptor (0x3F) too.
#pragma once

#include <cstdint>

#include "descriptors/mpeg_fields.h"
#include "internal/codec.h"

namespace zd::extension {

constexpr uint8_t kTag = 0x7F;

// descriptor_tag_extension values (ETSI EN 300 468 table 109).
enum : uint8_t {
  kImageIcon = 0x00,
  kT2DeliverySystem = 0x04,
  kSupplementaryAudio = 0x06,
  kNetworkChangeNotify = 0x07,
  kMessage = 0x08,
  kTargetRegion = 0x09,
  kTargetRegionName = 0x0A,
  kServiceRelocated = 0x0B,
  kC2DeliverySystem = 0x0D,
  kT2Mi = 0x11,
  kUriLinkage = 0x13,
  kAc4 = 0x15,
  kS2xDeliverySystem = 0x17,
  kAudioPreselection = 0x19,
  kTtmlSubtitling = 0x20,
};

// The extension tags decoded by a codec of their own.
constexpr uint8_t kWithCodec[] = {
    kImageIcon,
    kT2DeliverySystem,
    kSupplementaryAudio,
    kNetworkChangeNotify,
    kMessage,
    kTargetRegion,
    kTargetRegionName,
    kServiceRelocated,
    kC2DeliverySystem,
    kT2Mi,
    kUriLinkage,
    kAc4,
    kS2xDeliverySystem,
    kAudioPreselection,
    kTtmlSubtitling,
};

// A tag space of extension tags: the descriptor tag whose first payload byte is an extension tag
// (0x7F of ETSI EN 300 468 here, 0x3F of ISO/IEC 13818-1 in mpeg2_extension_tags.h) and the
// extension tags with a codec of their own.
template <uint8_t Tag, const auto& WithCodec>
struct Space {
  static constexpr uint8_t kTag = Tag;

  static constexpr bool has_codec(uint8_t extension_tag) noexcept {
    for (uint8_t t : WithCodec)
      if (t == extension_tag) return true;
    return false;
  }
  // The extension tag of a descriptor of this tag; false for another tag or an empty payload.
  static bool extension_tag_of(const sectab_descriptor_t& d, uint8_t& extension_tag) noexcept {
    Reader payload(d.p_data, d.i_length);
    if (d.i_tag != kTag || payload.empty()) return false;
    extension_tag = payload.peek();
    return true;
  }
};

using Dvb = Space<kTag, kWithCodec>;

// The container codec of a tag space: the extension tag and the bytes that follow it, undecoded,
// for the extension tags without a codec of their own (the others are theirs alone, so a
// descriptor never caches a record of a kind its decoder does not expect).
template <class S, class R, uint8_t R::*kExtensionTag, uint8_t R::*kLength, auto kBytes>
struct Container {
  static constexpr uint8_t kTag = S::kTag;
  using Record = R;

  static bool claims(const sectab_descriptor_t& d) noexcept {
    uint8_t extension_tag = 0;
    if (!S::extension_tag_of(d, extension_tag)) return d.i_tag == kTag;
    return !S::has_codec(extension_tag);
  }
  static bool accepts(Reader payload) noexcept { return payload.size() >= 1; }
  static bool parse(Reader& in, Record& r) noexcept {
    r.*kExtensionTag = in.u8();
    r.*kLength = mpeg::take_rest(in, r.*kBytes);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (S::has_codec(r.*kExtensionTag)) return -1;
    if (r.*kLength > sizeof(r.*kBytes)) return -1;
    return 1 + r.*kLength;
  }
  static void write(Writer& out, const Record& r) noexcept {
    out.put8(r.*kExtensionTag);
    out.put_bytes(r.*kBytes, r.*kLength);
  }
};

// The codec of one extension tag, from a body that reads and writes the selector bytes (what
// follows the extension tag) as if they were the whole payload. The body names kExtensionTag,
// Record, accepts, parse, length and write; the frame's optional hooks it has are passed on.
template <class Body, class S = Dvb>
struct Codec {
  static_assert(S::has_codec(Body::kExtensionTag), "list the extension tag in kWithCodec");
  static constexpr uint8_t kTag = S::kTag;
  using Record = typename Body::Record;

  // A descriptor of another extension tag is not this codec's, cached record or not.
  static bool claims(const sectab_descriptor_t& d) noexcept {
    uint8_t extension_tag = 0;
    return S::extension_tag_of(d, extension_tag) && extension_tag == Body::kExtensionTag;
  }
  static Reader selector(Reader& payload) noexcept {
    payload.skip(1);
    return payload.sub(payload.remaining());
  }
  static bool accepts(Reader payload) noexcept { return Body::accepts(selector(payload)); }
  static bool parse(Reader& in, Record& r) noexcept {
    Reader bytes = selector(in);
    return Body::parse(bytes, r) && !bytes.failed();
  }
  static void clamp(Record& r) noexcept requires requires { Body::clamp(r); }
  { Body::clamp(r); }
  static int length(const Record& r) noexcept {
    const int n = Body::length(r);
    return n < 0 ? -1 : 1 + n;
  }
  static void write(Writer& out, const Record& r) noexcept {
    out.put8(Body::kExtensionTag);
    Body::write(out, r);
  }
};

}  // namespace zd::extension
