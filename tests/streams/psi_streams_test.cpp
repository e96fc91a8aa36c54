// Real captures: the PAT of each, every PMT it lists (one handle per program, as a receiver
// does), and the CAT where there is one; each delivered table regenerated and decoded again.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;

// Tables as text, so that two of them compare by content. Built by appending only.
void put(std::string& s, const char* label, unsigned value) {
  s += label;
  s += std::to_string(value);
}
void put(std::string& s, const sectab_descriptor_t* d) {
  for (; d; d = d->p_next) {
    s += ' ';
    s += zdtest::to_hex(&d->i_tag, 1);
    s += ':';
    s += zdtest::to_hex(d->p_data, d->i_length);
  }
}
std::string describe(const sectab_pat_t& t) {
  std::string s;
  put(s, "pat ", t.i_ts_id);
  put(s, " v", t.i_version);
  put(s, " cn", t.b_current_next);
  for (auto* p = t.p_first_program; p; p = p->p_next) {
    put(s, " ", p->i_number);
    put(s, "@", p->i_pid);
  }
  return s;
}
std::string describe(const sectab_pmt_t& t) {
  std::string s;
  put(s, "pmt ", t.i_program_number);
  put(s, " v", t.i_version);
  put(s, " cn", t.b_current_next);
  put(s, " pcr ", t.i_pcr_pid);
  put(s, t.p_first_descriptor);
  for (auto* es = t.p_first_es; es; es = es->p_next) {
    put(s, " | ", es->i_type);
    put(s, "@", es->i_pid);
    put(s, es->p_first_descriptor);
  }
  return s;
}
std::string describe(const sectab_cat_t& t) {
  std::string s;
  put(s, "cat v", t.i_version);
  put(s, " cn", t.b_current_next);
  put(s, t.p_first_descriptor);
  return s;
}

// The packets of one capture, by PID.
std::map<int, std::vector<const uint8_t*>> packets_by_pid(const Bytes& ts) {
  std::map<int, std::vector<const uint8_t*>> out;
  for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
    const uint8_t* p = ts.data() + at;
    out[((p[1] & 0x1F) << 8) | p[2]].push_back(p);
  }
  return out;
}

// Every table delivered on one handle, with the table records kept for regeneration.
template <class Table>
struct Collected {
  std::vector<Table*> tables;
  ~Collected() {
    for (Table* t : tables) release(t);
  }
  static void on_table(void* data, Table* t) { static_cast<Collected*>(data)->tables.push_back(t); }
  static void release(Table* t);
};
template <>
void Collected<sectab_pat_t>::release(sectab_pat_t* t) { sectab_pat_delete(t); }
template <>
void Collected<sectab_pmt_t>::release(sectab_pmt_t* t) { sectab_pmt_delete(t); }
template <>
void Collected<sectab_cat_t>::release(sectab_cat_t* t) { sectab_cat_delete(t); }

// Generates a delivered table, pushes it through packets into a fresh decoder and returns the
// description of what comes back (empty when nothing does).
template <class Table, class Generate, class Attach, class Detach>
std::string regenerate(const Table& table, Generate generate, Attach attach, Detach detach) {
  zdtest::Messages messages;
  Collected<Table> back;
  attach(messages.handle(), &Collected<Table>::on_table, &back);
  zdtest::Packetizer packets{0x0100};
  zdtest::push_chain(messages.handle(), packets, generate(messages.handle(), const_cast<Table*>(&table)));
  detach(messages.handle());
  EXPECT_TRUE(messages.errors().empty()) << ::testing::PrintToString(messages.errors());
  return back.tables.size() == 1 ? describe(*back.tables[0]) : std::string();
}

