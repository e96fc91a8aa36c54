// The Service Description Table (ETSI EN 300 468 5.2.3): decoder under the demultiplexer and
// generator.
#include <zederi9/tables/sdt.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/sdt";
constexpr const char* kGenerator = "SDT generator";
constexpr uint8_t kActualTableId = 0x42;
constexpr uint8_t kOtherTableId = 0x46;
constexpr int kSectionSize = 1024;
// A section's fixed part: the 8-byte header, original_network_id and a reserved byte.
constexpr size_t kFixedPart = 11;
// The payload may end at byte 1020: the CRC_32 takes the last four of 1024.
constexpr size_t kPayloadLimit = 1020;
// A descriptor of length L is written while used + L stays within this (its 2 header bytes
// then end at 1020 at the latest).
constexpr size_t kDescriptorLimit = 1018;
constexpr size_t kServiceHeader = 5;
// A service that does not fit whole moves to a new section when an empty one would carry the
// part of it that ran out of room (up to 1009 bytes).
constexpr zd::EntryRules kServiceRules{
    .header_size = kServiceHeader,
    .fixed_part = kFixedPart,
    .payload_limit = kPayloadLimit,
    .descriptor_limit = kDescriptorLimit,
    .move = zd::Move::when_an_empty_section_carries_it,
    .moved = ZD_DEBUG_PREFIX "create a new section to carry more Service descriptors",
    .dropped = ZD_ERROR_PREFIX "unable to carry all the descriptors",
};

// An SDT of another transport stream is written as one; any other table_id gives the actual one.
uint8_t generated_table_id(const sectab_sdt_t& sdt) {
  return sdt.i_table_id == kOtherTableId ? kOtherTableId : kActualTableId;
}

struct SdtTraits {
  using Table = sectab_sdt_t;
  using Decoder = sectab_sdt_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "SDT decoder";
  static constexpr const char* kDetachSpeaker = "SDT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such SDT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr zd::MissingSubdecoder kMissingSubdecoder =
      zd::MissingSubdecoder::assert_and_release_entry;
  static constexpr zd::TableIds kTableIds{0x42, 0x46};
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(zd::msg::kTsIdDiffers),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_sdt_callback;
  static constexpr auto kCurrent = &Decoder::current_sdt;
  static constexpr auto kBuilding = &Decoder::p_building_sdt;
  static constexpr const char* kCallbackAssert = "p_sdt_decoder->pf_sdt_callback";
  static constexpr const char* kSectionsAssert = "p_sdt_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_sdt_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_sdt_detach;

