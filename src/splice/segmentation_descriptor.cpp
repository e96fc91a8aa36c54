// Segmentation descriptor (splice descriptor 0x02, SCTE 35): the event id, the delivery
// restrictions, per-component offsets, the 40-bit duration, the UPID in typed form, the type id
// and the segment numbers. A MID's nested UPIDs lie behind the decoded record in its own
// allocation, so the descriptor's single release frees them.
#include <zederi9/splice/segmentation_descriptor.h>

#include "splice/splice_common.h"
#include "splice/splice_descriptor.h"

namespace {

using Upid = sectab_splice_upid_t;
using Record = sectab_segmentation_dr_t;

// A UPID value: `head` bytes of typed fields, then `data` bytes kept in i_data (-1: any number).
struct UpidLayout {
  int head;
  int data;
};
// parse_upid checks incoming sizes against this table and upid_size computes outgoing ones from
// it, so both directions follow a change here. The typed reads and writes in the two switches must
// still add up to `head`. A MID falls to the default, which is how one nested in another MID is
// kept as plain bytes.
constexpr UpidLayout upid_layout(uint8_t type) noexcept {
  switch (type) {
    case SECTAB_UPID_NOT_USED:
      return {0, 0};
    case SECTAB_UPID_ISCI:
      return {0, 8};
    case SECTAB_UPID_AD_ID:
      return {0, 12};
    case SECTAB_UPID_UMID:
      return {0, 32};
    case SECTAB_UPID_ISAN_DEPRECATED:
      return {8, 0};  // root 48 bits, episode 16
    case SECTAB_UPID_ISAN:
      return {12, 0};  // root, episode, version 32
    case SECTAB_UPID_TID:
      return {0, 12};
    case SECTAB_UPID_TI:
      return {8, 0};
    case SECTAB_UPID_EIDR:
      return {2, 10};  // sub-prefix, 80-bit suffix
    case SECTAB_UPID_ATSC:
      return {4, -1};  // TSID, end_of_day, unique_for, content_id
    case SECTAB_UPID_MPU:
      return {4, -1};  // format_identifier, private data
    case SECTAB_UPID_UUID:
      return {0, 16};
    default:
      return {0, -1};  // characters or bytes: user defined, ADI, ADS, URI, SCR, reserved
  }
}

// Declared ahead because walk_mid and parse_upid call each other. The recursion ends after one
// level, as walk_mid passes `nested` as true.
bool parse_upid(uint8_t type, zd::Reader in, Upid& u, bool nested, Upid* mid) noexcept;

// The nested UPIDs of a MID, each type, length and value; put at `mid` when it is not null. The
// count, or -1 when one runs past the MID or is refused.
int walk_mid(zd::Reader in, Upid* mid) noexcept {
  // Each entry costs two bytes plus its value: a MID with an 8-byte TI and a 2-byte user-defined
  // value is 10 + 4 = 14 bytes long and counts 2.
  int count = 0;
  while (!in.empty()) {
    const uint8_t type = in.u8();
    const zd::Reader value = in.sub_exact(in.u8());
    // Even when only counting, each value is parsed in full into this throwaway, so the counting
    // pass refuses the same input as the pass that stores.
    Upid scratch{};
    // The failure test must stay first: an entry whose type, length or value is cut short is then
    // refused before anything is written to its slot.
    if (in.failed() ||
        !parse_upid(type, value, mid != nullptr ? mid[count] : scratch, true, nullptr))
      return -1;
    ++count;
  }
  return count;
}

// A UPID value of exactly the bytes of `in`. An outermost MID puts its nested UPIDs at `mid`, or
// only counts them when it is null; a MID nested in a MID keeps its bytes.
bool parse_upid(uint8_t type, zd::Reader in, Upid& u, bool nested, Upid* mid) noexcept {
  u.i_type = type;
  u.i_length = static_cast<uint8_t>(in.size());
  // An outermost MID is handled before the layout lookup, since its value is a list and not typed
  // fields followed by data.
  if (type == SECTAB_UPID_MID && !nested) {
    const int count = walk_mid(in, mid);
    if (count < 0) return false;
    // The value's length comes from one byte and an entry takes at least two bytes, so the count
    // is at most 127 and the cast loses nothing.
    u.i_mid_count = static_cast<uint8_t>(count);
    // p_mid stays null for an empty MID, and also in the counting pass, where i_mid_count can then
    // be nonzero beside a null pointer.
    u.p_mid = count != 0 ? mid : nullptr;
    return true;
  }
  const UpidLayout l = upid_layout(type);
  const auto size = static_cast<int>(in.size());
  // A fixed layout must match exactly, an open one needs only its typed fields: an EIDR is refused
  // unless it has 2 + 10 = 12 bytes, an ATSC value passes from 4 bytes up.
  if (size < l.head || (l.data >= 0 && size != l.head + l.data)) return false;
  switch (type) {
    case SECTAB_UPID_TI:
      u.i_ti = (uint64_t{in.u32()} << 32) | in.u32();
      break;
    case SECTAB_UPID_ISAN_DEPRECATED:
    case SECTAB_UPID_ISAN:
      // Both ISAN forms start with a 6-byte root and a 2-byte episode; the current one adds a
      // 4-byte version, which gives the 8 and 12 of the layout table.
      u.i_isan_root = in.u48();
      u.i_isan_episode = in.u16();
      if (type == SECTAB_UPID_ISAN) u.i_isan_version = in.u32();
      break;
    case SECTAB_UPID_EIDR:
      u.i_eidr_sub_prefix = in.u16();
      break;
    case SECTAB_UPID_ATSC: {
      u.i_atsc_tsid = in.u16();
      const uint16_t v = in.u16();  // two reserved bits, end_of_day, unique_for
      // For v = 0xCC18, bits 13 to 9 give an end_of_day of 6 and the low nine bits a unique_for of
      // 24.
      u.i_atsc_end_of_day = static_cast<uint8_t>(zd::bits(v, 13, 9));
      u.i_atsc_unique_for = static_cast<uint16_t>(zd::bits(v, 8, 0));
      break;
    }
    case SECTAB_UPID_MPU:
      u.i_mpu_format_identifier = in.u32();
      break;
    default:
      break;
  }
  // Whatever the typed fields left over is the data: 10 bytes for an EIDR, none for an ISAN. The
  // length is recorded before the copy, which uses up the reader.
  u.i_data_length = static_cast<uint8_t>(in.remaining());
  return in.copy(u.i_data, in.remaining()) && !in.failed();
}

// The bytes a UPID value takes; -1 when its fields do not make one.
long upid_size(const Upid& u, bool nested) noexcept {
  // The size is worked out from the type, i_data_length and the nested entries; i_length is not
  // consulted, so a caller who builds a record gains nothing by setting it.
  if (u.i_type == SECTAB_UPID_MID && !nested) {
    if (u.p_mid == nullptr && u.i_mid_count != 0) return -1;
    long n = 0;
    for (unsigned i = 0; i < u.i_mid_count; ++i) {
      const long value = upid_size(u.p_mid[i], true);
      // A nested value has a single length byte, so 255 is its limit.
      if (value < 0 || value > 255) return -1;
      // Two bytes for the entry's type and length. A MID with a TI and an EIDR takes (2 + 8) + (2
      // + 12) = 24 bytes.
      n += 2 + value;
    }
    return n;
  }
  const UpidLayout l = upid_layout(u.i_type);
  // Stops a record whose data does not fill its type exactly, for example an Ad-ID with 11
  // characters instead of 12, which parse_upid would refuse on the way back.
  if (l.data >= 0 && u.i_data_length != l.data) return -1;
  return l.head + u.i_data_length;
}

// Mirrors parse_upid field by field and does no checking of its own. The UPID must already have
// passed upid_size, because a -1 from there would be cast and written as a length here.
void write_upid(zd::Writer& out, const Upid& u, bool nested) noexcept {
  if (u.i_type == SECTAB_UPID_MID && !nested) {
    for (unsigned i = 0; i < u.i_mid_count; ++i) {
      const Upid& m = u.p_mid[i];
      out.put8(m.i_type);
      out.put8(static_cast<uint32_t>(upid_size(m, true)));
      write_upid(out, m, true);
    }
    return;
  }
  switch (u.i_type) {
    case SECTAB_UPID_TI:
      out.put32(static_cast<uint32_t>(u.i_ti >> 32));
      out.put32(static_cast<uint32_t>(u.i_ti & 0xFFFFFFFFu));
      break;
    case SECTAB_UPID_ISAN_DEPRECATED:
    case SECTAB_UPID_ISAN:
      // The 48-bit root goes out as its upper 16 bits and then its lower 32, the big-endian order
      // that u48 reads.
      out.put16(static_cast<uint32_t>((u.i_isan_root >> 32) & 0xFFFFu));
      out.put32(static_cast<uint32_t>(u.i_isan_root & 0xFFFFFFFFu));
      out.put16(u.i_isan_episode);
      if (u.i_type == SECTAB_UPID_ISAN) out.put32(u.i_isan_version);
      break;
    case SECTAB_UPID_EIDR:
      out.put16(u.i_eidr_sub_prefix);
      break;
    case SECTAB_UPID_ATSC:
      out.put16(u.i_atsc_tsid);
      // The two reserved bits are set to one, and the masks keep an oversized value out of its
      // neighbour's bits. An end_of_day of 6 and a unique_for of 24 give 0xC000 | 0x0C00 | 0x18 =
      // 0xCC18.
      out.put16(0xC000u | ((u.i_atsc_end_of_day & 0x1Fu) << 9) | (u.i_atsc_unique_for & 0x1FFu));
      break;
    case SECTAB_UPID_MPU:
      out.put32(u.i_mpu_format_identifier);
      break;
    default:
      break;
  }
  out.put_bytes(u.i_data, u.i_data_length);
}

// Reads the fields after the identifier into r, an outermost MID's nested UPIDs into mid (only
// counted when mid is null). The MID count, or -1 when the descriptor is refused: cut short,
// longer than its fields, a count or a UPID running past it.
int read_fields(zd::Reader in, Record& r, Upid* mid) noexcept {
  r.i_event_id = in.u32();
  const uint8_t cancel = in.u8();
  r.b_cancel = zd::bit(cancel, 7);
  r.b_event_id_compliance = zd::bit(cancel, 6);
  // A cancelled event ends after the id and this byte. Further bytes make the descriptor invalid,
  // and the remaining fields of r are left as they were.
  if (r.b_cancel) return in.failed() || !in.empty() ? -1 : 0;
  const uint8_t flags = in.u8();
  r.b_program_segmentation = zd::bit(flags, 7);
  r.b_duration = zd::bit(flags, 6);
  r.b_delivery_not_restricted = zd::bit(flags, 5);
  // With delivery not restricted, the low five bits carry no meaning and the restriction fields of
  // r are not touched.
  if (!r.b_delivery_not_restricted) {
    r.b_web_delivery_allowed = zd::bit(flags, 4);
    r.b_no_regional_blackout = zd::bit(flags, 3);
    r.b_archive_allowed = zd::bit(flags, 2);
    r.i_device_restrictions = static_cast<uint8_t>(zd::bits(flags, 1, 0));
  }
  if (!r.b_program_segmentation) {
    r.i_component_count = in.u8();
    // Must come before the loop, as the count byte can go up to 255 while the components array is
    // indexed by it.
    if (r.i_component_count > SECTAB_SEGMENTATION_COMPONENTS_MAX) return -1;
    for (unsigned i = 0; i < r.i_component_count; ++i) {
      r.components[i].i_component_tag = in.u8();
      r.components[i].i_pts_offset = in.u40() & zd::splice::kPts33;  // seven reserved bits first
    }
  }
  if (r.b_duration) r.i_duration = in.u40();
  const uint8_t upid_type = in.u8();
  // The value is only set aside here and parsed last, once the fields behind it are known to be
  // complete. sub_exact covers a length that runs past the descriptor.
  const zd::Reader upid = in.sub_exact(in.u8());
  r.i_type_id = in.u8();
  r.i_segment_num = in.u8();
  r.i_segments_expected = in.u8();
  // One test covers the reads so far, since a failed read stays recorded in the reader. It
  // precedes the look at the type id, which would mean nothing after a failure.
  if (in.failed()) return -1;
  // Cues of editions before the sub-segment fields end here even for the types that carry them.
  if (sectab_segmentation_type_has_sub_segments(r.i_type_id) && in.remaining() == 2) {
    // Taken only when exactly two bytes are left. One leftover byte, or two behind a type without
    // sub-segments, stays unread and is refused by the emptiness test below.
    r.b_sub_segments = true;
    r.i_sub_segment_num = in.u8();
    r.i_sub_segments_expected = in.u8();
  }
  if (!in.empty() || !parse_upid(upid_type, upid, r.upid, false, mid)) return -1;
  // 0 covers both an empty MID and any other UPID type; neither needs room behind the record.
  return r.upid.i_type == SECTAB_UPID_MID ? static_cast<int>(r.upid.i_mid_count) : 0;
}

// The number of nested MID UPIDs a payload carries, or -1 when it is refused.
int mid_count(zd::Reader payload) noexcept {
  // Runs the complete read into a throwaway record, so a payload that gets a count here is valid
  // as a whole and not just in its UPID.
  Record scratch{};
  return read_fields(zd::splice::CueiCodec<0x02>::fields(payload), scratch, nullptr);
}

// The codec that the shared templates drive. accepts and allocation_size make the counting pass
// over the payload, and parse repeats the read with storage for the nested UPIDs. The passes must
// agree on the count, which is why they share read_fields.
struct Segmentation : zd::splice::CueiCodec<0x02> {
  using Record = ::Record;
  static bool accepts(zd::Reader payload) noexcept { return mid_count(payload) >= 0; }
  static size_t allocation_size(zd::Reader payload) noexcept {
    const int count = mid_count(payload);
    // Room for the record and, directly behind it, one Upid per nested entry. parse relies on this
    // space when it stores them.
    return sizeof(Record) + (count > 0 ? static_cast<size_t>(count) * sizeof(Upid) : 0);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // The address behind the record is passed for every payload, but it is written to only for an
    // outermost MID with entries, the case in which allocation_size reserved room there.
    const bool ok = read_fields(fields(in), r, reinterpret_cast<Upid*>(zd::bytes_behind(r))) >= 0;
    // read_fields works on its own copy of the reader and refuses leftover bytes itself, so this
    // marks the payload as consumed without hiding unread data.
    in.skip_rest();
    return ok;
  }

