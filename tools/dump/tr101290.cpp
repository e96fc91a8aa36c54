#include "tr101290.h"

#include <strings.h>
#include <zederi9/zederi9.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "stream_clock.h"

namespace zddump {

namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kCatPid = 0x0001;
constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint16_t kNitPid = 0x0010;
constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kEitPid = 0x0012;
constexpr uint16_t kTdtPid = 0x0014;
constexpr size_t kPidCount = 8192;
// Sync acquired after 5 good sync bytes in a row, lost after 2 bad ones in a row (the
// standard's hysteresis).
constexpr int kSyncLostAfter = 2;
constexpr int kSyncFoundAfter = 5;
// The sections whose repetition is watched, at most (the stream cannot make the core grow
// without bound; a large multiplex's full EIT schedule is some tens of thousands).
constexpr size_t kMaxSiSections = size_t{1} << 17;

struct IndicatorInfo {
  const char* number;
  const char* name;
  int priority;
  const char* table = nullptr;
};
constexpr const char* kSiRepetition = "SI_repetition_error";
constexpr std::array<IndicatorInfo, kIndicatorCount> kIndicators = {{
    {"1.1", "TS_sync_loss", 1},
    {"1.2", "Sync_byte_error", 1},
    {"1.3", "PAT_error", 1},
    {"1.4", "Continuity_count_error", 1},
    {"1.5", "PMT_error", 1},
    {"1.6", "PID_error", 1},
    {"2.1", "Transport_error", 2},
    {"2.2", "CRC_error", 2},
    {"2.3", "PCR_repetition_error", 2},
    {"2.3", "PCR_discontinuity_indicator_error", 2},
    {"2.4", "PCR_accuracy_error", 2},
    {"2.5", "PTS_error", 2},
    {"2.6", "CAT_error", 2},
    {"3.1", "NIT_error", 3},
    {"3.2", kSiRepetition, 3, "NIT_actual"},
    {"3.2", kSiRepetition, 3, "NIT_other"},
    {"3.2", kSiRepetition, 3, "BAT"},
    {"3.2", kSiRepetition, 3, "SDT_actual"},
    {"3.2", kSiRepetition, 3, "SDT_other"},
    {"3.2", kSiRepetition, 3, "EIT_pf_actual"},
    {"3.2", kSiRepetition, 3, "EIT_pf_other"},
    {"3.2", kSiRepetition, 3, "EIT_schedule_actual"},
    {"3.2", kSiRepetition, 3, "EIT_schedule_other"},
    {"3.2", kSiRepetition, 3, "TDT"},
    {"3.2", kSiRepetition, 3, "TOT"},
    {"3.5", "SDT_error", 3},
    {"3.6", "EIT_error", 3},
}};
static_assert(static_cast<size_t>(Indicator::eit_error) + 1 == kIndicatorCount);
static_assert(static_cast<size_t>(Indicator::si_repetition_tot) -
                  static_cast<size_t>(Indicator::si_repetition_nit_actual) + 1 ==
              kSiTableCount);

const IndicatorInfo& info(Indicator i) { return kIndicators[static_cast<size_t>(i)]; }

// The header fields the measurement reads, from a 188-byte packet.
struct Header {
  uint16_t pid;
  bool transport_error;
  bool unit_start;
  uint8_t scrambling;
  bool has_adaptation;
  bool has_payload;
  uint8_t cc;
  bool discontinuity = false;
  std::optional<uint64_t> pcr;  // in 27 MHz ticks
  size_t payload = 188;         // where the payload starts; 188 when there is none
};

Header read_header(const uint8_t* p) {
  Header h;
  h.transport_error = (p[1] & 0x80) != 0;
  h.unit_start = (p[1] & 0x40) != 0;
  h.pid = static_cast<uint16_t>((p[1] & 0x1F) << 8 | p[2]);
  h.scrambling = static_cast<uint8_t>(p[3] >> 6);
  h.has_adaptation = (p[3] & 0x20) != 0;
  h.has_payload = (p[3] & 0x10) != 0;
  h.cc = p[3] & 0x0F;
  size_t at = 4;
  if (h.has_adaptation) {
    at = 5 + size_t{p[4]};
    // An adaptation field that runs past the packet is not read, and leaves no payload.
    const PcrField field = read_pcr_field(p);
    if (!field.ok) return h;
    h.discontinuity = field.discontinuity;
    h.pcr = field.pcr;
  }
  if (h.has_payload && at < 188) h.payload = at;
  return h;
}

// True when a PES packet starts in this payload with a PTS (PTS_DTS_flags 10 or 11). Stream ids
// without the optional PES header (program_stream_map, padding, private_stream_2, ECM, EMM,
// DSM-CC, H.222.1 type E, directory) carry none.
bool pes_has_pts(const uint8_t* p, size_t at) {
  if (at + 9 > 188) return false;
  if (p[at] != 0x00 || p[at + 1] != 0x00 || p[at + 2] != 0x01) return false;
  const uint8_t stream_id = p[at + 3];
  switch (stream_id) {
    case 0xBC:
    case 0xBE:
    case 0xBF:
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF8:
    case 0xFF:
      return false;
    default:
      break;
  }
  return (p[at + 6] & 0xC0) == 0x80 && (p[at + 7] & 0x80) != 0;
}

// Something that must recur within a limit: a table's sections, a PID's packets, a stream's
// PTSs. Its gap is measured from its last occurrence (or from the first known time), and fires
// once per gap.
struct Watch {
  Indicator indicator;
  uint16_t pid;
  double limit;
  std::optional<double> last;  // none until the clock has a time
  bool fired = false;
  bool active = true;  // false while the thing watched is known to be gone
  // Its entry in the deadline queue: at most one counts, the one at queued_deadline, which is
  // never later than last + limit (an entry made earlier is taken up when it comes due).
  bool queued = false;
  double queued_deadline = 0;
};

// A due time in the deadline queue, for the watch at `watch`.
struct Deadline {
  double at;
  int32_t watch;
  // The earliest on top of a std heap.
  bool operator<(const Deadline& o) const { return at > o.at; }
};

struct Continuity {
  bool seen = false;
  uint8_t cc = 0;
  bool repeated = false;  // the last packet repeated the one before
};

// A PCR of a PCR_PID: its value and where it came (packet index, time).
struct PcrMark {
  uint64_t pcr = 0;
  uint64_t packet = 0;
  std::optional<double> time;
};

// The PCRs of a PCR_PID: the last one, for repetition and jumps (2.3), and the two before the
// newest that the accuracy measurement still holds (2.4): each PCR is judged once the next one
// has come, against the line through its neighbours.
struct PcrTrack {
  std::optional<uint64_t> last;
  std::optional<PcrMark> before;   // the neighbour before the PCR awaiting judgement
  std::optional<PcrMark> pending;  // the PCR awaiting judgement
};

// One section of an SI sub-table: its repetition watch and when it last came.
struct SiSection {
  uint8_t number;
  int32_t watch;
  std::optional<double> seen;
};
struct SiSubTable {
  uint8_t version = 0;
  uint8_t last_number = 0;
  std::vector<SiSection> sections;
};

}  // namespace

