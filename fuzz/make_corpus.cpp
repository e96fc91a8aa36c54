// Writes the seed corpus of the fuzz targets from bytes it makes itself, with the tests'
// section builder and packetizer:
//   fuzz_make_corpus <folder>    writes <folder>/<target>/seed-* for every target
// The seeds are small inputs that reach each stage once: packets that carry sections of both
// forms and of every size class, with and without CRC_32, in order and out of order, packed,
// stuffed, behind adaptation fields, with continuity errors; a table of every kind the library
// decodes, its loops holding descriptors of every codec; descriptors of every registered tag at
// the lengths around each codec's rule.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "descriptor_registry.h"
#include "support/support.h"
#if defined(ZD_SAMPLE_STREAM)
#include "sample_stream.h"
#endif

namespace {

using zdtest::Bytes;
using zdtest::Packet;
using zdtest::Packetizer;
using zdtest::SectionSpec;

std::filesystem::path g_root;

void write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const std::filesystem::path folder = g_root / target;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / ("seed-" + name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void write_packets(const std::string& name, const std::vector<Packet>& packets) {
  Bytes bytes;
  for (const Packet& p : packets) bytes.insert(bytes.end(), p.begin(), p.end());
  write("packets", name, bytes);
}

// Deterministic filler bytes.
Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  uint32_t x = 0x9E3779B9u ^ seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

// The shortest payload that the first codec of a tag accepts, tried over a few fillers.
bool accepted_payload(const zdfuzz::DescriptorCodec& codec, Bytes& out) {
  for (size_t length = 0; length <= 32; ++length) {
    for (uint8_t seed = 0; seed < 4; ++seed) {
      Bytes b = seed == 0   ? Bytes(length, 0x00)
                : seed == 1 ? Bytes(length, 0xFF)
                            : pattern(length, seed);
      sectab_descriptor_t* d =
          sectab_NewDescriptor(codec.tag, static_cast<uint8_t>(length), b.data());
      const bool ok = d != nullptr && codec.decode(d) != nullptr;
      sectab_DeleteDescriptors(d);
      if (ok) {
        out = b;
        return true;
      }
    }
  }
  return false;
}

// A descriptor loop holding one accepted descriptor of every registered codec.
Bytes every_descriptor() {
  Bytes loop;
  for (const zdfuzz::DescriptorCodec& codec : zdfuzz::kDescriptorCodecs) {
    Bytes payload;
    if (!accepted_payload(codec, payload)) continue;
    loop.push_back(codec.tag);
    loop.push_back(static_cast<uint8_t>(payload.size()));
    loop.insert(loop.end(), payload.begin(), payload.end());
  }
  return loop;
}

Bytes section(uint8_t table_id, uint16_t extension, uint8_t version, uint8_t number, uint8_t last,
              const Bytes& payload) {
  SectionSpec spec;
  spec.table_id = table_id;
  spec.extension = extension;
  spec.version = version;
  spec.number = number;
  spec.last_number = last;
  spec.payload = payload;
  return zdtest::build_section(spec);
}

Bytes short_section(uint8_t table_id, const Bytes& payload) {
  SectionSpec spec;
  spec.table_id = table_id;
  spec.syntax = false;
  spec.payload = payload;
  return zdtest::build_section(spec);
}

// Byte strings of the table layouts, for the table seeds below.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes be16(unsigned v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
// A 12-bit loop length after four reserved bits set to one, then the loop.
Bytes loop12(const Bytes& loop) {
  return Bytes{static_cast<uint8_t>(0xF0 | (loop.size() >> 8)), static_cast<uint8_t>(loop.size())} +
         loop;
}

// The every-descriptor loop cut into loops of at most `most` bytes, descriptors whole.
std::vector<Bytes> descriptor_loops(size_t most) {
  const Bytes all = every_descriptor();
  std::vector<Bytes> loops(1);
  for (size_t at = 0; at + 2 <= all.size();) {
    const size_t size = 2u + all[at + 1];
    if (!loops.back().empty() && loops.back().size() + size > most) loops.emplace_back();
    loops.back().insert(loops.back().end(), all.begin() + static_cast<long>(at),
                        all.begin() + static_cast<long>(at + size));
    at += size;
  }
  return loops;
}

// One packetized table per seed, sections of every table the library decodes, with
// descriptors of every codec in their loops.
void table_seeds() {
  const std::vector<Bytes> loops = descriptor_loops(160);
  auto loop = [&](size_t i) { return loops[i % loops.size()]; };
  Packetizer p;
  p.packed = true;
  auto seed = [&](const std::string& name, const std::vector<Bytes>& sections) {
    write_packets("table-" + name, p.packetize(sections));
  };
  seed("pat", {section(0x00, 1, 0, 0, 1, Bytes{0, 0, 0xE0, 0x10, 0, 1, 0xE1, 0}),
               section(0x00, 1, 0, 1, 1, Bytes{0, 2, 0xE1, 1, 0, 3, 0xE1, 2})});
  seed("pmt", {section(0x02, 1, 0, 0, 0,
                       Bytes{0xE1, 0x00} + loop12(loop(0)) + Bytes{0x02, 0xE1, 0x01} +
                           loop12(loop(1)) + Bytes{0x04, 0xE1, 0x02} + loop12(loop(2)))});
  seed("cat", {section(0x01, 0xFFFF, 0, 0, 1, loop(3)), section(0x01, 0xFFFF, 0, 1, 1, loop(4))});
  seed("rst", {short_section(0x71, pattern(9, 1) + pattern(9, 2) + pattern(5, 3))});
  seed("sdt",
       {section(0x42, 7, 1, 0, 1,
                be16(0x22) + Bytes{0xFF} + be16(1) + Bytes{0xFF} + loop12(loop(5)) + be16(2) +
                    Bytes{0xFC} + loop12(loop(6))),
        section(0x42, 7, 1, 1, 1, be16(0x22) + Bytes{0xFF} + be16(3) + Bytes{0xFE} + loop12({}))});
  auto event = [&](unsigned id, size_t l) {
    return be16(id) + Bytes{0xC0, 0x79, 0x12, 0x45, 0x00, 0x01, 0x30, 0x00} +
           Bytes{static_cast<uint8_t>(0x80 | (loop(l).size() >> 8)),
                 static_cast<uint8_t>(loop(l).size())} +
           loop(l);
  };
  seed("eit-pf", {section(0x4E, 5, 2, 0, 1, be16(7) + be16(0x22) + Bytes{1, 0x4E} + event(1, 7)),
                  section(0x4E, 5, 2, 1, 1, be16(7) + be16(0x22) + Bytes{1, 0x4E} + event(2, 8))});
  seed("eit-schedule",
       {section(0x50, 5, 0, 0, 8, be16(7) + be16(0x22) + Bytes{0, 0x51} + event(3, 9)),
        section(0x50, 5, 0, 8, 8, be16(7) + be16(0x22) + Bytes{8, 0x51} + event(4, 10))});
  auto two_loops = [&](size_t first, size_t second) {
    return loop12(loop(first)) +
           loop12(be16(7) + be16(0x22) + loop12(loop(second)) + be16(8) + be16(0x22) + loop12({}));
  };
  seed("nit", {section(0x40, 0x3001, 0, 0, 0, two_loops(11, 12))});
  seed("bat", {section(0x4A, 0x1234, 0, 0, 0, two_loops(13, 14))});
  seed("tdt-tot", {short_section(0x70, Bytes{0xC0, 0x79, 0x12, 0x45, 0x00}),
                   short_section(0x73, Bytes{0xC0, 0x79, 0x12, 0x45, 0x00} + loop12(loop(15)))});
  // SCTE 35: a time_signal with a 5-byte command; the short form ends with a CRC_32 slot.
  Bytes sis =
      short_section(0xFC, Bytes{0x00, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xF0, 0x05, 0x06} + pattern(5, 4) +
                              be16(loop(16).size()) + loop(16) + Bytes(4, 0));
  const uint32_t crc = zdtest::crc32_bitwise(sis.data(), sis.size() - 4);
  for (size_t i = 0; i < 4; ++i)
    sis[sis.size() - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  seed("sis", {sis});
  auto atsc = [&](uint8_t table_id, uint16_t extension, const Bytes& payload) {
    return section(table_id, extension, 0, 0, 0, Bytes{0x00} + payload);
  };
  seed("atsc-mgt", {atsc(0xC7, 0,
                         be16(2) + be16(0) + Bytes{0xFF, 0xFB, 0xE0} + Bytes{0, 0, 1, 0} +
                             loop12(loop(17)) + be16(0x100) + Bytes{0xE1, 0x00, 0xE0, 0, 0, 0, 9} +
                             loop12({}) + loop12(loop(18)))});
  Bytes channel = Bytes{0, 'N', 0, 'E', 0, 'W', 0, 'S', 0, 0, 0, 0, 0, 0} +
                  Bytes{0xF0, 0xA4, 0x0F, 4} + Bytes{0, 0, 0, 0} + be16(7) + be16(1) +
                  Bytes{0xFE, 0xC2} + be16(3);
  const Bytes channel_loop = loop(19);
  channel = channel +
            Bytes{static_cast<uint8_t>(0xFC | (channel_loop.size() >> 8)),
                  static_cast<uint8_t>(channel_loop.size())} +
            channel_loop;
  seed("atsc-vct", {atsc(0xC8, 7, Bytes{1} + channel + Bytes{0xFC, 0}),
                    atsc(0xC9, 7, Bytes{1} + channel + Bytes{0xFC, 0})});
  seed("atsc-stt", {atsc(0xCD, 0, Bytes{0x3B, 0x9A, 0xCA, 0x00, 0x12, 0xE5, 0x02} + loop(20))});
  const Bytes title = Bytes{1, 'e', 'n', 'g', 1, 0, 0, 4, 'N', 'E', 'W', 'S'};
  seed("atsc-eit",
       {atsc(0xCB, 3,
             Bytes{1} + Bytes{0xC1, 0x23, 0x47, 0x86, 0x8C, 0x00, 0x2E, 0x10, 0x00} +
                 Bytes{static_cast<uint8_t>(title.size())} + title + loop12(loop(21)))});
  seed("atsc-ett", {atsc(0xCC, 0x100, Bytes{0x00, 0x03, 0x04, 0x8E} + title)});
  // The partial transport stream tables: a SIT with both loops, a DIT.
  seed("sit", {section(0x7F, 0xFFFF, 0, 0, 0,
                       loop12(loop(22)) + be16(1) + loop12(loop(23)) + be16(2) + loop12({}))});
  seed("dit", {short_section(0x7E, Bytes{0xFF})});
  // A rating region with one dimension of two values; a cable emergency alert (SCTE 18).
  seed("atsc-rrt", {atsc(0xCA, 0xFF01,
                         Bytes{static_cast<uint8_t>(title.size())} + title + Bytes{1} +
                             Bytes{static_cast<uint8_t>(title.size())} + title + Bytes{0xF2} +
                             Bytes{0, static_cast<uint8_t>(title.size())} + title + Bytes{0, 0} +
                             Bytes{0xFC, 0})});
  seed("scte18-ea",
       {atsc(0xD8, 0,
             be16(0x0101) + Bytes{'C', 'I', 'V', 3, 'R', 'W', 'T'} +
                 Bytes{static_cast<uint8_t>(title.size())} + title +
                 Bytes{30, 0, 0, 0, 0, 0, 0, 0xFF, 0xF3, 0, 0, 0xFC, 7, 0xFC, 1, 0, 0} +
                 be16(static_cast<unsigned>(title.size())) + title + Bytes{1, 48, 0x0D, 0xC5} +
                 Bytes{2, 0xFF, 0xFC, 7, 0xFC, 1, 0x7F, 0xFF, 0xFF, 1, 2} + Bytes{0xFC, 0})});
}

void packet_seeds() {
  const Bytes loop = every_descriptor();
  {
    Packetizer p;
    write_packets("one-section-every-descriptor", p.packetize(section(0x02, 1, 0, 0, 0, loop)));
  }
  {
    // A three-section table, sections 1, 2, 0, packed one after the other; then the same
    // table again (ignored once delivered) and its next version.
    Packetizer p;
    p.pid = 0x11;
    p.packed = true;
    std::vector<Bytes> s;
    for (uint8_t n : {1, 2, 0}) s.push_back(section(0x42, 7, 3, n, 2, pattern(40 + n, n)));
    for (uint8_t n : {0, 1, 2}) s.push_back(section(0x42, 7, 3, n, 2, pattern(40 + n, n)));
    for (uint8_t n : {0, 1, 2}) s.push_back(section(0x42, 7, 4, n, 2, loop));
    write_packets("three-sections-packed", p.packetize(s));
  }
  {
    // Short-form sections: one without CRC_32 (0x70), one with (0x73) carrying a loop, one
    // long-form section of a table_id that carries no CRC_32 (0x72).
    Packetizer p;
    p.pid = 0x14;
    std::vector<Bytes> s = {short_section(0x70, pattern(5, 1)),
                            short_section(0x73,
                                          [&] {
                                            Bytes b = pattern(5, 2);
                                            b.push_back(0xF0);
                                            b.push_back(static_cast<uint8_t>(loop.size()));
                                            b.insert(b.end(), loop.begin(), loop.end());
                                            return b;
                                          }()),
                            section(0x72, 1, 0, 0, 0, pattern(20, 3))};
    write_packets("short-forms", p.packetize(s));
  }
  {
    // The largest sections the demultiplexer (4096) and a direct decoder (1024) accept, and
    // one byte more for each.
    Packetizer p;
    p.pid = 0x12;
    std::vector<Bytes> s = {section(0x4E, 1, 0, 0, 0, pattern(4096 - 12, 4)),
                            section(0x4E, 2, 0, 0, 0, pattern(4096 - 11, 5)),
                            section(0x00, 1, 0, 0, 0, pattern(1024 - 12, 6)),
                            section(0x00, 2, 0, 0, 0, pattern(1024 - 11, 7))};
    write_packets("largest-sections", p.packetize(s));
  }
  {
    // A bad CRC_32, then the good section; sections behind an adaptation field.
    Packetizer p;
    p.with_adaptation = true;
    p.adaptation = 7;
    SectionSpec bad;
    bad.table_id = 0x01;
    bad.payload = loop;
    bad.corrupt_crc = true;
    std::vector<Bytes> s = {zdtest::build_section(bad), section(0x01, 0, 1, 0, 0, loop)};
    write_packets("bad-crc-adaptation", p.packetize(s));
  }
  {
    // Continuity: a duplicate, a gap in the middle of a section, an adaptation-only packet,
    // a payload after an adaptation field that fills the packet.
    Packetizer p;
    p.pid = 0x20;
    std::vector<Packet> a = p.packetize(section(0x02, 9, 0, 0, 0, pattern(300, 8)));
    std::vector<Packet> out = {a[0], a[0], a[1]};
    p.cc = 5;
    std::vector<Packet> b = p.packetize(section(0x02, 9, 1, 0, 0, pattern(300, 9)));
    out.push_back(b[0]);
    out.push_back(p.packet(false, {}, false));
    p.cc = static_cast<uint8_t>((b[0][3] + 1) & 0x0F);
    out.push_back(b[1]);
    Packetizer full;
    full.with_adaptation = true;
    full.adaptation = 183;
    full.cc = 9;
    out.push_back(full.packet(true, {0x00, 0x02}));
    write_packets("continuity", out);
  }
  {
    // Many subtables on one PID: EIT-like table_ids and extensions, each a one-section table,
    // stuffed with 0xFF behind each section.
    Packetizer p;
    p.pid = 0x12;
    p.packed = true;
    std::vector<Bytes> s;
    for (uint8_t id = 0x4E; id <= 0x6F; id = static_cast<uint8_t>(id + 5))
      for (uint16_t ext = 1; ext <= 3; ++ext)
        s.push_back(section(id, ext, 0, 0, 0, pattern(10, id)));
    write_packets("many-subtables", p.packetize(s));
  }
  {
    // A pointer_field that announces a section inside a section still in progress, and one
    // that points past the end of the packet.
    Packetizer p;
    std::vector<Packet> a = p.packetize(section(0x02, 3, 0, 0, 0, pattern(250, 10)));
    Packet cut = a[1];
    cut[1] |= 0x40;
    cut[4] = 10;
    Packet past = p.packet(true, {0xB7});
    write_packets("pointer-fields", {a[0], cut, past});
  }
}

// The reproducers of faults that fuzzing found, in their smallest form.
void regression_seeds() {
  {
    // An adaptation_field_length of 200 while a section is in progress: the packet carries no
    // payload byte, and nothing may be read past its end.
    Packetizer p;
    std::vector<Packet> a = p.packetize(section(0x02, 1, 0, 0, 0, pattern(300, 11)));
    Packetizer inserted;
    inserted.cc = 1;
    inserted.with_adaptation = true;
    inserted.adaptation = 200;
    Packet last = a[1];
    last[3] = static_cast<uint8_t>((last[3] & 0xF0) | 2);
    write_packets("regress-adaptation-past-packet", {a[0], inserted.packet(false, {}), last});
  }
  {
    // The dump target: an SDT on PID 0x0011 whose service name, in UCS-2, holds CSI U+009B;
    // the text view must not print it.
    const Bytes name = {0x11, 0x00, 'N', 0x00, 0x9B, 0x00, '2', 0x00, 'J'};
    const Bytes descriptor = Bytes{0x48, static_cast<uint8_t>(3 + name.size()), 0x01, 0x00,
                                   static_cast<uint8_t>(name.size())} +
                             name;
    Packetizer p;
    p.pid = 0x0011;
    Bytes b = {0x00};
    for (const Packet& packet : p.packetize(
             section(0x42, 1, 0, 0, 0,
                     be16(0x22) + Bytes{0xFF} + be16(1) + Bytes{0xFD} + loop12(descriptor))))
      b.insert(b.end(), packet.begin(), packet.end());
    write("dump", "regress-c1-control-in-text", b);
  }
}

void descriptor_seeds() {
  std::vector<uint8_t> tags = {0x00, 0x01, 0xFF};
  for (const zdfuzz::DescriptorCodec& codec : zdfuzz::kDescriptorCodecs) tags.push_back(codec.tag);
  for (uint8_t tag : tags) {
    for (size_t length : {0, 1, 2, 3, 4, 5, 6, 8, 12, 251, 252, 255}) {
      Bytes b = pattern(length, static_cast<uint8_t>(tag + length));
      b.insert(b.begin(), tag);
      char name[32];
      std::snprintf(name, sizeof name, "tag%02x-length%zu", tag, length);
      write("descriptors", name, b);
    }
  }
  // The video stream descriptor's two forms (MPEG_1_only_flag set, and clear with 3 bytes).
  write("descriptors", "tag02-mpeg1", {0x02, 0x4C});
  write("descriptors", "tag02-mpeg2", {0x02, 0x48, 0x85, 0x5F});
}

// SCTE 35 cues made with the library's typed generators: one packetized splice_info_section per
// command (each optional part present somewhere), with every splice descriptor in its loop, for
// the packets target; and each splice descriptor alone for the descriptors target.
std::vector<sectab_descriptor_t*> splice_descriptors() {
  sectab_splice_avail_dr_t avail{0x135};
  sectab_splice_dtmf_dr_t dtmf{};
  dtmf.i_preroll = 50;
  dtmf.i_dtmf_count = 3;
  std::memcpy(dtmf.i_dtmf_chars, "12#", 3);
  sectab_segmentation_dr_t segmentation{};
  segmentation.i_event_id = 0x4800008E;
  segmentation.b_duration = true;
  segmentation.i_duration = 0x0001A599B0;
  segmentation.i_component_count = 2;
  segmentation.components[0] = {0x11, 0x100};
  segmentation.components[1] = {0x12, 0x1FFFFFFFF};
  segmentation.upid.i_type = SECTAB_UPID_MID;
  sectab_splice_upid_t nested[2] = {};
  nested[0].i_type = SECTAB_UPID_TI;
  nested[0].i_ti = 0x2CA0A18A;
  nested[1].i_type = SECTAB_UPID_AD_ID;
  nested[1].i_data_length = 12;
  std::memcpy(nested[1].i_data, "ABCD01234567", 12);
  segmentation.upid.i_mid_count = 2;
  segmentation.upid.p_mid = nested;
  segmentation.i_type_id = 0x34;
  segmentation.i_segment_num = 2;
  segmentation.b_sub_segments = true;
  segmentation.i_sub_segment_num = 1;
  segmentation.i_sub_segments_expected = 3;
  sectab_splice_time_dr_t time{0x0000123456789ABC, 500, 37};
  sectab_splice_audio_dr_t audio{};
  audio.i_audio_count = 2;
  audio.components[0] = {0x21, {'e', 'n', 'g'}, 1, 2, true};
  audio.components[1] = {0x22, {'d', 'e', 'u'}, 0, 5, false};
  return {sectab_GenSpliceAvailDr(&avail, false), sectab_GenSpliceDTMFDr(&dtmf, false),
          sectab_GenSegmentationDr(&segmentation, false), sectab_GenSpliceTimeDr(&time, false),
          sectab_GenSpliceAudioDr(&audio, false)};
}

void cue_seeds() {
  // Cue text as manifests carry it: base64 of the sample stream's splice_insert, and text that
  // is neither form.
  const std::string base64 = "/DAlAAAAAAAAAP/wFAUAACABf+//I2Deyf4AKTLgAGUBAQAAM3CZcQ==";
  write("dump", "cue-text-base64", Bytes{0x08} + Bytes(base64.begin(), base64.end()));
  write("dump", "cue-text-neither", Bytes{0x08, 'Z', 'm', '9', '=', '0', 'x'});
  const std::vector<sectab_descriptor_t*> descriptors = splice_descriptors();
  for (const sectab_descriptor_t* d : descriptors) {
    if (d == nullptr) {
      std::fprintf(stderr, "fuzz_make_corpus: a splice descriptor does not generate\n");
      std::exit(1);
    }
    char name[32];
    std::snprintf(name, sizeof name, "splice-tag%02x", d->i_tag);
    write("descriptors", name, Bytes{d->i_tag} + Bytes(d->p_data, d->p_data + d->i_length));
  }
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  auto cue = [&](const std::string& name, auto generate) {
    sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
    sis->i_tier = 0xFFF;
    sis->i_pts_adjustment = 0x1FFFFFF00;
    for (const sectab_descriptor_t* d : descriptors) {
      sectab_sis_descriptor_add(sis, d->i_tag, d->i_length, d->p_data);
      sis->i_descriptors_length =
          static_cast<uint16_t>(sis->i_descriptors_length + 2 + d->i_length);
    }
    sectab_psi_section_t* chain = generate(sis) ? sectab_sis_sections_generate(h, sis) : nullptr;
    if (chain == nullptr) {
      std::fprintf(stderr, "fuzz_make_corpus: the cue %s does not generate\n", name.c_str());
      std::exit(1);
    }
    Packetizer p;
    p.pid = 0x0102;
    const std::vector<Packet> packets = p.packetize(zdtest::section_bytes(chain));
    write_packets("cue-" + name, packets);
    // The dump target: the packets on a PID nothing announces, read as --pid chooses it; and
    // the section as --cue text, in hex.
    Bytes chosen = {0x04};
    for (const Packet& packet : packets) chosen.insert(chosen.end(), packet.begin(), packet.end());
    write("dump", "chosen-pid-cue-" + name, chosen);
    Bytes text = {0x08};
    static const char digits[] = "0123456789abcdef";
    for (const Bytes& section : zdtest::section_bytes(chain))
      for (uint8_t b : section) {
        text.push_back(static_cast<uint8_t>(digits[b >> 4]));
        text.push_back(static_cast<uint8_t>(digits[b & 0xF]));
      }
    write("dump", "cue-text-" + name, text);
    sectab_DeletePSISections(chain);
    sectab_sis_delete(sis);
  };
  cue("splice-null", [](sectab_sis_t* sis) { return sectab_splice_null_generate(sis, nullptr); });
  cue("splice-schedule", [](sectab_sis_t* sis) {
    sectab_splice_schedule_t* schedule = sectab_splice_schedule_new();
    sectab_splice_schedule_event_t* e = sectab_splice_schedule_event_add(schedule, 1);
    e->b_out_of_network = true;
    e->b_program_splice = true;
    e->b_duration = true;
    e->i_utc_splice_time = 0x50000000;
    e->break_duration = {true, 2700000};
    e->i_unique_program_id = 7;
    e = sectab_splice_schedule_event_add(schedule, 2);
    sectab_splice_schedule_component_add(e, 0x21, 0x50000010);
    sectab_splice_schedule_component_add(e, 0x22, 0x50000020);
    sectab_splice_schedule_event_add(schedule, 3)->b_splice_event_cancel = true;
    const bool ok = sectab_splice_schedule_generate(sis, schedule);
    sectab_splice_schedule_delete(schedule);
    return ok;
  });
  cue("splice-insert", [](sectab_sis_t* sis) {
    sectab_splice_insert_t insert{};
    insert.i_splice_event_id = 0x2001;
    insert.b_event_id_compliance = true;
    insert.b_program_splice = true;
    insert.b_duration = true;
    insert.splice_time = {true, 0x1FFFFFFF0};
    insert.break_duration = {false, 90000};
    insert.i_unique_program_id = 0x10;
    insert.i_avail_num = 1;
    insert.i_avails_expected = 2;
    return sectab_splice_insert_generate(sis, &insert);
  });
  cue("splice-insert-components", [](sectab_sis_t* sis) {
    sectab_splice_insert_t* insert = sectab_splice_insert_new();
    insert->i_splice_event_id = 5;
    const sectab_splice_time_t at = {true, 0x100};
    sectab_splice_insert_component_add(insert, 0x21, &at);
    sectab_splice_insert_component_add(insert, 0x22, nullptr);
    const bool ok = sectab_splice_insert_generate(sis, insert);
    sectab_splice_insert_delete(insert);
    return ok;
  });
  cue("time-signal", [](sectab_sis_t* sis) {
    const sectab_time_signal_t signal = {{true, 0x072BD0050}};
    return sectab_time_signal_generate(sis, &signal);
  });
  cue("bandwidth-reservation",
      [](sectab_sis_t* sis) { return sectab_bandwidth_reservation_generate(sis, nullptr); });
  cue("private-command", [](sectab_sis_t* sis) {
    uint8_t bytes[] = {1, 2, 3, 4, 5};
    const sectab_private_command_t command = {0x43554549, sizeof bytes, bytes};
    return sectab_private_command_generate(sis, &command);
  });
  sectab_delete(h);
  for (sectab_descriptor_t* d : descriptors) sectab_DeleteDescriptors(d);
}

// The generators target: byte 0 chooses the generator (modulo their number), the rest is the
// record. Every choice with a short filler; the first ones (the table generators) also with a
// long one that reaches several sections.
void generator_seeds() {
  for (unsigned choice = 0; choice < 64; ++choice) {
    for (size_t length : {96, 1500}) {
      if (length > 96 && choice >= 16) continue;
      Bytes b = pattern(length, static_cast<uint8_t>(choice));
      b.insert(b.begin(), static_cast<uint8_t>(choice));
      char name[32];
      std::snprintf(name, sizeof name, "choice%02u-length%zu", choice, length);
      write("generators", name, b);
    }
  }
}

// The dump target: byte 0 the core's options, then a stream. The table seeds with each table
// on the PID a receiver finds it on (the PAT lists a PMT that announces an SCTE 35 stream, the
// MGT announces an EIT and an ETT PID), each option once.
void dump_seeds() {
  const std::vector<Bytes> loops = descriptor_loops(120);
  auto loop = [&](size_t i) { return loops[i % loops.size()]; };
  struct OnPid {
    uint16_t pid;
    std::vector<Bytes> sections;
  };
  Bytes sis = short_section(0xFC, Bytes{0x00, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xF0, 0x00, 0x00} +
                                      be16(loop(1).size()) + loop(1) + Bytes(4, 0));
  const uint32_t crc = zdtest::crc32_bitwise(sis.data(), sis.size() - 4);
  for (size_t i = 0; i < 4; ++i)
    sis[sis.size() - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  const auto atsc = [&](uint8_t table_id, uint16_t extension, const Bytes& payload) {
    return section(table_id, extension, 0, 0, 0, Bytes{0x00} + payload);
  };
  const std::vector<OnPid> stream = {
      {0x0000, {section(0x00, 1, 0, 0, 0, Bytes{0, 0, 0xE0, 0x10, 0, 1, 0xE1, 0x00})}},
      {0x0100,
       {section(0x02, 1, 0, 0, 0,
                Bytes{0xE1, 0x01} + loop12(loop(0)) + Bytes{0x86, 0xE1, 0x02} + loop12(loop(2)))}},
      {0x0102, {sis}},
      {0x0010,
       {section(0x40, 0x3001, 0, 0, 0,
                loop12(loop(3)) + loop12(be16(1) + be16(0x22) + loop12(loop(4))))}},
      {0x0011,
       {section(0x42, 1, 0, 0, 0,
                be16(0x22) + Bytes{0xFF} + be16(1) + Bytes{0xFD} + loop12(loop(5)))}},
      {0x0012,
       {section(0x4E, 1, 0, 0, 0,
                be16(1) + be16(0x22) + Bytes{0, 0x4E} + be16(7) +
                    Bytes{0xC0, 0x79, 0x12, 0x45, 0x00, 0x01, 0x30, 0x00} + loop12(loop(6)))}},
      {0x0014,
       {short_section(0x70, Bytes{0xC0, 0x79, 0x12, 0x45, 0x00}),
        short_section(0x73, Bytes{0xC0, 0x79, 0x12, 0x45, 0x00} + loop12(loop(7)))}},
      {0x1FFB,
       {atsc(0xC7, 0,
             be16(2) + be16(0x0100) + Bytes{0xE1, 0x10, 0xE0, 0, 0, 1, 0} + loop12({}) +
                 be16(0x0200) + Bytes{0xE1, 0x11, 0xE0, 0, 0, 1, 0} + loop12({}) + loop12({})),
        atsc(0xCD, 0, Bytes{0x3B, 0x9A, 0xCA, 0x00, 0x12, 0xE5, 0x02})}},
      {0x0110,
       {atsc(0xCB, 3,
             Bytes{1, 0xC1, 0x23, 0x47, 0x86, 0x8C, 0x00, 0x2E, 0x10, 0x00, 0} + loop12(loop(8)))}},
      {0x0111,
       {atsc(0xCC, 3, Bytes{0x00, 0x03, 0x04, 0x8E, 1, 'e', 'n', 'g', 1, 0, 0, 2, 'h', 'i'})}},
  };
  // Service names in every character table of EN 300 468 annex A, and one without a
  // selector, each behind a service descriptor of its own service.
  Bytes services = be16(0x22) + Bytes{0xFF};
  const std::vector<Bytes> selectors = {{},
                                        {0x01},
                                        {0x02},
                                        {0x03},
                                        {0x04},
                                        {0x05},
                                        {0x06},
                                        {0x07},
                                        {0x08},
                                        {0x09},
                                        {0x0A},
                                        {0x0B},
                                        {0x10, 0x00, 0x02},
                                        {0x10, 0x00, 0x0F},
                                        {0x11},
                                        {0x12},
                                        {0x13},
                                        {0x14},
                                        {0x15},
                                        {0x1F, 0x01}};
  uint16_t service_id = 1;
  for (const Bytes& selector : selectors) {
    const Bytes name = selector + Bytes{'N', 0xE9, 0x86, 0xB1, 0x80, 0xC3, 0xA9, 0x8A, 'x'};
    const Bytes descriptor = Bytes{0x48, static_cast<uint8_t>(3 + name.size()), 0x01, 0x00,
                                   static_cast<uint8_t>(name.size())} +
                             name;
    services = services + be16(service_id++) + Bytes{0xFD} + loop12(descriptor);
  }
  Bytes ts;
  {
    Packetizer p;
    p.pid = 0x0011;
    p.cc = 5;
    for (const Packet& packet : p.packetize(section(0x42, 2, 0, 0, 0, services)))
      ts.insert(ts.end(), packet.begin(), packet.end());
  }
  for (const OnPid& on : stream) {
    Packetizer p;
    p.pid = on.pid;
    for (const Packet& packet : p.packetize(on.sections))
      ts.insert(ts.end(), packet.begin(), packet.end());
  }
  for (uint8_t options = 0; options < 4; ++options) {
    Bytes b = ts;
    b.insert(b.begin(), options);
    write("dump", "tables-options" + std::to_string(options), b);
  }
}

#if defined(ZD_SAMPLE_STREAM)
// The sample stream, cut into pieces: for the packets target the packets of each PID in
// stream order, at most two pieces of 32 packets per PID; for the dump target the stream
// without its null packets, in pieces of 64 packets, with option byte 0.
void sample_seeds() {
  const uint8_t* ts = zederi9_sample_ts;
  const size_t packets = zederi9_sample_ts_size / 188;
  std::map<uint16_t, std::vector<Bytes>> by_pid;
  Bytes piece;
  size_t pieces = 0;
  for (size_t i = 0; i < packets; ++i) {
    const uint8_t* p = ts + 188 * i;
    const uint16_t pid = static_cast<uint16_t>((p[1] & 0x1F) << 8 | p[2]);
    if (pid == 0x1FFF) continue;
    std::vector<Bytes>& mine = by_pid[pid];
    if (mine.empty() || mine.back().size() == 32 * 188) mine.emplace_back();
    if (mine.size() <= 2) mine.back().insert(mine.back().end(), p, p + 188);
    if (piece.empty()) piece.push_back(0);
    piece.insert(piece.end(), p, p + 188);
    if (piece.size() == 1 + 64 * 188) {
      write("dump", "sample-" + std::to_string(pieces++), piece);
      piece.clear();
    }
  }
  if (!piece.empty()) write("dump", "sample-" + std::to_string(pieces), piece);
  for (const auto& [pid, cut] : by_pid) {
    for (size_t k = 0; k < cut.size() && k < 2; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "sample-pid%04x-%zu", pid, k);
      write("packets", name, cut[k]);
    }
  }
}
#endif

// The text target: byte 0 the choice (bit 2: an ATSC multiple string), then the bytes. Every
// selector with characters of its table, control codes and a few faults.
void text_seeds() {
  const std::vector<std::pair<const char*, Bytes>> dvb = {
      {"iso6937", {0x43, 0x61, 0x66, 0xC2, 0x65, 0xA4, 0xE2, 0x86, 0x41, 0x87, 0x8A, 0xC8}},
      {"iso8859-5", {0x01, 0xC0, 0xD0, 0x8A, 0x41}},
      {"iso8859-15", {0x0B, 0xA4, 0xBC, 0x41}},
      {"iso8859-n", {0x10, 0x00, 0x02, 0xB1, 0xE9}},
      {"iso8859-12", {0x08, 0x41, 0xE9}},
      {"ucs2", {0x11, 0x00, 0x41, 0xE0, 0x86, 0x04, 0x1F, 0xE0, 0x8A, 0xD8, 0x3D, 0x00}},
      {"ks-x-1001", {0x12, 0xB0, 0xA1, 0x41, 0xE0, 0x8A, 0xB0}},
      {"gb2312", {0x13, 0xD6, 0xD0, 0xE0, 0x86, 0x41}},
      {"big5", {0x14, 0xA4, 0xA4, 0xFF, 0x41}},
      {"utf8", {0x15, 0xC3, 0xA9, 0xC2, 0x86, 0xEE, 0x82, 0x8A, 0xFF, 0xE2, 0x82}},
      {"encoding-type", {0x1F, 0x05, 0x41}},
  };
  for (const auto& [name, bytes] : dvb)
    for (uint8_t choice : {0x00, 0x03, 0x81})
      write("text", std::string("dvb-") + name + "-" + std::to_string(choice),
            Bytes{choice} + bytes);
  // Two strings: a Latin segment and a compressed one, then UTF-16 with a surrogate pair; and
  // the same cut inside its second string.
  const Bytes atsc = {0x02, 'e',  'n',  'g',  0x02, 0x00, 0x00, 0x02, 'H',  'i',
                      0x01, 0x00, 0x02, 0xAB, 0xCD, 'f',  'r',  'a',  0x01, 0x00,
                      0x3F, 0x06, 0x00, 0xC9, 0xD8, 0x3D, 0xDE, 0x00};
  write("text", "atsc-strings", Bytes{0x04} + atsc);
  write("text", "atsc-cut", Bytes{0x04} + Bytes(atsc.begin(), atsc.begin() + 20));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  packet_seeds();
  table_seeds();
  regression_seeds();
  descriptor_seeds();
  cue_seeds();
  generator_seeds();
  dump_seeds();
  text_seeds();
#if defined(ZD_SAMPLE_STREAM)
  sample_seeds();
#endif
  return 0;
}
