// The fields of the ETSI EN 300 468 descriptors and of the DVB private ones
// (descriptor_fields.h), and the DVB labels the tables share.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "descriptor_fields.h"
#include "text.h"
#include "timefmt.h"

namespace zddump::fields {

namespace {

// service_type (ETSI EN 300 468, the service descriptor).
constexpr Label kServiceType[] = {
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
    {0x1C, "advanced codec frame compatible plano-stereoscopic HD digital television service"},
    {0x1D, "advanced codec frame compatible plano-stereoscopic HD NVOD time-shifted service"},
    {0x1E, "advanced codec frame compatible plano-stereoscopic HD NVOD reference service"},
    {0x1F, "HEVC digital television service"},
    {0x20,
     "HEVC UHD digital television service with HDR and/or a frame rate of 100 Hz, 120000/1001 Hz "
     "or 120 Hz"},
};

// Read through running_status_label at the end of the file. A value without a row, such as 6 or 7,
// gives a null label there.
constexpr Label kRunningStatus[] = {
    {0, "undefined"}, {1, "not running"}, {2, "starts in a few seconds"},
    {3, "pausing"},   {4, "running"},     {5, "service off-air"},
};

// Holds the values that mean something without stream_content_ext. stream_content_label looks up
// 0x9 to 0xB in the table below instead, and answers for 0xC and above without a table.
constexpr Label kStreamContent[] = {
    {0x01, "MPEG-2 video"},
    {0x02, "MPEG-1 Layer 2 audio"},
    {0x03, "EBU Teletext, VBI data or DVB subtitles"},
    {0x04, "AC-3 audio"},
    {0x05, "H.264/AVC video"},
    {0x06, "HE-AAC audio"},
    {0x07, "DTS audio"},
    {0x08, "DVB SRM data"},
};

// The stream_content values that stream_content_ext divides (stream_content in bits 7..4,
// stream_content_ext in bits 3..0).
constexpr Label kStreamContentExt[] = {
    {0x90, "HEVC video"},
    {0x91, "NGA audio"},
    {0xBE, "NGA component type feature flags"},
    {0xBF, "video properties"},
};

// component_type by stream_content (stream_content in bits 11..8), for the stream_content
// values 0x1 to 0x8, which have no stream_content_ext (ETSI EN 300 468). The
// subtitling descriptor's subtitling_type takes the stream_content 0x03 rows; AC-3 (0x4) is
// read by its bits (annex D).
constexpr Label kComponentType[] = {
    {0x101, "4:3 aspect ratio, 25 Hz"},
    {0x102, "16:9 aspect ratio with pan vectors, 25 Hz"},
    {0x103, "16:9 aspect ratio without pan vectors, 25 Hz"},
    {0x104, "> 16:9 aspect ratio, 25 Hz"},
    {0x105, "4:3 aspect ratio, 30 Hz"},
    {0x106, "16:9 aspect ratio with pan vectors, 30 Hz"},
    {0x107, "16:9 aspect ratio without pan vectors, 30 Hz"},
    {0x108, "> 16:9 aspect ratio, 30 Hz"},
    {0x109, "high definition, 4:3 aspect ratio, 25 Hz"},
    {0x10A, "high definition, 16:9 aspect ratio with pan vectors, 25 Hz"},
    {0x10B, "high definition, 16:9 aspect ratio without pan vectors, 25 Hz"},
    {0x10C, "high definition, > 16:9 aspect ratio, 25 Hz"},
    {0x10D, "high definition, 4:3 aspect ratio, 30 Hz"},
    {0x10E, "high definition, 16:9 aspect ratio with pan vectors, 30 Hz"},
    {0x10F, "high definition, 16:9 aspect ratio without pan vectors, 30 Hz"},
    {0x110, "high definition, > 16:9 aspect ratio, 30 Hz"},
    {0x201, "single mono channel"},
    {0x202, "dual mono channel"},
    {0x203, "stereo (2 channel)"},
    {0x204, "multi-lingual, multi-channel"},
    {0x205, "surround sound"},
    {0x240, "description for the visually impaired"},
    {0x241, "audio for the hard of hearing"},
    {0x242, "receiver-mixed supplementary audio"},
    {0x247, "receiver-mix audio description"},
    {0x248, "broadcast-mix audio description"},
    {0x301, "EBU Teletext subtitles"},
    {0x302, "associated EBU Teletext"},
    {0x303, "VBI data"},
    {0x310, "DVB subtitles (normal), no monitor aspect ratio criticality"},
    {0x311, "DVB subtitles (normal), for a 4:3 monitor"},
    {0x312, "DVB subtitles (normal), for a 16:9 monitor"},
    {0x313, "DVB subtitles (normal), for a 2.21:1 monitor"},
    {0x314, "DVB subtitles (normal), for a high definition monitor"},
    {0x315,
     "DVB subtitles (normal), with plano-stereoscopic disparity, for a high definition "
     "monitor"},
    {0x316, "DVB subtitles (normal), for an ultra high definition monitor"},
    {0x320, "DVB subtitles (hard of hearing), no monitor aspect ratio criticality"},
    {0x321, "DVB subtitles (hard of hearing), for a 4:3 monitor"},
    {0x322, "DVB subtitles (hard of hearing), for a 16:9 monitor"},
    {0x323, "DVB subtitles (hard of hearing), for a 2.21:1 monitor"},
    {0x324, "DVB subtitles (hard of hearing), for a high definition monitor"},
    {0x325,
     "DVB subtitles (hard of hearing), with plano-stereoscopic disparity, for a high "
     "definition monitor"},
    {0x326, "DVB subtitles (hard of hearing), for an ultra high definition monitor"},
    {0x330, "open (in-vision) sign language interpretation for the deaf"},
    {0x331, "closed sign language interpretation for the deaf"},
    {0x340, "video up-sampled from standard definition source material"},
    {0x341, "video is standard dynamic range (SDR)"},
    {0x342,
     "video is high dynamic range (HDR) remapped from standard dynamic range (SDR) source "
     "material"},
    {0x343,
     "video is high dynamic range (HDR) up-converted from standard dynamic range (SDR) "
     "source material"},
    {0x344, "video is standard frame rate, less than or equal to 60 Hz"},
    {0x345, "high frame rate video generated from lower frame rate source material"},
    {0x380, "dependent SAOC-DE data stream"},
    {0x501, "SD video, 4:3 aspect ratio, 25 Hz"},
    {0x503, "SD video, 16:9 aspect ratio, 25 Hz"},
    {0x504, "SD video, > 16:9 aspect ratio, 25 Hz"},
    {0x505, "SD video, 4:3 aspect ratio, 30 Hz"},
    {0x507, "SD video, 16:9 aspect ratio, 30 Hz"},
    {0x508, "SD video, > 16:9 aspect ratio, 30 Hz"},
    {0x50B, "HD video, 16:9 aspect ratio, 25 Hz"},
    {0x50C, "HD video, > 16:9 aspect ratio, 25 Hz"},
    {0x50F, "HD video, 16:9 aspect ratio, 30 Hz"},
    {0x510, "HD video, > 16:9 aspect ratio, 30 Hz"},
    {0x580,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 25 Hz, "
     "side-by-side"},
    {0x581,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 25 Hz, "
     "top-and-bottom"},
    {0x582,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 30 Hz, "
     "side-by-side"},
    {0x583,
     "plano-stereoscopic frame compatible HD video, 16:9 aspect ratio, 30 Hz, "
     "top-and-bottom"},
    {0x584, "MVC dependent view, plano-stereoscopic service compatible video"},
    {0x601, "single mono channel"},
    {0x603, "stereo"},
    {0x605, "surround sound"},
    {0x640, "audio description for the visually impaired"},
    {0x641, "audio for the hard of hearing"},
    {0x642, "receiver-mixed supplementary audio"},
    {0x643, "HE-AAC v2, stereo"},
    {0x644, "HE-AAC v2, audio description for the visually impaired"},
    {0x645, "HE-AAC v2, audio for the hard of hearing"},
    {0x646, "HE-AAC v2, receiver-mixed supplementary audio"},
    {0x647, "receiver-mix audio description for the visually impaired"},
    {0x648, "broadcast-mix audio description for the visually impaired"},
    {0x649, "HE-AAC v2, receiver-mix audio description for the visually impaired"},
    {0x64A, "HE-AAC v2, broadcast-mix audio description for the visually impaired"},
    {0x6A0, "HE-AAC or HE-AAC v2 with SAOC-DE ancillary data"},
    {0x801, "DVB SRM data"},
};

// component_type of the stream_content values that stream_content_ext divides: stream_content
// in bits 15..12, stream_content_ext in bits 11..8 (ETSI EN 300 468). The NGA feature
// flags (0xB/0xE) are read by their bits.
constexpr Label kComponentTypeExt[] = {
    {0x9000, "HEVC Main Profile high definition video, 50 Hz"},
    {0x9001, "HEVC Main 10 Profile high definition video, 50 Hz"},
    {0x9002, "HEVC Main Profile high definition video, 60 Hz"},
    {0x9003, "HEVC Main 10 Profile high definition video, 60 Hz"},
    {0x9004, "HEVC ultra high definition video"},
    {0x9005, "HEVC ultra high definition video with PQ10 HDR, 60 Hz or less"},
    {0x9006,
     "HEVC ultra high definition video, 100 Hz, 120000/1001 Hz or 120 Hz, without PQ10 HDR"},
    {0x9007, "HEVC ultra high definition video with PQ10 HDR, 100 Hz, 120000/1001 Hz or 120 Hz"},
    {0x9008, "HEVC ultra high definition video with HLG10 HDR, 60 Hz or less"},
    {0x9009, "HEVC ultra high definition video with HLG10 HDR, 100 Hz, 120000/1001 Hz or 120 Hz"},
    {0x9100, "AC-4 main audio, mono"},
    {0x9101, "AC-4 main audio, mono, dialogue enhancement enabled"},
    {0x9102, "AC-4 main audio, stereo"},
    {0x9103, "AC-4 main audio, stereo, dialogue enhancement enabled"},
    {0x9104, "AC-4 main audio, multichannel"},
    {0x9105, "AC-4 main audio, multichannel, dialogue enhancement enabled"},
    {0x9106, "AC-4 broadcast-mix audio description, mono, for the visually impaired"},
    {0x9107,
     "AC-4 broadcast-mix audio description, mono, for the visually impaired, dialogue "
     "enhancement enabled"},
    {0x9108, "AC-4 broadcast-mix audio description, stereo, for the visually impaired"},
    {0x9109,
     "AC-4 broadcast-mix audio description, stereo, for the visually impaired, dialogue "
     "enhancement enabled"},
    {0x910A, "AC-4 broadcast-mix audio description, multichannel, for the visually impaired"},
    {0x910B,
     "AC-4 broadcast-mix audio description, multichannel, for the visually impaired, "
     "dialogue enhancement enabled"},
    {0x910C, "AC-4 receiver-mix audio description, mono, for the visually impaired"},
    {0x910D, "AC-4 receiver-mix audio description, stereo, for the visually impaired"},
    {0x910E, "AC-4 Part-2"},
    {0x910F, "MPEG-H Audio LC Profile"},
    {0x9110, "DTS-UHD"},
    {0xBF00, "less than 16:9 aspect ratio"},
    {0xBF01, "16:9 aspect ratio"},
    {0xBF02, "greater than 16:9 aspect ratio"},
    {0xBF03, "plano-stereoscopic top and bottom (TaB) frame-packing"},
    {0xBF04, "HLG10 HDR"},
    {0xBF05, "HEVC temporal video subset for a frame rate of 100 Hz, 120000/1001 Hz or 120 Hz"},
};

// The NGA component type feature flags (stream_content 0xB, stream_content_ext 0xE), by bit
// number; bits 2..1 give the preferred reproduction channel layout.
constexpr Label kNgaFeatures[] = {
    {7, "pre-rendered for consumption with headphones"},
    {6, "enables interactivity"},
    {5, "enables dialogue enhancement"},
    {4, "contains spoken subtitles"},
    {3, "contains audio description"},
};
// All four values of the two layout bits need a row: component_type_label appends the result of
// find to a string without testing it, and a null pointer there would be undefined behaviour.
constexpr Label kNgaLayout[] = {
    {0, "no preferred channel layout"},
    {1, "preferred channel layout stereo"},
    {2, "preferred channel layout two-dimensional"},
    {3, "preferred channel layout three-dimensional"},
};

// Only the types with a name of their own. The ranges 0x0E to 0x1F and 0x80 to 0xFE are labelled
// in the linkage descriptor's fields_of, after this table has given nothing.
constexpr Label kLinkageType[] = {
    {0x01, "information service"},
    {0x02, "EPG service"},
    {0x03, "CA replacement service"},
    {0x04, "TS containing complete network/bouquet SI"},
    {0x05, "service replacement service"},
    {0x06, "data broadcast service"},
    {0x07, "RCS map"},
    {0x08, "mobile hand-over"},
    {0x09, "system software update service"},
    {0x0A, "TS containing SSU BAT or NIT"},
    {0x0B, "IP/MAC notification service"},
    {0x0C, "TS containing INT BAT or NIT"},
    {0x0D, "event linkage"},
};

// These three types are also the ones for which the linkage descriptor shows a network_id.
constexpr Label kHandOverType[] = {
    {0x01, "hand-over to an identical service in a neighbouring country"},
    {0x02, "hand-over to a local variation of the same service"},
    {0x03, "hand-over to an associated service"},
};

// Origin 0 is also the condition for showing the initial_service_id of a hand-over.
constexpr Label kOriginType[] = {{0, "NIT"}, {1, "SDT"}};

// 0xC to 0xE have no row, and content_nibble_level_2_label gives no label for the second nibble
// under them either.
constexpr Label kContentLevel1[] = {
    {0x0, "undefined content"},
    {0x1, "movie/drama"},
    {0x2, "news/current affairs"},
    {0x3, "show/game show"},
    {0x4, "sports"},
    {0x5, "children's/youth programmes"},
    {0x6, "music/ballet/dance"},
    {0x7, "arts/culture (without music)"},
    {0x8, "social/political issues/economics"},
    {0x9, "education/science/factual topics"},
    {0xA, "leisure hobbies"},
    {0xB, "special characteristics"},
    {0xF, "user defined"},
};

// content_nibble_level_2 by content_nibble_level_1 (level 1 in bits 7..4; ETSI EN 300 468
// content descriptor). Level 2 0xF is user defined under every level 1; level 1 0x0 is undefined
// content whatever level 2 says.
constexpr Label kContentLevel2[] = {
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
};

constexpr Label kTeletextType[] = {
    {0x01, "initial Teletext page"},
    {0x02, "Teletext subtitle page"},
    {0x03, "additional information page"},
    {0x04, "programme schedule page"},
    {0x05, "Teletext subtitle page for hearing impaired people"},
};

// Value 3 has no row and is shown as its number alone.
constexpr Label kRollOff[] = {{0, "0.35"}, {1, "0.25"}, {2, "0.20"}};

constexpr Label kModulationSystem[] = {{0, "DVB-S"}, {1, "DVB-S2"}};

constexpr Label kSatModulation[] = {{0, "auto"}, {1, "QPSK"}, {2, "8PSK"}, {3, "16-QAM"}};

// Satellite and cable descriptors share this table. Values 10 to 14 have no row, which is why 15
// stands apart.
constexpr Label kFecInner[] = {
    {0, "not defined"},
    {1, "1/2"},
    {2, "2/3"},
    {3, "3/4"},
    {4, "5/6"},
    {5, "7/8"},
    {6, "8/9"},
    {7, "3/5"},
    {8, "4/5"},
    {9, "9/10"},
    {15, "no convolutional coding"},
};

constexpr Label kFecOuter[] = {{0, "not defined"}, {1, "no outer FEC coding"}, {2, "RS(204/188)"}};

constexpr Label kCableModulation[] = {{0, "not defined"}, {1, "16-QAM"},  {2, "32-QAM"},
                                      {3, "64-QAM"},      {4, "128-QAM"}, {5, "256-QAM"}};

constexpr Label kBandwidth[] = {{0, "8 MHz"}, {1, "7 MHz"}, {2, "6 MHz"}, {3, "5 MHz"}};

constexpr Label kPriority[] = {{0, "LP (low priority)"}, {1, "HP (high priority)"}};

// Time_Slicing_indicator and MPE-FEC_indicator: 0 when the stream uses the feature.
constexpr Label kUsedWhenClear[] = {{0, "used"}, {1, "not used"}};

constexpr Label kConstellation[] = {{0, "QPSK"}, {1, "16-QAM"}, {2, "64-QAM"}};

// The low two bits choose the alpha value and the third bit the interleaver: 5 is 4 + 1, so alpha
// = 1 with the in-depth interleaver.
constexpr Label kHierarchy[] = {
    {0, "non-hierarchical, native interleaver"},   {1, "alpha = 1, native interleaver"},
    {2, "alpha = 2, native interleaver"},          {3, "alpha = 4, native interleaver"},
    {4, "non-hierarchical, in-depth interleaver"}, {5, "alpha = 1, in-depth interleaver"},
    {6, "alpha = 2, in-depth interleaver"},        {7, "alpha = 4, in-depth interleaver"},
};

// Serves the high and the low priority stream alike.
constexpr Label kCodeRate[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};

constexpr Label kGuardInterval[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};

// The values do not follow the size of the mode: 4k comes last, as 2.
constexpr Label kTransmissionMode[] = {{0, "2k"}, {1, "8k"}, {2, "4k"}};

// The frequency list descriptor uses the same numbers as an index into its table of units, so the
// two must stay in step.
constexpr Label kCodingType[] = {
    {0, "not defined"}, {1, "satellite"}, {2, "cable"}, {3, "terrestrial"}};

// 0x03 has no label, yet it lies in the range 1 to 7 for which the VBI data descriptor lists
// lines.
constexpr Label kDataServiceId[] = {
    {0x01, "EBU teletext"}, {0x02, "inverted teletext"}, {0x04, "VPS"},
    {0x05, "WSS"},          {0x06, "closed captioning"}, {0x07, "monochrome 4:2:2 samples"},
};

// Both data broadcast descriptors label their id from here. For 0x0005, 0x0006 and 0x0007 the data
// broadcast descriptor also reads the selector bytes; the other ids get a label and the raw
// selector.
constexpr Label kDataBroadcastId[] = {
    {0x0001, "data pipe"},
    {0x0002, "asynchronous data stream"},
    {0x0003, "synchronous data stream"},
    {0x0004, "synchronised data stream"},
    {0x0005, "multiprotocol encapsulation"},
    {0x0006, "data carousel"},
    {0x0007, "object carousel"},
    {0x0008, "DVB ATM streams"},
    {0x0009, "higher protocols based on asynchronous data streams"},
    {0x000A, "system software update service"},
    {0x000B, "IP/MAC notification service"},
};

constexpr Label kCridType[] = {
    {0x00, "no type defined"}, {0x01, "item"}, {0x02, "series"}, {0x03, "recommendation"}};

// The location also decides which key the content identifier descriptor writes: the CRID itself
// for 0, a reference number for any other value.
constexpr Label kCridLocation[] = {{0, "carried explicitly"}, {1, "carried in the CIT"}};

// A local time offset: four BCD digits hhmm and the polarity (1 is west of Greenwich).
std::string utc_offset(unsigned polarity, uint16_t bcd) {
  // The high byte holds the hours and the low byte the minutes, two BCD digits each: 0x0530 with
  // polarity 0 gives "+05:30", and 0x0330 with polarity 1 gives "-03:30".
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02u:%02u", polarity ? '-' : '+',
                static_cast<unsigned>(bcd_value(bcd >> 8, 2)),
                static_cast<unsigned>(bcd_value(bcd & 0xFF, 2)));
  return buf;
}

// Turns a signed length from a record into a size that fits its buffer: 300 with a capacity of 256
// gives 256, and -1 gives 0. The sign has to be tested before the cast, because -1 as size_t is a
// huge number and would be cut to the full capacity instead of to nothing.
size_t text_size(int32_t length, size_t capacity) {
  return length < 0 ? 0 : std::min(static_cast<size_t>(length), capacity);
}

// The label of a component_type under its stream_content and stream_content_ext; empty where
// the standard names none. 0xB0-0xFE are user defined under the stream_content values that
// leave that range to users.
std::string component_type_label(unsigned stream_content, unsigned stream_content_ext,
                                 unsigned component_type) {
  // These three values are keyed by stream_content_ext as well, so they are settled here and leave
  // the function before the lookups that ignore the extension.
  if (stream_content >= 0x9 && stream_content <= 0xB) {
    if (stream_content == 0xB && stream_content_ext == 0xE) {
      // The NGA type is a set of flags rather than a number with one name, so the label is built
      // from its bits. 0x44 has bit 6 set and 2 in bits 2..1, which gives "enables interactivity,
      // preferred channel layout two-dimensional".
      std::string label;
      for (const Label& bit : kNgaFeatures)
        if (component_type & (1u << bit.value)) label += std::string(bit.text) + ", ";
      // The layout closes the label even when no flag is set, so each flag text can end in a
      // comma.
      return label + find(kNgaLayout, (component_type >> 1) & 3);
    }
    // The key puts the three values side by side: stream_content 0x9, extension 0x1 and type 0x02
    // make 0x9102, "AC-4 main audio, stereo". It needs an extension of 4 bits and a type of 8, or
    // the parts would overlap.
    const char* label = find(kComponentTypeExt,
                             (stream_content << 12) | (stream_content_ext << 8) | component_type);
    // A std::string must not be made from a null pointer, so a missing row becomes the empty
    // string.
    return label != nullptr ? label : "";
  }
  // AC-3 types are built up from bit fields and have no rows in kComponentType, so they must leave
  // before that lookup.
  if (stream_content == 0x4) return ac3_component_type_label(static_cast<uint8_t>(component_type));
  if (stream_content >= 0xC) return "user defined";
  // The key here is stream_content above the 8-bit type: 0x3 and 0x10 make 0x310. A row in the
  // table wins over the user defined range tested after it.
  if (const char* label = find(kComponentType, (stream_content << 8) | component_type))
    return label;
  // 0x4 has already returned, while 0x0, 0x7 and 0x8 have no user range here: an unlisted type
  // under them gets the empty label. Under the five values named, 0xB0 and 0xFE are both still
  // inside the range and 0xFF is not.
  const bool user_range = stream_content == 0x1 || stream_content == 0x2 || stream_content == 0x3 ||
                          stream_content == 0x5 || stream_content == 0x6;
  return user_range && component_type >= 0xB0 && component_type <= 0xFE ? "user defined" : "";
}

const char* stream_content_label(unsigned stream_content, unsigned stream_content_ext) {
  // The extension counts only for these three values: 0xB with 0xF makes the key 0xBF, "video
  // properties". For lower values it is ignored, so a caller may pass anything there. The result
  // is null when no row matches.
  if (stream_content >= 0x9 && stream_content <= 0xB)
    return find(kStreamContentExt, (stream_content << 4) | stream_content_ext);
  if (stream_content >= 0xC) return "user defined";
  return find(kStreamContent, stream_content);
}

// A label that may be empty: the enumeration then holds its value alone.
Json labelled(unsigned value, const std::string& label) {
  // enum_json takes a null label to mean none; passing the empty string on would show a label
  // without text.
  return enum_json(value, label.empty() ? nullptr : label.c_str());
}

// The selector bytes of a data broadcast descriptor whose data_broadcast_id has a standard
// layout (ETSI EN 301 192): multiprotocol encapsulation info, and the data and object carousel
// info with the object carousel's names. Null for another id or a selector shorter than its
// fixed part; the raw selector is always shown beside it.
Json multiprotocol_encapsulation_info(std::span<const uint8_t> s) {
  // Both fixed bytes are read below. A shorter selector gives a null Json, which the caller tests
  // for before it adds the key.
  if (s.size() < 2) return Json();
  Json j;
  // The first byte is split into bits 7..5, bit 4 and bit 3; the low three bits are not shown.
  // 0xD8 gives range 6, the mapping flag set and an alignment of 32 bits.
  j["MAC_address_range"] = s[0] >> 5;
  j["MAC_IP_mapping_flag"] = (s[0] & 0x10) != 0;
  j["alignment_indicator"] = enum_json((s[0] & 0x08) >> 3, (s[0] & 0x08) ? "32 bits" : "8 bits");
  j["max_sections_per_datagram"] = s[1];
  return j;
}

// The type is a two-bit field, and its values 0 and 3 are shown without a label.
constexpr Label kCarouselType[] = {{1, "one layer carousel"}, {2, "two layer carousel"}};

// Reads four bytes, most significant first: 80 00 00 02 gives 0x80000002. Each shifted byte is
// widened to an unsigned 32-bit value first, so a top byte of 0x80 or more does not run into the
// sign bit of an int. There is no bounds check: the caller must make sure that at + 3 is inside
// the span.
uint32_t be32(std::span<const uint8_t> s, size_t at) {
  return uint32_t{s[at]} << 24 | uint32_t{s[at + 1]} << 16 | uint32_t{s[at + 2]} << 8 | s[at + 3];
}

// Reads the 16 bytes that data and object carousels share: the type in byte 0, three 32-bit values
// at 1, 5 and 9, and the leak rate in bytes 13 to 15. The size test comes first because neither
// be32 nor the indexing checks its range.
Json carousel_info(std::span<const uint8_t> s, bool object_carousel) {
  constexpr size_t kFixed = 16;
  if (s.size() < kFixed) return Json();
  Json j;
  j["carousel_type_id"] = enumerated(s[0] >> 6, kCarouselType);
  j["transaction_id"] = be32(s, 1);
  j["time_out_value_DSI"] = be32(s, 5);
  j["time_out_value_DII"] = be32(s, 9);
  // The leak rate is the low 22 bits of three bytes, and the mask drops the two bits above it: C0
  // 00 64 gives 100.
  j["leak_rate"] = (uint32_t{s[13]} << 16 | uint32_t{s[14]} << 8 | s[15]) & 0x3FFFFF;
  // Only the object carousel goes on with a list of names; for a data carousel any bytes after the
  // fixed part are seen only in the raw selector.
  if (!object_carousel) return j;
  Json names = Json::array();
  // Each name starts with three bytes of language and one of length, so the loop runs only while
  // these four bytes are there. One to three bytes left at the end are ignored.
  for (size_t at = kFixed; at + 4 <= s.size();) {
    // The loop condition guarantees that at + 4 is not beyond the size, so the subtraction cannot
    // wrap around. With 10 bytes left and a stated length of 20, the name is cut to 6 bytes.
    const size_t length = std::min<size_t>(s[at + 3], s.size() - at - 4);
    Json name;
    name["language"] = latin1_text(s.data() + at, 3);
    name["object_name"] = dvb_string_json(s.data() + at + 4, length);
    names.push_back(std::move(name));
    // The step uses the cut length and is at least 4, so the loop ends, and a name that was cut
    // takes it exactly to the end of the span.
    at += 4 + length;
  }
  j["object_names"] = std::move(names);
  return j;
}

}  // namespace

