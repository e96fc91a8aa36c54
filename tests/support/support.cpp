/*
 * Test helpers that turn section fields into bytes, bytes into 188-byte packets, and packets into
 * pushes on a sectab handle whose messages are recorded. A SectionSpec goes through build_section,
 * Packetizer::packetize lays the result into packets, and push_all feeds them to a handle such as
 * the one a Messages object owns. push_chain runs the same path for a generated chain, copying it
 * with section_bytes first. The continuity counter lives in the Packetizer, so successive calls
 * must use the same object for the count to run on.
 */
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zdtest {

Bytes hex(const std::string& text) {
  Bytes out;
  // The first digit of a byte waits here, -1 meaning none. Separators leave it alone, so they may
  // even split a byte. "b0" stores 11, then gives 11 << 4 | 0 = 0xB0.
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c == ' ' || c == '\n' || c == '\t' || c == ':')
      continue;
    else
      throw std::invalid_argument("bad hex literal");
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex literal");
  return out;
}

std::string to_hex(const uint8_t* data, size_t size) {
  std::string s;
  // Exactly a space, two digits and the terminator.
  char buf[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", data[i]);
    s += buf;
  }
  return s;
}

// on_message gets back to its object through p_user_data, so the object must stay at this address
// while the handle can still send messages.
Messages::Messages(int level) : handle_(sectab_new(&Messages::on_message, level)) {
  handle_->p_user_data = this;
}

// Decoders must be detached before this runs. Otherwise the test is marked as failed and the
// handle is left undeleted.
Messages::~Messages() {
  if (handle_->p_decoder == nullptr)
    sectab_delete(handle_);
  else
    ADD_FAILURE() << "handle deleted with a decoder still attached";
}

void Messages::on_message(sectab_t* h, int level, const char* text) {
  static_cast<Messages*>(h->p_user_data)->messages_.emplace_back(level, text);
}

std::vector<std::string> Messages::texts() const {
  std::vector<std::string> t;
  for (auto& m : messages_) t.push_back(m.second);
  return t;
}

std::vector<std::string> Messages::errors() const {
  std::vector<std::string> t;
  for (auto& m : messages_)
    if (m.first == SECTAB_MSG_ERROR) t.push_back(m.second);
  return t;
}

bool Messages::contains(const std::string& text) const { return count(text) > 0; }

// Compares whole texts, so part of a message does not match, here or in contains().
size_t Messages::count(const std::string& text) const {
  return static_cast<size_t>(
      std::count_if(messages_.begin(), messages_.end(), [&](auto& m) { return m.second == text; }));
}

