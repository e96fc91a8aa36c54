#include "dump_core.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>
#include <zederi9/zederi9.hpp>

#include "forward.h"
#include "pids.h"
#include "section_tap.h"
#include "timefmt.h"

namespace zddump {

namespace {

// What a PID is read for; a PID may serve several roles at once (a PMT on a DVB SI PID). The
// roles are the places of the table list (ZEDERI9_ON_* in tables.def).
enum Role : uint32_t {
  kRolePat = ZEDERI9_ON_PAT_PID,
  kRoleCat = ZEDERI9_ON_CAT_PID,
  kRoleDvbSi = ZEDERI9_ON_DVB_SI_PID,      // DVB SI PIDs 0x10-0x14 and the network PID of the PAT
  kRolePmt = ZEDERI9_ON_PMT_PID,           // a program_map_PID of the PAT
  kRoleScte35 = ZEDERI9_ON_SCTE35_STREAM,  // an elementary stream of stream_type 0x86
  kRolePsip = ZEDERI9_ON_PSIP_BASE_PID,    // the ATSC PSIP base PID 0x1FFB
  kRoleAtscEit = ZEDERI9_ON_MGT_EIT_PID,   // an EIT-k PID of the MGT
  kRoleAtscEtt = ZEDERI9_ON_MGT_ETT_PID,   // a channel or event ETT PID of the MGT
  kRoleSit = ZEDERI9_ON_SIT_PID,           // PID 0x001F, selection information
  kRoleDit = ZEDERI9_ON_DIT_PID,           // PID 0x001E, discontinuity information
  kRoleAit = ZEDERI9_ON_AIT_STREAM,        // an application signalling stream of a PMT
  kRoleScte18 = ZEDERI9_ON_SCTE18_STREAM,  // a private sections stream of a PMT
  // A PID chosen with --pid that no table announces, read once a section of a table of the
  // list starts on it; every table of the list is read there.
  kRoleChosen = 1u << 12,
  // Every PID but 0 and 1 with --all-pids: every table of the list is read there too.
  kRoleAllPids = 1u << 13,
};
static_assert(kRoleScte18 == 1u << 11, "kRoleNames names the role bits in order");
constexpr std::array<const char*, 14> kRoleNames = {
    "pat", "cat", "dvb-si", "pmt", "scte-35", "psip",   "atsc-eit",
    "ett", "sit", "dit",    "ait", "scte-18", "chosen", "all-pids"};
// The roles under which every table of the list is read.
constexpr uint32_t kRoleEveryTable = kRoleChosen | kRoleAllPids;

// The packets of a PID no table has announced yet, kept while they carry a table that another
// table announces (a PMT before the PAT, splice information or an ATSC EIT before the PMT or
// the MGT that lists their PID) and handed to the PID's decoders once it is announced. Bounded:
// a few PIDs, each with the packets of one long section.
constexpr size_t kHeldPids = 16;
constexpr size_t kHeldPackets = 32;
struct HeldPacket {
  std::array<uint8_t, 188> bytes;
  uint64_t index;  // in the input
};
struct HeldPid {
  uint16_t pid = 0;
  std::vector<HeldPacket> packets;
};

// The records made before the stream showed its transport rate wait for their time, this many
// at most: the oldest goes out without a time when one more would wait. A stream with PCRs
// shows its rate at its second PCR, a tenth of a second in at most.
constexpr size_t kWaitingRecords = 256;

// The tables whose records carry no table_id_extension: never chosen by --extension.
constexpr bool has_extension(Table kind) {
  return kind != Table::cat && kind != Table::rst && kind != Table::dit;
}
// The table_ids of the tables that live on announced PIDs: PMT, NIT (network PID of the PAT),
// ATSC EIT and ETT (PIDs of the MGT), splice information and the SCTE 18 cable emergency alert
// (PIDs of a PMT).
constexpr bool announced_table_id(uint8_t table_id) {
  return table_id == 0x02 || table_id == 0x40 || table_id == 0xCB || table_id == 0xCC ||
         table_id == 0xD8 || table_id == 0xFC;
}

constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint16_t kPsipBasePid = 0x1FFB;
constexpr uint16_t kDitPid = 0x001E;
constexpr uint16_t kSitPid = 0x001F;

// What tells one delivery of a table from another. Versioned tables are told apart by
// (version, current_next); tables without a version (TDT, TOT, RST, splice information, STT)
// by a fingerprint of their content.
struct Identity {
  uint8_t table_id = 0;
  uint16_t extension = 0;
  uint32_t extra = 0;  // what else keys the table on the stream (an EIT's transport stream)
  bool versioned = true;
  uint8_t version = 0;
  bool current_next = true;
  uint64_t fingerprint = 0;
};

// FNV-1a over the fields of a table without a version.
struct Fingerprint {
  uint64_t value = 14695981039346656037ull;
  Fingerprint& add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      value ^= (v >> (8 * i)) & 0xFF;
      value *= 1099511628211ull;
    }
    return *this;
  }
  Fingerprint& add(const uint8_t* data, size_t size) {
    add(size);
    for (size_t i = 0; i < size; ++i) {
      value ^= data[i];
      value *= 1099511628211ull;
    }
    return *this;
  }
  Fingerprint& add(const sectab_descriptor_t* list) {
    for (const sectab_descriptor_t* d = list; d != nullptr; d = d->p_next)
      add(d->i_tag).add(d->p_data, d->i_length);
    return *this;
  }
};