Json fields_of(const sectab_network_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["network_name"] = dvb_string_json(r.i_name_byte, r.i_name_length);
  return f;
}

Json fields_of(const sectab_service_list_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  // The literal limit must not exceed the size of the record's array. The other lists in this file
  // that cut their count with a number depend on their record in the same way.
  for (size_t i = 0; i < std::min<size_t>(r.i_service_count, 64); ++i) {
    Json e;
    e["service_id"] = r.i_service[i].i_service_id;
    // The label comes from the function that the service descriptor uses too, so a type reads
    // alike in both.
    e["service_type"] =
        enum_json(r.i_service[i].i_service_type, service_type_label(r.i_service[i].i_service_type));
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json fields_of(const sectab_stuffing_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Only the number of bytes is given, as stuffing carries no information.
  f["stuffing_byte_count"] = r.i_stuffing_length;
  return f;
}

// The BCD fields are turned into plain numbers in base units. A frequency of 0x01172750 reads as
// 1172750 and, in units of 10 kHz, gives 11727500000 Hz, a value that does not fit in 32 bits.
Json fields_of(const sectab_sat_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Eight BCD digits in units of 10 kHz; four BCD digits in tenths of a degree; seven BCD
  // digits in units of 100 symbols per second.
  f["frequency_hz"] = bcd_value(r.i_frequency, 8) * 10000;
  // 0x0192 reads as 192 and is shown as 19.2. Dividing as a double keeps the tenth, and the side
  // of Greenwich is told only by the flag that follows.
  f["orbital_position_degrees"] = static_cast<double>(bcd_value(r.i_orbital_position, 4)) / 10.0;
  f["west_east_flag"] = enumerated(r.i_west_east_flag, kWestEast);
  f["polarization"] = enumerated(r.i_polarization, kPolarization);
  f["roll_off"] = enumerated(r.i_roll_off, kRollOff);
  f["modulation_system"] = enumerated(r.i_modulation_system, kModulationSystem);
  f["modulation_type"] = enumerated(r.i_modulation_type, kSatModulation);
  // The seven digits 0x0275000 read as 275000, which gives 27500000 symbols per second.
  f["symbol_rate_baud"] = bcd_value(r.i_symbol_rate, 7) * 100;
  f["fec_inner"] = enumerated(r.i_fec_inner, kFecInner);
  return f;
}

// Differs from the satellite descriptor in the unit of the frequency: 0x03460000 reads as 3460000
// and gives 346000000 Hz here, so the two factors must not be exchanged.
Json fields_of(const sectab_cable_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Eight BCD digits in units of 100 Hz; the symbol rate as for satellite.
  f["frequency_hz"] = bcd_value(r.i_frequency, 8) * 100;
  f["fec_outer"] = enumerated(r.i_fec_outer, kFecOuter);
  f["modulation"] = enumerated(r.i_modulation, kCableModulation);
  f["symbol_rate_baud"] = bcd_value(r.i_symbol_rate, 7) * 100;
  f["fec_inner"] = enumerated(r.i_fec_inner, kFecInner);
  return f;
}

Json fields_of(const sectab_vbi_data_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_services_number, 85); ++i) {
    const sectab_vbi_data_service_t& s = r.p_services[i];
    Json e;
    e["data_service_id"] = enumerated(s.i_data_service_id, kDataServiceId);
    // The id decides what i_lines counts. For 1 to 7 it is the number of line entries, each with a
    // field parity and an offset; this takes in 3, which has no label.
    if (s.i_data_service_id >= 1 && s.i_data_service_id <= 7) {
      Json lines = Json::array();
      for (size_t k = 0; k < s.i_lines; ++k) {
        Json l;
        l["field_parity"] = s.p_lines[k].b_field_parity;
        l["line_offset"] = s.p_lines[k].i_line_offset;
        lines.push_back(std::move(l));
      }
      e["lines"] = std::move(lines);
    } else {
      // Under any other id the same member counts reserved bytes, and only their number is shown.
      e["reserved_byte_count"] = s.i_lines;
    }
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json fields_of(const sectab_bouquet_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["bouquet_name"] = dvb_string_json(r.i_char, r.i_name_length);
  return f;
}

Json fields_of(const sectab_service_dr_t& r, const sectab_descriptor_t& d) {
  Json f;
  f["service_type"] = enum_json(r.i_service_type, service_type_label(r.i_service_type));
  // The decoder keeps a record whose name lengths run past the descriptor, with the bytes it
  // could not copy left zero: show only the names that were really there.
  const size_t provider = std::min<size_t>(r.i_service_provider_name_length, 252);
  const size_t name = std::min<size_t>(r.i_service_name_length, 252);
  // The 2 stands for the service_type byte and the provider's length byte that come before the
  // name. A provider name that does not fit also makes the next test fail, as its sum is larger,
  // so the record is then marked as truncated too.
  if (2 + provider <= d.i_length)
    f["service_provider_name"] = dvb_string_json(r.i_service_provider_name, provider);
  // The 3 adds the length byte of the service name. With a provider of 4 bytes and a descriptor of
  // 10, a service name of 3 just fits, since 3 + 4 + 3 = 10; one of 4 gives 11, and the name is
  // replaced by the truncated mark.
  if (3 + provider + name <= d.i_length)
    f["service_name"] = dvb_string_json(r.i_service_name, name);
  else
    f["truncated"] = true;
  return f;
}

Json fields_of(const sectab_country_availability_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_code_count, 84); ++i)
    list.push_back(code3(r.p_codes[i].i_iso_3166_code));
  Json f;
  // The one flag holds for the whole list: it says whether the service is meant to be available in
  // the countries named or not.
  f["country_availability_flag"] = r.b_country_availability_flag;
  f["countries"] = std::move(list);
  return f;
}

