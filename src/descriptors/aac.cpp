// AAC descriptor (0x7C, ETSI EN 300 468): profile and level, an optional AAC type and
// additional info. The profile and the type go through the library's value tables. The decoded
// record carries its additional info right behind itself in its own allocation, so the
// descriptor's single release frees both.
#include <zederi9/descriptors/aac.h>

#include "internal/codec.h"

namespace {

// profile_and_level: the known values are their own record value; any other byte decodes to 0,
// and 0 generates the byte 0x56.
constexpr bool known_profile(uint32_t v) noexcept {
  return v == 0x00 || (v >= 0x10 && v <= 0x13) || (v >= 0x18 && v <= 0x1B) || v == 0x20 ||
         v == 0x21 || (v >= 0x28 && v <= 0x2A) || (v >= 0x30 && v <= 0x43) ||
         (v >= 0x48 && v <= 0x4D) || (v >= 0x50 && v <= 0x53) || (v >= 0x58 && v <= 0x5B);
}
constexpr uint32_t profile_from_byte(uint8_t b) noexcept { return known_profile(b) ? b : 0; }
constexpr uint8_t profile_to_byte(uint32_t v) noexcept {
  if (v == 0) return 0x56;
  return known_profile(v) ? static_cast<uint8_t>(v) : 0x00;
}

// AAC_type: 0x00-0x05 and 0x40-0x4A are their own value; the ranges between fold onto their
// first value.
constexpr uint32_t type_from_byte(uint8_t b) noexcept {
  if (b <= 0x05) return b;
  if (b <= 0x3F) return 0x06;
  if (b <= 0x4A) return b;
  if (b <= 0xAF) return 0x4B;
  if (b <= 0xFE) return 0xB0;
  return 0xFF;
}
constexpr uint8_t type_to_byte(uint32_t v) noexcept {
  const bool written = v <= 0x06 || (v >= 0x40 && v <= 0x4B) || v == 0xB0 || v == 0xFF;
  return written ? static_cast<uint8_t>(v) : 0x00;
}

constexpr uint8_t kTypeFlag = 0x80;
constexpr uint8_t kSaocDeFlag = 0x40;

struct Aac : zd::RunBehind<&sectab_aac_dr_t::p_additional_info,
                           &sectab_aac_dr_t::i_additional_info_length> {
  static constexpr uint8_t kTag = 0x7C;
  using Record = sectab_aac_dr_t;

  static bool type_flag(zd::Reader payload) noexcept {
    return payload.size() > 1 && (payload.peek(1) & kTypeFlag) != 0;
  }
  // Where the additional info starts: after the flag byte, and after the type byte it announces.
  static size_t info_start(zd::Reader payload) noexcept { return type_flag(payload) ? 3 : 2; }

  // A two-byte descriptor whose flag announces a type byte that is not there is refused.
  static bool accepts(zd::Reader payload) noexcept {
    return payload.size() >= 1 && !(payload.size() == 2 && type_flag(payload));
  }
  static size_t allocation_size(zd::Reader payload) noexcept {
    if (payload.size() <= 1) return sizeof(Record);
    return sizeof(Record) + (payload.size() - info_start(payload));
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_profile_and_level = profile_from_byte(in.u8());
    if (in.empty()) return true;  // profile and level alone: no type, no additional info
    const uint8_t flags = in.u8();
    r.b_type = (flags & kTypeFlag) != 0;
    r.b_saoc_de = (flags & kSaocDeFlag) != 0;
    if (r.b_type) r.i_type = type_from_byte(in.u8());
    r.i_additional_info_length = static_cast<uint8_t>(in.remaining());
    r.p_additional_info = zd::bytes_behind(r);  // also when there are none
    return in.copy(r.p_additional_info, in.remaining());
  }

  // The flag byte is written whenever something follows the profile: a type, the SAOC_DE flag
  // or additional info (which a flag byte without AAC_type_flag may carry on its own).
  static bool has_flags(const Record& r) noexcept {
    return r.b_type || r.b_saoc_de || r.i_additional_info_length != 0;
  }
  static int length(const Record& r) noexcept {
    if (!has_flags(r)) return 1;
    if (r.p_additional_info == nullptr && r.i_additional_info_length != 0) return -1;
    return (r.b_type ? 3 : 2) + r.i_additional_info_length;  // above 255 is refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(profile_to_byte(r.i_profile_and_level));
    if (!has_flags(r)) return;
    // The reserved bits are written as 0.
    out.put8((r.b_type ? kTypeFlag : 0u) | (r.b_saoc_de ? kSaocDeFlag : 0u));
    if (r.b_type) out.put8(type_to_byte(r.i_type));
    out.put_bytes(r.p_additional_info, r.i_additional_info_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_aac_dr_t* sectab_DecodeAACDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Aac>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAACDr(sectab_aac_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Aac>(p_decoded, b_duplicate);
}

}  // extern "C"
