// The fields of the ETSI EN 300 468 descriptors of today's broadcasts (descriptor_fields.h):
// private data specifier, AC-3 and enhanced AC-3, DTS, application signalling, S2 delivery,
// multilingual names, service move, scrambling, ECM repetition rate, ancillary and adaptation
// field data, service identifier, TVA id, transport stream, DSNG, FTA content management,
// service availability, mosaic, telephone, short smoothing buffer, partial transport stream, cell
// list, cell frequency link, announcement support, related content, time slice and FEC
// identifier and the extension descriptor (0x7F) with the codecs of its extension tags.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "descriptor_fields.h"
#include "timefmt.h"

namespace zddump::fields {

namespace {

// private_data_specifier values of ETSI TS 101 162 that broadcasts carry most.
constexpr Label kPrivateDataSpecifier[] = {
    {0x00000001, "SES"},    {0x00000002, "BSkyB"},        {0x00000028, "EACEM/EICTA"},
    {0x00000029, "NorDig"}, {0x0000003A, "NTL"},          {0x000000FF, "UK Freesat"},
    {0x0000233A, "DTG"},    {0x00006000, "NEWS DATACOM"},
};

// AC-3 component_type (ETSI EN 300 468 annex D): service type in bits 5..3 (bit 6 clear:
// not a full service), number of channels in bits 2..0.
constexpr Label kAc3ServiceType[] = {
    {0, "complete main"},     {1, "music and effects"},
    {2, "visually impaired"}, {3, "hearing impaired"},
    {4, "dialogue"},          {5, "commentary"},
    {6, "emergency"},         {7, "voiceover or karaoke"},
};
// Value 7 has no entry here, so find yields null for it and ac3_component_type_label has to test
// the result. kAc3ServiceType covers all eight values of its three bits and needs no such test.
// Whoever removes an entry from that table must add the test there.
constexpr Label kAc3Channels[] = {
    {0, "mono"},
    {1, "1+1 mode"},
    {2, "2 channel (stereo)"},
    {3, "2 channel Surround encoded"},
    {4, "multichannel audio (> 2 channels)"},
    {5, "multichannel audio (> 5.1 channels)"},
    {6, "elementary stream contains multiple programmes"},
};

}  // namespace

// The component_type of AC-3 audio as one label: "E-AC-3, complete main, full service,
// 2 channel (stereo)".
std::string ac3_component_type_label(uint8_t type) {
  // The byte is taken apart from its top bit down. 0x42 has bit 7 clear, service type 0, bit 6 set
  // and channels 2, which gives "AC-3, complete main, full service, 2 channel (stereo)"; 0xC2
  // differs only in bit 7 and starts with "E-AC-3" instead.
  std::string label = type & 0x80 ? "E-AC-3, " : "AC-3, ";
  // The shift binds tighter than the mask, so this is (type >> 3) & 0x07, a value from 0 to 7.
  // Appending the result unchecked relies on the table naming each of these eight values, since
  // appending a null pointer to a string is undefined.
  label += find(kAc3ServiceType, type >> 3 & 0x07);
  label += type & 0x40 ? ", full service" : ", not a full service";
  // Channel value 7 has no name, so its label simply ends after the full service part, without a
  // trailing comma.
  if (const char* channels = find(kAc3Channels, type & 0x07u))
    label += std::string(", ") + channels;
  return label;
}

namespace {

// The common part of the AC-3 and enhanced AC-3 component_type.
Json ac3_component_type(uint8_t type) {
  // The raw byte is kept beside the decoded parts, so a reader can still see the exact value when
  // one of the parts has no name. The same layout serves the main component_type and the three
  // substream bytes of enhanced AC-3.
  Json j;
  j["value"] = type;
  j["enhanced_ac3"] = (type & 0x80) != 0;
  j["full_service"] = (type & 0x40) != 0;
  // Both calls go through the public helpers defined further down, so the parts look the same here
  // as for other callers. The masks keep the arguments within 0 to 7.
  j["service_type"] = ac3_service_type_json(type >> 3 & 0x07u);
  j["number_of_channels"] = ac3_channels_json(type & 0x07u);
  return j;
}

// The AC-3 and enhanced AC-3 flags and the bytes they announce.
template <class R>
void ac3_common(Json& f, const R& r) {
  // The four flags are written in all cases, while the values they announce appear only when their
  // flag is set. A missing key therefore means that the byte was not sent, which differs from a
  // byte that was sent as zero.
  f["component_type_flag"] = r.b_component_type_flag;
  f["bsid_flag"] = r.b_bsid_flag;
  f["mainid_flag"] = r.b_mainid_flag;
  f["asvc_flag"] = r.b_asvc_flag;
  if (r.b_component_type_flag) f["component_type"] = ac3_component_type(r.i_component_type);
  if (r.b_bsid_flag) f["bsid"] = r.i_bsid;
  if (r.b_mainid_flag) f["mainid"] = r.i_mainid;
  if (r.b_asvc_flag) f["asvc"] = r.i_asvc;
}

// The array is taken by reference so that N, its capacity, is deduced from the record's field; a
// plain pointer would not compile. The length is cut at N, so a field of 16 bytes with a stated
// length of 20 shows 16 bytes and is never read past its end.
template <size_t N>
Json bytes_json(const uint8_t (&data)[N], unsigned length) {
  // The explicit size_t is needed because length is unsigned and N is size_t; std::min cannot
  // deduce one type from two different ones.
  return hex_json(data, std::min<size_t>(length, N));
}

// The values are written as four hex digits because the field is compared as a whole number, not
// as flags; identifier_flags must not be used with this table.
constexpr Label kApplicationType[] = {
    {0x0001, "DVB-J"}, {0x0002, "DVB-HTML"}, {0x0010, "HbbTV"}, {0x0011, "OIPF DAE"}};

// One table serves two descriptors: TS_GS_mode of S2 delivery and TS_GS_S2X_mode of S2X delivery.
// A change to a text here shows in both.
constexpr Label kTsGsMode[] = {
    {0, "generic packetized stream"}, {1, "GSE"}, {2, "GSE lite"}, {3, "transport stream"}};

// roll_off of the S2X satellite delivery system descriptor, three bits.
constexpr Label kS2xRollOff[] = {{0, "0.35"}, {1, "0.25"}, {2, "0.20"},
                                 {4, "0.15"}, {5, "0.10"}, {6, "0.05"}};

// The codes come in groups of three, each rate double the one before it: 8, 16 and 32 kHz, then
// 11.025, 22.05 and 44.1 kHz, then 12, 24 and 48 kHz. Codes 0, 4, 5, 9 and 10 lie outside the
// groups and have no name.
constexpr Label kDtsSampleRate[] = {{1, "8 kHz"},      {2, "16 kHz"},    {3, "32 kHz"},
                                    {6, "11.025 kHz"}, {7, "22.05 kHz"}, {8, "44.1 kHz"},
                                    {11, "12 kHz"},    {12, "24 kHz"},   {13, "48 kHz"}};

// This table and the next three are used for the extended form of the T2 delivery system
// descriptor; the short form ends before these fields.
constexpr Label kT2SisoMiso[] = {{0, "SISO"}, {1, "MISO"}};
constexpr Label kT2Bandwidth[] = {{0, "8 MHz"}, {1, "7 MHz"},  {2, "6 MHz"},
                                  {3, "5 MHz"}, {4, "10 MHz"}, {5, "1.712 MHz"}};
// The codes do not follow the size of the interval: 0 to 3 double from 1/32 to 1/4, and the values
// from 4 on are shorter or lie in between. Do not sort the entries by fraction and renumber them.
constexpr Label kT2GuardInterval[] = {{0, "1/32"},  {1, "1/16"},   {2, "1/8"},   {3, "1/4"},
                                      {4, "1/128"}, {5, "19/128"}, {6, "19/256"}};
// The codes do not rise with the mode: 8k is 1, 4k is 2 and 1k is 3. Each number has to stay with
// its text.
constexpr Label kT2TransmissionMode[] = {{0, "2k"}, {1, "8k"},  {2, "4k"},
                                         {3, "1k"}, {4, "16k"}, {5, "32k"}};

// The texts say whom the audio is made for. Whether it can be played alone is a separate matter,
// shown under mix_type by the supplementary audio overload.
constexpr Label kEditorialClassification[] = {
    {0, "main audio"},
    {1, "audio description for the visually impaired"},
    {2, "clean audio for the hearing impaired"},
    {3, "spoken subtitles for the visually impaired"},
};

constexpr Label kAudioRendering[] = {{0, "no preference"},
                                     {1, "stereo"},
                                     {2, "two-dimensional"},
                                     {3, "three-dimensional"},
                                     {4, "headphones"}};

// Values 0x10 to 0x12 repeat the meanings of 0x00 to 0x02 with hard of hearing added, so the low
// digit tells which dialogue is covered. The gaps between the groups have no names.
constexpr Label kSubtitlePurpose[] = {
    {0x00, "same-language dialogue"},
    {0x01, "other-language dialogue"},
    {0x02, "all dialogue"},
    {0x10, "hard of hearing"},
    {0x11, "other-language dialogue with hard of hearing"},
    {0x12, "all dialogue with hard of hearing"},
    {0x30, "audio description"},
    {0x31, "content related commentary"},
};

// Types 0x00 and 0x01 are also the ones for which the URI linkage overload writes
// min_polling_interval. A new type that carries an interval needs a change there as well as an
// entry here.
constexpr Label kUriLinkageType[] = {{0x00, "online SDT (OSDT) for CI Plus"},
                                     {0x01, "DVB-IPTV SD&S"},
                                     {0x02, "material resolution server (MRS)"},
                                     {0x03, "DVB-I"}};

// scrambling_mode (ETSI EN 300 468 table 81).
constexpr Label kScramblingMode[] = {
    {0x01, "DVB-CSA1"},
    {0x02, "DVB-CSA2"},
    {0x03, "DVB-CSA3, standard mode"},
    {0x04, "DVB-CSA3, minimally enhanced mode"},
    {0x05, "DVB-CSA3, fully enhanced mode"},
    {0x10, "DVB-CISSA version 1"},
};

// The bits of ancillary_data_identifier (ETSI EN 300 468 table 25) and of
// adaptation_field_data_identifier (table 8), by bit number.
constexpr Label kAncillaryData[] = {
    {0, "DVD-Video Ancillary Data"},
    {1, "Extended Ancillary Data"},
    {2, "Announcement Switching Data"},
    {3, "DAB Ancillary Data"},
    {4, "Scale Factor Error Check"},
    {5, "MPEG-4 ancillary data"},
    {6, "RDS via UECP"},
};
// The first member of each entry is a bit number and not a mask: identifier_flags shifts 1 by it,
// so TSAP_timeline stands for 0x08. Writing a mask here would test the wrong bit.
constexpr Label kAdaptationFieldData[] = {
    {0, "announcement switching data field"},
    {1, "AU_information data field"},
    {2, "PVR_assist_information_data_field"},
    {3, "TSAP_timeline"},
};

// control_remote_access_over_internet (ETSI EN 300 468 table 62).
constexpr Label kRemoteAccess[] = {
    {0, "redistribution over the Internet enabled"},
    {1, "redistribution over the Internet enabled, managed domain only"},
    {2, "redistribution over the Internet enabled, managed domain only, after a delay"},
    {3, "redistribution over the Internet not allowed"},
};

}  // namespace

// The tables are in an unnamed namespace and cannot be reached from other source files. These two
// functions give access to the names without exposing the tables, and ac3_component_type above
// uses them too.
Json ac3_service_type_json(unsigned value) { return enumerated(value, kAc3ServiceType); }
Json ac3_channels_json(unsigned value) { return enumerated(value, kAc3Channels); }

// The overloads of fields_of are told apart by the record type of the first parameter. The second
// one, the raw descriptor, is left unnamed because the decoded record holds what is needed here;
// it keeps the signature the same for each descriptor.
Json fields_of(const sectab_private_data_specifier_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["private_data_specifier"] = enumerated(r.i_private_data_specifier, kPrivateDataSpecifier);
  return f;
}

// The flags and optional bytes are shared with enhanced AC-3 through ac3_common, which works on
// either record because both use the same member names. Renaming such a member in one record
// breaks the template for that record.
Json fields_of(const sectab_dvb_ac3_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  ac3_common(f, r);
  f["additional_info"] = bytes_json(r.i_additional_info, r.i_additional_info_length);
  return f;
}

// The optional substream bytes have the same bit layout as component_type and are decoded by the
// same function. Each is written only when its own flag is set, so substream3 can appear without
// substream1.
Json fields_of(const sectab_enhanced_ac3_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  ac3_common(f, r);
  f["mixinfoexists"] = r.b_mixinfoexists;
  f["substream1_flag"] = r.b_substream1_flag;
  f["substream2_flag"] = r.b_substream2_flag;
  f["substream3_flag"] = r.b_substream3_flag;
  if (r.b_substream1_flag) f["substream1"] = ac3_component_type(r.i_substream1);
  if (r.b_substream2_flag) f["substream2"] = ac3_component_type(r.i_substream2);
  if (r.b_substream3_flag) f["substream3"] = ac3_component_type(r.i_substream3);
  f["additional_info"] = bytes_json(r.i_additional_info, r.i_additional_info_length);
  return f;
}

// Only the sample rate code is given a name. The bit rate code, nblks, fsize and surround mode are
// written as the numbers stored in the record, without conversion to a rate, a count or a size.
Json fields_of(const sectab_dts_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["sample_rate_code"] = enumerated(r.i_sample_rate_code, kDtsSampleRate);
  f["bit_rate_code"] = r.i_bit_rate_code;
  f["nblks"] = r.i_nblks;
  f["fsize"] = r.i_fsize;
  f["surround_mode"] = r.i_surround_mode;
  f["lfe_flag"] = r.b_lfe_flag;
  f["extended_surround_flag"] = r.i_extended_surround_flag;
  f["additional_info"] = bytes_json(r.i_additional_info, r.i_additional_info_length);
  return f;
}

Json fields_of(const sectab_application_signalling_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  // The entry count is cut at the capacity of the record's array, so a count larger than the array
  // cannot lead to reads past its end. Starting from Json::array() makes a count of zero give an
  // empty list and not a null.
  for (size_t i = 0; i < std::min<size_t>(r.i_entries_number, std::size(r.p_entries)); ++i) {
    Json e;
    e["application_type"] = enumerated(r.p_entries[i].i_application_type, kApplicationType);
    e["AIT_version_number"] = r.p_entries[i].i_ait_version_number;
    list.push_back(std::move(e));
  }
  Json f;
  f["applications"] = std::move(list);
  return f;
}

// Each optional field depends on a flag, but the last flag has the opposite sense:
// timeslice_number is written when not_timeslice_flag is clear. Making the three conditions look
// alike would hide the number when it is there and show it when it is not.
Json fields_of(const sectab_s2_satellite_delivery_system_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["scrambling_sequence_selector"] = r.b_scrambling_sequence_selector;
  f["multiple_input_stream_flag"] = r.b_multiple_input_stream_flag;
  f["not_timeslice_flag"] = r.b_not_timeslice_flag;
  f["TS_GS_mode"] = enumerated(r.i_ts_gs_mode, kTsGsMode);
  if (r.b_scrambling_sequence_selector)
    f["scrambling_sequence_index"] = r.i_scrambling_sequence_index;
  if (r.b_multiple_input_stream_flag) f["input_stream_identifier"] = r.i_input_stream_identifier;
  if (!r.b_not_timeslice_flag) f["timeslice_number"] = r.i_timeslice_number;
  return f;
}

// The selector is shown as plain bytes next to its tag extension number, with no attempt to
// interpret it. The overloads under the extension tags heading below take records whose fields are
// already separated.
Json fields_of(const sectab_extension_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["descriptor_tag_extension"] = r.i_descriptor_tag_extension;
  f["selector"] = bytes_json(r.i_selector, r.i_selector_length);
  return f;
}

Json fields_of(const sectab_service_move_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["new_original_network_id"] = r.i_new_original_network_id;
  f["new_transport_stream_id"] = r.i_new_transport_stream_id;
  f["new_service_id"] = r.i_new_service_id;
  return f;
}

Json fields_of(const sectab_scrambling_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["scrambling_mode"] = enumerated(r.i_scrambling_mode, kScramblingMode);
  return f;
}

Json fields_of(const sectab_ecm_repetition_rate_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["CA_system_id"] = r.i_ca_system_id;
  f["ECM_repetition_rate_ms"] = r.i_ecm_repetition_rate;
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

// A byte of flags, one per kind of data, shown with the names of its set bits.
template <size_t N>
Json identifier_flags(unsigned value, const Label (&bits)[N]) {
  // The number is kept along with the names because a set bit without an entry in the table adds
  // no name. An ancillary_data_identifier of 0x05 lists "DVD-Video Ancillary Data" and
  // "Announcement Switching Data" for bits 0 and 2; 0x80 gives an empty list, and only value shows
  // the bit.
  Json j;
  j["value"] = value;
  Json set = Json::array();
  // The names come out in table order, not in the order of anything in the stream. A label's value
  // must be below the width of unsigned, since a larger shift is undefined.
  for (const Label& b : bits)
    if (value & (1u << b.value)) set.push_back(b.text);
  j["set"] = std::move(set);
  return j;
}

Json fields_of(const sectab_ancillary_data_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["ancillary_data_identifier"] = identifier_flags(r.i_ancillary_data_identifier, kAncillaryData);
  return f;
}

Json fields_of(const sectab_adaptation_field_data_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["adaptation_field_data_identifier"] =
      identifier_flags(r.i_adaptation_field_data_identifier, kAdaptationFieldData);
  return f;
}

Json fields_of(const sectab_service_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["textual_service_identifier"] =
      latin1_text(r.i_textual_service_identifier, r.i_identifier_length);
  return f;
}

Json fields_of(const sectab_tva_id_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  // The loop stops at the smaller of the stated count and the array's capacity, as in the other
  // lists, and each id keeps its own running status instead of one for the whole descriptor.
  for (size_t i = 0; i < std::min<size_t>(r.i_ids_number, std::size(r.p_ids)); ++i) {
    Json e;
    e["TVA_id"] = r.p_ids[i].i_tva_id;
    e["running_status"] =
        enum_json(r.p_ids[i].i_running_status, running_status_label(r.p_ids[i].i_running_status));
    list.push_back(std::move(e));
  }
  Json f;
  f["ids"] = std::move(list);
  return f;
}

// Returns length first and offset second for the k-th text of an entry. Text 0 is the provider
// name and any other k the service name, which must match the order of keys in the multilingual
// service name overload; swapping one without the other would put the texts under the wrong names.
std::pair<uint8_t, uint8_t> service_run(const sectab_multilingual_service_names_t& e, size_t k) {
  if (k == 0) return {e.i_service_provider_name_length, e.i_service_provider_name_offset};
  return {e.i_service_name_length, e.i_service_name_offset};
}

// One text per language, so keys has a single element and name_run finds the text. The bouquet and
// component overloads work the same way, with only the key changed.
Json fields_of(const sectab_multilingual_network_name_dr_t& r, const sectab_descriptor_t&) {
  static const char* const keys[] = {"network_name"};
  Json f;
  f["names"] = multilingual_json(r, keys, &name_run);
  return f;
}

Json fields_of(const sectab_multilingual_bouquet_name_dr_t& r, const sectab_descriptor_t&) {
  static const char* const keys[] = {"bouquet_name"};
  Json f;
  f["names"] = multilingual_json(r, keys, &name_run);
  return f;
}

// Two texts per language need two keys and a function that can tell them apart, which is why
// service_run is passed here in place of name_run.
Json fields_of(const sectab_multilingual_service_name_dr_t& r, const sectab_descriptor_t&) {
  static const char* const keys[] = {"service_provider_name", "service_name"};
  Json f;
  f["names"] = multilingual_json(r, keys, &service_run);
  return f;
}

// The component tag belongs to the descriptor as a whole and is written once, outside the list of
// texts per language.
Json fields_of(const sectab_multilingual_component_dr_t& r, const sectab_descriptor_t&) {
  static const char* const keys[] = {"text_description"};
  Json f;
  f["component_tag"] = r.i_component_tag;
  f["names"] = multilingual_json(r, keys, &name_run);
  return f;
}

// The bytes are shown as text, not as hex. Using sizeof as the limit is right as long as the field
// is an array of single bytes; with wider elements or a pointer it would no longer be the number
// of elements.
Json fields_of(const sectab_transport_stream_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["byte"] = latin1_text(r.i_byte, std::min<size_t>(r.i_byte_length, sizeof r.i_byte));
  return f;
}

Json fields_of(const sectab_dsng_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["byte"] = latin1_text(r.i_byte, std::min<size_t>(r.i_byte_length, sizeof r.i_byte));
  return f;
}

// The three flags are written as they stand, including the negative sense of do_not_scramble and
// do_not_apply_revocation: true means that the action is not to be taken.
Json fields_of(const sectab_fta_content_management_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["user_defined"] = r.b_user_defined;
  f["do_not_scramble"] = r.b_do_not_scramble;
  f["control_remote_access_over_internet"] =
      enumerated(r.i_control_remote_access_over_internet, kRemoteAccess);
  f["do_not_apply_revocation"] = r.b_do_not_apply_revocation;
  return f;
}

Json fields_of(const sectab_service_availability_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["availability_flag"] = r.b_availability_flag;
  Json cells = Json::array();
  // The cell ids are plain numbers, so they are pushed directly. The flag written above applies to
  // the whole list, not to single cells.
  for (size_t i = 0; i < std::min<size_t>(r.i_cells_number, std::size(r.i_cell_ids)); ++i)
    cells.push_back(r.i_cell_ids[i]);
  f["cell_id"] = std::move(cells);
  return f;
}

// --- Mosaic, telephone, smoothing, cells, announcements, time slicing --------------------------

namespace {

// logical_cell_presentation_info and cell_linkage_info (ETSI EN 300 468 tables 61 and 62).
constexpr Label kMosaicPresentation[] = {
    {0, "undefined"}, {1, "video"}, {2, "still picture"}, {3, "graphics/text"}};
// The mosaic overload below tests these numbers directly to decide which ids to write, so the
// table and those conditions must agree.
constexpr Label kMosaicLinkage[] = {{0, "undefined"},
                                    {1, "bouquet related"},
                                    {2, "service related"},
                                    {3, "other mosaic related"},
                                    {4, "event related"}};

// The counterpart of bytes_json for fields that hold characters: the same cut at the array's
// capacity, but the result is a string and not hex.
template <size_t N>
std::string chars_json(const uint8_t (&chars)[N], unsigned length) {
  return latin1_text(chars, std::min<size_t>(length, N));
}

// sb_leak_rate (ETSI EN 300 468 table 83), in Mbit/s; 0 and 61 to 63 are reserved.
constexpr Label kSbLeakRate[] = {
    {1, "0.0009 Mbit/s"}, {2, "0.0018 Mbit/s"}, {3, "0.0036 Mbit/s"},  {4, "0.0072 Mbit/s"},
    {5, "0.0108 Mbit/s"}, {6, "0.0144 Mbit/s"}, {7, "0.0216 Mbit/s"},  {8, "0.0288 Mbit/s"},
    {9, "0.075 Mbit/s"},  {10, "0.5 Mbit/s"},   {11, "0.5625 Mbit/s"}, {12, "0.8437 Mbit/s"},
    {13, "1.0 Mbit/s"},   {14, "1.125 Mbit/s"}, {15, "1.5 Mbit/s"},    {16, "1.6875 Mbit/s"},
    {17, "2.0 Mbit/s"},   {18, "2.25 Mbit/s"},  {19, "2.5 Mbit/s"},    {20, "3.0 Mbit/s"},
    {21, "3.375 Mbit/s"}, {22, "3.5 Mbit/s"},   {23, "4.0 Mbit/s"},    {24, "4.5 Mbit/s"},
    {25, "5.0 Mbit/s"},   {26, "5.5 Mbit/s"},   {27, "6.0 Mbit/s"},    {28, "6.5 Mbit/s"},
    {29, "6.75 Mbit/s"},  {30, "7.0 Mbit/s"},   {31, "7.5 Mbit/s"},    {32, "8.0 Mbit/s"},
    {33, "9 Mbit/s"},     {34, "10 Mbit/s"},    {35, "11 Mbit/s"},     {36, "12 Mbit/s"},
    {37, "13 Mbit/s"},    {38, "13.5 Mbit/s"},  {39, "14 Mbit/s"},     {40, "15 Mbit/s"},
    {41, "16 Mbit/s"},    {42, "17 Mbit/s"},    {43, "18 Mbit/s"},     {44, "20 Mbit/s"},
    {45, "22 Mbit/s"},    {46, "24 Mbit/s"},    {47, "26 Mbit/s"},     {48, "27 Mbit/s"},
    {49, "28 Mbit/s"},    {50, "30 Mbit/s"},    {51, "32 Mbit/s"},     {52, "34 Mbit/s"},
    {53, "36 Mbit/s"},    {54, "38 Mbit/s"},    {55, "40 Mbit/s"},     {56, "44 Mbit/s"},
    {57, "48 Mbit/s"},    {58, "54 Mbit/s"},    {59, "72 Mbit/s"},     {60, "108 Mbit/s"},
};

// A rate in units of 400 bit/s; the all-ones value, where the field allows it, is undefined.
void rate_400(Json& f, const char* key, uint32_t value, bool may_be_undefined) {
  // 0x3FFFFF is 22 bits all set. The test applies only where the caller allows it, so the same
  // number in peak_rate counts as an ordinary rate.
  const bool undefined = may_be_undefined && value == 0x3FFFFF;
  // The form of the value depends on the parameter, not on the number: a key that may be undefined
  // goes through enum_json even when it holds a normal rate, and the others are plain numbers. A
  // reader can thus expect one form per key.
  if (may_be_undefined)
    f[key] = enum_json(value, undefined ? "undefined" : nullptr);
  else
    f[key] = value;
  // The converted rate gets a key of its own and is left out when undefined, so no false rate
  // appears. A value of 2500 gives 1000000 bit/s. The product is formed in 64 bits because a
  // 32-bit one would wrap for values above 10737418.
  if (!undefined) f[std::string(key) + "_bps"] = uint64_t{value} * 400;
}

// A cell's subcells: the run of the record's p_subcells the cell names, cut at those in use.
template <class R, class Cell, class Show>
Json subcells_json(const R& r, const Cell& c, Show show) {
  Json subcells = Json::array();
  // Two limits apply: the end of the cell's own run, and the number of subcells in use, itself cut
  // at the array's capacity. With first 3, count 4 and 5 in use, the end is min(7, 5) = 5 and
  // subcells 3 and 4 are shown. The sum is formed in size_t so that it cannot wrap in a narrower
  // type.
  const size_t end =
      std::min<size_t>(size_t{c.i_first_subcell} + c.i_subcells_number,
                       std::min<size_t>(r.i_subcells_number, std::size(r.p_subcells)));
  // A run that starts at or after the end gives no turns of the loop, so the cell gets an empty
  // list and nothing outside the array is read.
  for (size_t k = c.i_first_subcell; k < end; ++k) subcells.push_back(show(r.p_subcells[k]));
  return subcells;
}
// Holds the loop and its limit for descriptors with a p_cells array; the caller's show turns one
// cell into Json. It works with any record that has i_cells_number and p_cells.
template <class R, class Show>
Json cells_json(const R& r, Show show) {
  Json cells = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_cells_number, std::size(r.p_cells)); ++i)
    cells.push_back(show(r.p_cells[i]));
  return cells;
}

// An area of the cell list: its corner (two's complement, in units of 90 and 180 degrees / 2^15)
// and its extent.
void area(Json& j, const char* prefix, int16_t latitude, int16_t longitude,
          uint16_t extent_of_latitude, uint16_t extent_of_longitude) {
  // The prefix separates a cell's keys from a subcell's. The numbers stay in coded units and are
  // not turned into degrees: a latitude of 16384 stands for 16384 * 90 / 32768 = 45 degrees, and
  // the same number as a longitude for 90 degrees.
  const std::string p = prefix;
  j[p + "_latitude"] = latitude;
  j[p + "_longitude"] = longitude;
  j[p + "_extent_of_latitude"] = extent_of_latitude;
  j[p + "_extent_of_longitude"] = extent_of_longitude;
}

// announcement_type and reference_type (ETSI EN 300 468 tables 7 and 8); the types are also the
// bits of announcement_support_indicator.
constexpr Label kAnnouncementType[] = {
    {0, "emergency alarm"},    {1, "road traffic flash"}, {2, "public transport flash"},
    {3, "warning message"},    {4, "news flash"},         {5, "weather flash"},
    {6, "event announcement"}, {7, "personal call"},
};
// Types 1 to 3 point to a separate stream or service, and the announcement overload writes the ids
// for exactly these. Type 0 uses the service's usual audio and needs none.
constexpr Label kReferenceType[] = {
    {0, "announcement is broadcast in the usual audio stream of the service"},
    {1, "announcement is broadcast in a separate audio stream that is part of the service"},
    {2,
     "announcement is broadcast by means of a different service within the same transport "
     "stream"},
    {3,
     "announcement is broadcast by means of a different service within a different transport "
     "stream"},
};

// mpe_fec, frame_size and max_average_rate of time_slice_fec_id 0 (ETSI EN 301 192).
constexpr Label kMpeFec[] = {{0, "no MPE-FEC"}, {1, "MPE-FEC Reed-Solomon(255, 191, 64)"}};
// Both figures grow in equal steps: code n stands for 512 * (n + 1) kbit and 256 * (n + 1) rows,
// so code 2 is 1536 kbit and 768 rows.
constexpr Label kFrameSize[] = {{0, "512 kbit, 256 rows"},
                                {1, "1024 kbit, 512 rows"},
                                {2, "1536 kbit, 768 rows"},
                                {3, "2048 kbit, 1024 rows"}};
// Codes 0 to 7 double each time, 16 kbit/s shifted left by the code: code 3 gives 16 * 8 = 128
// kbit/s. Codes 8 to 14 have no name.
constexpr Label kMaxAverageRate[] = {
    {0, "16 kbit/s"},   {1, "32 kbit/s"},   {2, "64 kbit/s"},
    {3, "128 kbit/s"},  {4, "256 kbit/s"},  {5, "512 kbit/s"},
    {6, "1024 kbit/s"}, {7, "2048 kbit/s"}, {15, "not defined"},
};

}  // namespace