Json fields_of(const sectab_linkage_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["transport_stream_id"] = r.i_transport_stream_id;
  f["original_network_id"] = r.i_original_network_id;
  f["service_id"] = r.i_service_id;
  // The table is asked first and the two ranges only fill in where it gave nothing. A type in
  // neither, such as 0x00, 0x20 or 0xFF, keeps a null label and is shown as its number alone.
  const char* type = find(kLinkageType, r.i_linkage_type);
  if (type == nullptr && r.i_linkage_type >= 0x0E && r.i_linkage_type <= 0x1F)
    type = "extended event linkage";
  if (type == nullptr && r.i_linkage_type >= 0x80 && r.i_linkage_type <= 0xFE)
    type = "user defined";
  f["linkage_type"] = enum_json(r.i_linkage_type, type);
  // Only two linkage types have fields of their own here; the test uses the number, not the label.
  if (r.i_linkage_type == 0x08) {
    f["hand_over_type"] = enumerated(r.i_handover_type, kHandOverType);
    f["origin_type"] = enumerated(r.i_origin_type, kOriginType);
    // The two fields depend on different conditions, so either, both or none may appear. Hand-over
    // type 2 with origin 1 shows a network_id but no initial_service_id; type 2 with origin 0
    // shows both.
    if (r.i_handover_type >= 1 && r.i_handover_type <= 3) f["network_id"] = r.i_network_id;
    if (r.i_origin_type == 0) f["initial_service_id"] = r.i_initial_service_id;
  } else if (r.i_linkage_type == 0x0D) {
    // These keys belong to event linkage alone. The extended types 0x0E to 0x1F get their label
    // above but none of these fields.
    f["target_event_id"] = r.i_target_event_id;
    f["target_listed"] = r.b_target_listed;
    f["event_simulcast"] = r.b_event_simulcast;
  }
  // Written for every linkage type, after the fields that depend on the type, and cut at 248
  // bytes.
  f["private_data"] = hex_string(r.i_private_data, std::min<size_t>(r.i_private_data_length, 248));
  return f;
}