Identity versioned(uint8_t table_id, uint16_t extension, uint8_t version, bool current_next,
                   uint32_t extra = 0) {
  Identity id;
  id.table_id = table_id;
  id.extension = extension;
  id.extra = extra;
  id.version = version;
  id.current_next = current_next;
  return id;
}

Identity unversioned(uint8_t table_id, uint16_t extension, uint64_t fingerprint) {
  Identity id;
  id.table_id = table_id;
  id.extension = extension;
  id.versioned = false;
  id.fingerprint = fingerprint;
  return id;
}

// Per table type: its identity on the stream.
// A versioned table is told apart by its header; the overloads below say where a table needs
// more (another key, a fingerprint) or lacks the header fields.
template <class T>
Identity identity_of(const T& t) {
  return versioned(t.i_table_id, t.i_extension, t.i_version, t.b_current_next);
}
Identity identity_of(const sectab_pat_t& t) {
  return versioned(0x00, t.i_ts_id, t.i_version, t.b_current_next);
}
Identity identity_of(const sectab_pmt_t& t) {
  return versioned(0x02, t.i_program_number, t.i_version, t.b_current_next);
}
Identity identity_of(const sectab_cat_t& t) {
  return versioned(0x01, 0, t.i_version, t.b_current_next);
}
// Another transport stream's SDT and EIT may reuse an extension: the original network and the
// transport stream tell them apart.
Identity identity_of(const sectab_sdt_t& t) {
  return versioned(t.i_table_id, t.i_extension, t.i_version, t.b_current_next, t.i_orig_network_id);
}
Identity identity_of(const sectab_eit_t& t) {
  return versioned(t.i_table_id, t.i_extension, t.i_version, t.b_current_next,
                   static_cast<uint32_t>(t.i_orig_network_id) << 16 | t.i_ts_id);
}
Identity identity_of(const sectab_tot_t& t) {
  Fingerprint f;
  f.add(t.i_utc_time).add(t.p_first_descriptor);
  return unversioned(t.i_table_id, 0, f.value);
}
Identity identity_of(const sectab_rst_t& t) {
  Fingerprint f;
  for (const sectab_rst_event_t* e = t.p_first_event; e != nullptr; e = e->p_next)
    f.add(e->i_ts_id)
        .add(e->i_orig_network_id)
        .add(e->i_service_id)
        .add(e->i_event_id)
        .add(e->i_running_status);
  return unversioned(0x71, 0, f.value);
}
// A discontinuity marker carries no version: a change of its flag is a new table.
Identity identity_of(const sectab_dit_t& t) {
  Fingerprint f;
  f.add(t.b_transition_flag);
  return unversioned(t.i_table_id, 0, f.value);
}
Identity identity_of(const sectab_sis_t& t) {
  Fingerprint f;
  f.add(t.i_protocol_version).add(t.b_encrypted_packet).add(t.i_encryption_algorithm);
  f.add(t.i_pts_adjustment).add(t.i_cw_index).add(t.i_splice_command_length);
  f.add(t.i_splice_command_type).add(t.p_first_descriptor);
  // Cues that differ only in their command (another event, another time) are other cues.
  f.add(t.i_tier).add(t.p_splice_command, t.i_splice_command_size);
  f.add(t.p_stuffing, t.i_stuffing_length).add(t.p_encrypted, t.i_encrypted_length);
  return unversioned(t.i_table_id, t.i_extension, f.value);
}
// The STT keeps its version while its time runs: each new time is a new table.
Identity identity_of(const sectab_atsc_stt_t& t) {
  Fingerprint f;
  f.add(t.i_system_time).add(t.i_gps_utc_offset).add(t.i_daylight_savings);
  f.add(t.p_first_descriptor);
  return unversioned(t.i_table_id, t.i_extension, f.value);
}
Identity identity_of(const sectab_atsc_ett_t& t) {
  return versioned(t.i_table_id, t.i_extension, t.i_version, t.b_current_next, t.i_etm_id);
}

struct SeenKey {
  uint64_t where;  // pid, table_id, extension
  uint32_t extra;
  bool operator==(const SeenKey&) const = default;
};
struct SeenKeyHash {
  size_t operator()(const SeenKey& k) const {
    return static_cast<size_t>(k.where * 0x9E3779B97F4A7C15ull ^ (k.extra * 0xC2B2AE3D27D4EB4Full));
  }
};

std::string hex_byte(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", v & 0xFF);
  return buf;
}

}  // namespace

struct PidState;