  static int length(const Record& r) noexcept {
    // The 5 is the event id and the cancel byte. A program-level cue with a duration and a TI
    // takes 4 + 5 + 1 + 5 + (2 + 8) + 3 = 28 bytes, or 30 with sub-segments.
    long n = zd::splice::kIdentifierSize + 5;
    if (r.b_cancel) return static_cast<int>(n);
    n += 1;
    if (!r.b_program_segmentation) {
      if (r.i_component_count > SECTAB_SEGMENTATION_COMPONENTS_MAX) return -1;
      // One count byte, then a tag byte and a 5-byte offset for each component.
      n += 1 + 6L * r.i_component_count;
    }
    if (r.b_duration) n += 5;
    const long upid = upid_size(r.upid, false);
    if (upid < 0 || upid > 255) return -1;
    // Type and length before the UPID value; type id, segment number and segments expected after
    // it.
    n += 2 + upid + 3;
    if (r.b_sub_segments) {
      // read_fields would refuse the two extra bytes behind any other type, so such a record is
      // not generated.
      if (!sectab_segmentation_type_has_sub_segments(r.i_type_id)) return -1;
      n += 2;
    }
    // A descriptor's length field is one byte, so a larger total cannot be expressed even when
    // each part is valid.
    return n > 255 ? -1 : static_cast<int>(n);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    write_identifier(out);
    out.put32(r.i_event_id);
    // The low six bits are reserved and written as ones.
    out.put8((r.b_cancel ? 0x80u : 0u) | (r.b_event_id_compliance ? 0x40u : 0u) | 0x3Fu);
    if (r.b_cancel) return;
    // Without restrictions the five bits are all set as reserved. With them, web delivery and
    // archiving allowed, a blackout in force and device value 3 give 0x10 | 0x04 | 0x03 = 0x17.
    const uint32_t restrictions =
        r.b_delivery_not_restricted
            ? 0x1Fu
            : (r.b_web_delivery_allowed ? 0x10u : 0u) | (r.b_no_regional_blackout ? 0x08u : 0u) |
                  (r.b_archive_allowed ? 0x04u : 0u) | (r.i_device_restrictions & 0x03u);
    out.put8((r.b_program_segmentation ? 0x80u : 0u) | (r.b_duration ? 0x40u : 0u) |
             (r.b_delivery_not_restricted ? 0x20u : 0u) | restrictions);
    if (!r.b_program_segmentation) {
      out.put8(r.i_component_count);
      for (unsigned i = 0; i < r.i_component_count; ++i) {
        out.put8(r.components[i].i_component_tag);
        // 0xFE in the top byte sets the seven reserved bits and leaves bit 32 to the offset; the
        // mask stops a wider offset from reaching them.
        out.put40((uint64_t{0xFE} << 32) | (r.components[i].i_pts_offset & zd::splice::kPts33));
      }
    }
    if (r.b_duration) out.put40(r.i_duration);
    out.put8(r.upid.i_type);
    // The record must have passed length first, which guarantees a UPID size from 0 to 255 here.
    out.put8(static_cast<uint32_t>(upid_size(r.upid, false)));
    write_upid(out, r.upid, false);
    out.put8(r.i_type_id);
    out.put8(r.i_segment_num);
    out.put8(r.i_segments_expected);
    if (r.b_sub_segments) {
      out.put8(r.i_sub_segment_num);
      out.put8(r.i_sub_segments_expected);
    }
  }