struct PsiPid;

struct Tr101290::State {
  Tr101290Options options;
  IndicatorCounts counts{};
  uint64_t index = 0;
  std::optional<double> time;
  Header header{};

  // The sync byte's hysteresis.
  bool in_sync = true;
  int bad_run = 0;
  int good_run = 0;

  // The PCR clock: the PCRs of the first PID that carries them.
  PcrClock clock;

  std::vector<Continuity> continuity = std::vector<Continuity>(kPidCount);
  // PCR checks on the PCR_PIDs of the PMTs: the track of each, made at its first PCR (its place
  // in pcr, plus one; 0 before).
  std::vector<PcrTrack> pcr;
  std::vector<uint16_t> pcr_slot = std::vector<uint16_t>(kPidCount, 0);
  double pcr_accuracy_ticks;
  std::bitset<kPidCount> pcr_pids;
  std::bitset<kPidCount> es_pids;  // the elementary streams the PMTs refer to
  std::bitset<kPidCount> pmt_pids;
  bool cat_seen = false;

  std::vector<Watch> watches;
  std::vector<int32_t> pid_watch = std::vector<int32_t>(kPidCount, -1);  // 1.6, 1.5, 1.3
  std::vector<int32_t> pts_watch = std::vector<int32_t>(kPidCount, -1);  // 2.5
  // The deadlines of the watches that are running, earliest first. A watch refreshed keeps its
  // entry, which is moved to the new deadline when it comes due: a packet costs a constant, a
  // due entry a logarithm of the number of watches. The queue holds at most about twice as many
  // entries as there are watches (stale ones are dropped by a rebuild past that).
  std::vector<Deadline> deadlines;
  std::vector<int32_t> due;  // the watches come due at this packet, reused
  // Until the clock first moves past the earliest deadline known (0 at first), the watches
  // made without a time wait: they start from that first time.
  bool clock_started = false;
  double first_deadline = 0;
  std::vector<int32_t> waiting;

  std::vector<std::unique_ptr<PsiPid>> psi = std::vector<std::unique_ptr<PsiPid>>(kPidCount);

  // 3.2: the SI sub-tables by table_id and identifiers, and how many sections they watch.
  std::unordered_map<uint64_t, SiSubTable> si;
  size_t si_sections = 0;

