// When each table of the sample is sent, and the multiplexer that turns those sendings into
// packets.
//
// The multiplex runs at a fixed rate of kPacketsPerSecond packets. A table is queued on its PID
// when its time comes; every packet slot takes the next packet of the next PID (round robin over
// the PIDs that have packets waiting), so the packets of a long table are interleaved with the
// other PIDs, and a slot with nothing waiting carries a null packet. Each PID keeps its own
// continuity counter from one table to the next.
#include <algorithm>
#include <map>

#include "model_common.h"
#include "psip_writer.h"

namespace zdsample {

namespace {

constexpr uint32_t kPacketsPerSecond = 80;

struct Periodic {
  TableKind kind;
  uint16_t pid;
  uint16_t key;
  uint32_t period_ms;
  uint32_t phase_ms;
  uint8_t (*version)(uint16_t key, uint32_t ms);
};

uint8_t first_version(uint16_t, uint32_t) { return 0; }
uint8_t pmt_version(uint16_t program, uint32_t ms) {
  return program == kPrograms[0].number && ms >= kPmtChangeMs ? 1 : 0;
}
uint8_t sdt_version(uint16_t, uint32_t ms) { return ms >= kSdtChangeMs ? 1 : 0; }

// Repetition intervals as the DVB guidelines ask (ETSI TR 101 290 and TR 101 211: PAT and PMT
// at most 0.5 s apart, SDT and EIT present/following of the actual multiplex 2 s, NIT and the
// schedule 10 s) and as ATSC A/65 asks (MGT 150 ms, VCT 400 ms, STT 1 s, EIT-0 0.5 s); the
// TDT, the TOT and the ETTs come more often than they must, so that each is sent more than once.
std::vector<Periodic> periodic_tables() {
  std::vector<Periodic> t = {
      {TableKind::Pat, kPatPid, 0, 250, 0, first_version},
      {TableKind::Pmt, kPrograms[0].pmt_pid, kPrograms[0].number, 250, 20, pmt_version},
      {TableKind::Pmt, kPrograms[1].pmt_pid, kPrograms[1].number, 250, 40, pmt_version},
      {TableKind::Cat, kCatPid, 0, 1000, 60, first_version},
      {TableKind::Nit, kNitPid, 0, 10000, 100, first_version},
      {TableKind::Sdt, kSdtBatPid, 0, 2000, 120, sdt_version},
      {TableKind::Bat, kSdtBatPid, 0, 10000, 1120, first_version},
      {TableKind::Tdt, kTdtTotPid, 0, 5000, 200, first_version},
      {TableKind::Tot, kTdtTotPid, 0, 10000, 2700, first_version},
      {TableKind::SpliceNull, kPrograms[0].scte35_pid, 0, 2000, 300, first_version},
      {TableKind::Mgt, kPsipBasePid, 0, 150, 5, first_version},
      {TableKind::Tvct, kPsipBasePid, 0, 400, 80, first_version},
      {TableKind::Stt, kPsipBasePid, 0, 1000, 90, first_version},
      {TableKind::Sit, kSitPid, 0, 10000, 3100, first_version},
      {TableKind::Ait, kAitPid, 0, 2000, 3500, first_version},
      {TableKind::Rrt, kPsipBasePid, 0, 10000, 3300, first_version},
  };
  for (uint32_t i = 0; i < 2; ++i) {
    const Program& p = kPrograms[i];
    t.push_back({TableKind::EitPf, kEitPid, p.number, 2000, 140 + 20 * i, pf_version});
    t.push_back({TableKind::EitSchedule, kEitPid, p.number, 10000, 500 + 5000 * i, first_version});
    t.push_back({TableKind::AtscEit, kAtscEit0Pid, p.source_id, 500, 190 + 10 * i, first_version});
  }
  for (const AtscEtt& ett : atsc_etts())
    t.push_back({TableKind::AtscEtt, kAtscEtt0Pid, ett.extension, 5000, 400u + 10u * ett.extension,
                 first_version});
  return t;
}

// PAT, CAT and PMTs go one section per packet start; the SI and PSIP PIDs are packed, as
// multiplexers send them.
sectab_packetize_mode_t mode_of(uint16_t pid) {
  if (pid == kPatPid || pid == kCatPid) return SECTAB_PACKETIZE_ALIGNED;
  for (const Program& p : kPrograms)
    if (pid == p.pmt_pid || pid == p.scte35_pid) return SECTAB_PACKETIZE_ALIGNED;
  return SECTAB_PACKETIZE_PACKED;
}

class Multiplexer {
 public:
  // Queues the packets of a chain on its PID.
  void queue(uint16_t pid, const sectab_psi_section_t* chain) {
    Queue& q = queues_[pid];
    size_t count = 0;
    require(sectab_PacketizeSections(chain, pid, mode_of(pid), &q.continuity, nullptr, 0, &count) ==
                SECTAB_PACKETIZE_OK,
            "packet count");
    const size_t at = q.packets.size();
    q.packets.resize(at + count * SECTAB_TS_PACKET_SIZE);
    require(sectab_PacketizeSections(chain, pid, mode_of(pid), &q.continuity, q.packets.data() + at,
                                     count, nullptr) == SECTAB_PACKETIZE_OK,
            "packets");
  }

