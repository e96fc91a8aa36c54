// Every descriptor in the tables of the real captures, handed to the codec that its tag has
// where it stands: each one either decodes or is refused by that codec's length rule, and each
// decoded one whose codec generates comes back as the same bytes, except where the codec's own
// rules rewrite them (the list of rewrites below; these captures need none). The tables are
// gathered with the library's own decoders, from packets; the section files are cut and
// packetized first. A table of counts per tag is printed for each capture.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <zederi9/zederi9.hpp>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::Packet;

// ---------------------------------------------------------------------------------------------
// Where a descriptor stands. The tags of ISO/IEC 13818-1 mean the same everywhere; 0x40-0x7F
// are ETSI EN 300 468 descriptors in a DVB stream and mean nothing in an ATSC one; the
// user-private tags take their meaning from the stream and the table: 0x83 is the logical channel
// number of the European receiver specifications in a DVB NIT or BAT, 0x81, 0x86, 0x87, 0xA0 to
// 0xA3, 0xAA, 0xAD and 0xCC are ATSC A/52 and A/65 descriptors in an ATSC stream, 0x8A the
// SCTE 35 cue identifier in a PMT.
// The descriptors of a splice information section are splice descriptors, a tag space of their
// own for which the library has no codec. The descriptors of an AIT are of its own tag space too
// (ETSI TS 102 809).

enum class Table { pmt, cat, nit, sdt, bat, eit, tot, sis, mgt, vct, stt, atsc_eit, ait };

const char* table_name(Table t) {
  static const char* const names[] = {"PMT", "CAT", "NIT", "SDT", "BAT",      "EIT", "TOT",
                                      "SIS", "MGT", "VCT", "STT", "ATSC EIT", "AIT"};
  return names[static_cast<int>(t)];
}

// The contexts of the descriptor list (ZEDERI9_IN_* in descriptors.def) that a loop reads.
unsigned spaces_of(bool atsc, Table t) {
  if (t == Table::sis) return ZEDERI9_IN_SPLICE;
  if (t == Table::ait) return ZEDERI9_IN_AIT;
  unsigned spaces = ZEDERI9_IN_MPEG | (atsc ? ZEDERI9_IN_ATSC : ZEDERI9_IN_DVB);
  if (!atsc && (t == Table::nit || t == Table::bat)) spaces |= ZEDERI9_IN_DVB_PRIVATE;
  if (t == Table::pmt) spaces |= ZEDERI9_IN_SCTE35_PMT;
  return spaces;
}

// ---------------------------------------------------------------------------------------------
// The length rules, as each codec states them: true when a descriptor of these payload bytes is
// to be decoded, false when it is to be refused.

bool any_length(const Bytes&) { return true; }
template <size_t N>
bool exactly(const Bytes& p) {
  return p.size() == N;
}
template <size_t N>
bool at_least(const Bytes& p) {
  return p.size() >= N;
}
// Head bytes, then whole entries of Size bytes, from Min to Max of them.
template <size_t Head, size_t Size, size_t Min, size_t Max = 255>
bool entries(const Bytes& p) {
  if (p.size() < Head || (p.size() - Head) % Size != 0) return false;
  const size_t n = (p.size() - Head) / Size;
  return n >= Min && n <= Max;
}

// Video stream: one byte with MPEG_1_only_flag set, three with it clear.
bool video_stream_rule(const Bytes& p) {
  return !p.empty() && p.size() == ((p[0] & 0x04) ? 1u : 3u);
}
// Association tag: a selector that is not empty, followed by at least one private byte.
bool association_tag_rule(const Bytes& p) { return p.size() >= 5 && 5u + p[4] <= p.size(); }
// VBI data: services of id, length and that many bytes, none running past the end.
bool vbi_data_rule(const Bytes& p) {
  if (p.size() < 3) return false;
  size_t at = 0;
  for (int services = 0; p.size() - at >= 2 && services < 85; ++services) {
    at += 2u + p[at + 1];
    if (at > p.size()) return false;
  }
  return true;
}
// Linkage: the fixed part of its linkage_type, and no more than 255 minus that fixed part,
// except for a mobile hand-over that carries no network_id.
bool linkage_rule(const Bytes& p) {
  if (p.size() < 7) return false;
  size_t fixed = 7;
  bool limited = true;
  if (p[6] == 0x0D) fixed = 10;
  if (p[6] == 0x08) {
    if (p.size() < 8) return false;
    const unsigned hand_over = p[7] >> 4;
    const bool network_id = hand_over >= 1 && hand_over <= 3;
    fixed = 8 + (network_id ? 2 : 0) + ((p[7] & 1) == 0 ? 2 : 0);
    limited = network_id;
  }
  return p.size() >= fixed && (!limited || p.size() <= 255 - fixed);
}
// Short event: the name, the text length byte after it, and the text, all inside.
bool short_event_rule(const Bytes& p) {
  if (p.size() < 5 || 4u + p[3] >= p.size()) return false;
  return 5u + p[3] + p[4 + p[3]] <= p.size();
}
// Extended event: every description and item inside the items, the items and the text inside
// the descriptor.
bool extended_event_rule(const Bytes& p) {
  if (p.size() < 6) return false;
  const size_t items_end = 5u + p[4];
  if (items_end >= p.size()) return false;  // the text length byte must follow the items
  for (size_t at = 5; at < items_end;) {
    for (int run = 0; run < 2; ++run) {  // description, then item
      if (at >= items_end) return false;
      at += 1u + p[at];
      if (at > items_end) return false;
    }
  }
  return items_end + 1u + p[items_end] <= p.size();
}
// Content identifier: entries while the position is below 85, each of location 0 (a CRID of
// declared length) or 1 (a two-byte reference), none running past the end.
bool content_identifier_rule(const Bytes& p) {
  const size_t limit = p.size() < 85 ? p.size() : 85;
  size_t at = 0;
  for (int count = 0; at < limit && count < 85; ++count) {
    const unsigned location = p[at++] & 0x03;
    if (location == 0) {
      if (at >= p.size()) return false;
      at += 1u + p[at];
    } else if (location == 1) {
      at += 2;
    } else {
      return false;
    }
    if (at > p.size()) return false;
  }
  return true;
}
// AAC: the profile byte; a type flag in byte 1 announces a type byte that must be there.
bool aac_rule(const Bytes& p) { return !p.empty() && !(p.size() == 2 && (p[1] & 0x80)); }
// Caption service: a count byte and whole six-byte groups, at least as many as counted.
bool caption_service_rule(const Bytes& p) {
  return entries<1, 6, 0>(p) && (p[0] & 0x1Fu) <= (p.size() - 1) / 6;
}
// Service location: PCR_PID and a count, then whole six-byte groups, at least as many as counted.
bool service_location_rule(const Bytes& p) {
  return entries<3, 6, 0>(p) && p[2] <= (p.size() - 3) / 6;
}

