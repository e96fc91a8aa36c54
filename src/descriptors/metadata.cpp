// Metadata descriptor (0x26, ISO/IEC 13818-1 2.6.60): the formats and the service id,
// decoder_config_flags (3), DSM-CC_flag and four reserved bits; the service identification record
// when DSM-CC_flag; by decoder_config_flags, a counted decoder configuration (1), a counted
// configuration identification record (3), the configuring metadata_service_id (4) or counted
// reserved data (5, 6); then private data.
#include <zederi9/descriptors/metadata.h>

#include "descriptors/metadata_fields.h"
#include "descriptors/mpeg_fields.h"

namespace {

// Translates the metadata descriptor between its payload bytes and a record. A head handled by
// shared helpers comes first, then one flag byte decides which optional parts follow, and what is
// left is private data. The parts carry no marks of their own, so parse, length and write must
// test the same flags, and parse and write must do so in the same order.
struct Metadata {
  static constexpr uint8_t kTag = 0x26;
  using Record = sectab_metadata_dr_t;

  // decoder_config_flags whose bytes are counted in the descriptor.
  static constexpr bool counted(unsigned flags) noexcept {
    // These four values share i_decoder_config and its length, so only the flags tell what the
    // bytes mean. Values 0, 2 and 7 add nothing to the descriptor.
    return flags == 1 || flags == 3 || flags == 5 || flags == 6;
  }
  static constexpr unsigned kServiceIdFlags = 4;

  static bool accepts(zd::Reader payload) noexcept {
    // The extra byte is the flag byte after the shortest head; parse checks the optional parts as
    // it reads them.
    return payload.size() >= zd::metadata::kShortestHead + 1;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::metadata::read_head(in, r);
    const uint8_t flags = in.u8();
    // A flag byte of 0x3F gives decoder_config_flags 1 with DSM-CC_flag set, so a service
    // identification record comes first and a decoder configuration after it.
    r.i_decoder_config_flags = flags >> 5;
    r.b_dsm_cc_flag = flags & 0x10;
    if (r.b_dsm_cc_flag && !zd::mpeg::take_counted(in, r.i_service_identification_length,
                                                   r.i_service_identification_record))
      return false;
    if (counted(r.i_decoder_config_flags) &&
        !zd::mpeg::take_counted(in, r.i_decoder_config_length, r.i_decoder_config))
      return false;
    if (r.i_decoder_config_flags == kServiceIdFlags)
      r.i_decoder_config_metadata_service_id = in.u8();
    if (in.failed()) return false;
    r.i_private_data_length = zd::mpeg::take_rest(in, r.i_private_data);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // All three lengths are tested, even for a part the flags leave out, because write copies by
    // them without a test.
    if (r.i_service_identification_length > sizeof r.i_service_identification_record ||
        r.i_decoder_config_length > sizeof r.i_decoder_config ||
        r.i_private_data_length > sizeof r.i_private_data)
      return -1;
    // The same mask is used in write, so both choose the same parts: a value of 9 counts as 1 in
    // each.
    const unsigned flags = r.i_decoder_config_flags & 0x07u;
    // With DSM-CC_flag, a 4-byte record, flags 1, a 10-byte configuration and 20 private bytes,
    // the head is followed by 1 + 5 + 11 + 0 + 20 = 37 bytes.
    return zd::metadata::head_length(r) + 1 +
           (r.b_dsm_cc_flag ? 1 + r.i_service_identification_length : 0) +
           (counted(flags) ? 1 + r.i_decoder_config_length : 0) +
           (flags == kServiceIdFlags ? 1 : 0) + r.i_private_data_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::metadata::write_head(out, r);
    const unsigned flags = r.i_decoder_config_flags & 0x07u;
    out.put8(flags << 5 | zd::mpeg::flag(r.b_dsm_cc_flag, 4) | 0x0Fu);
    if (r.b_dsm_cc_flag) {
      out.put8(r.i_service_identification_length);
      out.put_bytes(r.i_service_identification_record, r.i_service_identification_length);
    }
    if (counted(flags)) {
      out.put8(r.i_decoder_config_length);
      out.put_bytes(r.i_decoder_config, r.i_decoder_config_length);
    }
    if (flags == kServiceIdFlags) out.put8(r.i_decoder_config_metadata_service_id);
    out.put_bytes(r.i_private_data, r.i_private_data_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_metadata_dr_t* sectab_DecodeMetadataDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Metadata>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMetadataDr(sectab_metadata_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<Metadata>(p_decoded, b_duplicate);
}

}  // extern "C"
