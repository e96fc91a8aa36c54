// The splice information section of SCTE 35 (table_id 0xFC): decoder and generator. The command
// is kept as its bytes (the typed commands of splice/ read and write them), the splice
// descriptors raw, and what a section carries besides (the tier, alignment stuffing, an encrypted
// section's enciphered run) so that a decoded section generates to the same bytes.
//
// Short-form sections reach the decoder with their CRC_32 unchecked (the reassembler checks only
// the long form): the gather checks it and takes the CRC out of the payload, so nothing reads it.
// Every splice cue carries version 0, so a section is "already decoded" only when it is byte for
// byte the one last delivered.
#include <zederi9/tables/sis.h>

#include <cstdlib>
#include <cstring>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/gather.h"
#include "internal/section_chain.h"
#include "splice/splice_common.h"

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
// splice_command_length of a legacy cue: "unknown", to be found by parsing the command.
constexpr uint16_t kLegacyLength = 0xFFF;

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

// splice_null, splice_schedule, splice_insert, time_signal, bandwidth_reservation,
// private_command.
constexpr bool known_command(uint8_t type) {
  return type == 0x00 || (type >= 0x04 && type <= 0x07) || type == 0xFF;
}

// Replaces a run of bytes a record owns with a copy of n bytes (a run of none is still a
// non-null allocation, so "kept" and "absent" stay apart); false when out of memory.
bool set_run(uint8_t*& run, uint16_t& length, const uint8_t* bytes, size_t n) {
  if (bytes == nullptr && n != 0) return false;
  auto* copy = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  if (copy == nullptr) return false;
  if (n != 0) std::memcpy(copy, bytes, n);
  std::free(run);
  run = copy;
  length = static_cast<uint16_t>(n);
  return true;
}
void clear_run(uint8_t*& run, uint16_t& length) {
  std::free(run);
  run = nullptr;
  length = 0;
}
// The command bytes, the stuffing and the encrypted run.
void clear_runs(sectab_sis_t& sis) {
  clear_run(sis.p_splice_command, sis.i_splice_command_size);
  clear_run(sis.p_stuffing, sis.i_stuffing_length);
  clear_run(sis.p_encrypted, sis.i_encrypted_length);
}
// Keeps what remains of `in` as a run and moves past it.
void keep_rest(zd::Reader& in, uint8_t*& run, uint16_t& length) {
  const size_t n = in.remaining();
  set_run(run, length, in.bytes(n), n);
}

// The command bytes of a clear section: splice_command_length of them, or as many as a 0xFFF
// command is found to take. False, with the bytes up to the section's end kept, when the command
// runs past the section or its length cannot be resolved.
bool read_command(sectab_t* h, zd::Reader& in, sectab_sis_t& sis) {
  const uint16_t length = sis.i_splice_command_length;
  long size = length;
  if (length == kLegacyLength) {
    size = zd::splice::legacy_extent(sis.i_splice_command_type, in);
    if (size < 0) {
      ZD_ERROR(h, kSpeaker,
               "splice_command_length 0xFFF cannot be resolved for command type 0x%02x",
               sis.i_splice_command_type);
      keep_rest(in, sis.p_splice_command, sis.i_splice_command_size);
      return false;
    }
  }
  if (!in.has(static_cast<size_t>(size))) {
    ZD_ERROR(h, kSpeaker, "splice command of %u bytes runs past the section", unsigned{length});
    keep_rest(in, sis.p_splice_command, sis.i_splice_command_size);
    return false;
  }
  const auto n = static_cast<size_t>(size);
  return set_run(sis.p_splice_command, sis.i_splice_command_size, in.bytes(n), n);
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
  clear_runs(*p_sis);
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

SECTAB_API bool sectab_sis_command_set(sectab_sis_t* p_sis, uint8_t i_type, const uint8_t* p_bytes,
                                       uint16_t i_size) {
  if (p_sis == nullptr || i_size >= kLegacyLength || (p_bytes == nullptr && i_size != 0))
    return false;
  if (!set_run(p_sis->p_splice_command, p_sis->i_splice_command_size, p_bytes, i_size))
    return false;
  p_sis->i_splice_command_type = i_type;
  p_sis->i_splice_command_length = i_size;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Decoding: the fixed fields from the section's first byte; for an encrypted section the rest as
// it stands (the library does not decipher); otherwise the command bytes, the descriptor loop and
// the alignment stuffing. A loop that the section cannot hold leaves the record without
// descriptors.

SECTAB_API void sectab_sis_sections_decode(sectab_t* p_sectab, sectab_sis_t* p_sis,
                                           sectab_psi_section_t* p_section) {
  if (p_sis == nullptr) return;
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::Reader::between(s->p_data, s->p_payload_end);
    if (!in.has(kFixedPart)) continue;
    clear_runs(*p_sis);  // the runs are this section's: none of a record decoded before stays
    in.skip(3);          // table_id, section_syntax_indicator, private_indicator, section_length
    p_sis->i_protocol_version = in.u8();
    const uint8_t flags = in.u8();
    p_sis->b_encrypted_packet = zd::bit(flags, 7);
    p_sis->i_encryption_algorithm = static_cast<uint8_t>(zd::bits(flags, 6, 1));
    p_sis->i_pts_adjustment = (uint64_t{flags & 1u} << 32) | in.u32();
    p_sis->i_cw_index = in.u8();
    const uint32_t tier_and_length = in.u24();
    p_sis->i_tier = static_cast<uint16_t>(tier_and_length >> 12);
    p_sis->i_splice_command_length = static_cast<uint16_t>(tier_and_length & 0xFFFu);
    p_sis->i_splice_command_type = in.peek();
    if (p_sis->b_encrypted_packet) {
      // From splice_command_type to E_CRC_32 everything is enciphered: kept, never read.
      keep_rest(in, p_sis->p_encrypted, p_sis->i_encrypted_length);
      continue;
    }
    in.skip(1);
    if (!known_command(p_sis->i_splice_command_type))
      ZD_ERROR(p_sectab, kSpeaker, "invalid SIS Command found");
    if (!read_command(p_sectab, in, *p_sis) || !in.has(2)) continue;
    const uint16_t loop_length = in.u16();
    if (!in.has(loop_length)) continue;
    p_sis->i_descriptors_length = loop_length;
    zd::walk_descriptors(in.sub(loop_length), zd::Misfit::skip,
                         [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                           sectab_sis_descriptor_add(p_sis, tag, length, data);
                         });
    if (!in.empty()) keep_rest(in, p_sis->p_stuffing, p_sis->i_stuffing_length);
  }
}

// ---------------------------------------------------------------------------------------------
// Generation: one short-form section. The command area holds the record's command bytes, or zero
// bytes for a record without them; an encrypted section's run goes back as it came. Everything
// must fit whole, since a cut loop would announce bytes that are not there.

}  // extern "C"

