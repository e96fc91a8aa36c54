// Real captures: the PAT of each, every PMT it lists (one handle per program, as a receiver
// does), and the CAT where there is one; each delivered table regenerated and decoded again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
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
void Collected<sectab_pat_t>::release(sectab_pat_t* t) {
  sectab_pat_delete(t);
}
template <>
void Collected<sectab_pmt_t>::release(sectab_pmt_t* t) {
  sectab_pmt_delete(t);
}
template <>
void Collected<sectab_cat_t>::release(sectab_cat_t* t) {
  sectab_cat_delete(t);
}

// Attaches a table decoder to a fresh handle, feeds it, detaches it and returns what it
// delivered; the handle must report no error.
template <class Table, class Attach, class Feed, class Detach>
std::unique_ptr<Collected<Table>> receive(Attach attach, Feed feed, Detach detach) {
  zdtest::Messages messages(SECTAB_MSG_ERROR);
  auto got = std::make_unique<Collected<Table>>();
  attach(messages.handle(), &Collected<Table>::on_table, got.get());
  feed(messages.handle());
  detach(messages.handle());
  EXPECT_TRUE(messages.errors().empty()) << ::testing::PrintToString(messages.errors());
  return got;
}

void attach_pat(sectab_t* h, sectab_pat_callback cb, void* data) { sectab_pat_attach(h, cb, data); }
void attach_cat(sectab_t* h, sectab_cat_callback cb, void* data) { sectab_cat_attach(h, cb, data); }
auto attach_pmt(int program) {
  return [program](sectab_t* h, sectab_pmt_callback cb, void* data) {
    sectab_pmt_attach(h, static_cast<uint16_t>(program), cb, data);
  };
}
sectab_psi_section_t* generate_pat(sectab_t* h, sectab_pat_t* pat) {
  return sectab_pat_sections_generate(h, pat, 0);
}

auto feed_packets(const std::vector<const uint8_t*>& packets) {
  return [&packets](sectab_t* h) {
    for (const uint8_t* p : packets) sectab_packet_push(h, p);
  };
}
auto feed_sections(const std::vector<Bytes>& sections, uint16_t pid) {
  return [&sections, pid](sectab_t* h) {
    zdtest::Packetizer packets{pid};
    zdtest::push_all(h, packets.packetize(sections));
  };
}

// Generates a delivered table, decodes the sections through packets and expects the same table.
template <class Table, class Generate, class Attach, class Detach>
void expect_round_trip(const Table& table, Generate generate, Attach attach, Detach detach) {
  auto back = receive<Table>(
      attach,
      [&](sectab_t* h) {
        zdtest::Packetizer packets{0x0100};
        zdtest::push_chain(h, packets, generate(h, const_cast<Table*>(&table)));
      },
      detach);
  ASSERT_EQ(back->tables.size(), 1u);
  EXPECT_EQ(describe(*back->tables[0]), describe(table));
}

// Decodes PAT, PMTs and CAT of a capture, none of which reports an error; returns the number of
// PMTs delivered.
size_t decode_capture(const Bytes& ts) {
  auto pids = packets_by_pid(ts);
  auto pats = receive<sectab_pat_t>(attach_pat, feed_packets(pids[0x0000]), sectab_pat_detach);
  EXPECT_FALSE(pats->tables.empty());

  // Every program of every version of the PAT, on its own handle.
  std::set<std::pair<int, int>> programs;  // (PMT PID, program_number)
  for (sectab_pat_t* pat : pats->tables) {
    expect_round_trip(*pat, generate_pat, attach_pat, sectab_pat_detach);
    for (auto* p = pat->p_first_program; p; p = p->p_next)
      if (p->i_number != 0) programs.insert({p->i_pid, p->i_number});
  }
  size_t pmts = 0;
  for (const auto& [pid, number] : programs) {
    if (pids[pid].empty()) continue;  // a program whose PMT PID the capture does not hold
    auto got =
        receive<sectab_pmt_t>(attach_pmt(number), feed_packets(pids[pid]), sectab_pmt_detach);
    EXPECT_FALSE(got->tables.empty()) << "program " << number << " on PID " << pid;
    for (sectab_pmt_t* pmt : got->tables)
      expect_round_trip(*pmt, sectab_pmt_sections_generate, attach_pmt(number), sectab_pmt_detach);
    pmts += got->tables.size();
  }

  if (!pids[0x0001].empty()) {
    auto cats = receive<sectab_cat_t>(attach_cat, feed_packets(pids[0x0001]), sectab_cat_detach);
    EXPECT_FALSE(cats->tables.empty());
    for (sectab_cat_t* cat : cats->tables)
      expect_round_trip(*cat, sectab_cat_sections_generate, attach_cat, sectab_cat_detach);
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
  if (GetParam().carries_pmts)
    EXPECT_GT(pmts, 0u);
  else
    EXPECT_EQ(pmts, 0u);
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
  auto pats = receive<sectab_pat_t>(attach_pat, feed_packets(pids[0]), sectab_pat_detach);
  std::vector<int> versions;
  for (auto* p : pats->tables) versions.push_back(p->i_version);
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

  auto pats = receive<sectab_pat_t>(attach_pat, feed_sections(pat_sections, 0), sectab_pat_detach);
  ASSERT_EQ(pats->tables.size(), 1u);
  expect_round_trip(*pats->tables[0], generate_pat, attach_pat, sectab_pat_detach);
  std::set<int> listed;
  for (auto* p = pats->tables[0]->p_first_program; p; p = p->p_next)
    if (p->i_number != 0) listed.insert(p->i_number);

  for (const auto& [number, sections] : pmt_sections) {
    EXPECT_TRUE(listed.count(number)) << number;
    auto got =
        receive<sectab_pmt_t>(attach_pmt(number), feed_sections(sections, 0x30), sectab_pmt_detach);
    ASSERT_EQ(got->tables.size(), 1u);
    expect_round_trip(*got->tables[0], sectab_pmt_sections_generate, attach_pmt(number),
                      sectab_pmt_detach);
  }
}

}  // namespace
