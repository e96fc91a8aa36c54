// The first program again, in C++: a table made in memory, cut into TS packets, pushed into a
// handle with a subtable demultiplexer, which reports what arrives.
#include <zederi9/zederi9.hpp>

#include <cstdio>
#include <vector>

namespace zd = zederi9;

int main() {
  auto h = zd::handle::create([](int level, const char* text) { std::printf("[%d] %s\n", level, text); });
  int seen = 0;
  if (!h || !h->attach_demux([&](std::uint8_t table_id, std::uint16_t extension) {
        std::printf("table_id 0x%02x, table_id_extension 0x%04x arrived\n", table_id, extension);
        ++seen;
      }))
    return 1;

  auto pat = zd::make<sectab_pat_t>(1, 3, true);  // transport_stream_id 1, version 3
  if (!pat || !sectab_pat_program_add(pat.get(), 1, 0x100)) return 1;
  const zd::section_chain sections = h->generate(pat, 253);
  std::vector<std::uint8_t> packets;
  std::uint8_t continuity_counter = 0;
  if (!sections || sections.packetize(0x11, continuity_counter, packets) != SECTAB_PACKETIZE_OK)
    return 1;

  h->push(packets);
  std::printf("%d section(s) delivered\n", seen);
  return seen == 1 ? 0 : 1;
}
