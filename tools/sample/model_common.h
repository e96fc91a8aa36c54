// Helpers shared by the files that build the sample's content.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sample_model.h"

namespace zdsample {

// The sample's content is fixed: a record or descriptor that cannot be made is a bug (or an
// exhausted machine), and the program stops at once rather than write a stream with holes.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "zederi9 sample: cannot build %s\n", what);
  std::abort();
}

// Hands a generated descriptor to a table's add function (which copies its bytes) and
// releases it.
template <class Add>
void add_descriptor(sectab_descriptor_t* generated, Add add, const char* what) {
  require(generated != nullptr, what);
  require(add(generated->i_tag, generated->i_length, generated->p_data) != nullptr, what);
  sectab_DeleteDescriptors(generated);
}

// The same for a descriptor written here as raw bytes.
template <class Add>
void add_descriptor(const RawDescriptor& raw, Add add, const char* what) {
  require(raw.data.size() <= 255, what);
  require(add(raw.tag, static_cast<uint8_t>(raw.data.size()), raw.data.data()) != nullptr, what);
}

// Copies a text into a fixed byte field and returns its length.
template <class Length, size_t N>
Length copy_text(uint8_t (&field)[N], const char* text) {
  const size_t n = std::strlen(text);
  require(n <= N, text);
  std::memcpy(field, text, n);
  return static_cast<Length>(n);
}

// Links a chain after another; chain then owns both.
inline void chain_append(Sections& chain, Sections more) {
  if (!chain) {
    chain = std::move(more);
    return;
  }
  sectab_psi_section_t* last = chain.get();
  while (last->p_next != nullptr) last = last->p_next;
  last->p_next = more.release();
}

// The sections of the EIT present/following and schedule of a service, numbered as their
// segments place them.
Sections eit_pf_sections(sectab_t* p_sectab, uint16_t service_id, uint8_t version);
Sections eit_schedule_sections(sectab_t* p_sectab, uint16_t service_id);

inline void copy_code(uint8_t (&field)[3], const char* code) { std::memcpy(field, code, 3); }

}  // namespace zdsample
