// Descriptors in the dump: name, raw payload and decoded fields for every registered tag, the
// tag spaces, refused and unknown descriptors, and valid JSON for any payload.
#include "descriptors_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "render.h"
#include "support/support.h"

// The list's private_data_specifier constants (its lines expand to nothing here).
#include <zederi9/descriptors.def>

namespace {

using zddump::Context;
using zddump::Json;
using zdtest::Bytes;
using zdtest::hex;

// A raw descriptor made from a payload, released with its decoded record.
class RawDescriptor {
 public:
  // descriptor_length is one byte, so a payload may have at most 255 bytes; 256 would be cast to
  // 0. Callers hand in temporaries such as hex("07") and read the descriptor after they are gone,
  // so the descriptor has to hold bytes of its own. An empty payload is passed as a null pointer
  // with length 0.
  RawDescriptor(uint8_t tag, const Bytes& payload)
      : d_(sectab_NewDescriptor(tag, static_cast<uint8_t>(payload.size()),
                                payload.empty() ? nullptr : payload.data())) {}
  // The release function takes a list; the one descriptor made here is a list of one. It must not
  // be added to another list while this object owns it, or it would be released twice.
  ~RawDescriptor() { sectab_DeleteDescriptors(d_); }
  // A copy would release the same descriptor a second time. Declaring the copy operations deleted
  // also keeps the compiler from supplying moves, so an object stays in the scope where it was
  // made.
  RawDescriptor(const RawDescriptor&) = delete;
  RawDescriptor& operator=(const RawDescriptor&) = delete;
  // Lends the pointer without giving up ownership; it is valid as long as this object lives. The
  // table and sweep tests check it against null before they use it.
  sectab_descriptor_t* get() const { return d_; }