// AVC timing and HRD: two bytes, or 7 with picture_and_timing_info_present and 90kHz_flag, 15
// with the flag clear (N and K).
bool avc_timing_rule(const Bytes& p) {
  if (p.size() < 2) return false;
  if (!(p[0] & 0x01)) return p.size() == 2;
  return p.size() == ((p[1] & 0x80) ? 7u : 15u);
}
// HEVC video: 13 bytes, 15 with temporal_layer_subset_flag.
bool hevc_rule(const Bytes& p) {
  return p.size() >= 13 && p.size() == ((p[12] & 0x80) ? 15u : 13u);
}
// AC-3 and enhanced AC-3: the flag byte and one byte for each value flag set in it (the AC-3
// flags 7..4; enhanced AC-3 adds substream1..3 in bits 2..0, mixinfoexists in bit 3 has none).
template <uint8_t ValueFlags>
bool ac3_rule(const Bytes& p) {
  if (p.empty()) return false;
  size_t announced = 0;
  for (unsigned b = 0; b < 8; ++b) announced += (p[0] & ValueFlags & (1u << b)) != 0;
  return p.size() >= 1 + announced;
}
// S2 satellite delivery: the flags, the scrambling index, input_stream_identifier and
// timeslice_number each when flagged; a descriptor of an earlier edition may lack the last.
bool s2_rule(const Bytes& p) {
  if (p.empty()) return false;
  const bool timeslice = !(p[0] & 0x10);
  const size_t n =
      1u + ((p[0] & 0x80) ? 3u : 0u) + ((p[0] & 0x40) ? 1u : 0u) + (timeslice ? 1u : 0u);
  return p.size() == n || (timeslice && p.size() == n - 1);
}
// An extension descriptor: the extension tag, then at least Min selector bytes (exactly Min
// when Exact).
template <size_t Min, bool Exact = false>
bool selector(const Bytes& p) {
  return p.size() >= 1 + Min && (!Exact || p.size() == 1 + Min);
}
// Supplementary audio: the flag byte, and the language code when language_code_present.
bool supplementary_audio_rule(const Bytes& p) {
  return p.size() >= 2 && p.size() >= ((p[1] & 0x01) ? 5u : 2u);
}

