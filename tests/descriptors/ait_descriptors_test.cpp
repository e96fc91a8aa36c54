// The descriptors of the AIT's own tag space (ETSI TS 102 809): application (0x00), application
// name (0x01), transport protocol (0x02), application recording (0x06), application storage
// (0x10), simple application location (0x15), application usage (0x16), simple application
// boundary (0x17), DVB-J application (0x03) and DVB-J application location (0x04). Rows built from
// the layouts of the standard, through the shared codec suite; then the tags that other tag spaces
// share.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct SimpleApplicationLocation {
  using Record = sectab_simple_application_location_dr_t;
  static constexpr const char* kName = "SimpleApplicationLocation";
  static constexpr uint8_t kTag = 0x15;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeSimpleApplicationLocationDr;
  static constexpr auto generate = sectab_GenSimpleApplicationLocationDr;
  static bool accepted(size_t, uint8_t) { return true; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"69 2E 68", true, {3, {'i', '.', 'h'}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {'a', '/'}}, "61 2F"},
      {{}, ""},
  };
};

struct Application {
  using Record = sectab_application_dr_t;
  static constexpr const char* kName = "Application";
  static constexpr uint8_t kTag = 0x00;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeApplicationDr;
  static constexpr auto generate = sectab_GenApplicationDr;
  // Zero bytes: no profile, then the flag and priority bytes. 0xFF: 255 bytes of profiles
  // (a multiple of 5), which leave no room for them.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0x00 && length >= 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 FF", false, {}},
      {"00 FF 05",
       true,
       {.b_service_bound_flag = true, .i_visibility = 3, .i_application_priority = 5}},
      {"00 7F 05 01 02",
       true,
       {.i_visibility = 3,
        .i_application_priority = 5,
        .i_labels_number = 2,
        .i_transport_protocol_labels = {1, 2}}},
      {"05 00 10 01 02 03 9F 01 01",
       true,
       {.i_profiles_number = 1,
        .p_profiles = {{0x0010, 1, 2, 3}},
        .b_service_bound_flag = true,
        .i_application_priority = 1,
        .i_labels_number = 1,
        .i_transport_protocol_labels = {1}}},
      {"0A 00 00 01 01 01 00 01 01 01 01 3F 02",
       true,
       {.i_profiles_number = 2,
        .p_profiles = {{0, 1, 1, 1}, {1, 1, 1, 1}},
        .i_visibility = 1,
        .i_application_priority = 2}},
      {"05 00 10 01 02 03 FF", false, {}},        // no application_priority
      {"03 00 00 00 FF 01", false, {}},           // a profile of 3 bytes
      {"0A 00 10 01 02 03 FF 01 01", false, {}},  // the profiles run past the end
      {"43 55 45 49 00 00 00 01", false, {}},     // application_profiles_length 67
      // The reserved bits are not part of the record: written as 1.
      {"00 E0 05",
       true,
       {.b_service_bound_flag = true, .i_visibility = 3, .i_application_priority = 5},
       false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.i_profiles_number = 1,
        .p_profiles = {{0x0010, 1, 2, 3}},
        .b_service_bound_flag = true,
        .i_visibility = 1,
        .i_application_priority = 2,
        .i_labels_number = 1,
        .i_transport_protocol_labels = {7}},
       "05 00 10 01 02 03 BF 02 07"},
      {{}, "00 1F 00"},
      {{.i_profiles_number = 51}, nullptr},
      {{.i_labels_number = 253}, nullptr},
      {{.i_profiles_number = 50, .i_labels_number = 3}, nullptr},  // 256 bytes
  };
};