 private:
  sectab_descriptor_t* d_;
};

// Key order aside, the objects compare as plain JSON.
nlohmann::json plain(const Json& j) { return nlohmann::json::parse(j.dump()); }

// The names become part of the generated test names, where GoogleTest accepts letters, digits and
// underscores, so a new tag space needs a name of that kind.
const char* context_name(Context c) {
  // No default label, so that a compiler can warn when an enumerator is added and not handled
  // here.
  switch (c) {
    case Context::mpeg_dvb:
      return "mpeg_dvb";
    case Context::atsc:
      return "atsc";
    case Context::splice:
      return "splice";
    case Context::ait:
      return "ait";
  }
  // Reached just for a value outside the four cases. "?" is not a valid character in a test name,
  // so a tag space left out above would show up when the suite is instantiated.
  return "?";
}

// One descriptor and what the dump must show for it. The table test turns a row into a descriptor
// and compares the object; the coverage test reads context, tag, specifier and whether fields is
// set, to learn which decoders have an accepted example.
struct Row {
  // The tag space the tag is read in. The same tag may have a row in several: 0x02 is a video
  // stream descriptor in the DVB and ATSC rows, a segmentation descriptor in the splice rows and a
  // transport protocol descriptor in the AIT rows.
  Context context;
  // For the extension descriptors 0x3F and 0x7F this is the outer tag; the extension tag is the
  // first byte of the payload. The row "04 00 12 34" under 0x7F is thus extension tag 4, the T2
  // delivery system, followed by plp_id 0 and T2_system_id 0x1234.
  uint8_t tag;
  // Hexadecimal text of the bytes after descriptor_length; tag and length are not in it. For
  // splice rows it begins with the four identifier bytes 43 55 45 49, and the avail row with 48 in
  // place of the last one shows that another identifier is refused.
  const char* payload;
  // Checked for refused rows too: a descriptor whose payload does not decode still keeps the name
  // of its tag. "unknown_descriptor" is expected where the tag has no meaning in the row's tag
  // space or under its specifier.
  const char* name;
  // Written as JSON in any key order. Values are in the units the dump shows, not as coded: in the
  // satellite row the digits 01 17 49 75 count steps of 10 kHz, giving 11749750000 Hz, and 02 75
  // 00 0 counts steps of 100 baud, giving 27500000. In the teletext row magazine 0 stands for 8,
  // so page byte 0x88 becomes "888".
  const char* fields;      // the whole "fields" object, or null when "decoded" is false
  // Has a default so that rows can leave it out. In the table it is set just for 0x87 and 0x88 in
  // the DVB tag space, whose meaning hangs on it: 0x87 has one name under EICTA, another under
  // NorDig and is unknown without either.
  uint32_t specifier = 0;  // the private_data_specifier in force (0: none)
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Row. Without it a failing row would be printed as raw bytes of the struct. The cast to int is
// needed because a uint8_t would be written to the stream as a character.
void PrintTo(const Row& r, std::ostream* os) {
  *os << context_name(r.context) << " tag 0x" << std::hex << int(r.tag) << " [" << r.payload << "]";
}

// Short forms of the enumerators, to keep the table below readable. Tags that mean the same in DVB
// and ATSC streams appear under either one, sometimes with different payloads to reach more
// branches of the decoder.
constexpr Context kDvb = Context::mpeg_dvb;
constexpr Context kAtsc = Context::atsc;
constexpr Context kSplice = Context::splice;
constexpr Context kAit = Context::ait;

// A tag often has several rows, one for each branch of its decoder and one, with fields null, for
// a payload it refuses. Tag 0x62 is an example: the low two bits of the first byte choose the unit
// of the frequencies. FE gives 2, cable, so 03 46 00 00 is read as decimal digits in steps of 100
// Hz, 346000000. 03 gives terrestrial, so 02 D3 44 40 is the binary number 47400000 in steps of 10
// Hz, 474000000. With 0 the bare number is shown.
const Row kRows[] =
    {
        // ISO/IEC 13818-1
        {kDvb, 0x02, "4C", "video_stream_descriptor",
         R"j({"multiple_frame_rate_flag":false,"frame_rate_code":{"value":9},"mpeg_1_only_flag":true,
         "constrained_parameter_flag":false,"still_picture_flag":false})j"},
        {kAtsc, 0x02, "18 48 5F", "video_stream_descriptor",
         R"j({"multiple_frame_rate_flag":false,"frame_rate_code":{"value":3,"label":"25 Hz"},
         "mpeg_1_only_flag":false,"constrained_parameter_flag":false,"still_picture_flag":false,
         "profile_and_level_indication":72,"chroma_format":{"value":1,"label":"4:2:0"},
         "frame_rate_extension_flag":false})j"},
        {kDvb, 0x03, "68", "audio_stream_descriptor",
         R"j({"free_format_flag":false,
         "id":{"value":1,"label":"ISO/IEC 11172-3 sampling frequencies"},
         "layer":{"value":2,"label":"Layer II"},
         "variable_rate_audio_indicator":true})j"},
        {kDvb, 0x04, "F1 C2 C3 C4", "hierarchy_descriptor",
         R"j({"hierarchy_type":{"value":1,"label":"spatial scalability"},"hierarchy_layer_index":2,"hierarchy_embedded_layer_index":3,
         "hierarchy_channel":4})j"},
        {kDvb, 0x05, "43 55 45 49", "registration_descriptor",
         R"j({"format_identifier":1129661769,"format_identifier_ascii":"CUEI",
         "additional_identification_info":""})j"},
        {kAtsc, 0x05, "41 43 2D 33 01 02", "registration_descriptor",
         R"j({"format_identifier":1094921523,"format_identifier_ascii":"AC-3",
         "additional_identification_info":"0102"})j"},
        {kDvb, 0x06, "01", "data_stream_alignment_descriptor", R"j({"alignment_type":{"value":1,
         "label":"slice or video access unit (video); sync word (audio)"}})j"},
        {kDvb, 0x07, "FF FF FF FF", "target_background_grid_descriptor",
         R"j({"horizontal_size":16383,"vertical_size":16383,"aspect_ratio_information":15})j"},
        {kDvb, 0x08, "00 40 01 02", "video_window_descriptor",
         R"j({"horizontal_offset":16,"vertical_offset":16,"window_priority":2})j"},
        {kDvb, 0x09, "0B 00 E1 00 AA BB", "CA_descriptor",
         R"j({"ca_system_id":2816,"ca_pid":256,"private_data":"aabb"})j"},
        {kDvb, 0x0A, "65 6E 67 01 64 65 75 03", "ISO_639_language_descriptor",
         R"j({"languages":[{"language":"eng","audio_type":{"value":1,"label":"clean effects"}},
         {"language":"deu","audio_type":{"value":3,"label":"visual impaired commentary"}}]})j"},
        {kDvb, 0x0B, "C5 5F", "system_clock_descriptor",
         R"j({"external_clock_reference_indicator":true,"clock_accuracy_integer":5,
         "clock_accuracy_exponent":2})j"},
        {kDvb, 0x0C, "81 00 60", "multiplex_buffer_utilization_descriptor",
         R"j({"mdv_valid_flag":true,"multiplex_delay_variation":256,"multiplex_strategy":3})j"},
        {kDvb, 0x0D, "43 4F 50 59 AB", "copyright_descriptor",
         R"j({"copyright_identifier":1129271385,"copyright_identifier_ascii":"COPY",
         "additional_copyright_info":"ab"})j"},
        {kDvb, 0x0E, "C0 01 F4", "maximum_bitrate_descriptor",
         R"j({"maximum_bitrate":500,"maximum_bitrate_bps":200000})j"},
        {kDvb, 0x0F, "00 00 00 28", "private_data_indicator_descriptor",
         R"j({"private_data_indicator":40})j"},
        {kDvb, 0x13, "00 00 00 07 01 02", "carousel_identifier_descriptor",
         R"j({"carousel_id":7,"private_data":"0102"})j"},
        {kDvb, 0x14, "00 0A 01 00 02 AB CD EF", "association_tag_descriptor",
         R"j({"association_tag":10,"use":256,"selector":"abcd","private_data":"ef"})j"},
        // ETSI EN 300 468
        {kDvb, 0x40, "15 41 C3 A9", "network_name_descriptor",
         R"j({"network_name":{"text":"A\u00e9","charset":"UTF-8"}})j"},
        {kDvb, 0x40, "", "network_name_descriptor",
         R"j({"network_name":{"text":"","charset":"ISO 6937"}})j"},
        {kDvb, 0x41, "00 01 01 00 02 19", "service_list_descriptor",
         R"j({"services":[{"service_id":1,"service_type":{"value":1,"label":"digital television service"}},
         {"service_id":2,"service_type":{"value":25,
          "label":"advanced codec HD digital television service"}}]})j"},
        {kDvb, 0x42, "FF FF", "stuffing_descriptor", R"j({"stuffing_byte_count":2})j"},
        {kDvb, 0x43, "01 17 49 75 01 92 A1 02 75 00 03", "satellite_delivery_system_descriptor",
         R"j({"frequency_hz":11749750000,"orbital_position_degrees":19.2,
         "west_east_flag":{"value":1,"label":"east"},
         "polarization":{"value":1,"label":"linear, vertical"},
         "roll_off":{"value":0,"label":"0.35"},"modulation_system":{"value":0,"label":"DVB-S"},
         "modulation_type":{"value":1,"label":"QPSK"},"symbol_rate_baud":27500000,
         "fec_inner":{"value":3,"label":"3/4"}})j"},
        {kDvb, 0x44, "03 46 00 00 FF F2 03 00 69 00 0F", "cable_delivery_system_descriptor",
         R"j({"frequency_hz":346000000,"fec_outer":{"value":2,"label":"RS(204/188)"},
         "modulation":{"value":3,"label":"64-QAM"},"symbol_rate_baud":6900000,
         "fec_inner":{"value":15,"label":"no convolutional coding"}})j"},
        {kDvb, 0x45, "01 02 E5 C6 10 03 FF FF FF", "VBI_data_descriptor",
         R"j({"services":[{"data_service_id":{"value":1,"label":"EBU teletext"},
         "lines":[{"field_parity":true,"line_offset":5},{"field_parity":false,"line_offset":6}]},
         {"data_service_id":{"value":16},"reserved_byte_count":3}]})j"},
        {kDvb, 0x46, "65 6E 67 09 00", "VBI_teletext_descriptor",
         R"j({"pages":[{"language":"eng","teletext_type":{"value":1,"label":"initial Teletext page"},
         "teletext_magazine_number":1,"teletext_page_number":0,"page":"100"}]})j"},
        {kDvb, 0x47, "42 51", "bouquet_name_descriptor",
         R"j({"bouquet_name":{"text":"BQ","charset":"ISO 6937"}})j"},
        {kDvb, 0x48, "01 03 41 42 43 04 54 56 20 31", "service_descriptor",
         R"j({"service_type":{"value":1,"label":"digital television service"},
         "service_provider_name":{"text":"ABC","charset":"ISO 6937"},
         "service_name":{"text":"TV 1","charset":"ISO 6937"}})j"},
        // Name lengths running past the descriptor: the decoder keeps a partial record; the
        // dump shows only the names that were there.
        {kDvb, 0x48, "01 0A 41 42 43", "service_descriptor",
         R"j({"service_type":{"value":1,"label":"digital television service"},"truncated":true})j"},
        {kDvb, 0x48, "02 01 41 05 42", "service_descriptor",
         R"j({"service_type":{"value":2,"label":"digital radio sound service"},
         "service_provider_name":{"text":"A","charset":"ISO 6937"},"truncated":true})j"},
        {kDvb, 0x49, "80 47 42 52 46 52 41", "country_availability_descriptor",
         R"j({"country_availability_flag":true,"countries":["GBR","FRA"]})j"},
        {kDvb, 0x4A, "00 01 00 02 00 03 08 1E 00 04 00 05 AA", "linkage_descriptor",
         R"j({"transport_stream_id":1,"original_network_id":2,"service_id":3,
         "linkage_type":{"value":8,"label":"mobile hand-over"},
         "hand_over_type":{"value":1,
          "label":"hand-over to an identical service in a neighbouring country"},
         "origin_type":{"value":0,"label":"NIT"},"network_id":4,"initial_service_id":5,
         "private_data":"aa"})j"},
        {kDvb, 0x4A, "00 01 00 02 00 03 0D 12 34 C0", "linkage_descriptor",
         R"j({"transport_stream_id":1,"original_network_id":2,"service_id":3,
         "linkage_type":{"value":13,"label":"event linkage"},"target_event_id":4660,
         "target_listed":true,"event_simulcast":true,"private_data":""})j"},
        {kDvb, 0x4A, "00 01 00 02 00 03 0E", "linkage_descriptor",
         R"j({"transport_stream_id":1,"original_network_id":2,"service_id":3,
         "linkage_type":{"value":14,"label":"extended event linkage"},"private_data":""})j"},
        {kDvb, 0x4B, "00 01 00 02 00 03 00 04 00 05 00 06", "NVOD_reference_descriptor",
         R"j({"references":[{"transport_stream_id":1,"original_network_id":2,"service_id":3},
         {"transport_stream_id":4,"original_network_id":5,"service_id":6}]})j"},
        {kDvb, 0x4C, "00 2A", "time_shifted_service_descriptor",
         R"j({"reference_service_id":42})j"},
        {kDvb, 0x4D, "65 6E 67 03 4E 65 77 02 48 69", "short_event_descriptor",
         R"j({"language":"eng","event_name":{"text":"New","charset":"ISO 6937"},
         "text":{"text":"Hi","charset":"ISO 6937"}})j"},
        {kDvb, 0x4E, "01 65 6E 67 04 01 41 01 42 01 43", "extended_event_descriptor",
         R"j({"descriptor_number":0,"last_descriptor_number":1,"language":"eng",
         "items":[{"description":{"text":"A","charset":"ISO 6937"},
                   "item":{"text":"B","charset":"ISO 6937"}}],
         "text":{"text":"C","charset":"ISO 6937"}})j"},
        {kDvb, 0x4F, "00 01 00 02", "time_shifted_event_descriptor",
         R"j({"reference_service_id":1,"reference_event_id":2})j"},
        {kDvb, 0x50, "F1 03 01 65 6E 67 41", "component_descriptor",
         R"j({"stream_content":{"value":1,"label":"MPEG-2 video"},"stream_content_ext":15,
         "component_type":{"value":3,"label":"16:9 aspect ratio without pan vectors, 25 Hz"},
         "component_tag":1,"language":"eng","text":{"text":"A","charset":"ISO 6937"}})j"},
        {kDvb, 0x50, "F2 03 02 66 72 61", "component_descriptor",
         R"j({"stream_content":{"value":2,"label":"MPEG-1 Layer 2 audio"},"stream_content_ext":15,
         "component_type":{"value":3,"label":"stereo (2 channel)"},
         "component_tag":2,"language":"fra","text":{"text":"","charset":"ISO 6937"}})j"},
        {kDvb, 0x52, "05", "stream_identifier_descriptor", R"j({"component_tag":5})j"},
        {kDvb, 0x53, "0B 00 18 10 FF", "CA_identifier_descriptor",
         R"j({"ca_system_ids":[2816,6160]})j"},
        {kDvb, 0x54, "12 00 F3 07", "content_descriptor",
         R"j({"contents":[{"content_nibble_level_1":{"value":1,"label":"movie/drama"},
         "content_nibble_level_2":{"value":2,"label":"adventure/western/war"},"user_byte":0},
         {"content_nibble_level_1":{"value":15,"label":"user defined"},
          "content_nibble_level_2":{"value":3,"label":"user defined"},"user_byte":7}]})j"},
        {kDvb, 0x55, "47 42 52 09 46 52 41 00 44 45 55 11", "parental_rating_descriptor",
         R"j({"ratings":[{"country":"GBR","rating":{"value":9,"label":"minimum age 12"}},
         {"country":"FRA","rating":{"value":0,"label":"undefined"}},
         {"country":"DEU","rating":{"value":17,"label":"defined by the broadcaster"}}]})j"},
        {kDvb, 0x56, "64 65 75 11 50 65 6E 67 10 88", "teletext_descriptor",
         R"j({"pages":[{"language":"deu","teletext_type":{"value":2,"label":"Teletext subtitle page"},
         "teletext_magazine_number":1,"teletext_page_number":80,"page":"150"},
         {"language":"eng","teletext_type":{"value":2,"label":"Teletext subtitle page"},
          "teletext_magazine_number":0,"teletext_page_number":136,"page":"888"}]})j"},
        {kDvb, 0x58, "45 53 50 0F 01 30 C0 79 12 45 00 02 00", "local_time_offset_descriptor",
         R"j({"offsets":[{"country":"ESP","country_region_id":3,"local_time_offset":"-01:30",
         "time_of_change":"1993-10-13T12:45:00Z","next_time_offset":"-02:00"}]})j"},
        {kDvb, 0x59, "65 6E 67 10 00 01 00 02", "subtitling_descriptor",
         R"j({"subtitles":[{"language":"eng","subtitling_type":{"value":16,
         "label":"DVB subtitles (normal), no monitor aspect ratio criticality"},
         "composition_page_id":1,"ancillary_page_id":2}]})j"},
        {kDvb, 0x5A, "02 D3 44 40 1F 82 12 FF FF FF FF", "terrestrial_delivery_system_descriptor",
         R"j({"centre_frequency_hz":474000000,"bandwidth":{"value":0,"label":"8 MHz"},
         "priority":{"value":1,"label":"HP (high priority)"},
         "time_slicing_indicator":{"value":1,"label":"not used"},"time_slicing_used":false,
         "mpe_fec_indicator":{"value":1,"label":"not used"},"mpe_fec_used":false,"constellation":{"value":2,"label":"64-QAM"},
         "hierarchy_information":{"value":0,"label":"non-hierarchical, native interleaver"},
         "code_rate_hp_stream":{"value":2,"label":"3/4"},
         "code_rate_lp_stream":{"value":0,"label":"1/2"},
         "guard_interval":{"value":2,"label":"1/8"},
         "transmission_mode":{"value":1,"label":"8k"},"other_frequency_flag":false})j"},
        {kDvb, 0x62, "01 01 17 49 75", "frequency_list_descriptor",
         R"j({"coding_type":{"value":1,"label":"satellite"},"centre_frequencies_hz":[11749750000]})j"},
        {kDvb, 0x62, "FE 03 46 00 00", "frequency_list_descriptor",
         R"j({"coding_type":{"value":2,"label":"cable"},"centre_frequencies_hz":[346000000]})j"},
        {kDvb, 0x62, "03 02 D3 44 40", "frequency_list_descriptor",
         R"j({"coding_type":{"value":3,"label":"terrestrial"},"centre_frequencies_hz":[474000000]})j"},
        {kDvb, 0x62, "00 00 00 00 05", "frequency_list_descriptor",
         R"j({"coding_type":{"value":0,"label":"not defined"},"centre_frequencies":[5]})j"},
        {kDvb, 0x66, "00 06 01 02", "data_broadcast_id_descriptor",
         R"j({"data_broadcast_id":{"value":6,"label":"data carousel"},"id_selector":"0102"})j"},
        {kDvb, 0x69, "F8 4A 8F", "PDC_descriptor",
         R"j({"programme_identification_label":{"day":16,"month":9,"hour":10,"minute":15}})j"},
        {kDvb, 0x73, "61 2E 63 6F 6D", "default_authority_descriptor",
         R"j({"default_authority":"a.com"})j"},
        {kDvb, 0x76, "04 04 2F 61 62 63 09 12 34", "content_identifier_descriptor",
         R"j({"crids":[{"crid_type":{"value":1,"label":"item"},
         "crid_location":{"value":0,"label":"carried explicitly"},"crid":"/abc"},
         {"crid_type":{"value":2,"label":"series"},
          "crid_location":{"value":1,"label":"carried in the CIT"},"crid_ref":4660}]})j"},
        {kDvb, 0x7C, "58 80 41 AA", "AAC_descriptor",
         R"j({"profile_and_level":88,"aac_type_flag":true,"aac_type":65,"saoc_de_flag":false,
         "additional_info":"aa"})j"},
        {kDvb, 0x7C, "51", "AAC_descriptor",
         R"j({"profile_and_level":81,"aac_type_flag":false,"saoc_de_flag":false,"additional_info":""})j"},
        // User-defined tags whose meaning depends on the stream.
        {kDvb, 0x83, "00 01 FC 0A 00 02 7F FF", "logical_channel_number_descriptor",
         R"j({"channels":[{"service_id":1,"visible_service_flag":true,"logical_channel_number":10},
         {"service_id":2,"visible_service_flag":false,"logical_channel_number":1023}]})j"},
        {kAtsc, 0x83, "00 01 FC 0A", "unknown_descriptor", nullptr},
        {kDvb, 0x87, "01 01 58 44 45 55 04 00 01 FC 0A", "logical_channel_v2_descriptor",
         R"j({"channel_lists":[{"channel_list_id":1,"channel_list_name":{"text":"X","charset":"ISO 6937"},
         "country_code":"DEU","channels":[{"service_id":1,"visible_service_flag":true,"logical_channel_number":10}]}]})j",
         ZEDERI9_PDS_EICTA},
        {kDvb, 0x87, "02 00 44 4E 4B 00", "logical_channel_descriptor_v2",
         R"j({"channel_lists":[{"channel_list_id":2,"channel_list_name":{"text":"","charset":"ISO 6937"},
         "country_code":"DNK","channels":[]}]})j",
         ZEDERI9_PDS_NORDIG},
        {kDvb, 0x87, "02 00 44 4E 4B 03 00 01 FC", "logical_channel_descriptor_v2", nullptr,
         ZEDERI9_PDS_NORDIG},
        {kDvb, 0x87, "02 00 44 4E 4B 00", "unknown_descriptor", nullptr},
        {kAtsc, 0x87, "C1 05 01 01 F2 0A 01 65 6E 67 01 00 00 02 54 56",
         "content_advisory_descriptor",
         R"j({"rating_regions":[{"rating_region":5,"rated_dimensions":[{"rating_dimension_j":1,"rating_value":2}],
         "rating_description":[{"language":"eng","text":"TV"}]}]})j"},
        {kAtsc, 0x87, "C1 05", "content_advisory_descriptor", nullptr},
        {kDvb, 0x88, "00 01 FC 0A", "HD_simulcast_logical_channel_descriptor",
         R"j({"channels":[{"service_id":1,"visible_service_flag":true,"logical_channel_number":10}]})j",
         ZEDERI9_PDS_EICTA},
        {kDvb, 0x88, "00 01 FC", "HD_simulcast_logical_channel_descriptor", nullptr,
         ZEDERI9_PDS_EICTA},
        {kDvb, 0x88, "00 01 FC 0A", "unknown_descriptor", nullptr, ZEDERI9_PDS_NORDIG},
        {kDvb, 0x8A, "01", "cue_identifier_descriptor",
         R"j({"cue_stream_type":{"value":1,"label":"all commands"}})j"},
        {kAtsc, 0x8A, "00", "cue_identifier_descriptor",
         R"j({"cue_stream_type":{"value":0,"label":"splice_insert, splice_null, splice_schedule"}})j"},
        {kDvb, 0x81, "08 38 0F 09", "unknown_descriptor", nullptr},
        // ATSC A/52 and A/65
        {kAtsc, 0x81, "08 38 0F 09", "AC-3_audio_stream_descriptor",
         R"j({"sample_rate_code":{"value":0,"label":"48 kHz"},"bsid":8,
         "bit_rate_code":{"value":14,"label":"384 kbit/s"},
         "surround_mode":{"value":0,"label":"not indicated"},
         "bsmod":{"value":0,"label":"main audio service: complete main"},
         "num_channels":{"value":7,"label":"3/2"},"full_svc":true,"langcod":9,"mainid":0,
         "priority":0})j"},
        {kAtsc, 0x81, "08 B8 4F 09 00 0B 48 65 6C 6C 6F 80 65 6E 67",
         "AC-3_audio_stream_descriptor",
         R"j({"sample_rate_code":{"value":0,"label":"48 kHz"},"bsid":8,
         "bit_rate_code":{"value":46,"label":"up to 384 kbit/s"},
         "surround_mode":{"value":0,"label":"not indicated"},
         "bsmod":{"value":2,"label":"associated service: visually impaired"},
         "num_channels":{"value":7,"label":"3/2"},"full_svc":true,"langcod":9,"asvcflags":0,
         "text":"Hello","language":"eng"})j"},
        {kAtsc, 0x86, "E1 65 6E 67 C5 C0 FF", "caption_service_descriptor",
         R"j({"services":[{"language":"eng","digital_cc":true,"caption_service_number":5,
         "easy_reader":true,"wide_aspect_ratio":true}]})j"},
        {kAtsc, 0x86, "E1 65 6E 67 01 00 FF", "caption_service_descriptor",
         R"j({"services":[{"language":"eng","digital_cc":false,"line21_field":true,
         "easy_reader":false,"wide_aspect_ratio":false}]})j"},
        {kAtsc, 0xA0, "01 65 6E 67 01 00 00 04 4B 42 43 44", "extended_channel_name_descriptor",
         R"j({"long_channel_name":[{"language":"eng","text":"KBCD"}]})j"},
        {kAtsc, 0xA1, "E1 00 01 02 E1 01 65 6E 67", "service_location_descriptor",
         R"j({"pcr_pid":256,"elements":[{"stream_type":{"value":2,"label":"MPEG-2 video"},
         "elementary_pid":257,"language":"eng"}]})j"},
        {kAtsc, 0xA2, "E1 FC 1E F0 28 02", "time_shifted_service_descriptor",
         R"j({"services":[{"time_shift":30,"major_channel_number":10,"minor_channel_number":2}]})j"},
        {kAtsc, 0xA2, "E1", "time_shifted_service_descriptor", nullptr},
        {kAtsc, 0xA3, "01 65 6E 67 01 00 00 07 61 75 64 69 6F 2D 31", "component_name_descriptor",
         R"j({"component_name_string":[{"language":"eng","text":"audio-1"}]})j"},
        {kAtsc, 0xAA, "", "redistribution_control_descriptor", R"j({"rc_information":""})j"},
        {kAtsc, 0xCC, "C0 C2 B0 65 6E 67", "E-AC-3_audio_stream_descriptor",
         R"j({"bsid_flag":true,"mainid_flag":false,"asvc_flag":false,"mixinfoexists":false,
         "substream1_flag":false,"substream2_flag":false,"substream3_flag":false,
         "full_service_flag":true,"audio_service_type":{"value":0,"label":"complete main"},
         "number_of_channels":{"value":2,"label":"2 channel (stereo)"},"language_flag":true,
         "language_flag_2":false,"bsid":16,"language":"eng","additional_info":""})j"},
        {kDvb, 0xCC, "C0 C2 30", "unknown_descriptor", nullptr},
        {kAtsc, 0xAD, "41 54 53 43 01", "ATSC_private_information_descriptor",
         R"j({"format_identifier":1096045379,"format_identifier_ascii":"ATSC","private_data":"01"})j"},
        // ISO/IEC 13818-1, the systems codecs added since.
        {kAtsc, 0x10, "C0 27 10 C3 FF FF", "smoothing_buffer_descriptor",
         R"j({"sb_leak_rate":10000,"sb_size":262143})j"},
        {kDvb, 0x11, "FF", "STD_descriptor", R"j({"leak_valid_flag":true})j"},
        {kDvb, 0x12, "80 0F", "IBP_descriptor",
         R"j({"closed_gop_flag":true,"identical_gop_flag":false,"max_gop_length":15})j"},
        {kDvb, 0x1B, "F5", "MPEG-4_video_descriptor",
         R"j({"MPEG-4_visual_profile_and_level":245})j"},
        {kDvb, 0x25, "00 10 11 01 BF 02 AA BB 00 07 00 09 00 0A", "metadata_pointer_descriptor",
         R"j({"metadata_application_format":{"value":16,"label":"ISO 15706 (ISAN) in binary form"},
         "metadata_format":{"value":17,"label":"ISO/IEC 15938-1 BiM"},"metadata_service_id":1,
         "metadata_locator_record_flag":true,
         "MPEG_carriage_flags":{"value":1,"label":"another transport stream"},
         "metadata_locator_record":"aabb","program_number":7,"transport_stream_location":9,
         "transport_stream_id":10,"private_data":""})j"},
        {kDvb, 0x25, "00 10 11 01 1F 00", "metadata_pointer_descriptor", nullptr},
        {kDvb, 0x26, "FF FF 41 42 43 44 10 01 8F 09", "metadata_descriptor",
         R"j({"metadata_application_format":{"value":65535,
           "label":"defined by metadata_application_format_identifier"},
         "metadata_application_format_identifier":1094861636,
         "metadata_application_format_identifier_ascii":"ABCD",
         "metadata_format":{"value":16,"label":"ISO/IEC 15938-1 TeM"},"metadata_service_id":1,
         "decoder_config_flags":{"value":4,"label":"in another metadata service of the programme"},
         "DSM-CC_flag":false,"decoder_config_metadata_service_id":9,"private_data":""})j"},
        {kDvb, 0x39, "02 00 9F 43 FF 72 FA FB", "VVC_video_descriptor",
         R"j({"profile_idc":{"value":1,"label":"Main 10"},"tier_flag":false,"sub_profile_idc":[],
         "progressive_source_flag":true,"interlaced_source_flag":false,
         "non_packed_constraint_flag":false,"frame_only_constraint_flag":true,
         "level_idc":{"value":67,"label":"4.1"},"temporal_layer_subset_flag":true,
         "VVC_still_present_flag":true,"VVC_24hr_picture_present_flag":true,
         "HDR_WCG_idc":{"value":1,"label":"WCG only"},"video_properties_tag":2,
         "temporal_id_min":2,"temporal_id_max":3})j"},
        {kDvb, 0x3F, "02 01 02", "MPEG-2_extension_descriptor",
         R"j({"extension_descriptor_tag":2,"extension_data":"0102"})j"},
        {kAtsc, 0x3F, "03 FF FF 00 00 0E 10", "HEVC_timing_and_HRD_descriptor",
         R"j({"hrd_management_valid_flag":true,"target_schedule_idx_not_present_flag":true,
         "picture_and_timing_info_present":true,"90kHz_flag":true,"num_units_in_tick":3600})j"},
        {kDvb, 0x3F, "03 0A", "HEVC_timing_and_HRD_descriptor",
         R"j({"hrd_management_valid_flag":false,"target_schedule_idx_not_present_flag":false,
         "target_schedule_idx":5,"picture_and_timing_info_present":false})j"},
        {kDvb, 0x3F, "03 FF", "HEVC_timing_and_HRD_descriptor", nullptr},
        {kDvb, 0x3F, "06 00 01 05 03 C1 0B 03", "HEVC_hierarchy_extension_descriptor",
         R"j({"extension_dimension_bits":1,"hierarchy_layer_index":1,"temporal_id":2,
         "nuh_layer_id":1,"tref_present_flag":true,"hierarchy_channel":2,
         "hierarchy_ext_embedded_layer_index":[0]})j"},
        {kDvb, 0x3F, "07 7F 00 10 BF 00 01 00 02", "green_extension_descriptor",
         R"j({"constant_backlight_voltage_time_interval":[16],"max_variation":[1,2]})j"},
        {kDvb, 0x3F, "08 0B FF C6 02 0C 0D", "MPEG-H_3dAudio_descriptor",
         R"j({"mpegh3daProfileLevelIndication":11,"interactivityEnabled":true,
         "compatibleProfileSetsPresent":true,"referenceChannelLayout":6,
         "CompatibleSetIndication":"0c0d","reserved":""})j"},
        {kDvb, 0x3F, "05 C0 01 07 01 C2 C1 C3 83", "HEVC_operation_point_descriptor",
         R"j({"profile_tier_level_info":[],"operation_points":[{"target_ols":7,
         "ES":[{"prepend_dependencies":true,"ES_reference":2}],
         "layers":[{"necessary_layer_flag":true,"output_layer_flag":true,"ptl_ref_idx":3}],
         "avg_bit_rate_info_flag":false,"max_bit_rate_info_flag":false,
         "constant_frame_rate_info_idc":0,"applicable_temporal_id":3}]})j"},
        {kAtsc, 0x3F, "05 C0 01 07 00 C0 88 F0 19", "HEVC_operation_point_descriptor",
         R"j({"profile_tier_level_info":[],"operation_points":[{"target_ols":7,"ES":[],
         "layers":[],"avg_bit_rate_info_flag":false,"max_bit_rate_info_flag":false,
         "constant_frame_rate_info_idc":1,"applicable_temporal_id":0,
         "frame_rate_indicator":25}]})j"},
        // Refused by the codec: named, not decoded.
        {kDvb, 0x0A, "65 6E 67", "ISO_639_language_descriptor", nullptr},
        {kDvb, 0x41, "00 01 01 00", "service_list_descriptor", nullptr},
        {kDvb, 0x43, "01 17 49 75 01 92 A1 02 75 00", "satellite_delivery_system_descriptor",
         nullptr},
        {kDvb, 0x76, "0A 00", "content_identifier_descriptor", nullptr},
        {kAtsc, 0x86, "E1 65 6E 67 C5 C0", "caption_service_descriptor", nullptr},
        // The codecs of today's broadcasts.
        {kDvb, 0x1C, "58", "MPEG-4_audio_descriptor", R"j({"MPEG-4_audio_profile_and_level":88})j"},
        {kDvb, 0x28, "64 00 28 3F", "AVC_video_descriptor",
         R"j({"AVC_24_hour_picture_flag":false,"AVC_compatible_flags":0,"AVC_still_present":false,"constraint_set0_flag":false,"constraint_set1_flag":false,"constraint_set2_flag":false,"constraint_set3_flag":false,"constraint_set4_flag":false,"constraint_set5_flag":false,"frame_packing_SEI_not_present_flag":true,"level_idc":{"label":"4.0","value":40},"profile_idc":{"label":"High","value":100}})j"},
        {kDvb, 0x2A, "7E 9F", "AVC_timing_and_HRD_descriptor",
         R"j({"fixed_frame_rate_flag":true,"hrd_management_valid_flag":false,"picture_and_timing_info_present":false,"picture_to_display_conversion_flag":false,"temporal_poc_flag":false})j"},
        {kDvb, 0x2B, "01 02 00", "MPEG-2_AAC_audio_descriptor",
         R"j({"MPEG-2_AAC_additional_information":0,"MPEG-2_AAC_channel_configuration":2,"MPEG-2_AAC_profile":{"label":"LC","value":1}})j"},
        {kDvb, 0x38, "01 60 00 00 00 B0 00 00 00 00 00 5D 1F", "HEVC_video_descriptor",
         R"j({"HDR_WCG_idc":{"label":"no indication","value":3},"HEVC_24hr_picture_present_flag":false,"HEVC_still_present_flag":false,"copied_44bits":0,"frame_only_constraint_flag":true,"interlaced_source_flag":false,"level_idc":{"label":"3.1","value":93},"non_packed_constraint_flag":true,"profile_compatibility_indication":1610612736,"profile_idc":{"label":"Main","value":1},"profile_space":0,"progressive_source_flag":true,"sub_pic_hrd_params_not_present_flag":true,"temporal_layer_subset_flag":false,"tier_flag":{"label":"Main","value":0}})j"},
        {kDvb, 0x5F, "00 00 00 28", "private_data_specifier_descriptor",
         R"j({"private_data_specifier":{"label":"EACEM/EICTA","value":40}})j"},
        {kDvb, 0x6A, "C0 42 08", "AC-3_descriptor",
         R"j({"additional_info":"","asvc_flag":false,"bsid":8,"bsid_flag":true,"component_type":{"enhanced_ac3":false,"full_service":true,"number_of_channels":{"label":"2 channel (stereo)","value":2},"service_type":{"label":"complete main","value":0},"value":66},"component_type_flag":true,"mainid_flag":false})j"},
        {kDvb, 0x6F, "00 10 E1", "application_signalling_descriptor",
         R"j({"applications":[{"AIT_version_number":1,"application_type":{"label":"HbbTV","value":16}}]})j"},
        {kDvb, 0x79, "13", "S2_satellite_delivery_system_descriptor",
         R"j({"TS_GS_mode":{"label":"transport stream","value":3},"multiple_input_stream_flag":false,"not_timeslice_flag":true,"scrambling_sequence_selector":false})j"},
        {kDvb, 0x7A, "88 C2",
         "enhanced_AC-3_descriptor", R"j({"additional_info":"","asvc_flag":false,"bsid_flag":false,"component_type":{"enhanced_ac3":true,"full_service":true,"number_of_channels":{"label":"2 channel (stereo)","value":2},"service_type":{"label":"complete main","value":0},"value":194},"component_type_flag":true,"mainid_flag":false,"mixinfoexists":true,"substream1_flag":false,"substream2_flag":false,"substream3_flag":false})j"},
        {kDvb, 0x7B, "D9 08 3F 80 00", "DTS_descriptor",
         R"j({"additional_info":"","bit_rate_code":36,"extended_surround_flag":0,"fsize":8128,"lfe_flag":false,"nblks":16,"sample_rate_code":{"label":"48 kHz","value":13},"surround_mode":0})j"},
        {kDvb, 0x60, "00 01 00 02 00 03", "service_move_descriptor",
         R"j({"new_original_network_id":1,"new_transport_stream_id":2,"new_service_id":3})j"},
        {kDvb, 0x65, "02", "scrambling_descriptor",
         R"j({"scrambling_mode":{"label":"DVB-CSA2","value":2}})j"},
        {kDvb, 0x78, "0B 00 00 64 AA", "ECM_repetition_rate_descriptor",
         R"j({"CA_system_id":2816,"ECM_repetition_rate_ms":100,"private_data":"aa"})j"},
        {kDvb, 0x78, "0B 00 00", "ECM_repetition_rate_descriptor", nullptr},
        {kDvb, 0x6B, "05", "ancillary_data_descriptor",
         R"j({"ancillary_data_identifier":{"value":5,"set":["DVD-Video Ancillary Data",
         "Announcement Switching Data"]}})j"},
        {kDvb, 0x70, "08", "adaptation_field_data_descriptor",
         R"j({"adaptation_field_data_identifier":{"value":8,"set":["TSAP_timeline"]}})j"},
        {kDvb, 0x71, "74 76 31", "service_identifier_descriptor",
         R"j({"textual_service_identifier":"tv1"})j"},
        {kDvb, 0x75, "12 34 FC 00 01 F9", "TVA_id_descriptor",
         R"j({"ids":[{"TVA_id":4660,"running_status":{"value":4,"label":"running"}},
         {"TVA_id":1,"running_status":{"value":1,"label":"not running"}}]})j"},
        {kDvb, 0x75, "12 34", "TVA_id_descriptor", nullptr},
        {kDvb, 0x5B, "65 6E 67 02 4E 31 66 72 61 00", "multilingual_network_name_descriptor",
         R"j({"names":[{"ISO_639_language_code":"eng","network_name":{"text":"N1","charset":"ISO 6937"}},
         {"ISO_639_language_code":"fra","network_name":{"text":"","charset":"ISO 6937"}}]})j"},
        {kDvb, 0x5C, "64 65 75 01 42", "multilingual_bouquet_name_descriptor",
         R"j({"names":[{"ISO_639_language_code":"deu","bouquet_name":{"text":"B","charset":"ISO 6937"}}]})j"},
        {kDvb, 0x5D, "65 6E 67 01 50 02 53 31", "multilingual_service_name_descriptor",
         R"j({"names":[{"ISO_639_language_code":"eng",
         "service_provider_name":{"text":"P","charset":"ISO 6937"},
         "service_name":{"text":"S1","charset":"ISO 6937"}}]})j"},
        {kDvb, 0x5E, "07 65 6E 67 01 54", "multilingual_component_descriptor",
         R"j({"component_tag":7,"names":[{"ISO_639_language_code":"eng",
         "text_description":{"text":"T","charset":"ISO 6937"}}]})j"},
        {kDvb, 0x5B, "65 6E 67 05 4E", "multilingual_network_name_descriptor", nullptr},
        {kDvb, 0x5D, "65 6E 67 01 50", "multilingual_service_name_descriptor", nullptr},
        {kDvb, 0x67, "44 56 42", "transport_stream_descriptor", R"j({"byte":"DVB"})j"},
        {kDvb, 0x68, "41 42", "DSNG_descriptor", R"j({"byte":"AB"})j"},
        {kDvb, 0x7E, "FB", "FTA_content_management_descriptor",
         R"j({"user_defined":true,"do_not_scramble":true,
         "control_remote_access_over_internet":{"value":1,
           "label":"redistribution over the Internet enabled, managed domain only"},
         "do_not_apply_revocation":true})j"},
        {kDvb, 0x7E, "", "FTA_content_management_descriptor", nullptr},
        {kDvb, 0x72, "FF 00 01 01 02", "service_availability_descriptor",
         R"j({"availability_flag":true,"cell_id":[1,258]})j"},
        {kDvb, 0x72, "80 00", "service_availability_descriptor", nullptr},
        {kDvb, 0x51, "B9 17 F9 02 C0 C1 02 23 3A 10 01 00 65", "mosaic_descriptor",
         R"j({"mosaic_entry_point":true,"number_of_horizontal_elementary_cells":3,
         "number_of_vertical_elementary_cells":1,"logical_cells":[{"logical_cell_id":5,
         "logical_cell_presentation_info":{"value":1,"label":"video"},"elementary_cell_id":[0,1],
         "cell_linkage_info":{"value":2,"label":"service related"},"original_network_id":9018,
         "transport_stream_id":4097,"service_id":101}]})j"},
        {kDvb, 0x51, "B9 17 F9 00", "mosaic_descriptor", nullptr},
        {kDvb, 0x57, "E5 CD A8 34 34 30 32 30 37 32 30 37 39 34 36 30 30 30 30",
         "telephone_descriptor",
         R"j({"foreign_availability":true,"connection_type":5,"country_prefix":"44",
         "international_area_code":"020","operator_code":"7","national_area_code":"20",
         "core_number":"79460000"})j"},
        {kDvb, 0x57, "C0 80", "telephone_descriptor", nullptr},
        {kDvb, 0x61, "4D AA", "short_smoothing_buffer_descriptor",
         R"j({"sb_size":{"value":1,"label":"1536 bytes"},
         "sb_leak_rate":{"value":13,"label":"1.0 Mbit/s"},"DVB_reserved":"aa"})j"},
        {kDvb, 0x61, "", "short_smoothing_buffer_descriptor", nullptr},
        {kDvb, 0x63, "C0 00 01 C0 00 02 C0 03", "partial_transport_stream_descriptor",
         R"j({"peak_rate":1,"peak_rate_bps":400,"minimum_overall_smoothing_rate":{"value":2},
         "minimum_overall_smoothing_rate_bps":800,"maximum_overall_smoothing_buffer":{"value":3}})j"},
        {kDvb, 0x63, "C0 92 7C FF FF FF FF FF", "partial_transport_stream_descriptor",
         R"j({"peak_rate":37500,"peak_rate_bps":15000000,
         "minimum_overall_smoothing_rate":{"value":4194303,"label":"undefined"},
         "maximum_overall_smoothing_buffer":{"value":16383,"label":"undefined"}})j"},
        {kDvb, 0x63, "C0 00 01 C0 00 02 C0", "partial_transport_stream_descriptor", nullptr},
        {kDvb, 0x64, "00 05 0A 02 7F 01 64 65 75 04 4E 65 77 73", "data_broadcast_descriptor",
         R"j({"data_broadcast_id":{"value":5,"label":"multiprotocol encapsulation"},
         "component_tag":10,"selector":"7f01","multiprotocol_encapsulation_info":{
         "MAC_address_range":3,"MAC_IP_mapping_flag":true,
         "alignment_indicator":{"value":1,"label":"32 bits"},"max_sections_per_datagram":1},
         "language":"deu","text":{"text":"News","charset":"ISO 6937"}})j"},
        {kDvb, 0x64,
         "00 07 0B 17 BF 80 00 00 02 00 00 27 10 00 00 27 10 C0 01 00 65 6E 67 03 61 62 63 65 "
         "6E 67 00",
         "data_broadcast_descriptor",
         R"j({"data_broadcast_id":{"value":7,"label":"object carousel"},"component_tag":11,
         "selector":"bf800000020000271000002710c00100656e6703616263","object_carousel_info":{
         "carousel_type_id":{"value":2,"label":"two layer carousel"},"transaction_id":2147483650,
         "time_out_value_DSI":10000,"time_out_value_DII":10000,"leak_rate":256,
         "object_names":[{"language":"eng","object_name":{"text":"abc","charset":"ISO 6937"}}]},
         "language":"eng","text":{"text":"","charset":"ISO 6937"}})j"},
        {kDvb, 0x64, "00 06 01 01 AA 65 6E 67 00", "data_broadcast_descriptor",
         R"j({"data_broadcast_id":{"value":6,"label":"data carousel"},"component_tag":1,
         "selector":"aa","language":"eng","text":{"text":"","charset":"ISO 6937"}})j"},
        {kDvb, 0x64, "00 05 01 00 65 6E 67", "data_broadcast_descriptor", nullptr},
        {kDvb, 0x6C, "00 01 20 00 F0 00 01 00 20 08 01 20 10 F0 10 00 80 04",
         "cell_list_descriptor",
         R"j({"cells":[{"cell_id":1,"cell_latitude":8192,"cell_longitude":-4096,
         "cell_extent_of_latitude":16,"cell_extent_of_longitude":32,"subcells":[{
         "cell_id_extension":1,"subcell_latitude":8208,"subcell_longitude":-4080,
         "subcell_extent_of_latitude":8,"subcell_extent_of_longitude":4}]}]})j"},
        {kDvb, 0x6C, "00 01 20 00 F0 00 01 00 20", "cell_list_descriptor", nullptr},
        {kDvb, 0x6D, "00 01 03 04 18 40 05 01 03 10 4D 40", "cell_frequency_link_descriptor",
         R"j({"cells":[{"cell_id":1,"frequency_hz":506000000,"subcells":[{
         "cell_id_extension":1,"transposer_frequency_hz":514000000}]}]})j"},
        {kDvb, 0x6D, "00 01 03 04 18 40", "cell_frequency_link_descriptor", nullptr},
        {kDvb, 0x6E, "00 13 08 19 23 3A 10 01 00 66 05", "announcement_support_descriptor",
         R"j({"announcement_support_indicator":{"value":19,
         "set":["emergency alarm","road traffic flash","news flash"]},"announcements":[
         {"announcement_type":{"value":0,"label":"emergency alarm"},"reference_type":{"value":0,
         "label":"announcement is broadcast in the usual audio stream of the service"}},
         {"announcement_type":{"value":1,"label":"road traffic flash"},"reference_type":{"value":1,
         "label":"announcement is broadcast in a separate audio stream that is part of the service"},
         "original_network_id":9018,"transport_stream_id":4097,"service_id":102,
         "component_tag":5}]})j"},
        {kDvb, 0x6E, "00 13 19 23", "announcement_support_descriptor", nullptr},
        {kDvb, 0x74, "", "related_content_descriptor", "{}"},
        {kDvb, 0x74, "00", "related_content_descriptor", nullptr},
        {kDvb, 0x77, "BA 3F 50 AA BB", "time_slice_fec_identifier_descriptor",
         R"j({"time_slicing":true,
         "mpe_fec":{"value":1,"label":"MPE-FEC Reed-Solomon(255, 191, 64)"},
         "frame_size":{"value":2,"label":"1536 kbit, 768 rows"},"max_burst_duration":63,
         "max_average_rate":{"value":5,"label":"512 kbit/s"},"time_slice_fec_id":0,
         "id_selector":"aabb"})j"},
        {kDvb, 0x77, "BA 3F", "time_slice_fec_identifier_descriptor", nullptr},
        // ETSI TS 102 809, the AIT's own tag space
        {kAit, 0x15, "69 6E 64 65 78 2E 68 74 6D 6C", "simple_application_location_descriptor",
         R"j({"initial_path":"index.html"})j"},
        {kAit, 0x01, "65 6E 67 00", "application_name_descriptor",
         R"j({"names":[{"ISO_639_language_code":"eng",
           "application_name":{"text":"","charset":"ISO 6937"}}]})j"},
        {kAit, 0x01, "65 6E 67 02 54 56 64 65 75 01 41", "application_name_descriptor",
         R"j({"names":[{"ISO_639_language_code":"eng",
           "application_name":{"text":"TV","charset":"ISO 6937"}},
          {"ISO_639_language_code":"deu","application_name":{"text":"A","charset":"ISO 6937"}}]})j"},
        {kAit, 0x01, "65 6E 67 05 41", "application_name_descriptor", nullptr},
        {kAit, 0x00, "05 00 00 01 02 03 FF 01 01 02", "application_descriptor",
         R"j({"application_profiles":[{"application_profile":0,"version_major":1,
           "version_minor":2,"version_micro":3}],"service_bound_flag":true,
           "visibility":{"value":3,"label":"VISIBLE_ALL"},"application_priority":1,
           "transport_protocol_labels":[1,2]})j"},
        {kAit, 0x00, "04 00 00 01 02 03 FF", "application_descriptor", nullptr},
        {kAit, 0x02, "00 03 01 08 68 74 74 70 3A 2F 2F 61 01 02 78 2F",
         "transport_protocol_descriptor",
         R"j({"protocol_id":{"value":3,"label":"HTTP over the interaction channel"},
           "transport_protocol_label":1,"URL_base":"http://a","URL_extensions":["x/"]})j"},
        {kAit, 0x02, "00 01 02 FF 00 01 00 02 00 03 0A", "transport_protocol_descriptor",
         R"j({"protocol_id":{"value":1,"label":"object carousel"},"transport_protocol_label":2,
           "remote_connection":true,"original_network_id":1,"transport_stream_id":2,
           "service_id":3,"component_tag":10})j"},
        {kAit, 0x02, "00 02 03 7F FF 01 61", "transport_protocol_descriptor",
         R"j({"protocol_id":{"value":2,"label":"IP via DVB multiprotocol encapsulation"},
           "transport_protocol_label":3,"remote_connection":false,"alignment_indicator":true,
           "URLs":["a"]})j"},
        {kAit, 0x02, "01 00 04 AB CD", "transport_protocol_descriptor",
         R"j({"protocol_id":{"value":256},"transport_protocol_label":4,"selector":"abcd"})j"},
        {kAit, 0x02, "00 01 02 7F", "transport_protocol_descriptor", nullptr},
        {kAit, 0x02, "00 00 00", "transport_protocol_descriptor",
         R"j({"protocol_id":{"value":0},"transport_protocol_label":0,"selector":""})j"},
        {kAit, 0x16, "01", "application_usage_descriptor",
         R"j({"usage_type":{"value":1,"label":"digital teletext"}})j"},
        {kAit, 0x17, "02 05 68 74 74 70 3A 00", "simple_application_boundary_descriptor",
         R"j({"boundary_extensions":["http:",""]})j"},
        {kAit, 0x17, "02 05 68 74 74 70 3A", "simple_application_boundary_descriptor", nullptr},
        {kAit, 0x05, "00 00 00 0A 00 01 05", "external_application_authorisation_descriptor",
         R"j({"applications":[{"organisation_id":10,"application_id":1,
           "application_priority":5}]})j"},
        {kAit, 0x05, "00 00 00 0A 00 01", "external_application_authorisation_descriptor", nullptr},
        {kAit, 0x03, "", "DVB-J_application_descriptor", R"j({"parameters":[]})j"},
        {kAit, 0x03, "02 61 62 00", "DVB-J_application_descriptor",
         R"j({"parameters":["ab",""]})j"},
        {kAit, 0x03, "02 61", "DVB-J_application_descriptor", nullptr},
        {kAit, 0x04, "01 2F 00 62 64 2E 42 44 58 6C 65 74", "DVB-J_application_location_descriptor",
         R"j({"base_directory":"/","classpath_extension":"","initial_class":"bd.BDXlet"})j"},
        {kAit, 0x04, "03 2F 00", "DVB-J_application_location_descriptor", nullptr},
        {kAit, 0x06, "F3 01 02 61 62 7F 01 0A 00", "application_recording_descriptor",
         R"j({"scheduled_recording_flag":true,"trick_mode_aware_flag":true,
           "time_shift_flag":true,"dynamic_flag":true,"av_synced_flag":false,
           "initiating_replay_flag":false,"labels":[{"label":"ab","storage_properties":1}],
           "component_tags":[10],"private":"","reserved":""})j"},
        {kAit, 0x06, "F3", "application_recording_descriptor", nullptr},
        {kAit, 0x10, "01 BF 80 00 00 02 05", "application_storage_descriptor",
         R"j({"storage_property":1,"not_launchable_from_broadcast":true,
           "launchable_completely_from_cache":false,"is_launchable_with_older_version":true,
           "version":2,"priority":5})j"},
        // The parental rating descriptor of ETSI EN 300 468, which the AIT carries too.
        {kAit, 0x55, "46 52 41 09", "parental_rating_descriptor",
         R"j({"ratings":[{"country":"FRA","rating":{"value":9,"label":"minimum age 12"}}]})j"},
        {kDvb, 0x7F, "01 AA", "extension_descriptor",
         R"j({"descriptor_tag_extension":1,"selector":"aa"})j"},
        {kDvb, 0x7F, "04 00 12 34", "T2_delivery_system_descriptor",
         R"j({"T2_system_id":4660,"plp_id":0})j"},
        {kDvb, 0x7F, "06 05 65 6E 67", "supplementary_audio_descriptor",
         R"j({"ISO_639_language_code":"eng","editorial_classification":{"label":"audio description for the visually impaired","value":1},"language_code_present":true,"mix_type":{"label":"supplementary stream","value":0},"private_data":""})j"},
        {kDvb, 0x7F, "0B 00 01 00 02 00 03", "service_relocated_descriptor",
         R"j({"old_original_network_id":1,"old_service_id":3,"old_transport_stream_id":2})j"},
        {kDvb, 0x7F, "0B 00 01", "service_relocated_descriptor", nullptr},
        {kAtsc, 0x7F, "04 00 12 34", "unknown_descriptor", nullptr},
        // No codec: named where the standard names it, never decoded.
        {kDvb, 0xFE, "01 02", "unknown_descriptor", nullptr},
        {kDvb, 0x00, "", "unknown_descriptor", nullptr},
        {kAtsc, 0x48, "01 00 00", "unknown_descriptor", nullptr},
        {kSplice, 0x00, "43 55 45 49 00 00 01 35", "avail_descriptor",
         R"j({"provider_avail_id":309})j"},
        {kSplice, 0x01, "43 55 45 49 0A 5F 31 32", "DTMF_descriptor",
         R"j({"preroll":10,"dtmf_chars":"12"})j"},
        {kSplice, 0x02, "43 55 45 49 00 00 00 01", "segmentation_descriptor", nullptr},
        {kSplice, 0x02,
         "43 55 45 49 48 00 00 8E 7F CF 00 01 A5 99 B0 08 08 00 00 00 00 2C A0 A1 8A 34 02 "
         "00",
         "segmentation_descriptor",
         R"j({"segmentation_event_id":1207959694,"segmentation_event_cancel_indicator":false,
         "segmentation_event_id_compliance_indicator":true,"program_segmentation_flag":true,
         "segmentation_duration_flag":true,"delivery_not_restricted_flag":false,
         "web_delivery_allowed_flag":false,"no_regional_blackout_flag":true,
         "archive_allowed_flag":true,"device_restrictions":3,
         "segmentation_duration":{"ticks":27630000,"seconds":307.0},
         "segmentation_upid":{"type":{"value":8,"label":"TI"},"length":8,"ti":748724618},
         "segmentation_type_id":{"value":52,"label":"Provider Placement Opportunity Start"},
         "segment_num":2,"segments_expected":0})j"},
        {kSplice, 0x03, "43 55 45 49 00 00 5E 0E 2A 80 00 00 00 01 00 25", "time_descriptor",
         R"j({"tai_seconds":1577986688,"tai_ns":1,"utc_offset":37})j"},
        {kSplice, 0x04, "43 55 45 49 1F 05 65 6E 67 05", "audio_descriptor",
         R"j({"components":[{"component_tag":5,"iso_code":"eng","bit_stream_mode":0,
         "num_channels":2,"full_srvc_audio":true}]})j"},
        {kSplice, 0x00, "43 55 45 48 00 00 01 35", "avail_descriptor", nullptr},  // not CUEI
        {kSplice, 0x48, "01", "unknown_descriptor", nullptr},
};

