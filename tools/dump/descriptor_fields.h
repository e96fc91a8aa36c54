// The dump's descriptor fields, by standard: one fields_of overload per record of the
// descriptor list (include/zederi9/descriptors.def), declared here from the list and defined in
// descriptors_mpeg.cpp (ISO/IEC 13818-1), descriptors_dvb.cpp (ETSI EN 300 468 and the DVB
// private descriptors), descriptors_atsc_scte.cpp (ATSC A/52, A/65 and SCTE 35) and
// descriptors_ait.cpp (the AIT's tag space, ETSI TS 102 809). Each takes
// the typed record (and, where the record does not say it, the descriptor's length) and gives
// the fields; the helpers below show values alike in every file.
#pragma once

#include <zederi9/zederi9.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "descriptors_json.h"
#include "render.h"
#include "text.h"

namespace zddump::fields {

// ---------------------------------------------------------------------------------------------
// Labels. Kept to the values that ETSI EN 300 468, ISO/IEC 13818-1, ATSC A/52 and SCTE 35 give
// and that people meet; any other value is shown as its number alone.

struct Label {
  unsigned value;
  const char* text;
};

inline const char* find(std::span<const Label> labels, unsigned value) {
  for (const Label& l : labels)
    if (l.value == value) return l.text;
  return nullptr;
}

template <size_t N>
Json enumerated(unsigned value, const Label (&labels)[N]) {
  return enum_json(value, find(labels, value));
}

// The satellite delivery system descriptors' west_east_flag and polarization (the S2 and S2X
// descriptors read them alike).
inline constexpr Label kWestEast[] = {{0, "west"}, {1, "east"}};
inline constexpr Label kPolarization[] = {{0, "linear, horizontal"},
                                          {1, "linear, vertical"},
                                          {2, "circular, left"},
                                          {3, "circular, right"}};

// ---------------------------------------------------------------------------------------------
// Value helpers.

inline Json hex_json(const uint8_t* data, size_t size) {
  return data != nullptr ? hex_string(data, size) : std::string();
}

// A 32-bit identifier that registration authorities give as four characters ("CUEI", "AC-3").
inline void identifier(Json& out, const char* key, uint32_t value) {
  out[key] = value;
  char text[5] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                  static_cast<char>(value >> 8), static_cast<char>(value), 0};
  for (int i = 0; i < 4; ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) return;
  out[std::string(key) + "_ascii"] = text;
}

// The run of a record's byte pool that an entry's offset and length name, cut at the pool's end.
template <size_t N>
std::span<const uint8_t> pool_run(const uint8_t (&pool)[N], size_t offset, size_t length) {
  if (offset > N) offset = N;
  return {pool + offset, length < N - offset ? length : N - offset};
}

inline std::string code3(const uint8_t (&code)[3]) { return latin1_text(code, 3); }

// The component_type of AC-3 and enhanced AC-3 audio (ETSI EN 300 468 annex D) as one label:
// the codec, the service type, full service or not, the channels.
std::string ac3_component_type_label(uint8_t type);

// The AC-3 service type and number of channels that ETSI EN 300 468 annex D and ATSC A/52
// annex G share (3 bits each), labelled.
Json ac3_service_type_json(unsigned value);
Json ac3_channels_json(unsigned value);

// The entries of a multilingual name descriptor: the language and each string as a DVB string,
// read from the record's bytes at its offset (kept inside them).
template <class R, size_t N, class Runs>
Json multilingual_json(const R& r, const char* const (&keys)[N], Runs runs) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_names_number, std::size(r.p_names)); ++i) {
    Json e;
    e["ISO_639_language_code"] = code3(r.p_names[i].i_iso_639_language_code);
    for (size_t k = 0; k < N; ++k) {
      const auto [length, offset] = runs(r.p_names[i], k);
      const size_t begin = std::min<size_t>(offset, sizeof r.i_name_bytes);
      e[keys[k]] = dvb_string_json(r.i_name_bytes + begin,
                                   std::min<size_t>(length, sizeof r.i_name_bytes - begin));
    }
    list.push_back(std::move(e));
  }
  return list;
}
inline std::pair<uint8_t, uint8_t> name_run(const sectab_multilingual_name_t& e, size_t) {
  return {e.i_name_length, e.i_name_offset};
}

// ---------------------------------------------------------------------------------------------
// The fields of every decoded record.

#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  Json fields_of(const record& r, const sectab_descriptor_t& d);
#include <zederi9/descriptors.def>

}  // namespace zddump::fields
