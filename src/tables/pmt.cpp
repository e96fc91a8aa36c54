// The Program Map Table (ISO/IEC 13818-1 2.4.4.8): decoder and generator.
#include <zederi9/tables/pmt.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/pmt";
constexpr const char* kGenerator = "PMT generator";
constexpr uint8_t kTableId = 0x02;
constexpr int kSectionSize = 1024;
// A section's fixed part: the 8-byte header, PCR_PID and program_info_length.
constexpr size_t kFixedPart = 12;
// The payload may end at byte 1020: the CRC_32 takes the last four of 1024.
constexpr size_t kPayloadLimit = 1020;
// A descriptor of length L is written while used + L stays within this (its 2 header bytes
// then end at 1020 at the latest).
constexpr size_t kDescriptorLimit = 1018;
// A stream's fixed part: stream_type, elementary_PID and ES_info_length.
constexpr size_t kStreamHeader = 5;
// A stream that does not fit whole moves to a new section whenever an empty one would carry the
// part of it that ran out of room (up to 1008 bytes); one too large for any section stays and
// keeps the descriptors that fit.
constexpr zd::EntryRules kStreamRules{
    .header_size = kStreamHeader,
    .fixed_part = kFixedPart,
    .payload_limit = kPayloadLimit,
    .descriptor_limit = kDescriptorLimit,
    .move = zd::Move::when_an_empty_section_carries_it,
    .moved = ZD_DEBUG_PREFIX "create a new section to carry more ES descriptors",
    .dropped = ZD_ERROR_PREFIX "unable to carry all the ES descriptors",
};

struct PmtTraits {
  using Table = sectab_pmt_t;
  using Decoder = sectab_pmt_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::direct;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "PMT decoder";
  static constexpr zd::TableIds kTableIds{kTableId};
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_pmt_callback;
  static constexpr auto kCurrent = &Decoder::current_pmt;
  static constexpr auto kExtension = &Table::i_program_number;
  static constexpr auto kBuilding = &Decoder::p_building_pmt;
  static constexpr const char* kCallbackAssert = "p_pmt_decoder->pf_pmt_callback";
  static constexpr const char* kSectionsAssert = "p_pmt_decoder->p_sections == NULL";
  static constexpr sectab_gather_cb kGather = &sectab_pmt_sections_gather;