Json fields_of(const sectab_mosaic_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["mosaic_entry_point"] = r.b_mosaic_entry_point;
  f["number_of_horizontal_elementary_cells"] = r.i_number_of_horizontal_elementary_cells;
  f["number_of_vertical_elementary_cells"] = r.i_number_of_vertical_elementary_cells;
  Json cells = Json::array();
  // Each logical cell carries its own list of elementary cells and, depending on its linkage, a
  // different set of ids, so the keys can vary from one cell to the next.
  for (size_t i = 0; i < std::min<size_t>(r.i_cells_number, std::size(r.p_cells)); ++i) {
    const sectab_mosaic_cell_t& c = r.p_cells[i];
    Json cell;
    cell["logical_cell_id"] = c.i_logical_cell_id;
    cell["logical_cell_presentation_info"] =
        enumerated(c.i_logical_cell_presentation_info, kMosaicPresentation);
    Json ids = Json::array();
    // The elementary cell ids of all logical cells share one array in the record, and each cell
    // names its run by first index and count. The count is cut at the total in use before the run
    // is taken. This std::min has no explicit type, so both counts must keep the same type.
    for (uint8_t id : pool_run(r.i_elementary_cell_ids, c.i_first_elementary_cell,
                               std::min(c.i_elementary_cells_number, r.i_elementary_cells_number)))
      ids.push_back(id);
    cell["elementary_cell_id"] = std::move(ids);
    cell["cell_linkage_info"] = enumerated(c.i_cell_linkage_info, kMosaicLinkage);
    // The linkage decides which ids mean anything: 1 gives a bouquet id, 2 to 4 give the three ids
    // of a service, and 4 adds the event id. With 0 or a value above 4 no id is written, so
    // leftover zeros cannot be taken for real ids.
    if (c.i_cell_linkage_info == 1) cell["bouquet_id"] = c.i_bouquet_id;
    if (c.i_cell_linkage_info >= 2 && c.i_cell_linkage_info <= 4) {
      cell["original_network_id"] = c.i_original_network_id;
      cell["transport_stream_id"] = c.i_transport_stream_id;
      cell["service_id"] = c.i_service_id;
    }
    if (c.i_cell_linkage_info == 4) cell["event_id"] = c.i_event_id;
    cells.push_back(std::move(cell));
  }
  f["logical_cells"] = std::move(cells);
  return f;
}