// Multilingual names: Head bytes, then entries of a language code and Strings strings (a length
// byte and that many bytes) to the very end, none running past it.
template <size_t Head, size_t Strings>
bool multilingual_rule(const Bytes& p) {
  if (p.size() < Head) return false;
  for (size_t at = Head; at < p.size();) {
    at += 3;
    for (size_t k = 0; k < Strings; ++k) {
      if (at >= p.size()) return false;
      at += 1u + p[at];
    }
    if (at > p.size()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The codecs by tag.

template <auto Decode>
void* decode_with(sectab_descriptor_t* d) {
  return Decode(d);
}
template <class G>
struct GeneratorRecord;
template <class R>
struct GeneratorRecord<sectab_descriptor_t* (*)(R*, bool)> {
  using type = R;
};
template <auto Generate>
sectab_descriptor_t* generate_with(void* record) {
  using Record = typename GeneratorRecord<decltype(Generate)>::type;
  return Generate(static_cast<Record*>(record), false);
}

// The length rule of every tag the library decodes, where the stream's rules say a payload is
// refused. A decodable line of the descriptor list without a rule here fails the test below.
struct LengthRule {
  uint8_t tag;
  bool (*rule)(const Bytes&);
  // where the rule applies: every loop but the splice and AIT loops, tag spaces of their own
  unsigned spaces = ~(ZEDERI9_IN_SPLICE | ZEDERI9_IN_AIT);
  int extension_tag = -1;  // an extension descriptor's codec: its extension tag
};

// The splice descriptors: the identifier "CUEI", then the descriptor's own fields, no byte
// left over.
bool cuei(const Bytes& p) {
  return p.size() >= 4 && p[0] == 'C' && p[1] == 'U' && p[2] == 'E' && p[3] == 'I';
}
bool dtmf_rule(const Bytes& p) { return cuei(p) && p.size() >= 6 && p.size() == 6u + (p[5] >> 5); }
bool splice_audio_rule(const Bytes& p) {
  return cuei(p) && p.size() >= 5 && p.size() == 5u + 5u * (p[4] >> 4);
}
// Segmentation: event id and cancel byte; unless cancelled, the flags, the components when not
// programme-wide, the duration when flagged, the UPID, type id, segment_num and
// segments_expected, and for the types that carry them sub_segment_num and
// sub_segments_expected (which a cue may leave out).
bool segmentation_rule(const Bytes& p) {
  if (!cuei(p) || p.size() < 9) return false;
  if (p[8] & 0x80) return p.size() == 9;
  size_t at = 9;
  if (at >= p.size()) return false;
  const uint8_t flags = p[at++];
  if (!(flags & 0x80)) {
    if (at >= p.size()) return false;
    at += 1u + 6u * p[at];
  }
  if (flags & 0x40) at += 5;
  if (at + 2 > p.size()) return false;
  at += 2u + p[at + 1];
  if (at + 3 > p.size()) return false;
  const uint8_t type_id = p[at];
  at += 3;
  return p.size() == at ||
         (sectab_segmentation_type_has_sub_segments(type_id) && p.size() == at + 2);
}

// Logical channel v2: whole channel lists (id, named list, country, a descriptor_length of
// whole four-byte channels), no byte left over.
bool logical_channel_v2_rule(const Bytes& p) {
  size_t at = 0;
  while (at < p.size()) {
    if (at + 2 > p.size()) return false;
    at += 2u + p[at + 1];
    if (at + 4 > p.size()) return false;
    const uint8_t length = p[at + 3];
    at += 4u + length;
    if (length % 4 != 0 || at > p.size()) return false;
  }
  return true;
}

// Content advisory: the count byte, then the counted regions (region, dimensions of two bytes,
// a counted description), no byte left over.
bool content_advisory_rule(const Bytes& p) {
  if (p.empty()) return false;
  size_t at = 1;
  for (int i = 0; i < (p[0] & 0x3F); ++i) {
    if (at + 2 > p.size()) return false;
    at += 2u + 2u * p[at + 1];
    if (at + 1 > p.size()) return false;
    at += 1u + p[at];
  }
  return at == p.size();
}

// Mosaic: the grid byte, then logical cells of two bytes, their elementary cells behind a length
// byte, a cell_linkage_info and the ids it announces, none running past the end.
bool mosaic_rule(const Bytes& p) {
  if (p.empty()) return false;
  size_t at = 1;
  while (at < p.size()) {
    if (at + 3 > p.size()) return false;
    at += 3u + p[at + 2];
    if (at >= p.size()) return false;
    const uint8_t linkage = p[at++];
    at += linkage == 1 ? 2 : linkage == 4 ? 8 : (linkage == 2 || linkage == 3) ? 6 : 0;
    if (at > p.size()) return false;
  }
  return true;
}
// Telephone: three bytes, then exactly the characters of the five lengths.
bool telephone_rule(const Bytes& p) {
  if (p.size() < 3) return false;
  const size_t chars = ((p[1] >> 5) & 0x03) + ((p[1] >> 2) & 0x07) + (p[1] & 0x03) +
                       ((p[2] >> 4) & 0x07) + (p[2] & 0x0F);
  return p.size() == 3 + chars;
}
// Data broadcast: id, component_tag, the counted selector, a language code and the counted text,
// which ends the descriptor.
bool data_broadcast_rule(const Bytes& p) {
  if (p.size() < 8 || 8u + p[3] > p.size()) return false;
  return p.size() == 8u + p[3] + p[7 + p[3]];
}
// Cells of Cell bytes, a loop length, then whole subcells of Subcell bytes inside the descriptor.
template <size_t Cell, size_t Subcell>
bool cell_loops_rule(const Bytes& p) {
  size_t at = 0;
  while (at < p.size()) {
    if (at + Cell + 1 > p.size()) return false;
    const uint8_t loop = p[at + Cell];
    at += Cell + 1u + loop;
    if (loop % Subcell != 0 || at > p.size()) return false;
  }
  return true;
}
// Announcement support: the indicator, then entries of one byte, eight for reference types 1 to 3.
bool announcement_support_rule(const Bytes& p) {
  if (p.size() < 2) return false;
  size_t at = 2;
  while (at < p.size()) {
    const unsigned reference_type = p[at] & 0x07;
    at += reference_type >= 1 && reference_type <= 3 ? 8 : 1;
  }
  return at == p.size();
}

// ATSC E-AC-3: three bytes, then a byte for mainid and for asvc, four for each substream (its
// byte and its language) and three for each language, each when flagged.
bool atsc_eac3_rule(const Bytes& p) {
  if (p.size() < 3) return false;
  size_t n = 3u + ((p[0] & 0x20) ? 1u : 0u) + ((p[0] & 0x10) ? 1u : 0u);
  for (unsigned b = 0; b < 3; ++b) n += (p[0] >> b & 1u) * 4u;
  n += ((p[2] & 0x80) ? 3u : 0u) + ((p[2] & 0x40) ? 3u : 0u);
  return p.size() >= n;
}

// The head of the metadata pointer and metadata descriptors: both formats, each with its
// identifier when it calls for one, and metadata_service_id; its length, or 0 when cut.
size_t metadata_head(const Bytes& p) {
  if (p.size() < 3) return 0;
  size_t at = 2u + ((p[0] == 0xFF && p[1] == 0xFF) ? 4u : 0u);
  if (at >= p.size()) return 0;
  at += 1u + (p[at] == 0xFF ? 4u : 0u);
  return at < p.size() ? at + 1 : 0;
}
// A length byte at `at` and the bytes it counts, all inside; where they end, or 0.
size_t counted(const Bytes& p, size_t at) {
  return at < p.size() && at + 1u + p[at] <= p.size() ? at + 1u + p[at] : 0;
}
// Metadata pointer: the head, the flags, the locator record when flagged, program_number for
// carriage 0 to 2 and four more bytes for carriage 1.
bool metadata_pointer_rule(const Bytes& p) {
  size_t at = metadata_head(p);
  if (at == 0 || at >= p.size()) return false;
  const uint8_t flags = p[at++];
  if ((flags & 0x80) && (at = counted(p, at)) == 0) return false;
  const unsigned carriage = (flags >> 5) & 0x03;
  return p.size() >= at + (carriage <= 2 ? 2u : 0u) + (carriage == 1 ? 4u : 0u);
}
// Metadata: the head, the flags, the service identification record when flagged, then by
// decoder_config_flags a counted run (1, 3, 5, 6) or a service id (4).
bool metadata_rule(const Bytes& p) {
  size_t at = metadata_head(p);
  if (at == 0 || at >= p.size()) return false;
  const uint8_t flags = p[at++];
  if ((flags & 0x10) && (at = counted(p, at)) == 0) return false;
  const unsigned config = flags >> 5;
  if (config == 1 || config == 3 || config == 5 || config == 6) return counted(p, at) != 0;
  return p.size() >= at + (config == 4 ? 1u : 0u);
}
// VVC video: six bytes and four per sub-profile, two more with temporal_layer_subset_flag.
bool vvc_rule(const Bytes& p) {
  if (p.size() < 2 || p.size() < 6u + 4u * p[1]) return false;
  return p.size() == 6u + 4u * p[1] + ((p[4u + 4u * p[1]] & 0x80) ? 2u : 0u);
}

// The extension tags of 0x3F, on the payload after the extension tag.
bool hevc_timing_rule(const Bytes& p) {
  if (p.size() < 2) return false;
  if (!(p[1] & 0x01)) return p.size() == 2;
  return p.size() >= 3 && p.size() == ((p[2] & 0x80) ? 7u : 15u);
}
bool hevc_hierarchy_extension_rule(const Bytes& p) {
  return p.size() >= 7 && p.size() == 7u + (p[5] & 0x3Fu);
}
bool green_extension_rule(const Bytes& p) {
  if (p.size() < 2) return false;
  const size_t variations = 2u + 2u * (p[1] >> 6);
  return p.size() > variations && p.size() == variations + 1u + 2u * (p[variations] >> 6);
}
bool mpegh_3d_audio_rule(const Bytes& p) {
  if (p.size() < 4) return false;
  return !(p[2] & 0x40) || (p.size() >= 5 && p.size() >= 5u + p[4]);
}

// Application: the profiles' length a multiple of 5, the flag and priority bytes after them.
bool application_rule(const Bytes& p) {
  return !p.empty() && p[0] % 5 == 0 && 1u + p[0] + 2u <= p.size();
}
bool application_name_rule(const Bytes& p) { return multilingual_rule<0, 1>(p); }
// Counted runs (a length byte and that many bytes) from `at`: where they end, or 0 when one is
// cut; `count` -1 runs them to the end.
size_t runs_end(const Bytes& p, size_t at, int count) {
  for (int i = 0; count < 0 ? at < p.size() : i < count; ++i) {
    if (at >= p.size()) return 0;
    at += 1u + p[at];
  }
  return at <= p.size() ? at : 0;
}
// Transport protocol: protocol_id and label, then the object carousel's selector (remote flag,
// the service when remote, component_tag), IP's (the carousel's service, the alignment byte,
// URLs to the end) or HTTP's (URL base, counted extensions), filling the payload exactly; any
// selector of another protocol.
bool transport_protocol_rule(const Bytes& p) {
  if (p.size() < 3) return false;
  const unsigned protocol = p[0] << 8 | p[1];
  if (protocol == 0x0001 || protocol == 0x0002) {
    if (p.size() < 4) return false;
    const size_t service = 4u + ((p[3] & 0x80) ? 6u : 0u);
    if (protocol == 0x0001) return p.size() == service + 1;
    return p.size() >= service + 1 && runs_end(p, service + 1, -1) == p.size();
  }
  if (protocol == 0x0003) {
    if (p.size() < 4 || 4u + p[3] >= p.size()) return false;
    const size_t count_at = 4u + p[3];
    return runs_end(p, count_at + 1, p[count_at]) == p.size();
  }
  return true;
}
// Application recording: the flag byte, the counted labels (each with its storage byte), the
// counted component tags and private bytes; any reserved bytes after them.
bool application_recording_rule(const Bytes& p) {
  if (p.size() < 2) return false;
  size_t at = 2;
  for (int i = 0; i < p[1]; ++i) {
    if (at >= p.size()) return false;
    at += 2u + p[at];
  }
  for (int k = 0; k < 2; ++k) {
    if (at >= p.size()) return false;
    at += 1u + p[at];
  }
  return at <= p.size();
}
// Simple application boundary: the count, then exactly the counted extensions.
bool boundary_rule(const Bytes& p) { return !p.empty() && runs_end(p, 1, p[0]) == p.size(); }
// DVB-J application: parameters to the end, none cut; not an audio stream descriptor's byte.
bool dvb_j_application_rule(const Bytes& p) {
  return !cuei(p) && p.size() != 1 && runs_end(p, 0, -1) == p.size();
}
// DVB-J application location: the base directory and classpath extension, each counted, then
// the initial class to the end; not a hierarchy descriptor's four bytes.
bool dvb_j_location_rule(const Bytes& p) {
  return !cuei(p) && p.size() != 4 && p.size() >= 2 && runs_end(p, 0, 2) != 0;
}
// The HEVC operation point descriptor: walked field by field to its exact end.
bool hevc_operation_point_rule(const Bytes& p) {
  size_t at = 1;
  if (p.size() < at + 1) return false;
  at += 1 + 12u * (p[at] & 0x3Fu);
  if (p.size() < at + 1) return false;
  const unsigned points = p[at++];
  for (unsigned i = 0; i < points; ++i) {
    if (p.size() < at + 2 || p[at + 1] > 64) return false;
    at += 2u + p[at + 1];
    if (p.size() < at + 1) return false;
    at += 1u + (p[at] & 0x3Fu);
    if (p.size() < at + 1) return false;
    const uint8_t flags = p[at++];
    at += ((flags & 0x18) ? 2u : 0u) + ((flags & 0x40) ? 3u : 0u) + ((flags & 0x20) ? 3u : 0u);
  }
  return p.size() == at;
}

const LengthRule kRules[] = {
    {0x00, [](const Bytes& p) { return cuei(p) && p.size() == 8; }, ZEDERI9_IN_SPLICE},
    {0x01, dtmf_rule, ZEDERI9_IN_SPLICE},
    {0x02, segmentation_rule, ZEDERI9_IN_SPLICE},
    {0x03, [](const Bytes& p) { return cuei(p) && p.size() == 16; }, ZEDERI9_IN_SPLICE},
    {0x04, splice_audio_rule, ZEDERI9_IN_SPLICE},
    {0x15, any_length, ZEDERI9_IN_AIT},
    {0x00, application_rule, ZEDERI9_IN_AIT},
    {0x01, application_name_rule, ZEDERI9_IN_AIT},
    {0x02, transport_protocol_rule, ZEDERI9_IN_AIT},
    {0x16, exactly<1>, ZEDERI9_IN_AIT},
    {0x17, boundary_rule, ZEDERI9_IN_AIT},
    {0x05, [](const Bytes& p) { return p.size() % 7 == 0; }, ZEDERI9_IN_AIT},
    {0x06, application_recording_rule, ZEDERI9_IN_AIT},
    {0x10, exactly<7>, ZEDERI9_IN_AIT},
    {0x55, (entries<0, 4, 0>), ZEDERI9_IN_AIT},
    {0x03, dvb_j_application_rule, ZEDERI9_IN_AIT},
    {0x04, dvb_j_location_rule, ZEDERI9_IN_AIT},
    {0x02, video_stream_rule},
    {0x03, exactly<1>},
    {0x04, exactly<4>},
    {0x05, at_least<4>},
    {0x06, exactly<1>},
    {0x07, exactly<4>},
    {0x08, exactly<4>},
    {0x09, at_least<4>},
    {0x0A, (entries<0, 4, 1>)},
    {0x0B, exactly<2>},
    {0x0C, exactly<3>},
    {0x0D, at_least<4>},
    {0x0E, exactly<3>},
    {0x0F, exactly<4>},
    {0x13, at_least<5>},
    {0x14, association_tag_rule},
    {0x40, any_length},
    {0x41, (entries<0, 3, 1, 63>)},
    {0x42, any_length},
    {0x43, at_least<11>},
    {0x44, at_least<11>},
    {0x45, vbi_data_rule},
    {0x46, (entries<0, 5, 1>)},
    {0x47, any_length},
    {0x48, at_least<3>},
    {0x49, (entries<1, 3, 0, 83>)},
    {0x4A, linkage_rule},
    {0x4B, (entries<0, 6, 1>)},
    {0x4C, at_least<2>},
    {0x4D, short_event_rule},
    {0x4E, extended_event_rule},
    {0x4F, at_least<4>},
    {0x50, at_least<6>},
    {0x52, at_least<1>},
    {0x53, at_least<1>},
    {0x54, (entries<0, 2, 0>)},
    {0x55, (entries<0, 4, 0>)},
    {0x56, (entries<0, 5, 1>)},
    {0x58, any_length},
    {0x59, (entries<0, 8, 1>)},
    {0x5A, at_least<7>},
    {0x62, (entries<1, 4, 0>)},
    {0x66, at_least<2>},
    {0x69, exactly<3>},
    {0x73, any_length},
    {0x76, content_identifier_rule},
    {0x7C, aac_rule},
    {0x83, (entries<0, 4, 0>)},
    {0x81, at_least<3>},
    {0x86, caption_service_rule},
    {0x8A, exactly<1>},
    {0xA0, at_least<1>},
    {0xA1, service_location_rule},
    {0x1C, exactly<1>},
    {0x28, exactly<4>},
    {0x2A, avc_timing_rule},
    {0x2B, exactly<3>},
    {0x38, hevc_rule},
    {0x5F, exactly<4>},
    {0x6A, ac3_rule<0xF0>},
    {0x6F, (entries<0, 3, 0>)},
    {0x79, s2_rule},
    {0x7A, ac3_rule<0xF7>},
    {0x7B, at_least<5>},
    {0x7F, at_least<1>},
    {0x60, exactly<6>},
    {0x65, exactly<1>},
    {0x78, at_least<4>},
    {0x6B, exactly<1>},
    {0x70, exactly<1>},
    {0x71, any_length},
    {0x75, (entries<0, 3, 0>)},
    {0x5B, multilingual_rule<0, 1>},
    {0x5C, multilingual_rule<0, 1>},
    {0x5D, multilingual_rule<0, 2>},
    {0x5E, multilingual_rule<1, 1>},
    {0x67, any_length},
    {0x68, any_length},
    {0x7E, exactly<1>},
    {0x72, (entries<1, 2, 0>)},
    {0x51, mosaic_rule},
    {0x57, telephone_rule},
    {0x61, at_least<1>},
    {0x63, exactly<8>},
    {0x64, data_broadcast_rule},
    {0x6C, (cell_loops_rule<9, 8>)},
    {0x6D, (cell_loops_rule<6, 5>)},
    {0x6E, announcement_support_rule},
    {0x74, exactly<0>},
    {0x77, at_least<3>},
    {0x87, logical_channel_v2_rule, ZEDERI9_IN_DVB_PRIVATE},
    {0x87, content_advisory_rule, ZEDERI9_IN_ATSC},
    {0x88, (entries<0, 4, 0>), ZEDERI9_IN_DVB_PRIVATE},
    {0xA2, [](const Bytes& p) { return !p.empty() && p.size() == 1u + 5u * (p[0] & 0x1Fu); }},
    {0xA3, at_least<1>},
    {0xAA, any_length},
    {0xCC, atsc_eac3_rule},
    {0xAD, at_least<4>},
    {0x10, exactly<6>},
    {0x11, exactly<1>},
    {0x12, exactly<2>},
    {0x1B, exactly<1>},
    {0x25, metadata_pointer_rule},
    {0x26, metadata_rule},
    {0x39, vvc_rule},
    // The extension tags, by the length their codecs check first (the captures carry none of
    // them; what a codec refuses inside the selector its own tests hold).
    {0x7F, selector<3>, ~ZEDERI9_IN_SPLICE, 0x00},
    {0x7F, selector<3>, ~ZEDERI9_IN_SPLICE, 0x04},
    {0x7F, supplementary_audio_rule, ~ZEDERI9_IN_SPLICE, 0x06},
    {0x7F, any_length, ~ZEDERI9_IN_SPLICE, 0x07},
    {0x7F, selector<4>, ~ZEDERI9_IN_SPLICE, 0x08},
    {0x7F, selector<3>, ~ZEDERI9_IN_SPLICE, 0x09},
    {0x7F, selector<6>, ~ZEDERI9_IN_SPLICE, 0x0A},
    {0x7F, selector<6, true>, ~ZEDERI9_IN_SPLICE, 0x0B},
    {0x7F, selector<7, true>, ~ZEDERI9_IN_SPLICE, 0x0D},
    {0x7F, selector<3>, ~ZEDERI9_IN_SPLICE, 0x11},
    {0x7F, selector<2>, ~ZEDERI9_IN_SPLICE, 0x13},
    {0x7F, selector<1>, ~ZEDERI9_IN_SPLICE, 0x15},
    {0x7F, selector<2>, ~ZEDERI9_IN_SPLICE, 0x17},
    {0x7F, selector<1>, ~ZEDERI9_IN_SPLICE, 0x19},
    {0x7F, selector<5>, ~ZEDERI9_IN_SPLICE, 0x20},
    // The MPEG-2 extension descriptor and its extension tags: the HEVC timing part (1, 6 or 14
    // bytes), the hierarchy extension (6 and one per embedded layer), the green extension (two
    // counted runs of 16-bit values), MPEG-H 3D audio (3, and the announced compatible sets).
    {0x3F, at_least<1>},
    {0x3F, hevc_timing_rule, ~ZEDERI9_IN_SPLICE, 0x03},
    {0x3F, hevc_hierarchy_extension_rule, ~ZEDERI9_IN_SPLICE, 0x06},
    {0x3F, green_extension_rule, ~ZEDERI9_IN_SPLICE, 0x07},
    {0x3F, mpegh_3d_audio_rule, ~ZEDERI9_IN_SPLICE, 0x08},
    {0x3F, hevc_operation_point_rule, ~ZEDERI9_IN_SPLICE, 0x05},
};

bool (*rule_for(uint8_t tag, unsigned spaces, int extension_tag = -1))(const Bytes&) {
  for (const LengthRule& r : kRules)
    if (r.tag == tag && (r.spaces & spaces) != 0 && r.extension_tag == extension_tag) return r.rule;
  return nullptr;
}

// Every decodable line of the descriptor list, with its rule.
struct Codec {
  uint8_t tag;
  unsigned spaces;  // ZEDERI9_IN_* flags
  const char* name;
  bool (*rule)(const Bytes&);
  void* (*decode)(sectab_descriptor_t*);
  sectab_descriptor_t* (*generate)(void*);  // null for a codec without generator
  int extension_tag = -1;                   // an extension descriptor's codec: its extension tag
};

template <auto Generate>
constexpr auto generator_of() {
  sectab_descriptor_t* (*generate)(void*) = nullptr;
  if constexpr (!std::is_null_pointer_v<decltype(Generate)>) generate = &generate_with<Generate>;
  return generate;
}

#define ZEDERI9_NO_GENERATOR nullptr
#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  {tag, contexts, name, rule_for(tag, contexts), &decode_with<decoder>, generator_of<generator>()},
#define ZEDERI9_DESCRIPTOR_ALIAS ZEDERI9_DESCRIPTOR
#define ZEDERI9_DESCRIPTOR_EXTENSION(tag, extension_tag, contexts, name, record, decoder, \
                                     generator)                                           \
  {tag,                                                                                   \
   contexts,                                                                              \
   name,                                                                                  \
   rule_for(tag, contexts, extension_tag),                                                \
   &decode_with<decoder>,                                                                 \
   generator_of<generator>(),                                                             \
   extension_tag},
const Codec kCodecs[] = {
#include <zederi9/descriptors.def>
};

TEST(DescriptorStreamCodecs, EveryDecodableTagHasALengthRule) {
  for (const Codec& c : kCodecs) EXPECT_NE(c.rule, nullptr) << c.name;
}

// The codec of a descriptor where it stands; an extension descriptor's (0x7F of DVB, 0x3F of
// MPEG: a tag with extension lines), by its extension tag, before the container's.
const Codec* codec_for(const sectab_descriptor_t& d, unsigned spaces) {
  bool extension = false;
  for (const Codec& c : kCodecs)
    extension = extension || (c.tag == d.i_tag && c.extension_tag >= 0);
  const int extension_tag = extension && d.i_length > 0 ? d.p_data[0] : -1;
  const Codec* any = nullptr;
  for (const Codec& c : kCodecs) {
    if (c.tag != d.i_tag || (c.spaces & spaces) == 0) continue;
    if (c.extension_tag >= 0 && c.extension_tag == extension_tag) return &c;
    if (c.extension_tag < 0 && any == nullptr) any = &c;
  }
  return any;
}

// ---------------------------------------------------------------------------------------------
// Where a codec's own rules rewrite the bytes of a real descriptor on the way back (a mask, a
// reserved bit written as the generator writes it, a clamp): the tag and payload its generator
// writes instead, given those that were decoded. Every other decoded descriptor must come back
// byte for byte. The captures need no entry: wherever their descriptors carry reserved bits,
// these are set as the generators write them, no count or length reaches a clamp, and none of
// the descriptors whose generators fold or rewrite values (AAC, cable delivery, country
// availability, a VBI teletext regenerated as 0x56) occurs in them.
struct Rewrite {
  uint8_t tag;
  const char* reason;
  void (*expect)(uint8_t& tag, Bytes& payload);
};

constexpr std::array<Rewrite, 0> kRewrites{};

const Rewrite* rewrite_for(uint8_t tag) {
  for (const Rewrite& r : kRewrites)
    if (r.tag == tag) return &r;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Gathering. Every table a capture delivers is kept until the end, and every descriptor of
// every loop is noted with the table it stands in.

struct Found {
  sectab_descriptor_t* descriptor;
  Table table;
};

struct Harvest {
  std::vector<std::unique_ptr<void, void (*)(void*)>> owned;
  std::vector<Found> found;
  std::vector<const sectab_pat_t*> pats;
  std::vector<const sectab_pmt_t*> pmts;
  std::vector<const sectab_atsc_mgt_t*> mgts;
  std::vector<const sectab_atsc_vct_t*> vcts;
  size_t psip_tables = 0;  // MGT, VCT and STT: the capture is an ATSC stream

  void loop(Table table, sectab_descriptor_t* first) {
    for (sectab_descriptor_t* d = first; d != nullptr; d = d->p_next) found.push_back({d, table});
  }
  template <class T>
  void keep(T* table);
};

void release(sectab_pat_t* t) { sectab_pat_delete(t); }
void release(sectab_pmt_t* t) { sectab_pmt_delete(t); }
void release(sectab_cat_t* t) { sectab_cat_delete(t); }
void release(sectab_nit_t* t) { sectab_nit_delete(t); }
void release(sectab_sdt_t* t) { sectab_sdt_delete(t); }
void release(sectab_bat_t* t) { sectab_bat_delete(t); }
void release(sectab_eit_t* t) { sectab_eit_delete(t); }
void release(sectab_tot_t* t) { sectab_tot_delete(t); }
void release(sectab_sis_t* t) { sectab_sis_delete(t); }
void release(sectab_atsc_mgt_t* t) { sectab_atsc_DeleteMGT(t); }
void release(sectab_atsc_vct_t* t) { sectab_atsc_DeleteVCT(t); }
void release(sectab_atsc_stt_t* t) { sectab_atsc_DeleteSTT(t); }
void release(sectab_atsc_eit_t* t) { sectab_atsc_DeleteEIT(t); }
void release(sectab_atsc_ett_t* t) { sectab_atsc_DeleteETT(t); }
void release(sectab_ait_t* t) { sectab_ait_delete(t); }

void visit(Harvest& h, const sectab_pat_t& t) { h.pats.push_back(&t); }
void visit(Harvest& h, const sectab_pmt_t& t) {
  h.pmts.push_back(&t);
  h.loop(Table::pmt, t.p_first_descriptor);
  for (const sectab_pmt_es_t* es = t.p_first_es; es != nullptr; es = es->p_next)
    h.loop(Table::pmt, es->p_first_descriptor);
}
void visit(Harvest& h, const sectab_cat_t& t) { h.loop(Table::cat, t.p_first_descriptor); }
void visit(Harvest& h, const sectab_nit_t& t) {
  h.loop(Table::nit, t.p_first_descriptor);
  for (const sectab_nit_ts_t* ts = t.p_first_ts; ts != nullptr; ts = ts->p_next)
    h.loop(Table::nit, ts->p_first_descriptor);
}
void visit(Harvest& h, const sectab_sdt_t& t) {
  for (const sectab_sdt_service_t* s = t.p_first_service; s != nullptr; s = s->p_next)
    h.loop(Table::sdt, s->p_first_descriptor);
}
void visit(Harvest& h, const sectab_bat_t& t) {
  h.loop(Table::bat, t.p_first_descriptor);
  for (const sectab_bat_ts_t* ts = t.p_first_ts; ts != nullptr; ts = ts->p_next)
    h.loop(Table::bat, ts->p_first_descriptor);
}
void visit(Harvest& h, const sectab_eit_t& t) {
  for (const sectab_eit_event_t* e = t.p_first_event; e != nullptr; e = e->p_next)
    h.loop(Table::eit, e->p_first_descriptor);
}
void visit(Harvest& h, const sectab_tot_t& t) { h.loop(Table::tot, t.p_first_descriptor); }
void visit(Harvest& h, const sectab_sis_t& t) { h.loop(Table::sis, t.p_first_descriptor); }
void visit(Harvest& h, const sectab_atsc_mgt_t& t) {
  h.mgts.push_back(&t);
  ++h.psip_tables;
  h.loop(Table::mgt, t.p_first_descriptor);
  for (const sectab_atsc_mgt_table_t* e = t.p_first_table; e != nullptr; e = e->p_next)
    h.loop(Table::mgt, e->p_first_descriptor);
}
void visit(Harvest& h, const sectab_atsc_vct_t& t) {
  h.vcts.push_back(&t);
  ++h.psip_tables;
  h.loop(Table::vct, t.p_first_descriptor);
  for (const sectab_atsc_vct_channel_t* c = t.p_first_channel; c != nullptr; c = c->p_next)
    h.loop(Table::vct, c->p_first_descriptor);
}
void visit(Harvest& h, const sectab_atsc_stt_t& t) {
  ++h.psip_tables;
  h.loop(Table::stt, t.p_first_descriptor);
}
void visit(Harvest& h, const sectab_atsc_eit_t& t) {
  for (const sectab_atsc_eit_event_t* e = t.p_first_event; e != nullptr; e = e->p_next)
    h.loop(Table::atsc_eit, e->p_first_descriptor);
}
void visit(Harvest&, const sectab_atsc_ett_t&) {}  // an ETT has no descriptors
void visit(Harvest& h, const sectab_ait_t& t) {
  h.loop(Table::ait, t.p_first_descriptor);
  for (const sectab_ait_application_t* a = t.p_first_application; a != nullptr; a = a->p_next)
    h.loop(Table::ait, a->p_first_descriptor);
}

template <class T>
void release_as(void* table) {
  release(static_cast<T*>(table));
}
template <class T>
void Harvest::keep(T* table) {
  owned.emplace_back(table, &release_as<T>);
  visit(*this, *table);
}
template <class T>
void on_table(void* harvest, T* table) {
  static_cast<Harvest*>(harvest)->keep(table);
}

// The demultiplexer's new-subtable callback: a decoder for every table that the library decodes
// under a demultiplexer, whatever its key, as a receiver that wants everything does.
void attach_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
  auto* harvest = static_cast<Harvest*>(data);
  if (table_id >= 0x4E && table_id <= 0x6F) {  // EIT present/following and schedule
    sectab_eit_attach(h, table_id, extension, &on_table<sectab_eit_t>, harvest);
    return;
  }
  switch (table_id) {
    case 0x40:
    case 0x41:
      sectab_nit_attach(h, table_id, extension, &on_table<sectab_nit_t>, harvest);
      break;
    case 0x42:
    case 0x46:
      sectab_sdt_attach(h, table_id, extension, &on_table<sectab_sdt_t>, harvest);
      break;
    case 0x4A:
      sectab_bat_attach(h, table_id, extension, &on_table<sectab_bat_t>, harvest);
      break;
    case 0x70:
    case 0x73:
      sectab_tot_attach(h, table_id, extension, &on_table<sectab_tot_t>, harvest);
      break;
    case 0xC7:
      sectab_atsc_AttachMGT(h, table_id, extension, &on_table<sectab_atsc_mgt_t>, harvest);
      break;
    case 0xC8:
    case 0xC9:
      sectab_atsc_AttachVCT(h, table_id, extension, &on_table<sectab_atsc_vct_t>, harvest);
      break;
    case 0xCB:
      sectab_atsc_AttachEIT(h, table_id, extension, &on_table<sectab_atsc_eit_t>, harvest);
      break;
    case 0xCC:
      sectab_atsc_AttachETT(h, table_id, extension, &on_table<sectab_atsc_ett_t>, harvest);
      break;
    case 0xCD:
      sectab_atsc_AttachSTT(h, table_id, extension, &on_table<sectab_atsc_stt_t>, harvest);
      break;
    case 0xFC:
      sectab_sis_attach(h, table_id, extension, &on_table<sectab_sis_t>, harvest);
      break;
    case 0x74:
      sectab_ait_attach(h, table_id, extension, &on_table<sectab_ait_t>, harvest);
      break;
    default:
      break;
  }
}

// One handle per PID (and per program for a PMT), fed every packet of the PID.
template <class Attach, class Detach>
void receive(const std::vector<Packet>& packets, Attach attach, Detach detach) {
  if (packets.empty()) return;
  zdtest::Messages handle(SECTAB_MSG_NONE);
  attach(handle.handle());
  for (const Packet& p : packets) sectab_packet_push(handle.handle(), p.data());
  detach(handle.handle());
}
void receive_demuxed(const std::vector<Packet>& packets, Harvest& harvest) {
  receive(
      packets, [&](sectab_t* h) { sectab_AttachDemux(h, &attach_subtable, &harvest); },
      sectab_DetachDemux);
}

// ---------------------------------------------------------------------------------------------
// A capture as packets by PID. A section file has no PIDs: its sections go where a receiver
// would find them: the PAT on PID 0, the DVB SI on its PIDs, MGT, VCT and STT on the PSIP base
// PID; the PMTs wait for the PAT that names their PIDs, the ATSC EITs and ETTs for the MGT.

constexpr uint16_t kPsipBase = 0x1FFB;

// MGT table types (ATSC A/65 6.2): EIT-0 to EIT-127, and the channel and event ETTs.
bool is_eit(const sectab_atsc_mgt_table_t& t) {
  return t.i_table_type >= 0x0100 && t.i_table_type <= 0x017F;
}
bool is_ett(const sectab_atsc_mgt_table_t& t) {
  return t.i_table_type == 0x0004 || (t.i_table_type >= 0x0200 && t.i_table_type <= 0x027F);
}

class Capture {
 public:
  bool load(const std::string& name) {
    Bytes bytes;
    if (!zdtest::read_file(zdtest::streams_dir() + "/" + name, bytes)) return false;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0) {
      for (const Bytes& s : zdtest::split_sections(bytes)) place(s);
      return true;
    }
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
      Packet p;
      std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 188),
                p.begin());
      const uint16_t pid = static_cast<uint16_t>((p[1] & 0x1F) << 8 | p[2]);
      if (pid != 0x1FFF) pids_[pid].push_back(p);
    }
    return true;
  }
  const std::vector<Packet>& packets(uint16_t pid) { return pids_[pid]; }

  // PMT sections go to the PID that a PAT gives their program.
  void route(const std::vector<const sectab_pat_t*>& pats) {
    auto pid_of = [&](uint16_t program) -> int {
      for (const sectab_pat_t* pat : pats)
        for (const sectab_pat_program_t* p = pat->p_first_program; p != nullptr; p = p->p_next)
          if (p->i_number == program) return p->i_pid;
      return -1;
    };
    for (const Bytes& s : pmts_)
      if (const int pid = pid_of(static_cast<uint16_t>(s[3] << 8 | s[4])); pid >= 0)
        add(static_cast<uint16_t>(pid), s);
    pmts_.clear();
  }
  // An ATSC EIT section goes to the first EIT-k PID announced with its version that has not yet
  // carried that source's section of that number; the ETTs go to the first ETT PID.
  void route(const std::vector<const sectab_atsc_mgt_t*>& mgts) {
    if (mgts.empty()) return;
    struct Slot {
      uint16_t pid;
      uint8_t version;
      std::set<std::pair<int, int>> carried;  // (source_id, section_number)
    };
    std::vector<Slot> slots;
    int ett_pid = -1;
    for (auto* t = mgts[0]->p_first_table; t != nullptr; t = t->p_next) {
      if (is_eit(*t)) slots.push_back({t->i_table_type_pid, t->i_table_type_version, {}});
      if (is_ett(*t) && ett_pid < 0) ett_pid = t->i_table_type_pid;
    }
    for (const Bytes& s : psip_events_) {
      if (s[0] == 0xCC) {
        if (ett_pid >= 0) add(static_cast<uint16_t>(ett_pid), s);
        continue;
      }
      const std::pair<int, int> key{s[3] << 8 | s[4], s[6]};
      for (Slot& slot : slots)
        if (slot.version == ((s[5] >> 1) & 0x1F) && slot.carried.insert(key).second) {
          add(slot.pid, s);
          break;
        }
    }
    psip_events_.clear();
  }

 private:
  void place(const Bytes& s) {
    const uint8_t id = s[0];
    if (id == 0x00)
      add(0x0000, s);
    else if (id == 0x01)
      add(0x0001, s);
    else if (id == 0x02)
      pmts_.push_back(s);
    else if (id == 0x40 || id == 0x41)
      add(0x0010, s);
    else if (id == 0x42 || id == 0x46 || id == 0x4A)
      add(0x0011, s);
    else if (id >= 0x4E && id <= 0x6F)
      add(0x0012, s);
    else if (id == 0x70 || id == 0x73)
      add(0x0014, s);
    else if (id == 0xCB || id == 0xCC)
      psip_events_.push_back(s);
    else if (id >= 0xC7 && id <= 0xCD)
      add(kPsipBase, s);
  }
  void add(uint16_t pid, const Bytes& section) {
    zdtest::Packetizer& packetizer = packetizers_[pid];
    packetizer.pid = pid;
    for (const Packet& p : packetizer.packetize(section)) pids_[pid].push_back(p);
  }

  std::map<uint16_t, std::vector<Packet>> pids_;
  std::map<uint16_t, zdtest::Packetizer> packetizers_;
  std::vector<Bytes> pmts_, psip_events_;
};

