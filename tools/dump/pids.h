// What the summary tells a user about each PID and each program: the role of a PID as the
// stream's tables give it (PAT, PMT of program 1, video stream of program 1, ECM of CA system
// 0x0b00, null packets, unreferenced...), its packets, its bitrate from the PCR clock and its
// scrambled packets; the services list (program number, service name, provider and type from
// the SDT of the actual transport stream, PMT PID, PCR PID, streams), and a notice for every
// program whose PMT never arrived intact. Memory is bounded by the PID space and the program
// number space, whatever the input's length.
#pragma once

#include <zederi9/zederi9.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "render.h"
#include "summary.h"

namespace zddump {

// What a user reads a PID as. The first ones follow from the PID itself (ISO/IEC 13818-1,
// ETSI EN 300 468, ATSC A/65); the others from the PAT, the PMTs, the CAT and the ATSC MGT.
enum class PidRole : uint8_t {
  pat,
  cat,
  nit,
  sdt_bat,
  eit,
  rst,
  tdt_tot,
  dit,
  sit,
  psip,
  null,
  pmt,
  pcr,
  video,
  audio,
  subtitle,
  teletext,
  data,
  scte35,
  ait,
  ecm,
  emm,
  unreferenced,
};
// "pat", "sdt/bat", "video", "scte-35", ...: the role's name in the summary's JSON.
const char* pid_role_name(PidRole role);

// The role of an elementary stream from its stream_type and descriptors: video, audio,
// subtitle, teletext, data, SCTE 35 splice information or an application signalling stream.
PidRole stream_role(const sectab_pmt_es_t& es);

// One role of a PID: of which program (0 for none), with which stream_type or CA_system_ID.
struct RoleEntry {
  PidRole role;
  uint16_t program = 0;
  uint16_t code = 0;  // stream_type of a stream, CA_system_ID of an ECM or EMM
  bool operator==(const RoleEntry&) const = default;
};

// A PID keeps at most this many roles (a PMT PID shared by that many programs); further ones
// are not kept.
inline constexpr size_t kMaxRolesPerPid = 64;

// The summary's text: a PID's roles, those of one kind together ("PMT of programs 1, 2",
// "video stream of program 1 (stream_type 0x1b, H.264 video)", "ECM of CA system 0x0b00 for
// program 1"); a rate ("812.4 kbit/s", "3.150 Mbit/s"); the services list, a few lines each.
std::string roles_text(const Json& roles);
std::string bitrate_text(double bits_per_second);
std::string services_text(const Json& services);

class StreamMap {
 public:
  StreamMap();

  // Every packet, in input order, before it is decoded: its scrambling and its PCR.
  void count_packet(const uint8_t* packet);

  // What the tables say; each is called for a table read where it belongs (the PAT on PID 0,
  // a PMT on a PID the PAT maps to its program, the CAT on PID 1, the SDT on a DVB SI PID, the
  // MGT on the PSIP base PID).
  void on_pat(const sectab_pat_t& pat);
  void on_pmt(uint16_t pid, const sectab_pmt_t& pmt);
  void on_cat(const sectab_cat_t& cat);
  void on_sdt(const sectab_sdt_t& sdt);
  void on_psip_pid(uint16_t pid);

  // The transport stream's rate in bit/s, from the PCRs of the first PID that carries them;
  // none without two PCRs a regular interval apart.
  std::optional<double> bitrate() const;
  std::optional<uint16_t> clock_pid() const { return clock_pid_; }
  uint64_t scrambled(uint16_t pid) const { return scrambled_[pid & 0x1FFF]; }

  // The "roles" array of a PID.
  Json roles_json(uint16_t pid) const;
  // The "services" array, in program_number order, and the notices of programs whose PMT
  // never arrived intact, given the packets each PID carried.
  Json services_json() const;
  std::vector<std::string> notices(const Summary& summary) const;

 private:
  struct Stream {
    uint16_t pid;
    uint8_t stream_type;
    PidRole role;
  };
  struct Program {
    uint16_t pmt_pid = 0;  // the PID of the last PMT received
    uint16_t pcr_pid = 0;
    bool received = false;
    std::vector<Stream> streams;
  };
  struct Service {
    bool has_descriptor = false;
    std::vector<uint8_t> descriptor;  // the payload of its service descriptor
  };

  void add_role(uint16_t pid, RoleEntry entry);

  std::vector<std::vector<RoleEntry>> roles_ = std::vector<std::vector<RoleEntry>>(kPidCount);
  std::vector<uint64_t> scrambled_ = std::vector<uint64_t>(kPidCount);

  // The PCR clock: the first PID carrying PCRs, its last PCR and the packet it came in, and
  // the time and packets of the regular intervals between its PCRs.
  uint64_t packets_ = 0;
  std::optional<uint16_t> clock_pid_;
  uint64_t last_pcr_ = 0;
  uint64_t last_pcr_packet_ = 0;
  uint64_t clock_ticks_ = 0;
  uint64_t clock_packets_ = 0;

  // The programs of the last PAT (program_number to PMT PID), what the PMTs said, the
  // services of the last SDT of the actual transport stream.
  bool pat_seen_ = false;
  std::map<uint16_t, uint16_t> pat_programs_;
  std::map<uint16_t, Program> programs_;
  std::map<uint16_t, Service> services_;
};

}  // namespace zddump