struct DumpCore::State {
  CoreOptions options;
  RecordSink records;
  MessageSink messages;
  Summary summary;
  std::vector<std::unique_ptr<PidState>> pids = std::vector<std::unique_ptr<PidState>>(kPidCount);
  uint8_t gps_utc_offset = 0;
  // The stream shows itself as ATSC: packets on the PSIP base PID, or a PMT registered "GA94".
  bool atsc = false;
  // Per (version, current_next) pair a bit, or the fingerprint of the last unversioned table.
  std::unordered_map<SeenKey, uint64_t, SeenKeyHash> seen;
  // The packets held for PIDs not announced yet, and the PIDs announced while a packet was
  // pushed whose held packets are to be handed on after it.
  std::bitset<kPidCount> holding;
  std::vector<HeldPid> held;
  std::vector<uint16_t> to_release;
  // The roles, rates and services the summary tells, and the PIDs a table was delivered on.
  StreamMap map;
  std::bitset<kPidCount> tables_on;
  // The stream's time, and the packet being decoded: the one pushed, or a held one handed on.
  StreamClock clock;
  uint64_t packet_index = 0;
  std::optional<double> arrival;  // live input: the arrival of the packet being decoded
  std::deque<Json> waiting;
  uint64_t made = 0;  // records made, for max_tables
  // Whether --extension chose some: known once, not counted over the 65536 bits per table.
  bool extensions_chosen = false;

  State(const CoreOptions& o, RecordSink r, MessageSink m)
      : options(o),
        records(std::move(r)),
        messages(std::move(m)),
        extensions_chosen(!o.extensions.all()) {}
  ~State();

  bool done() const { return options.max_tables != 0 && made >= options.max_tables; }
  int message_level() const { return options.verbosity >= 2 ? SECTAB_MSG_DEBUG : SECTAB_MSG_ERROR; }
  PidState* ensure(uint16_t pid);
  void add_role(uint16_t pid, uint32_t role);
  void add_program(uint16_t pid, uint16_t program_number);
  bool attach(PidState& s, uint8_t table_id, uint16_t extension);
  template <class T>
  std::optional<bool> attach_table(PidState& s, uint8_t table_id, uint16_t extension);
  template <class Attach>
  bool attach_side(PidState& s, uint8_t table_id, uint16_t extension, Attach attach,
                   DirectDetach detach);
  bool first_time(uint16_t pid, const Identity& id);
  bool read_unannounced(uint16_t pid, const uint8_t* packet) const;
  bool mapped(const PidState& s, uint16_t program_number) const;
  void hold(uint16_t pid, const uint8_t* packet);
  void release_held();
  void emit(Json record);
  RecordContext context_of(const PidState& s) const;
  [[gnu::always_inline]] inline void push_packet(PidState& s, const uint8_t* packet);
  void dropped_section(PidState& s, const char* text);
  void give_times();
  // A UTC time the stream carried, for its clock.
  template <class T>
  void observe_time(const T&) {}
  void observe_time(const sectab_tot_t& t) {
    if (const std::optional<int64_t> seconds = dvb_seconds(t.i_utc_time))
      clock.utc(packet_index, *seconds, StreamClock::UtcSource::dvb);
  }
  void observe_time(const sectab_atsc_stt_t& t) {
    clock.utc(packet_index, t.i_system_time, StreamClock::UtcSource::atsc);
  }

  template <class T>
  void deliver(PidState& s, T& table);

  // What a delivered table tells about the stream's other PIDs; most tell nothing.
  template <class T>
  void discover(PidState&, const T&) {}
  void discover(PidState&, const sectab_pat_t& pat);
  void discover(PidState&, const sectab_pmt_t& pmt);
  void discover(PidState&, const sectab_atsc_mgt_t& mgt);
  void discover(PidState&, const sectab_atsc_stt_t& stt) { gps_utc_offset = stt.i_gps_utc_offset; }
  void discover(PidState&, const sectab_cat_t& cat) { map.on_cat(cat); }
  void discover(PidState&, const sectab_sdt_t& sdt) { map.on_sdt(sdt); }
};

struct PidState {
  DumpCore::State* core;
  uint16_t pid;
  uint32_t roles = 0;
  sectab_t* handle = nullptr;
  std::vector<uint16_t> programs;   // the program numbers the PAT maps to this PID
  std::unique_ptr<SectionTap> tap;  // with --hex
};

namespace {

void on_message(sectab_t* handle, int level, const char* text) {
  auto* s = static_cast<PidState*>(handle->p_user_data);
  if (level == SECTAB_MSG_ERROR && s->core->summary.count_message(s->pid, text) && s->tap)
    s->core->dropped_section(*s, text);
  const int wanted = level == SECTAB_MSG_ERROR ? 1 : 2;
  if (s->core->options.verbosity >= wanted && s->core->messages) {
    char where[16];
    std::snprintf(where, sizeof where, "PID 0x%04x: ", s->pid);
    s->core->messages(where + std::string(text));
  }
}

// The callback owns the table: it is released on return, with the table's delete function.
template <class T>
void on_table(void* data, T* table) {
  const zederi9::owned<T> owner(table);
  auto* s = static_cast<PidState*>(data);
  s->core->deliver(*s, *table);
}

void on_new_subtable(sectab_t* handle, uint8_t table_id, uint16_t extension, void* data) {
  (void)handle;
  auto* s = static_cast<PidState*>(data);
  if (!s->core->attach(*s, table_id, extension)) ++s->core->summary.undecoded[table_id];
}

}  // namespace

