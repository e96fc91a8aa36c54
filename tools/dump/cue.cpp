/*
 * Turns a splice_info_section written as hexadecimal or base64 text into one JSON record. The text
 * becomes bytes, the section header, size and CRC_32 are checked, and the section then travels as
 * transport packets through a DumpCore, whose callback hands back the record. The checks run in a
 * fixed order because later ones read bytes that earlier ones have proved present. Every failure
 * gives an empty optional, and the first one met in cue_record also sets the error text.
 */
#include "cue.h"

#include <zederi9/zederi9.h>

#include <cstdio>
#include <cstring>

#include "dump_core.h"

namespace zddump {

namespace {

// The value of a base64 character, or -1.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr uint8_t kSisTableId = 0xFC;
// The PID the cue's packets are pushed on: any PID the core does not read for anything else.
constexpr uint16_t kCuePid = 0x0100;
constexpr size_t kSectionMax = 4096;

std::string hex_byte(unsigned v) {
  // The mask keeps the value to two digits, so the text always fits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", v & 0xFF);
  return buf;
}

// Fits the packetizer's callback: data is the DumpCore that cue_record passes along with it.
bool push_packet(void* data, const uint8_t* packet) {
  static_cast<DumpCore*>(data)->push(packet);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> base64_decode(std::string_view text) {
  // Also guarantees at least four characters, which the look at the last two needs.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is accepted only in the last group; an '=' anywhere earlier has no base64 value and
    // fails.
    const size_t digits = last ? 4 - padding : 4;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int v = k < digits ? base64_value(text[i + k]) : 0;
      if (v < 0 || (k >= digits && text[i + k] != '=')) return std::nullopt;
      group = group << 6 | static_cast<uint32_t>(v);
    }
    // One '=' leaves 2 bytes (the last character's low 2 bits unused), two leave 1 (4 bits).
    const size_t bytes = digits - 1;
    // The bits that no byte uses must be zero, so each byte sequence has one accepted spelling:
    // "QUI=" gives 41 42, while "QUJ=" leaves 0x40 in the unused byte and is refused.
    const uint32_t unused = bytes == 3 ? 0 : (bytes == 2 ? 0xFFu : 0xFFFFu);
    if ((group & unused) != 0) return std::nullopt;
    for (size_t b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(group >> (16 - 8 * b)));
  }
  return out;
}

std::optional<std::vector<uint8_t>> hex_decode(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  // Comes after the prefix is removed, so "0x" alone is refused as empty.
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_value(text[i]), low = hex_value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return out;
}

std::optional<std::vector<uint8_t>> cue_bytes(std::string_view text) {
  // Some texts are valid in both forms, and hexadecimal wins: "FC30" is the two bytes FC 30. A
  // base64 cue is not mistaken for it, since a first byte of 0xFC is always written as '/', which
  // is no hexadecimal digit.
  if (std::optional<std::vector<uint8_t>> hex = hex_decode(text)) return hex;
  return base64_decode(text);
}

std::optional<Json> cue_record(std::string_view text, std::string& error) {
  const std::optional<std::vector<uint8_t>> bytes = cue_bytes(text);
  if (!bytes) {
    error = "neither base64 nor hexadecimal";
    return std::nullopt;
  }
  const std::vector<uint8_t>& b = *bytes;
  if (b.size() < 3) {
    error = "not a splice_info_section: cut short (" + std::to_string(b.size()) +
            " bytes, the section header has 3)";
    return std::nullopt;
  }
  if (b[0] != kSisTableId) {
    error = "not a splice_info_section: table_id " + hex_byte(b[0]) + ", not 0xfc";
    return std::nullopt;
  }
  // The length is 12 bits wide and counts what follows the first 3 bytes: 30 25 means 0x025 = 37,
  // so 40 bytes in all.
  const size_t size = 3 + (static_cast<size_t>(b[1] & 0x0F) << 8 | b[2]);
  if (b.size() < size) {
    error = "not a splice_info_section: cut short (section_length announces " +
            std::to_string(size) + " bytes, " + std::to_string(b.size()) + " given)";
    return std::nullopt;
  }
  if (b.size() > size) {
    error = "not a splice_info_section: " + std::to_string(b.size() - size) +
            " bytes after the end of the section";
    return std::nullopt;
  }
  // 7 bytes are the header and the CRC_32 alone. Anything less would put the payload end, set
  // below at size - 4, before its start.
  if (size < 7 || size > kSectionMax) {
    error =
        "not a splice_info_section: section_length " + std::to_string(size - 3) + " out of range";
    return std::nullopt;
  }
  sectab_psi_section_t* section = sectab_NewPSISection(static_cast<int>(size));
  if (section == nullptr) {
    error = "out of memory";
    return std::nullopt;
  }
  std::memcpy(section->p_data, b.data(), size);
  section->i_table_id = b[0];
  section->b_syntax_indicator = (b[1] & 0x80) != 0;
  section->b_private_indicator = (b[1] & 0x40) != 0;
  section->i_length = static_cast<uint16_t>(size - 3);
  // The short header has no such bit, so the section is marked as current by hand.
  section->b_current_next = true;
  section->p_payload_start = section->p_data + 3;
  section->p_payload_end = section->p_data + size - 4;
  // Checked here, before any packet is made, so that a damaged cue gets an error of its own.
  const bool crc_ok = sectab_ValidPSISection(section);
  if (!crc_ok) {
    sectab_DeletePSISections(section);
    error = "not a splice_info_section: its CRC_32 does not match";
    return std::nullopt;
  }

  // The section is pushed, in packets of a PID read for no other table, through the core that
  // reads streams: the SIS decoder is attached there for its table_id and shows the record as
  // it would from a stream.
  CoreOptions options;
  options.all = true;
  // Leaves the cue's PID as the only one selected.
  options.pids.reset();
  options.pids.set(kCuePid);
  // Declared before the core, whose callback writes to it by reference.
  std::optional<Json> record;
  DumpCore core(
      options, [&](const Json& r) { record = r; }, nullptr);
  uint8_t cc = 0;
  const sectab_packetize_result_t packed = sectab_PacketizeSectionsToCallback(
      section, kCuePid, SECTAB_PACKETIZE_ALIGNED, &cc, push_packet, &core, nullptr);
  sectab_DeletePSISections(section);
  // Comes before the test of record, so that a record delivered only at the end still counts.
  core.finish();
  if (packed != SECTAB_PACKETIZE_OK || !record) {
    error = "not a splice_info_section: the SIS decoder refused it";
    return std::nullopt;
  }
  Json out;
  out["table"] = (*record)["table"];
  out["cue"] = std::string(text);
  // A cue comes from no stream: no PID, input, packet or time.
  for (auto it = record->begin(); it != record->end(); ++it)
    if (it.key() != "table" && it.key() != "pid" && it.key() != "file" && it.key() != "packet" &&
        it.key() != "time" && it.key() != "time_source")
      out[it.key()] = it.value();
  return out;
}

}  // namespace zddump
