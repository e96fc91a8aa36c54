/*
 * Builds the per-PID and per-program picture of a transport stream, then words it as JSON and as
 * text. Packets feed a PCR clock and scrambling counts, while decoded tables add roles to PIDs and
 * fill the maps of PAT programs, PMT contents and SDT services. The JSON builders join those maps
 * when they are called, so the result reflects the tables received up to then. The text functions
 * work from that JSON alone and turn role names back into PidRole values, so both directions
 * depend on one name table.
 */
#include "pids.h"

#include <algorithm>
#include <cstdio>

#include "descriptors_json.h"
#include "stream_clock.h"
#include "tables_json.h"
#include "text.h"

namespace zddump {

namespace {

// Indexed by the numeric value of PidRole, so the order must match the enum. role_from_name
// searches the same table in reverse, so each name must also be unique.
constexpr std::array<const char*, 23> kRoleNames = {
    "pat",      "cat",  "nit",     "sdt/bat", "eit", "rst",   "tdt/tot",     "dit",
    "sit",      "psip", "null",    "pmt",     "pcr", "video", "audio",       "subtitle",
    "teletext", "data", "scte-35", "ait",     "ecm", "emm",   "unreferenced"};
// This catches a differing number of names, not a differing order: a role inserted in the middle
// of the enum needs its name at the same position here and in role_text.
static_assert(kRoleNames.size() == static_cast<size_t>(PidRole::unreferenced) + 1);

// PCRs further apart than this (ISO/IEC 13818-1 asks for at most 0.1 s) are not a regular
// interval of the clock: a gap in the capture, or a jump.
constexpr uint64_t kLongestPcrInterval = static_cast<uint64_t>(kPcrHz);

// Besides marking null packets, this value in a PMT's PCR_PID field means that the program has no
// PCR, so on_pmt and services_text test for it too.
constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint8_t kCaTag = 0x09;
constexpr uint8_t kServiceTag = 0x48;

// The role a PID has by its number alone, or none.
std::optional<PidRole> fixed_role(uint16_t pid) {
  switch (pid) {
    case 0x0000:
      return PidRole::pat;
    case 0x0001:
      return PidRole::cat;
    case 0x0010:
      return PidRole::nit;
    case 0x0011:
      return PidRole::sdt_bat;
    case 0x0012:
      return PidRole::eit;
    case 0x0013:
      return PidRole::rst;
    case 0x0014:
      return PidRole::tdt_tot;
    case 0x001E:
      return PidRole::dit;
    case 0x001F:
      return PidRole::sit;
    // Only the PSIP base PID is known by number; other PIDs get this role through on_psip_pid.
    case 0x1FFB:
      return PidRole::psip;
    case kNullPid:
      return PidRole::null;
    default:
      return std::nullopt;
  }
}

// Tells whether a registration descriptor (tag 0x05) starts with one of the given four-character
// identifiers. Each string in formats must hold at least four characters, because exactly four are
// compared.
bool has_registration(const sectab_pmt_es_t& es, std::initializer_list<const char*> formats) {
  for (const sectab_descriptor_t* d = es.p_first_descriptor; d != nullptr; d = d->p_next) {
    // The length test keeps the four-byte comparison inside the payload; a shorter descriptor is
    // passed over and the search goes on.
    if (d->i_tag != 0x05 || d->i_length < 4) continue;
    for (const char* f : formats)
      if (std::equal(f, f + 4, d->p_data)) return true;
  }
  return false;
}

// A PES private data stream (stream_type 0x06) is what its descriptors say (ETSI EN 300 468
// annex D for the audio codecs, 6.2.41 subtitling, 6.2.43 teletext, 6.2.47 VBI data; the
// extension descriptor's AC-4, DTS-HD, DTS UHD and TTML subtitling).
PidRole private_stream_role(const sectab_pmt_es_t& es) {
  // The first descriptor that settles the role wins, in the order of the PMT. With a teletext
  // descriptor ahead of an AC-3 one, the stream is teletext.
  for (const sectab_descriptor_t* d = es.p_first_descriptor; d != nullptr; d = d->p_next) {
    switch (d->i_tag) {
      case 0x6A:  // AC-3
      case 0x7A:  // enhanced AC-3
      case 0x7B:  // DTS
      case 0x7C:  // AAC
        return PidRole::audio;
      case 0x59:
        return PidRole::subtitle;
      case 0x56:
      case 0x46:
        return PidRole::teletext;
      case 0x7F:
        // The first payload byte is the extension tag, so an empty descriptor has none to read. An
        // extension not listed here decides nothing, and the loop goes on to the next descriptor.
        if (d->i_length >= 1) {
          const uint8_t extension = d->p_data[0];
          if (extension == 0x15 || extension == 0x0E || extension == 0x21) return PidRole::audio;
          if (extension == 0x20) return PidRole::subtitle;
        }
        break;
      default:
        break;
    }
  }
  // Registration identifiers are consulted only after the whole list gave no answer, so a DVB
  // descriptor takes precedence wherever it stands. Audio is tried before video if a stream
  // carries both kinds.
  if (has_registration(es, {"AC-3", "EAC3", "AC-4", "DTS1", "DTS2", "DTS3", "Opus", "BSSD"}))
    return PidRole::audio;
  if (has_registration(es, {"HEVC", "VC-1"})) return PidRole::video;
  return PidRole::data;
}

// The mask limits the output to four digits, so "0x1fff" and its terminator take 7 of the 8 bytes.
std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04x", v & 0xFFFF);
  return buf;
}

std::string hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", v & 0xFF);
  return buf;
}