struct ApplicationName {
  using Record = sectab_application_name_dr_t;
  static constexpr const char* kName = "ApplicationName";
  static constexpr uint8_t kTag = 0x01;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeApplicationNameDr;
  static constexpr auto generate = sectab_GenApplicationNameDr;
  // Zero bytes: entries of a language and an empty name, four bytes each. 0xFF: a name of 255
  // bytes runs past any descriptor.
  static bool accepted(size_t length, uint8_t fill) {
    return length == 0 || (fill == 0x00 && length % 4 == 0);
  }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"65 6E 67 02 54 56", true, {1, {{{'e', 'n', 'g'}, 2, 0}}, {'T', 'V'}}},
      {"65 6E 67 01 41 66 72 61 02 42 43",
       true,
       {2, {{{'e', 'n', 'g'}, 1, 0}, {{'f', 'r', 'a'}, 2, 1}}, {'A', 'B', 'C'}}},
      {"65 6E 67", false, {}},           // no name length
      {"65 6E 67 03 54 56", false, {}},  // the name runs past the end
      {"65 6E 67 00 64", false, {}},     // a byte left over
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {{{'e', 'n', 'g'}, 1, 0}, {{'f', 'r', 'a'}, 2, 1}}, {'A', 'B', 'C'}},
       "65 6E 67 01 41 66 72 61 02 42 43"},
      {{}, ""},
      {{64}, nullptr},
      {{1, {{{'e', 'n', 'g'}, 200, 100}}}, nullptr},  // past i_name_bytes
  };
};

struct TransportProtocol {
  using Record = sectab_transport_protocol_dr_t;
  static constexpr const char* kName = "TransportProtocol";
  static constexpr uint8_t kTag = 0x02;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeTransportProtocolDr;
  static constexpr auto generate = sectab_GenTransportProtocolDr;
  // Another protocol's selector of any length, an empty one included.
  static bool accepted(size_t length, uint8_t) { return length >= 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 01", false, {}},
      {"00 00 00", true, {}},  // an unknown protocol with an empty selector
      {"04 00 00", true, {.i_protocol_id = 0x0400}},
      {"12 34 56 AB CD",
       true,
       {.i_protocol_id = 0x1234,
        .i_transport_protocol_label = 0x56,
        .i_selector_length = 2,
        .i_selector = {0xAB, 0xCD}}},
      // Object carousel: local, then remote.
      {"00 01 01 7F 0A",
       true,
       {.i_protocol_id = 1, .i_transport_protocol_label = 1, .i_component_tag = 10}},
      {"00 01 01 FF 00 01 00 02 00 03 0A",
       true,
       {.i_protocol_id = 1,
        .i_transport_protocol_label = 1,
        .b_remote_connection = true,
        .i_original_network_id = 1,
        .i_transport_stream_id = 2,
        .i_service_id = 3,
        .i_component_tag = 10}},
      {"00 01 01 7F", false, {}},
      {"00 01 01 7F 0A 0B", false, {}},
      {"00 01 01 FF 0A", false, {}},
      {"00 01 01 00 0A",
       true,
       {.i_protocol_id = 1, .i_transport_protocol_label = 1, .i_component_tag = 10},
       false},
      // IP through multiprotocol encapsulation: URLs to the end.
      {"00 02 05 7F FF",
       true,
       {.i_protocol_id = 2, .i_transport_protocol_label = 5, .b_alignment_indicator = true}},
      {"00 02 05 FF 00 01 00 02 00 03 7F 01 61 02 62 63",
       true,
       {.i_protocol_id = 2,
        .i_transport_protocol_label = 5,
        .b_remote_connection = true,
        .i_original_network_id = 1,
        .i_transport_stream_id = 2,
        .i_service_id = 3,
        .i_urls_number = 2,
        .p_urls = {{1, 0}, {2, 1}},
        .i_url_bytes = {'a', 'b', 'c'}}},
      {"00 02 05 7F 7F 02 61", false, {}},
      {"00 02 05 7F", false, {}},
      // HTTP: the URL base, then the counted extensions.
      {"00 03 01 02 68 2F 01 01 78",
       true,
       {.i_protocol_id = 3,
        .i_transport_protocol_label = 1,
        .i_url_base_length = 2,
        .i_urls_number = 1,
        .p_urls = {{1, 2}},
        .i_url_bytes = {'h', '/', 'x'}}},
      {"00 03 01 02 68 2F 00",
       true,
       {.i_protocol_id = 3,
        .i_transport_protocol_label = 1,
        .i_url_base_length = 2,
        .i_url_bytes = {'h', '/'}}},
      {"00 03 01 02 68 2F 02 01 78", false, {}},  // fewer extensions than counted
      {"00 03 01 02 68 2F 00 00", false, {}},     // a byte left over
      {"00 03 01 05 68", false, {}},              // the base runs past the end
      {"00 03 01 02 68 2F", false, {}},           // no extension count
      {"43 55 45 49 00",
       true,
       {.i_protocol_id = 0x4355,
        .i_transport_protocol_label = 0x45,
        .i_selector_length = 2,
        .i_selector = {0x49, 0x00}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.i_protocol_id = 1,
        .i_transport_protocol_label = 7,
        .b_remote_connection = true,
        .i_original_network_id = 0x1234,
        .i_transport_stream_id = 0x5678,
        .i_service_id = 0x9ABC,
        .i_component_tag = 0x0B},
       "00 01 07 FF 12 34 56 78 9A BC 0B"},
      {{.i_protocol_id = 2,
        .i_transport_protocol_label = 1,
        .b_alignment_indicator = true,
        .i_urls_number = 1,
        .p_urls = {{3, 0}},
        .i_url_bytes = {'a', 'b', 'c'}},
       "00 02 01 7F FF 03 61 62 63"},
      {{.i_protocol_id = 3,
        .i_transport_protocol_label = 1,
        .i_url_base_length = 1,
        .i_urls_number = 1,
        .p_urls = {{1, 1}},
        .i_url_bytes = {'h', 'x'}},
       "00 03 01 01 68 01 01 78"},
      {{.i_protocol_id = 0x0400,
        .i_transport_protocol_label = 2,
        .i_selector_length = 1,
        .i_selector = {0x11}},
       "04 00 02 11"},
      // What another protocol does not carry is not written.
      {{.i_protocol_id = 1, .i_component_tag = 1, .i_urls_number = 1}, "00 01 00 7F 01", false},
      {{}, "00 00 00"},  // an unknown protocol with an empty selector
      {{.i_protocol_id = 0x4355,
        .i_transport_protocol_label = 0x45,
        .i_selector_length = 1,
        .i_selector = {0x49}},
       "43 55 45 49"},
      {{.i_protocol_id = 3, .i_urls_number = 251}, nullptr},
      {{.i_protocol_id = 2, .i_urls_number = 1, .p_urls = {{10, 245}}}, nullptr},
      {{.i_protocol_id = 3, .i_url_base_length = 251}, nullptr},
      {{.i_protocol_id = 5, .i_selector_length = 253}, nullptr},
      {{.i_protocol_id = 3, .i_url_base_length = 250, .i_urls_number = 1, .p_urls = {{10, 0}}},
       nullptr},  // 266 bytes
  };
};