  // The report per interval: the counts of the interval open, which started at interval_origin
  // + interval_index * options.interval.
  IntervalSink on_interval;
  IndicatorCounts interval_counts{};
  std::optional<double> interval_origin;
  uint64_t interval_index = 0;
  double interval_end = 0;
  bool interval_packets = false;  // a packet came in the interval open
  bool interval_fired = false;    // an indicator fired in it (a silence, by tick)
  bool arrival_clock = false;     // the time is the arrival time of live input

  State(const Tr101290Options& o, IntervalSink sink)
      : options(o), pcr_accuracy_ticks(o.pcr_accuracy * kPcrHz), on_interval(std::move(sink)) {}
  ~State();

  void fire_at(Indicator i, const Occurrence& o) {
    auto tally = [&](IndicatorCounts& all) {
      IndicatorCount& c = all[static_cast<size_t>(i)];
      if (c.count++ == 0) c.first = o;
      c.last = o;
      c.pids.set(o.pid & 0x1FFF);
    };
    tally(counts);
    if (on_interval) {
      tally(interval_counts);
      interval_fired = true;
    }
  }
  void fire(Indicator i, uint16_t pid) { fire_at(i, Occurrence{index, time, pid}); }
  int32_t watch(Indicator i, uint16_t pid, double limit) {
    watches.push_back(Watch{i, pid, limit, time, false});
    const auto w = static_cast<int32_t>(watches.size() - 1);
    if (time && !clock_started) first_deadline = std::min(first_deadline, *time + limit);
    schedule(w);
    return w;
  }
  void refresh(int32_t w) {
    if (w < 0) return;
    Watch& watch = watches[static_cast<size_t>(w)];
    watch.last = time;
    watch.fired = false;
    watch.active = true;
    schedule(w);
  }
  // Makes sure a running watch has an entry no later than its deadline.
  void schedule(int32_t w) {
    Watch& watch = watches[static_cast<size_t>(w)];
    if (!watch.last) {
      if (!watch.queued) {
        watch.queued = true;  // in waiting, until the clock starts
        watch.queued_deadline = INFINITY;
        waiting.push_back(w);
      }
      return;
    }
    const double at = *watch.last + watch.limit;
    if (watch.queued && watch.queued_deadline <= at) return;
    watch.queued = true;
    watch.queued_deadline = at;
    enqueue(Deadline{at, w});
  }
  void enqueue(const Deadline& d) {
    deadlines.push_back(d);
    std::push_heap(deadlines.begin(), deadlines.end());
    if (deadlines.size() > 2 * watches.size() + 64) rebuild_deadlines();
  }
  void rebuild_deadlines();
  void check_watches();
  void roll_interval(bool packet = true);
  void close_interval();
  void check_pcr(const Header& h);
  void on_si(uint16_t pid, const sectab_psi_section_t& section);
  void si_repetition(SiTable table, uint16_t pid, const sectab_psi_section_t& section);
  void read_psi(uint16_t pid, const uint8_t* packet);
  void listen(uint16_t pid);
  void on_section(uint16_t pid, sectab_psi_section_t* section);
  void on_pat(const sectab_pat_t& pat);
  void on_pmt(const sectab_pmt_t& pmt);
};

// A PID whose sections are reassembled by the library, with a gather function of this core:
// every complete section with a good CRC_32 comes here; a bad one is a message.
struct PsiPid {
  Tr101290::State* core;
  uint16_t pid;
  sectab_t* handle;
};