namespace {

// The fit rules of a clear section, each with its message; true when everything fits.
bool clear_section_fits(sectab_t* h, const sectab_sis_t& sis, size_t command_length) {
  size_t descriptors = 0;
  for (const sectab_descriptor_t* d = sis.p_first_descriptor; d != nullptr; d = d->p_next)
    descriptors += zd::wire_size(*d);
  if (kOverhead + command_length > kSectionSize) {
    ZD_ERROR(h, kGenerator, "splice command of %zu bytes leaves no room for the descriptors",
             command_length);
    return false;
  }
  if (kOverhead + command_length + descriptors > kSectionSize) {
    ZD_ERROR(h, kGenerator, "%zu bytes of descriptors do not fit in the section", descriptors);
    return false;
  }
  if (kOverhead + command_length + descriptors + sis.i_stuffing_length > kSectionSize) {
    ZD_ERROR(h, kGenerator, "%u bytes of alignment stuffing do not fit in the section",
             unsigned{sis.i_stuffing_length});
    return false;
  }
  return true;
}

// splice_command_type, the command, the descriptor loop and the stuffing of a clear section.
void write_clear_body(zd::SectionWriter& out, const sectab_sis_t& sis) {
  out.put8(sis.i_splice_command_type);
  if (sis.p_splice_command != nullptr) {
    out.put_bytes(sis.p_splice_command, sis.i_splice_command_size);
  } else {
    out.fill(0x00, sis.i_splice_command_length);
  }
  out.put16(sis.i_descriptors_length);
  size_t written = 0;
  for (const sectab_descriptor_t* d = sis.p_first_descriptor; d != nullptr; d = d->p_next) {
    zd::write_descriptor(out, *d);
    written += zd::wire_size(*d);
  }
  ZD_CHECK_AS(kSource, written == sis.i_descriptors_length,
              "i_desc_length == p_sis->i_descriptors_length");
  out.put_bytes(sis.p_stuffing, sis.i_stuffing_length);
}

}  // namespace

extern "C" {

SECTAB_API sectab_psi_section_t* sectab_sis_sections_generate(sectab_t* p_sectab,
                                                              sectab_sis_t* p_sis) {
  if (!ZD_CHECK(kSource, p_sis)) return nullptr;
  const sectab_sis_t& sis = *p_sis;
  const bool encrypted_run = sis.b_encrypted_packet && sis.p_encrypted != nullptr;
  if (encrypted_run) {
    // The run replaces splice_command_type and everything up to the CRC_32.
    if (kFixedPart - 1 + sis.i_encrypted_length + kCrcSize > kSectionSize) {
      ZD_ERROR(p_sectab, kGenerator, "encrypted run of %u bytes does not fit in the section",
               unsigned{sis.i_encrypted_length});
      return nullptr;
    }
  } else {
    const bool has_bytes = sis.p_splice_command != nullptr;
    if (has_bytes && !zd::splice::command_matches_length(sis)) {
      ZD_ERROR(p_sectab, kGenerator,
               "splice_command_length %u does not announce the %u bytes of the command",
               unsigned{sis.i_splice_command_length}, unsigned{sis.i_splice_command_size});
      return nullptr;
    }
    const size_t command_length =
        has_bytes ? sis.i_splice_command_size : sis.i_splice_command_length;
    if (!clear_section_fits(p_sectab, sis, command_length)) return nullptr;
  }

  zd::SectionChain chain(p_sectab, kGenerator, {kTableId, false, false, 0, 0, true}, kSectionSize);
  if (!chain.open()) return nullptr;
  zd::SectionWriter& out = chain.out();
  const uint64_t pts = sis.i_pts_adjustment;
  out.put8(sis.i_protocol_version);
  out.put8((sis.b_encrypted_packet ? 0x80u : 0x00u) |
           ((static_cast<uint32_t>(sis.i_encryption_algorithm) << 1) & 0x7Eu) |
           static_cast<uint32_t>((pts >> 32) & 1u));
  out.put32(static_cast<uint32_t>(pts & 0xFFFFFFFFu));
  out.put8(sis.i_cw_index);
  // tier (12 bits), then splice_command_length (12 bits)
  out.put24((static_cast<uint32_t>(sis.i_tier & 0xFFFu) << 12) |
            (sis.i_splice_command_length & 0xFFFu));
  if (encrypted_run) {
    out.put_bytes(sis.p_encrypted, sis.i_encrypted_length);
  } else {
    write_clear_body(out, sis);
  }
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