struct ExternalApplicationAuthorisation {
  using Record = sectab_external_application_authorisation_dr_t;
  static constexpr const char* kName = "ExternalApplicationAuthorisation";
  static constexpr uint8_t kTag = 0x05;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeExternalApplicationAuthorisationDr;
  static constexpr auto generate = sectab_GenExternalApplicationAuthorisationDr;
  static bool accepted(size_t length, uint8_t) { return length % 7 == 0; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"00 00 00 0A 00 01 05", true, {1, {{10, 1, 5}}}},
      {"12 34 56 78 9A BC 01 00 00 00 01 00 02 FF",
       true,
       {2, {{0x12345678, 0x9ABC, 1}, {1, 2, 0xFF}}}},
      {"00 00 00 0A 00 01", false, {}},        // an entry cut short
      {"00 00 00 0A 00 01 05 00", false, {}},  // a byte left over
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {{0x12345678, 0x9ABC, 1}, {1, 2, 0xFF}}}, "12 34 56 78 9A BC 01 00 00 00 01 00 02 FF"},
      {{}, ""},
      {{37}, nullptr},
  };
};

struct ApplicationUsage {
  using Record = sectab_application_usage_dr_t;
  static constexpr const char* kName = "ApplicationUsage";
  static constexpr uint8_t kTag = 0x16;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeApplicationUsageDr;
  static constexpr auto generate = sectab_GenApplicationUsageDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01", true, {0x01}},
      {"FF", true, {0xFF}},
      {"01 02", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x01}, "01"},
      {{}, "00"},
  };
};

