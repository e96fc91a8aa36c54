// The Time and Date Table and the Time Offset Table (ETSI EN 300 468 5.2.5, 5.2.6): one decoder
// under the demultiplexer per table_id, and the generator of one section. Every section that
// arrives is a complete table and is delivered, even when it repeats the previous one.
#include <zederi9/tables/tot.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/crc32.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/gather.h"
#include "internal/section_chain.h"
#include "internal/self_check.h"

namespace {

constexpr const char* kSource = "tables/tot";
constexpr const char* kGenerator = "TDT/TOT generator";
constexpr uint8_t kTdt = 0x70;
constexpr uint8_t kTot = 0x73;
constexpr int kTdtSize = 8;
constexpr int kTotSize = 4096;
constexpr uint16_t kTdtLength = 5;  // section_length of every TDT: UTC_time alone
// A descriptor of length L is written while the bytes so far plus L stay within this; its 2
// header bytes and the CRC_32 then end at 4096 at the latest.
constexpr size_t kTotLimit = 4090;
constexpr const char kTotTooLarge[] =
    ZD_ERROR_PREFIX "TOT does not fit into one section as it ought to be !!!";

// UTC_time: the five bytes after the 3-byte header, as transmitted.
uint64_t utc_time(const sectab_psi_section_t& s) {
  zd::Reader in = zd::payload_of(s);
  return in.u40();
}

struct TotTraits {
  using Table = sectab_tot_t;
  using Decoder = sectab_tot_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "TDT/TOT decoder";
  static constexpr const char* kDetachSpeaker = "TDT/TOT Decoder";
  static constexpr const char* kFailedDecodingSpeaker = "TOT decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such TDT/TOT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr zd::MissingSubdecoder kMissingSubdecoder =
      zd::MissingSubdecoder::assert_and_release_entry;
  // Only the decoder's own flag, set at creation, is consulted; with nothing kept between
  // sections, clearing it is all it does.
  static constexpr zd::Discontinuity kDiscontinuity = zd::Discontinuity::own;
  static constexpr zd::TableIds kTableIds{kTdt, kTot};
  static constexpr auto kCallback = &Decoder::pf_tot_callback;
  static constexpr auto kBuilding = &Decoder::p_building_tot;
  static constexpr const char* kCallbackAssert = "p_tot_decoder->pf_tot_callback";
  static constexpr const char* kSectionsAssert = "p_tot_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_tot_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_tot_detach;

  // The time carries no version: no section is a repeat.
  static bool is_repeat(const Decoder&, const sectab_psi_section_t&) { return false; }
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_tot_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next, utc_time(s));
  }
  static void release(Table* tot) { sectab_tot_delete(tot); }
  static bool decode(sectab_t* h, Table* tot, sectab_psi_section_t* chain) {
    sectab_tot_sections_decode(h, tot, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_tot_decoder_t>());
static_assert(zd::DemuxTraits<TotTraits>);

// The generated section read back as the decoder would: exactly its 3 + section_length bytes, a
// TDT with section_length 5, a TOT whose CRC_32 checks.
bool valid_generated(const sectab_psi_section_t& s) {
  const size_t size = static_cast<size_t>(s.p_payload_end - s.p_data);
  if (size != 3u + s.i_length) return false;
  if (s.i_table_id == kTdt) return s.i_length == kTdtLength;
  return zd::crc32(s.p_data, size) == 0;
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_tot_init(sectab_tot_t* p_tot, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint64_t i_utc_time) {
  if (!ZD_CHECK(kSource, p_tot)) return;
  *p_tot = {i_table_id, i_extension, i_version, b_current_next, i_utc_time, nullptr};
}

SECTAB_API sectab_tot_t* sectab_tot_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint64_t i_utc_time) {
  sectab_tot_t* tot = zd::plain<sectab_tot_t>();
  if (tot != nullptr)
    sectab_tot_init(tot, i_table_id, i_extension, i_version, b_current_next, i_utc_time);
  return tot;
}

SECTAB_API void sectab_tot_empty(sectab_tot_t* p_tot) {
  if (p_tot == nullptr) return;
  sectab_DeleteDescriptors(p_tot->p_first_descriptor);
  p_tot->p_first_descriptor = nullptr;
}

SECTAB_API void sectab_tot_delete(sectab_tot_t* p_tot) {
  sectab_tot_empty(p_tot);
  std::free(p_tot);
}

SECTAB_API sectab_descriptor_t* sectab_tot_descriptor_add(sectab_tot_t* p_tot, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data) {
  if (p_tot == nullptr) return nullptr;
  return zd::add_descriptor(p_tot->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_tot->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: UTC_time, then for a TOT the descriptor loop. A descriptor starts only where its
// two header bytes lie within both the loop and the payload; one whose data runs past the
// payload ends the loop.

SECTAB_API void sectab_tot_sections_decode(sectab_t* p_sectab, sectab_tot_t* p_tot,
                                           sectab_psi_section_t* p_section) {
  if (p_section == nullptr || p_tot == nullptr) return;
  const sectab_psi_section_t& s = *p_section;
  if (s.i_table_id == kTdt && s.i_length != kTdtLength) {
    ZD_ERROR(p_sectab, "TDT decoder", "TDT has an invalid payload size (%d bytes) !!!",
             static_cast<int>(s.i_length));
    return;
  }
  zd::Reader in = zd::payload_of(s);
  if (in.has(5)) p_tot->i_utc_time = in.u40();
  if (s.i_table_id != kTot) return;
  const uint16_t loop_length = in.len12();
  zd::walk_descriptors(
      in.sub(in.remaining()), zd::Misfit::stop,
      [&](uint8_t tag, uint8_t length, const uint8_t* data) {
        sectab_tot_descriptor_add(p_tot, tag, length, data);
      },
      loop_length);
}

// ---------------------------------------------------------------------------------------------
// Generation: a TOT when the record says so (table_id 0x73, whose descriptor loop may well be
// empty) or has descriptors, a TDT otherwise. Descriptors that do not fit into the one section
// are left out after one message.

SECTAB_API sectab_psi_section_t* sectab_tot_sections_generate(sectab_t* p_sectab,
                                                              sectab_tot_t* p_tot) {
  if (!ZD_CHECK(kSource, p_tot)) return nullptr;
  const bool is_tot = p_tot->i_table_id == kTot || p_tot->p_first_descriptor != nullptr;
  zd::SectionChain chain(p_sectab, kGenerator, {is_tot ? kTot : kTdt, false, false, 0, 0, true},
                         is_tot ? kTotSize : kTdtSize);
  if (!chain.open()) return nullptr;
  zd::SectionWriter& out = chain.out();
  out.put40(p_tot->i_utc_time);
  if (is_tot) {
    const zd::LengthField loop_length(out);
    zd::write_descriptors(out, p_tot->p_first_descriptor, kTotLimit, p_sectab, kGenerator,
                          kTotTooLarge);
    loop_length.close(out);
  }
  sectab_psi_section_t* section = chain.finish();
  if (section == nullptr) return nullptr;
  // The section's bytes run from p_data to p_payload_end, the CRC_32 included.
  if (is_tot) section->p_payload_end += 4;
  if (!valid_generated(*section))
    zd::report_self_check(p_sectab, kGenerator, "*  Generated TDT/TOT section is invalid.   *");
  return section;
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_tot_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_tot_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<TotTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_tot_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<TotTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_tot_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<TotTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