// "stream_type 0x1b, H.264 video"
std::string stream_type_text(const Json& type) {
  // Expects the {"value", "label"} object made by enum_json; the label is optional, and without it
  // only the number is shown.
  std::string out = "stream_type " + hex2(type["value"].get<unsigned>());
  if (type.contains("label")) out += ", " + type["label"].get<std::string>();
  return out;
}

// The wording for the text view, indexed like kRoleNames. These strings are for reading only:
// role_from_name does not recognise them.
const char* role_text(PidRole role) {
  static constexpr std::array<const char*, kRoleNames.size()> texts = {"PAT",
                                                                       "CAT",
                                                                       "NIT",
                                                                       "SDT/BAT",
                                                                       "EIT",
                                                                       "RST",
                                                                       "TDT/TOT",
                                                                       "DIT",
                                                                       "SIT",
                                                                       "PSIP",
                                                                       "null packets",
                                                                       "PMT",
                                                                       "PCR",
                                                                       "video stream",
                                                                       "audio stream",
                                                                       "subtitle stream",
                                                                       "teletext stream",
                                                                       "data stream",
                                                                       "SCTE 35",
                                                                       "AIT",
                                                                       "ECM",
                                                                       "EMM",
                                                                       "unreferenced"};
  return texts[static_cast<size_t>(role)];
}

// The inverse of pid_role_name, by exact and case-sensitive match. An unknown name gives no value,
// and the callers decide what to do: roles_text skips the entry, services_text prints "stream".
std::optional<PidRole> role_from_name(const std::string& name) {
  for (size_t r = 0; r < kRoleNames.size(); ++r)
    if (name == kRoleNames[r]) return static_cast<PidRole>(r);
  return std::nullopt;
}

}  // namespace

// The role must be one of the enumerators, since it is used as an index with no range check.
const char* pid_role_name(PidRole role) { return kRoleNames[static_cast<size_t>(role)]; }

