// The Selection Information Table (ETSI EN 300 468 7.1.2): decoder under the demultiplexer and
// generator. A section carries the transmission_info descriptor loop, then services up to the
// CRC_32, each with its running_status and descriptor loop.
#include <zederi9/tables/sit.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/sit";
constexpr const char* kGenerator = "SIT generator";
constexpr uint8_t kTableId = 0x7F;
constexpr int kSectionSize = 1024;
// A section's fixed part: the 8-byte header and transmission_info_loop_length.
constexpr size_t kFixedPart = 10;
// The payload may end at byte 1020: the CRC_32 takes the last four of 1024.
constexpr size_t kPayloadLimit = 1020;
// A descriptor of length L is written while used + L stays within this (its 2 header bytes
// then end at 1020 at the latest).
constexpr size_t kDescriptorLimit = 1018;
// service_id, then DVB_reserved_future_use, running_status and service_loop_length.
constexpr size_t kServiceHeader = 4;
constexpr zd::EntryRules kServiceRules{
    .header_size = kServiceHeader,
    .fixed_part = kFixedPart,
    .payload_limit = kPayloadLimit,
    .descriptor_limit = kDescriptorLimit,
    .move = zd::Move::when_an_empty_section_carries_it,
    .moved = ZD_DEBUG_PREFIX "create a new section to carry more service descriptors",
    .dropped = ZD_ERROR_PREFIX "unable to carry all the descriptors",
};

struct SitTraits {
  using Table = sectab_sit_t;
  using Decoder = sectab_sit_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "SIT decoder";
  static constexpr const char* kDetachSpeaker = "SIT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such SIT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr zd::MissingSubdecoder kMissingSubdecoder =
      zd::MissingSubdecoder::assert_and_release_entry;
  static constexpr zd::TableIds kTableIds{kTableId};
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_sit_callback;
  static constexpr auto kCurrent = &Decoder::current_sit;
  static constexpr auto kBuilding = &Decoder::p_building_sit;
  static constexpr const char* kCallbackAssert = "p_sit_decoder->pf_sit_callback";
  static constexpr const char* kSectionsAssert = "p_sit_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_sit_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_sit_detach;

  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_sit_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next);
  }
  static void release(Table* sit) { sectab_sit_delete(sit); }
  static bool decode(sectab_t*, Table* sit, sectab_psi_section_t* chain) {
    sectab_sit_sections_decode(sit, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_sit_decoder_t>());
static_assert(zd::DemuxTraits<SitTraits>);

// A service with no descriptors, in no list yet.
sectab_sit_service_t* new_service(uint16_t id, uint8_t running_status) {
  sectab_sit_service_t* service = zd::plain<sectab_sit_service_t>();
  if (service != nullptr) *service = {id, running_status, nullptr, nullptr};
  return service;
}

void release_service(sectab_sit_service_t* service) {
  sectab_DeleteDescriptors(service->p_first_descriptor);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_sit_init(sectab_sit_t* p_sit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_sit)) return;
  *p_sit = {i_table_id, i_extension, i_version, b_current_next, nullptr, nullptr};
}

SECTAB_API sectab_sit_t* sectab_sit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next) {
  sectab_sit_t* sit = zd::plain<sectab_sit_t>();
  if (sit != nullptr) sectab_sit_init(sit, i_table_id, i_extension, i_version, b_current_next);
  return sit;
}

SECTAB_API void sectab_sit_empty(sectab_sit_t* p_sit) {
  if (p_sit == nullptr) return;
  sectab_DeleteDescriptors(p_sit->p_first_descriptor);
  zd::free_list(p_sit->p_first_service, release_service);
  p_sit->p_first_descriptor = nullptr;
  p_sit->p_first_service = nullptr;
}

SECTAB_API void sectab_sit_delete(sectab_sit_t* p_sit) {
  sectab_sit_empty(p_sit);
  std::free(p_sit);
}

