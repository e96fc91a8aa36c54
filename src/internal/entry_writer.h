// Generation of descriptor loops and of the entries that carry them (SDT services, PMT streams,
// NIT and BAT transport streams, EIT events) into a chain of sections.
//
// Each table states its own limits, messages and placement rule as an EntryRules value built
// from the named constants of its file; how an entry is fitted, moved, written and its length
// filled in is written once here.
#pragma once

#include <zederi9/descriptor.h>
#include <zederi9/sectab.h>

#include <cstddef>
#include <cstdint>

#include "internal/byte_writer.h"
#include "internal/descriptor_loop.h"
#include "internal/report.h"
#include "internal/section_chain.h"

namespace zd {

// Whether an entry of a loop (a fixed part of header_size bytes, then its descriptors) fits whole
// after `used` bytes of a section whose payload may end at `limit`, and the bytes counted when the
// test gave up (the whole entry when it fits). The count stops at the first descriptor that takes
// the entry past the limit, the last descriptor included.
struct EntryFit {
  bool fits;
  size_t counted;
};
inline EntryFit fit_entry(size_t header_size, const sectab_descriptor_t* first, size_t used,
                          size_t limit) noexcept {
  size_t size = header_size;
  if (used + size > limit) return {false, size};
  for (const sectab_descriptor_t* d = first; d != nullptr; d = d->p_next) {
    size += wire_size(*d);
    if (used + size > limit) return {false, size};
  }
  return {true, size};
}

// Writes the descriptors of a list in order while used + length stays within limit (the
// descriptor then ends two bytes past it at the latest). At the first that does not, reports
// `dropped` (an error, under speaker) and leaves it and the rest out.
inline void write_descriptors(SectionWriter& out, const sectab_descriptor_t* first, size_t limit,
                              sectab_t* h, const char* speaker, const char* dropped) noexcept {
  for (const sectab_descriptor_t* d = first; d != nullptr; d = d->p_next) {
    if (out.used() + d->i_length > limit) {
      sectab_message(h, SECTAB_MSG_ERROR, dropped, speaker);
      return;
    }
    write_descriptor(out, *d);
  }
}

// Writes the descriptors of a list in order across the sections of the chain: when used + length
// would pass limit, reopen() closes the current section's loop and opens the next one, which then
// carries the descriptor (an empty section carries any). False when a section cannot be opened.
template <class Reopen>
bool spread_descriptors(SectionChain& chain, const sectab_descriptor_t* first, size_t limit,
                        Reopen&& reopen) noexcept {
  for (const sectab_descriptor_t* d = first; d != nullptr; d = d->p_next) {
    if (chain.used() + d->i_length > limit && !reopen()) return false;
    write_descriptor(chain.out(), *d);
  }
  return true;
}

// Where an entry that does not fit whole in the current section goes.
enum class Move {
  // To a new section when an empty one would carry the part of it that ran out of room (the
  // entry up to the descriptor that crossed the limit); one too large for that stays where it
  // is and keeps the descriptors that fit.
  when_an_empty_section_carries_it,
  // Always to a new section, even from one that holds no entry yet: one too large for any
  // section leaves an empty section behind and goes shortened into the next.
  always,
};

// One table's rules for the entries of its loop.
struct EntryRules {
  size_t header_size;       // the entry's fixed part, its length field included
  size_t fixed_part;        // bytes of a fresh section before its first entry
  size_t payload_limit;     // where an entry may end at the latest to fit whole
  size_t descriptor_limit;  // a descriptor of length L is written while used + L stays within
  Move move;
  const char* moved;    // debug message when an entry moves to a new section; null for none
  const char* dropped;  // error message when descriptors are left out
};

// The top four bits of the field that closes an SDT service's or an EIT event's fixed part:
// running_status (3 bits) and free_CA_mode, before the 12-bit descriptors_loop_length.
constexpr uint32_t status_bits(uint8_t running_status, bool free_ca) noexcept {
  return ((running_status & 0x07u) << 13) | (free_ca ? 0x1000u : 0u);
}

// Writes the entries of one loop into a chain. reopen() opens the next section with whatever
// the table closes before and writes after (its other loops' length fields); it returns false
// when the section cannot be opened.
template <class Reopen>
class EntryWriter {
 public:
  EntryWriter(SectionChain& chain, sectab_t* h, const char* speaker, const EntryRules& rules,
              Reopen& reopen) noexcept
      : chain_(chain), h_(h), speaker_(speaker), rules_(rules), reopen_(reopen) {}

  // One entry: the room test (its last descriptor included), a new section when the rules move
  // it, its fixed part by write_fixed(out) up to the length field, the field (length_high, then
  // the 12-bit length), its descriptors within the limit. False when a section cannot be opened.
  template <class WriteFixed>
  bool write(const sectab_descriptor_t* descriptors, uint32_t length_high,
             WriteFixed&& write_fixed) noexcept {
    const EntryFit fit =
        fit_entry(rules_.header_size, descriptors, chain_.used(), rules_.payload_limit);
    if (!fit.fits && moves(fit)) {
      if (rules_.moved != nullptr) ZD_DEBUG_MSG(h_, rules_.moved, speaker_);
      if (!reopen_()) return false;
    }
    SectionWriter& out = chain_.out();
    write_fixed(out);
    const LengthField length(out, length_high);
    write_descriptors(out, descriptors, rules_.descriptor_limit, h_, speaker_, rules_.dropped);
    length.close(out);
    return true;
  }

 private:
  bool moves(const EntryFit& fit) const noexcept {
    if (rules_.move == Move::always) return true;
    return chain_.used() != rules_.fixed_part &&
           fit.counted <= rules_.payload_limit - rules_.fixed_part;
  }

  SectionChain& chain_;
  sectab_t* h_;
  const char* speaker_;
  const EntryRules rules_;
  Reopen& reopen_;
};

}  // namespace zd