Json fields_of(const sectab_nvod_reference_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_references, 43); ++i) {
    const sectab_nvod_reference_t& n = r.p_nvod_references[i];
    Json e;
    e["transport_stream_id"] = n.i_transport_stream_id;
    e["original_network_id"] = n.i_original_network_id;
    e["service_id"] = n.i_service_id;
    list.push_back(std::move(e));
  }
  Json f;
  f["references"] = std::move(list);
  return f;
}

Json fields_of(const sectab_time_shifted_service_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["reference_service_id"] = r.i_ref_service_id;
  return f;
}

Json fields_of(const sectab_short_event_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["language"] = code3(r.i_iso_639_code);
  // text_size takes care of a negative length as well as one beyond the buffer, which a plain
  // std::min on an unsigned size would not.
  f["event_name"] = dvb_string_json(r.i_event_name, text_size(r.i_event_name_length, 256));
  f["text"] = dvb_string_json(r.i_text, text_size(r.i_text_length, 256));
  return f;
}

Json fields_of(const sectab_extended_event_dr_t& r, const sectab_descriptor_t&) {
  Json items = Json::array();
  // text_size serves for a count here: a negative one gives no items, and a large one stops at
  // 126.
  for (size_t i = 0; i < text_size(r.i_entry_count, 126); ++i) {
    Json e;
    e["description"] = dvb_string_json(r.i_item_description[i], r.i_item_description_length[i]);
    e["item"] = dvb_string_json(r.i_item[i], r.i_item_length[i]);
    items.push_back(std::move(e));
  }
  Json f;
  // A long text may be spread over several descriptors. These two numbers let a reader put the
  // parts in order; each descriptor is shown by itself and nothing is joined.
  f["descriptor_number"] = r.i_descriptor_number;
  f["last_descriptor_number"] = r.i_last_descriptor_number;
  f["language"] = code3(r.i_iso_639_code);
  f["items"] = std::move(items);
  // The text is a pointer that can be null, so the length counts only when the pointer is set.
  f["text"] = dvb_string_json(r.i_text, r.i_text ? text_size(r.i_text_length, 256) : 0);
  return f;
}