// The parts of the number are written as text so that leading zeros survive: an area code of 030
// would turn into 30 as a number. Each part has its own length and is cut at its own array.
Json fields_of(const sectab_telephone_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["foreign_availability"] = r.b_foreign_availability;
  f["connection_type"] = r.i_connection_type;
  f["country_prefix"] = chars_json(r.i_country_prefix, r.i_country_prefix_length);
  f["international_area_code"] =
      chars_json(r.i_international_area_code, r.i_international_area_code_length);
  f["operator_code"] = chars_json(r.i_operator_code, r.i_operator_code_length);
  f["national_area_code"] = chars_json(r.i_national_area_code, r.i_national_area_code_length);
  f["core_number"] = chars_json(r.i_core_number, r.i_core_number_length);
  return f;
}

Json fields_of(const sectab_short_smoothing_buffer_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Only size 1 has a name; for other values a null label is passed and the number has to speak
  // for itself.
  f["sb_size"] = enum_json(r.i_sb_size, r.i_sb_size == 1 ? "1536 bytes" : nullptr);
  f["sb_leak_rate"] = enumerated(r.i_sb_leak_rate, kSbLeakRate);
  f["DVB_reserved"] = bytes_json(r.i_dvb_reserved, r.i_dvb_reserved_length);
  return f;
}