struct Source {
  const char* name;
  std::vector<uint16_t> more_si_pids;          // SI PIDs beyond 0x10-0x14
  std::vector<uint16_t> splice_pids;           // SCTE 35 PIDs that no PMT of the capture names
  std::vector<uint16_t> pmt_pids_without_pat;  // programs from the VCT instead
  std::vector<const char*> decoded_codecs;     // codecs that must decode at least one descriptor
};
void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

// An elementary stream of private sections with an application_signalling descriptor carries an
// AIT (ETSI TS 102 809).
bool signals_applications(const sectab_pmt_es_t& es) {
  for (const sectab_descriptor_t* d = es.p_first_descriptor; d != nullptr; d = d->p_next)
    if (d->i_tag == 0x6F) return true;
  return false;
}

// Every table of a capture, in the order a receiver learns where they are.
void gather(Capture& capture, const Source& source, Harvest& h) {
  receive(
      capture.packets(0x0000),
      [&](sectab_t* s) { sectab_pat_attach(s, &on_table<sectab_pat_t>, &h); }, sectab_pat_detach);
  capture.route(h.pats);
  receive(
      capture.packets(0x0001),
      [&](sectab_t* s) { sectab_cat_attach(s, &on_table<sectab_cat_t>, &h); }, sectab_cat_detach);

  receive_demuxed(capture.packets(kPsipBase), h);
  capture.route(h.mgts);

  std::set<std::pair<uint16_t, uint16_t>> programs;  // (PMT PID, program_number)
  for (const sectab_pat_t* pat : h.pats)
    for (const sectab_pat_program_t* p = pat->p_first_program; p != nullptr; p = p->p_next)
      if (p->i_number != 0) programs.insert({p->i_pid, p->i_number});
  for (uint16_t pid : source.pmt_pids_without_pat)
    for (const sectab_atsc_vct_t* vct : h.vcts)
      for (auto* c = vct->p_first_channel; c != nullptr; c = c->p_next)
        programs.insert({pid, c->i_program_number});
  for (const auto& [pid, number] : programs) {
    const uint16_t program = number;
    receive(
        capture.packets(pid),
        [&](sectab_t* s) { sectab_pmt_attach(s, program, &on_table<sectab_pmt_t>, &h); },
        sectab_pmt_detach);
  }

  std::set<uint16_t> demuxed = {0x10, 0x11, 0x12, 0x13, 0x14};
  demuxed.insert(source.more_si_pids.begin(), source.more_si_pids.end());
  demuxed.insert(source.splice_pids.begin(), source.splice_pids.end());
  for (const sectab_pmt_t* pmt : h.pmts)
    for (const sectab_pmt_es_t* es = pmt->p_first_es; es != nullptr; es = es->p_next)
      if (es->i_type == 0x86 || (es->i_type == 0x05 && signals_applications(*es)))
        demuxed.insert(es->i_pid);  // SCTE 35 splice information, an AIT
  for (const sectab_atsc_mgt_t* mgt : h.mgts)
    for (auto* t = mgt->p_first_table; t != nullptr; t = t->p_next)
      if (is_eit(*t) || is_ett(*t)) demuxed.insert(t->i_table_type_pid);
  for (uint16_t pid : demuxed) receive_demuxed(capture.packets(pid), h);
}

