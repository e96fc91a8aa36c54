// Metadata pointer descriptor (0x25, ISO/IEC 13818-1 2.6.58): the formats and the service id,
// metadata_locator_record_flag, MPEG_carriage_flags (2) and five reserved bits; the locator
// record when flagged; program_number for carriage 0 to 2, transport_stream_location and
// transport_stream_id for carriage 1; then private data.
#include <zederi9/descriptors/metadata_pointer.h>

#include "descriptors/metadata_fields.h"
#include "descriptors/mpeg_fields.h"

namespace {

// Codec for the 0x25 payload: accepts screens the size, parse fills the record, and length and
// write turn a record back into bytes. The last two must agree on which optional fields are
// present.
struct MetadataPointer {
  static constexpr uint8_t kTag = 0x25;
  using Record = sectab_metadata_pointer_dr_t;

  // Asks only for the head without identifiers plus the flags byte, five bytes; optional fields
  // that are cut short are caught in parse.
  static bool accepts(zd::Reader payload) noexcept {
    return payload.size() >= zd::metadata::kShortestHead + 1;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::metadata::read_head(in, r);
    const uint8_t flags = in.u8();
    r.b_metadata_locator_record_flag = flags & 0x80;
    r.i_mpeg_carriage_flags = (flags >> 5) & 0x03;
    // A locator record that is cut short or larger than its array ends the parse; without the flag
    // its length and bytes are not touched.
    if (r.b_metadata_locator_record_flag &&
        !zd::mpeg::take_counted(in, r.i_metadata_locator_record_length,
                                r.i_metadata_locator_record))
      return false;
    // Carriage 3 has no program number, and only carriage 1 has the two transport stream fields.
    if (r.i_mpeg_carriage_flags <= 2) r.i_program_number = in.u16();
    if (r.i_mpeg_carriage_flags == 1) {
      r.i_transport_stream_location = in.u16();
      r.i_transport_stream_id = in.u16();
    }
    // Stops on a missing id before the remaining bytes are taken as private data.
    if (in.failed()) return false;
    // Private data beyond the array's capacity is dropped without an error.
    r.i_private_data_length = zd::mpeg::take_rest(in, r.i_private_data);
    return !in.failed();
  }
  // Returns -1 when a length exceeds its array, since write would then read past it. Example:
  // format 0xFF alone has an identifier (head 8), flags 1, a 3-byte locator 4, carriage 1 gives 2
  // + 4, and 2 private bytes make 21.
  static int length(const Record& r) noexcept {
    if (r.i_metadata_locator_record_length > sizeof r.i_metadata_locator_record ||
        r.i_private_data_length > sizeof r.i_private_data)
      return -1;
    const unsigned carriage = r.i_mpeg_carriage_flags & 0x03u;
    return zd::metadata::head_length(r) + 1 +
           (r.b_metadata_locator_record_flag ? 1 + r.i_metadata_locator_record_length : 0) +
           (carriage <= 2 ? 2 : 0) + (carriage == 1 ? 4 : 0) + r.i_private_data_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::metadata::write_head(out, r);
    const unsigned carriage = r.i_mpeg_carriage_flags & 0x03u;
    // The five reserved bits go out as ones: a locator with carriage 1 gives 0x80 | 0x20 | 0x1F =
    // 0xBF. The carriage is masked here as in length, so both choose the same fields.
    out.put8(zd::mpeg::flag(r.b_metadata_locator_record_flag, 7) | carriage << 5 | 0x1Fu);
    if (r.b_metadata_locator_record_flag) {
      out.put8(r.i_metadata_locator_record_length);
      out.put_bytes(r.i_metadata_locator_record, r.i_metadata_locator_record_length);
    }
    if (carriage <= 2) out.put16(r.i_program_number);
    if (carriage == 1) {
      out.put16(r.i_transport_stream_location);
      out.put16(r.i_transport_stream_id);
    }
    out.put_bytes(r.i_private_data, r.i_private_data_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_metadata_pointer_dr_t* sectab_DecodeMetadataPointerDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<MetadataPointer>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMetadataPointerDr(sectab_metadata_pointer_dr_t* p_decoded,
                                                            bool b_duplicate) {
  return zd::generate<MetadataPointer>(p_decoded, b_duplicate);
}

}  // extern "C"
