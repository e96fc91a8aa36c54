// The Virtual Channel Table of ATSC A/65, terrestrial (0xC8) and cable (0xC9): decoder. One
// record type and one decoder serve both kinds.
#include <zederi9/tables/atsc_vct.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

constexpr const char* kSource = "tables/atsc_vct";
constexpr uint8_t kTerrestrial = 0xC8;
// Besides being accepted as a table_id, this value decides b_cable_vct when a table is made.
constexpr uint8_t kCable = 0xC9;
// A channel's fixed part: short_name up to descriptors_length.
constexpr size_t kChannelSize = 32;
// Seven 16-bit characters, kept as raw bytes without conversion.
constexpr size_t kShortNameSize = 14;

// Internal, not exported.
void sectab_atsc_GatherVCTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section);
// Declared early for VctTraits, which refers to both functions before their bodies appear.
void sectab_atsc_DecodeVCTSections(sectab_atsc_vct_t* p_vct, sectab_psi_section_t* p_section);

// Compile-time description of the VCT for the shared attach, detach and gather templates. Unlike
// the STT, the extension counts here: it holds the transport_stream_id, is compared between
// sections and appears in the message for an unknown decoder.
struct VctTraits : zd::atsc::Traits {
  using Table = sectab_atsc_vct_t;
  using Decoder = sectab_atsc_vct_decoder_t;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "ATSC VCT decoder";
  static constexpr const char* kFailedDecodingSpeaker = "ATSC_VCT decoder";
  static constexpr const char* kDetachSpeaker = "ATSC VCT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such VCT decoder (table_id == 0x%02x,extension == 0x%04x)";
  // A section reaching an entry without a decoder is released without a message.
  static constexpr bool kReportsMissingDecoder = false;
  static constexpr zd::TableIds kTableIds{kTerrestrial, kCable};
  // Compares a further section with the table under construction, so that sections of another
  // transport stream, version or section count are not mixed into one record.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(zd::msg::kTsIdDiffers),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_vct_callback;
  static constexpr auto kCurrent = &Decoder::current_vct;
  static constexpr auto kBuilding = &Decoder::p_building_vct;
  static constexpr const char* kCallbackAssert = "p_vct_decoder->pf_vct_callback";
  static constexpr const char* kSectionsAssert = "p_vct_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_atsc_GatherVCTSections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_atsc_DetachVCT;

  // Both kinds share this path: 0xC9 gives b_cable_vct true and 0xC8 gives false. The
  // protocol_version sits in the payload rather than the header, so it is fetched here, and the
  // decoder later steps over it.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_atsc_NewVCT(s.i_table_id, s.i_extension, zd::atsc::protocol_version(s),
                              s.i_table_id == kCable, s.i_version, s.b_current_next);
  }
  static void release(Table* vct) { sectab_atsc_DeleteVCT(vct); }
  // Always reports success; sections too short to read merely add nothing to the table.
  static bool decode(sectab_t*, Table* vct, sectab_psi_section_t* chain) {
    sectab_atsc_DecodeVCTSections(vct, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_atsc_vct_decoder_t>());
static_assert(zd::DemuxTraits<VctTraits>);

// Frees what the channel owns, not the channel itself. It is the per-node step given to
// zd::free_list in sectab_atsc_EmptyVCT.
void release_channel(sectab_atsc_vct_channel_t* channel) {
  sectab_DeleteDescriptors(channel->p_first_descriptor);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

// Both list heads are overwritten without being freed, so a record in use has to be emptied before
// it is initialised again.
SECTAB_API void sectab_atsc_InitVCT(sectab_atsc_vct_t* p_vct, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_protocol_version,
                                    bool b_cable_vct, uint8_t i_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_vct)) return;
  p_vct->i_table_id = i_table_id;
  p_vct->i_extension = i_extension;
  p_vct->i_version = i_version;
  p_vct->b_current_next = b_current_next;
  p_vct->i_protocol_version = i_protocol_version;
  p_vct->b_cable_vct = b_cable_vct;
  p_vct->p_first_descriptor = nullptr;
  p_vct->p_first_channel = nullptr;
}

