// The body of the descriptors that are a loop of entries, each a language code then one or two
// strings of a length byte and that many bytes (ETSI EN 300 468 multilingual names, and the
// AIT's application name of ETSI TS 102 809), optionally behind a component_tag. The strings of
// an entry are named by member pointers, and their bytes go one after the other into the
// record's i_name_bytes.
#pragma once

#include <zederi9/descriptors/multilingual_names.h>

#include <array>
#include <type_traits>
#include <utility>

#include "internal/codec.h"

namespace zd {

template <class E>
using Run = std::pair<uint8_t E::*, uint8_t E::*>;  // the string's length, its offset

inline constexpr std::array<Run<sectab_multilingual_name_t>, 1> kNameRuns{{
    {&sectab_multilingual_name_t::i_name_length, &sectab_multilingual_name_t::i_name_offset},
}};
using ServiceNames = sectab_multilingual_service_names_t;
inline constexpr std::array<Run<ServiceNames>, 2> kServiceRuns{{
    {&ServiceNames::i_service_provider_name_length, &ServiceNames::i_service_provider_name_offset},
    {&ServiceNames::i_service_name_length, &ServiceNames::i_service_name_offset},
}};

template <class R, uint8_t Tag, bool kComponentTag, const auto& kRuns>
struct MultilingualNames {
  static constexpr uint8_t kTag = Tag;
  using Record = R;
  using Entry = std::remove_reference_t<decltype(R::p_names[0])>;
  static constexpr size_t kMaxEntries = sizeof(R::p_names) / sizeof(Entry);

  // Whole entries to the end of the payload, each string inside it.
  static bool accepts(zd::Reader in) noexcept {
    if (kComponentTag && !in.skip(1)) return false;
    for (size_t n = 0; in.remaining() > 0; ++n) {
      if (n == kMaxEntries) return false;
      in.skip(3);
      for (const auto& run : kRuns) {
        (void)run;
        in.skip(in.u8());
      }
      if (in.failed()) return false;
    }
    return true;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    if constexpr (kComponentTag) r.i_component_tag = in.u8();
    size_t used = 0;
    while (in.remaining() > 0 && r.i_names_number < kMaxEntries) {
      Entry& e = r.p_names[r.i_names_number++];
      in.copy(e.i_iso_639_language_code, 3);
      for (const auto& [length, offset] : kRuns) {
        e.*length = in.u8();
        e.*offset = static_cast<uint8_t>(used);
        if (used + e.*length > sizeof r.i_name_bytes || !in.copy(r.i_name_bytes + used, e.*length))
          return false;
        used += e.*length;
      }
    }
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_names_number > kMaxEntries) return -1;
    size_t n = kComponentTag ? 1 : 0;
    for (size_t i = 0; i < r.i_names_number; ++i) {
      n += 3;
      for (const auto& [length, offset] : kRuns) {
        if (size_t{r.p_names[i].*offset} + r.p_names[i].*length > sizeof r.i_name_bytes) return -1;
        n += 1u + r.p_names[i].*length;
      }
    }
    return static_cast<int>(n);  // above 255 is refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    if constexpr (kComponentTag) out.put8(r.i_component_tag);
    for (size_t i = 0; i < r.i_names_number; ++i) {
      const Entry& e = r.p_names[i];
      out.put_bytes(e.i_iso_639_language_code, 3);
      for (const auto& [length, offset] : kRuns) {
        out.put8(e.*length);
        out.put_bytes(r.i_name_bytes + e.*offset, e.*length);
      }
    }
  }
};

}  // namespace zd