Json fields_of(const sectab_partial_transport_stream_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // The peak rate has no undefined value, hence false; the smoothing rate below passes true
  // because all ones is reserved there for a rate that is not known.
  rate_400(f, "peak_rate", r.i_peak_rate, false);
  rate_400(f, "minimum_overall_smoothing_rate", r.i_minimum_overall_smoothing_rate, true);
  // 0x3FFF is 14 bits all set, the mark for undefined in this field. The buffer size is not a
  // rate, so it does not go through rate_400 and gets no converted key.
  f["maximum_overall_smoothing_buffer"] =
      enum_json(r.i_maximum_overall_smoothing_buffer,
                r.i_maximum_overall_smoothing_buffer == 0x3FFF ? "undefined" : nullptr);
  return f;
}

Json fields_of(const sectab_cell_list_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // The lambda captures the record because the subcells are not stored inside the cell: they lie
  // in one array of the record, and subcells_json needs both to find the cell's run. Capturing by
  // reference is fine since the lambda is used only during this call.
  f["cells"] = cells_json(r, [&r](const sectab_cell_list_cell_t& c) {
    Json cell;
    cell["cell_id"] = c.i_cell_id;
    area(cell, "cell", c.i_cell_latitude, c.i_cell_longitude, c.i_cell_extent_of_latitude,
         c.i_cell_extent_of_longitude);
    cell["subcells"] = subcells_json(r, c, [](const sectab_cell_list_subcell_t& s) {
      Json sub;
      sub["cell_id_extension"] = s.i_cell_id_extension;
      area(sub, "subcell", s.i_subcell_latitude, s.i_subcell_longitude,
           s.i_subcell_extent_of_latitude, s.i_subcell_extent_of_longitude);
      return sub;
    });
    return cell;
  });
  return f;
}

