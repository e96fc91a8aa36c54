/*
 * Sorts the library's error messages into counters and turns a finished summary object into lines
 * of text. count_message recognises a message by its wording and files a dropped section twice,
 * under a Drop kind and under the reason text that drop_reason normalises. errors() totals the
 * counters so that no fault counts twice. render_summary_text works from the Json object alone and
 * does not read Summary, so a counter reaches the text only through a key of that object.
 */
#include "summary.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "live_input.h"
#include "pids.h"

namespace zddump {

// The enumerator is the index, so the names must stand in the order of Drop. A new kind needs its
// name at the same place and a larger kDropCount.
const char* drop_name(Drop drop) {
  static const char* const names[kDropCount] = {"bad_crc",   "too_long",      "invalid",
                                                "restarted", "out_of_memory", "other"};
  return names[static_cast<size_t>(drop)];
}

std::string library_message(const char* text) {
  std::string_view t(text);
  const size_t prefix = t.find("): ");
  // rfind with position 0 matches at the start only, so a "): " in a message without the prefix
  // removes nothing. "ravizeduz error (x): Bad CRC_32 !!!" ends up as "Bad CRC_32".
  if (t.rfind("ravizeduz error (", 0) == 0 && prefix != std::string_view::npos)
    t.remove_prefix(prefix + 3);
  // The size is tested first because size() - 4 would wrap on a shorter text and make substr
  // throw.
  if (t.size() >= 4 && t.substr(t.size() - 4) == " !!!") t.remove_suffix(4);
  return std::string(t);
}

std::string drop_reason(const char* text) {
  const std::string message = library_message(text);
  const std::string_view t(message);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto word = [&](char c) {
    return digit(c) || c == '_' || std::isalpha(static_cast<unsigned char>(c));
  };
  std::string out;
  for (size_t i = 0; i < t.size();) {
    // Only a number that starts a word is replaced: "section 12 at 0x1F" gives "section # at #",
    // while CRC_32 keeps its 32 because an underscore stands before it.
    if (digit(t[i]) && (i == 0 || !word(t[i - 1]))) {
      size_t j = i + 1;
      if (t[i] == '0' && j < t.size() && (t[j] == 'x' || t[j] == 'X')) ++j;
      while (j < t.size() && (digit(t[j]) || std::isxdigit(static_cast<unsigned char>(t[j])))) ++j;
      // A letter or underscore right after the digits means this is no plain number, so "12th" is
      // copied unchanged, character by character.
      if (j == t.size() || !word(t[j])) {
        out += '#';
        i = j;
        continue;
      }
    }
    out += t[i++];
  }
  return out;
}

bool Summary::count_message(uint16_t pid, const char* text) {
  // The mask keeps the 13 bits of a PID, so the index stays below kPidCount.
  PidCounters& counters = pids[pid & 0x1FFF];
  auto has = [text](const char* part) { return std::strstr(text, part) != nullptr; };
  auto drop = [this, text](Drop d) {
    ++dropped[static_cast<size_t>(d)];
    auto counted = [this](const std::string& reason) {
      for (auto& [known, count] : drop_reasons)
        if (known == reason) return ++count, true;
      return false;
    };
    std::string reason = drop_reason(text);
    // With 63 reasons listed, a new one is renamed kOtherReasons and takes the 64th place. Later
    // new reasons find that entry through counted, so the list stops growing there.
    if (counted(reason)) return;
    // The last place is kept for the reasons beyond the bound.
    if (drop_reasons.size() + 1 >= kMaxDropReasons) reason = kOtherReasons;
    if (!counted(reason)) drop_reasons.emplace_back(std::move(reason), 1);
  };
  // This kind and the next concern packets, not sections, so they return false before drop is
  // reached.
  if (has("TS discontinuity")) {
    ++counters.continuity_errors;
    return false;
  }
  if (has("TS duplicate")) {
    ++counters.duplicates;
    return false;
  }
  // The first match wins. A CRC error raises both the PID's counter and the drop counter, which
  // errors() has to allow for.
  if (has("Bad CRC_32")) {
    ++counters.crc_errors;
    drop(Drop::bad_crc);
  } else if (has("PSI section too long")) {
    drop(Drop::too_long);
  } else if (has("invalid section") || has("don't match")) {
    drop(Drop::invalid);
  } else if (has("differs whereas")) {
    drop(Drop::restarted);
  } else if (has("failed decoding section") || has("failed to allocate")) {
    drop(Drop::out_of_memory);
  } else {
    drop(Drop::other);
  }
  return true;
}

uint64_t Summary::errors() const {
  uint64_t n = 0;
  // crc_errors is left out because count_message has already counted those messages under
  // Drop::bad_crc.
  for (const PidCounters& c : pids) n += c.continuity_errors + c.transport_errors;
  for (uint64_t d : dropped) n += d;
  return n;
}

namespace {

std::string count_of(uint64_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

std::string render_summary_text(const Json& s) {
  // A missing key reads as 0. Keys read through s[...] without a contains test must be present,
  // since s is const and operator[] cannot add them.
  auto u = [&s](const char* key) { return s.value(key, uint64_t{0}); };
  std::string out = "summary\n";
  if (s.contains("file")) {
    out += "  input: " + s["file"].get<std::string>() + ", " + count_of(u("bytes"), "byte");
    if (u("packet_size") != 0) out += ", " + std::to_string(u("packet_size")) + "-byte packets";
    if (u("sync_losses") != 0) out += ", " + count_of(u("sync_losses"), "loss") + " of sync";
    if (s.value("truncated", false)) out += ", truncated last packet";
    out += "\n";
  }
  if (s.contains("live")) out += render_live_summary_text(s["live"]);
  out += "  packets: " + std::to_string(u("packets")) + "\n";
  if (s.contains("bitrate")) {
    char pid[16];
    if (s["bitrate"].is_number())
      std::snprintf(pid, sizeof pid, "0x%04x", s["bitrate_pcr_pid"].get<unsigned>());
    out += "  bitrate: " +
           (s["bitrate"].is_number()
                ? bitrate_text(s["bitrate"].get<double>()) + " (from the PCRs of PID " + pid + ")"
                : std::string("unknown (no PCRs a regular interval apart)")) +
           "\n";
  }
  for (const Json& p : s.value("pids", Json::array())) {
    char pid[16];
    std::snprintf(pid, sizeof pid, "0x%04x", p["pid"].get<unsigned>());
    std::string roles;
    for (const Json& r : p["read_for"]) roles += (roles.empty() ? " " : ",") + r.get<std::string>();
    out += std::string("  PID ") + pid + roles + ": ";
    if (p.contains("roles")) out += roles_text(p["roles"]) + ", ";
    out += count_of(p["packets"].get<uint64_t>(), "packet");
    // The default is a null Json, so an absent bitrate and a null one are both passed over.
    if (p.value("bitrate", Json()).is_number())
      out += ", " + bitrate_text(p["bitrate"].get<double>());
    auto extra = [&](const char* key, const char* what) {
      if (p[key].get<uint64_t>() != 0) out += ", " + count_of(p[key].get<uint64_t>(), what);
    };
    if (p.contains("scrambled_packets")) extra("scrambled_packets", "scrambled packet");
    extra("continuity_errors", "continuity error");
    extra("duplicates", "duplicate packet");
    extra("crc_errors", "CRC error");
    extra("transport_errors", "transport error");
    out += "\n";
  }
  out += "  continuity errors: " + std::to_string(u("continuity_errors")) +
         ", CRC errors: " + std::to_string(u("crc_errors")) +
         ", transport errors: " + std::to_string(u("transport_errors")) +
         ", duplicate packets: " + std::to_string(u("duplicates")) + "\n";
  if (s.contains("scrambled_packets"))
    out += "  scrambled packets: " + std::to_string(u("scrambled_packets")) + "\n";
  std::string dropped;
  for (auto it = s["sections_dropped"].begin(); it != s["sections_dropped"].end(); ++it)
    if (it.value().get<uint64_t>() != 0)
      dropped += (dropped.empty() ? "" : ", ") + it.key() + " " + it.value().dump();
  out += "  sections dropped: " + (dropped.empty() ? std::string("none") : dropped) + "\n";
  for (auto it = s["drop_reasons"].begin(); it != s["drop_reasons"].end(); ++it)
    out += "    " + it.key() + ": " + it.value().dump() + "\n";
  std::string undecoded;
  for (auto it = s["sections_undecoded"].begin(); it != s["sections_undecoded"].end(); ++it)
    undecoded += (undecoded.empty() ? "" : ", ") + it.key() + " " + it.value().dump();
  if (!undecoded.empty()) out += "  sections without a decoder (table_id): " + undecoded + "\n";
  std::string tables;
  // "pat 5/1" stands for five tables delivered and one shown; a type with no delivery is left out.
  for (auto it = s["tables"].begin(); it != s["tables"].end(); ++it) {
    const uint64_t delivered = it.value()["delivered"].get<uint64_t>();
    if (delivered == 0) continue;
    tables += (tables.empty() ? "" : ", ") + it.key() + " " + std::to_string(delivered) + "/" +
              it.value()["shown"].dump();
  }
  out += "  tables delivered/shown: " + (tables.empty() ? std::string("none") : tables) + "\n";
  if (!s.value("services", Json::array()).empty()) out += services_text(s["services"]);
  for (const Json& notice : s.value("notices", Json::array()))
    out += "  notice: " + notice.get<std::string>() + "\n";
  out += "  errors: " + std::to_string(u("errors")) + "\n";
  return out;
}

}  // namespace zddump