// ISO/IEC 13818-1 table 2-34 for the coded video and audio types, ATSC A/53 and A/52 for AC-3
// and E-AC-3 (0x81, 0x87), SCTE 35 (0x86), ETSI TS 102 809 for the application signalling
// stream (private sections with an application_signalling descriptor).
PidRole stream_role(const sectab_pmt_es_t& es) {
  // The stream_type alone settles most cases; only 0x05 and 0x06 need the descriptors, because
  // they say no more than private sections and private PES data.
  switch (es.i_type) {
    case 0x01:  // MPEG-1
    case 0x02:  // MPEG-2
    case 0x10:  // MPEG-4 visual
    case 0x1B:  // H.264
    case 0x1E:  // auxiliary video of ISO/IEC 23002-3
    case 0x1F:  // H.264 SVC sub-bitstream
    case 0x20:  // H.264 MVC sub-bitstream
    case 0x21:  // JPEG 2000
    case 0x22:  // MPEG-2 additional view
    case 0x23:  // H.264 additional view
    case 0x24:  // HEVC
    case 0x25:  // HEVC temporal subset
    case 0x26:  // H.264 MVCD
    case 0x27:  // HEVC with temporal scalability
    case 0x28:  // HEVC enhancement sub-partitions
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x32:  // JPEG XS
    case 0x33:  // VVC
    case 0x34:  // VVC temporal subset
    case 0x35:  // EVC
      return PidRole::video;
    case 0x03:  // MPEG-1 audio
    case 0x04:  // MPEG-2 audio
    case 0x0F:  // AAC in ADTS
    case 0x11:  // AAC in LATM
    case 0x1C:  // MPEG-4 audio without transport syntax
    case 0x2D:  // MPEG-H 3D audio, main stream
    case 0x2E:  // MPEG-H 3D audio, auxiliary stream
    case 0x81:  // AC-3 (ATSC)
    case 0x87:  // E-AC-3 (ATSC)
      return PidRole::audio;
    case 0x86:
      return PidRole::scte35;
    case 0x05:
      // Private sections count as application signalling only when descriptor 0x6F is present in
      // the stream's own descriptor loop; otherwise they are plain data.
      for (const sectab_descriptor_t* d = es.p_first_descriptor; d != nullptr; d = d->p_next)
        if (d->i_tag == 0x6F) return PidRole::ait;
      return PidRole::data;
    case 0x06:
      return private_stream_role(es);
    default:
      return PidRole::data;
  }
}

StreamMap::StreamMap() = default;

void StreamMap::count_packet(const uint8_t* p) {
  // The position is taken before the error check, so a flagged packet still counts as time on the
  // wire: the bitrate needs every packet between two PCRs, readable or not.
  const uint64_t index = packets_++;
  // The header of a packet flagged by the demodulator is not to be trusted.
  if (p[1] & 0x80) return;
  // The PID is 13 bits: the low five of byte 1, then byte 2. Bytes 0x41 0x00 give 0x0100, the 0x40
  // bit being the payload start flag. The result is at most 0x1FFF, which keeps the index into
  // scrambled_ in range.
  const uint16_t pid = static_cast<uint16_t>((p[1] & 0x1F) << 8 | p[2]);
  // transport_scrambling_control: 00 not scrambled.
  if ((p[3] & 0xC0) != 0) ++scrambled_[pid];
  const PcrField field = read_pcr_field(p);
  if (!field.pcr) return;
  // The first PID seen with a PCR stays the clock for the whole input. PCRs of other programs may
  // run on unrelated clocks, so differences between PIDs would mean nothing.
  if (clock_pid_ && *clock_pid_ != pid) return;
  const uint64_t pcr = *field.pcr;
  const bool discontinuity = field.discontinuity;
  // A signalled discontinuity means the new PCR cannot be compared with the last one. No interval
  // is added, but the PCR still becomes the base for the next.
  if (clock_pid_ && !discontinuity) {
    // Adding the wrap before subtracting keeps the unsigned arithmetic from going below zero. A
    // PCR 10 ticks before the wrap followed by one at 5 gives 15 ticks. A small step backwards
    // comes out as almost a full wrap, and the limit below rejects it.
    const uint64_t ticks = (pcr + kPcrWrap - last_pcr_) % kPcrWrap;
    if (ticks != 0 && ticks <= kLongestPcrInterval) {
      // Ticks and packets are added together, for accepted intervals only, so their ratio stays a
      // true rate even when gaps are left out.
      clock_ticks_ += ticks;
      clock_packets_ += index - last_pcr_packet_;
    }
  }
  // Done for rejected intervals as well: after a jump, measuring resumes from the new PCR instead
  // of comparing every later one with the old base.
  clock_pid_ = pid;
  last_pcr_ = pcr;
  last_pcr_packet_ = index;
}