// Adds nothing to the base class; it exists to tie the parameter type Row to a suite name. TEST_P
// and INSTANTIATE_TEST_SUITE_P must both use this name, or the body has no rows to run on.
class DumpDescriptorsRows : public testing::TestWithParam<Row> {};

// Runs once for each row of kRows. The checks on tag, name, length and raw hold for accepted and
// refused payloads alike, because the dump must show what was received even when it cannot
// interpret it; just "decoded" and "fields" depend on the outcome.
TEST_P(DumpDescriptorsRows, GivesNameRawAndFields) {
  const Row& row = GetParam();
  // Kept in a variable because it is used three times: to build the descriptor, for the expected
  // length and for the expected "raw".
  const Bytes payload = hex(row.payload);
  RawDescriptor d(row.tag, payload);
  ASSERT_NE(d.get(), nullptr);
  // The specifier is passed by hand here since a lone descriptor has no list before it. In a loop
  // descriptor_list_json finds it itself, as PrivateTagsTakeTheSpecifierInForce shows.
  const Json j = zddump::descriptor_json(d.get(), row.context, row.specifier);

  EXPECT_EQ(j["tag"], row.tag);
  EXPECT_EQ(j["name"], row.name);
  EXPECT_EQ(j["length"], payload.size());
  std::string raw = zdtest::to_hex(payload);
  // to_hex separates the bytes with spaces and "raw" does not: the payload 01 02 must be shown as
  // "0102".
  std::erase(raw, ' ');
  EXPECT_EQ(j["raw"], raw);
  // A null fields pointer is the table's way of saying refused or without a decoder, so this
  // comparison covers both outcomes in one line.
  EXPECT_EQ(j["decoded"], row.fields != nullptr);
  if (row.fields != nullptr) {
    // Fatal, because j is const and reading a missing key of a const object is undefined behaviour
    // in the JSON library.
    ASSERT_TRUE(j.contains("fields"));
    // Both sides are brought to the library's sorted object type first, so the key order of the
    // table does not matter. The order of array elements does, and so does each key: a field added
    // to a decoder fails its rows until they list it. The documented key order has a test of its
    // own below.
    EXPECT_EQ(plain(j["fields"]), nlohmann::json::parse(row.fields));
  } else {
    // "fields" must be absent, not null or empty. The related content descriptor shows the
    // difference: with an empty payload it is accepted and gives {}, with one byte it is refused
    // and has no "fields".
    EXPECT_FALSE(j.contains("fields"));
  }
}