struct SimpleApplicationBoundary {
  using Record = sectab_simple_application_boundary_dr_t;
  static constexpr const char* kName = "SimpleApplicationBoundary";
  static constexpr uint8_t kTag = 0x17;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeSimpleApplicationBoundaryDr;
  static constexpr auto generate = sectab_GenSimpleApplicationBoundaryDr;
  // Zero bytes: a count of 0 and nothing after it. 0xFF: 255 extensions cannot fit.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0x00 && length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00", true, {}},
      {"01 00", true, {1, {{0, 0}}}},
      {"02 02 61 62 01 63", true, {2, {{2, 0}, {1, 2}}, {'a', 'b', 'c'}}},
      {"02 02 61 62", false, {}},  // fewer than counted
      {"01 02 61", false, {}},     // cut short
      {"00 00", false, {}},        // a byte left over
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{3, 0}}, {'a', 'b', 'c'}}, "01 03 61 62 63"},
      {{}, "00"},
      {{128}, nullptr},
      {{1, {{10, 250}}}, nullptr},  // past i_extension_bytes
  };
};

struct ApplicationRecording {
  using Record = sectab_application_recording_dr_t;
  static constexpr const char* kName = "ApplicationRecording";
  static constexpr uint8_t kTag = 0x06;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeApplicationRecordingDr;
  static constexpr auto generate = sectab_GenApplicationRecordingDr;
  // Zero bytes: no label, no component tag, no private byte, then reserved bytes. 0xFF: 255
  // labels of 255 bytes run past any descriptor.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0x00 && length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"F3", false, {}},  // no label_count
      {"F3 00", false, {}},
      {"F3 00 00", false, {}},
      {"03 00 00 00", true, {}},
      {"FF 00 00 00", true, {true, true, true, true, true, true}},
      {"F3 01 02 61 62 7F 01 0A 00",
       true,
       {.b_scheduled_recording_flag = true,
        .b_trick_mode_aware_flag = true,
        .b_time_shift_flag = true,
        .b_dynamic_flag = true,
        .i_labels_number = 1,
        .p_labels = {{2, 0, 1}},
        .i_label_bytes = {'a', 'b'},
        .i_component_tags_number = 1,
        .i_component_tags = {10}}},
      {"03 00 01 0A 02 AA BB CC DD",
       true,
       {.i_component_tags_number = 1,
        .i_component_tags = {10},
        .i_private_length = 2,
        .i_private = {0xAA, 0xBB},
        .i_reserved_length = 2,
        .i_reserved = {0xCC, 0xDD}}},
      {"03 01 05 61", false, {}},  // a label cut short
      {"03 00 02 0A", false, {}},  // the component tags cut short
      // The reserved bits are not part of the record: written as 1.
      {"00 00 00 00", true, {}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.b_scheduled_recording_flag = true,
        .b_av_synced_flag = true,
        .i_labels_number = 1,
        .p_labels = {{1, 0, 2}},
        .i_label_bytes = {'x'},
        .i_component_tags_number = 2,
        .i_component_tags = {1, 2},
        .i_private_length = 1,
        .i_private = {0xEE}},
       "8B 01 01 78 BF 02 01 02 01 EE"},
      {{}, "03 00 00 00"},
      {{.i_labels_number = 126}, nullptr},
      {{.i_component_tags_number = 252}, nullptr},
      {{.i_labels_number = 1, .p_labels = {{10, 245}}}, nullptr},
      {{.i_component_tags_number = 200, .i_private_length = 100}, nullptr},  // 304 bytes
  };
};

struct ApplicationStorage {
  using Record = sectab_application_storage_dr_t;
  static constexpr const char* kName = "ApplicationStorage";
  static constexpr uint8_t kTag = 0x10;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeApplicationStorageDr;
  static constexpr auto generate = sectab_GenApplicationStorageDr;
  static bool accepted(size_t length, uint8_t) { return length == 7; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01 BF 80 00 00 02 05", true, {1, true, false, true, 2, 5}},
      {"00 1F FF FF FF FF FF", true, {0, false, false, false, 0x7FFFFFFF, 0xFF}},
      {"01 BF 80 00 00 02", false, {}},
      {"01 BF 80 00 00 02 05 00", false, {}},
      // The reserved bits are not part of the record: written as 1.
      {"00 00 00 00 00 00 00", true, {}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, true, true, true, 0x12345678, 9}, "01 FF 92 34 56 78 09"},
      {{}, "00 1F 80 00 00 00 00"},
  };
};

