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
// The transport stream loop starts where the walk of the first loop stopped, and needs its
// 2-byte length field there; an entry's descriptor loop is cut at the end of the payload, not at
// the end of the transport stream loop, and the next entry starts where its walk stopped.
template <class Table, class Ts>
void decode_ts_loop_table(Table* table, sectab_psi_section_t* chain,
                          const TsLoopRecords<Table, Ts>& records) noexcept {
  if (table == nullptr) return;
  TailLink<Ts> entries(table->p_first_ts);
  for (sectab_psi_section_t* s = chain; s != nullptr; s = s->p_next) {
    Reader in = payload_of(*s);
    const uint16_t descriptors_length = in.len12();
    walk_descriptors_in(in, descriptors_length, Misfit::skip,
                        [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                          records.descriptor_add(table, tag, length, data);
                        });
    if (!in.has(2)) continue;
    const uint16_t loop_length = in.len12();
    const size_t loop_end =
        in.position() + (loop_length < in.remaining() ? loop_length : in.remaining());
    while (in.position() + kTsEntryHeader <= loop_end) {
      const uint16_t ts_id = in.u16();
      const uint16_t network_id = in.u16();
      const uint16_t ts_descriptors_length = in.len12();
      Ts* ts = new_ts<Ts>(ts_id, network_id);
      if (ts == nullptr) break;
      entries.append(ts);
      walk_descriptors_in(in, ts_descriptors_length, Misfit::skip,
                          [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                            records.ts_descriptor_add(ts, tag, length, data);
                          });
    }
  }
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
template <class Table>
sectab_psi_section_t* generate_ts_loop_table(sectab_t* h, const Table& table,
                                             const TsLoopGeneration& g) noexcept {
  constexpr int kSectionSize = 1024;
  constexpr size_t kFixedPart = 12;         // both length fields
  constexpr size_t kPayloadLimit = 1020;    // the CRC_32 takes the last four bytes of 1024
  constexpr size_t kFirstLoopLimit = 1016;  // keeps transport_stream_loop_length's 2 bytes
  constexpr size_t kDescriptorLimit = 1018;
  static constexpr EntryRules kEntryRules{
      .header_size = kTsEntryHeader,
      .fixed_part = kFixedPart,
      .payload_limit = kPayloadLimit,
      .descriptor_limit = kDescriptorLimit,
      .move = Move::when_an_empty_section_carries_it,
      .moved = ZD_DEBUG_PREFIX "create a new section to carry more TS descriptors",
      .dropped = ZD_ERROR_PREFIX "unable to carry all the TS descriptors",
  };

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
  EntryWriter entries(chain, h, g.generator, kEntryRules, reopen);
  for (const auto* ts = table.p_first_ts; ts != nullptr; ts = ts->p_next) {
    const bool written = entries.write(ts->p_first_descriptor, [&](SectionWriter& out) {
      out.put16(ts->i_ts_id);
      out.put16(ts->i_orig_network_id);
    });
    if (!written) return nullptr;
  }
  loop_length.close(chain.out());
  return chain.finish();
}

}  // namespace zd