// ---------------------------------------------------------------------------------------------
// The checks, and the counts per tag.

struct Tally {
  unsigned seen = 0, decoded = 0, refused = 0, same = 0, rewritten = 0;
  std::set<std::string> refused_payloads;  // each different payload once
};

// A name that may stand where only letters, digits and '_' may.
std::string identifier(std::string text) {
  for (char& c : text)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

std::string hex_tag(uint8_t tag) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", tag);
  return text;
}

class DescriptorStreams : public ::testing::TestWithParam<Source> {
 protected:
  // Decodes every descriptor found and checks it; returns the counts by tag and codec.
  std::map<std::pair<uint8_t, std::string>, Tally> check(const Harvest& h) {
    const bool atsc = h.psip_tables != 0;
    std::map<std::pair<uint8_t, std::string>, Tally> tally;
    for (const Found& f : h.found) {
      sectab_descriptor_t* d = f.descriptor;
      const unsigned spaces = spaces_of(atsc, f.table);
      const Codec* codec = codec_for(*d, spaces);
      const std::string name = codec ? codec->name : "(no codec here)";
      Tally& t = tally[{d->i_tag, name}];
      ++t.seen;
      if (codec == nullptr) continue;

      const Bytes bytes = zdtest::payload(d);
      const std::string where = std::string(table_name(f.table)) + " " + name + " " +
                                hex_tag(d->i_tag) + ": " + zdtest::to_hex(bytes);
      void* record = codec->decode(d);
      EXPECT_EQ(record != nullptr, codec->rule(bytes)) << where;
      if (record == nullptr) {
        ++t.refused;
        t.refused_payloads.insert(std::string(table_name(f.table)) + ": " + zdtest::to_hex(bytes));
        continue;
      }
      ++t.decoded;
      EXPECT_EQ(codec->decode(d), record) << where;  // cached
      if (codec->generate == nullptr) continue;

      zdtest::DescriptorPtr again(codec->generate(record));
      EXPECT_TRUE(again) << where;
      if (!again) continue;
      uint8_t expected_tag = d->i_tag;
      Bytes expected = bytes;
      const Rewrite* rewrite = rewrite_for(d->i_tag);
      if (rewrite != nullptr) rewrite->expect(expected_tag, expected);
      const std::string why = rewrite ? std::string(" (rewritten: ") + rewrite->reason + ")" : "";
      EXPECT_EQ(again->i_tag, expected_tag) << where << why;
      EXPECT_EQ(zdtest::to_hex(zdtest::payload(again.get())), zdtest::to_hex(expected))
          << where << why;
      ++(expected == bytes && expected_tag == d->i_tag ? t.same : t.rewritten);
    }
    return tally;
  }

