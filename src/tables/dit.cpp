// The Discontinuity Information Table (ETSI EN 300 468 7.1.1): one decoder under the
// demultiplexer per table_id, and the generator of its one section. Every section that arrives
// marks a discontinuity of its own and is delivered, even when it repeats the previous one.
#include <zederi9/tables/dit.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/dit";
constexpr const char* kGenerator = "DIT generator";
constexpr uint8_t kTableId = 0x7E;
constexpr int kSectionSize = 4;  // the 3-byte header and transition_flag

struct DitTraits {
  using Table = sectab_dit_t;
  using Decoder = sectab_dit_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "DIT decoder";
  static constexpr const char* kDetachSpeaker = "DIT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such DIT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr zd::MissingSubdecoder kMissingSubdecoder =
      zd::MissingSubdecoder::assert_and_release_entry;
  // Nothing is kept between sections: only the decoder's own flag is consulted.
  static constexpr zd::Discontinuity kDiscontinuity = zd::Discontinuity::own;
  static constexpr zd::TableIds kTableIds{kTableId};
  static constexpr auto kCallback = &Decoder::pf_dit_callback;
  static constexpr auto kBuilding = &Decoder::p_building_dit;
  static constexpr const char* kCallbackAssert = "p_dit_decoder->pf_dit_callback";
  static constexpr const char* kSectionsAssert = "p_dit_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_dit_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_dit_detach;

  // The short-form header check, then the one byte the table is made of: a section cut before
  // it is not a DIT.
  static bool check(sectab_t* h, sectab_psi_section_t* s) {
    if (!zd::short_form_check(h, *s, kTableId, kSpeaker)) return false;
    if (zd::payload_of(*s).has(1)) return true;
    ZD_ERROR(h, kSpeaker, "DIT has an invalid payload size (%d bytes) !!!",
             static_cast<int>(s->i_length));
    return false;
  }
  // A discontinuity carries no version: no section is a repeat.
  static bool is_repeat(const Decoder&, const sectab_psi_section_t&) { return false; }
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_dit_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next, false);
  }
  static void release(Table* dit) { sectab_dit_delete(dit); }
  static bool decode(sectab_t*, Table* dit, sectab_psi_section_t* chain) {
    sectab_dit_sections_decode(dit, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_dit_decoder_t>());
static_assert(zd::DemuxTraits<DitTraits>);

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_dit_init(sectab_dit_t* p_dit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, bool b_transition_flag) {
  if (!ZD_CHECK(kSource, p_dit)) return;
  *p_dit = {i_table_id, i_extension, i_version, b_current_next, b_transition_flag};
}

SECTAB_API sectab_dit_t* sectab_dit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, bool b_transition_flag) {
  sectab_dit_t* dit = zd::plain<sectab_dit_t>();
  if (dit != nullptr)
    sectab_dit_init(dit, i_table_id, i_extension, i_version, b_current_next, b_transition_flag);
  return dit;
}

SECTAB_API void sectab_dit_delete(sectab_dit_t* p_dit) { std::free(p_dit); }

// ---------------------------------------------------------------------------------------------
// Decoding: transition_flag is the top bit of the one payload byte; the other seven are
// reserved_future_use.

SECTAB_API void sectab_dit_sections_decode(sectab_dit_t* p_dit, sectab_psi_section_t* p_section) {
  if (p_dit == nullptr || p_section == nullptr) return;
  zd::Reader in = zd::payload_of(*p_section);
  if (in.has(1)) p_dit->b_transition_flag = zd::bit(in.u8(), 7);
}

// ---------------------------------------------------------------------------------------------
// Generation

SECTAB_API sectab_psi_section_t* sectab_dit_sections_generate(sectab_t* p_sectab,
                                                              sectab_dit_t* p_dit) {
  if (!ZD_CHECK(kSource, p_dit)) return nullptr;
  // DVB_reserved_future_use, in the place of private_indicator, is set.
  zd::SectionChain chain(p_sectab, kGenerator, {kTableId, false, true, 0, 0, true}, kSectionSize);
  if (!chain.open()) return nullptr;
  chain.out().put8(p_dit->b_transition_flag ? 0xFFu : 0x7Fu);
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_dit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_dit_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<DitTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_dit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<DitTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_dit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<DitTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