// One test per row, so a wrong row fails alone and can be run alone by its name. Rows are read
// through the array when the tests are registered, and adding one needs nothing here.
INSTANTIATE_TEST_SUITE_P(DumpDescriptors, DumpDescriptorsRows, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& p) {
                           // The longest context name has 8 characters; with two separators, two
                           // hex digits and an index of up to 20 digits the name needs 33 bytes
                           // with its terminator.
                           char name[48];
                           std::snprintf(name, sizeof name, "%s_%02x_%zu",
                                         context_name(p.param.context), p.param.tag, p.index);
                           // The index keeps names unique, since context and tag repeat in the
                           // table. The first row becomes mpeg_dvb_02_0 and the second atsc_02_1.
                           // A row inserted in the middle shifts the numbers of those after it, so
                           // a test name noted earlier may then mean another row.
                           return std::string(name);
                         });

// The tag spaces that the coverage test and the random sweep walk through. A new enumerator of
// Context has to be added here as well, or neither test would look at its decoders.
constexpr Context kContexts[] = {Context::mpeg_dvb, Context::atsc, Context::splice, Context::ait};

// Every tag with a decoder has a row that shows its fields, in a tag space where it decodes.
TEST(DumpDescriptors, EveryRegisteredCodecHasADecodedRow) {
  // The combinations shown to decode by the table, as tag space, tag and specifier. Refused rows
  // are left out, so a decoder with nothing but refusals in the table still counts as uncovered. A
  // set, because many tags have several accepted rows for the same combination.
  std::set<std::tuple<int, int, uint32_t>> decoded;
  for (const Row& row : kRows)
    if (row.fields != nullptr)
      decoded.insert({static_cast<int>(row.context), row.tag, row.specifier});
  // Counts tag values, not decoders: a tag that decodes in several tag spaces, or under both
  // specifiers, adds one.
  int codecs = 0;
  // An int, because a uint8_t counter would wrap from 255 to 0 and the loop would not end.
  for (int tag = 0; tag < 256; ++tag) {
    // Both are per tag and gathered over the tag spaces and specifiers below. One accepted row in
    // any place where the tag decodes makes it covered, so a tag shared by two spaces can pass
    // with a row in one of them.
    bool registered = false, covered = false;
    for (Context c : kContexts) {
      // Zero stands for no specifier. Tried on 0x88 in the DVB space: with 0 there is no decoder
      // and the loop goes on; with EICTA there is one, and since the tag has none without a
      // specifier, it needs a row carrying EICTA. Tried on 0x83: it decodes with 0, so its row
      // without a specifier counts and the two other passes are skipped.
      for (uint32_t specifier : {0u, ZEDERI9_PDS_EICTA, ZEDERI9_PDS_NORDIG}) {
        if (!zddump::descriptor_has_decoder(static_cast<uint8_t>(tag), c, specifier)) continue;
        // A tag decoded whatever the specifier needs its row without one.
        if (specifier != 0 && zddump::descriptor_has_decoder(static_cast<uint8_t>(tag), c))
          continue;
        // Set before the table is looked up, so that a decoder without a row leaves registered
        // true and covered false, the mismatch reported below.
        registered = true;
        // The specifier is part of the key, so a row for 0x87 under NorDig does not answer for
        // 0x87 under EICTA at this lookup, though either one is enough to cover the tag.
        covered = covered || decoded.count({static_cast<int>(c), tag, specifier}) != 0;
      }
    }
    // Adds 1 or 0. It comes after the two inner loops, which is what makes the total one per tag.
    codecs += registered;
    // covered can become true just after registered has, so the two differ in one way: a decoder
    // exists and no accepted row shows it. The fix is a new row in kRows, with the specifier if
    // the tag needs one.
    EXPECT_EQ(covered, registered) << "tag 0x" << std::hex << tag << " has no decoded row";
  }
  // 0x02-0x0F, 0x13, 0x14, the 31 DVB tags (0x46 and 0x56 share one codec), six others; the
  // splice descriptors 0x00 and 0x01 (0x02-0x04 share their tags with MPEG codecs); the 37 tags
  // of today's codecs (0x7F one tag for the container and every extension tag); the private
  // tags 0x87 and 0x88 under their specifiers; the AIT's 0x15, 0x16 and 0x17 (its 0x00-0x04,
  // 0x06, 0x10 and 0x55 share their tags with splice, MPEG and DVB codecs); the DVB 0x51, 0x57,
  // 0x61, 0x63, 0x64, 0x6C, 0x6D, 0x6E, 0x74 and 0x77; the ATSC 0xA2, 0xA3, 0xAA, 0xAD and 0xCC;
  // the MPEG 0x10, 0x11, 0x12, 0x1B, 0x25, 0x26, 0x39 and 0x3F (one tag for the container and every
  // extension tag).
  EXPECT_EQ(codecs, 110);
}