Json fields_of(const sectab_time_shifted_event_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["reference_service_id"] = r.i_ref_service_id;
  f["reference_event_id"] = r.i_ref_event_id;
  return f;
}

Json fields_of(const sectab_component_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["stream_content"] = enum_json(r.i_stream_content,
                                  stream_content_label(r.i_stream_content, r.i_stream_content_ext));
  f["stream_content_ext"] = r.i_stream_content_ext;
  // The label may be the empty string, and labelled turns that into a value without a label.
  f["component_type"] = labelled(
      r.i_component_type,
      component_type_label(r.i_stream_content, r.i_stream_content_ext, r.i_component_type));
  f["component_tag"] = r.i_component_tag;
  f["language"] = code3(r.i_iso_639_code);
  // As in the extended event descriptor, a null text pointer is given a length of 0 whatever the
  // record's length says.
  f["text"] = dvb_string_json(r.i_text, r.i_text ? text_size(r.i_text_length, 249) : 0);
  return f;
}

Json fields_of(const sectab_stream_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // A component descriptor with the same tag describes this stream, so this number is what links
  // the two.
  f["component_tag"] = r.i_component_tag;
  return f;
}

Json fields_of(const sectab_ca_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number, 127); ++i)
    list.push_back(r.p_system[i].i_ca_system_id);
  Json f;
  f["ca_system_ids"] = std::move(list);
  return f;
}