std::optional<double> StreamMap::bitrate() const {
  // Without an accepted interval there is no rate, and the division below would be by zero.
  if (clock_ticks_ == 0 || clock_packets_ == 0) return std::nullopt;
  // Packets times 1504 bits, divided by the time in seconds (ticks / kPcrHz). For example, 200
  // packets over a tenth of kPcrHz ticks are 300,800 bits in 0.1 s, or 3,008,000 bit/s.
  return static_cast<double>(clock_packets_) * 188.0 * 8.0 * static_cast<double>(kPcrHz) /
         static_cast<double>(clock_ticks_);
}

// The one place where roles are stored. They are added and never removed, so a PID keeps the roles
// that earlier versions of a table gave it. Tables are repeated all the time, so an equal entry is
// dropped; role, program and code must all match for that.
void StreamMap::add_role(uint16_t pid, RoleEntry entry) {
  if (pid >= kPidCount) return;
  std::vector<RoleEntry>& roles = roles_[pid];
  if (std::find(roles.begin(), roles.end(), entry) != roles.end() ||
      roles.size() == kMaxRolesPerPid)
    return;
  roles.push_back(entry);
}

void StreamMap::on_pat(const sectab_pat_t& pat) {
  pat_seen_ = true;
  // Each PAT replaces the previous one, so a program it no longer lists leaves the services and
  // the notices, unless the SDT still names it as a service.
  pat_programs_.clear();
  for (const sectab_pat_program_t* p = pat.p_first_program; p != nullptr; p = p->p_next) {
    // Program number 0 points to the network PID, not to a PMT. Leaving it out of pat_programs_
    // keeps it from being listed as a program or reported as lacking a PMT.
    if (p->i_number == 0) {
      add_role(p->i_pid, {PidRole::nit});
      continue;
    }
    pat_programs_[p->i_number] = p->i_pid;
    add_role(p->i_pid, {PidRole::pmt, p->i_number});
  }
}

void StreamMap::on_pmt(uint16_t pid, const sectab_pmt_t& pmt) {
  const uint16_t number = pmt.i_program_number;
  Program& program = programs_[number];
  program.pmt_pid = pid;
  program.pcr_pid = pmt.i_pcr_pid;
  program.received = true;
  // The stream list is rebuilt from each PMT; without this, every repetition would append the same
  // streams again.
  program.streams.clear();
  // Used for both the program's descriptors and each stream's, since a CA descriptor may stand in
  // either loop. The same ECM PID named in both gives one role, as add_role drops equal entries. A
  // descriptor that does not decode adds nothing.
  auto ca_roles = [&](sectab_descriptor_t* first) {
    for (sectab_descriptor_t* d = first; d != nullptr; d = d->p_next)
      if (d->i_tag == kCaTag)
        if (const sectab_ca_dr_t* ca = sectab_DecodeCADr(d))
          add_role(ca->i_ca_pid, {PidRole::ecm, number, ca->i_ca_system_id});
  };
  ca_roles(pmt.p_first_descriptor);
  // When the PCR travels on one of the program's streams, that PID already has the stream's role.
  // The separate PCR role is only for a PID that no stream of this PMT uses.
  bool pcr_is_a_stream = false;
  for (sectab_pmt_es_t* es = pmt.p_first_es; es != nullptr; es = es->p_next) {
    const PidRole role = stream_role(*es);
    program.streams.push_back(Stream{es->i_pid, es->i_type, role});
    add_role(es->i_pid, {role, number, es->i_type});
    ca_roles(es->p_first_descriptor);
    if (es->i_pid == pmt.i_pcr_pid) pcr_is_a_stream = true;
  }
  // A PCR on a PID of its own (ISO/IEC 13818-1 2.4.4.9; 0x1FFF: the program has no PCR).
  if (!pcr_is_a_stream && pmt.i_pcr_pid != kNullPid)
    add_role(pmt.i_pcr_pid, {PidRole::pcr, number});
}

void StreamMap::on_cat(const sectab_cat_t& cat) {
  // An EMM belongs to a CA system and not to a program, hence program 0, which roles_json leaves
  // out for this role.
  for (sectab_descriptor_t* d = cat.p_first_descriptor; d != nullptr; d = d->p_next)
    if (d->i_tag == kCaTag)
      if (const sectab_ca_dr_t* ca = sectab_DecodeCADr(d))
        add_role(ca->i_ca_pid, {PidRole::emm, 0, ca->i_ca_system_id});
}