DumpCore::State::~State() {
  for (auto& s : pids) {
    if (!s || s->handle == nullptr) continue;
    if (s->handle->p_decoder != nullptr) {
      if (s->pid == 0x0000)
        sectab_pat_detach(s->handle);
      else if (s->pid == 0x0001)
        sectab_cat_detach(s->handle);
      else
        sectab_DetachDemux(s->handle);
    }
    sectab_delete(s->handle);
  }
}

// The handle of a PID, created at its first role: the PAT and the CAT attached directly, every
// other PID through a subtable demultiplexer.
PidState* DumpCore::State::ensure(uint16_t pid) {
  if (pid >= kNullPid) return nullptr;
  if (pids[pid]) return pids[pid].get();
  auto s = std::make_unique<PidState>();
  s->core = this;
  s->pid = pid;
  s->handle = sectab_new(on_message, message_level());
  if (s->handle == nullptr) return nullptr;
  s->handle->p_user_data = s.get();
  // Only the PIDs whose records are shown need the bytes of their sections.
  if (options.hex && options.pids[pid]) s->tap = std::make_unique<SectionTap>(options.table_ids);
  bool attached;
  if (pid == 0x0000)
    attached = sectab_pat_attach(s->handle, on_table<sectab_pat_t>, s.get());
  else if (pid == 0x0001)
    attached = sectab_cat_attach(s->handle, on_table<sectab_cat_t>, s.get());
  else
    attached = sectab_AttachDemux(s->handle, on_new_subtable, s.get());
  if (!attached) {
    sectab_delete(s->handle);
    return nullptr;
  }
  pids[pid] = std::move(s);
  return pids[pid].get();
}

void DumpCore::State::add_role(uint16_t pid, uint32_t role) {
  // PIDs 0 and 1 carry the PAT and the CAT only; nothing else is read from them.
  if (pid <= 0x0001 && role != kRolePat && role != kRoleCat) return;
  if (PidState* s = ensure(pid)) {
    s->roles |= role;
    if (options.all_pids && pid > 0x0001) s->roles |= kRoleAllPids;
  }
  // Handed on once the table that announced the PID has been taken in whole (the PAT's
  // programs are known only after this call).
  if (pid < kNullPid && holding[pid]) to_release.push_back(pid);
}

namespace {

// The first table_id of a packet that starts a section (payload_unit_start_indicator, after
// the adaptation field and the pointer_field), or -1.
int starting_table_id(const uint8_t* packet) {
  if ((packet[1] & 0x40) == 0 || (packet[3] & 0x10) == 0) return -1;
  size_t at = 4;
  if (packet[3] & 0x20) at += 1 + size_t{packet[4]};
  if (at >= 188) return -1;
  at += 1 + size_t{packet[at]};
  return at < 188 ? packet[at] : -1;
}

// True when the table list has a table that takes this table_id.
bool known_table_id(uint8_t table_id);

}  // namespace

// Keeps a packet of a PID nothing reads yet when it starts, or continues, a table that lives
// on announced PIDs. A PID whose packets fill their place starts again at its next section.
void DumpCore::State::hold(uint16_t pid, const uint8_t* packet) {
  const int table_id = starting_table_id(packet);
  if (!holding[pid]) {
    if (table_id < 0 || !announced_table_id(static_cast<uint8_t>(table_id)) ||
        held.size() == kHeldPids)
      return;
    holding.set(pid);
    held.push_back(HeldPid{pid, {}});
  }
  for (HeldPid& h : held) {
    if (h.pid != pid) continue;
    if (h.packets.size() == kHeldPackets) {
      h.packets.clear();
      if (table_id < 0) return;
    }
    h.packets.emplace_back();
    std::copy(packet, packet + 188, h.packets.back().bytes.begin());
    h.packets.back().index = packet_index;
    return;
  }
}

// Hands the held packets of the PIDs just announced to their decoders, in their order; what
// they deliver may announce more PIDs, handed on in turn.
void DumpCore::State::release_held() {
  while (!to_release.empty()) {
    const uint16_t pid = to_release.front();
    to_release.erase(to_release.begin());
    auto it =
        std::find_if(held.begin(), held.end(), [pid](const HeldPid& h) { return h.pid == pid; });
    if (it == held.end()) continue;
    std::vector<HeldPacket> packets = std::move(it->packets);
    held.erase(it);
    holding.reset(pid);
    PidState* s = pids[pid].get();
    if (s == nullptr) continue;
    const uint64_t pushed = packet_index;
    for (const HeldPacket& p : packets) {
      packet_index = p.index;
      push_packet(*s, p.bytes.data());
    }
    packet_index = pushed;
  }
}