Json fields_of(const sectab_content_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_contents_number, 64); ++i) {
    // One byte holds both nibbles: 0x43 is level 1 value 4, "sports", and level 2 value 3,
    // "football/soccer".
    const unsigned type = r.p_content[i].i_type;
    Json e;
    e["content_nibble_level_1"] = enumerated(type >> 4, kContentLevel1);
    // The value shown is the low nibble alone, but the label needs the whole byte, because level 2
    // means something different under each level 1.
    e["content_nibble_level_2"] = enum_json(type & 0x0F, content_nibble_level_2_label(type));
    e["user_byte"] = r.p_content[i].i_user_byte;
    list.push_back(std::move(e));
  }
  Json f;
  f["contents"] = std::move(list);
  return f;
}

// A rating falls into one of three cases: 0 is undefined, 0x01 to 0x0F give an age, and anything
// higher is left to the broadcaster. Rating 0x09 is shown as "minimum age 12".
Json fields_of(const sectab_parental_rating_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_ratings_number, 64); ++i) {
    const sectab_parental_rating_t& p = r.p_parental_rating[i];
    // The record keeps the country as one number with the first letter in the highest of three
    // bytes, so it is split again for code3: 0x465241 becomes "FRA".
    const uint8_t country[3] = {static_cast<uint8_t>(p.i_country_code >> 16),
                                static_cast<uint8_t>(p.i_country_code >> 8),
                                static_cast<uint8_t>(p.i_country_code)};
    Json e;
    e["country"] = code3(country);
    // 0x01-0x0F: the minimum age is the rating plus 3.
    if (p.i_rating == 0)
      e["rating"] = enum_json(0, "undefined");
    else if (p.i_rating <= 0x0F)
      e["rating"] = enum_json(p.i_rating, "minimum age " + std::to_string(p.i_rating + 3));
    else
      e["rating"] = enum_json(p.i_rating, "defined by the broadcaster");
    list.push_back(std::move(e));
  }
  Json f;
  f["ratings"] = std::move(list);
  return f;
}

Json fields_of(const sectab_teletext_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_pages_number, 64); ++i) {
    const sectab_teletextpage_t& p = r.p_pages[i];
    Json e;
    e["language"] = code3(p.i_iso6392_language_code);
    e["teletext_type"] = enumerated(p.i_teletext_type, kTeletextType);
    e["teletext_magazine_number"] = p.i_teletext_magazine_number;
    e["teletext_page_number"] = p.i_teletext_page_number;
    // The page as a viewer types it: magazine 0 is magazine 8, the page number is two hex digits.
    char page[8];
    // Magazine 0 with page 0x88 gives "888", and magazine 1 with page 0x00 gives "100". Printing
    // the page in hexadecimal keeps its two digits as they are, and the mask holds the magazine to
    // one digit. The raw numbers stay in the keys above.
    std::snprintf(page, sizeof page, "%u%02X",
                  p.i_teletext_magazine_number == 0 ? 8u : p.i_teletext_magazine_number & 7u,
                  static_cast<unsigned>(p.i_teletext_page_number));
    e["page"] = page;
    list.push_back(std::move(e));
  }
  Json f;
  f["pages"] = std::move(list);
  return f;
}

