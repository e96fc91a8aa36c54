#include "tr101290.h"

#include <zederi9/zederi9.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "stream_clock.h"

namespace zddump {

namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kCatPid = 0x0001;
constexpr uint16_t kNullPid = 0x1FFF;
constexpr size_t kPidCount = 8192;
// Sync acquired after 5 good sync bytes in a row, lost after 2 bad ones in a row (the
// standard's hysteresis).
constexpr int kSyncLostAfter = 2;
constexpr int kSyncFoundAfter = 5;

struct IndicatorInfo {
  const char* number;
  const char* name;
  int priority;
};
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
    {"2.5", "PTS_error", 2},
    {"2.6", "CAT_error", 2},
}};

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
};

struct Continuity {
  bool seen = false;
  uint8_t cc = 0;
  bool repeated = false;  // the last packet repeated the one before
};

}  // namespace

struct PsiPid;

struct Tr101290::State {
  Tr101290Options options;
  std::array<IndicatorCount, kIndicatorCount> counts{};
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
  // PCR checks on the PCR_PIDs of the PMTs: the last PCR of each.
  std::vector<std::optional<uint64_t>> last_pcr = std::vector<std::optional<uint64_t>>(kPidCount);
  std::bitset<kPidCount> pcr_pids;
  std::bitset<kPidCount> es_pids;  // the elementary streams the PMTs refer to
  std::bitset<kPidCount> pmt_pids;
  bool cat_seen = false;

  std::vector<Watch> watches;
  std::vector<int32_t> pid_watch = std::vector<int32_t>(kPidCount, -1);  // 1.6, 1.5, 1.3
  std::vector<int32_t> pts_watch = std::vector<int32_t>(kPidCount, -1);  // 2.5
  double next_deadline = 0;

  std::vector<std::unique_ptr<PsiPid>> psi = std::vector<std::unique_ptr<PsiPid>>(kPidCount);

  explicit State(const Tr101290Options& o) : options(o) {}
  ~State();

  void fire(Indicator i, uint16_t pid) {
    IndicatorCount& c = counts[static_cast<size_t>(i)];
    const Occurrence o{index, time, pid};
    if (c.count++ == 0) c.first = o;
    c.last = o;
    c.pids.set(pid & 0x1FFF);
  }
  int32_t watch(Indicator i, uint16_t pid, double limit) {
    watches.push_back(Watch{i, pid, limit, time, false});
    if (time) next_deadline = std::min(next_deadline, *time + limit);
    return static_cast<int32_t>(watches.size() - 1);
  }
  void refresh(int32_t w) {
    if (w < 0) return;
    watches[static_cast<size_t>(w)].last = time;
    watches[static_cast<size_t>(w)].fired = false;
  }
  void check_watches();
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
  if (pmt_pids[pid] && table_id == 0x02) {
    refresh(pid_watch[pid]);
    // The decoders take PCR_PID from the section that starts a table (its first two payload
    // bytes) and leave it to the caller of sectab_pmt_sections_decode; every PMT section
    // carries it.
    const size_t payload =
        section->p_payload_start == nullptr
            ? 0
            : static_cast<size_t>(section->p_payload_end - section->p_payload_start);
    const uint16_t pcr_pid = section->p_payload_start != nullptr && payload >= 2
                                 ? static_cast<uint16_t>((section->p_payload_start[0] & 0x1F) << 8 |
                                                         section->p_payload_start[1])
                                 : kNullPid;
    sectab_pmt_t pmt;
    sectab_pmt_init(&pmt, section->i_extension, section->i_version, section->b_current_next,
                    pcr_pid);
    sectab_pmt_sections_decode(&pmt, section);
    if (section->b_current_next) on_pmt(pmt);
    sectab_pmt_empty(&pmt);
  }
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

// Each gap fires when the clock passes its limit; the earliest deadline saves walking the list
// on every packet.
void Tr101290::State::check_watches() {
  if (!time || *time <= next_deadline) return;
  double next = INFINITY;
  for (Watch& w : watches) {
    if (!w.last) w.last = time;
    if (!w.fired && *time - *w.last > w.limit) {
      fire(w.indicator, w.pid);
      w.fired = true;
    }
    if (!w.fired) next = std::min(next, *w.last + w.limit);
  }
  next_deadline = next;
}

void Tr101290::State::read_psi(uint16_t pid, const uint8_t* packet) {
  if (PsiPid* p = psi[pid].get()) sectab_packet_push(p->handle, packet);
}

Tr101290::Tr101290(const Tr101290Options& options) : state_(std::make_unique<State>(options)) {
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
  if (arrival) st.time = arrival;

  // 1.1 and 1.2: a packet without its sync byte is counted and otherwise not read.
  if (packet[0] != 0x47) {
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

  // 2.3: PCRs of each program's PCR_PID.
  if (h.pcr && st.pcr_pids[h.pid]) {
    std::optional<uint64_t>& last = st.last_pcr[h.pid];
    if (last && !h.discontinuity) {
      const uint64_t delta = (*h.pcr + kPcrWrap - *last) % kPcrWrap;
      const double seconds = static_cast<double>(delta) / kPcrHz;
      const bool backwards = delta > kPcrWrap / 2;
      if (backwards || seconds > st.options.pcr_discontinuity)
        st.fire(Indicator::pcr_discontinuity_indicator_error, h.pid);
      if (!backwards && seconds > st.options.pcr_repetition)
        st.fire(Indicator::pcr_repetition_error, h.pid);
    }
    last = h.pcr;
  }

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

const IndicatorCount& Tr101290::count(Indicator indicator) const {
  return state_->counts[static_cast<size_t>(indicator)];
}

bool Tr101290::first_priority_fired() const {
  for (size_t i = 0; i < kIndicatorCount; ++i)
    if (kIndicators[i].priority == 1 && state_->counts[i].count != 0) return true;
  return false;
}

std::optional<double> Tr101290::now() const { return state_->time; }

const char* indicator_number(Indicator i) { return info(i).number; }
const char* indicator_name(Indicator i) { return info(i).name; }
int indicator_priority(Indicator i) { return info(i).priority; }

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

Json Tr101290::records() const {
  Json out = Json::array();
  for (size_t i = 0; i < kIndicatorCount; ++i) {
    const IndicatorCount& c = state_->counts[i];
    Json r;
    r["tr101290"] = kIndicators[i].number;
    r["indicator"] = kIndicators[i].name;
    r["priority"] = kIndicators[i].priority;
    r["count"] = c.count;
    r["first"] = c.count ? occurrence_json(c.first) : Json(nullptr);
    r["last"] = c.count ? occurrence_json(c.last) : Json(nullptr);
    Json pids = Json::array();
    for (size_t pid = 0; pid < kPidCount; ++pid)
      if (c.pids[pid]) pids.push_back(pid);
    r["pids"] = std::move(pids);
    out.push_back(std::move(r));
  }
  return out;
}

std::string Tr101290::report_text() const {
  std::string out = "TR 101 290\n";
  for (size_t i = 0; i < kIndicatorCount; ++i) {
    const IndicatorCount& c = state_->counts[i];
    char line[128];
    std::snprintf(line, sizeof line, "  %s %-34s %llu", kIndicators[i].number, kIndicators[i].name,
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

}  // namespace zddump