// Asks for names and decoders by tag alone, with no payload, so the result depends on nothing but
// the tag space. The pairs show one tag known in one space and unknown in the other, or known in
// both under different names.
TEST(DumpDescriptors, TagSpacesDecideThePrivateTags) {
  EXPECT_EQ(zddump::descriptor_name(0x83, Context::mpeg_dvb), "logical_channel_number_descriptor");
  EXPECT_EQ(zddump::descriptor_name(0x83, Context::atsc), "unknown_descriptor");
  EXPECT_EQ(zddump::descriptor_name(0x81, Context::atsc), "AC-3_audio_stream_descriptor");
  EXPECT_EQ(zddump::descriptor_name(0x81, Context::mpeg_dvb), "unknown_descriptor");
  EXPECT_EQ(zddump::descriptor_name(0x02, Context::splice), "segmentation_descriptor");
  EXPECT_EQ(zddump::descriptor_name(0x02, Context::atsc), "video_stream_descriptor");
  EXPECT_TRUE(zddump::descriptor_has_decoder(0x02, Context::splice));
  // 0x05 is the registration descriptor of an MPEG stream. The splice space must not fall back on
  // the MPEG table for a tag it does not define, or a private splice descriptor would be decoded
  // as something it is not.
  EXPECT_FALSE(zddump::descriptor_has_decoder(0x05, Context::splice));
  EXPECT_FALSE(zddump::descriptor_has_decoder(0x48, Context::atsc));
  // The AIT's loops are a tag space of their own: 0x02 there is no video stream descriptor.
  EXPECT_NE(zddump::descriptor_name(0x02, Context::ait), "video_stream_descriptor");
  // 0x48 is the DVB service descriptor, which the AIT space does not take over. It does take over
  // some: the table has a row for the parental rating descriptor 0x55 in an AIT.
  EXPECT_FALSE(zddump::descriptor_has_decoder(0x48, Context::ait));
}