Json fields_of(const sectab_local_time_offset_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_local_time_offsets_number, 19); ++i) {
    const sectab_local_time_offset_t& o = r.p_local_time_offset[i];
    Json e;
    e["country"] = code3(o.i_country_code);
    e["country_region_id"] = o.i_country_region_id;
    // The record has one polarity for both offsets, so the present and the next offset are given
    // the same sign.
    e["local_time_offset"] = utc_offset(o.i_local_time_offset_polarity, o.i_local_time_offset);
    // The moment at which next_time_offset takes the place of local_time_offset.
    e["time_of_change"] = dvb_time(o.i_time_of_change);
    e["next_time_offset"] = utc_offset(o.i_local_time_offset_polarity, o.i_next_time_offset);
    list.push_back(std::move(e));
  }
  Json f;
  f["offsets"] = std::move(list);
  return f;
}

Json fields_of(const sectab_subtitling_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_subtitles_number, 20); ++i) {
    const sectab_subtitle_t& s = r.p_subtitle[i];
    Json e;
    e["language"] = code3(s.i_iso6392_language_code);
    // A subtitling_type is a component_type under stream_content 0x03, so 0x10 is looked up as
    // 0x310, "DVB subtitles (normal), no monitor aspect ratio criticality". The extension argument
    // has no effect for a stream_content below 0x9.
    e["subtitling_type"] =
        labelled(s.i_subtitling_type, component_type_label(0x03, 0xF, s.i_subtitling_type));
    e["composition_page_id"] = s.i_composition_page_id;
    e["ancillary_page_id"] = s.i_ancillary_page_id;
    list.push_back(std::move(e));
  }
  Json f;
  f["subtitles"] = std::move(list);
  return f;
}

Json fields_of(const sectab_terr_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // The value is widened before the multiplication, since ten times a 32-bit number may not fit in
  // 32 bits. 50000000 gives 500000000 Hz.
  f["centre_frequency_hz"] = static_cast<uint64_t>(r.i_centre_frequency) * 10;  // units of 10 Hz
  f["bandwidth"] = enumerated(r.i_bandwidth, kBandwidth);
  f["priority"] = enumerated(r.i_priority, kPriority);
  // Both indicators are set when the feature is not used (ETSI EN 300 468): the bit as carried,
  // labelled, then what it means as a boolean.
  f["time_slicing_indicator"] = enumerated(r.i_time_slice_indicator, kUsedWhenClear);
  f["time_slicing_used"] = r.i_time_slice_indicator == 0;
  f["mpe_fec_indicator"] = enumerated(r.i_mpe_fec_indicator, kUsedWhenClear);
  f["mpe_fec_used"] = r.i_mpe_fec_indicator == 0;
  f["constellation"] = enumerated(r.i_constellation, kConstellation);
  f["hierarchy_information"] = enumerated(r.i_hierarchy_information, kHierarchy);
  f["code_rate_hp_stream"] = enumerated(r.i_code_rate_hp_stream, kCodeRate);
  // The low priority rate is written even when hierarchy_information says that the transmission is
  // non-hierarchical.
  f["code_rate_lp_stream"] = enumerated(r.i_code_rate_lp_stream, kCodeRate);
  f["guard_interval"] = enumerated(r.i_guard_interval, kGuardInterval);
  f["transmission_mode"] = enumerated(r.i_transmission_mode, kTransmissionMode);
  f["other_frequency_flag"] = r.i_other_frequency_flag != 0;
  return f;
}

Json fields_of(const sectab_frequency_list_dr_t& r, const sectab_descriptor_t&) {
  // The decoder has turned satellite and cable BCD into binary; what is left is the unit:
  // 10 kHz for satellite, 100 Hz for cable, 10 Hz for terrestrial.
  static constexpr uint64_t kUnitHz[] = {0, 10000, 100, 10};
  // The mask keeps the index inside the four entries. Coding type 0 has no defined unit, and its 0
  // is used below as the sign that the numbers cannot be converted.
  const uint64_t unit = kUnitHz[r.i_coding_type & 3];
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_frequencies, 63); ++i)
    list.push_back(unit ? r.p_center_frequencies[i] * unit : r.p_center_frequencies[i]);
  Json f;
  f["coding_type"] = enumerated(r.i_coding_type, kCodingType);
  // The key changes with the unit, so that unconverted numbers are not taken for hertz. Coding
  // type 3 with 50000000 lists 500000000 under centre_frequencies_hz; coding type 0 lists 50000000
  // under centre_frequencies.
  f[unit ? "centre_frequencies_hz" : "centre_frequencies"] = std::move(list);
  return f;
}

Json fields_of(const sectab_data_broadcast_id_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["data_broadcast_id"] = enumerated(r.i_data_broadcast_id, kDataBroadcastId);
  // The selector is not read by its id here, and a null pointer gives an empty string.
  f["id_selector"] = hex_json(r.p_id_selector, r.i_id_selector_len);
  return f;
}

Json fields_of(const sectab_data_broadcast_dr_t& r, const sectab_descriptor_t&) {
  // The length is cut once, here, and the helpers see the selector only through this span. Their
  // own size tests rely on it, so they should not be handed the array and the stated length
  // instead.
  const std::span<const uint8_t> selector(
      r.i_selector, std::min<size_t>(r.i_selector_length, std::size(r.i_selector)));
  Json f;
  f["data_broadcast_id"] = enumerated(r.i_data_broadcast_id, kDataBroadcastId);
  f["component_tag"] = r.i_component_tag;
  f["selector"] = hex_json(selector.data(), selector.size());
  Json info;
  if (r.i_data_broadcast_id == 0x0005) {
    info = multiprotocol_encapsulation_info(selector);
    // A selector that is too short for its layout leaves this key out; its bytes are still shown
    // as hexadecimal.
    if (!info.is_null()) f["multiprotocol_encapsulation_info"] = std::move(info);
  } else if (r.i_data_broadcast_id == 0x0006 || r.i_data_broadcast_id == 0x0007) {
    // This one test chooses both whether the names are read and which key the result gets.
    const bool object = r.i_data_broadcast_id == 0x0007;
    info = carousel_info(selector, object);
    if (!info.is_null())
      f[object ? "object_carousel_info" : "data_carousel_info"] = std::move(info);
  }
  f["language"] = code3(r.i_iso_639_language_code);
  f["text"] = dvb_string_json(r.i_text, std::min<size_t>(r.i_text_length, std::size(r.i_text)));
  return f;
}

