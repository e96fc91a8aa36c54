// The labels the dump puts beside the numbers the standards name (service types, component
// types, content nibbles, stream types), row by row, with reserved and user-defined values; and
// the one-bit fields as booleans in the JSON of built streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "descriptors_json.h"
#include "dump_test_support.h"
#include "render.h"
#include "sample_stream.h"

namespace {

using zddump::Context;
using zddump::Json;
using zddump_test::CoreRun;
using zddump_test::Mux;
using zddump_test::run_core;
using zdtest::Bytes;
using zdtest::hex;

// A value and the label expected for it; null: the value is shown alone.
struct LabelRow {
  unsigned value;
  // Not owned by the row; the tables below point it at string literals.
  const char* label;
};

// Key order aside, the objects compare as plain JSON.
nlohmann::json plain(const Json& j) { return nlohmann::json::parse(j.dump()); }

// Gives a null label a printable text, because building a std::string from null is undefined. It
// also makes both sides of a comparison strings, so that the contents are compared and not the
// pointers.
std::string shown(const char* label) { return label != nullptr ? label : "(none)"; }

// Looks up each row's value through label_of and compares after shown(), so an expected null
// matches only a null label or the literal text "(none)". The checks are not fatal: one run
// reports each wrong row, with `what` and the value in hex to find it by.
void expect_labels(const char* what, std::initializer_list<LabelRow> rows,
                   const std::function<const char*(unsigned)>& label_of) {
  for (const LabelRow& row : rows)
    EXPECT_EQ(shown(label_of(row.value)), shown(row.label))
        << what << " 0x" << std::hex << row.value;
}

// ETSI EN 300 468, the service descriptor's service_type.
TEST(DumpLabels, ServiceTypes) {
  // The unnamed values are picked at the edges of the ranges: 0x09, 0x12 and 0x15 are gaps between
  // named types, 0x21 and 0x7F enclose the reserved stretch after the last named one, and 0x80 and
  // 0xFE enclose the user-defined range. 0xFF is again without a label, so a plain "0x80 and
  // above" test in the lookup would fail here.
  expect_labels(
      "service_type",
      {
          {0x01, "digital television service"},
          {0x02, "digital radio sound service"},
          {0x03, "Teletext service"},
          {0x04, "NVOD reference service"},
          {0x05, "NVOD time-shifted service"},
          {0x06, "mosaic service"},
          {0x07, "FM radio service"},
          {0x08, "DVB SRM service"},
          {0x0A, "advanced codec digital radio sound service"},
          {0x0B, "advanced codec mosaic service"},
          {0x0C, "data broadcast service"},
          {0x0D, "reserved for Common Interface usage"},
          {0x0E, "RCS Map"},
          {0x0F, "RCS FLS"},
          {0x10, "DVB MHP service"},
          {0x11, "MPEG-2 HD digital television service"},
          {0x16, "advanced codec SD digital television service"},
          {0x17, "advanced codec SD NVOD time-shifted service"},
          {0x18, "advanced codec SD NVOD reference service"},
          {0x19, "advanced codec HD digital television service"},
          {0x1A, "advanced codec HD NVOD time-shifted service"},
          {0x1B, "advanced codec HD NVOD reference service"},
          {0x1C,
           "advanced codec frame compatible plano-stereoscopic HD digital television service"},
          {0x1D, "advanced codec frame compatible plano-stereoscopic HD NVOD time-shifted service"},
          {0x1E, "advanced codec frame compatible plano-stereoscopic HD NVOD reference service"},
          {0x1F, "HEVC digital television service"},
          {0x20,
           "HEVC UHD digital television service with HDR and/or a frame rate of 100 Hz, "
           "120000/1001 Hz or 120 Hz"},
          // Reserved, then user defined, then reserved again.
          {0x00, nullptr},
          {0x09, nullptr},
          {0x12, nullptr},
          {0x15, nullptr},
          {0x21, nullptr},
          {0x7F, nullptr},
          {0x80, "user defined"},
          {0xFE, "user defined"},
          {0xFF, nullptr},
      },
      [](unsigned v) { return zddump::service_type_label(v); });
}

// ISO/IEC 13818-1's stream types, then the user-private values of ATSC and SCTE.
TEST(DumpLabels, StreamTypes) {
  // From 0x80 up an assigned value has its own label and the others fall back to "user private":
  // 0x82 is named, 0x83 is not. Below 0x80 an unassigned value has no label at all, as 0x36 and
  // 0x7E show on either side of the reserved gap before 0x7F. The lambda narrows the row's
  // unsigned to the uint8_t the lookup is called with; all rows fit in it.
  expect_labels("stream_type",
                {
                    {0x01, "MPEG-1 video"},
                    {0x02, "MPEG-2 video"},
                    {0x03, "MPEG-1 audio"},
                    {0x04, "MPEG-2 audio"},
                    {0x05, "private sections"},
                    {0x06, "PES private data"},
                    {0x07, "MHEG"},
                    {0x08, "DSM-CC"},
                    {0x09, "H.222.1"},
                    {0x0A, "DSM-CC type A"},
                    {0x0B, "DSM-CC type B"},
                    {0x0C, "DSM-CC type C"},
                    {0x0D, "DSM-CC type D"},
                    {0x0E, "auxiliary"},
                    {0x0F, "AAC audio (ADTS)"},
                    {0x10, "MPEG-4 visual"},
                    {0x11, "AAC audio (LATM)"},
                    {0x12, "MPEG-4 SL or FlexMux in PES"},
                    {0x13, "MPEG-4 SL or FlexMux in sections"},
                    {0x14, "DSM-CC synchronized download"},
                    {0x15, "metadata in PES"},
                    {0x16, "metadata in sections"},
                    {0x17, "metadata in a DSM-CC data carousel"},
                    {0x18, "metadata in a DSM-CC object carousel"},
                    {0x19, "metadata in DSM-CC synchronized download"},
                    {0x1A, "MPEG-2 IPMP"},
                    {0x1B, "H.264 video"},
                    {0x1C, "MPEG-4 audio without transport syntax"},
                    {0x1D, "MPEG-4 text"},
                    {0x1E, "auxiliary video (ISO/IEC 23002-3)"},
                    {0x1F, "SVC video sub-bitstream"},
                    {0x20, "MVC video sub-bitstream"},
                    {0x21, "JPEG 2000 video"},
                    {0x22, "MPEG-2 additional view video (stereoscopic 3D)"},
                    {0x23, "H.264 additional view video (stereoscopic 3D)"},
                    {0x24, "HEVC video"},
                    {0x25, "HEVC temporal video subset"},
                    {0x26, "MVCD video sub-bitstream"},
                    {0x27, "timeline and external media information"},
                    {0x28, "HEVC enhancement sub-partition, scalable (TemporalId 0)"},
                    {0x29, "HEVC temporal enhancement sub-partition, scalable"},
                    {0x2A, "HEVC enhancement sub-partition, multi-view (TemporalId 0)"},
                    {0x2B, "HEVC temporal enhancement sub-partition, multi-view"},
                    {0x2C, "green access units in sections"},
                    {0x2D, "MPEG-H 3D audio (MHAS), main stream"},
                    {0x2E, "MPEG-H 3D audio (MHAS), auxiliary stream"},
                    {0x2F, "quality access units in sections"},
                    {0x30, "media orchestration access units in sections"},
                    {0x31, "HEVC motion-constrained tile set sub-stream"},
                    {0x32, "JPEG XS video"},
                    {0x33, "VVC video"},
                    {0x34, "VVC temporal video subset"},
                    {0x35, "EVC video"},
                    {0x7F, "IPMP"},
                    {0x80, "DigiCipher II video"},
                    {0x81, "AC-3 audio"},
                    {0x82, "SCTE 27 subtitles"},
                    {0x86, "SCTE 35 splice information"},
                    {0x87, "E-AC-3 audio"},
                    {0x95, "ATSC data service table"},
                    {0xEA, "VC-1 video"},
                    // Reserved, then user private without an assignment.
                    {0x00, nullptr},
                    {0x36, nullptr},
                    {0x7E, nullptr},
                    {0x83, "user private"},
                    {0xFF, "user private"},
                },
                [](unsigned v) { return zddump::stream_type_label(static_cast<uint8_t>(v)); });
}

// The content descriptor's second nibble under each first nibble (the byte of both).
TEST(DumpLabels, ContentNibbleLevel2) {
  // The value is (first nibble << 4) | second nibble, so 0x43 is nibble 4 (sports) with 3,
  // football/soccer. A second nibble has no meaning without the first: 3 is "documentary" under 2
  // and "talk show" under 3. The null rows 0x19, 0x25, 0x4C and 0xB6 each come right after the
  // last named value of their group, which catches a lookup that reads past the end of a group.
  expect_labels("content nibbles",
                {
                    {0x10, "movie/drama (general)"},
                    {0x11, "detective/thriller"},
                    {0x12, "adventure/western/war"},
                    {0x13, "science fiction/fantasy/horror"},
                    {0x14, "comedy"},
                    {0x15, "soap/melodrama/folklore"},
                    {0x16, "romance"},
                    {0x17, "serious/classical/religious/historical movie/drama"},
                    {0x18, "adult movie/drama"},
                    {0x20, "news/current affairs (general)"},
                    {0x21, "news/weather report"},
                    {0x22, "news magazine"},
                    {0x23, "documentary"},
                    {0x24, "discussion/interview/debate"},
                    {0x30, "show/game show (general)"},
                    {0x31, "game show/quiz/contest"},
                    {0x32, "variety show"},
                    {0x33, "talk show"},
                    {0x40, "sports (general)"},
                    {0x41, "special events (Olympic Games, World Cup, etc.)"},
                    {0x42, "sports magazines"},
                    {0x43, "football/soccer"},
                    {0x44, "tennis/squash"},
                    {0x45, "team sports (excluding football)"},
                    {0x46, "athletics"},
                    {0x47, "motor sport"},
                    {0x48, "water sport"},
                    {0x49, "winter sports"},
                    {0x4A, "equestrian"},
                    {0x4B, "martial sports"},
                    {0x50, "children's/youth programmes (general)"},
                    {0x51, "pre-school children's programmes"},
                    {0x52, "entertainment programmes for 6 to 14"},
                    {0x53, "entertainment programmes for 10 to 16"},
                    {0x54, "informational/educational/school programmes"},
                    {0x55, "cartoons/puppets"},
                    {0x60, "music/ballet/dance (general)"},
                    {0x61, "rock/pop"},
                    {0x62, "serious music/classical music"},
                    {0x63, "folk/traditional music"},
                    {0x64, "jazz"},
                    {0x65, "musical/opera"},
                    {0x66, "ballet"},
                    {0x70, "arts/culture (without music, general)"},
                    {0x71, "performing arts"},
                    {0x72, "fine arts"},
                    {0x73, "religion"},
                    {0x74, "popular culture/traditional arts"},
                    {0x75, "literature"},
                    {0x76, "film/cinema"},
                    {0x77, "experimental film/video"},
                    {0x78, "broadcasting/press"},
                    {0x79, "new media"},
                    {0x7A, "arts/culture magazines"},
                    {0x7B, "fashion"},
                    {0x80, "social/political issues/economics (general)"},
                    {0x81, "magazines/reports/documentary"},
                    {0x82, "economics/social advisory"},
                    {0x83, "remarkable people"},
                    {0x90, "education/science/factual topics (general)"},
                    {0x91, "nature/animals/environment"},
                    {0x92, "technology/natural sciences"},
                    {0x93, "medicine/physiology/psychology"},
                    {0x94, "foreign countries/expeditions"},
                    {0x95, "social/spiritual sciences"},
                    {0x96, "further education"},
                    {0x97, "languages"},
                    {0xA0, "leisure hobbies (general)"},
                    {0xA1, "tourism/travel"},
                    {0xA2, "handicraft"},
                    {0xA3, "motoring"},
                    {0xA4, "fitness and health"},
                    {0xA5, "cooking"},
                    {0xA6, "advertisement/shopping"},
                    {0xA7, "gardening"},
                    {0xB0, "original language"},
                    {0xB1, "black and white"},
                    {0xB2, "unpublished"},
                    {0xB3, "live broadcast"},
                    {0xB4, "plano-stereoscopic"},
                    {0xB5, "local or regional"},
                    // Undefined content whatever the second nibble; reserved second nibbles;
                    // user defined (0xF under a first nibble, or the user-defined first nibble);
                    // the reserved first nibbles 0xC to 0xE.
                    {0x00, "undefined content"},
                    {0x0F, "undefined content"},
                    {0x19, nullptr},
                    {0x25, nullptr},
                    {0x4C, nullptr},
                    {0xB6, nullptr},
                    {0x1F, "user defined"},
                    {0xBF, "user defined"},
                    {0xF0, "user defined"},
                    {0xF7, "user defined"},
                    {0xC0, nullptr},
                    {0xEF, nullptr},
                },
                [](unsigned v) { return zddump::content_nibble_level_2_label(v); });
}

// stream_content, stream_content_ext and component_type; label "" where the standard names
// none (the value is then shown alone).
struct ComponentRow {
  // Low four bits of the component descriptor's first payload byte; 0x4 in the byte F4 used
  // further down.
  unsigned stream_content;
  // High four bits of that same byte. It selects between tables for 0x9 and 0xB: component type
  // 0x01 is an HEVC profile under 0x9/0x0 and AC-4 mono with dialogue enhancement under 0x9/0x1.
  unsigned stream_content_ext;
  unsigned component_type;
  // Compared directly, without shown(), so a row here must hold a string and not null, unlike
  // LabelRow.
  const char* label;
};

// 0xF is also a real extension under stream_content 0xB, where the rows write it out as 0xF
// because it chooses the table.
constexpr unsigned kNa = 0xF;  // stream_content_ext of the stream_content values 0x1 to 0x8

// The stream_content 0x4 rows are samples of a bit field. Bit 7 chooses E-AC-3 over AC-3, bit 6 is
// full service, bits 5 to 3 are the service type and bits 2 to 0 the channels. 0xC4 is 1 1 000
// 100: E-AC-3, full service, complete main, more than 2 channels. 0x5B is 0 1 011 011: AC-3, full
// service, hearing impaired, Surround encoded. In 0x7F the channel bits are 111, which add no
// text, so the label ends after the service.
constexpr ComponentRow kComponentRows[] = {
    {0x1, kNa, 0x01, "4:3 aspect ratio, 25 Hz"},
    {0x1, kNa, 0x02, "16:9 aspect ratio with pan vectors, 25 Hz"},
    {0x1, kNa, 0x03, "16:9 aspect ratio without pan vectors, 25 Hz"},
    {0x1, kNa, 0x04, "> 16:9 aspect ratio, 25 Hz"},
    {0x1, kNa, 0x05, "4:3 aspect ratio, 30 Hz"},
    {0x1, kNa, 0x06, "16:9 aspect ratio with pan vectors, 30 Hz"},
    {0x1, kNa, 0x07, "16:9 aspect ratio without pan vectors, 30 Hz"},
    {0x1, kNa, 0x08, "> 16:9 aspect ratio, 30 Hz"},
    {0x1, kNa, 0x09, "high definition, 4:3 aspect ratio, 25 Hz"},
    {0x1, kNa, 0x0A, "high definition, 16:9 aspect ratio with pan vectors, 25 Hz"},
    {0x1, kNa, 0x0B, "high definition, 16:9 aspect ratio without pan vectors, 25 Hz"},
    {0x1, kNa, 0x0C, "high definition, > 16:9 aspect ratio, 25 Hz"},
    {0x1, kNa, 0x0D, "high definition, 4:3 aspect ratio, 30 Hz"},
    {0x1, kNa, 0x0E, "high definition, 16:9 aspect ratio with pan vectors, 30 Hz"},
    {0x1, kNa, 0x0F, "high definition, 16:9 aspect ratio without pan vectors, 30 Hz"},
    {0x1, kNa, 0x10, "high definition, > 16:9 aspect ratio, 30 Hz"},
    {0x2, kNa, 0x01, "single mono channel"},
    {0x2, kNa, 0x02, "dual mono channel"},
    {0x2, kNa, 0x03, "stereo (2 channel)"},
    {0x2, kNa, 0x04, "multi-lingual, multi-channel"},
    {0x2, kNa, 0x05, "surround sound"},
    {0x2, kNa, 0x40, "description for the visually impaired"},
    {0x2, kNa, 0x41, "audio for the hard of hearing"},
    {0x2, kNa, 0x42, "receiver-mixed supplementary audio"},
    {0x2, kNa, 0x47, "receiver-mix audio description"},
    {0x2, kNa, 0x48, "broadcast-mix audio description"},
    {0x3, kNa, 0x01, "EBU Teletext subtitles"},
    {0x3, kNa, 0x02, "associated EBU Teletext"},
    {0x3, kNa, 0x03, "VBI data"},
    {0x3, kNa, 0x10, "DVB subtitles (normal), no monitor aspect ratio criticality"},
    {0x3, kNa, 0x11, "DVB subtitles (normal), for a 4:3 monitor"},
    {0x3, kNa, 0x12, "DVB subtitles (normal), for a 16:9 monitor"},
    {0x3, kNa, 0x13, "DVB subtitles (normal), for a 2.21:1 monitor"},
    {0x3, kNa, 0x14, "DVB subtitles (normal), for a high definition monitor"},
    {0x3, kNa, 0x15,
     "DVB subtitles (normal), with plano-stereoscopic disparity, for a high definition monitor"},
    {0x3, kNa, 0x16, "DVB subtitles (normal), for an ultra high definition monitor"},
    {0x3, kNa, 0x20, "DVB subtitles (hard of hearing), no monitor aspect ratio criticality"},
    {0x3, kNa, 0x21, "DVB subtitles (hard of hearing), for a 4:3 monitor"},
    {0x3, kNa, 0x22, "DVB subtitles (hard of hearing), for a 16:9 monitor"},
    {0x3, kNa, 0x23, "DVB subtitles (hard of hearing), for a 2.21:1 monitor"},
    {0x3, kNa, 0x24, "DVB subtitles (hard of hearing), for a high definition monitor"},
    {0x3, kNa, 0x25,
     "DVB subtitles (hard of hearing), with plano-stereoscopic disparity, for a high definition "
     "monitor"},
    {0x3, kNa, 0x26, "DVB subtitles (hard of hearing), for an ultra high definition monitor"},
    {0x3, kNa, 0x30, "open (in-vision) sign language interpretation for the deaf"},
    {0x3, kNa, 0x31, "closed sign language interpretation for the deaf"},
    {0x3, kNa, 0x40, "video up-sampled from standard definition source material"},
    {0x3, kNa, 0x41, "video is standard dynamic range (SDR)"},
    {0x3, kNa, 0x42,
     "video is high dynamic range (HDR) remapped from standard dynamic range (SDR) source "
     "material"},
    {0x3, kNa, 0x43,
     "video is high dynamic range (HDR) up-converted from standard dynamic range (SDR) source "
     "material"},
    {0x3, kNa, 0x44, "video is standard frame rate, less than or equal to 60 Hz"},
    {0x3, kNa, 0x45, "high frame rate video generated from lower frame rate source material"},
    {0x3, kNa, 0x80, "dependent SAOC-DE data stream"},
    // AC-3 and enhanced AC-3, read by their bits.
    {0x4, kNa, 0x00, "AC-3, complete main, not a full service, mono"},
    {0x4, kNa, 0x42, "AC-3, complete main, full service, 2 channel (stereo)"},
    {0x4, kNa, 0x51, "AC-3, visually impaired, full service, 1+1 mode"},
    {0x4, kNa, 0x5B, "AC-3, hearing impaired, full service, 2 channel Surround encoded"},
    {0x4, kNa, 0x7F, "AC-3, voiceover or karaoke, full service"},
    {0x4, kNa, 0x8A, "E-AC-3, music and effects, not a full service, 2 channel (stereo)"},
    {0x4, kNa, 0xC4, "E-AC-3, complete main, full service, multichannel audio (> 2 channels)"},
    {0x4, kNa, 0xE5, "E-AC-3, dialogue, full service, multichannel audio (> 5.1 channels)"},
    {0x4, kNa, 0xEE,
     "E-AC-3, commentary, full service, elementary stream contains multiple programmes"},
    {0x4, kNa, 0xF0, "E-AC-3, emergency, full service, mono"},
    {0x5, kNa, 0x01, "SD video, 4:3 aspect ratio, 25 Hz"},
    {0x5, kNa, 0x03, "SD video, 16:9 aspect ratio, 25 Hz"},
    {0x5, kNa, 0x04, "SD video, > 16:9 aspect ratio, 25 Hz"},
    {0x5, kNa, 0x05, "SD video, 4:3 aspect ratio, 30 Hz"},
    {0x5, kNa, 0x07, "SD video, 16:9 aspect ratio, 30 Hz"},
    {0x5, kNa, 0x08, "SD video, > 16:9 aspect ratio, 30 Hz"},
    {0x5, kNa, 0x0B, "HD video, 16:9 aspect ratio, 25 Hz"},
    {0x5, kNa, 0x0C, "HD video, > 16:9 aspect ratio, 25 Hz"},
    {0x5, kNa, 0x0F, "HD video, 16:9 aspect ratio, 30 Hz"},
    {0x5, kNa, 0x10, "HD video, > 16:9 aspect ratio, 30 Hz"},
    {0x5, kNa, 0x80,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 25 Hz, side-by-side"},
    {0x5, kNa, 0x81,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 25 Hz, top-and-bottom"},
    {0x5, kNa, 0x82,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 30 Hz, side-by-side"},
    {0x5, kNa, 0x83,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 30 Hz, top-and-bottom"},
    {0x5, kNa, 0x84, "MVC dependent view, plano-stereoscopic service compatible video"},
    {0x6, kNa, 0x01, "single mono channel"},
    {0x6, kNa, 0x03, "stereo"},
    {0x6, kNa, 0x05, "surround sound"},
    {0x6, kNa, 0x40, "audio description for the visually impaired"},
    {0x6, kNa, 0x41, "audio for the hard of hearing"},
    {0x6, kNa, 0x42, "receiver-mixed supplementary audio"},
    {0x6, kNa, 0x43, "HE-AAC v2, stereo"},
    {0x6, kNa, 0x44, "HE-AAC v2, audio description for the visually impaired"},
    {0x6, kNa, 0x45, "HE-AAC v2, audio for the hard of hearing"},
    {0x6, kNa, 0x46, "HE-AAC v2, receiver-mixed supplementary audio"},
    {0x6, kNa, 0x47, "receiver-mix audio description for the visually impaired"},
    {0x6, kNa, 0x48, "broadcast-mix audio description for the visually impaired"},
    {0x6, kNa, 0x49, "HE-AAC v2, receiver-mix audio description for the visually impaired"},
    {0x6, kNa, 0x4A, "HE-AAC v2, broadcast-mix audio description for the visually impaired"},
    {0x6, kNa, 0xA0, "HE-AAC or HE-AAC v2 with SAOC-DE ancillary data"},
    {0x8, kNa, 0x01, "DVB SRM data"},
    {0x9, 0x0, 0x00, "HEVC Main Profile high definition video, 50 Hz"},
    {0x9, 0x0, 0x01, "HEVC Main 10 Profile high definition video, 50 Hz"},
    {0x9, 0x0, 0x02, "HEVC Main Profile high definition video, 60 Hz"},
    {0x9, 0x0, 0x03, "HEVC Main 10 Profile high definition video, 60 Hz"},
    {0x9, 0x0, 0x04, "HEVC ultra high definition video"},
    {0x9, 0x0, 0x05, "HEVC ultra high definition video with PQ10 HDR, 60 Hz or less"},
    {0x9, 0x0, 0x06,
     "HEVC ultra high definition video, 100 Hz, 120000/1001 Hz or 120 Hz, without PQ10 HDR"},
    {0x9, 0x0, 0x07,
     "HEVC ultra high definition video with PQ10 HDR, 100 Hz, 120000/1001 Hz or 120 Hz"},
    {0x9, 0x0, 0x08, "HEVC ultra high definition video with HLG10 HDR, 60 Hz or less"},
    {0x9, 0x0, 0x09,
     "HEVC ultra high definition video with HLG10 HDR, 100 Hz, 120000/1001 Hz or 120 Hz"},
    {0x9, 0x1, 0x00, "AC-4 main audio, mono"},
    {0x9, 0x1, 0x01, "AC-4 main audio, mono, dialogue enhancement enabled"},
    {0x9, 0x1, 0x02, "AC-4 main audio, stereo"},
    {0x9, 0x1, 0x03, "AC-4 main audio, stereo, dialogue enhancement enabled"},
    {0x9, 0x1, 0x04, "AC-4 main audio, multichannel"},
    {0x9, 0x1, 0x05, "AC-4 main audio, multichannel, dialogue enhancement enabled"},
    {0x9, 0x1, 0x06, "AC-4 broadcast-mix audio description, mono, for the visually impaired"},
    {0x9, 0x1, 0x07,
     "AC-4 broadcast-mix audio description, mono, for the visually impaired, dialogue "
     "enhancement enabled"},
    {0x9, 0x1, 0x08, "AC-4 broadcast-mix audio description, stereo, for the visually impaired"},
    {0x9, 0x1, 0x09,
     "AC-4 broadcast-mix audio description, stereo, for the visually impaired, dialogue "
     "enhancement enabled"},
    {0x9, 0x1, 0x0A,
     "AC-4 broadcast-mix audio description, multichannel, for the visually impaired"},
    {0x9, 0x1, 0x0B,
     "AC-4 broadcast-mix audio description, multichannel, for the visually impaired, dialogue "
     "enhancement enabled"},
    {0x9, 0x1, 0x0C, "AC-4 receiver-mix audio description, mono, for the visually impaired"},
    {0x9, 0x1, 0x0D, "AC-4 receiver-mix audio description, stereo, for the visually impaired"},
    {0x9, 0x1, 0x0E, "AC-4 Part-2"},
    {0x9, 0x1, 0x0F, "MPEG-H Audio LC Profile"},
    {0x9, 0x1, 0x10, "DTS-UHD"},
    // NGA feature flags, read by their bits.
    {0xB, 0xE, 0x00, "no preferred channel layout"},
    {0xB, 0xE, 0x0A, "contains audio description, preferred channel layout stereo"},
    {0xB, 0xE, 0xFE,
     "pre-rendered for consumption with headphones, enables interactivity, enables dialogue "
     "enhancement, contains spoken subtitles, contains audio description, preferred channel "
     "layout three-dimensional"},
    {0xB, 0xE, 0x24, "enables dialogue enhancement, preferred channel layout two-dimensional"},
    {0xB, 0xF, 0x00, "less than 16:9 aspect ratio"},
    {0xB, 0xF, 0x01, "16:9 aspect ratio"},
    {0xB, 0xF, 0x02, "greater than 16:9 aspect ratio"},
    {0xB, 0xF, 0x03, "plano-stereoscopic top and bottom (TaB) frame-packing"},
    {0xB, 0xF, 0x04, "HLG10 HDR"},
    {0xB, 0xF, 0x05,
     "HEVC temporal video subset for a frame rate of 100 Hz, 120000/1001 Hz or 120 Hz"},
    // Reserved values.
    {0x0, kNa, 0x01, ""},
    {0x1, kNa, 0x00, ""},
    {0x1, kNa, 0x11, ""},
    {0x1, kNa, 0xFF, ""},
    {0x2, kNa, 0x43, ""},
    {0x3, kNa, 0x17, ""},
    {0x5, kNa, 0x02, ""},
    {0x6, kNa, 0x02, ""},
    {0x7, kNa, 0x00, ""},
    {0x8, kNa, 0x02, ""},
    {0x9, 0x0, 0x0A, ""},
    {0x9, 0x1, 0x11, ""},
    {0x9, 0x2, 0x00, ""},
    {0xA, 0x0, 0x00, ""},
    {0xB, 0x0, 0x01, ""},
    {0xB, 0xF, 0x06, ""},
    // User defined: 0xB0-0xFE of the stream_content values with such a range, and every
    // component type of the user-defined stream_content values.
    {0x1, kNa, 0xB0, "user defined"},
    {0x2, kNa, 0xFE, "user defined"},
    {0x3, kNa, 0xC0, "user defined"},
    {0x5, kNa, 0xB1, "user defined"},
    {0x6, kNa, 0xFE, "user defined"},
    {0xC, 0x0, 0x12, "user defined"},
    {0xF, 0xF, 0xFF, "user defined"},
};

// The 0xB/0xE rows are put together from bits as well. 0x0A is 0000 1010: bit 3 gives the audio
// description, and bits 2 and 1, being 01, give the stereo layout. 0x24 is 0010 0100: bit 5 gives
// dialogue enhancement and the layout bits 10 give two-dimensional. 0xFE sets all five feature
// bits and layout 11, which fixes the order in which the parts are joined by commas; 0x00 still
// yields the text for no preferred layout.
TEST(DumpLabels, ComponentTypes) {
  // A mismatch does not stop the loop, and the three numbers are printed in hex in the order of
  // the row, so the failing row can be found in the table.
  for (const ComponentRow& r : kComponentRows)
    EXPECT_EQ(zddump::component_label(r.stream_content, r.stream_content_ext, r.component_type),
              r.label)
        << std::hex << r.stream_content << "/" << r.stream_content_ext << "/" << r.component_type;
}

// Checks the label of the stream_content field itself, which depends on the extension as well for
// 0x9 and 0xB. The unlabelled pairs 0x9/0x2 and 0xB/0xD sit next to labelled ones, so a lookup
// that ignored the extension would fail on them.
TEST(DumpLabels, StreamContent) {
  struct Row {
    unsigned stream_content, stream_content_ext;
    // Null where no label is expected, since these rows are compared through shown().
    const char* label;
  };
  // 0xC and 0xF are the two ends of the user-defined values; they are given different extensions
  // because the label is the same for both.
  const Row rows[] = {
      {0x1, kNa, "MPEG-2 video"},
      {0x2, kNa, "MPEG-1 Layer 2 audio"},
      {0x3, kNa, "EBU Teletext, VBI data or DVB subtitles"},
      {0x4, kNa, "AC-3 audio"},
      {0x5, kNa, "H.264/AVC video"},
      {0x6, kNa, "HE-AAC audio"},
      {0x7, kNa, "DTS audio"},
      {0x8, kNa, "DVB SRM data"},
      {0x9, 0x0, "HEVC video"},
      {0x9, 0x1, "NGA audio"},
      {0xB, 0xE, "NGA component type feature flags"},
      {0xB, 0xF, "video properties"},
      {0x0, kNa, nullptr},
      {0x9, 0x2, nullptr},
      {0xA, 0x0, nullptr},
      {0xB, 0xD, nullptr},
      {0xC, 0x0, "user defined"},
      {0xF, kNa, "user defined"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(shown(zddump::stream_content_label(r.stream_content, r.stream_content_ext)),
              shown(r.label))
        << std::hex << r.stream_content << "/" << r.stream_content_ext;
}

// The dump's fields of one descriptor built from its payload.
nlohmann::json descriptor_fields(uint8_t tag, const char* payload,
                                 Context context = Context::mpeg_dvb) {
  // The payload is written without tag and length; the length is taken from the number of bytes
  // parsed, so the hex text alone decides it.
  const Bytes p = hex(payload);
  // The size is narrowed to one byte, as the descriptor's length field is, so a payload may hold
  // at most 255 bytes.
  sectab_descriptor_t* d = sectab_NewDescriptor(tag, static_cast<uint8_t>(p.size()), p.data());
  // The JSON is built while the descriptor still exists and is used after the descriptor is
  // deleted, so it has to hold its own copies of the descriptor's data.
  const Json j = zddump::descriptor_json(d, context);
  sectab_DeleteDescriptors(d);
  // Goes through plain() so that callers can compare with parsed literals whatever the order of
  // the keys.
  return plain(j["fields"]);
}

// The labels stand beside the numbers, where the descriptors carry them.
TEST(DumpLabels, DescriptorsPutTheLabelBesideTheNumber) {
  // Leaves out the context, so these descriptors are read with the default, Context::mpeg_dvb. The
  // lambda is needed for that: a reference to the function would lose the default argument.
  auto fields = [](uint8_t tag, const char* payload) { return descriptor_fields(tag, payload); };
  // An E-AC-3 component: stream_content 0x4 with component_type 0xC2.
  const auto component = fields(0x50, "F4 C2 01 65 6E 67");
  // F4 splits into extension 0xF and content 0x4. The content label stays "AC-3 audio" even though
  // the component type says E-AC-3, because that difference lies in bit 7 of the component type
  // only.
  EXPECT_EQ(component["stream_content"],
            nlohmann::json::parse(R"j({"value":4,"label":"AC-3 audio"})j"));
  // 0xC2 is 194, in bits 1 1 000 010: E-AC-3, full service, complete main, 2 channels.
  EXPECT_EQ(
      component["component_type"],
      nlohmann::json::parse(
          R"j({"value":194,"label":"E-AC-3, complete main, full service, 2 channel (stereo)"})j"));
  // HEVC UHD video: stream_content 0x9, stream_content_ext 0x0.
  const auto hevc = fields(0x50, "09 04 02 65 6E 67");
  // The byte 09 splits the other way round from how it reads: the extension 0x0 is the high nibble
  // and the content 0x9 the low one.
  EXPECT_EQ(hevc["stream_content"], nlohmann::json::parse(R"j({"value":9,"label":"HEVC video"})j"));
  // The extension is a plain number, not an object with value and label.
  EXPECT_EQ(hevc["stream_content_ext"], 0);
  // Component type 0x04 is looked up with both nibbles of the first byte; under 0x9/0x1 the same
  // number would be an AC-4 label.
  EXPECT_EQ(hevc["component_type"]["label"], "HEVC ultra high definition video");
  // A reserved component type holds its value alone.
  EXPECT_EQ(fields(0x50, "F1 11 01 65 6E 67")["component_type"],
            nlohmann::json::parse(R"j({"value":17})j"));
  // Service type 0x1F and a sports programme's second nibble.
  EXPECT_EQ(fields(0x48, "1F 00 00")["service_type"]["label"], "HEVC digital television service");
  // The byte 43 holds both nibbles. The field shows only the second, 3, but its label needs the
  // first one too, so the writer must pass the whole byte to the lookup.
  EXPECT_EQ(fields(0x54, "43 00")["contents"][0]["content_nibble_level_2"],
            nlohmann::json::parse(R"j({"value":3,"label":"football/soccer"})j"));
}

// ISO/IEC 13818-1, the hierarchy descriptor's hierarchy_type.
TEST(DumpLabels, HierarchyTypes) {
  // 15 is named although 11 to 14 are not, so the lookup cannot stop at the last consecutive
  // value. 0 has no label either; 11 and 14 are the ends of the gap.
  expect_labels("hierarchy_type",
                {
                    {1, "spatial scalability"},
                    {2, "SNR scalability"},
                    {3, "temporal scalability"},
                    {4, "data partitioning"},
                    {5, "extension bitstream"},
                    {6, "private stream"},
                    {7, "multi-view profile"},
                    {8, "combined scalability or MV-HEVC sub-partition"},
                    {9, "MVC or MVCD video sub-bitstream"},
                    {10, "auxiliary picture layer"},
                    {15, "base layer"},
                    {0, nullptr},
                    {11, nullptr},
                    {14, nullptr},
                },
                [](unsigned v) { return zddump::hierarchy_type_label(v); });
}

// ISO/IEC 13818-1, the data stream alignment descriptor's alignment_type, read as video.
TEST(DumpLabels, AlignmentTypes) {
  // Type 1 carries both meanings in one label, because the lookup is given the number alone and
  // not whether the stream is video or audio. 0 and 5 are the neighbours of the named range and
  // 0xFF is the largest value of the byte.
  expect_labels("alignment_type",
                {
                    {1, "slice or video access unit (video); sync word (audio)"},
                    {2, "video access unit"},
                    {3, "GOP or SEQ"},
                    {4, "SEQ"},
                    {0, nullptr},
                    {5, nullptr},
                    {0xFF, nullptr},
                },
                [](unsigned v) { return zddump::alignment_type_label(v); });
}

// ATSC A/52, bsmod; 7 read under num_channels (1/0 and 1: voice over; 2/0 to 3/2: karaoke).
TEST(DumpLabels, Bsmod) {
  // A row of its own, since the label depends on two numbers and LabelRow holds one.
  struct Row {
    // num_channels is a code and not a count: 7 stands for 3/2, which is five channels.
    unsigned bsmod, num_channels;
    const char* label;
  };
  // Only bsmod 7 needs the second number. Codes 1 and 8 give voice over, the ends 2 and 7 of the
  // karaoke range give karaoke, and 0 and 10, which settle neither, give a label that names both.
  // The other modes are tested with one channel code each.
  const Row rows[] = {
      {0, 2, "main audio service: complete main"},
      {1, 2, "main audio service: music and effects"},
      {2, 1, "associated service: visually impaired"},
      {3, 1, "associated service: hearing impaired"},
      {4, 1, "associated service: dialogue"},
      {5, 1, "associated service: commentary"},
      {6, 1, "associated service: emergency"},
      {7, 1, "associated service: voice over"},
      {7, 8, "associated service: voice over"},
      {7, 2, "main audio service: karaoke"},
      {7, 7, "main audio service: karaoke"},
      {7, 0, "voice over or karaoke"},
      {7, 10, "voice over or karaoke"},
  };
  // Printed in decimal, as the rows are written.
  for (const Row& r : rows)
    EXPECT_EQ(shown(zddump::bsmod_label(r.bsmod, r.num_channels)), shown(r.label))
        << r.bsmod << "/" << r.num_channels;
}

// SCTE 35, the splice information section's encryption_algorithm.
TEST(DumpLabels, EncryptionAlgorithms) {
  // 4 and 31 are the two ends of the values without a label, 32 and 63 the two ends of the user
  // private ones. 63 is the largest value that fits the field's six bits.
  expect_labels("encryption_algorithm",
                {
                    {0, "no encryption"},
                    {1, "DES, ECB mode"},
                    {2, "DES, CBC mode"},
                    {3, "triple DES EDE3, ECB mode"},
                    {4, nullptr},
                    {31, nullptr},
                    {32, "user private"},
                    {63, "user private"},
                },
                [](unsigned v) { return zddump::encryption_algorithm_label(v); });
}

// These labels too stand beside their numbers in the descriptors' fields.
TEST(DumpLabels, SystemsAndAc3DescriptorsPutTheLabelBesideTheNumber) {
  // A reference to the function, so the default context is not available and each call names its
  // own. The AC-3 descriptor needs Context::atsc. Its third byte EF is 111 0111 1: bsmod 7,
  // num_channels 7 and full service, so the karaoke label shows that the channel code is passed to
  // the lookup along with bsmod.
  const auto& fields = descriptor_fields;
  // The type is the low four bits of F3, hence 3; the high bits of the byte must not leak into the
  // value.
  EXPECT_EQ(fields(0x04, "F3 C1 C0 C2", Context::mpeg_dvb)["hierarchy_type"],
            nlohmann::json::parse(R"j({"value":3,"label":"temporal scalability"})j"));
  EXPECT_EQ(fields(0x06, "02", Context::mpeg_dvb)["alignment_type"],
            nlohmann::json::parse(R"j({"value":2,"label":"video access unit"})j"));
  // A value without a label keeps the object form but has no "label" key; the comparison would
  // fail on a null label as well.
  EXPECT_EQ(fields(0x06, "09", Context::mpeg_dvb)["alignment_type"],
            nlohmann::json::parse(R"j({"value":9})j"));
  // ATSC AC-3: 48 kHz, bsid 8, 384 kbit/s, bsmod 7 with 3/2 channels, full service.
  EXPECT_EQ(fields(0x81, "08 1C EF 01 00", Context::atsc)["bsmod"],
            nlohmann::json::parse(R"j({"value":7,"label":"main audio service: karaoke"})j"));
}

// --- One-bit fields in the JSON of built streams -------------------------------------------

void put16(Bytes& b, unsigned v) {
  // High byte first, the byte order of the section fields built below. Bits above the lowest 16
  // are dropped.
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

// The length byte counts the payload without the two header bytes and is narrowed to 8 bits, so a
// payload over 255 bytes would get a wrong length.
Bytes descriptor(uint8_t tag, const Bytes& payload) {
  Bytes d{tag, static_cast<uint8_t>(payload.size())};
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

// A NIT whose transport streams each carry one descriptor loop.
Bytes nit_section(const std::vector<Bytes>& loops) {
  // The loop of streams is built on its own first, because its length has to be written in front
  // of it.
  Bytes streams;
  // The streams are numbered 1, 2, 3 in the order of `loops`, so the tests can match them to their
  // input by position.
  uint16_t ts_id = 1;
  for (const Bytes& loop : loops) {
    put16(streams, ts_id++);
    // The original network id, the same for each stream.
    put16(streams, 0x2000);
    // The length takes the low 12 bits and the four bits above it are set, so a loop must stay
    // below 4096 bytes: a larger size would spill into those upper bits. An 11-byte payload makes
    // a 13-byte descriptor and gives 0xF00D.
    put16(streams, 0xF000u | static_cast<unsigned>(loop.size()));
    streams.insert(streams.end(), loop.begin(), loop.end());
  }
  Bytes payload;
  // A network descriptor loop of length 0: the streams' own loops are the only place where this
  // NIT has descriptors.
  put16(payload, 0xF000);
  // Length of all stream entries together, each being 6 bytes plus its descriptor loop, and not
  // the number of streams.
  put16(payload, 0xF000u | static_cast<unsigned>(streams.size()));
  payload.insert(payload.end(), streams.begin(), streams.end());
  // build_section gets only the part that follows the common section header; the network id 0x3001
  // goes in as the extension.
  return zdtest::build_section(
      zdtest::SectionSpec{.table_id = 0x40, .extension = 0x3001, .payload = payload});
}

// A terrestrial delivery system descriptor at 474 MHz whose Time_Slicing_indicator and
// MPE-FEC_indicator are as given (high priority, 64-QAM, 3/4, 1/8, 8k).
Bytes terrestrial(bool time_slicing_bit, bool mpe_fec_bit, bool other_frequency) {
  // The centre frequency in units of 10 Hz: 0x02D34440 is 47,400,000, which is 474 MHz.
  Bytes p = hex("02 D3 44 40");
  // 0x13 sets the priority bit and the two lowest bits and leaves 0x08 and 0x04 clear for the two
  // indicators. Both set gives 0x1F, MPE-FEC alone 0x17. The parameters are the raw bits, so true
  // means that the feature is not used.
  p.push_back(
      static_cast<uint8_t>(0x13 | (time_slicing_bit ? 0x08 : 0) | (mpe_fec_bit ? 0x04 : 0)));
  // 10 000 010: 64-QAM, hierarchy 0, code rate 3/4 for the high priority stream.
  p.push_back(0x82);
  // 000 10 01 0: low priority code rate 0, guard interval 1/8, 8k mode, with other_frequency_flag
  // in the lowest bit.
  p.push_back(static_cast<uint8_t>(0x12 | (other_frequency ? 1 : 0)));
  // Four filler bytes complete the 11-byte payload of this descriptor.
  for (int i = 0; i < 4; ++i) p.push_back(0xFF);
  return descriptor(0x5A, p);
}

// Every key named as a flag or indicator is a JSON boolean, except the one-bit fields that name
// one of two values (an enumeration, as documented) and the flags of more than one bit.
void expect_flags_are_booleans(const Json& j, const std::string& where, size_t& flags) {
  // Keys that end like a flag but whose value is an object with a number and a label. A new
  // one-bit field that names two values has to be added here, or the boolean check below fails on
  // it.
  static const std::set<std::string> kEnumerations = {
      "west_east_flag", "tier_flag", "time_slicing_indicator", "mpe_fec_indicator"};
  // Counted like the others, but the type of its value is not checked.
  static const std::set<std::string> kWider = {"extended_surround_flag"};  // two bits
  // Goes by the end of the key alone, so a flag whose name has none of these endings is neither
  // checked nor counted, for example line21_field. The key must be longer than the ending, which
  // also keeps the subtraction in the comparison from wrapping.
  auto named_as_flag = [](const std::string& k) {
    for (const char* suffix : {"_flag", "_indicator", "_used", "_present"})
      if (k.size() > std::string(suffix).size() &&
          k.compare(k.size() - std::string(suffix).size(), std::string::npos, suffix) == 0)
        return true;
    return false;
  };
  // Elements have no key of their own, so the same `where` is passed on; a message names the table
  // and the key, not the index of the element.
  if (j.is_array()) {
    for (const Json& e : j) expect_flags_are_booleans(e, where, flags);
    return;
  }
  // Numbers, strings, booleans and null end the recursion.
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (named_as_flag(it.key())) {
      // Counts each matching key, checked or not, so that callers can tell a clean pass from a
      // walk that found no flags.
      ++flags;
      if (kEnumerations.count(it.key()) != 0) {
        // is_object() comes first so that "value" is looked up only when there is an object to
        // look in.
        EXPECT_TRUE(it.value().is_object() && it.value()["value"].is_number())
            << where << ": " << it.key() << " = " << it.value().dump();
      } else if (kWider.count(it.key()) == 0) {
        EXPECT_TRUE(it.value().is_boolean())
            << where << ": " << it.key() << " = " << it.value().dump();
      }
    }
    // Descends into each value, including those of the flags just checked. A boolean returns at
    // once, and the "value" and "label" keys of an enumeration match none of the endings, so
    // nothing is counted twice.
    expect_flags_are_booleans(it.value(), where, flags);
  }
}

TEST(DumpFlags, TimeSlicingAndMpeFecSayWhetherTheyAreUsed) {
  Mux mux;
  // Three of the combinations of the two bits. The first and third streams differ in MPE-FEC
  // alone, so two fields swapped by mistake would show. The order must match `expected` below.
  mux.add(0x0010, nit_section({terrestrial(false, false, true), terrestrial(true, true, false),
                               terrestrial(false, true, false)}));
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> nits = run.of("nit");
  // Fatal, because the next line indexes the first NIT; a missing or repeated table ends the test
  // here.
  ASSERT_EQ(nits.size(), 1u);
  const Json& streams = nits[0]["transport_streams"];
  // Fatal as well: the loop below indexes three streams.
  ASSERT_EQ(streams.size(), 3u);
  struct Expected {
    unsigned time_slicing_bit, mpe_fec_bit;
    bool other_frequency;
  };
  // One entry per call of terrestrial() above, with the same arguments in the same order.
  const Expected expected[] = {{0, 0, true}, {1, 1, false}, {0, 1, false}};
  for (size_t i = 0; i < 3; ++i) {
    // Each stream's loop holds only the terrestrial descriptor, so index 0 is the one under test.
    const Json& f = streams[i]["descriptors"][0]["fields"];
    const Expected& e = expected[i];
    EXPECT_EQ(f["time_slicing_indicator"]["value"], e.time_slicing_bit) << i;
    // The bit is inverted with respect to its meaning: 0 is "used" and 1 is "not used".
    EXPECT_EQ(f["time_slicing_indicator"]["label"], e.time_slicing_bit ? "not used" : "used") << i;
    // The added boolean gives the meaning and not the bit, so it is true when the bit is 0. For
    // the third stream time_slicing_used is true while mpe_fec_used is false.
    EXPECT_EQ(f["time_slicing_used"], Json(e.time_slicing_bit == 0)) << i;
    EXPECT_EQ(f["mpe_fec_indicator"]["value"], e.mpe_fec_bit) << i;
    EXPECT_EQ(f["mpe_fec_indicator"]["label"], e.mpe_fec_bit ? "not used" : "used") << i;
    EXPECT_EQ(f["mpe_fec_used"], Json(e.mpe_fec_bit == 0)) << i;
    EXPECT_EQ(f["other_frequency_flag"], Json(e.other_frequency)) << i;
  }
  size_t flags = 0;
  expect_flags_are_booleans(nits[0], "nit", flags);
  // 3 streams with 5 matching keys each make 15. The exact number also fails if a flag is renamed
  // so that its ending no longer matches, or if another flag appears anywhere in the NIT.
  EXPECT_EQ(flags, 3u * 5u);  // two indicators, two of their booleans, other_frequency_flag
  // The text view says it in words beside the bit.
  const std::string text = zddump::render_text(nits[0]);
  // Each search covers the whole text, so it shows that such a line exists and not which stream it
  // belongs to. The newline at the end makes sure nothing follows the words on that line.
  EXPECT_NE(text.find("time_slicing_indicator: 0 (used)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("time_slicing_used: yes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("mpe_fec_indicator: 1 (not used)\n"), std::string::npos) << text;
  // Comes from the second or third stream, where the MPE-FEC bit is 1; the line before it in these
  // checks holds for the same two.
  EXPECT_NE(text.find("mpe_fec_used: no\n"), std::string::npos) << text;
}

// An ATSC caption service on line 21 and an S2X master channel, in the PMT and the NIT of
// built streams: line21_field is a boolean, the channel's bits are labelled.
TEST(DumpFlags, CaptionLine21FieldAndS2xChannelBits) {
  Mux mux;
  Bytes pat;
  // Program number 1, which the PMT below repeats as its extension.
  put16(pat, 1);
  // 0xE000 sets the three bits above the 13-bit PID, so this names PID 0x0100, where the PMT is
  // added.
  put16(pat, 0xE100);
  mux.add(0x0000, zdtest::build_section(
                      zdtest::SectionSpec{.table_id = 0x00, .extension = 1, .payload = pat}));
  // The PSIP base PID makes the stream ATSC, where tag 0x86 is the caption service descriptor.
  Bytes stt;
  stt.push_back(0);  // protocol_version
  // Written in two halves, since the field has 32 bits and put16() writes 16.
  put16(stt, 0);     // system_time
  put16(stt, 0);
  stt.push_back(18);  // GPS_UTC_offset
  put16(stt, 0);      // daylight_savings
  // The content of this table is not checked; it is here for its PID. Without it tag 0x86 would
  // not be read as the caption service descriptor and the name check below would fail.
  mux.add(0x1FFB, zdtest::build_section(zdtest::SectionSpec{.table_id = 0xCD, .payload = stt}));
  const Bytes caption = descriptor(0x86, hex("E1 65 6E 67 41 00 FF"));  // line21_field 1
  Bytes pmt;
  // The PCR PID, 0x0101, which is also the PID of the only stream below.
  put16(pmt, 0xE101);
  // No descriptors at program level: length 0 under the four set bits.
  put16(pmt, 0xF000);
  // 0x81 is a user private stream type that has a label, so the stream_type check below covers the
  // assigned case.
  pmt.push_back(0x81);
  put16(pmt, 0xE101);
  // The size is 9, two header bytes and seven of payload, which gives 0xF009.
  put16(pmt, 0xF000u | static_cast<unsigned>(caption.size()));
  pmt.insert(pmt.end(), caption.begin(), caption.end());
  // PID and extension have to agree with the PAT entry: PID 0x0100 and program number 1.
  mux.add(0x0100, zdtest::build_section(
                      zdtest::SectionSpec{.table_id = 0x02, .extension = 1, .payload = pmt}));
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> pmts = run.of("pmt");
  ASSERT_EQ(pmts.size(), 1u);
  const Json& stream = pmts[0]["streams"][0];
  EXPECT_EQ(plain(stream["stream_type"]),
            nlohmann::json::parse(R"j({"value":129,"label":"AC-3 audio"})j"));
  const Json& d = stream["descriptors"][0];
  // Fatal, because another reading of the tag would leave no "services" to index on the next line.
  ASSERT_EQ(d["name"], "caption_service_descriptor");
  // Compared with a JSON boolean, so the number 1 would not pass.
  EXPECT_EQ(d["fields"]["services"][0]["line21_field"], Json(true));

  // S2X: master channel at 11.7495 GHz, 19.2 degrees east, circular left, roll-off 0.15.
  Mux nit;
  // 17 is the extension tag that makes this tag 0x7F descriptor an S2X one. 01 92 is the orbital
  // position in decimal digits, 19.2 degrees. C4 is 1100 0100: the top bit 1 is east, the next two
  // bits 10 are circular left, and the low three bits 100 are roll-off 4. The checks below read
  // these three fields back.
  const Bytes s2x = descriptor(
      0x7F, hex("17 08 00  01 17 49 75  01 92  C4  02 75 00 00"));  // receiver profile 1, mode 0
  // Goes into a second Mux of its own, so this stream does not have the PSIP PID of the first and
  // is not taken for ATSC.
  nit.add(0x0010, nit_section({s2x}));
  const CoreRun s2x_run = run_core(nit.packets());
  const std::vector<Json> s2x_nits = s2x_run.of("nit");
  ASSERT_EQ(s2x_nits.size(), 1u);
  const Json& fields = s2x_nits[0]["transport_streams"][0]["descriptors"][0];
  // Prints the whole descriptor on failure, since a misread extension tag would show in its other
  // keys. It is fatal because the checks below depend on the S2X fields.
  ASSERT_EQ(fields["name"], "S2X_satellite_delivery_system_descriptor") << fields.dump();
  const Json& channel = fields["fields"]["master_channel"];
  // west_east_flag is one bit but names one of two directions, so it appears as value and label.
  // This is the form that kEnumerations exempts from the boolean check.
  EXPECT_EQ(plain(channel["west_east_flag"]),
            nlohmann::json::parse(R"j({"value":1,"label":"east"})j"));
  EXPECT_EQ(plain(channel["polarization"]),
            nlohmann::json::parse(R"j({"value":2,"label":"circular, left"})j"));
  // Value 4 is the whole three-bit field 100; with fewer bits read the number would be 0.
  EXPECT_EQ(plain(channel["roll_off"]), nlohmann::json::parse(R"j({"value":4,"label":"0.15"})j"));
}

// Every flag of every table of the sample stream is a boolean (or one of the documented
// enumerations).
TEST(DumpFlags, EveryFlagOfTheSampleStreamIsABoolean) {
  // Copies the sample array into a Bytes; its end is the start plus zederi9_sample_ts_size, both
  // counted in bytes.
  const Bytes ts(zederi9_sample_ts, zederi9_sample_ts + zederi9_sample_ts_size);
  const CoreRun run = run_core(zddump_test::packets_of(ts));
  // Without records the loop below would check nothing.
  ASSERT_FALSE(run.records.empty());
  size_t flags = 0;
  // flags adds up over all records, and the table name is passed as `where` so that a failure
  // tells which table holds the key.
  for (const Json& r : run.records) expect_flags_are_booleans(r, r["table"].dump(), flags);
  // A lower bound and not an exact count: it shows that the walk met a fair number of flags, while
  // the sample may gain more without a change here.
  EXPECT_GT(flags, 20u);
}

}  // namespace