// A user-defined tag of a DVB loop takes its meaning from the last private_data_specifier before
// it: 0x87 is a logical channel descriptor of version 2 under EICTA and under NorDig, unknown
// without a specifier; the logical channel number 0x83 is decoded under any specifier or none.
TEST(DumpDescriptors, PrivateTagsTakeTheSpecifierInForce) {
  // Nine descriptors in three stretches: two before a specifier, then 0x5F with 0x28 and three
  // private tags, then 0x5F with 0x29 and two more. The payload "01 02" is used where the name
  // alone is of interest, since names do not depend on whether decoding succeeds.
  sectab_descriptor_t* list = sectab_NewDescriptor(0x87, 2, hex("01 02").data());
  // sectab_AddDescriptor returns the list, and the result is stored again after each call so that
  // list stays its head. The bytes come from temporaries that live until the end of the statement,
  // which is enough because the descriptor keeps its own.
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x83, 4, hex("00 01 FC 01").data()));
  // From here 0x28, EICTA, is in force. The specifier descriptor is itself an entry of the list
  // and takes index 2 of the result.
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x5F, 4, hex("00 00 00 28").data()));
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x87, 2, hex("01 02").data()));
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x88, 2, hex("01 02").data()));
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x83, 4, hex("00 01 FC 01").data()));
  // A later specifier replaces the earlier one; they do not add up. 0x88 was an EICTA tag a moment
  // ago and must be unknown again behind this one.
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x5F, 4, hex("00 00 00 29").data()));
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x87, 2, hex("01 02").data()));
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x88, 2, hex("01 02").data()));
  const Json j = zddump::descriptor_list_json(list, Context::mpeg_dvb);
  // The JSON holds its own values, so the list can go before the checks. Released here it is also
  // not lost when the fatal check below ends the test.
  sectab_DeleteDescriptors(list);
  ASSERT_EQ(j.size(), 9u);
  // 0x87 is at indexes 0, 3 and 7 and has three different names, for no specifier, EICTA and
  // NorDig. 0x83 is at 1 and 5 with the same name both times.
  const char* const names[] = {"unknown_descriptor",
                               "logical_channel_number_descriptor",
                               "private_data_specifier_descriptor",
                               "logical_channel_v2_descriptor",
                               "HD_simulcast_logical_channel_descriptor",
                               "logical_channel_number_descriptor",
                               "private_data_specifier_descriptor",
                               "logical_channel_descriptor_v2",
                               "unknown_descriptor"};
  for (size_t i = 0; i < j.size(); ++i) EXPECT_EQ(j[i]["name"], names[i]) << i;
  EXPECT_EQ(j[1]["decoded"], true);
  // The bytes 00 01 FC 01 are service 1 with the visible flag set and number 1 in the low ten
  // bits. Index 1 has no specifier before it and index 5 follows EICTA; both must decode.
  EXPECT_EQ(j[5]["decoded"], true);
  EXPECT_EQ(j[3]["decoded"], false);  // refused: its one list is cut short
  // The same rule without a list: the third argument gives the specifier in force and counts as
  // none when left out. 0x28 is the number that the 0x5F descriptor above carries.
  EXPECT_EQ(zddump::descriptor_name(0x88, Context::mpeg_dvb, 0x28),
            "HD_simulcast_logical_channel_descriptor");
  EXPECT_EQ(zddump::descriptor_name(0x88, Context::mpeg_dvb), "unknown_descriptor");
  // In an ATSC stream the tag has a fixed meaning, so a specifier passed along must change
  // nothing.
  EXPECT_EQ(zddump::descriptor_name(0x87, Context::atsc, 0x28), "content_advisory_descriptor");
}