SECTAB_API sectab_atsc_vct_t* sectab_atsc_NewVCT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_protocol_version, bool b_cable_vct,
                                                 uint8_t i_version, bool b_current_next) {
  sectab_atsc_vct_t* vct = zd::plain<sectab_atsc_vct_t>();
  // A failed allocation is returned as null. Otherwise the record is initialised at once, which
  // matters because sectab_atsc_EmptyVCT follows both list heads; a pointer added to the record
  // needs its assignment in sectab_atsc_InitVCT too.
  if (vct != nullptr)
    sectab_atsc_InitVCT(vct, i_table_id, i_extension, i_protocol_version, b_cable_vct, i_version,
                        b_current_next);
  return vct;
}

SECTAB_API void sectab_atsc_EmptyVCT(sectab_atsc_vct_t* p_vct) {
  if (p_vct == nullptr) return;
  sectab_DeleteDescriptors(p_vct->p_first_descriptor);
  // Each channel has a descriptor list of its own, which release_channel frees. Freeing the
  // channels alone would leak those lists.
  zd::free_list(p_vct->p_first_channel, release_channel);
  p_vct->p_first_descriptor = nullptr;
  p_vct->p_first_channel = nullptr;
}

// Null passes through harmlessly. Only a record from sectab_atsc_NewVCT belongs here, as the
// storage itself is freed.
SECTAB_API void sectab_atsc_DeleteVCT(sectab_atsc_vct_t* p_vct) {
  sectab_atsc_EmptyVCT(p_vct);
  std::free(p_vct);
}

}  // extern "C"