void DumpCore::State::add_program(uint16_t pid, uint16_t program_number) {
  add_role(pid, kRolePmt);
  if (pid <= 0x0001 || !pids[pid] || !pids[pid]->handle) return;
  auto& programs = pids[pid]->programs;
  if (std::find(programs.begin(), programs.end(), program_number) == programs.end())
    programs.push_back(program_number);
}

// A direct decoder (PMT, RST) on a handle of its own, fed from the PID's demultiplexer.
template <class Attach>
bool DumpCore::State::attach_side(PidState& s, uint8_t table_id, uint16_t extension,
                                  Attach attach_direct, DirectDetach detach) {
  sectab_t* side = sectab_new(on_message, message_level());
  if (side == nullptr) return false;
  side->p_user_data = &s;
  if (!attach_direct(side)) {
    sectab_delete(side);
    return false;
  }
  if (!attach_forwarded(s.handle, table_id, extension, side, detach)) {
    detach(side);
    sectab_delete(side);
    return false;
  }
  return true;
}

// The roles under which a table of the list is read: where it lives, and for the splice
// information section a DVB SI PID too (some captures carry one on PID 0x13).
template <class T>
constexpr uint32_t read_for() {
  uint32_t roles = zederi9::table_traits<T>::where | kRoleEveryTable;
  if constexpr (std::is_same_v<T, sectab_sis_t>) roles |= kRoleDvbSi;
  return roles;
}

template <class T>
constexpr bool takes_table_id(uint8_t table_id) {
  const auto& ranges = zederi9::table_traits<T>::table_id_ranges;
  for (size_t i = 0; i + 1 < std::size(ranges); i += 2)
    if (table_id >= ranges[i] && table_id <= ranges[i + 1]) return true;
  return false;
}

// Attaches the decoder of table T for (table_id, extension) when the PID is read for T and T
// takes the key; nothing when it does not. A short-form table is keyed (table_id, 0). A table
// attached directly gets a handle of its own, fed from the demultiplexer; the PMT only for a
// program the PAT maps to this PID.
template <class T>
std::optional<bool> DumpCore::State::attach_table(PidState& s, uint8_t table_id,
                                                  uint16_t extension) {
  using traits = zederi9::table_traits<T>;
  if ((s.roles & read_for<T>()) == 0 || !takes_table_id<T>(table_id)) return std::nullopt;
  if (traits::keyed_by_table_id && extension != 0) return std::nullopt;
  const typename traits::callback callback = &on_table<T>;
  if constexpr (zederi9::detail::demultiplexed<T>()) {
    return traits::attach_fn(s.handle, table_id, extension, callback, &s);
  } else if constexpr (std::is_invocable_v<decltype(traits::attach_fn), sectab_t*, uint16_t,
                                           typename traits::callback, void*>) {
    if ((s.roles & kRoleEveryTable) == 0 && !mapped(s, extension)) return false;
    return attach_side(
        s, table_id, extension,
        [&](sectab_t* side) { return traits::attach_fn(side, extension, callback, &s); },
        traits::detach_fn);
  } else {
    return attach_side(
        s, table_id, extension,
        [&](sectab_t* side) { return traits::attach_fn(side, callback, &s); }, traits::detach_fn);
  }
}

// Called by a demultiplexer for a (table_id, extension) that no decoder takes yet: attaches the
// decoder of the table list that the PID's roles call for, if any.
bool DumpCore::State::attach(PidState& s, uint8_t table_id, uint16_t extension) {
#define ZEDERI9_TABLE(name, record, ...)                                                 \
  if (const std::optional<bool> attached = attach_table<record>(s, table_id, extension)) \
    return *attached;
#include <zederi9/tables.def>
  return false;
}

bool DumpCore::State::first_time(uint16_t pid, const Identity& id) {
  SeenKey key{
      static_cast<uint64_t>(pid) << 24 | static_cast<uint64_t>(id.table_id) << 16 | id.extension,
      id.extra};
  auto [it, inserted] = seen.try_emplace(key, 0);
  if (!id.versioned) {
    if (!inserted && it->second == id.fingerprint) return false;
    it->second = id.fingerprint;
    return true;
  }
  const uint64_t bit = 1ull << ((id.version & 0x1F) + (id.current_next ? 32 : 0));
  if (it->second & bit) return false;
  it->second |= bit;
  return true;
}

namespace {

bool known_table_id(uint8_t table_id) {
#define ZEDERI9_TABLE(name, record, ...) \
  if (takes_table_id<record>(table_id)) return true;
#include <zederi9/tables.def>
  return false;
}

// A packet that starts a section of a table of the list: payload_unit_start_indicator, not
// scrambled, a payload that is no PES packet (whose start code 00 00 01 reads as a
// pointer_field of 0 and table_id 0x00), and a known table_id after the pointer_field.
bool starts_known_section(const uint8_t* packet) {
  if ((packet[3] & 0xC0) != 0) return false;
  const int table_id = starting_table_id(packet);
  if (table_id < 0 || !known_table_id(static_cast<uint8_t>(table_id))) return false;
  size_t at = 4;
  if (packet[3] & 0x20) at += 1 + size_t{packet[4]};
  return !(at + 3 <= 188 && packet[at] == 0x00 && packet[at + 1] == 0x00 && packet[at + 2] == 0x01);
}

}  // namespace