  void print(const std::map<std::pair<uint8_t, std::string>, Tally>& tally) {
    std::cout << "descriptors of " << GetParam().name << "\n"
              << "tag   codec                           seen decoded refused  same rewritten\n";
    for (const auto& [key, t] : tally) {
      char line[128];
      std::snprintf(line, sizeof line, "%-5s %-30s %5u %7u %7u %5u %9u\n",
                    hex_tag(key.first).c_str(), key.second.c_str(), t.seen, t.decoded, t.refused,
                    t.same, t.rewritten);
      std::cout << line;
      std::snprintf(line, sizeof line, "seen %u, decoded %u, refused %u, same %u, rewritten %u",
                    t.seen, t.decoded, t.refused, t.same, t.rewritten);
      RecordProperty(identifier("tag_" + hex_tag(key.first).substr(2) + "_" + key.second), line);
    }
    for (const auto& [key, t] : tally)
      for (const std::string& refused : t.refused_payloads)
        std::cout << "refused " << hex_tag(key.first) << " " << key.second << " in " << refused
                  << "\n";
    std::cout.flush();
  }
};

TEST_P(DescriptorStreams, EveryDescriptorDecodesOrIsRefusedAndRegenerates) {
  const Source& source = GetParam();
  Capture capture;
  if (!capture.load(source.name)) GTEST_SKIP() << "capture " << source.name << " not present";
  Harvest harvest;
  gather(capture, source, harvest);
  const auto tally = check(harvest);
  print(tally);
  for (const char* name : source.decoded_codecs) {
    unsigned decoded = 0;
    for (const auto& [key, t] : tally)
      if (key.second == name) decoded += t.decoded;
    EXPECT_GT(decoded, 0u) << name;
  }
}