SECTAB_API sectab_descriptor_t* sectab_sit_descriptor_add(sectab_sit_t* p_sit, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data) {
  if (p_sit == nullptr) return nullptr;
  return zd::add_descriptor(p_sit->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_sit->p_first_descriptor");
}

SECTAB_API sectab_sit_service_t* sectab_sit_service_add(sectab_sit_t* p_sit, uint16_t i_service_id,
                                                        uint8_t i_running_status) {
  if (p_sit == nullptr) return nullptr;
  sectab_sit_service_t* service = new_service(i_service_id, i_running_status);
  if (service != nullptr) zd::append_tail(p_sit->p_first_service, service);
  return service;
}

SECTAB_API sectab_descriptor_t* sectab_sit_service_descriptor_add(sectab_sit_service_t* p_service,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data) {
  if (p_service == nullptr) return nullptr;
  return zd::add_descriptor(p_service->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_service->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: the transmission_info loop, then 4-byte service headers each followed by its
// descriptor loop, while a header remains before the CRC_32. A service loop announced longer
// than the rest of the section keeps its service without descriptors and ends the section.

SECTAB_API void sectab_sit_sections_decode(sectab_sit_t* p_sit, sectab_psi_section_t* p_section) {
  if (p_sit == nullptr) return;
  zd::TailLink<sectab_sit_service_t> services(p_sit->p_first_service);
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    const uint16_t info_length = in.len12();
    zd::walk_descriptors_in(in, info_length, zd::Misfit::skip,
                            [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                              sectab_sit_descriptor_add(p_sit, tag, length, data);
                            });
    while (in.has(kServiceHeader)) {
      const uint16_t service_id = in.u16();
      const uint16_t status = in.u16();
      sectab_sit_service_t* service =
          new_service(service_id, static_cast<uint8_t>(zd::bits(status, 14, 12)));
      if (service == nullptr) break;
      services.append(service);
      const size_t loop_length = status & 0x0FFFu;
      if (!in.has(loop_length)) break;
      zd::walk_descriptors_in(in, loop_length, zd::Misfit::skip,
                              [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                sectab_sit_service_descriptor_add(service, tag, length, data);
                              });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Generation. The transmission_info descriptors open further sections (without services) when
// they do not fit one; a service that does not fit whole moves to a new section, with an empty
// transmission_info loop, whenever an empty one would carry the part of it that ran out of room.

SECTAB_API sectab_psi_section_t* sectab_sit_sections_generate(sectab_t* p_sectab,
                                                              sectab_sit_t* p_sit) {
  if (!ZD_CHECK(kSource, p_sit)) return nullptr;
  zd::SectionChain chain(
      p_sectab, kGenerator,
      {kTableId, true, true, p_sit->i_extension, p_sit->i_version, p_sit->b_current_next},
      kSectionSize);
  zd::LengthField info_length;
  auto open = [&] {
    return chain.open([&](zd::SectionWriter& out) { info_length = zd::LengthField(out); });
  };
  if (!open()) return nullptr;
  const bool spread =
      zd::spread_descriptors(chain, p_sit->p_first_descriptor, kDescriptorLimit, [&] {
        info_length.close(chain.out());
        return open();
      });
  if (!spread) return nullptr;
  info_length.close(chain.out());

  auto reopen = [&] {
    if (!open()) return false;
    info_length.close(chain.out());
    return true;
  };
  zd::EntryWriter services(chain, p_sectab, kGenerator, kServiceRules, reopen);
  for (const sectab_sit_service_t* sv = p_sit->p_first_service; sv != nullptr; sv = sv->p_next) {
    const bool written = services.write(
        sv->p_first_descriptor, [&](zd::SectionWriter& out) { out.put16(sv->i_service_id); },
        [&] { return 0x8000u | ((sv->i_running_status & 0x07u) << 12); });
    if (!written) return nullptr;
  }
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_sit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sit_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<SitTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_sit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<SitTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_sit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<SitTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