struct DvbJApplication {
  using Record = sectab_dvb_j_application_dr_t;
  static constexpr const char* kName = "DvbJApplication";
  static constexpr uint8_t kTag = 0x03;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeDvbJApplicationDr;
  static constexpr auto generate = sectab_GenDvbJApplicationDr;
  // Zero bytes: empty parameters, one byte each. 0xFF: a parameter of 255 bytes runs past any
  // descriptor.
  static bool accepted(size_t length, uint8_t fill) { return length == 0 || fill == 0x00; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"00", true, {1, {{0, 0}}}},  // also an audio stream descriptor's payload
      {"00 00", true, {2, {{0, 0}, {0, 0}}}},
      {"02 61 62 01 63", true, {2, {{2, 0}, {1, 2}}, {'a', 'b', 'c'}}},
      {"02 61 62 02 63", false, {}},  // the last parameter cut short
      {"05 61", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {{2, 0}, {1, 2}}, {'a', 'b', 'c'}}, "02 61 62 01 63"},
      {{}, ""},
      {{1, {{0, 0}}}, "00"},               // one byte, as an audio stream descriptor has
      {{1, {{10, 250}}}, nullptr},         // past i_parameter_bytes
      {{2, {{254, 0}, {0, 0}}}, nullptr},  // 256 bytes
  };
};

struct DvbJApplicationLocation {
  using Record = sectab_dvb_j_application_location_dr_t;
  static constexpr const char* kName = "DvbJApplicationLocation";
  static constexpr uint8_t kTag = 0x04;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeDvbJApplicationLocationDr;
  static constexpr auto generate = sectab_GenDvbJApplicationLocationDr;
  // Zero bytes: an empty base and classpath, then the initial class. 0xFF: a base of 255 bytes
  // runs past any descriptor.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0x00 && length >= 2; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00", false, {}},  // no classpath_extension_length
      {"00 00", true, {}},
      {"01 2F 00 62 64 2E 42 44 58 6C 65 74",
       true,
       {.i_base_directory_length = 1,
        .i_base_directory = {'/'},
        .i_initial_class_length = 9,
        .i_initial_class = {'b', 'd', '.', 'B', 'D', 'X', 'l', 'e', 't'}}},
      {"01 2F 02 61 3A 63",
       true,
       {.i_base_directory_length = 1,
        .i_base_directory = {'/'},
        .i_classpath_extension_length = 2,
        .i_classpath_extension = {'a', ':'},
        .i_initial_class_length = 1,
        .i_initial_class = {'c'}}},
      {"01 2F 00 78",
       true,
       {.i_base_directory_length = 1,
        .i_base_directory = {'/'},
        .i_initial_class_length = 1,
        .i_initial_class = {'x'}}},   // four bytes, as a hierarchy descriptor has
      {"03 2F 00", false, {}},        // the base runs past the end
      {"01 2F", false, {}},           // no classpath_extension_length
      {"00 05 61 62 63", false, {}},  // the classpath extension runs past the end
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.i_base_directory_length = 1,
        .i_base_directory = {'/'},
        .i_classpath_extension_length = 1,
        .i_classpath_extension = {'x'},
        .i_initial_class_length = 2,
        .i_initial_class = {'a', 'b'}},
       "01 2F 01 78 61 62"},
      {{}, "00 00"},
      {{.i_initial_class_length = 2}, "00 00 00 00"},  // four bytes, as a hierarchy descriptor has
      {{.i_base_directory_length = 254}, nullptr},
      {{.i_classpath_extension_length = 254}, nullptr},
      {{.i_initial_class_length = 254}, nullptr},
      {{.i_base_directory_length = 200, .i_initial_class_length = 60}, nullptr},  // 262 bytes
  };
};

}  // namespace

