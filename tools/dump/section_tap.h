// The bytes of the sections of one PID, for --hex: a reassembly of the PID's packets beside the
// library's, that follows the same rules (the pointer_field, stuffing, a repeated packet
// ignored, a continuity error losing the section in progress, a section cut short by the next
// one). It keeps the last complete section of each section_number of each subtable, handed to
// the record of the table they make up, and tells which section a drop the library reports
// while it reads a packet concerns. Memory is bounded: kMaxBytes per PID.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zddump {

using SectionBytes = std::vector<uint8_t>;

class SectionTap {
 public:
  static constexpr size_t kMaxBytes = size_t{8} << 20;
  static constexpr size_t kMaxSection = 4096;

  // Keeps the sections of these table_ids only (those of the others are shown in no record).
  explicit SectionTap(const std::bitset<256>& kept_table_ids) : kept_table_ids_(kept_table_ids) {}

  // One packet of the PID, before the library reads it.
  void push(const uint8_t* packet);

  // The bytes of the section that a drop reported while the last packet was read concerns,
  // found by the library's message (Bad CRC_32, too long, too short, truncated by the next
  // section, or a decoder's refusal): none when no section of the packet fits it. A section so
  // taken is no longer kept for a table.
  std::optional<SectionBytes> claim(const char* message);

  // The sections kept for a delivered table, by section_number: those of its table_id,
  // extension (none: any, the last one kept) and version (none: any); released from the tap.
  std::vector<SectionBytes> take_table(uint8_t table_id, std::optional<uint16_t> extension,
                                       std::optional<uint8_t> version);

 private:
  enum class End : uint8_t { complete, truncated, too_long };
  struct Ended {
    SectionBytes bytes;
    End end;
    bool claimed = false;
  };
  struct Subtable {
    uint8_t version = 0;
    uint64_t stamp = 0;  // when a section was last kept
    std::map<uint8_t, SectionBytes> sections;
  };

  bool continue_section(const uint8_t* data, size_t size, size_t& used);
  void read_sections(const uint8_t* data, size_t size);
  void start_section();
  void end_section(End end);
  void keep(const SectionBytes& section);
  void forget(const SectionBytes& section);

  std::bitset<256> kept_table_ids_;
  uint8_t continuity_ = 0xFF;
  bool active_ = false;
  SectionBytes current_;
  size_t need_ = 0;
  bool header_ = false;
  std::vector<Ended> ended_;           // in the last packet
  std::map<uint32_t, Subtable> kept_;  // table_id << 16 | extension
  size_t kept_bytes_ = 0;
  uint64_t stamp_ = 0;
};

// A section's bytes in lowercase hexadecimal, two digits a byte.
std::string hex_string(const SectionBytes& bytes);

}  // namespace zddump