Json fields_of(const sectab_cell_frequency_link_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["cells"] = cells_json(r, [&r](const sectab_cell_frequency_link_cell_t& c) {
    Json cell;
    cell["cell_id"] = c.i_cell_id;
    // The multiplication is done in 64 bits: a 32-bit product would wrap for stored values above
    // 429496729. A stored 50600000 becomes 506000000 Hz.
    cell["frequency_hz"] = uint64_t{c.i_frequency} * 10;  // units of 10 Hz
    cell["subcells"] = subcells_json(r, c, [](const sectab_cell_frequency_link_subcell_t& s) {
      Json sub;
      sub["cell_id_extension"] = s.i_cell_id_extension;
      sub["transposer_frequency_hz"] = uint64_t{s.i_transposer_frequency} * 10;
      return sub;
    });
    return cell;
  });
  return f;
}

Json fields_of(const sectab_announcement_support_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // The indicator has one bit per announcement type and is shown with the same names as the
  // entries below. 0x0003 lists "emergency alarm" and "road traffic flash", the types with numbers
  // 0 and 1.
  f["announcement_support_indicator"] =
      identifier_flags(r.i_announcement_support_indicator, kAnnouncementType);
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_announcements_number, std::size(r.p_announcements));
       ++i) {
    const sectab_announcement_t& a = r.p_announcements[i];
    Json e;
    e["announcement_type"] = enumerated(a.i_announcement_type, kAnnouncementType);
    e["reference_type"] = enumerated(a.i_reference_type, kReferenceType);
    // The upper limit matters as much as the lower one: for a reference type above 3 the ids are
    // not written, so the entry shows just its two types.
    if (a.i_reference_type >= 1 && a.i_reference_type <= 3) {
      e["original_network_id"] = a.i_original_network_id;
      e["transport_stream_id"] = a.i_transport_stream_id;
      e["service_id"] = a.i_service_id;
      e["component_tag"] = a.i_component_tag;
    }
    list.push_back(std::move(e));
  }
  f["announcements"] = std::move(list);
  return f;
}