void expect_pat_round_trip(const sectab_pat_t& pat) {
  EXPECT_EQ(regenerate(
                pat, [](sectab_t* h, sectab_pat_t* t) { return sectab_pat_sections_generate(h, t, 0); },
                [](sectab_t* h, sectab_pat_callback cb, void* d) { sectab_pat_attach(h, cb, d); },
                sectab_pat_detach),
            describe(pat));
}
void expect_pmt_round_trip(const sectab_pmt_t& pmt) {
  EXPECT_EQ(regenerate(
                pmt, sectab_pmt_sections_generate,
                [&](sectab_t* h, sectab_pmt_callback cb, void* d) {
                  sectab_pmt_attach(h, pmt.i_program_number, cb, d);
                },
                sectab_pmt_detach),
            describe(pmt));
}
void expect_cat_round_trip(const sectab_cat_t& cat) {
  EXPECT_EQ(regenerate(
                cat, sectab_cat_sections_generate,
                [](sectab_t* h, sectab_cat_callback cb, void* d) { sectab_cat_attach(h, cb, d); },
                sectab_cat_detach),
            describe(cat));
}

void push_packets(sectab_t* h, const std::vector<const uint8_t*>& packets) {
  for (const uint8_t* p : packets) sectab_packet_push(h, p);
}

// Decodes PAT, PMTs and CAT of a capture, none of which reports an error; returns the number of
// PMTs delivered.
size_t decode_capture(const Bytes& ts) {
  auto pids = packets_by_pid(ts);
  zdtest::Messages pat_messages(SECTAB_MSG_ERROR);
  Collected<sectab_pat_t> pats;
  sectab_pat_attach(pat_messages.handle(), &Collected<sectab_pat_t>::on_table, &pats);
  push_packets(pat_messages.handle(), pids[0x0000]);
  sectab_pat_detach(pat_messages.handle());
  EXPECT_TRUE(pat_messages.errors().empty()) << ::testing::PrintToString(pat_messages.errors());
  EXPECT_FALSE(pats.tables.empty());

  // Every program of every version of the PAT, on its own handle.
  std::set<std::pair<int, int>> programs;  // (PMT PID, program_number)
  for (sectab_pat_t* pat : pats.tables) {
    expect_pat_round_trip(*pat);
    for (auto* p = pat->p_first_program; p; p = p->p_next)
      if (p->i_number != 0) programs.insert({p->i_pid, p->i_number});
  }
  size_t pmts = 0;
  for (const auto& [pid, number] : programs) {
    if (pids[pid].empty()) continue;  // a program whose PMT PID the capture does not hold
    zdtest::Messages messages(SECTAB_MSG_ERROR);
    Collected<sectab_pmt_t> got;
    sectab_pmt_attach(messages.handle(), static_cast<uint16_t>(number), &Collected<sectab_pmt_t>::on_table, &got);
    push_packets(messages.handle(), pids[pid]);
    sectab_pmt_detach(messages.handle());
    EXPECT_TRUE(messages.errors().empty()) << ::testing::PrintToString(messages.errors());
    EXPECT_FALSE(got.tables.empty()) << "program " << number << " on PID " << pid;
    for (sectab_pmt_t* pmt : got.tables) expect_pmt_round_trip(*pmt);
    pmts += got.tables.size();
  }

  if (!pids[0x0001].empty()) {
    zdtest::Messages messages(SECTAB_MSG_ERROR);
    Collected<sectab_cat_t> cats;
    sectab_cat_attach(messages.handle(), &Collected<sectab_cat_t>::on_table, &cats);
    push_packets(messages.handle(), pids[0x0001]);
    sectab_cat_detach(messages.handle());
    EXPECT_TRUE(messages.errors().empty()) << ::testing::PrintToString(messages.errors());
    EXPECT_FALSE(cats.tables.empty());
    for (sectab_cat_t* cat : cats.tables) expect_cat_round_trip(*cat);
  }
  return pmts;
}

struct Capture {
  const char* name;
  bool carries_pmts;  // the PIDs of the programs' PMTs are in the capture
};

class PsiStreamsCapture : public ::testing::TestWithParam<Capture> {};

