// The Program Association Table (ISO/IEC 13818-1 2.4.4.3): decoder and generator.
#include <zederi9/tables/pat.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

// Turns sections into a list of program numbers with their PIDs, and such a list back into
// sections. PatTraits plugs the table into the gathering code for decoders attached directly to
// the handle, so no table_id or extension is needed to attach or detach. Whether decoding added
// any program is passed back to that code and matters for delivery. A table owns its program
// entries, which hold no further allocations.
constexpr const char* kSource = "tables/pat";
constexpr const char* kEncoder = "PAT encoder";
constexpr uint8_t kTableId = 0x00;
constexpr int kSectionSize = 1024;
// 253 entries of 4 bytes fill a section to 1024 bytes with its header and CRC_32.
constexpr int kMaxProgramsPerSection = 253;

// Compile-time constants and hooks for the direct attach, detach and gather templates.
struct PatTraits {
  using Table = sectab_pat_t;
  using Decoder = sectab_pat_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::direct;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "PAT decoder";
  static constexpr zd::TableIds kTableIds{kTableId};
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_ts_id>(zd::msg::kTsIdDiffers),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  // A PAT without programs is delivered only once a PAT has been delivered.
  static constexpr zd::Validity kValidity = zd::Validity::when_decoded;
  static constexpr auto kCallback = &Decoder::pf_pat_callback;
  static constexpr auto kCurrent = &Decoder::current_pat;
  // Names the table field that holds the section's extension, which for this table is the
  // transport_stream_id.
  static constexpr auto kExtension = &Table::i_ts_id;
  static constexpr auto kBuilding = &Decoder::p_building_pat;
  static constexpr const char* kCallbackAssert = "p_pat_decoder->pf_pat_callback";
  static constexpr const char* kSectionsAssert = "p_pat_decoder->p_sections == NULL";
  static constexpr sectab_gather_cb kGather = &sectab_pat_sections_gather;

  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_pat_new(s.i_extension, s.i_version, s.b_current_next);
  }
  static void release(Table* pat) { sectab_pat_delete(pat); }
  // Passes on whether a program was added, unlike a plain success flag; kValidity depends on this
  // result.
  static bool decode(sectab_t*, Table* pat, sectab_psi_section_t* chain) {
    return sectab_pat_sections_decode(pat, chain);
  }
};
static_assert(zd::same_base_layout<sectab_pat_decoder_t>());
static_assert(zd::DirectTraits<PatTraits>);

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_pat_init(sectab_pat_t* p_pat, uint16_t i_ts_id, uint8_t i_version,
                                bool b_current_next) {
  if (!ZD_CHECK(kSource, p_pat)) return;
  p_pat->i_ts_id = i_ts_id;
  p_pat->i_version = i_version;
  p_pat->b_current_next = b_current_next;
  // The old list is dropped without being freed, so empty a filled table before initialising it
  // again.
  p_pat->p_first_program = nullptr;
}

SECTAB_API sectab_pat_t* sectab_pat_new(uint16_t i_ts_id, uint8_t i_version, bool b_current_next) {
  sectab_pat_t* pat = zd::plain<sectab_pat_t>();
  if (pat != nullptr) sectab_pat_init(pat, i_ts_id, i_version, b_current_next);
  return pat;
}

SECTAB_API void sectab_pat_empty(sectab_pat_t* p_pat) {
  if (p_pat == nullptr) return;
  // No release function is passed, because a program entry owns nothing beyond itself.
  zd::free_list(p_pat->p_first_program);
  p_pat->p_first_program = nullptr;
}

// Null is accepted. The table must come from sectab_pat_new, since its own memory is freed too.
SECTAB_API void sectab_pat_delete(sectab_pat_t* p_pat) {
  sectab_pat_empty(p_pat);
  std::free(p_pat);
}

SECTAB_API sectab_pat_program_t* sectab_pat_program_add(sectab_pat_t* p_pat, uint16_t i_number,
                                                        uint16_t i_pid) {
  // PID 0 carries this table itself and cannot be a program's PID, so it is refused. The caller
  // gets null here as well as when allocation fails.
  if (p_pat == nullptr || i_pid == 0) return nullptr;
  sectab_pat_program_t* program = zd::plain<sectab_pat_program_t>();
  if (program == nullptr) return nullptr;
  *program = {i_number, i_pid, nullptr};
  zd::append_tail(p_pat->p_first_program, program);
  return program;
}

// ---------------------------------------------------------------------------------------------
// Decoding: 4-byte entries of program_number and PID. An entry is read only while all 4 of its
// bytes lie in the payload: 1 to 3 trailing bytes are not an entry.

SECTAB_API bool sectab_pat_sections_decode(sectab_pat_t* p_pat, sectab_psi_section_t* p_section) {
  // Stays false for an empty chain, for payloads shorter than one entry, and when every entry is
  // refused or cannot be allocated.
  bool added = false;
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    while (in.has(4)) {
      // Both fields are read before the entry is judged, so a refused one still moves the reader
      // on by 4 bytes. Bytes 00 01 E1 00 give program 1 on PID 0x0100.
      const uint16_t number = in.u16();
      const uint16_t pid = in.pid13();
      if (sectab_pat_program_add(p_pat, number, pid) != nullptr) added = true;
    }
  }
  return added;
}

// ---------------------------------------------------------------------------------------------
// Generation

SECTAB_API sectab_psi_section_t* sectab_pat_sections_generate(sectab_t* p_sectab,
                                                              sectab_pat_t* p_pat, int i_max_pps) {
  if (!ZD_CHECK(kSource, p_pat)) return nullptr;
  // Zero, negative and too large limits all become 253; a larger count would overrun the 1024-byte
  // section.
  if (i_max_pps < 1 || i_max_pps > kMaxProgramsPerSection) i_max_pps = kMaxProgramsPerSection;
  zd::SectionChain chain(
      p_sectab, kEncoder,
      {kTableId, true, false, p_pat->i_ts_id, p_pat->i_version, p_pat->b_current_next},
      kSectionSize, zd::kSectionAllocFailed);
  // Opened ahead of the loop, so a table without programs still yields one section.
  if (!chain.open()) return nullptr;
  int in_section = 0;
  for (const sectab_pat_program_t* p = p_pat->p_first_program; p != nullptr; p = p->p_next) {
    // Testing before the write opens a section only when another program is waiting. With a limit
    // of 2, five programs give sections of 2, 2 and 1, while four give exactly two sections and no
    // empty third.
    if (in_section == i_max_pps) {
      if (!chain.open()) return nullptr;
      in_section = 0;
    }
    chain.out().put16(p->i_number);
    // The three reserved bits above the 13-bit PID are set to 1. PID 0x0100 is written as E1 00,
    // and PID bits above the thirteenth are masked off.
    chain.out().put8(0xE0u | ((p->i_pid >> 8) & 0x1Fu));
    chain.out().put8(p->i_pid & 0xFFu);
    ++in_section;
  }
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_pat_attach(sectab_t* p_sectab, sectab_pat_callback pf_callback,
                                  void* p_cb_data) {
  return zd::attach_direct<PatTraits>(p_sectab, pf_callback, p_cb_data);
}

// The handle alone identifies the decoder, as it is attached directly.
SECTAB_API void sectab_pat_detach(sectab_t* p_sectab) { zd::detach_direct<PatTraits>(p_sectab); }

// Takes no decoder argument, unlike the gather functions of tables under the demultiplexer.
SECTAB_API void sectab_pat_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section) {
  zd::gather_direct<PatTraits>(p_sectab, p_section);
}

}  // extern "C"