// Bits leave at the top, so each byte enters there. The register starts as all ones and gets no
// final inversion; empty input therefore returns 0xFFFFFFFF.
uint32_t crc32_bitwise(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(data[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Four table_ids go without a CRC even when syntax is set, and 0x73 has one even when it is clear.
// The others follow the syntax flag.
static bool carries_crc(uint8_t table_id, bool syntax) {
  if (table_id == 0x70 || table_id == 0x71 || table_id == 0x72 || table_id == 0x7E) return false;
  return syntax || table_id == 0x73;
}

Bytes build_section(const SectionSpec& spec) {
  Bytes s;
  s.push_back(spec.table_id);
  // Bytes 1 and 2 are placeholders until the payload is in and the length is known.
  s.push_back(0);
  s.push_back(0);
  if (spec.syntax) {
    s.push_back(static_cast<uint8_t>(spec.extension >> 8));
    s.push_back(static_cast<uint8_t>(spec.extension));
    // Version 3 with current_next set gives 0xC0 | 6 | 1 = 0xC7.
    s.push_back(
        static_cast<uint8_t>(0xC0 | (spec.version & 0x1F) << 1 | (spec.current_next ? 1 : 0)));
    s.push_back(spec.number);
    s.push_back(spec.last_number);
  }
  s.insert(s.end(), spec.payload.begin(), spec.payload.end());
  bool crc = carries_crc(spec.table_id, spec.syntax);
  // Counts what follows the 3-byte header, including the CRC not yet appended: a long section
  // without payload has 8 - 3 + 4 = 9.
  size_t length = s.size() - 3 + (crc ? 4 : 0);
  // An override changes only the written field, of which 12 bits are kept; the bytes that follow
  // stay as they are.
  if (spec.length_override >= 0) length = static_cast<size_t>(spec.length_override);
  s[1] = static_cast<uint8_t>((spec.syntax ? 0x80 : 0) | (spec.private_bit ? 0x70 : 0x30) |
                              ((length >> 8) & 0x0F));
  s[2] = static_cast<uint8_t>(length);
  if (crc) {
    // Must come after s[1] and s[2] are final, since the CRC covers them; an overridden length
    // thus still gets a matching CRC.
    uint32_t c = crc32_bitwise(s.data(), s.size());
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<uint8_t>(c >> (8 * i)));
    if (spec.corrupt_crc) s.back() ^= 0x01;
  }
  return s;
}

Packet Packetizer::packet(bool pusi, const Bytes& payload, bool has_payload) {
  Packet p;
  // Filling first makes every byte not written below stuffing.
  p.fill(0xFF);
  p[0] = 0x47;
  p[1] = static_cast<uint8_t>((pusi ? 0x40 : 0) | ((pid >> 8) & 0x1F));
  p[2] = static_cast<uint8_t>(pid);
  p[3] =
      static_cast<uint8_t>((with_adaptation ? 0x20 : 0) | (has_payload ? 0x10 : 0) | (cc & 0x0F));
  cc = static_cast<uint8_t>((cc + 1) & 0x0F);
  size_t pos = 4;
  if (with_adaptation) {
    p[4] = adaptation;
    if (adaptation > 0) p[5] = 0x00;
    // The length byte itself takes one place, so an adaptation of 7 starts the payload at byte 12.
    pos = 5 + adaptation;
  }
  // Payload beyond the end of the packet is dropped, so callers have to size it themselves, as
  // packetize does with room.
  for (size_t i = 0; i < payload.size() && pos + i < 188; ++i) p[pos + i] = payload[i];
  return p;
}

std::vector<Packet> Packetizer::packetize(const std::vector<Bytes>& sections) {
  std::vector<Packet> out;
  const size_t room = 184 - (with_adaptation ? 1u + adaptation : 0u);
  Bytes pending;  // payload bytes of the packet being filled
  bool pending_pusi = false;
  auto flush = [&] {
    out.push_back(packet(pending_pusi, pending));
    pending.clear();
    pending_pusi = false;
  };
  for (const Bytes& sec : sections) {
    size_t i = 0;
    // Where the section starts: a new packet, or (packed) the current one if a pointer_field
    // and at least one byte still fit.
    if (!pending.empty() && packed && !pending_pusi && pending.size() + 2 <= room) {
      // The pointer_field counts the bytes of the earlier section still ahead of the new one: with
      // 10 pending it becomes 10, and the new section starts right after them.
      pending.insert(pending.begin(), static_cast<uint8_t>(pending.size()));
      pending_pusi = true;
    } else if (!pending.empty() && packed && pending_pusi && pending.size() + 1 <= room) {
      // pointer_field already there for an earlier section: it stays.
    } else if (!pending.empty()) {
      flush();
    }
    if (pending.empty()) {
      pending.push_back(0);  // pointer_field 0
      pending_pusi = true;
    }
    while (i < sec.size()) {
      size_t n = std::min(room - pending.size(), sec.size() - i);
      pending.insert(pending.end(), sec.begin() + static_cast<long>(i),
                     sec.begin() + static_cast<long>(i + n));
      i += n;
      // A full packet goes out here only if the section continues, and the next one then has no
      // pointer_field. Without adaptation, 300 bytes split into 183 (after the pointer_field) and
      // 117.
      if (pending.size() == room && i < sec.size()) flush();
    }
    if (!packed) flush();
  }
  // Packed mode leaves the last packet pending, as a further section might have joined it.
  if (!pending.empty()) flush();
  return out;
}

size_t push_all(sectab_t* h, const std::vector<Packet>& packets) {
  size_t ok = 0;
  for (auto& p : packets) ok += sectab_packet_push(h, p.data()) ? 1 : 0;
  return ok;
}

std::vector<Bytes> split_sections(const Bytes& all) {
  std::vector<Bytes> out;
  size_t pos = 0;
  while (pos + 3 <= all.size()) {
    size_t len = 3 + (((all[pos + 1] & 0x0F) << 8) | all[pos + 2]);
    // An incomplete last section is dropped, as are one or two stray bytes at the end.
    if (pos + len > all.size()) break;
    out.emplace_back(all.begin() + static_cast<long>(pos),
                     all.begin() + static_cast<long>(pos + len));
    pos += len;
  }
  return out;
}

std::string streams_dir() { return ZEDERI9_STREAMS_DIR; }

bool read_file(const std::string& path, Bytes& out) {
  std::ifstream f(path, std::ios::binary);
  // On failure out keeps its previous contents.
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

std::vector<Bytes> section_bytes(const sectab_psi_section_t* chain) {
  std::vector<Bytes> out;
  for (auto* s = chain; s != nullptr; s = s->p_next)
    out.emplace_back(s->p_data, s->p_data + 3 + s->i_length);
  return out;
}

std::vector<uint8_t> lengths_filling(size_t loop_bytes) {
  std::vector<uint8_t> lengths;
  while (loop_bytes > 2 + 255) {
    lengths.push_back(255);
    loop_bytes -= 2 + 255;
  }
  lengths.push_back(static_cast<uint8_t>(loop_bytes - 2));
  return lengths;
}

size_t push_chain(sectab_t* h, Packetizer& packets, sectab_psi_section_t* chain) {
  std::vector<Bytes> sections = section_bytes(chain);
  // The chain is released once its bytes are copied, so the caller must not use it afterwards. The
  // returned count does not depend on whether the pushes succeeded.
  sectab_DeletePSISections(chain);
  push_all(h, packets.packetize(sections));
  return sections.size();
}

}  // namespace zdtest

namespace zdtest {
// The length is a single byte, so the payload may have at most 255 bytes. An empty one is passed
// as a null pointer with length 0.
DescriptorPtr descriptor(uint8_t tag, const Bytes& payload) {
  return DescriptorPtr(sectab_NewDescriptor(tag, static_cast<uint8_t>(payload.size()),
                                            payload.empty() ? nullptr : payload.data()));
}
}  // namespace zdtest