  bool waiting() const {
    return std::any_of(queues_.begin(), queues_.end(),
                       [](const auto& q) { return q.second.next < q.second.packets.size(); });
  }

  // One packet slot: the next waiting PID after the last one served, or a null packet.
  void slot(Bytes& out) {
    auto it = queues_.upper_bound(last_pid_);
    for (size_t tries = 0; tries < queues_.size(); ++tries, ++it) {
      if (it == queues_.end()) it = queues_.begin();
      Queue& q = it->second;
      if (q.next < q.packets.size()) {
        out.insert(out.end(), q.packets.begin() + static_cast<ptrdiff_t>(q.next),
                   q.packets.begin() + static_cast<ptrdiff_t>(q.next + SECTAB_TS_PACKET_SIZE));
        q.next += SECTAB_TS_PACKET_SIZE;
        last_pid_ = it->first;
        return;
      }
    }
    // ISO/IEC 13818-1 2.4.3.3: a null packet, payload only, of stuffing bytes.
    const uint8_t header[4] = {0x47, 0x1F, 0xFF, 0x10};
    out.insert(out.end(), header, header + 4);
    out.insert(out.end(), SECTAB_TS_PACKET_SIZE - 4, 0xFF);
  }

 private:
  struct Queue {
    Bytes packets;
    size_t next = 0;
    uint8_t continuity = 0;
  };
  std::map<uint16_t, Queue> queues_;
  uint16_t last_pid_ = 0x1FFF;
};

}  // namespace

std::vector<Emission> plan() {
  std::vector<Emission> out;
  for (const Periodic& p : periodic_tables())
    for (uint32_t ms = p.phase_ms; ms < kDurationMs; ms += p.period_ms)
      out.push_back({ms, p.kind, p.pid, p.key, p.version(p.key, ms)});
  // A new present/following the moment the film begins, without waiting for the next turn.
  out.push_back({kEventChangeMs, TableKind::EitPf, kEitPid, kPrograms[0].number,
                 pf_version(kPrograms[0].number, kEventChangeMs)});
  // The running status change, sent when it happens and once again shortly after.
  for (uint32_t ms : {kEventChangeMs, kEventChangeMs + 500})
    out.push_back({ms, TableKind::Rst, kRstPid, 0, 0});
  // A weekly test of the emergency alert system, once.
  out.push_back({kEventChangeMs + 2000, TableKind::CableAlert, kPsipBasePid, 0, 1});
  // The recording marks one discontinuity, when the film begins.
  out.push_back({kEventChangeMs, TableKind::Dit, kDitPid, 0, 0});
  // The film's start is signalled a second ahead.
  out.push_back({kEventChangeMs - 1000, TableKind::TimeSignal, kPrograms[0].scte35_pid, 0, 0});
  // So is the advertising break: the splice_insert, then the advertisement's time_signal.
  out.push_back({kBreakMs - 1000, TableKind::SpliceInsert, kPrograms[0].scte35_pid, 0, 0});
  out.push_back({kBreakMs - 1000, TableKind::AdvertisementSignal, kPrograms[0].scte35_pid, 0, 0});
  std::stable_sort(out.begin(), out.end(),
                   [](const Emission& a, const Emission& b) { return a.at_ms < b.at_ms; });
  return out;
}

Sections sections_for(sectab_t* p_sectab, const Emission& e) {
  switch (e.kind) {
    case TableKind::Pat:
      return Sections(sectab_pat_sections_generate(p_sectab, make_pat().get(), 0));
    case TableKind::Pmt:
      return Sections(sectab_pmt_sections_generate(p_sectab, make_pmt(e.key, e.version).get()));
    case TableKind::Cat:
      return Sections(sectab_cat_sections_generate(p_sectab, make_cat().get()));
    case TableKind::Rst:
      return Sections(sectab_rst_sections_generate(p_sectab, make_rst().get()));
    case TableKind::Nit:
      return Sections(sectab_nit_sections_generate(p_sectab, make_nit().get(), 0x40));
    case TableKind::Sdt:
      return Sections(sectab_sdt_sections_generate(p_sectab, make_sdt(e.version).get()));
    case TableKind::Bat:
      return Sections(sectab_bat_sections_generate(p_sectab, make_bat().get()));
    case TableKind::Sit:
      return Sections(sectab_sit_sections_generate(p_sectab, make_sit().get()));
    case TableKind::Ait:
      return Sections(sectab_ait_sections_generate(p_sectab, make_ait().get()));
    case TableKind::Dit:
      return Sections(sectab_dit_sections_generate(p_sectab, make_dit().get()));
    case TableKind::Rrt:
      return psip_sections(p_sectab, atsc_rrt());
    case TableKind::CableAlert:
      return psip_sections(p_sectab, cable_alert());
    case TableKind::EitPf:
      return eit_pf_sections(p_sectab, e.key, e.version);
    case TableKind::EitSchedule:
      return eit_schedule_sections(p_sectab, e.key);
    case TableKind::Tdt:
      return Sections(sectab_tot_sections_generate(p_sectab, make_tdt(e.at_ms).get()));
    case TableKind::Tot:
      return Sections(sectab_tot_sections_generate(p_sectab, make_tot(e.at_ms).get()));
    case TableKind::SpliceNull:
      return Sections(sectab_sis_sections_generate(p_sectab, make_splice_null().get()));
    case TableKind::TimeSignal:
      return Sections(sectab_sis_sections_generate(p_sectab, make_time_signal().get()));
    case TableKind::SpliceInsert:
      return Sections(sectab_sis_sections_generate(p_sectab, make_splice_insert().get()));
    case TableKind::AdvertisementSignal:
      return Sections(sectab_sis_sections_generate(p_sectab, make_advertisement_signal().get()));
    case TableKind::Mgt:
      return psip_sections(p_sectab, atsc_mgt());
    case TableKind::Tvct:
      return psip_sections(p_sectab, atsc_tvct());
    case TableKind::Stt:
      return psip_sections(p_sectab, atsc_stt(e.at_ms));
    case TableKind::AtscEit:
      return psip_sections(p_sectab, atsc_eit(e.key));
    case TableKind::AtscEtt:
      for (const AtscEtt& ett : atsc_etts())
        if (ett.extension == e.key) return psip_sections(p_sectab, ett);
      break;
  }
  return nullptr;
}

Bytes write_stream() {
  // A generator that reports an error has left something out: the sample is then not what it
  // says it is, and the program stops.
  bool reported = false;
  sectab_t* messages = sectab_new(
      [](sectab_t* h, int, const char* text) {
        std::fprintf(stderr, "%s\n", text);
        *static_cast<bool*>(h->p_user_data) = true;
      },
      SECTAB_MSG_ERROR);
  require(messages != nullptr, "handle");
  messages->p_user_data = &reported;

  const std::vector<Emission> emissions = plan();
  Multiplexer mux;
  Bytes out;
  size_t next = 0;
  for (uint64_t packet = 0; next < emissions.size() || mux.waiting(); ++packet) {
    const uint64_t now_ms = packet * 1000 / kPacketsPerSecond;
    // Everything due by now, gathered per PID so that sections sent together on a PID share
    // packets.
    std::map<uint16_t, Sections> due;
    for (; next < emissions.size() && emissions[next].at_ms <= now_ms; ++next) {
      Sections sections = sections_for(messages, emissions[next]);
      require(sections != nullptr, "sections");
      chain_append(due[emissions[next].pid], std::move(sections));
    }
    for (const auto& [pid, chain] : due) mux.queue(pid, chain.get());
    mux.slot(out);
  }
  sectab_delete(messages);
  require(!reported, "every table whole");
  return out;
}

}  // namespace zdsample
