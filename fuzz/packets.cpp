// Fuzz target: a byte stream cut into 188-byte packets (a short last packet is stuffed with
// 0xFF) and pushed, packet by packet, into one handle carrying the demultiplexer, whose
// new-subtable callback attaches the library's decoder of the table for every key that
// appears, and into one handle per directly attached table decoder (PAT, PMT, CAT, RST;
// table_registry.h). Every delivered table is checked, generated again and released
// (table_exercise.h). In libFuzzer builds a mutator keeps most sections' CRC_32 good
// (crc_fixup.h).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "crc_fixup.h"
#include "fuzz_support.h"
#include "table_registry.h"

namespace {

constexpr size_t kPacketSize = 188;

void on_new_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void*) {
  for (const zdfuzz::DemuxTable& table : zdfuzz::kDemuxTables) {
    if (!table.takes(table_id)) continue;
    table.attach(h, table_id, extension);
    return;
  }
}

// The program_number of the first PMT section that starts at a pointer_field of the input,
// or 1: the PMT decoder is attached for it, so the fuzzer need not guess the key.
uint16_t first_pmt_program(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + kPacketSize <= size; at += kPacketSize) {
    const uint8_t* p = data + at;
    if (p[0] != 0x47 || (p[1] & 0x40) == 0 || (p[3] & 0x10) == 0) continue;
    size_t pos = (p[3] & 0x20) ? 5u + p[4] : 4u;
    if (pos >= kPacketSize) continue;
    pos += 1u + p[pos];
    if (pos + 5 > kPacketSize) continue;
    if (p[pos] == 0x02 && (p[pos + 1] & 0x80) != 0)
      return static_cast<uint16_t>(p[pos + 3] << 8 | p[pos + 4]);
  }
  return 1;
}

// The handles, each with its decoder, for the length of one input.
struct Handles {
  sectab_t* demux = nullptr;
  sectab_t* direct[std::size(zdfuzz::kDirectTables)] = {};

  explicit Handles(uint16_t program_number) {
    demux = zdfuzz::new_handle();
    if (demux != nullptr && !sectab_AttachDemux(demux, &on_new_subtable, nullptr)) {
      sectab_delete(demux);
      demux = nullptr;
    }
    for (size_t i = 0; i < std::size(direct); ++i) {
      direct[i] = zdfuzz::new_handle();
      if (direct[i] != nullptr && !zdfuzz::kDirectTables[i].attach(direct[i], program_number)) {
        sectab_delete(direct[i]);
        direct[i] = nullptr;
      }
    }
  }
  ~Handles() {
    if (demux != nullptr) {
      sectab_DetachDemux(demux);
      zdfuzz::require(demux->p_decoder == nullptr, "the demultiplexer is still attached");
      sectab_delete(demux);
    }
    for (size_t i = 0; i < std::size(direct); ++i) {
      if (direct[i] == nullptr) continue;
      zdfuzz::kDirectTables[i].detach(direct[i]);
      sectab_delete(direct[i]);
    }
  }
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;

  void push(const uint8_t* packet) {
    if (demux != nullptr) sectab_packet_push(demux, packet);
    for (sectab_t* h : direct)
      if (h != nullptr) sectab_packet_push(h, packet);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zdfuzz::ReportTrap trap;
  // Each packet gets a buffer of exactly 188 bytes, so a read past its end shows under ASan.
  std::unique_ptr<uint8_t[]> packet(new uint8_t[kPacketSize]);
  Handles handles(first_pmt_program(data, size));
  for (size_t at = 0; at < size; at += kPacketSize) {
    const size_t n = size - at < kPacketSize ? size - at : kPacketSize;
    std::memcpy(packet.get(), data + at, n);
    std::memset(packet.get() + n, 0xFF, kPacketSize - n);
    handles.push(packet.get());
  }
  return 0;
}

#if defined(ZD_LIBFUZZER)
// libFuzzer's own mutations, then, three times in four, every section's CRC_32 made good again,
// so that mutated sections get past the CRC check and into the decoders.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, max_size);
  if (seed % 4 != 0) zdfuzz::CrcFixup().run(data, size);
  return size;
}
#endif