void StreamMap::on_sdt(const sectab_sdt_t& sdt) {
  // The SDT of the actual transport stream (table_id 0x42) names the services of this one.
  if (sdt.i_table_id != 0x42) return;
  // The last SDT replaces the services of earlier ones. A service without a service descriptor
  // still gets an entry, so it is listed with null names.
  services_.clear();
  for (sectab_sdt_service_t* s = sdt.p_first_service; s != nullptr; s = s->p_next) {
    Service& service = services_[s->i_service_id];
    // The service descriptor's bytes, read when the summary is made: decoding a whole SDT's
    // names at each delivery would cost more than the rest of the decoding.
    for (sectab_descriptor_t* d = s->p_first_descriptor; d != nullptr; d = d->p_next)
      if (d->i_tag == kServiceTag) {
        // Only the first service descriptor of a service is kept. The bytes are copied into the
        // map, where services_json later rebuilds a descriptor from them.
        service.descriptor.assign(d->p_data, d->p_data + d->i_length);
        service.has_descriptor = true;
        break;
      }
  }
}

void StreamMap::on_psip_pid(uint16_t pid) { add_role(pid, {PidRole::psip}); }

Json StreamMap::roles_json(uint16_t pid) const {
  Json list = Json::array();
  const std::vector<RoleEntry>& roles = roles_[pid & 0x1FFF];
  // The DVB SI and partial transport stream PIDs are theirs unless a PMT gives them to a
  // stream, as a stream without DVB SI may.
  const std::optional<PidRole> fixed = fixed_role(pid);
  // PIDs 0x0000, 0x0001, 0x1FFB and 0x1FFF keep their fixed role in front of any others. For the
  // rest it is only a fallback: 0x0012 with no entries reads "eit", but once a PMT puts video
  // there it reads "video" alone. The none_of test avoids a double entry when a table gave the
  // same role.
  const bool fixed_first = fixed && (pid <= 0x0001 || pid >= 0x1FFB || roles.empty()) &&
                           std::none_of(roles.begin(), roles.end(),
                                        [&](const RoleEntry& r) { return r.role == *fixed; });
  // The meaning of code depends on the role: a stream_type for streams, a CA system for ECM and
  // EMM. Each case writes only the members that hold something for it; roles_text relies on
  // ca_system_id being present for both CA roles.
  auto add = [&list](const RoleEntry& r) {
    Json j;
    j["role"] = pid_role_name(r.role);
    switch (r.role) {
      case PidRole::pmt:
      case PidRole::pcr:
        j["program_number"] = r.program;
        break;
      case PidRole::video:
      case PidRole::audio:
      case PidRole::subtitle:
      case PidRole::teletext:
      case PidRole::data:
      case PidRole::scte35:
      case PidRole::ait:
        j["program_number"] = r.program;
        j["stream_type"] = enum_json(r.code, stream_type_label(static_cast<uint8_t>(r.code)));
        break;
      case PidRole::ecm:
        j["program_number"] = r.program;
        j["ca_system_id"] = r.code;
        break;
      case PidRole::emm:
        j["ca_system_id"] = r.code;
        break;
      default:
        break;
    }
    list.push_back(std::move(j));
  };
  if (fixed_first) add({*fixed});
  for (const RoleEntry& r : roles) add(r);
  // Reached only when neither the PID's number nor a table gave it a role, so the array is never
  // empty.
  if (list.empty()) add({PidRole::unreferenced});
  return list;
}