namespace {

void on_message(sectab_t* handle, int level, const char* text) {
  auto* p = static_cast<PsiPid*>(handle->p_user_data);
  if (level == SECTAB_MSG_ERROR && std::strstr(text, "Bad CRC_32") != nullptr)
    p->core->fire(Indicator::crc_error, p->pid);
}

void gather(sectab_t* handle, sectab_psi_section_t* section) {
  auto* p = static_cast<PsiPid*>(handle->p_user_data);
  p->core->on_section(p->pid, section);
  sectab_DeletePSISections(section);
}

// The first n (at most 4) payload bytes of a section, big-endian; none when it has fewer.
std::optional<uint32_t> leading_payload(const sectab_psi_section_t& section, size_t n) {
  if (section.p_payload_start == nullptr ||
      static_cast<size_t>(section.p_payload_end - section.p_payload_start) < n)
    return std::nullopt;
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | section.p_payload_start[i];
  return v;
}

// The table_ids a DVB SI PID may carry (ETSI EN 300 468 5.1.3), the stuffing table (0x72) on
// any of them; the PIDs without an indicator of their own take any.
bool belongs_on(uint16_t pid, uint8_t table_id) {
  if (table_id == 0x72) return true;
  switch (pid) {
    case kNitPid:
      return table_id == 0x40 || table_id == 0x41;
    case kSdtPid:
      return table_id == 0x42 || table_id == 0x46 || table_id == 0x4A;
    case kEitPid:
      return table_id >= 0x4E && table_id <= 0x6F;
    default:
      return true;
  }
}

// The SI table whose repetition a section counts for, on its own PID only.
std::optional<SiTable> si_table_of(uint16_t pid, uint8_t table_id) {
  switch (pid) {
    case kNitPid:
      if (table_id == 0x40) return SiTable::nit_actual;
      if (table_id == 0x41) return SiTable::nit_other;
      break;
    case kSdtPid:
      if (table_id == 0x42) return SiTable::sdt_actual;
      if (table_id == 0x46) return SiTable::sdt_other;
      if (table_id == 0x4A) return SiTable::bat;
      break;
    case kEitPid:
      if (table_id == 0x4E) return SiTable::eit_pf_actual;
      if (table_id == 0x4F) return SiTable::eit_pf_other;
      if (table_id >= 0x50 && table_id <= 0x5F) return SiTable::eit_schedule_actual;
      if (table_id >= 0x60 && table_id <= 0x6F) return SiTable::eit_schedule_other;
      break;
    case kTdtPid:
      if (table_id == 0x70) return SiTable::tdt;
      if (table_id == 0x73) return SiTable::tot;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The identifiers of a sub-table that its payload begins with: original_network_id for the
// SDT, transport_stream_id and original_network_id for the EIT (EN 300 468 5.2.3, 5.2.4).
size_t payload_ids(SiTable table) {
  switch (table) {
    case SiTable::sdt_actual:
    case SiTable::sdt_other:
      return 2;
    case SiTable::eit_pf_actual:
    case SiTable::eit_pf_other:
    case SiTable::eit_schedule_actual:
    case SiTable::eit_schedule_other:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

Tr101290::State::~State() {
  for (auto& p : psi) {
    if (!p) continue;
    sectab_decoder_delete(p->handle->p_decoder);
    p->handle->p_decoder = nullptr;
    sectab_delete(p->handle);
  }
}

void Tr101290::State::listen(uint16_t pid) {
  if (pid >= kNullPid || psi[pid]) return;
  auto p = std::make_unique<PsiPid>();
  p->core = this;
  p->pid = pid;
  p->handle = sectab_new(on_message, SECTAB_MSG_ERROR);
  if (p->handle == nullptr) return;
  p->handle->p_user_data = p.get();
  // Room for the longest section of any table (4096 bytes: EIT, TOT).
  p->handle->p_decoder = static_cast<sectab_decoder_t*>(
      sectab_decoder_new(gather, 4096, true, sizeof(sectab_decoder_t)));
  if (p->handle->p_decoder == nullptr) {
    sectab_delete(p->handle);
    return;
  }
  psi[pid] = std::move(p);
}

void Tr101290::State::on_section(uint16_t pid, sectab_psi_section_t* section) {
  const uint8_t table_id = section->i_table_id;
  section->p_next = nullptr;
  if (pid == kPatPid) {
    if (table_id != 0x00) {
      fire(Indicator::pat_error, pid);
      return;
    }
    refresh(pid_watch[kPatPid]);
    sectab_pat_t pat;
    sectab_pat_init(&pat, section->i_extension, section->i_version, section->b_current_next);
    sectab_pat_sections_decode(&pat, section);
    if (section->b_current_next) on_pat(pat);
    sectab_pat_empty(&pat);
    return;
  }
  if (pid == kCatPid) {
    if (table_id != 0x01) {
      fire(Indicator::cat_error, pid);
      return;
    }
    cat_seen = true;
    return;
  }
  if (pid >= kNitPid && pid <= kTdtPid) on_si(pid, *section);
  if (pmt_pids[pid] && table_id == 0x02) {
    refresh(pid_watch[pid]);
    // The decoders take PCR_PID from the section that starts a table (its first two payload
    // bytes) and leave it to the caller of sectab_pmt_sections_decode; every PMT section
    // carries it.
    const std::optional<uint32_t> first = leading_payload(*section, 2);
    const uint16_t pcr_pid = first ? static_cast<uint16_t>(*first & 0x1FFF) : kNullPid;
    sectab_pmt_t pmt;
    sectab_pmt_init(&pmt, section->i_extension, section->i_version, section->b_current_next,
                    pcr_pid);
    sectab_pmt_sections_decode(&pmt, section);
    if (section->b_current_next) on_pmt(pmt);
    sectab_pmt_empty(&pmt);
  }
}

// 3.1, 3.5, 3.6: a table on a DVB SI PID where it does not belong; 3.2: the repetition of the
// current sections of each SI table.
void Tr101290::State::on_si(uint16_t pid, const sectab_psi_section_t& section) {
  if (!belongs_on(pid, section.i_table_id)) {
    fire(pid == kNitPid   ? Indicator::nit_error
         : pid == kSdtPid ? Indicator::sdt_error
                          : Indicator::eit_error,
         pid);
    return;
  }
  const std::optional<SiTable> table = si_table_of(pid, section.i_table_id);
  if (table && section.b_current_next) si_repetition(*table, pid, section);
}

// Each section of a sub-table (table_id, table_id_extension and the payload's identifiers,
// section_number) is watched from its first arrival: it must come again within the table's
// maximum, and not again within its minimum. A new version or last_section_number ends the
// watch of the sections past the new last one.
void Tr101290::State::si_repetition(SiTable table, uint16_t pid,
                                    const sectab_psi_section_t& section) {
  const uint64_t key = uint64_t{section.i_table_id} << 48 | uint64_t{section.i_extension} << 32 |
                       leading_payload(section, payload_ids(table)).value_or(0);
  const SiInterval& limits = options.si[static_cast<size_t>(table)];
  const Indicator indicator = si_repetition_indicator(table);
  auto found = si.find(key);
  if (found == si.end()) {
    if (si_sections >= kMaxSiSections) return;
    found = si.emplace(key, SiSubTable{section.i_version, section.i_last_number, {}}).first;
  }
  SiSubTable& sub = found->second;
  if (sub.version != section.i_version || sub.last_number != section.i_last_number) {
    for (const SiSection& s : sub.sections)
      if (s.number > section.i_last_number) watches[static_cast<size_t>(s.watch)].active = false;
    sub.version = section.i_version;
    sub.last_number = section.i_last_number;
  }
  for (SiSection& s : sub.sections) {
    if (s.number != section.i_number) continue;
    if (s.seen && time && *time - *s.seen < limits.min) fire(indicator, pid);
    s.seen = time;
    refresh(s.watch);
    return;
  }
  if (si_sections >= kMaxSiSections) return;
  ++si_sections;
  sub.sections.push_back(SiSection{section.i_number, watch(indicator, pid, limits.max), time});
}

void Tr101290::State::on_pat(const sectab_pat_t& pat) {
  for (const sectab_pat_program_t* p = pat.p_first_program; p != nullptr; p = p->p_next) {
    const uint16_t pid = p->i_pid & 0x1FFF;
    listen(pid);  // the NIT (program 0) or a PMT: its CRCs are checked
    if (p->i_number == 0 || pmt_pids[pid] || pid <= kCatPid) continue;
    pmt_pids.set(pid);
    if (pid_watch[pid] < 0) pid_watch[pid] = watch(Indicator::pmt_error, pid, options.pmt_interval);
  }
}

void Tr101290::State::on_pmt(const sectab_pmt_t& pmt) {
  const uint16_t pcr_pid = pmt.i_pcr_pid & 0x1FFF;
  if (pcr_pid != kNullPid) pcr_pids.set(pcr_pid);
  for (const sectab_pmt_es_t* es = pmt.p_first_es; es != nullptr; es = es->p_next) {
    const uint16_t pid = es->i_pid & 0x1FFF;
    if (pid >= kNullPid || es_pids[pid] || pmt_pids[pid] || pid <= kCatPid) continue;
    es_pids.set(pid);
    if (pid_watch[pid] < 0) pid_watch[pid] = watch(Indicator::pid_error, pid, options.pid_timeout);
  }
}

// Each gap fires when the clock passes its limit: only the entries come due are looked at, and
// the watches that fire at the same packet fire in the order they were made.
void Tr101290::State::check_watches() {
  if (!time) return;
  if (!clock_started) {
    if (*time <= first_deadline) return;
    clock_started = true;
    for (const int32_t w : waiting) {
      Watch& watch = watches[static_cast<size_t>(w)];
      if (watch.last) continue;  // refreshed at a known time: scheduled then
      watch.queued = false;
      if (!watch.active) continue;  // it starts again when refreshed
      watch.last = time;
      schedule(w);
    }
    waiting.clear();
    waiting.shrink_to_fit();
  }
  due.clear();
  while (!deadlines.empty() && *time > deadlines.front().at) {
    const Deadline d = deadlines.front();
    std::pop_heap(deadlines.begin(), deadlines.end());
    deadlines.pop_back();
    Watch& watch = watches[static_cast<size_t>(d.watch)];
    if (!watch.queued || watch.queued_deadline != d.at) continue;  // a stale entry
    watch.queued = false;
    if (!watch.active || watch.fired || !watch.last) continue;
    const double at = *watch.last + watch.limit;
    if (*time > at) {
      watch.queued = true;  // held in due
      due.push_back(d.watch);
    } else {
      schedule(d.watch);  // refreshed since its entry was made
    }
  }
  if (due.empty()) return;
  std::sort(due.begin(), due.end());
  due.erase(std::unique(due.begin(), due.end()), due.end());
  for (const int32_t w : due) {
    Watch& watch = watches[static_cast<size_t>(w)];
    watch.queued = false;
    if (*time - *watch.last > watch.limit) {
      fire(watch.indicator, watch.pid);
      watch.fired = true;
    } else {
      schedule(w);  // past its deadline by less than a rounding: looked at again next packet
    }
  }
}

// Drops the stale entries: one entry for each running watch.
void Tr101290::State::rebuild_deadlines() {
  deadlines.clear();
  for (size_t i = 0; i < watches.size(); ++i) {
    Watch& w = watches[i];
    if (!w.queued || !w.last) continue;  // not queued, waiting or held in due
    if (!w.active || w.fired) {
      w.queued = false;
      continue;
    }
    deadlines.push_back(Deadline{w.queued_deadline, static_cast<int32_t>(i)});
  }
  std::make_heap(deadlines.begin(), deadlines.end());
}

// 2.3: the PCRs of each program's PCR_PID, their gaps and jumps. 2.4: each PCR against the one
// expected at its packet on the line through the PCRs on either side, that is at the transport
// rate measured between its neighbours (a file read at its own rate: the rate is constant
// between two PCRs); judged when the next PCR comes, its occurrence the PCR's own packet. A
// jump, a step back or the discontinuity_indicator starts the measurement again.
void Tr101290::State::check_pcr(const Header& h) {
  uint16_t& slot = pcr_slot[h.pid];
  if (slot == 0) {
    pcr.emplace_back();
    slot = static_cast<uint16_t>(pcr.size());
  }
  PcrTrack& track = pcr[slot - 1u];
  bool continuous = false;
  if (track.last && !h.discontinuity) {
    const uint64_t delta = (*h.pcr + kPcrWrap - *track.last) % kPcrWrap;
    const double seconds = static_cast<double>(delta) / kPcrHz;
    const bool backwards = delta > kPcrWrap / 2;
    if (backwards || seconds > options.pcr_discontinuity)
      fire(Indicator::pcr_discontinuity_indicator_error, h.pid);
    if (!backwards && seconds > options.pcr_repetition)
      fire(Indicator::pcr_repetition_error, h.pid);
    continuous = !backwards && seconds <= options.pcr_discontinuity;
  }
  track.last = h.pcr;
  const PcrMark next{*h.pcr, index, time};
  if (!continuous) {
    track.before.reset();
    track.pending = next;
    return;
  }
  if (track.before && track.pending && next.packet > track.before->packet) {
    const PcrMark& before = *track.before;
    const PcrMark& pending = *track.pending;
    const uint64_t span = (next.pcr + kPcrWrap - before.pcr) % kPcrWrap;
    const uint64_t part = (pending.pcr + kPcrWrap - before.pcr) % kPcrWrap;
    const double expected = static_cast<double>(span) *
                            static_cast<double>(pending.packet - before.packet) /
                            static_cast<double>(next.packet - before.packet);
    if (std::fabs(static_cast<double>(part) - expected) > pcr_accuracy_ticks)
      fire_at(Indicator::pcr_accuracy_error, Occurrence{pending.packet, pending.time, h.pid});
  }
  track.before = track.pending;
  track.pending = next;
}

// The report per interval: an interval ends at the first packet, or tick of a silent live
// input, at or past its end (one in which no packet came and nothing fired is not reported);
// packets before the first time count in the first.
void Tr101290::State::roll_interval(bool packet) {
  if (!on_interval) return;
  if (time && !interval_origin) {
    interval_origin = *time;
    interval_end = *time + options.interval;
  } else if (time && *time >= interval_end) {
    close_interval();
    // The number of whole intervals since the first, kept within what an index holds.
    const double passed =
        std::min(std::floor((*time - *interval_origin) / options.interval), 0x1p62);
    interval_index = std::max(interval_index + 1, static_cast<uint64_t>(passed));
    interval_end = *interval_origin + static_cast<double>(interval_index + 1) * options.interval;
  }
  if (packet) interval_packets = true;
}

void Tr101290::State::close_interval() {
  if ((interval_packets || interval_fired) && interval_origin) {
    const double start = *interval_origin + static_cast<double>(interval_index) * options.interval;
    on_interval(IntervalSpan{interval_index, start, interval_end}, interval_counts);
  }
  interval_counts = {};
  interval_packets = false;
  interval_fired = false;
}

void Tr101290::State::read_psi(uint16_t pid, const uint8_t* packet) {
  if (PsiPid* p = psi[pid].get()) sectab_packet_push(p->handle, packet);
}

Tr101290::Tr101290(const Tr101290Options& options, IntervalSink on_interval)
    : state_(std::make_unique<State>(
          options, options.interval > 0 ? std::move(on_interval) : IntervalSink{})) {
  State& st = *state_;
  st.listen(kPatPid);
  st.listen(kCatPid);
  // DVB SI (NIT, SDT, BAT, EIT, RST, TDT, TOT): their CRCs are checked too.
  for (uint16_t pid = 0x0010; pid <= 0x0014; ++pid) st.listen(pid);
  st.pid_watch[kPatPid] = st.watch(Indicator::pat_error, kPatPid, options.pat_interval);
}

Tr101290::~Tr101290() = default;

void Tr101290::push(const uint8_t* packet, uint64_t index, std::optional<double> arrival) {
  State& st = *state_;
  st.index = index;
  if (arrival) {
    st.time = arrival;
    st.arrival_clock = true;
  }

  // 1.1 and 1.2: a packet without its sync byte is counted and otherwise not read.
  if (packet[0] != 0x47) {
    st.roll_interval();
    st.good_run = 0;
    st.fire(Indicator::sync_byte_error, 0);
    if (st.in_sync && ++st.bad_run == kSyncLostAfter) {
      st.in_sync = false;
      st.fire(Indicator::ts_sync_loss, 0);
    }
    st.check_watches();
    return;
  }
  st.bad_run = 0;
  if (!st.in_sync && ++st.good_run >= kSyncFoundAfter) st.in_sync = true;

  const Header h = read_header(packet);
  if (!arrival) {
    st.clock.tick(index, h.pid, PcrField{true, h.discontinuity, h.pcr});
    if (st.clock.now()) st.time = st.clock.now();
  }
  st.roll_interval();
  st.check_watches();
  // 2.1: the demodulator could not correct the packet; nothing else in it is trusted.
  if (h.transport_error) {
    st.fire(Indicator::transport_error, h.pid);
    return;
  }
  if (h.pid == kNullPid) return;

  // 1.4: the counter advances by one with each packet carrying a payload, may repeat once, and
  // stays put in a packet without payload; the discontinuity_indicator allows any value.
  Continuity& c = st.continuity[h.pid];
  if (c.seen && !h.discontinuity) {
    const uint8_t expected = h.has_payload ? static_cast<uint8_t>((c.cc + 1) & 0x0F) : c.cc;
    const bool repeat = h.has_payload && h.cc == c.cc;
    if (repeat && c.repeated) {
      st.fire(Indicator::continuity_count_error, h.pid);
    } else if (h.cc != expected && !repeat) {
      st.fire(Indicator::continuity_count_error, h.pid);
    }
    c.repeated = repeat;
  } else {
    c.repeated = false;
  }
  c.seen = true;
  c.cc = h.cc;

  st.refresh(st.es_pids[h.pid] ? st.pid_watch[h.pid] : -1);

  if (h.pcr && st.pcr_pids[h.pid]) st.check_pcr(h);

  if (h.scrambling != 0) {
    // 1.3, 1.5: the PAT and the PMTs are never scrambled; 2.6: scrambled packets need a CAT.
    if (h.pid == kPatPid) st.fire(Indicator::pat_error, h.pid);
    if (st.pmt_pids[h.pid]) st.fire(Indicator::pmt_error, h.pid);
    if (!st.cat_seen) st.fire(Indicator::cat_error, h.pid);
    return;
  }
  if (!h.has_payload) return;

  // 2.5: each elementary stream's PTSs, once it has shown one.
  if (st.es_pids[h.pid] && h.unit_start && h.payload < 188 && pes_has_pts(packet, h.payload)) {
    int32_t& w = st.pts_watch[h.pid];
    if (w < 0)
      w = st.watch(Indicator::pts_error, h.pid, st.options.pts_interval);
    else
      st.refresh(w);
  }
  st.read_psi(h.pid, packet);
}

void Tr101290::tick(double arrival) {
  State& st = *state_;
  if (!st.arrival_clock || !st.time || arrival < *st.time) return;
  st.time = arrival;
  st.roll_interval(false);
  st.check_watches();
}

void Tr101290::finish() {
  if (state_->on_interval) state_->close_interval();
}

const IndicatorCount& Tr101290::count(Indicator indicator) const {
  return state_->counts[static_cast<size_t>(indicator)];
}

const IndicatorCounts& Tr101290::counts() const { return state_->counts; }

bool Tr101290::first_priority_fired() const {
  for (size_t i = 0; i < kIndicatorCount; ++i)
    if (kIndicators[i].priority == 1 && state_->counts[i].count != 0) return true;
  return false;
}

std::optional<double> Tr101290::now() const { return state_->time; }

const char* indicator_number(Indicator i) { return info(i).number; }
const char* indicator_name(Indicator i) { return info(i).name; }
int indicator_priority(Indicator i) { return info(i).priority; }
const char* indicator_table(Indicator i) { return info(i).table; }

Indicator si_repetition_indicator(SiTable t) {
  return static_cast<Indicator>(static_cast<size_t>(Indicator::si_repetition_nit_actual) +
                                static_cast<size_t>(t));
}
const char* si_table_name(SiTable t) { return indicator_table(si_repetition_indicator(t)); }
std::optional<SiTable> si_table_from_name(const std::string& name) {
  for (size_t t = 0; t < kSiTableCount; ++t)
    if (::strcasecmp(name.c_str(), si_table_name(static_cast<SiTable>(t))) == 0)
      return static_cast<SiTable>(t);
  return std::nullopt;
}

bool parse_si_interval(const std::string& text, bool minimum, Tr101290Options& options,
                       std::string& error) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    error = "'" + text + "' is not TABLE=S";
    return false;
  }
  const std::string name = text.substr(0, eq), value = text.substr(eq + 1);
  const std::optional<SiTable> table = si_table_from_name(name);
  if (!table) {
    error = "'" + name + "' is not an SI table (";
    for (size_t t = 0; t < kSiTableCount; ++t)
      error += std::string(t ? ", " : "") + si_table_name(static_cast<SiTable>(t));
    error += ")";
    return false;
  }
  char* end = nullptr;
  const double seconds = value.empty() ? NAN : std::strtod(value.c_str(), &end);
  if (!std::isfinite(seconds) || *end != '\0' || seconds < 0 || (!minimum && seconds == 0)) {
    error = "'" + value + "' is not a number of seconds " + (minimum ? "(0 or more)" : "above 0");
    return false;
  }
  SiInterval& interval = options.si[static_cast<size_t>(*table)];
  (minimum ? interval.min : interval.max) = seconds;
  return true;
}

namespace {

Json occurrence_json(const Occurrence& o) {
  Json j;
  j["packet"] = o.packet;
  j["time"] = o.time ? Json(*o.time) : Json(nullptr);
  j["pid"] = o.pid;
  return j;
}

std::string occurrence_text(const Occurrence& o) {
  char buf[64];
  if (o.time)
    std::snprintf(buf, sizeof buf, "packet %llu (%.6f s)",
                  static_cast<unsigned long long>(o.packet), *o.time);
  else
    std::snprintf(buf, sizeof buf, "packet %llu", static_cast<unsigned long long>(o.packet));
  return buf;
}

}  // namespace

Json tr101290_records(const IndicatorCounts& counts, const IntervalSpan* interval) {
  Json out = Json::array();
  for (size_t i = 0; i < kIndicatorCount; ++i) {
    const IndicatorCount& c = counts[i];
    Json r;
    r["tr101290"] = kIndicators[i].number;
    r["indicator"] = kIndicators[i].name;
    if (kIndicators[i].table) r["si_table"] = kIndicators[i].table;
    r["priority"] = kIndicators[i].priority;
    r["count"] = c.count;
    r["first"] = c.count ? occurrence_json(c.first) : Json(nullptr);
    r["last"] = c.count ? occurrence_json(c.last) : Json(nullptr);
    Json pids = Json::array();
    for (size_t pid = 0; pid < kPidCount; ++pid)
      if (c.pids[pid]) pids.push_back(pid);
    r["pids"] = std::move(pids);
    if (interval)
      r["interval"] = {
          {"index", interval->index}, {"start", interval->start}, {"end", interval->end}};
    out.push_back(std::move(r));
  }
  return out;
}

std::string tr101290_text(const IndicatorCounts& counts, const IntervalSpan* interval) {
  char line[160];
  std::string out = "TR 101 290";
  if (interval) {
    std::snprintf(line, sizeof line, ", interval %llu (%.6f s to %.6f s)",
                  static_cast<unsigned long long>(interval->index), interval->start, interval->end);
    out += line;
  }
  out += "\n";
  for (size_t i = 0; i < kIndicatorCount; ++i) {
    const IndicatorCount& c = counts[i];
    std::string name = kIndicators[i].name;
    if (kIndicators[i].table) name = name + " " + kIndicators[i].table;
    std::snprintf(line, sizeof line, "  %s %-40s %llu", kIndicators[i].number, name.c_str(),
                  static_cast<unsigned long long>(c.count));
    out += line;
    if (c.count != 0) {
      out += ", first " + occurrence_text(c.first) + ", last " + occurrence_text(c.last) + ", PID";
      size_t shown = 0;
      for (size_t pid = 0; pid < kPidCount && shown < 8; ++pid)
        if (c.pids[pid]) {
          std::snprintf(line, sizeof line, "%s 0x%04zx", shown ? "," : "", pid);
          out += line;
          ++shown;
        }
      if (c.pids.count() > shown) out += ", ...";
    }
    out += "\n";
  }
  return out;
}

Json Tr101290::records() const { return tr101290_records(state_->counts); }
std::string Tr101290::report_text() const { return tr101290_text(state_->counts); }

}  // namespace zddump