// A PID that nothing announces is read, when --pid chose it or with --all-pids, once a packet
// starts a section of a table of the list on it. A PID carrying anything else (PES, other
// tables) stays unread.
bool DumpCore::State::read_unannounced(uint16_t pid, const uint8_t* packet) const {
  if (pid <= 0x0001 || pid >= kNullPid) return false;
  if (!options.all_pids && (options.pids.all() || !options.pids[pid])) return false;
  return starts_known_section(packet);
}

bool DumpCore::State::mapped(const PidState& s, uint16_t program_number) const {
  return std::find(s.programs.begin(), s.programs.end(), program_number) != s.programs.end();
}

template <class T>
void DumpCore::State::deliver(PidState& s, T& table) {
  const Table kind = kind_of(table);
  const auto k = static_cast<size_t>(kind);
  ++summary.delivered[k];
  tables_on.set(s.pid);
  // A table tells about the stream where it belongs: not a PAT on another PID than 0 that
  // --all-pids reads, nor the PMT of a program the PAT does not map to the PID.
  if (s.roles & zederi9::table_traits<T>::where) discover(s, table);
  observe_time(table);
  if (!options.tables[k] || !options.pids[s.pid] || done()) return;
  const Identity id = identity_of(table);
  if (!options.table_ids[id.table_id] ||
      (extensions_chosen && (!has_extension(kind) || !options.extensions[id.extension])))
    return;
  if (!options.all && !first_time(s.pid, id)) return;
  ++summary.shown[k];
  ++made;
  if (!records) return;
  Json record = table_json(table, context_of(s));
  if (s.tap) {
    const Json& extension = record["extension"];
    const Json& version = record["version"];
    Json sections = Json::array();
    for (const SectionBytes& bytes : s.tap->take_table(
             record["table_id"].get<uint8_t>(),
             extension.is_null() ? std::nullopt
                                 : std::optional<uint16_t>(extension.get<uint16_t>()),
             version.is_null() ? std::nullopt : std::optional<uint8_t>(version.get<uint8_t>())))
      sections.push_back(hex_string(bytes));
    record["sections"] = std::move(sections);
  }
  emit(std::move(record));
}

RecordContext DumpCore::State::context_of(const PidState& s) const {
  RecordContext context;
  context.pid = s.pid;
  context.gps_utc_offset = gps_utc_offset;
  context.psi_descriptors = atsc ? Context::atsc : Context::mpeg_dvb;
  context.input = options.input ? &*options.input : nullptr;
  context.packet = packet_index;
  context.time = arrival ? std::optional<StreamTime>(StreamTime{*arrival, TimeSource::arrival})
                         : clock.at(packet_index);
  return context;
}

// The PID's decoders read the packet; with --hex its tap reads it first, so that a drop the
// library reports while it reads the packet finds the section it concerns.
void DumpCore::State::push_packet(PidState& s, const uint8_t* packet) {
  if (s.tap) s.tap->push(packet);
  sectab_packet_push(s.handle, packet);
}

// A record for a section the library dropped (--hex): its reason, where and when, its bytes
// (null when the tap has no section for the drop). The filters of PIDs, table_ids and
// extensions apply to it; the --table names do not (a section that was dropped is no table).
void DumpCore::State::dropped_section(PidState& s, const char* text) {
  const std::optional<SectionBytes> bytes = s.tap->claim(text);
  if (!options.pids[s.pid] || done() || !records) return;
  const bool has_table_id = bytes && !bytes->empty();
  if (has_table_id ? !options.table_ids[(*bytes)[0]] : !options.table_ids.all()) return;
  if (extensions_chosen) {
    if (!bytes || bytes->size() < 5 || ((*bytes)[1] & 0x80) == 0 ||
        !options.extensions[static_cast<size_t>((*bytes)[3] << 8 | (*bytes)[4])])
      return;
  }
  Json record;
  record["dropped"] = library_message(text);
  record["pid"] = s.pid;
  record["table_id"] = has_table_id ? Json((*bytes)[0]) : Json(nullptr);
  set_record_position(record, context_of(s));
  record["hex"] = bytes ? Json(hex_string(*bytes)) : Json(nullptr);
  emit(std::move(record));
}

// A record goes out at once when its time is known and none is waiting before it.
void DumpCore::State::emit(Json record) {
  // Live input gives every record its arrival time: nothing waits.
  if (clock.has_rate() || arrival) {
    give_times();
    records(record);
    dismantle(record);
    return;
  }
  waiting.push_back(std::move(record));
  if (waiting.size() > kWaitingRecords) {
    records(waiting.front());
    dismantle(waiting.front());
    waiting.pop_front();
  }
}

