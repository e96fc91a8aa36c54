// The splice information section of SCTE 35 (table_id 0xFC): decoder and generator. The command
// is kept as its type and length only, the splice descriptors raw.
//
// Short-form sections reach the decoder with their CRC_32 unchecked (the reassembler checks only
// the long form): the gather checks it and takes the CRC out of the payload, so nothing reads it.
// Every splice cue carries version 0, so a section is "already decoded" only when it is byte for
// byte the one last delivered.
#include <zederi9/tables/sis.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/sis";
constexpr const char* kSpeaker = "SIS decoder";
constexpr const char* kGenerator = "SIS generator";
constexpr uint8_t kTableId = 0xFC;
constexpr int kSectionSize = 1024;
constexpr size_t kCrcSize = 4;
// table_id up to splice_command_type.
constexpr size_t kFixedPart = 14;
// The section's bytes besides the command and the descriptors: the fixed part, the loop length
// and the CRC_32.
constexpr size_t kOverhead = kFixedPart + 2 + kCrcSize;
// A descriptor announcing 0xFF bytes is stepped over, not kept.
constexpr uint8_t kSkippedLength = 0xFF;

struct SisTraits : zd::RepeatsByteIdentical<&sectab_sis_decoder_t::p_delivered_section> {
  using Table = sectab_sis_t;
  using Decoder = sectab_sis_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = ::kSpeaker;
  static constexpr const char* kDetachSpeaker = "SIS Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such SIS decoder (table_id == 0x%02x,extension == 0x%02x)";
  // Short-form sections carry table_id_extension 0: that is the key they are routed by.
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr zd::MissingSubdecoder kMissingSubdecoder =
      zd::MissingSubdecoder::assert_and_release_entry;
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(
          ZD_ERROR_PREFIX "'transport_stream_id' differs whereas no discontinuity has occured"),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_sis_callback;
  static constexpr auto kCurrent = &Decoder::current_sis;
  static constexpr auto kBuilding = &Decoder::p_building_sis;
  static constexpr const char* kCallbackAssert = "p_sis_decoder->pf_sis_callback";
  static constexpr const char* kSectionsAssert = "p_sis_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_sis_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_sis_detach;

