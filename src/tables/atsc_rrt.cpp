// The Rating Region Table of ATSC A/65 (table_id 0xCA): decoder under the demultiplexer, one per
// rating region. Every name is a multiple string structure, kept as transmitted.
#include <zederi9/tables/atsc_rrt.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

// Builds a record of a rating region's system from Rating Region Table sections: the region's
// name, a list of dimensions, a list of values under each dimension, and descriptors. RrtTraits
// fits the table to the shared gathering engine, which AttachRRT and DetachRRT call to add and
// remove a decoder. Once sections are gathered, DecodeRRTSections walks the chain and leaves each
// dimension to read_dimension. Both take names through read_text, which checks bounds and points
// into the payload, and keep_text, which copies into fixed fields, so the finished record does not
// depend on the sections.
constexpr const char* kSource = "tables/atsc_rrt";
constexpr uint8_t kTableId = 0xCA;

// Internal, not exported.
void sectab_atsc_GatherRRTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section);
void sectab_atsc_DecodeRRTSections(sectab_atsc_rrt_t* p_rrt, sectab_psi_section_t* p_section);

struct RrtTraits : zd::atsc::Traits {
  using Table = sectab_atsc_rrt_t;
  using Decoder = sectab_atsc_rrt_decoder_t;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "ATSC RRT decoder";
  static constexpr const char* kDetachSpeaker = "ATSC RRT Decoder";
  static constexpr const char* kAlreadyMessage = zd::atsc::kAlreadyDecoder;
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such RRT decoder (table_id == 0x%02x,extension == 0x%04x)";
  static constexpr zd::TableIds kTableIds{kTableId};
  // Neither the extension nor the protocol_version is compared here; the record carries both as
  // the section that starts the table gave them.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_rrt_callback;
  static constexpr auto kCurrent = &Decoder::current_rrt;
  static constexpr auto kBuilding = &Decoder::p_building_rrt;
  static constexpr const char* kCallbackAssert = "p_rrt_decoder->pf_rrt_callback";
  static constexpr const char* kSectionsAssert = "p_rrt_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_atsc_GatherRRTSections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_atsc_DetachRRT;

  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_atsc_NewRRT(s.i_table_id, s.i_extension, s.i_version,
                              zd::atsc::protocol_version(s), s.b_current_next);
  }
  static void release(Table* rrt) { sectab_atsc_DeleteRRT(rrt); }
  static bool decode(sectab_t*, Table* rrt, sectab_psi_section_t* chain) {
    sectab_atsc_DecodeRRTSections(rrt, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_atsc_rrt_decoder_t>());
static_assert(zd::DemuxTraits<RrtTraits>);

// Values hold their texts in inline arrays, so freeing the nodes is enough and free_list needs no
// release function for them.
void release_dimension(sectab_atsc_rrt_dimension_t* dimension) {
  zd::free_list(dimension->p_first_value);
}

// A text of `length` bytes into a 256-byte field of a zero-filled record.
void keep_text(uint8_t (&field)[256], uint8_t& field_length, const uint8_t* text, uint8_t length) {
  // The 8-bit length cannot overrun the field: at most 255 bytes are copied, into positions 0 to
  // 254. The last byte stays zero as long as the record was zero-filled, so the text is also
  // zero-terminated.
  field_length = length;
  if (length != 0) std::memcpy(field, text, length);
}

// A length byte and the text it announces, when both lie within the payload; null otherwise
// (the reader then stays where it was).
const uint8_t* read_text(zd::Reader& in, uint8_t& length) {
  // The first test makes the peek valid, the second covers the length byte plus its text. A length
  // byte of 5 with only 4 bytes behind it fails has(6), and nothing is consumed. Callers take the
  // null pointer, not a zero length, as failure.
  if (!in.has(1) || !in.has(1u + in.peek(0))) return nullptr;
  length = in.u8();
  // This points into the section's payload, so the text has to be copied while the section still
  // exists.
  return in.bytes(length);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

SECTAB_API void sectab_atsc_InitRRT(sectab_atsc_rrt_t* p_rrt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_rrt)) return;
  // Zeroing the whole record prepares the region name field for keep_text and sets both list heads
  // to null. Lists already attached would be lost, so a used record needs EmptyRRT first.
  std::memset(p_rrt, 0, sizeof *p_rrt);
  p_rrt->i_table_id = i_table_id;
  p_rrt->i_extension = i_extension;
  p_rrt->i_version = i_version;
  p_rrt->b_current_next = b_current_next;
  // The region is the low byte of the extension: 0xFF01 gives region 1.
  p_rrt->i_rating_region = static_cast<uint8_t>(i_extension & 0xFFu);
  p_rrt->i_protocol_version = i_protocol_version;
}

SECTAB_API sectab_atsc_rrt_t* sectab_atsc_NewRRT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 bool b_current_next) {
  // No zeroed allocation is needed, since InitRRT clears the record itself.
  sectab_atsc_rrt_t* rrt = zd::plain<sectab_atsc_rrt_t>();
  if (rrt != nullptr)
    sectab_atsc_InitRRT(rrt, i_table_id, i_extension, i_version, i_protocol_version,
                        b_current_next);
  return rrt;
}