// The waiting records, once the rate is known (or at the end of the input, whatever is known).
void DumpCore::State::give_times() {
  while (!waiting.empty()) {
    Json& record = waiting.front();
    set_record_time(record, clock.at(record["packet"].get<uint64_t>()));
    records(record);
    dismantle(record);
    waiting.pop_front();
  }
}

void DumpCore::State::discover(PidState&, const sectab_pat_t& pat) {
  map.on_pat(pat);
  for (const sectab_pat_program_t* p = pat.p_first_program; p != nullptr; p = p->p_next) {
    if (p->i_number == 0)
      add_role(p->i_pid, kRoleDvbSi);
    else
      add_program(p->i_pid, p->i_number);
  }
}

void DumpCore::State::discover(PidState& s, const sectab_pmt_t& pmt) {
  if (!mapped(s, pmt.i_program_number)) return;
  map.on_pmt(s.pid, pmt);
  for (const sectab_pmt_es_t* es = pmt.p_first_es; es != nullptr; es = es->p_next) {
    if (es->i_type == 0x86) add_role(es->i_pid, kRoleScte35);
    // Private sections (0x05) that an application_signalling descriptor (0x6F) marks as the
    // service's AIT (ETSI TS 102 809 5.3.5); any other private sections stream may carry the
    // program's in-band cable emergency alerts (SCTE 18), besides those on the PSIP base PID.
    if (es->i_type == 0x05) {
      bool signalled = false;
      for (const sectab_descriptor_t* d = es->p_first_descriptor; d != nullptr; d = d->p_next)
        signalled = signalled || d->i_tag == 0x6F;
      add_role(es->i_pid, signalled ? kRoleAit : kRoleScte18);
    }
    // AC-3 and E-AC-3 as stream types of their own are ATSC's (DVB carries them as 0x06).
    if (es->i_type == 0x81 || es->i_type == 0x87) atsc = true;
  }
  // The registration descriptor of ATSC A/53: format_identifier "GA94".
  for (const sectab_descriptor_t* d = pmt.p_first_descriptor; d != nullptr; d = d->p_next)
    if (d->i_tag == 0x05 && d->i_length >= 4 && d->p_data[0] == 'G' && d->p_data[1] == 'A' &&
        d->p_data[2] == '9' && d->p_data[3] == '4')
      atsc = true;
}

// The MGT names the PIDs of the ATSC EIT-k (table types 0x0100-0x017F) and of the channel and
// event ETTs (0x0004, 0x0200-0x027F).
void DumpCore::State::discover(PidState&, const sectab_atsc_mgt_t& mgt) {
  for (const sectab_atsc_mgt_table_t* t = mgt.p_first_table; t != nullptr; t = t->p_next) {
    const uint16_t type = t->i_table_type;
    if (type >= 0x0100 && type <= 0x017F)
      add_role(t->i_table_type_pid, kRoleAtscEit);
    else if (type == 0x0004 || (type >= 0x0200 && type <= 0x027F))
      add_role(t->i_table_type_pid, kRoleAtscEtt);
    else
      continue;
    map.on_psip_pid(t->i_table_type_pid);
  }
}

DumpCore::DumpCore(const CoreOptions& options, RecordSink records, MessageSink messages)
    : state_(std::make_unique<State>(options, std::move(records), std::move(messages))) {
  state_->add_role(0x0000, kRolePat);
  state_->add_role(0x0001, kRoleCat);
  for (uint16_t pid = 0x0010; pid <= 0x0014; ++pid) state_->add_role(pid, kRoleDvbSi);
  state_->add_role(kDitPid, kRoleDit);
  state_->add_role(kSitPid, kRoleSit);
  state_->add_role(kPsipBasePid, kRolePsip);
}

DumpCore::~DumpCore() = default;

void DumpCore::push(const uint8_t* packet) {
  State& st = *state_;
  st.packet_index = st.summary.packets++;
  st.map.count_packet(packet);
  const uint16_t pid = static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]);
  // The clock reads the packets that carry a PCR, in their adaptation field; the rate it finds
  // gives their time to the records waiting for it (a UTC time finds it as its table is shown).
  if ((packet[3] & 0x20) != 0) {
    const PcrField field = read_pcr_field(packet);
    if (field.pcr) {
      st.clock.tick(st.packet_index, pid, field);
      if (!st.waiting.empty() && st.clock.has_rate()) st.give_times();
    }
  }
  PidCounters& counters = st.summary.pids[pid];
  ++counters.packets;
  // transport_error_indicator: the demodulator could not correct the packet.
  if (packet[1] & 0x80) {
    ++counters.transport_errors;
    return;
  }
  PidState* s = st.pids[pid].get();
  if (s == nullptr) {
    if (!st.read_unannounced(pid, packet)) {
      // Most such packets carry elementary streams and go no further than this test: only
      // one that starts a section, or one of a PID already held, is looked at.
      if (((packet[1] & 0x40) != 0 || st.holding[pid]) && pid > 0x0001 && pid < kNullPid &&
          (packet[3] & 0x10) != 0)
        st.hold(pid, packet);
      return;
    }
    st.add_role(pid, st.options.all_pids ? kRoleAllPids : kRoleChosen);
    if ((s = st.pids[pid].get()) == nullptr) return;
  }
  if (pid == kPsipBasePid) st.atsc = true;
  // A packet without payload carries no section bytes, and its continuity_counter does not
  // advance (ISO/IEC 13818-1 2.4.3.3): it is not pushed.
  if ((packet[3] & 0x10) == 0) return;
  st.push_packet(*s, packet);
  if (!st.to_release.empty()) st.release_held();
}