Json fields_of(const sectab_related_content_dr_t&, const sectab_descriptor_t&) {
  // An explicit empty object is returned because a default Json is null, and a reader could not
  // tell that from a missing result.
  return Json::object();  // the descriptor has no payload
}

// Frame size and average rate are given as names, but the burst duration remains the coded number
// with no unit applied. The selector bytes are shown uninterpreted.
Json fields_of(const sectab_time_slice_fec_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["time_slicing"] = r.b_time_slicing;
  f["mpe_fec"] = enumerated(r.i_mpe_fec, kMpeFec);
  f["frame_size"] = enumerated(r.i_frame_size, kFrameSize);
  f["max_burst_duration"] = r.i_max_burst_duration;
  f["max_average_rate"] = enumerated(r.i_max_average_rate, kMaxAverageRate);
  f["time_slice_fec_id"] = r.i_time_slice_fec_id;
  f["id_selector"] = bytes_json(r.i_id_selector, r.i_id_selector_length);
  return f;
}

// --- The extension tags ----------------------------------------------------------------------

Json fields_of(const sectab_image_icon_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["descriptor_number"] = r.i_descriptor_number;
  f["last_descriptor_number"] = r.i_last_descriptor_number;
  f["icon_id"] = r.i_icon_id;
  // An icon can be spread over several descriptors, and number 0 is the one that describes it:
  // transport mode, position and type. The later ones add only their share of the data, so for
  // them these keys are left out instead of being shown as zeros.
  if (r.i_descriptor_number == 0) {
    f["icon_transport_mode"] = r.i_icon_transport_mode;
    f["position_flag"] = r.b_position_flag;
    if (r.b_position_flag) {
      f["coordinate_system"] = r.i_coordinate_system;
      f["icon_horizontal_origin"] = r.i_icon_horizontal_origin;
      f["icon_vertical_origin"] = r.i_icon_vertical_origin;
    }
    f["icon_type"] =
        latin1_text(r.i_icon_type, std::min<size_t>(r.i_icon_type_length, sizeof r.i_icon_type));
    // The URL is written for transport mode 1 alone. The data bytes after this block are written
    // in each case, as an empty run when their length is zero.
    if (r.i_icon_transport_mode == 1)
      f["url"] = latin1_text(r.i_url, std::min<size_t>(r.i_url_length, sizeof r.i_url));
  }
  f["icon_data"] = bytes_json(r.i_icon_data, r.i_icon_data_length);
  return f;
}

Json fields_of(const sectab_t2_delivery_system_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["plp_id"] = r.i_plp_id;
  f["T2_system_id"] = r.i_t2_system_id;
  // The descriptor has a short form that ends after the two ids. Returning here keeps the
  // remaining keys out, including cells, so a missing cells key means the short form and an empty
  // list means the long form without cells.
  if (!r.b_extended) return f;
  f["SISO_MISO"] = enumerated(r.i_siso_miso, kT2SisoMiso);
  f["bandwidth"] = enumerated(r.i_bandwidth, kT2Bandwidth);
  f["guard_interval"] = enumerated(r.i_guard_interval, kT2GuardInterval);
  f["transmission_mode"] = enumerated(r.i_transmission_mode, kT2TransmissionMode);
  f["other_frequency_flag"] = r.b_other_frequency_flag;
  f["tfs_flag"] = r.b_tfs_flag;
  Json cells = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_cells_number, std::size(r.p_cells)); ++i) {
    const sectab_t2_cell_t& c = r.p_cells[i];
    Json cell;
    cell["cell_id"] = c.i_cell_id;
    Json frequencies = Json::array();
    // The cell's frequencies are a run in one array of the record, found by first index and count.
    // The end is the smaller of the run's end and the entries in use, so with first 2, count 3 and
    // 4 in use, entries 2 and 3 are shown.
    for (size_t k = c.i_first_frequency;
         k < std::min<size_t>(
                 size_t{c.i_first_frequency} + c.i_frequencies_number,
                 std::min<size_t>(r.i_frequencies_number, std::size(r.p_centre_frequencies)));
         ++k)
      frequencies.push_back(uint64_t{r.p_centre_frequencies[k]} * 10);  // units of 10 Hz
    cell["centre_frequencies_hz"] = std::move(frequencies);
    Json subcells = Json::array();
    // The subcells have a first index and count separate from those of the frequencies, with the
    // same limits. Mixing up the two pairs would still compile but show the wrong entries.
    for (size_t k = c.i_first_subcell;
         k < std::min<size_t>(size_t{c.i_first_subcell} + c.i_subcells_number,
                              std::min<size_t>(r.i_subcells_number, std::size(r.p_subcells)));
         ++k) {
      Json s;
      s["cell_id_extension"] = r.p_subcells[k].i_cell_id_extension;
      s["transposer_frequency_hz"] = uint64_t{r.p_subcells[k].i_transposer_frequency} * 10;
      subcells.push_back(std::move(s));
    }
    cell["subcells"] = std::move(subcells);
    cells.push_back(std::move(cell));
  }
  f["cells"] = std::move(cells);
  return f;
}