namespace zdtest::codecs {
using AitCodecs =
    ::testing::Types<SimpleApplicationLocation, Application, ApplicationName, TransportProtocol,
                     ApplicationUsage, SimpleApplicationBoundary, ApplicationRecording,
                     ApplicationStorage, ExternalApplicationAuthorisation, DvbJApplication,
                     DvbJApplicationLocation>;
INSTANTIATE_TYPED_TEST_SUITE_P(Ait, Codec, AitCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

template <auto Decode>
void* decode_erased(sectab_descriptor_t* d) {
  return Decode(d);
}

// Where another tag space has a codec of the same tag, each codec takes its own payloads as its
// layout reads them, and the descriptor keeps the record of the codec that decoded it first:
// the other codec, asked afterwards, refuses the descriptor rather than hand that record out as
// its own.
TEST(AitDescriptors, ARecordCachedByAnotherTagSpaceIsNeverHandedOut) {
  struct Case {
    uint8_t tag;
    const char* payload;
    void* (*other)(sectab_descriptor_t*);
    void* (*ait)(sectab_descriptor_t*);
    bool ait_takes;  // the AIT layout reads the payload too
  };
  const Case cases[] = {
      {0x00, "43 55 45 49 00 00 00 01", decode_erased<sectab_DecodeSpliceAvailDr>,
       decode_erased<sectab_DecodeApplicationDr>, false},  // application_profiles_length 67
      {0x01, "43 55 45 49 0A 3F 31", decode_erased<sectab_DecodeSpliceDTMFDr>,
       decode_erased<sectab_DecodeApplicationNameDr>, false},  // a name past the end
      {0x02, "43 55 45 49 00 00 00 01 FF", decode_erased<sectab_DecodeSegmentationDr>,
       decode_erased<sectab_DecodeTransportProtocolDr>, true},
      {0x02, "48 00 5F", decode_erased<sectab_DecodeVStreamDr>,
       decode_erased<sectab_DecodeTransportProtocolDr>, true},
      {0x02, "4C", decode_erased<sectab_DecodeVStreamDr>,
       decode_erased<sectab_DecodeTransportProtocolDr>, false},  // no transport_protocol_label
      {0x06, "C2", decode_erased<sectab_DecodeDSAlignmentDr>,
       decode_erased<sectab_DecodeApplicationRecordingDr>, false},  // no label_count
      {0x03, "40", decode_erased<sectab_DecodeAStreamDr>,
       decode_erased<sectab_DecodeDvbJApplicationDr>, false},  // a parameter past the end
      {0x04, "F1 C2 C0 C0", decode_erased<sectab_DecodeHierarchyDr>,
       decode_erased<sectab_DecodeDvbJApplicationLocationDr>, false},  // a base past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    zdtest::DescriptorPtr fresh = zdtest::descriptor(c.tag, c.payload);
    void* own = c.ait(fresh.get());
    EXPECT_EQ(own != nullptr, c.ait_takes);
    if (own != nullptr) {
      EXPECT_EQ(c.other(fresh.get()), nullptr);
      EXPECT_EQ(fresh->p_decoded, own);
    }
    zdtest::DescriptorPtr d = zdtest::descriptor(c.tag, c.payload);
    void* record = c.other(d.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(c.ait(d.get()), nullptr);
    EXPECT_EQ(d->p_decoded, record);
  }
}

// And the other way round: the MPEG codecs of the tags the AIT shares refuse a descriptor whose
// record an AIT codec cached first.
TEST(AitDescriptors, TheMpegCodecsOfSharedTagsNeverHandOutAnAitRecord) {
  zdtest::DescriptorPtr protocol = zdtest::descriptor(0x02, "00 01 01 7F 0A");
  ASSERT_NE(sectab_DecodeTransportProtocolDr(protocol.get()), nullptr);
  EXPECT_EQ(sectab_DecodeVStreamDr(protocol.get()), nullptr);
  zdtest::DescriptorPtr three = zdtest::descriptor(0x02, "04 00 00");  // bit 2 set: 1 byte
  ASSERT_NE(sectab_DecodeTransportProtocolDr(three.get()), nullptr);
  EXPECT_EQ(sectab_DecodeVStreamDr(three.get()), nullptr);
  zdtest::DescriptorPtr recording = zdtest::descriptor(0x06, "03 00 00 00");
  ASSERT_NE(sectab_DecodeApplicationRecordingDr(recording.get()), nullptr);
  EXPECT_EQ(sectab_DecodeDSAlignmentDr(recording.get()), nullptr);
  // Three zero bytes are a video stream descriptor (MPEG_1_only_flag clear) and an unknown
  // protocol with an empty selector: whichever codec decodes first keeps its record.
  zdtest::DescriptorPtr zeros = zdtest::descriptor(0x02, "00 00 00");
  const sectab_transport_protocol_dr_t* unknown = sectab_DecodeTransportProtocolDr(zeros.get());
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->i_selector_length, 0);
  EXPECT_EQ(sectab_DecodeVStreamDr(zeros.get()), nullptr);
  zdtest::DescriptorPtr video = zdtest::descriptor(0x02, "00 00 00");
  ASSERT_NE(sectab_DecodeVStreamDr(video.get()), nullptr);
  EXPECT_EQ(sectab_DecodeTransportProtocolDr(video.get()), nullptr);
  zdtest::DescriptorPtr parameters = zdtest::descriptor(0x03, "");
  ASSERT_NE(sectab_DecodeDvbJApplicationDr(parameters.get()), nullptr);
  EXPECT_EQ(sectab_DecodeAStreamDr(parameters.get()), nullptr);
  zdtest::DescriptorPtr location = zdtest::descriptor(0x04, "01 2F 00 78 79");
  ASSERT_NE(sectab_DecodeDvbJApplicationLocationDr(location.get()), nullptr);
  EXPECT_EQ(sectab_DecodeHierarchyDr(location.get()), nullptr);
}

// A well-formed application name in the language "CUE" whose name is 73 bytes long begins with
// the splice identifier: the application name codec takes it and writes it back, and the
// SCTE 35 DTMF codec of the tag does not hand out the record it cached.
TEST(AitDescriptors, AnApplicationNameBeginningWithTheSpliceIdentifierIsAccepted) {
  zdtest::Bytes bytes = {'C', 'U', 'E', 0x49};
  bytes.resize(4 + 0x49, 'x');
  zdtest::DescriptorPtr d = zdtest::descriptor(0x01, bytes);
  sectab_application_name_dr_t* r = sectab_DecodeApplicationNameDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_names_number, 1);
  EXPECT_EQ(r->p_names[0].i_name_length, 0x49);
  EXPECT_EQ(sectab_DecodeSpliceDTMFDr(d.get()), nullptr);
  EXPECT_EQ(d->p_decoded, r);
  zdtest::DescriptorPtr written(sectab_GenApplicationNameDr(r, false));
  ASSERT_TRUE(written);
  EXPECT_EQ(zdtest::Bytes(written->p_data, written->p_data + written->i_length), bytes);
  bytes[0] = 'c';
  zdtest::DescriptorPtr other = zdtest::descriptor(0x01, bytes);
  const sectab_application_name_dr_t* lower = sectab_DecodeApplicationNameDr(other.get());
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->i_names_number, 1);
  EXPECT_EQ(lower->p_names[0].i_name_length, 0x49);
}

// 50 profiles and two labels fill a descriptor: they generate 255 bytes, which decode back.
TEST(AitDescriptors, FiftyProfilesFillAnApplicationDescriptor) {
  sectab_application_dr_t record{};
  record.i_profiles_number = 50;
  for (int i = 0; i < 50; ++i) {  // field by field: the records are compared with their padding
    record.p_profiles[i].i_application_profile = static_cast<uint16_t>(i);
    record.p_profiles[i].i_version_major = 1;
    record.p_profiles[i].i_version_minor = static_cast<uint8_t>(i);
    record.p_profiles[i].i_version_micro = 3;
  }
  record.i_visibility = 3;
  record.i_labels_number = 2;
  record.i_transport_protocol_labels[0] = 1;
  record.i_transport_protocol_labels[1] = 2;
  zdtest::DescriptorPtr d(sectab_GenApplicationDr(&record, false));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->i_length, 255);
  EXPECT_EQ(d->p_data[0], 250);
  const sectab_application_dr_t* back = sectab_DecodeApplicationDr(d.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(zdtest::codecs::same_record(*back, record));
}

}  // namespace