TEST_P(PsiStreamsCapture, EveryTableIsDeliveredAndRegeneratesEqual) {
  ZD_REQUIRE_STREAM(ts, GetParam().name);
  const size_t pmts = decode_capture(ts);
  if (GetParam().carries_pmts) EXPECT_GT(pmts, 0u);
  else EXPECT_EQ(pmts, 0u);
}

INSTANTIATE_TEST_SUITE_P(Captures, PsiStreamsCapture,
                         ::testing::Values(Capture{"mpeg-pat-pmt.ts", true},
                                           Capture{"dvb-small-multiplex.ts", true},
                                           Capture{"dvb-table-versions.ts", true},
                                           Capture{"dvb-eit-present-following.ts", false}),
                         [](const auto& param_info) {
                           std::string name = param_info.param.name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The three PAT versions of this capture arrive in order.
TEST(PsiStreams, PatVersionsAreDeliveredInOrder) {
  ZD_REQUIRE_STREAM(ts, "dvb-table-versions.ts");
  auto pids = packets_by_pid(ts);
  zdtest::Messages messages(SECTAB_MSG_ERROR);
  Collected<sectab_pat_t> pats;
  sectab_pat_attach(messages.handle(), &Collected<sectab_pat_t>::on_table, &pats);
  push_packets(messages.handle(), pids[0]);
  sectab_pat_detach(messages.handle());
  std::vector<int> versions;
  for (auto* p : pats.tables) versions.push_back(p->i_version);
  EXPECT_EQ(versions, (std::vector<int>{18, 19, 20}));
}

// A section file: the PAT and the PMTs among its sections, cut into packets.
TEST(PsiStreams, SectionFileThroughPackets) {
  ZD_REQUIRE_STREAM(bin, "sections/atsc-psip.bin");
  std::vector<Bytes> pat_sections;
  std::map<int, std::vector<Bytes>> pmt_sections;  // by program_number
  for (const Bytes& s : zdtest::split_sections(bin)) {
    if (s[0] == 0x00) pat_sections.push_back(s);
    if (s[0] == 0x02) pmt_sections[(s[3] << 8) | s[4]].push_back(s);
  }
  ASSERT_EQ(pat_sections.size(), 1u);
  ASSERT_EQ(pmt_sections.size(), 3u);

  zdtest::Messages messages(SECTAB_MSG_ERROR);
  Collected<sectab_pat_t> pats;
  sectab_pat_attach(messages.handle(), &Collected<sectab_pat_t>::on_table, &pats);
  zdtest::Packetizer packets{0};
  zdtest::push_all(messages.handle(), packets.packetize(pat_sections));
  sectab_pat_detach(messages.handle());
  ASSERT_EQ(pats.tables.size(), 1u);
  expect_pat_round_trip(*pats.tables[0]);
  std::set<int> listed;
  for (auto* p = pats.tables[0]->p_first_program; p; p = p->p_next)
    if (p->i_number != 0) listed.insert(p->i_number);

  for (const auto& [number, sections] : pmt_sections) {
    EXPECT_TRUE(listed.count(number)) << number;
    zdtest::Messages m(SECTAB_MSG_ERROR);
    Collected<sectab_pmt_t> got;
    sectab_pmt_attach(m.handle(), static_cast<uint16_t>(number), &Collected<sectab_pmt_t>::on_table, &got);
    zdtest::Packetizer pmt_packets{0x30};
    zdtest::push_all(m.handle(), pmt_packets.packetize(sections));
    sectab_pmt_detach(m.handle());
    EXPECT_TRUE(m.errors().empty()) << ::testing::PrintToString(m.errors());
    ASSERT_EQ(got.tables.size(), 1u);
    expect_pmt_round_trip(*got.tables[0]);
  }
  EXPECT_TRUE(messages.errors().empty()) << ::testing::PrintToString(messages.errors());
}

}  // namespace