  // Sections of other programs on the same PID are refused.
  static bool check_keys(sectab_t* h, const Decoder& d, const sectab_psi_section_t& s) {
    if (s.i_extension == d.i_program_number) return true;
    ZD_ERROR(h, kSpeaker, "'program_number' don't match");
    return false;
  }
  // PCR_PID comes from the section that starts the table; the others' are not read.
  static Table* make(const sectab_psi_section_t& s, const Decoder& d) {
    zd::Reader in = zd::payload_of(s);
    return sectab_pmt_new(d.i_program_number, s.i_version, s.b_current_next, in.pid13());
  }
  static void release(Table* pmt) { sectab_pmt_delete(pmt); }
  static bool decode(sectab_t*, Table* pmt, sectab_psi_section_t* chain) {
    sectab_pmt_sections_decode(pmt, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_pmt_decoder_t>());
static_assert(zd::DirectTraits<PmtTraits>);

void release_es(sectab_pmt_es_t* es) { sectab_DeleteDescriptors(es->p_first_descriptor); }

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_pmt_init(sectab_pmt_t* p_pmt, uint16_t i_program_number, uint8_t i_version,
                                bool b_current_next, uint16_t i_pcr_pid) {
  if (!ZD_CHECK(kSource, p_pmt)) return;
  p_pmt->i_program_number = i_program_number;
  p_pmt->i_version = i_version;
  p_pmt->b_current_next = b_current_next;
  p_pmt->i_pcr_pid = i_pcr_pid;
  p_pmt->p_first_descriptor = nullptr;
  p_pmt->p_first_es = nullptr;
}

SECTAB_API sectab_pmt_t* sectab_pmt_new(uint16_t i_program_number, uint8_t i_version,
                                        bool b_current_next, uint16_t i_pcr_pid) {
  sectab_pmt_t* pmt = zd::plain<sectab_pmt_t>();
  if (pmt != nullptr) sectab_pmt_init(pmt, i_program_number, i_version, b_current_next, i_pcr_pid);
  return pmt;
}

SECTAB_API void sectab_pmt_empty(sectab_pmt_t* p_pmt) {
  if (p_pmt == nullptr) return;
  sectab_DeleteDescriptors(p_pmt->p_first_descriptor);
  zd::free_list(p_pmt->p_first_es, release_es);
  p_pmt->p_first_descriptor = nullptr;
  p_pmt->p_first_es = nullptr;
}

SECTAB_API void sectab_pmt_delete(sectab_pmt_t* p_pmt) {
  sectab_pmt_empty(p_pmt);
  std::free(p_pmt);
}

SECTAB_API sectab_descriptor_t* sectab_pmt_descriptor_add(sectab_pmt_t* p_pmt, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data) {
  if (p_pmt == nullptr) return nullptr;
  return zd::add_descriptor(p_pmt->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_pmt->p_first_descriptor");
}

SECTAB_API sectab_pmt_es_t* sectab_pmt_es_add(sectab_pmt_t* p_pmt, uint8_t i_type, uint16_t i_pid) {
  if (p_pmt == nullptr) return nullptr;
  sectab_pmt_es_t* es = zd::plain<sectab_pmt_es_t>();
  if (es == nullptr) return nullptr;
  *es = {i_type, i_pid, nullptr, nullptr};
  zd::append_tail(p_pmt->p_first_es, es);
  return es;
}

SECTAB_API sectab_descriptor_t* sectab_pmt_es_descriptor_add(sectab_pmt_es_t* p_es, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data) {
  if (p_es == nullptr) return nullptr;
  return zd::add_descriptor(p_es->p_first_descriptor, i_tag, i_length, p_data);
}

// ---------------------------------------------------------------------------------------------
// Decoding: PCR_PID, the program descriptors, then the streams. The stream loop starts at the
// end of the declared program descriptor range; each stream's descriptors are walked within its
// ES_info_length and the next stream starts where that walk stopped.

SECTAB_API void sectab_pmt_sections_decode(sectab_pmt_t* p_pmt, sectab_psi_section_t* p_section) {
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    in.skip(2);  // PCR_PID, taken from the first section when the table was made
    const uint16_t program_info_length = in.len12();
    zd::walk_descriptors(in.sub(program_info_length), zd::Misfit::skip,
                         [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                           sectab_pmt_descriptor_add(p_pmt, tag, length, data);
                         });
    while (in.has(5)) {
      const uint8_t type = in.u8();
      const uint16_t pid = in.pid13();
      const uint16_t es_info_length = in.len12();
      sectab_pmt_es_t* es = sectab_pmt_es_add(p_pmt, type, pid);
      // A stream that could not be allocated loses its descriptors, not its place in the loop.
      zd::walk_descriptors_in(in, es_info_length, zd::Misfit::skip,
                              [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                if (es != nullptr)
                                  sectab_pmt_es_descriptor_add(es, tag, length, data);
                              });
    }
  }
}

}  // extern "C"

// ---------------------------------------------------------------------------------------------
// Generation

extern "C" {

SECTAB_API sectab_psi_section_t* sectab_pmt_sections_generate(sectab_t* p_sectab,
                                                              sectab_pmt_t* p_pmt) {
  if (!ZD_CHECK(kSource, p_pmt)) return nullptr;
  zd::SectionChain chain(
      p_sectab, kGenerator,
      {kTableId, true, false, p_pmt->i_program_number, p_pmt->i_version, p_pmt->b_current_next},
      kSectionSize);
  zd::LengthField program_info;  // the current section's program_info_length
  auto open = [&] {
    return chain.open([&](zd::SectionWriter& out) {
      out.put8(0xE0u | ((p_pmt->i_pcr_pid >> 8) & 0x1Fu));
      out.put8(p_pmt->i_pcr_pid & 0xFFu);
      program_info = zd::LengthField(out);
    });
  };
  if (!open()) return nullptr;

  // The program descriptors spread over as many sections as they need, each with its own
  // program_info_length.
  const bool spread =
      zd::spread_descriptors(chain, p_pmt->p_first_descriptor, kDescriptorLimit, [&] {
        program_info.close(chain.out());
        return open();
      });
  if (!spread) return nullptr;
  program_info.close(chain.out());

  // A section opened for the streams carries no program descriptor.
  auto reopen = [&] {
    if (!open()) return false;
    program_info.close(chain.out());
    return true;
  };
  zd::EntryWriter streams(chain, p_sectab, kGenerator, kStreamRules, reopen);
  for (const sectab_pmt_es_t* es = p_pmt->p_first_es; es != nullptr; es = es->p_next) {
    const bool written = streams.write(es->p_first_descriptor, [&](zd::SectionWriter& out) {
      out.put8(es->i_type);
      out.put8(0xE0u | ((es->i_pid >> 8) & 0x1Fu));
      out.put8(es->i_pid & 0xFFu);
    });
    if (!written) return nullptr;
  }
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_pmt_attach(sectab_t* p_sectab, uint16_t i_program_number,
                                  sectab_pmt_callback pf_callback, void* p_cb_data) {
  return zd::attach_direct<PmtTraits>(
      p_sectab, pf_callback, p_cb_data,
      [&](sectab_pmt_decoder_t& d) { d.i_program_number = i_program_number; });
}

SECTAB_API void sectab_pmt_detach(sectab_t* p_sectab) { zd::detach_direct<PmtTraits>(p_sectab); }

SECTAB_API void sectab_pmt_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section) {
  zd::gather_direct<PmtTraits>(p_sectab, p_section);
}

}  // extern "C"
