// Writes the seed corpus of the fuzz targets from bytes it makes itself, with the tests'
// section builder and packetizer:
//   fuzz_make_corpus <folder>    writes <folder>/packets/seed-* and <folder>/descriptors/seed-*
// The seeds are small inputs that reach each stage once: packets that carry sections of both
// forms and of every size class, with and without CRC_32, in order and out of order, packed,
// stuffed, behind adaptation fields, with continuity errors; descriptors of every registered
// tag at the lengths around each codec's rule.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "descriptor_registry.h"
#include "support/support.h"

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
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
      Bytes b = seed == 0 ? Bytes(length, 0x00) : seed == 1 ? Bytes(length, 0xFF) : pattern(length, seed);
      sectab_descriptor_t* d = sectab_NewDescriptor(codec.tag, static_cast<uint8_t>(length), b.data());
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

Bytes section(uint8_t table_id, uint16_t extension, uint8_t version, uint8_t number,
              uint8_t last, const Bytes& payload) {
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
                            short_section(0x73, [&] {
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
      for (uint16_t ext = 1; ext <= 3; ++ext) s.push_back(section(id, ext, 0, 0, 0, pattern(10, id)));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  packet_seeds();
  regression_seeds();
  descriptor_seeds();
  return 0;
}