  // The header check of a PSI section, which here accepts section_syntax_indicator 0 (SCTE 35
  // prescribes it); the CRC_32 of a short-form section, as the reassembler checks a long one's;
  // then the private indicator.
  static bool check(sectab_t* h, sectab_psi_section_t* s) {
    if (s->i_table_id != kTableId) {
      ZD_ERROR(h, kSpeaker, "invalid section (table_id == 0x%02x expected 0x%02x)", s->i_table_id,
               kTableId);
      return false;
    }
    if (!zd::section_has_crc(s->i_table_id, s->b_syntax_indicator)) {
      const bool room = s->i_length >= kCrcSize;
      if (room) s->p_payload_end = s->p_data + 3 + s->i_length - kCrcSize;
      if (!room || !sectab_ValidPSISection(s)) {
        ZD_ERROR(h, "misc PSI", "Bad CRC_32 table 0x%x !!!", s->i_table_id);
        return false;
      }
    }
    ZD_DEBUG(h, kSpeaker, "Table version %2d, i_extension %5d, section %3d up to %3d, current %1d",
             s->i_version, s->i_extension, s->i_number, s->i_last_number,
             s->b_current_next ? 1 : 0);
    if (s->b_private_indicator) {
      ZD_ERROR(h, kSpeaker, "invalid private section (private_syntax_indicator != false)");
      return false;
    }
    return true;
  }
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_sis_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next, 0);
  }
  static void release(Table* sis) { sectab_sis_delete(sis); }
  static bool decode(sectab_t* h, Table* sis, sectab_psi_section_t* chain) {
    sectab_sis_sections_decode(h, sis, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_sis_decoder_t>());
static_assert(zd::DemuxTraits<SisTraits>);

// splice_null, splice_schedule, splice_insert, time_signal, bandwidth_reservation.
constexpr bool known_command(uint8_t type) {
  return type == 0x00 || (type >= 0x04 && type <= 0x07);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_sis_init(sectab_sis_t* p_sis, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next,
                                uint8_t i_protocol_version) {
  if (!ZD_CHECK(kSource, p_sis)) return;
  ZD_CHECK(kSource, i_protocol_version == 0);
  *p_sis = {};
  p_sis->i_table_id = i_table_id;
  p_sis->i_extension = i_extension;
  p_sis->i_version = i_version;
  p_sis->b_current_next = b_current_next;
}

SECTAB_API sectab_sis_t* sectab_sis_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint8_t i_protocol_version) {
  sectab_sis_t* sis = zd::plain<sectab_sis_t>();
  if (sis != nullptr)
    sectab_sis_init(sis, i_table_id, i_extension, i_version, b_current_next, i_protocol_version);
  return sis;
}

SECTAB_API void sectab_sis_empty(sectab_sis_t* p_sis) {
  if (p_sis == nullptr) return;
  sectab_DeleteDescriptors(p_sis->p_first_descriptor);
  p_sis->p_first_descriptor = nullptr;
}

SECTAB_API void sectab_sis_delete(sectab_sis_t* p_sis) {
  sectab_sis_empty(p_sis);
  std::free(p_sis);
}

SECTAB_API sectab_descriptor_t* sectab_sis_descriptor_add(sectab_sis_t* p_sis, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data) {
  if (p_sis == nullptr) return nullptr;
  return zd::add_descriptor(p_sis->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_sis->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: the fixed fields from the section's first byte, the command stepped over, then the
// descriptor loop. A loop that the section cannot hold leaves the record without descriptors.

SECTAB_API void sectab_sis_sections_decode(sectab_t* p_sectab, sectab_sis_t* p_sis,
                                           sectab_psi_section_t* p_section) {
  if (p_sis == nullptr) return;
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::Reader::between(s->p_data, s->p_payload_end);
    if (!in.has(kFixedPart)) continue;
    in.skip(3);  // table_id, section_syntax_indicator, private_indicator, section_length
    p_sis->i_protocol_version = in.u8();
    const uint8_t flags = in.u8();
    p_sis->b_encrypted_packet = zd::bit(flags, 7);
    p_sis->i_encryption_algorithm = static_cast<uint8_t>(zd::bits(flags, 6, 1));
    p_sis->i_pts_adjustment = (uint64_t{flags & 1u} << 32) | in.u32();
    p_sis->i_cw_index = in.u8();
    in.skip(1);  // tier: this byte and the high nibble of the next
    const uint16_t command_length = in.len12();
    p_sis->i_splice_command_length = command_length;
    p_sis->i_splice_command_type = in.u8();
    if (!known_command(p_sis->i_splice_command_type))
      ZD_ERROR(p_sectab, kSpeaker, "invalid SIS Command found");
    // An encrypted section is read as it stands: the library does not decipher.
    if (!in.skip(command_length) || !in.has(2)) continue;
    const uint16_t loop_length = in.u16();
    if (!in.has(loop_length)) continue;
    p_sis->i_descriptors_length = loop_length;
    zd::walk_descriptors(in.sub(loop_length), zd::Misfit::skip,
                         [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                           if (length != kSkippedLength)
                             sectab_sis_descriptor_add(p_sis, tag, length, data);
                         });
    // Alignment stuffing and E_CRC_32 of an encrypted section are not read.
  }
}

// ---------------------------------------------------------------------------------------------
// Generation: one short-form section. The command area is written as zero bytes; the command and
// the descriptors must fit whole, since a cut loop would announce bytes that are not there.

SECTAB_API sectab_psi_section_t* sectab_sis_sections_generate(sectab_t* p_sectab,
                                                              sectab_sis_t* p_sis) {
  if (!ZD_CHECK(kSource, p_sis)) return nullptr;
  const size_t command_length = p_sis->i_splice_command_length;
  size_t descriptors = 0;
  for (const sectab_descriptor_t* d = p_sis->p_first_descriptor; d != nullptr; d = d->p_next)
    descriptors += zd::wire_size(*d);
  if (kOverhead + command_length > kSectionSize) {
    ZD_ERROR(p_sectab, kGenerator, "splice command of %zu bytes leaves no room for the descriptors",
             command_length);
    return nullptr;
  }
  if (kOverhead + command_length + descriptors > kSectionSize) {
    ZD_ERROR(p_sectab, kGenerator, "%zu bytes of descriptors do not fit in the section",
             descriptors);
    return nullptr;
  }

  zd::SectionChain chain(p_sectab, kGenerator, {kTableId, false, false, 0, 0, true}, kSectionSize);
  if (!chain.open()) return nullptr;
  zd::SectionWriter& out = chain.out();
  const uint64_t pts = p_sis->i_pts_adjustment;
  out.put8(p_sis->i_protocol_version);
  out.put8((p_sis->b_encrypted_packet ? 0x80u : 0x00u) |
           ((static_cast<uint32_t>(p_sis->i_encryption_algorithm) << 1) & 0x7Eu) |
           static_cast<uint32_t>((pts >> 32) & 1u));
  out.put32(static_cast<uint32_t>(pts & 0xFFFFFFFFu));
  out.put8(p_sis->i_cw_index);
  out.put8(0x00);                           // tier, high 8 bits
  out.put8((command_length >> 8) & 0x0Fu);  // tier low nibble 0, then the command length
  out.put8(command_length & 0xFFu);
  out.put8(p_sis->i_splice_command_type);
  out.fill(0x00, command_length);
  out.put16(p_sis->i_descriptors_length);
  size_t written = 0;
  for (const sectab_descriptor_t* d = p_sis->p_first_descriptor; d != nullptr; d = d->p_next) {
    zd::write_descriptor(out, *d);
    written += zd::wire_size(*d);
  }
  ZD_CHECK_AS(kSource, written == p_sis->i_descriptors_length,
              "i_desc_length == p_sis->i_descriptors_length");
  // The short form has no CRC_32 of its own in the PSI sense, but SCTE 35 ends the section with
  // one: section_length counts it, and it is written after the header.
  sectab_psi_section_t* section = chain.current();
  section->i_length = static_cast<uint16_t>(section->i_length + kCrcSize);
  sectab_psi_section_t* result = chain.finish();
  if (result != nullptr) sectab_CalculateCRC32(result);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_sis_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sis_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<SisTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_sis_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<SisTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_sis_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<SisTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