SECTAB_API void sectab_atsc_EmptyRRT(sectab_atsc_rrt_t* p_rrt) {
  if (p_rrt == nullptr) return;
  // release_dimension frees the values of a dimension before free_list drops the dimension that
  // points to them.
  zd::free_list(p_rrt->p_first_dimension, release_dimension);
  sectab_DeleteDescriptors(p_rrt->p_first_descriptor);
  // Only the lists are reset; the region's name and the header fields remain until the next
  // InitRRT.
  p_rrt->p_first_dimension = nullptr;
  p_rrt->p_first_descriptor = nullptr;
}

SECTAB_API void sectab_atsc_DeleteRRT(sectab_atsc_rrt_t* p_rrt) {
  sectab_atsc_EmptyRRT(p_rrt);
  std::free(p_rrt);
}

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------------------------
// Decoding: protocol_version, the region's name, dimensions_defined, the dimensions each with
// its name, graduated_scale, values_defined and values (two names each), then the descriptor
// loop. Each name is read only when its length byte and its bytes lie within the payload; a
// dimension or value cut short ends the section, keeping what came before it. The region's
// name comes from the first section that carries one.

bool read_dimension(zd::Reader& in, zd::TailLink<sectab_atsc_rrt_dimension_t>& dimensions) {
  // False tells the caller to stop reading this section, either because the payload ran out or
  // because an allocation failed.
  uint8_t name_length = 0;
  const uint8_t* name = read_text(in, name_length);
  if (name == nullptr || !in.has(1)) return false;
  const uint8_t scale = in.u8();
  // The record is zero-filled because keep_text writes only the bytes of the name and relies on
  // zeros behind them.
  auto* dimension = zd::zeroed<sectab_atsc_rrt_dimension_t>();
  if (dimension == nullptr) return false;
  keep_text(dimension->i_name, dimension->i_name_length, name, name_length);
  // One byte holds both facts: 0xF3 has bit 4 set, so the scale is graduated, and its low four
  // bits announce 3 values.
  dimension->b_graduated_scale = zd::bit(scale, 4);
  dimension->i_values_defined = scale & 0x0Fu;
  // Linked before its values are read, so a dimension cut short stays in the table with the values
  // that were whole. i_values_defined is the announced count and can then exceed the list's
  // length; walk the list rather than trust the count.
  dimensions.append(dimension);
  zd::TailLink<sectab_atsc_rrt_value_t> values(dimension->p_first_value);
  for (unsigned v = 0; v < dimension->i_values_defined; ++v) {
    uint8_t abbrev_length = 0;
    uint8_t value_length = 0;
    const uint8_t* abbrev = read_text(in, abbrev_length);
    // The second text is tried only after the first was read, so a null here covers a failure of
    // either. No value has been allocated yet, and the incomplete one is simply left out.
    const uint8_t* text = abbrev != nullptr ? read_text(in, value_length) : nullptr;
    if (text == nullptr) return false;
    auto* value = zd::zeroed<sectab_atsc_rrt_value_t>();
    if (value == nullptr) return false;
    keep_text(value->i_abbrev, value->i_abbrev_length, abbrev, abbrev_length);
    keep_text(value->i_value, value->i_value_length, text, value_length);
    values.append(value);
  }
  return true;
}

void sectab_atsc_DecodeRRTSections(sectab_atsc_rrt_t* p_rrt, sectab_psi_section_t* p_section) {
  // Created outside the section loop, so dimensions from later sections continue the same list.
  zd::TailLink<sectab_atsc_rrt_dimension_t> dimensions(p_rrt->p_first_dimension);
  bool named = false;
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    // Two bytes are the least that can hold protocol_version and the length byte of the region's
    // name.
    if (!in.has(2)) continue;
    in.skip(1);  // protocol_version, taken when the table was made
    uint8_t name_length = 0;
    const uint8_t* name = read_text(in, name_length);
    if (name == nullptr) continue;
    // The flag decides, not the stored length. Later sections still have to get past their own
    // name to reach their dimensions, but do not overwrite the one kept.
    if (!named) keep_text(p_rrt->i_region_name, p_rrt->i_region_name_length, name, name_length);
    named = true;
    if (!in.has(1)) continue;
    const uint8_t dimensions_defined = in.u8();
    bool whole = true;
    // Stops at the first dimension that fails, because the position of the next one is then
    // unknown.
    for (unsigned d = 0; d < dimensions_defined && whole; ++d)
      whole = read_dimension(in, dimensions);
    // After a failure the reader is not at the descriptor loop, so whatever stands there must not
    // be read as a length field. The next section starts afresh with its own reader.
    if (!whole) continue;
    // The length field is 10 bits wide here, against 12 in the MGT: bytes FC 06 announce 6 bytes
    // of descriptors.
    zd::atsc::read_trailing_descriptors(
        in, 0x03FF, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
          zd::add_descriptor(p_rrt->p_first_descriptor, tag, length, data);
        });
  }
}

void sectab_atsc_GatherRRTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section) {
  zd::gather_demux<RrtTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

// The engine is handed the full 16-bit extension, whereas i_rating_region in the record holds only
// its low byte.
SECTAB_API bool sectab_atsc_AttachRRT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_rrt_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<RrtTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

// Takes the same table_id and extension that were given to AttachRRT.
SECTAB_API void sectab_atsc_DetachRRT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension) {
  zd::detach_demux<RrtTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