Json fields_of(const sectab_supplementary_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Both values of the flag have a name, so the label is chosen here without a table.
  f["mix_type"] =
      enum_json(r.b_mix_type, r.b_mix_type ? "independent stream" : "supplementary stream");
  f["editorial_classification"] =
      enumerated(r.i_editorial_classification, kEditorialClassification);
  f["language_code_present"] = r.b_language_code_present;
  // The language is written only when its flag is set; otherwise the record has no code to show
  // and the key is left out.
  if (r.b_language_code_present) f["ISO_639_language_code"] = code3(r.i_iso_639_language_code);
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

Json fields_of(const sectab_network_change_notify_dr_t& r, const sectab_descriptor_t&) {
  Json cells = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_cells_number, std::size(r.p_cells)); ++i) {
    const sectab_network_change_cell_t& c = r.p_cells[i];
    Json cell;
    cell["cell_id"] = c.i_cell_id;
    Json changes = Json::array();
    // The changes of all cells share one array, and this limit keeps a cell to its own run within
    // the part in use. It is the rule of subcells_json, applied to p_changes.
    const size_t end =
        std::min<size_t>(size_t{c.i_first_change} + c.i_changes_number,
                         std::min<size_t>(r.i_changes_number, std::size(r.p_changes)));
    for (size_t k = c.i_first_change; k < end; ++k) {
      const sectab_network_change_t& n = r.p_changes[k];
      Json e;
      e["network_change_id"] = n.i_network_change_id;
      e["network_change_version"] = n.i_network_change_version;
      // Start time and duration are written as the stored numbers, without being turned into a
      // date or a length of time.
      e["start_time_of_change"] = n.i_start_time_of_change;
      e["change_duration"] = n.i_change_duration;
      e["receiver_category"] = n.i_receiver_category;
      e["invariant_ts_present"] = n.b_invariant_ts_present;
      e["change_type"] = n.i_change_type;
      e["message_id"] = n.i_message_id;
      // The two ids identify a transport stream that stays unchanged, so they are shown only when
      // the flag announces one; the flag itself is always written above.
      if (n.b_invariant_ts_present) {
        e["invariant_ts_tsid"] = n.i_invariant_ts_tsid;
        e["invariant_ts_onid"] = n.i_invariant_ts_onid;
      }
      changes.push_back(std::move(e));
    }
    cell["changes"] = std::move(changes);
    cells.push_back(std::move(cell));
  }
  Json f;
  f["cells"] = std::move(cells);
  return f;
}

Json fields_of(const sectab_message_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["message_id"] = r.i_message_id;
  f["ISO_639_language_code"] = code3(r.i_iso_639_language_code);
  // The text goes through dvb_string_json and not latin1_text, because DVB text can begin with
  // bytes that select its character table. Reading it as Latin-1 would show those bytes as
  // characters.
  f["text"] = dvb_string_json(r.i_text, std::min<size_t>(r.i_text_length, sizeof r.i_text));
  return f;
}

Json fields_of(const sectab_target_region_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["country_code"] = code3(r.i_country_code);
  Json regions = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_regions_number, std::size(r.p_regions)); ++i) {
    const sectab_target_region_t& g = r.p_regions[i];
    Json e;
    // A region names a country of its own only when its flag is set. Without the key, the
    // country_code at the top of the descriptor is the one to use.
    if (g.b_country_code_flag) e["country_code"] = code3(g.i_country_code);
    e["region_depth"] = g.i_region_depth;
    // The depth tells how many levels of region code are filled in. Depth 2 gives primary and
    // secondary codes, and depth 0 gives none, leaving just the country.
    if (g.i_region_depth >= 1) e["primary_region_code"] = g.i_primary_region_code;
    if (g.i_region_depth >= 2) e["secondary_region_code"] = g.i_secondary_region_code;
    if (g.i_region_depth >= 3) e["tertiary_region_code"] = g.i_tertiary_region_code;
    regions.push_back(std::move(e));
  }
  f["regions"] = std::move(regions);
  return f;
}

Json fields_of(const sectab_target_region_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["country_code"] = code3(r.i_country_code);
  f["ISO_639_language_code"] = code3(r.i_iso_639_language_code);
  Json regions = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_regions_number, std::size(r.p_regions)); ++i) {
    const sectab_target_region_name_t& g = r.p_regions[i];
    Json e;
    e["region_depth"] = g.i_region_depth;
    e["region_name"] = dvb_string_json(
        g.i_region_name, std::min<size_t>(g.i_region_name_length, sizeof g.i_region_name));
    // The primary code is written without a test of the depth, unlike in the target region
    // overload: a name needs at least one code to belong to. The deeper two levels still depend on
    // the depth.
    e["primary_region_code"] = g.i_primary_region_code;
    if (g.i_region_depth >= 2) e["secondary_region_code"] = g.i_secondary_region_code;
    if (g.i_region_depth >= 3) e["tertiary_region_code"] = g.i_tertiary_region_code;
    regions.push_back(std::move(e));
  }
  f["regions"] = std::move(regions);
  return f;
}

// The reverse of the service move overload: this one gives the three ids the service had before,
// that one the ids it moves to.
Json fields_of(const sectab_service_relocated_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["old_original_network_id"] = r.i_old_original_network_id;
  f["old_transport_stream_id"] = r.i_old_transport_stream_id;
  f["old_service_id"] = r.i_old_service_id;
  return f;
}

Json fields_of(const sectab_c2_delivery_system_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["plp_id"] = r.i_plp_id;
  f["data_slice_id"] = r.i_data_slice_id;
  // The frequency is written as stored, without the factor of 10 used for T2 and cell frequencies.
  // Its type is given as a separate number and is needed to know what the frequency refers to.
  f["C2_System_tuning_frequency_hz"] = r.i_c2_system_tuning_frequency;
  f["C2_System_tuning_frequency_type"] = r.i_c2_system_tuning_frequency_type;
  f["active_OFDM_symbol_duration"] = r.i_active_ofdm_symbol_duration;
  f["guard_interval"] = r.i_guard_interval;
  return f;
}

Json fields_of(const sectab_t2mi_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["t2mi_stream_id"] = r.i_t2mi_stream_id;
  // The count stays in its coded form, as the key says: 0 means one stream and 3 means four.
  f["num_t2mi_streams_minus_one"] = r.i_num_t2mi_streams_minus_one;
  f["pcr_iscr_common_clock_flag"] = r.b_pcr_iscr_common_clock_flag;
  f["reserved"] = bytes_json(r.i_reserved, r.i_reserved_length);
  return f;
}

