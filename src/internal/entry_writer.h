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
  // it, its fixed part by write_fixed(out) up to the length field, the field, its descriptors
  // within the limit, and the field filled in: length_high() (the four bits before the length)
  // then the 12-bit length. False when a section cannot be opened.
  template <class WriteFixed, class LengthHigh>
  bool write(const sectab_descriptor_t* descriptors, WriteFixed&& write_fixed,
             LengthHigh&& length_high) noexcept {
    if (moves(chain_.out().used(), descriptors)) {
      if (rules_.moved != nullptr) ZD_DEBUG_MSG(h_, rules_.moved, speaker_);
      if (!reopen_()) return false;
    }
    SectionWriter& out = chain_.out();
    write_fixed(out);
    const LengthField length(out);
    write_descriptors(out, descriptors, rules_.descriptor_limit, h_, speaker_, rules_.dropped);
    length.close(out, length_high());
    return true;
  }
  // The same for an entry whose length field has its four reserved bits set to 1.
  template <class WriteFixed>
  bool write(const sectab_descriptor_t* descriptors, WriteFixed&& write_fixed) noexcept {
    return write(descriptors, write_fixed, [] { return 0xF000u; });
  }

 private:
  // The room test: whether the entry (its fixed part, then its descriptors, the last one
  // included) would end past the payload limit after `used` bytes, and if so whether the rules
  // move it. The count stops at the first descriptor that crosses the limit: that part of the
  // entry is what an empty section must carry for it to move.
  bool moves(size_t used, const sectab_descriptor_t* descriptors) const noexcept {
    size_t counted = rules_.header_size;
    if (used + counted > rules_.payload_limit) return moves_when_crossing(used, counted);
    for (const sectab_descriptor_t* d = descriptors; d != nullptr; d = d->p_next) {
      counted += wire_size(*d);
      if (used + counted > rules_.payload_limit) return moves_when_crossing(used, counted);
    }
    return false;
  }
  bool moves_when_crossing(size_t used, size_t counted) const noexcept {
    if (rules_.move == Move::always) return true;
    return used != rules_.fixed_part && counted <= rules_.payload_limit - rules_.fixed_part;
  }

  SectionChain& chain_;
  sectab_t* h_;
  const char* speaker_;
  const EntryRules rules_;
  Reopen& reopen_;
};

}  // namespace zd