// The MPEG-2 extension descriptor picks its codec by its extension tag as the DVB one does, in
// either stream; 0x04 there has no codec and stays in the container.
TEST(DumpDescriptors, Mpeg2ExtensionTagsPickTheirCodec) {
  // By tag alone no extension tag is known, so the name is that of the container. Just a
  // descriptor with a payload can get the more precise name.
  EXPECT_EQ(zddump::descriptor_name(0x3F, Context::atsc), "MPEG-2_extension_descriptor");
  // Extension tag 7 followed by two count bytes. The counts sit in the top two bits, so 3F means
  // zero entries for both lists; the table has a row with 7F and BF, which carry one and two
  // entries.
  RawDescriptor green(0x3F, hex("07 3F 3F"));
  EXPECT_EQ(zddump::descriptor_json(green.get(), Context::atsc)["name"],
            "green_extension_descriptor");
  // Accepted all the same: the container decoder takes the extension tag and keeps what follows as
  // raw extension data, so an unlisted extension is still shown as decoded.
  RawDescriptor af(0x3F, hex("04 00 80 01"));
  const Json j = zddump::descriptor_json(af.get(), Context::mpeg_dvb);
  EXPECT_EQ(j["name"], "MPEG-2_extension_descriptor");
  EXPECT_EQ(j["decoded"], true);
  // Without a payload there is not even an extension tag, which the container needs, so it is
  // refused.
  RawDescriptor empty(0x3F, Bytes{});
  EXPECT_EQ(zddump::descriptor_json(empty.get(), Context::mpeg_dvb)["decoded"], false);
}

// An extension descriptor is named and decoded by the line of its extension tag, the
// container's for a tag without one.
TEST(DumpDescriptors, ExtensionTagsPickTheirCodec) {
  EXPECT_EQ(zddump::descriptor_name(0x7F, Context::mpeg_dvb), "extension_descriptor");
  // Extension tag 0x20 is looked up first, and the name comes from the entry found there. Just the
  // name is checked, so the test does not depend on whether this short payload is accepted.
  RawDescriptor ttml(0x7F, hex("20 65 6E 67 00 00"));
  EXPECT_EQ(zddump::descriptor_json(ttml.get(), Context::mpeg_dvb)["name"],
            "TTML_subtitling_descriptor");
  // With no byte to select an entry the container's name is the fallback, and the container in
  // turn refuses a payload that lacks the tag. An extension tag that is present but has no decoder
  // is accepted instead: the table row "01 AA" shows it with its selector.
  RawDescriptor empty(0x7F, Bytes{});
  const Json j = zddump::descriptor_json(empty.get(), Context::mpeg_dvb);
  EXPECT_EQ(j["name"], "extension_descriptor");
  EXPECT_EQ(j["decoded"], false);
}

// The table test sorts keys before comparing, so a change of order would pass there. This test
// fixes the order twice, by walking the object and by comparing the rendered text.
TEST(DumpDescriptors, ObjectKeysComeInTheDocumentedOrder) {
  RawDescriptor d(0x52, hex("07"));
  const Json j = zddump::descriptor_json(d.get(), Context::mpeg_dvb);
  std::vector<std::string> keys;
  // Iteration gives the keys as they were inserted, because Json is the library's ordered type;
  // with the sorted type "decoded" would come first.
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"tag", "name", "length", "raw", "decoded", "fields"}));
  // The compact form has no spaces or line breaks, and tag 0x52 is written in decimal as 82. The
  // two raw string literals are joined by the compiler into one line of text.
  EXPECT_EQ(zddump::render_json(j),
            R"j({"tag":82,"name":"stream_identifier_descriptor","length":1,"raw":"07",)j"
            R"j("decoded":true,"fields":{"component_tag":7}})j");
}

TEST(DumpDescriptors, ListKeepsOrderAndDecodesOnce) {
  // A known tag, an unknown one and another known one: the unknown descriptor in the middle must
  // stay in its place, undecoded, and not stop the walk before the third.
  sectab_descriptor_t* list = sectab_NewDescriptor(0x52, 1, hex("01").data());
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0xFE, 2, hex("AA BB").data()));
  list = sectab_AddDescriptor(list, sectab_NewDescriptor(0x4C, 2, hex("00 09").data()));
  const Json first = zddump::descriptor_list_json(list, Context::mpeg_dvb);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]["name"], "stream_identifier_descriptor");
  EXPECT_EQ(first[1]["decoded"], false);
  EXPECT_EQ(first[2]["fields"]["reference_service_id"], 9);
  // The records are cached in the descriptors; a second pass shows the same.
  void* cached = list->p_decoded;
  EXPECT_NE(cached, nullptr);
  // The whole array is compared, so order, names and fields have to match those of the first pass.
  EXPECT_EQ(zddump::descriptor_list_json(list, Context::mpeg_dvb), first);
  EXPECT_EQ(list->p_decoded, cached);
  // Releases the cached records with the descriptors, so cached must not be read after this line.
  sectab_DeleteDescriptors(list);

  // A null pointer is how an empty loop looks, and it gives an empty array, so code reading the
  // dump can iterate without a special case. A missing single descriptor gives null, as there is
  // no object to show.
  EXPECT_EQ(zddump::descriptor_list_json(nullptr, Context::atsc), Json::array());
  EXPECT_TRUE(zddump::descriptor_json(nullptr, Context::atsc).is_null());
}