void DumpCore::finish() {
  state_->clock.finish(state_->packet_index);
  state_->give_times();
}

bool DumpCore::done() const { return state_->done(); }

void DumpCore::set_arrival(std::optional<double> seconds) { state_->arrival = seconds; }

const Summary& DumpCore::summary() const { return state_->summary; }

Json DumpCore::summary_json() const {
  const State& st = *state_;
  const Summary& sum = st.summary;
  Json j;
  j["packets"] = sum.packets;
  // The stream's rate from its PCR clock; a PID's rate is its share of the packets times it.
  const std::optional<double> bitrate = st.map.bitrate();
  auto rate = [&](uint64_t packets) {
    if (!bitrate || sum.packets == 0) return Json(nullptr);
    return Json(
        std::llround(*bitrate * static_cast<double>(packets) / static_cast<double>(sum.packets)));
  };
  j["bitrate"] = rate(sum.packets);
  j["bitrate_pcr_pid"] = bitrate ? Json(*st.map.clock_pid()) : Json(nullptr);
  Json pids = Json::array();
  PidCounters total;
  uint64_t scrambled = 0;
  for (size_t pid = 0; pid < kPidCount; ++pid) {
    const PidCounters& c = sum.pids[pid];
    total.continuity_errors += c.continuity_errors;
    total.duplicates += c.duplicates;
    total.crc_errors += c.crc_errors;
    total.transport_errors += c.transport_errors;
    if (c.packets == 0) continue;
    Json p;
    p["pid"] = pid;
    Json roles = Json::array();
    if (st.pids[pid])
      for (size_t r = 0; r < kRoleNames.size(); ++r)
        if (st.pids[pid]->roles & (1u << r)) roles.push_back(kRoleNames[r]);
    p["read_for"] = std::move(roles);
    p["roles"] = st.map.roles_json(static_cast<uint16_t>(pid));
    p["packets"] = c.packets;
    p["bitrate"] = rate(c.packets);
    p["scrambled_packets"] = st.map.scrambled(static_cast<uint16_t>(pid));
    scrambled += st.map.scrambled(static_cast<uint16_t>(pid));
    p["continuity_errors"] = c.continuity_errors;
    p["duplicates"] = c.duplicates;
    p["crc_errors"] = c.crc_errors;
    p["transport_errors"] = c.transport_errors;
    pids.push_back(std::move(p));
  }
  j["pids"] = std::move(pids);
  j["continuity_errors"] = total.continuity_errors;
  j["duplicates"] = total.duplicates;
  j["crc_errors"] = total.crc_errors;
  j["transport_errors"] = total.transport_errors;
  j["scrambled_packets"] = scrambled;
  Json dropped;
  for (size_t d = 0; d < kDropCount; ++d) dropped[drop_name(static_cast<Drop>(d))] = sum.dropped[d];
  j["sections_dropped"] = std::move(dropped);
  Json reasons = Json::object();
  for (const auto& [reason, count] : sum.drop_reasons) reasons[reason] = count;
  j["drop_reasons"] = std::move(reasons);
  Json undecoded = Json::object();
  for (unsigned t = 0; t < 256; ++t)
    if (sum.undecoded[t] != 0) undecoded[hex_byte(t)] = sum.undecoded[t];
  j["sections_undecoded"] = std::move(undecoded);
  Json tables;
  for (size_t t = 0; t < kTableCount; ++t) {
    Json counts;
    counts["delivered"] = sum.delivered[t];
    counts["shown"] = sum.shown[t];
    tables[table_name(static_cast<Table>(t))] = std::move(counts);
  }
  j["tables"] = std::move(tables);
  j["services"] = st.map.services_json();
  Json notices = Json::array();
  for (const std::string& notice : st.map.notices(sum)) notices.push_back(notice);
  // A PID chosen with --pid from which no table came: nothing on it was decodable.
  if (!st.options.pids.all())
    for (size_t pid = 0; pid < kPidCount; ++pid) {
      if (!st.options.pids[pid] || st.tables_on[pid]) continue;
      char where[48];
      std::snprintf(where, sizeof where, "PID 0x%04zx (chosen with --pid): ", pid);
      const uint64_t n = sum.pids[pid].packets;
      notices.push_back(std::string(where) +
                        (n == 0 ? "no packets"
                                : "no table decoded from its " + std::to_string(n) + " packet" +
                                      (n == 1 ? "" : "s")));
    }
  j["notices"] = std::move(notices);
  j["errors"] = sum.errors();
  return j;
}

}  // namespace zddump