Json fields_of(const sectab_uri_linkage_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["uri_linkage_type"] = enumerated(r.i_uri_linkage_type, kUriLinkageType);
  f["uri"] = latin1_text(r.i_uri, std::min<size_t>(r.i_uri_length, sizeof r.i_uri));
  // Only the two listed types carry a polling interval. For the others the key is left out, so
  // that a zero in the record is not read as an interval.
  if (r.i_uri_linkage_type == 0x00 || r.i_uri_linkage_type == 0x01)
    f["min_polling_interval"] = r.i_min_polling_interval;
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

Json fields_of(const sectab_ac4_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["ac4_config_flag"] = r.b_ac4_config_flag;
  f["ac4_toc_flag"] = r.b_ac4_toc_flag;
  // One flag covers two fields, so they appear or are missing together. The table of contents
  // below has its own flag and does not depend on this one.
  if (r.b_ac4_config_flag) {
    f["ac4_dialog_enhancement_enabled"] = r.b_ac4_dialog_enhancement_enabled;
    f["ac4_channel_mode"] = r.i_ac4_channel_mode;
  }
  if (r.b_ac4_toc_flag) f["ac4_dsi_toc"] = bytes_json(r.i_ac4_dsi_toc, r.i_ac4_dsi_toc_length);
  f["additional_info"] = bytes_json(r.i_additional_info, r.i_additional_info_length);
  return f;
}

Json fields_of(const sectab_s2x_delivery_system_dr_t& r, const sectab_descriptor_t&) {
  // The master channel and each bonded channel have the same fields, so one lambda decodes them
  // all and their keys stay alike.
  auto channel = [](const sectab_s2x_channel_t& c) {
    Json j;
    // Frequency, position and symbol rate are stored as decimal digits, four bits each, and the
    // second argument is the number of digits. Frequency digits 01172750 give 1172750 * 10000 =
    // 11727500000 Hz, position digits 0192 give 19.2 degrees, and symbol rate digits 0275000 give
    // 27500000 baud.
    j["frequency_hz"] = bcd_value(c.i_frequency, 8) * 10000;
    j["orbital_position_degrees"] = static_cast<double>(bcd_value(c.i_orbital_position, 4)) / 10.0;
    j["west_east_flag"] = enumerated(c.i_west_east_flag, kWestEast);
    j["polarization"] = enumerated(c.i_polarization, kPolarization);
    j["roll_off"] = enumerated(c.i_roll_off, kS2xRollOff);
    j["symbol_rate_baud"] = bcd_value(c.i_symbol_rate, 7) * 100;
    return j;
  };
  Json f;
  f["receiver_profiles"] = r.i_receiver_profiles;
  f["S2X_mode"] = r.i_s2x_mode;
  f["scrambling_sequence_selector"] = r.b_scrambling_sequence_selector;
  f["TS_GS_S2X_mode"] = enumerated(r.i_ts_gs_s2x_mode, kTsGsMode);
  if (r.b_scrambling_sequence_selector)
    f["scrambling_sequence_index"] = r.i_scrambling_sequence_index;
  f["master_channel"] = channel(r.master_channel);
  f["multiple_input_stream_flag"] = r.b_multiple_input_stream_flag;
  if (r.b_multiple_input_stream_flag) f["input_stream_identifier"] = r.i_input_stream_identifier;
  // The mode decides what follows the master channel: 2 adds a timeslice number and 3 adds the
  // bonded channels. In other modes neither is written.
  if (r.i_s2x_mode == 2) f["timeslice_number"] = r.i_timeslice_number;
  if (r.i_s2x_mode == 3) {
    f["num_channel_bonded_minus_one"] = r.i_num_channel_bonded_minus_one;
    Json bonded = Json::array();
    // The record stores the count less one, so 1 stands for two channels and 0 still means one.
    // Adding 1 in size_t keeps the largest stored value from wrapping to zero, and the result is
    // then cut at the array's capacity.
    for (size_t i = 0; i < std::min<size_t>(size_t{r.i_num_channel_bonded_minus_one} + 1,
                                            std::size(r.p_bonded_channels));
         ++i)
      bonded.push_back(channel(r.p_bonded_channels[i]));
    f["channel_bond"] = std::move(bonded);
  }
  f["reserved"] = bytes_json(r.i_reserved, r.i_reserved_length);
  return f;
}

Json fields_of(const sectab_audio_preselection_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_num_preselections, std::size(r.p_preselections));
       ++i) {
    const sectab_audio_preselection_t& p = r.p_preselections[i];
    Json e;
    e["preselection_id"] = p.i_preselection_id;
    e["audio_rendering_indication"] = enumerated(p.i_audio_rendering_indication, kAudioRendering);
    e["audio_description"] = p.b_audio_description;
    e["spoken_subtitles"] = p.b_spoken_subtitles;
    e["dialogue_enhancement"] = p.b_dialogue_enhancement;
    e["interactivity_enabled"] = p.b_interactivity_enabled;
    // From here on each item depends on a flag of its own, so entries of one list can have
    // different keys. The message id is a number that refers to a text; the text itself is not in
    // this descriptor.
    if (p.b_language_code_present) e["ISO_639_language_code"] = code3(p.i_iso_639_language_code);
    if (p.b_text_label_present) e["message_id"] = p.i_message_id;
    // The tags of the auxiliary components are one byte each, so their count is also their length
    // in bytes and bytes_json can show them as one run.
    if (p.b_multi_stream_info_present)
      e["component_tags"] = bytes_json(p.i_component_tags, p.i_num_aux_components);
    if (p.b_future_extension)
      e["future_extension"] = bytes_json(p.i_future_extension, p.i_future_extension_length);
    list.push_back(std::move(e));
  }
  Json f;
  f["preselections"] = std::move(list);
  return f;
}

Json fields_of(const sectab_ttml_subtitling_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["ISO_639_language_code"] = code3(r.i_iso_639_language_code);
  f["subtitle_purpose"] = enumerated(r.i_subtitle_purpose, kSubtitlePurpose);
  f["TTS_suitability"] = r.i_tts_suitability;
  f["essential_font_usage_flag"] = r.b_essential_font_usage_flag;
  f["qualifier_present_flag"] = r.b_qualifier_present_flag;
  // Profiles, and font ids below, are one byte each and shown as a run of bytes. The profile list
  // has no flag and is written even when its count is zero.
  f["dvb_ttml_profile"] = bytes_json(r.i_dvb_ttml_profiles, r.i_dvb_ttml_profile_count);
  if (r.b_qualifier_present_flag) f["qualifier"] = r.i_qualifier;
  // The font ids depend on essential_font_usage_flag and not on their count, so a set flag with no
  // fonts still gives the key with no bytes.
  if (r.b_essential_font_usage_flag)
    f["essential_font_id"] = bytes_json(r.i_essential_font_ids, r.i_font_count);
  f["text"] = dvb_string_json(r.i_text, std::min<size_t>(r.i_text_length, sizeof r.i_text));
  f["reserved"] = bytes_json(r.i_reserved, r.i_reserved_length);
  return f;
}

}  // namespace zddump::fields