  // A copy made with b_duplicate takes nested MID UPIDs that lay behind the original along.
  static bool mid_behind(const Record& r) noexcept {
    // True only for the layout that decoding produces. Nested UPIDs that a caller keeps elsewhere
    // are not counted in duplicate_size, and rebase_duplicate leaves the pointer to them alone.
    return r.upid.p_mid != nullptr &&
           reinterpret_cast<const uint8_t*>(r.upid.p_mid) == zd::bytes_behind(r);
  }
  static size_t duplicate_size(const Record& r) noexcept {
    return sizeof(Record) + (mid_behind(r) ? r.upid.i_mid_count * sizeof(Upid) : 0u);
  }
  static void rebase_duplicate(Record& copy, const Record& original) noexcept {
    // The original is tested because the copied pointer still leads into the original's block.
    // Left unchanged, it would dangle once the original is freed.
    if (mid_behind(original)) copy.upid.p_mid = reinterpret_cast<Upid*>(zd::bytes_behind(copy));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_segmentation_dr_t* sectab_DecodeSegmentationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Segmentation>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSegmentationDr(sectab_segmentation_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<Segmentation>(p_decoded, b_duplicate);
}

// Both read_fields and length ask this function, so a type added here is at once parsed and
// generated with sub-segment fields. The types listed are start types; their end counterparts,
// such as 0x35, are not included.
SECTAB_API bool sectab_segmentation_type_has_sub_segments(uint8_t i_type_id) {
  switch (i_type_id) {
    case 0x34:
    case 0x36:
    case 0x38:
    case 0x3A:
    case 0x44:
    case 0x46:
      return true;
    default:
      return false;
  }
}

// Returns a string literal for every value, never null, so the result needs no check and must not
// be freed. Gaps in the numbering, such as 0x1A, read as "Reserved".
SECTAB_API const char* sectab_segmentation_type_name(uint8_t i_type_id) {
  switch (i_type_id) {
    case 0x00:
      return "Not Indicated";
    case 0x01:
      return "Content Identification";
    case 0x02:
      return "Call Ad Server";
    case 0x10:
      return "Program Start";
    case 0x11:
      return "Program End";
    case 0x12:
      return "Program Early Termination";
    case 0x13:
      return "Program Breakaway";
    case 0x14:
      return "Program Resumption";
    case 0x15:
      return "Program Runover Planned";
    case 0x16:
      return "Program Runover Unplanned";
    case 0x17:
      return "Program Overlap Start";
    case 0x18:
      return "Program Blackout Override";
    case 0x19:
      return "Program Join";
    case 0x20:
      return "Chapter Start";
    case 0x21:
      return "Chapter End";
    case 0x22:
      return "Break Start";
    case 0x23:
      return "Break End";
    case 0x24:
      return "Opening Credit Start";
    case 0x25:
      return "Opening Credit End";
    case 0x26:
      return "Closing Credit Start";
    case 0x27:
      return "Closing Credit End";
    case 0x30:
      return "Provider Advertisement Start";
    case 0x31:
      return "Provider Advertisement End";
    case 0x32:
      return "Distributor Advertisement Start";
    case 0x33:
      return "Distributor Advertisement End";
    case 0x34:
      return "Provider Placement Opportunity Start";
    case 0x35:
      return "Provider Placement Opportunity End";
    case 0x36:
      return "Distributor Placement Opportunity Start";
    case 0x37:
      return "Distributor Placement Opportunity End";
    case 0x38:
      return "Provider Overlay Placement Opportunity Start";
    case 0x39:
      return "Provider Overlay Placement Opportunity End";
    case 0x3A:
      return "Distributor Overlay Placement Opportunity Start";
    case 0x3B:
      return "Distributor Overlay Placement Opportunity End";
    case 0x3C:
      return "Provider Promo Start";
    case 0x3D:
      return "Provider Promo End";
    case 0x3E:
      return "Distributor Promo Start";
    case 0x3F:
      return "Distributor Promo End";
    case 0x40:
      return "Unscheduled Event Start";
    case 0x41:
      return "Unscheduled Event End";
    case 0x42:
      return "Alternate Content Opportunity Start";
    case 0x43:
      return "Alternate Content Opportunity End";
    case 0x44:
      return "Provider Ad Block Start";
    case 0x45:
      return "Provider Ad Block End";
    case 0x46:
      return "Distributor Ad Block Start";
    case 0x47:
      return "Distributor Ad Block End";
    case 0x50:
      return "Network Start";
    case 0x51:
      return "Network End";
    default:
      return "Reserved";
  }
}

// Like the segmentation names, these are literals owned by the library, with "Reserved" for any
// unlisted type.
SECTAB_API const char* sectab_splice_upid_type_name(uint8_t i_type) {
  switch (i_type) {
    case SECTAB_UPID_NOT_USED:
      return "Not Used";
    case SECTAB_UPID_USER_DEFINED:
      return "User Defined";
    case SECTAB_UPID_ISCI:
      return "ISCI";
    case SECTAB_UPID_AD_ID:
      return "Ad-ID";
    case SECTAB_UPID_UMID:
      return "UMID";
    case SECTAB_UPID_ISAN_DEPRECATED:
      return "ISAN (deprecated)";
    case SECTAB_UPID_ISAN:
      return "ISAN";
    case SECTAB_UPID_TID:
      return "TID";
    case SECTAB_UPID_TI:
      return "TI";
    case SECTAB_UPID_ADI:
      return "ADI";
    case SECTAB_UPID_EIDR:
      return "EIDR";
    case SECTAB_UPID_ATSC:
      return "ATSC Content Identifier";
    case SECTAB_UPID_MPU:
      return "MPU";
    case SECTAB_UPID_MID:
      return "MID";
    case SECTAB_UPID_ADS:
      return "ADS Information";
    case SECTAB_UPID_URI:
      return "URI";
    case SECTAB_UPID_UUID:
      return "UUID";
    case SECTAB_UPID_SCR:
      return "SCR";
    default:
      return "Reserved";
  }
}

}  // extern "C"