Json StreamMap::services_json() const {
  std::map<uint16_t, bool> numbers;  // the programs of the PAT and the services of the SDT
  for (const auto& [number, pid] : pat_programs_) numbers[number] = true;
  // try_emplace leaves existing entries alone, so a program in both tables keeps true. With 1 and
  // 2 in the PAT and 2 and 3 in the SDT, the map holds 1 and 2 as true and 3 as false. The map's
  // order gives the list's order.
  for (const auto& [id, service] : services_) numbers.try_emplace(id, false);
  Json list = Json::array();
  for (const auto& [number, in_pat] : numbers) {
    Json j;
    // Stays null when there is no descriptor or it does not decode; contains() is then false for
    // every key, and the name, provider and type become JSON null.
    j["program_number"] = number;
    // The names as the SDT's record shows them: only those the descriptor really holds.
    Json fields;
    const auto service = services_.find(number);
    if (service != services_.end() && service->second.has_descriptor) {
      const std::vector<uint8_t>& bytes = service->second.descriptor;
      sectab_descriptor_t* d = sectab_NewDescriptor(kServiceTag, static_cast<uint8_t>(bytes.size()),
                                                    bytes.empty() ? nullptr : bytes.data());
      if (d != nullptr) {
        const Json descriptor = descriptor_json(d, Context::mpeg_dvb);
        if (descriptor.value("decoded", false)) fields = descriptor["fields"];
        // The descriptor made above is released here, after its fields were copied into JSON.
        sectab_DeleteDescriptors(d);
      }
    }
    auto text = [&fields](const char* key) {
      return fields.contains(key) ? fields[key]["text"] : Json(nullptr);
    };
    j["service_name"] = text("service_name");
    j["provider_name"] = text("service_provider_name");
    j["service_type"] = fields.contains("service_type") ? fields["service_type"] : Json(nullptr);
    const std::optional<uint16_t> pmt_pid =
        in_pat ? std::optional<uint16_t>(pat_programs_.at(number)) : std::nullopt;
    j["pmt_pid"] = pmt_pid ? Json(*pmt_pid) : Json(nullptr);
    const auto program = programs_.find(number);
    // For a program in the PAT, the last PMT must have come from the PID the PAT now gives. If the
    // PAT moves program 1 from 0x0100 to 0x0200, the old PMT stops counting, and the PCR PID and
    // streams are left out until one arrives on 0x0200. A service known from the SDT alone has no
    // PID to compare.
    const bool received = program != programs_.end() && program->second.received &&
                          (!pmt_pid || program->second.pmt_pid == *pmt_pid);
    j["pmt_received"] = received;
    j["pcr_pid"] = received ? Json(program->second.pcr_pid) : Json(nullptr);
    Json streams = Json::array();
    if (received)
      for (const Stream& es : program->second.streams) {
        Json e;
        e["pid"] = es.pid;
        e["stream_type"] = enum_json(es.stream_type, stream_type_label(es.stream_type));
        e["role"] = pid_role_name(es.role);
        streams.push_back(std::move(e));
      }
    j["streams"] = std::move(streams);
    list.push_back(std::move(j));
  }
  return list;
}

std::vector<std::string> StreamMap::notices(const Summary& summary) const {
  std::vector<std::string> out;
  for (const auto& [number, pid] : pat_programs_) {
    const auto program = programs_.find(number);
    // The same test as pmt_received in services_json, so a notice and the services list agree.
    // Services that only the SDT names are not in pat_programs_ and give no notice.
    if (program != programs_.end() && program->second.received && program->second.pmt_pid == pid)
      continue;
    // The packet count helps to tell a PID that carried nothing from one whose packets never made
    // up a usable PMT.
    const uint64_t packets = summary.pids[pid & 0x1FFF].packets;
    out.push_back("program " + std::to_string(number) + ": no PMT arrived intact on PID " +
                  hex4(pid) + " (" + std::to_string(packets) + " packet" +
                  (packets == 1 ? "" : "s") + " on it)");
  }
  return out;
}

