// The layout that the NIT and the BAT share (ETSI EN 300 468 5.2.1 and 5.2.2): a loop of the
// table's own descriptors (network or bouquet descriptors), then a loop of transport streams,
// each with its original_network_id and descriptors. Decoding and generation are written once
// here, generic over the table's records; each table file gives its add functions, its section
// header and its speakers.
#pragma once

#include <zederi9/descriptor.h>
#include <zederi9/psi.h>
#include <zederi9/sectab.h>

#include <cstddef>
#include <cstdint>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/report.h"
#include "internal/section_chain.h"

namespace zd {

// The descriptor add functions of one table: its own descriptors and an entry's.
template <class Table, class Ts>
struct TsLoopRecords {
  sectab_descriptor_t* (*descriptor_add)(Table*, uint8_t, uint8_t, const uint8_t*);
  sectab_descriptor_t* (*ts_descriptor_add)(Ts*, uint8_t, uint8_t, const uint8_t*);
};

// A transport stream entry with no descriptors, in no list yet.
template <class Ts>
Ts* new_ts(uint16_t ts_id, uint16_t original_network_id) noexcept {
  Ts* ts = plain<Ts>();
  if (ts != nullptr) *ts = {ts_id, original_network_id, nullptr, nullptr};
  return ts;
}

inline constexpr size_t kTsEntryHeader = 6;

// Decodes each section of the chain. Every loop stops at the end of the payload at the latest.
// The entry loop starts where the walk of the first loop stopped, and needs its 2-byte length
// field there; an entry's descriptor loop is cut at the end of the payload, not at the end of the
// entry loop, and the next entry starts where its walk stopped. read_entry(in) reads an entry's
// fixed part up to its descriptors_loop_length (header_size bytes with it) and returns the entry
// appended to the table, or null when out of memory.
template <class Table, class Entry, class ReadEntry>
void decode_loop_table(Table* table, sectab_psi_section_t* chain, size_t header_size,
                       sectab_descriptor_t* (*descriptor_add)(Table*, uint8_t, uint8_t,
                                                              const uint8_t*),
                       sectab_descriptor_t* (*entry_descriptor_add)(Entry*, uint8_t, uint8_t,
                                                                    const uint8_t*),
                       ReadEntry&& read_entry) noexcept {
  for (sectab_psi_section_t* s = chain; s != nullptr; s = s->p_next) {
    Reader in = payload_of(*s);
    const uint16_t descriptors_length = in.len12();
    walk_descriptors_in(in, descriptors_length, Misfit::skip,
                        [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                          descriptor_add(table, tag, length, data);
                        });
    if (!in.has(2)) continue;
    const uint16_t loop_length = in.len12();
    const size_t loop_end =
        in.position() + (loop_length < in.remaining() ? loop_length : in.remaining());
    while (in.position() + header_size <= loop_end) {
      Entry* entry = read_entry(in);
      if (entry == nullptr) break;
      const uint16_t entry_descriptors_length = in.len12();
      walk_descriptors_in(in, entry_descriptors_length, Misfit::skip,
                          [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                            entry_descriptor_add(entry, tag, length, data);
                          });
    }
  }
}

template <class Table, class Ts>
void decode_ts_loop_table(Table* table, sectab_psi_section_t* chain,
                          const TsLoopRecords<Table, Ts>& records) noexcept {
  if (table == nullptr) return;
  TailLink<Ts> entries(table->p_first_ts);
  decode_loop_table<Table, Ts>(table, chain, kTsEntryHeader, records.descriptor_add,
                               records.ts_descriptor_add, [&](Reader& in) -> Ts* {
                                 const uint16_t ts_id = in.u16();
                                 const uint16_t network_id = in.u16();
                                 Ts* ts = new_ts<Ts>(ts_id, network_id);
                                 if (ts != nullptr) entries.append(ts);
                                 return ts;
                               });
}

// How one table's sections are generated: the header they share, the speaker of the chain's
// own messages (with the message for a section that cannot be allocated, if the table reports
// one) and the speaker of the generator's messages.
struct TsLoopGeneration {
  SectionHeader header;
  const char* chain_speaker;
  const char* alloc_message;
  const char* generator;
};

// Generation, in 1024-byte sections. The table's descriptors go first, opening further sections
// (whose transport stream loop stays empty, its length field two zero bytes) while used + their
// length stays within 1016: the 2-byte transport_stream_loop_length that must follow them keeps
// the CRC_32 within the section. Then the entries: one that does not fit whole moves to a new
// section (starting with an empty descriptor loop) whenever the part of it that ran out of room
// fits in an empty one; one too large for any section stays and keeps the descriptors that fit.
// The entries are walked from first (each with p_next and p_first_descriptor); write_fixed(out,
// entry) writes an entry's fixed part before its descriptors_loop_length, header_size bytes with
// it; moved and dropped are the entry rules' messages.
template <class Table, class Entry, class WriteFixed>
sectab_psi_section_t* generate_loop_table(sectab_t* h, const Table& table,
                                          const TsLoopGeneration& g, const Entry* first,
                                          const EntryRules& rules,
                                          WriteFixed&& write_fixed) noexcept {
  constexpr int kSectionSize = 1024;
  constexpr size_t kFirstLoopLimit = 1016;  // keeps the entry loop's 2-byte length field

  SectionChain chain(h, g.chain_speaker, g.header, kSectionSize, g.alloc_message);
  LengthField descriptors_length;
  auto open = [&] {
    return chain.open([&](SectionWriter& out) { descriptors_length = LengthField(out); });
  };
  if (!open()) return nullptr;

  // A section closed for more of the table's descriptors ends with an empty transport stream loop.
  const bool spread = spread_descriptors(chain, table.p_first_descriptor, kFirstLoopLimit, [&] {
    descriptors_length.close(chain.out());
    chain.out().put16(0x0000);
    return open();
  });
  if (!spread) return nullptr;
  descriptors_length.close(chain.out());
  LengthField loop_length(chain.out());

  // A section opened for more entries carries an empty descriptor loop.
  auto reopen = [&] {
    loop_length.close(chain.out());
    if (!open()) return false;
    descriptors_length.close(chain.out());
    loop_length = LengthField(chain.out());
    return true;
  };
  EntryWriter entries(chain, h, g.generator, rules, reopen);
  for (const Entry* e = first; e != nullptr; e = e->p_next) {
    const bool written =
        entries.write(e->p_first_descriptor, [&](SectionWriter& out) { write_fixed(out, *e); });
    if (!written) return nullptr;
  }
  loop_length.close(chain.out());
  return chain.finish();
}

// The rules of an entry loop in 1024-byte sections after two 2-byte length fields.
constexpr EntryRules loop_table_rules(size_t header_size, const char* moved,
                                      const char* dropped) noexcept {
  return EntryRules{
      .header_size = header_size,
      .fixed_part = 12,       // the section header and both length fields
      .payload_limit = 1020,  // the CRC_32 takes the last four bytes of 1024
      .descriptor_limit = 1018,
      .move = Move::when_an_empty_section_carries_it,
      .moved = moved,
      .dropped = dropped,
  };
}

template <class Table>
sectab_psi_section_t* generate_ts_loop_table(sectab_t* h, const Table& table,
                                             const TsLoopGeneration& g) noexcept {
  static constexpr EntryRules kTsRules = loop_table_rules(
      kTsEntryHeader, ZD_DEBUG_PREFIX "create a new section to carry more TS descriptors",
      ZD_ERROR_PREFIX "unable to carry all the TS descriptors");
  return generate_loop_table(h, table, g, table.p_first_ts, kTsRules,
                             [](SectionWriter& out, const auto& ts) {
                               out.put16(ts.i_ts_id);
                               out.put16(ts.i_orig_network_id);
                             });
}

}  // namespace zd