namespace {

// Has no null test of its own, unlike the exported STT counterpart: p_vct must point to a table.
sectab_descriptor_t* sectab_atsc_VCTAddDescriptor(sectab_atsc_vct_t* p_vct, uint8_t i_tag,
                                                  uint8_t i_length, const uint8_t* p_data) {
  return zd::add_descriptor(p_vct->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_vct->p_first_descriptor");
}

// The flags come as integers, hidden before path_select and out_of_band.
sectab_atsc_vct_channel_t* sectab_atsc_VCTAddChannel(
    sectab_atsc_vct_t* p_vct, const uint8_t* p_short_name, uint16_t i_major_number,
    uint16_t i_minor_number, uint8_t i_modulation, uint32_t i_carrier_freq, uint16_t i_channel_tsid,
    uint16_t i_program_number, uint8_t i_etm_location, int b_access_controlled, int b_hidden,
    int b_path_select, int b_out_of_band, int b_hide_guide, uint8_t i_service_type,
    uint16_t i_source_id) {
  sectab_atsc_vct_channel_t* channel = zd::plain<sectab_atsc_vct_channel_t>();
  if (channel == nullptr) return nullptr;
  // The source must offer 14 readable bytes. Copying them makes the channel independent of the
  // section they were read from.
  std::memcpy(channel->i_short_name, p_short_name, kShortNameSize);
  channel->i_major_number = i_major_number;
  channel->i_minor_number = i_minor_number;
  channel->i_modulation = i_modulation;
  channel->i_carrier_freq = i_carrier_freq;
  channel->i_channel_tsid = i_channel_tsid;
  channel->i_program_number = i_program_number;
  channel->i_etm_location = i_etm_location;
  // The five flags arrive as neighbouring int parameters, so the compiler would not notice two of
  // them swapped. Check the order at the call when changing either side; any non-zero value
  // becomes true.
  channel->b_access_controlled = b_access_controlled != 0;
  channel->b_path_select = b_path_select != 0;
  channel->b_out_of_band = b_out_of_band != 0;
  channel->b_hidden = b_hidden != 0;
  channel->b_hide_guide = b_hide_guide != 0;
  channel->i_service_type = i_service_type;
  channel->i_source_id = i_source_id;
  channel->p_first_descriptor = nullptr;
  // Has to be null before the channel joins the list, where it marks the end.
  channel->p_next = nullptr;
  // Appending at the tail keeps the channels in the order in which they were sent, across sections
  // as well.
  zd::append_tail(p_vct->p_first_channel, channel);
  return channel;
}

// The channel must not be null; the decoder tests it before calling.
sectab_descriptor_t* sectab_atsc_VCTChannelAddDescriptor(sectab_atsc_vct_channel_t* p_channel,
                                                         uint8_t i_tag, uint8_t i_length,
                                                         const uint8_t* p_data) {
  return zd::add_descriptor(p_channel->p_first_descriptor, i_tag, i_length, p_data);
}

// ---------------------------------------------------------------------------------------------
// Decoding: protocol_version, num_channels_in_section, the channels with their descriptors, then
// the additional descriptors from where the channels stopped.

void sectab_atsc_DecodeVCTSections(sectab_atsc_vct_t* p_vct, sectab_psi_section_t* p_section) {
  // Sections are read in chain order into the same table, so channels and additional descriptors
  // from later sections follow those of earlier ones.
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    // Two bytes are needed for protocol_version and the channel count. A section without them is
    // passed over, and the ones after it are still read.
    if (!in.has(2)) continue;
    in.skip(1);  // protocol_version, taken when the table was made
    const uint8_t num_channels = in.u8();
    // The announced count and the bytes left both limit the loop. A count of 3 with room for two
    // channels gives two, and no read leaves the payload. The 32 bytes tested are used up by the
    // reads below: 14 + 3 + 1 + 4 + 2 + 2 + 1 + 1 + 2 + 2.
    for (unsigned n = 0; n < num_channels && in.has(kChannelSize); ++n) {
      const uint8_t* short_name = in.bytes(kShortNameSize);
      // major_channel_number (10 bits) and minor_channel_number (10 bits) behind 4 reserved bits.
      const uint32_t numbers = in.u24();
      const uint8_t modulation = in.u8();
      const uint32_t carrier = in.u32();
      const uint16_t tsid = in.u16();
      const uint16_t program = in.u16();
      // From the top: two bits of ETM location, then access_controlled, hidden, path_select,
      // out_of_band and hide_guide; bit 0 is ignored. A byte of 0x52 means location 1, hidden and
      // hide_guide set, the others clear.
      const uint8_t flags = in.u8();
      // The upper two bits are reserved and masked off, so 0xC2 gives service type 2.
      const uint8_t service_type = in.u8() & 0x3Fu;
      const uint16_t source_id = in.u16();
      const uint16_t descriptors_length = in.len10();
      // The channel joins the table before its descriptor length is checked, which is why a
      // cut-off channel still appears in the result.
      sectab_atsc_vct_channel_t* channel = sectab_atsc_VCTAddChannel(
          p_vct, short_name, static_cast<uint16_t>(zd::bits(numbers, 19, 10)),
          static_cast<uint16_t>(zd::bits(numbers, 9, 0)), modulation, carrier, tsid, program,
          static_cast<uint8_t>(zd::bits(flags, 7, 6)), zd::bit(flags, 5), zd::bit(flags, 4),
          zd::bit(flags, 3), zd::bit(flags, 2), zd::bit(flags, 1), service_type, source_id);
      // A channel whose loop overruns the payload stays without descriptors, and ends the channels.
      if (!in.has(descriptors_length)) break;
      // The descriptor bytes are taken from the reader even when the channel could not be
      // allocated. Otherwise the next channel would be read from the middle of this one's
      // descriptors.
      zd::atsc::read_descriptors(
          in.sub(descriptors_length), [&](uint8_t tag, uint8_t length, const uint8_t* data) {
            if (channel != nullptr) sectab_atsc_VCTChannelAddDescriptor(channel, tag, length, data);
          });
    }
    // These descriptors describe the table as a whole and go to its own list. The mask keeps the
    // ten length bits: 0xFC06 gives a length of 6.
    zd::atsc::read_trailing_descriptors(in, 0x03FF,
                                        [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                          sectab_atsc_VCTAddDescriptor(p_vct, tag, length, data);
                                        });
  }
}

// Gives the template a plain function of the type that kGather stores.
void sectab_atsc_GatherVCTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section) {
  zd::gather_demux<VctTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

// A decoder is attached for one table_id and one extension, the transport_stream_id. Following
// both the terrestrial and the cable table takes two calls.
SECTAB_API bool sectab_atsc_AttachVCT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_vct_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<VctTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

// Also stored as kDetach in VctTraits, so its signature has to stay that of
// sectab_demux_detach_cb.
SECTAB_API void sectab_atsc_DetachVCT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension) {
  zd::detach_demux<VctTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