std::string roles_text(const Json& roles) {
  // The roles of one kind (and stream_type, or CA system) with their programs, in the order
  // they first appear.
  struct Group {
    PidRole role;
    Json what;
    std::vector<unsigned> programs;
  };
  std::vector<Group> groups;
  for (const Json& r : roles) {
    const std::optional<PidRole> role = role_from_name(r.value("role", ""));
    if (!role) continue;
    // The part that must match besides the role: the stream_type object, the CA system number, or
    // null for roles with neither. Two streams of different types therefore stay in separate
    // groups.
    Json what = r.contains("stream_type") ? r["stream_type"] : r.value("ca_system_id", Json());
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const Group& g) { return g.role == *role && g.what == what; });
    // insert returns an iterator to the new group, which stays usable below even if the vector had
    // to reallocate.
    if (it == groups.end()) it = groups.insert(groups.end(), Group{*role, what, {}});
    if (r.contains("program_number")) it->programs.push_back(r["program_number"].get<unsigned>());
  }
  std::string out;
  for (Group& g : groups) {
    // Groups keep the order of first appearance, but programs are sorted inside each one. ECM
    // roles of system 0x0b00 for program 2 and then 1 read "ECM of CA system 0x0b00 for programs
    // 1, 2".
    std::sort(g.programs.begin(), g.programs.end());
    std::string text = role_text(g.role);
    if (g.role == PidRole::ecm || g.role == PidRole::emm)
      text += " of CA system " + hex4(g.what.get<unsigned>());
    if (!g.programs.empty()) {
      text += g.role == PidRole::ecm ? " for program" : " of program";
      if (g.programs.size() > 1) text += "s";
      for (size_t i = 0; i < g.programs.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(g.programs[i]);
    }
    if (g.what.is_object()) text += " (" + stream_type_text(g.what) + ")";
    out += (out.empty() ? "" : "; ") + text;
  }
  return out;
}

std::string bitrate_text(double bits_per_second) {
  char buf[32];
  // The unit is chosen from the value before rounding: 999 stays "999 bit/s", while 1000 becomes
  // "1.0 kbit/s".
  if (bits_per_second < 1e3)
    std::snprintf(buf, sizeof buf, "%.0f bit/s", bits_per_second);
  else if (bits_per_second < 1e6)
    std::snprintf(buf, sizeof buf, "%.1f kbit/s", bits_per_second / 1e3);
  else
    std::snprintf(buf, sizeof buf, "%.3f Mbit/s", bits_per_second / 1e6);
  return buf;
}

std::string services_text(const Json& services) {
  std::string out = "  services: " + std::to_string(services.size()) + "\n";
  // Takes the array made by services_json, which writes every member for every service and uses
  // null for what is unknown. The members are read without checking that they exist, so that must
  // remain so.
  for (const Json& s : services) {
    std::string line = "    program " + std::to_string(s["program_number"].get<unsigned>()) + ":";
    // A space before the first part and a comma before the later ones, so any part can be left
    // out: program 1: "News", PMT PID 0x0100, no PCR.
    std::string sep = " ";
    auto part = [&](const std::string& text) {
      line += sep + text;
      sep = ", ";
    };
    // Names come from the broadcast and may hold control characters, so they pass through
    // terminal_text before they reach the output.
    if (s["service_name"].is_string())
      part("\"" + terminal_text(s["service_name"].get<std::string>()) + "\"");
    if (s["provider_name"].is_string())
      part("provider \"" + terminal_text(s["provider_name"].get<std::string>()) + "\"");
    if (s["service_type"].is_object()) {
      const Json& type = s["service_type"];
      std::string text = "service type " + hex2(type["value"].get<unsigned>());
      if (type.contains("label")) text += " (" + type["label"].get<std::string>() + ")";
      part(text);
    }
    if (s["pmt_pid"].is_number())
      part("PMT PID " + hex4(s["pmt_pid"].get<unsigned>()));
    else
      part("not in the PAT");
    if (s["pcr_pid"].is_number()) {
      const unsigned pcr = s["pcr_pid"].get<unsigned>();
      part(pcr == kNullPid ? "no PCR" : "PCR PID " + hex4(pcr));
    }
    // Said only for programs in the PAT; one that is not in it has no PID on which a PMT could be
    // expected.
    if (s["pmt_pid"].is_number() && !s["pmt_received"].get<bool>()) part("no PMT arrived intact");
    out += line + "\n";
    for (const Json& es : s["streams"]) {
      const std::optional<PidRole> role = role_from_name(es["role"].get<std::string>());
      out += "      PID " + hex4(es["pid"].get<unsigned>()) + ": " +
             (role ? role_text(*role) : "stream") + ", " + stream_type_text(es["stream_type"]) +
             "\n";
    }
  }
  return out;
}

}  // namespace zddump