Json fields_of(const sectab_pdc_dr_t& r, const sectab_descriptor_t&) {
  Json label;
  // The label has no year, and its numbers are shown as carried, without a check that they form a
  // real date or time.
  label["day"] = r.i_day;
  label["month"] = r.i_month;
  label["hour"] = r.i_hour;
  label["minute"] = r.i_minute;
  Json f;
  f["programme_identification_label"] = std::move(label);
  return f;
}

Json fields_of(const sectab_default_authority_dr_t& r, const sectab_descriptor_t& d) {
  // The record has no length of its own: the descriptor's length says how many bytes it holds.
  Json f;
  // The authority fills the whole payload, so the descriptor's length is used without taking
  // anything off, up to 255 bytes.
  f["default_authority"] = latin1_text(r.i_authority, std::min<size_t>(d.i_length, 255));
  return f;
}

Json fields_of(const sectab_content_id_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_entries, 85); ++i) {
    const sectab_content_id_entry_t& c = r.p_entries[i];
    Json e;
    e["crid_type"] = enumerated(c.i_crid_type, kCridType);
    e["crid_location"] = enumerated(c.i_crid_location, kCridLocation);
    if (c.i_crid_location == 0) {
      // The record gives no length for an explicit CRID, so the text runs up to the first zero
      // byte. If there is none among the 254 bytes, memchr returns null and all 254 are taken,
      // which keeps the reading inside that range.
      const auto* end = static_cast<const uint8_t*>(std::memchr(c.i_crid_bytes, 0, 254));
      e["crid"] =
          latin1_text(c.i_crid_bytes, end ? static_cast<size_t>(end - c.i_crid_bytes) : 254);
    } else {
      // Any location but 0 comes here, including values for which kCridLocation has no label; the
      // entry then holds a number in place of the text.
      e["crid_ref"] = c.i_crid_ref;
    }
    list.push_back(std::move(e));
  }
  Json f;
  f["crids"] = std::move(list);
  return f;
}

Json fields_of(const sectab_aac_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["profile_and_level"] = r.i_profile_and_level;
  f["aac_type_flag"] = r.b_type;
  // The type is shown only when its flag says that it was carried.
  if (r.b_type) f["aac_type"] = r.i_type;
  f["saoc_de_flag"] = r.b_saoc_de;
  f["additional_info"] = hex_json(r.p_additional_info, r.i_additional_info_length);
  return f;
}

// One service's channel number, as the logical channel descriptors of both versions give it.
Json channel_json(uint16_t service_id, bool visible_service_flag, uint16_t logical_channel_number) {
  Json e;
  e["service_id"] = service_id;
  e["visible_service_flag"] = visible_service_flag;
  e["logical_channel_number"] = logical_channel_number;
  return e;
}

Json fields_of(const sectab_lcn_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_entries, 64); ++i) {
    const sectab_lcn_entry_t& c = r.p_entries[i];
    // The three channel number descriptors build their entries with the same function, so the keys
    // are alike in each.
    list.push_back(
        channel_json(c.i_service_id, c.b_visible_service_flag != 0, c.i_logical_channel_number));
  }
  Json f;
  f["channels"] = std::move(list);
  return f;
}

Json fields_of(const sectab_logical_channel_v2_dr_t& r, const sectab_descriptor_t&) {
  Json lists = Json::array();
  // The channels of all lists lie one after another in a single array, and this index runs on
  // through them. With lists of 3 and 2 channels, the first takes entries 0 to 2 and the second 3
  // and 4; starting again at 0 would give the second list the channels of the first.
  size_t channel = 0;
  for (size_t i = 0; i < std::min<size_t>(r.i_lists_number, std::size(r.p_lists)); ++i) {
    const sectab_logical_channel_v2_list_t& l = r.p_lists[i];
    Json e;
    e["channel_list_id"] = l.i_channel_list_id;
    const auto name =
        pool_run(r.i_name_bytes, l.i_channel_list_name_offset, l.i_channel_list_name_length);
    e["channel_list_name"] = dvb_string_json(name.data(), name.size());
    e["country_code"] = code3(l.i_country_code);
    Json channels = Json::array();
    // Two limits apply: the list's own count and the end of the shared array. A list reached after
    // the array is used up is still shown, with no channels.
    for (size_t k = 0; k < l.i_channels_number && channel < std::size(r.p_channels);
         ++k, ++channel) {
      const sectab_logical_channel_t& c = r.p_channels[channel];
      channels.push_back(
          channel_json(c.i_service_id, c.b_visible_service_flag, c.i_logical_channel_number));
    }
    e["channels"] = std::move(channels);
    lists.push_back(std::move(e));
  }
  Json f;
  f["channel_lists"] = std::move(lists);
  return f;
}

Json fields_of(const sectab_hd_simulcast_lcn_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_channels_number, std::size(r.p_channels)); ++i) {
    const sectab_logical_channel_t& c = r.p_channels[i];
    list.push_back(
        channel_json(c.i_service_id, c.b_visible_service_flag, c.i_logical_channel_number));
  }
  Json f;
  f["channels"] = std::move(list);
  return f;
}

}  // namespace zddump::fields

namespace zddump {

// The table comes first, then the user defined range from 0x80 to 0xFE. Any other value without a
// row, 0xFF among them, gives null, so callers must accept a null label.
const char* service_type_label(unsigned service_type) {
  if (const char* label = fields::find(fields::kServiceType, service_type)) return label;
  return service_type >= 0x80 && service_type <= 0xFE ? "user defined" : nullptr;
}

const char* content_nibble_level_2_label(unsigned content_nibbles) {
  // The order of the tests matters. Level 1 value 0 comes first, so 0x0F is "undefined content"
  // and not user defined. Then 0xC to 0xE return null before the test on the low nibble, so 0xCF
  // has no label while 0x4F is "user defined". What is left, such as 0x43, is looked up as a whole
  // byte.
  const unsigned level_1 = content_nibbles >> 4 & 0x0F;
  if (level_1 == 0x0) return "undefined content";
  if (level_1 >= 0xC && level_1 <= 0xE) return nullptr;
  if ((content_nibbles & 0x0F) == 0x0F || level_1 == 0xF) return "user defined";
  return fields::find(fields::kContentLevel2, content_nibbles & 0xFF);
}

std::string component_label(unsigned stream_content, unsigned stream_content_ext,
                            unsigned component_type) {
  // The function called here is in an unnamed namespace and cannot be reached from other source
  // files; this one makes it available to them. An empty string means that there is no label.
  return fields::component_type_label(stream_content, stream_content_ext, component_type);
}

const char* stream_content_label(unsigned stream_content, unsigned stream_content_ext) {
  // The qualifier is essential: without it the name would mean this function itself, which would
  // then call itself without end. The result is null when there is no label.
  return fields::stream_content_label(stream_content, stream_content_ext);
}

const char* running_status_label(unsigned running_status) {
  // The result is null for a status that has no row.
  return fields::find(fields::kRunningStatus, running_status);
}

}  // namespace zddump