  // original_network_id comes from the section that starts the table.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    zd::Reader in = zd::payload_of(s);
    return sectab_sdt_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next, in.u16());
  }
  static void release(Table* sdt) { sectab_sdt_delete(sdt); }
  static bool decode(sectab_t*, Table* sdt, sectab_psi_section_t* chain) {
    sectab_sdt_sections_decode(sdt, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_sdt_decoder_t>());
static_assert(zd::DemuxTraits<SdtTraits>);

// A service with no descriptors, in no list yet.
sectab_sdt_service_t* new_service(uint16_t id, bool eit_schedule, bool eit_present,
                                  uint8_t running_status, bool free_ca) {
  sectab_sdt_service_t* service = zd::plain<sectab_sdt_service_t>();
  if (service != nullptr)
    *service = {id, eit_schedule, eit_present, running_status, free_ca, nullptr, nullptr};
  return service;
}

void release_service(sectab_sdt_service_t* service) {
  sectab_DeleteDescriptors(service->p_first_descriptor);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_sdt_init(sectab_sdt_t* p_sdt, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next,
                                uint16_t i_orig_network_id) {
  if (!ZD_CHECK(kSource, p_sdt)) return;
  *p_sdt = {i_table_id, i_extension, i_version, b_current_next, i_orig_network_id, nullptr};
}

SECTAB_API sectab_sdt_t* sectab_sdt_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint16_t i_orig_network_id) {
  sectab_sdt_t* sdt = zd::plain<sectab_sdt_t>();
  if (sdt != nullptr)
    sectab_sdt_init(sdt, i_table_id, i_extension, i_version, b_current_next, i_orig_network_id);
  return sdt;
}

SECTAB_API void sectab_sdt_empty(sectab_sdt_t* p_sdt) {
  if (p_sdt == nullptr) return;
  zd::free_list(p_sdt->p_first_service, release_service);
  p_sdt->p_first_service = nullptr;
}

SECTAB_API void sectab_sdt_delete(sectab_sdt_t* p_sdt) {
  sectab_sdt_empty(p_sdt);
  std::free(p_sdt);
}

SECTAB_API sectab_sdt_service_t* sectab_sdt_service_add(sectab_sdt_t* p_sdt, uint16_t i_service_id,
                                                        bool b_eit_schedule, bool b_eit_present,
                                                        uint8_t i_running_status, bool b_free_ca) {
  if (p_sdt == nullptr) return nullptr;
  sectab_sdt_service_t* service =
      new_service(i_service_id, b_eit_schedule, b_eit_present, i_running_status, b_free_ca);
  if (service != nullptr) zd::append_tail(p_sdt->p_first_service, service);
  return service;
}

SECTAB_API sectab_descriptor_t* sectab_sdt_service_descriptor_add(sectab_sdt_service_t* p_service,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data) {
  if (p_service == nullptr) return nullptr;
  return zd::add_descriptor(p_service->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_service->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: past original_network_id and the reserved byte, 5-byte service headers each followed
// by its descriptor loop. A loop announced longer than the rest of the section keeps its service
// without descriptors and ends the section.

SECTAB_API void sectab_sdt_sections_decode(sectab_sdt_t* p_sdt, sectab_psi_section_t* p_section) {
  if (p_sdt == nullptr) return;
  zd::TailLink<sectab_sdt_service_t> services(p_sdt->p_first_service);
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    in.skip(3);
    while (in.has(kServiceHeader)) {
      const uint16_t service_id = in.u16();
      const uint8_t flags = in.u8();
      const uint16_t status = in.u16();
      sectab_sdt_service_t* service =
          new_service(service_id, zd::bit(flags, 1), zd::bit(flags, 0),
                      static_cast<uint8_t>(zd::bits(status, 15, 13)), zd::bit(status, 12));
      if (service == nullptr) break;
      services.append(service);
      const size_t loop_length = status & 0x0FFFu;
      if (!in.has(loop_length)) break;
      zd::walk_descriptors_in(in, loop_length, zd::Misfit::skip,
                              [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                sectab_sdt_service_descriptor_add(service, tag, length, data);
                              });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Generation. A service that does not fit whole moves to a new section whenever an empty one
// would carry the part of it that ran out of room; one too large for any section stays and keeps
// the descriptors that fit.

SECTAB_API sectab_psi_section_t* sectab_sdt_sections_generate(sectab_t* p_sectab,
                                                              sectab_sdt_t* p_sdt) {
  if (!ZD_CHECK(kSource, p_sdt)) return nullptr;
  zd::SectionChain chain(p_sectab, kGenerator,
                         {generated_table_id(*p_sdt), true, true, p_sdt->i_extension,
                          p_sdt->i_version, p_sdt->b_current_next},
                         kSectionSize);
  auto open = [&] {
    return chain.open([&](zd::SectionWriter& out) {
      out.put16(p_sdt->i_orig_network_id);
      out.put8(0xFF);
    });
  };
  if (!open()) return nullptr;

  zd::EntryWriter services(chain, p_sectab, kGenerator, kServiceRules, open);
  for (const sectab_sdt_service_t* sv = p_sdt->p_first_service; sv != nullptr; sv = sv->p_next) {
    const bool written = services.write(
        sv->p_first_descriptor,
        [&](zd::SectionWriter& out) {
          out.put16(sv->i_service_id);
          out.put8(0xFCu | (sv->b_eit_schedule ? 0x02u : 0u) | (sv->b_eit_present ? 0x01u : 0u));
        },
        [&] { return zd::status_bits(sv->i_running_status, sv->b_free_ca); });
    if (!written) return nullptr;
  }
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_sdt_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sdt_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<SdtTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_sdt_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<SdtTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_sdt_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<SdtTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