TEST(DumpDescriptors, MultipleStringsShowWhatIsText) {
  // Two strings: "eng" with a compressed segment and a text one, then "spa" cut short.
  const Bytes b = hex("02 65 6E 67 02 01 00 01 AA 00 00 02 48 69  73 70 61 01 00 00 05 41");
  // Traced: 02 announces two strings. The first is "eng" with two segments: type 01, one byte AA,
  // which is counted as undecoded, then type 00 with two bytes, "Hi". The second is "spa" with one
  // segment announcing five bytes where one is left, so its text stays empty and "truncated" is
  // set; the lone 41 is not shown.
  EXPECT_EQ(plain(zddump::atsc_multiple_string_json(b.data(), b.size())),
            nlohmann::json::parse(R"j([{"language":"eng","text":"Hi","undecoded_segments":1},
                                      {"language":"spa","text":"","truncated":true}])j"));
  // The first string is complete with zero segments, so its text is empty and nothing is marked.
  // The second has a single byte where a header needs four, three for the language and one for the
  // segment count. Its entry is still listed, with no language, because the bytes do not give one.
  const Bytes header_cut = hex("02 65 6E 67 00 73");
  EXPECT_EQ(plain(zddump::atsc_multiple_string_json(header_cut.data(), header_cut.size())),
            nlohmann::json::parse(R"j([{"language":"eng","text":""},{"truncated":true}])j"));
  EXPECT_EQ(zddump::atsc_multiple_string_json(nullptr, 0), Json::array());
}

// A UTF-8 DVB string (selector 0x15) is checked by the dump itself: iconv lets code points
// above U+10FFFF and five-byte forms through, and they are not UTF-8.
TEST(DumpDescriptors, Utf8NamesBeyondUnicodeBecomeReplacements) {
  // After the selector come F4 90 80 80, which would be U+110000, one past the last code point;
  // then "A"; then F8 88 80 80 80, a five-byte form; then F0 9F 98 80, a valid four-byte
  // character.
  RawDescriptor d(0x40, hex("15 F4 90 80 80 41 F8 88 80 80 80 F0 9F 98 80"));
  const Json j = zddump::descriptor_json(d.get(), Context::mpeg_dvb);
  // U+FFFD, the replacement character, written as its UTF-8 bytes so that the test does not depend
  // on the encoding of the source file.
  const std::string fffd = "\xEF\xBF\xBD";
  // One replacement per refused byte and not per sequence: four for the first, five for the
  // second. "A" between them and the valid character after them must survive, which shows that the
  // check picks up again right after a bad byte.
  EXPECT_EQ(j["fields"]["network_name"]["text"], fffd + fffd + fffd + fffd + "A" + fffd + fffd +
                                                     fffd + fffd + fffd + "\xF0\x9F\x98\x80");
  // The strict handler throws on a string that is not valid UTF-8, so this proves the text fit for
  // JSON independently of the comparison above.
  EXPECT_NO_THROW(j.dump(-1, ' ', false, Json::error_handler_t::strict));
}

TEST(DumpDescriptors, CodesAndLabels) {
  const Bytes code = hex("65 00 E9");
  // Latin-1 bytes become UTF-8: 65 stays "e" and E9 becomes C3 A9. The zero byte is replaced by
  // U+FFFD and not dropped, so the reader sees that a character was there, and it does not end the
  // text either.
  EXPECT_EQ(zddump::latin1_text(code.data(), code.size()), "e\xEF\xBF\xBD\xC3\xA9");
  // A code without a label gives an object with the value alone, not a null label. The label
  // functions return a null pointer for such codes, as checked below, and their result can be
  // handed straight to enum_json.
  EXPECT_EQ(plain(zddump::enum_json(7, nullptr)), nlohmann::json::parse(R"j({"value":7})j"));
  EXPECT_STREQ(zddump::running_status_label(4), "running");
  EXPECT_EQ(zddump::running_status_label(7), nullptr);
  EXPECT_STREQ(zddump::service_type_label(0x80), "user defined");
  // 0x80 lies in the user-defined range and has a label for the whole range; 0x09 has no meaning
  // assigned in the table and must not be given one.
  EXPECT_EQ(zddump::service_type_label(0x09), nullptr);
}

// A deterministic sweep: payloads of every length for every tag in every tag space, made of
// random bytes with a bias to small values so that the length and count fields inside often
// fit and the decoders accept them. Every object must serialise as strict UTF-8 JSON and
// render as text, and every decoder must accept some of them. Each tag space and tag draws
// from a generator of its own, so that a codec added for one tag leaves the payloads of the
// others as they were.
TEST(DumpDescriptors, RandomPayloadsAlwaysGiveValidJson) {
  // The output of std::mt19937 for a given seed is fixed by the C++ standard, so a failing payload
  // comes back on each platform. Below, the seed is a base plus 256 times the tag space plus the
  // tag; as the tag is under 256, no two combinations share a sequence.
  std::mt19937 rng;
  auto next_byte = [&] {
    // One draw supplies both the choice and the value. Bit 8 picks between the full low byte and
    // its low three bits: a draw ending in 0x1A3 gives 0xA3, one ending in 0x0A3 gives 3. About
    // half of the bytes thus lie between 0 and 7. No library distribution is used, since their
    // results may differ between standard libraries.
    const uint32_t r = rng();
    return static_cast<uint8_t>((r & 0x100) ? (r & 0xFF) : (r & 0x07));
  };
  for (Context c : kContexts) {
    for (int tag = 0; tag < 256; ++tag) {
      // Each tag its own sequence of payloads, whatever codecs the tags before it have.
      rng.seed(20240611u + 256u * static_cast<unsigned>(c) + static_cast<unsigned>(tag));
      // Asked without a specifier, and descriptor_json below is called without one too. The DVB
      // tags 0x87 and 0x88 therefore count as having no decoder in this sweep and must stay raw;
      // their decoding is shown by the table rows.
      const bool has_decoder = zddump::descriptor_has_decoder(static_cast<uint8_t>(tag), c);
      // Tags without a decoder only need a few payloads to show they stay raw.
      const int lengths = has_decoder ? 256 : 4;
      // The splice descriptors, the ATSC content advisory and time-shifted service and the VVC
      // video descriptor refuse any byte left over, so they take more tries; the data broadcast
      // descriptor's text must end it exactly after a counted selector, and the AIT's simple
      // application boundary exactly after its counted extensions, which takes more again.
      const bool exact = c == Context::splice ||
                         (c == Context::atsc && (tag == 0x87 || tag == 0xA2)) || tag == 0x39;
      // These two formats have a length or count inside that must lead exactly to the last byte,
      // which random bytes seldom do, so they get the highest number of tries.
      const bool counted_to_end =
          (c == Context::mpeg_dvb && tag == 0x64) || (c == Context::ait && tag == 0x17);
      // In payloads per tag: 4 without a decoder, 512 for an ordinary one, 2048 for an exact one
      // and 8192 for a counted one. The order of the conditions matters, as the most demanding
      // case has to be tested before the general ones. A new decoder that is hard to satisfy and
      // fails the check for accepted payloads below belongs in one of these groups.
      const int per_length = !has_decoder ? 1 : counted_to_end ? 32 : exact ? 8 : 2;
      int accepted = 0;
      // With a decoder the lengths run from 0 to 255, the full range of descriptor_length, so the
      // empty payload and the longest one are both tried.
      for (int length = 0; length < lengths; ++length) {
        for (int k = 0; k < per_length; ++k) {
          Bytes payload(static_cast<size_t>(length));
          // The loop draws one value per byte, so the payloads of a tag depend on the number of
          // tries and their order. Changing per_length for a tag gives it other payloads but does
          // not touch the next tag, which is seeded anew.
          for (auto& b : payload) b = next_byte();
          // Every splice descriptor begins with its identifier, "CUEI".
          static const Bytes kCuei = hex("43 55 45 49");
          // Without the right identifier the splice decoders would refuse nearly all random
          // payloads and their inner fields would not be reached. A payload shorter than four
          // bytes cannot hold it and is left as drawn, which tries the refusal of a cut header.
          // The random bytes are drawn first and then overwritten, so the sequence is the same for
          // both cases.
          if (c == Context::splice && payload.size() >= kCuei.size())
            std::copy(kCuei.begin(), kCuei.end(), payload.begin());
          // Made and released within one turn of the loop, together with the record its decoder
          // attached, so a leak checker or address sanitizer sees the release path for each
          // payload as well.
          RawDescriptor d(static_cast<uint8_t>(tag), payload);
          ASSERT_NE(d.get(), nullptr);
          const Json j = zddump::descriptor_json(d.get(), c);
          // Declared outside the macro, which runs its statement in a block of its own. What
          // counts is that the dump does not throw; the text itself is not examined.
          std::string text;
          // Fatal, so the sweep ends at the first bad payload instead of repeating the failure
          // thousands of times. The message gives tag space, tag and bytes, enough to turn the
          // case into a row of kRows.
          ASSERT_NO_THROW(text = j.dump(-1, ' ', false, Json::error_handler_t::strict))
              << context_name(c) << " tag " << tag << " payload " << zdtest::to_hex(payload);
          ASSERT_NO_THROW(zddump::render_text(j));
          // Two digits per payload byte, whatever the decoder made of it.
          ASSERT_EQ(j["raw"].get<std::string>().size(), 2 * payload.size());
          // Ties the two keys together for arbitrary input: "fields" is there exactly when
          // "decoded" is true. The table test checks the same for chosen payloads.
          ASSERT_EQ(j.contains("fields"), j["decoded"].get<bool>());
          // Counted over all lengths of the tag and judged once after the loops, since a single
          // random payload may rightly be refused.
          if (j["decoded"].get<bool>()) ++accepted;
        }
      }
      if (has_decoder) {
        // Guards the sweep itself: if no payload were accepted, the checks above would have
        // exercised just the refusal path of this decoder. Non-fatal, so that one run lists each
        // tag that needs more tries.
        EXPECT_GT(accepted, 0) << context_name(c) << " tag " << tag << " never decoded";
      } else {
        // A tag without a decoder must not be reported as decoded for any of its payloads, which
        // also shows that descriptor_has_decoder and descriptor_json agree on which tags have one.
        EXPECT_EQ(accepted, 0) << context_name(c) << " tag " << tag;
      }
    }
  }
}

}  // namespace