// The captures, with what their README says a PMT or PAT does not: SI on further PIDs, splice
// information on a PID no PMT names, a PMT without a PAT; and codecs that must find work there.
const Source kSources[] = {
    {"dvb-small-multiplex.ts",
     {},
     {},
     {},
     {"carousel_identifier_descriptor", "service_descriptor", "local_time_offset_descriptor",
      "DVB-J_application_descriptor", "DVB-J_application_location_descriptor"}},
    {"dvb-table-versions.ts",
     {},
     {},
     {},
     {"network_name_descriptor", "service_list_descriptor", "service_descriptor"}},
    {"dvb-eit-present-following.ts",
     {0x112},
     {},
     {},
     {"short_event_descriptor", "extended_event_descriptor"}},
    {"dvb-tdt-tot.ts", {}, {}, {}, {"local_time_offset_descriptor"}},
    {"dvb-nit-lcn.ts",
     {},
     {},
     {},
     {"terrestrial_delivery_system_descriptor", "logical_channel_number_descriptor"}},
    {"mpeg-pat-pmt.ts",
     {},
     {},
     {},
     {"ISO_639_language_descriptor", "VBI_data_descriptor", "teletext_descriptor"}},
    {"atsc-pmt-tvct.ts",
     {},
     {},
     {0x30},
     {"video_stream_descriptor", "AC-3_audio_stream_descriptor", "service_location_descriptor",
      "component_name_descriptor"}},
    {"scte35-splice.ts", {}, {0x13}, {}, {}},
    {"sections/atsc-psip.bin",
     {},
     {},
     {},
     {"registration_descriptor", "AC-3_audio_stream_descriptor", "service_location_descriptor"}},
    {"sections/eit-schedule.bin",
     {},
     {},
     {},
     {"component_descriptor", "parental_rating_descriptor", "PDC_descriptor"}},
};

INSTANTIATE_TEST_SUITE_P(Captures, DescriptorStreams, ::testing::ValuesIn(kSources),
                         [](const auto& param_info) { return identifier(param_info.param.name); });

}  // namespace
