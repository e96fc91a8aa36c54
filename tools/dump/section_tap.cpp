#include "section_tap.h"

#include <zederi9/zederi9.h>

#include <algorithm>
#include <cstring>

namespace zddump {

namespace {

constexpr size_t kPacketSize = 188;

// The CRC_32 of a section that carries one, checked by the library on a copy of its bytes.
bool crc_good(const SectionBytes& bytes) {
  if (bytes.size() < 4) return false;
  sectab_psi_section_t* s = sectab_NewPSISection(static_cast<int>(bytes.size()));
  if (s == nullptr) return true;
  std::memcpy(s->p_data, bytes.data(), bytes.size());
  s->p_payload_end = s->p_data + bytes.size() - 4;
  const bool good = sectab_ValidPSISection(s);
  sectab_DeletePSISections(s);
  return good;
}

// section_length of a section whose header is in.
size_t section_length(const SectionBytes& bytes) {
  return bytes.size() < 3 ? 0 : static_cast<size_t>((bytes[1] & 0x0F) << 8 | bytes[2]);
}

bool long_form(const SectionBytes& bytes) { return bytes.size() >= 8 && (bytes[1] & 0x80) != 0; }

uint32_t key_of(const SectionBytes& bytes) {
  const uint32_t extension = long_form(bytes) ? static_cast<uint32_t>(bytes[3] << 8 | bytes[4]) : 0;
  return static_cast<uint32_t>(bytes[0]) << 16 | extension;
}

}  // namespace

// The packet as the library reads it: the adaptation field (cut at the end of the packet), the
// pointer_field when a section starts, the bytes before the new section ending the one in
// progress.
void SectionTap::push(const uint8_t* p) {
  ended_.clear();
  if (p[0] != 0x47) return;
  const bool unit_start = (p[1] & 0x40) != 0;
  const uint8_t counter = p[3] & 0x0F;
  if (continuity_ != 0xFF) {
    if (counter == continuity_) return;  // a repeated packet: ignored
    if (counter != ((continuity_ + 1) & 0x0F)) active_ = false;
  }
  continuity_ = counter;
  if ((p[3] & 0x10) == 0) return;
  size_t at = 4;
  if ((p[3] & 0x20) != 0) at = std::min(kPacketSize, 5 + size_t{p[4]});
  size_t start = kPacketSize;  // where a new section starts; none
  if (unit_start && at < kPacketSize) {
    const size_t pointer = p[at++];
    if (pointer < kPacketSize - at) start = at + pointer;
  }
  if (active_) {
    if (start == kPacketSize) {
      read_sections(p + at, kPacketSize - at);
      return;
    }
    size_t used = 0;
    if (!continue_section(p + at, start - at, used) && active_) end_section(End::truncated);
  } else if (start == kPacketSize) {
    return;
  }
  start_section();
  read_sections(p + start, kPacketSize - start);
}

// Takes bytes into the section in progress: true when it is complete (it then is in ended_),
// false when the bytes ran out or the section turned out too long (it is then dropped).
bool SectionTap::continue_section(const uint8_t* data, size_t size, size_t& used) {
  while (active_) {
    const size_t take = std::min(need_, size - used);
    current_.insert(current_.end(), data + used, data + used + take);
    used += take;
    need_ -= take;
    if (need_ != 0) return false;
    if (header_) {
      end_section(End::complete);
      return true;
    }
    header_ = true;
    need_ = section_length(current_);
    if (need_ > kMaxSection - 3) end_section(End::too_long);
  }
  return false;
}

// The sections one after another until the bytes run out or stuffing begins (0xFF in place of
// a table_id).
void SectionTap::read_sections(const uint8_t* data, size_t size) {
  size_t used = 0;
  while (continue_section(data, size, used)) {
    if (used == size || data[used] == 0xFF) return;
    start_section();
  }
}

void SectionTap::start_section() {
  active_ = true;
  current_.clear();
  need_ = 3;
  header_ = false;
}

void SectionTap::end_section(End end) {
  active_ = false;
  if (end == End::complete) keep(current_);
  ended_.push_back(Ended{std::move(current_), end});
  current_.clear();
}

void SectionTap::keep(const SectionBytes& section) {
  if (section.size() < 3 || !kept_table_ids_[section[0]]) return;
  if (kept_bytes_ + section.size() > kMaxBytes) {
    kept_.clear();
    kept_bytes_ = 0;
  }
  Subtable& table = kept_[key_of(section)];
  const uint8_t version = long_form(section) ? (section[5] >> 1) & 0x1F : 0;
  if (table.version != version) {
    for (const auto& [number, bytes] : table.sections) kept_bytes_ -= bytes.size();
    table.sections.clear();
    table.version = version;
  }
  SectionBytes& slot = table.sections[long_form(section) ? section[6] : 0];
  kept_bytes_ = kept_bytes_ - slot.size() + section.size();
  slot = section;
  table.stamp = ++stamp_;
}

void SectionTap::forget(const SectionBytes& section) {
  if (section.size() < 3) return;
  auto it = kept_.find(key_of(section));
  if (it == kept_.end()) return;
  auto slot = it->second.sections.find(long_form(section) ? section[6] : 0);
  if (slot == it->second.sections.end() || slot->second != section) return;
  kept_bytes_ -= slot->second.size();
  it->second.sections.erase(slot);
}

std::optional<SectionBytes> SectionTap::claim(const char* message) {
  auto has = [message](const char* part) { return std::strstr(message, part) != nullptr; };
  // Not about a section: the packet itself.
  if (has("not a TS packet") || has("TS discontinuity") || has("TS duplicate")) return std::nullopt;
  if (has("PSI section too long") && active_ && header_) {
    // The library's largest section for this table is smaller than the tap's: the section in
    // progress is the one dropped.
    SectionBytes bytes = std::move(current_);
    active_ = false;
    current_.clear();
    return bytes;
  }
  auto fits = [&](const Ended& e) {
    if (e.claimed) return false;
    if (has("PSI section too long")) return e.end == End::too_long;
    if (has("truncated by the next section")) return e.end == End::truncated;
    if (e.end != End::complete) return false;
    if (has("Bad CRC_32")) return !crc_good(e.bytes);
    if (has("PSI section too short"))
      return section_length(e.bytes) < 4 ||
             ((e.bytes[1] & 0x80) != 0 && section_length(e.bytes) < 9);
    return true;
  };
  for (Ended& e : ended_)
    if (fits(e)) {
      e.claimed = true;
      if (e.end == End::complete) forget(e.bytes);
      return e.bytes;
    }
  return std::nullopt;
}

std::vector<SectionBytes> SectionTap::take_table(uint8_t table_id,
                                                 std::optional<uint16_t> extension,
                                                 std::optional<uint8_t> version) {
  std::vector<SectionBytes> out;
  auto found = kept_.end();
  if (extension) {
    found = kept_.find(static_cast<uint32_t>(table_id) << 16 | *extension);
  } else {
    // The last one kept of the table_id.
    for (auto it = kept_.lower_bound(static_cast<uint32_t>(table_id) << 16);
         it != kept_.end() && (it->first >> 16) == table_id; ++it)
      if (found == kept_.end() || it->second.stamp > found->second.stamp) found = it;
  }
  if (found == kept_.end()) return out;
  for (auto& [number, bytes] : found->second.sections) {
    kept_bytes_ -= bytes.size();
    if (!version || found->second.version == *version) out.push_back(std::move(bytes));
  }
  kept_.erase(found);
  return out;
}

std::string hex_string(const SectionBytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

}  // namespace zddump
