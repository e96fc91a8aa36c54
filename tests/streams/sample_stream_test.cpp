// The sample stream that the build writes and embeds, decoded end to end as a receiver does:
// one handle per PID, the PMT PIDs taken from the PAT, the SCTE 35 PID from the PMT, the PSIP
// PIDs from the MGT, and the SI PIDs behind a demultiplexer whose new-subtable callback attaches
// the decoders. Every table delivered is checked against the sample's own description of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sample_model.h"
#include "sample_stream.h"
#include "support/support.h"

namespace {

using zdsample::Emission;
using zdsample::TableKind;
using zdtest::Bytes;

Bytes embedded_stream() {
  return Bytes(zederi9_sample_ts, zederi9_sample_ts + zederi9_sample_ts_size);
}

uint16_t pid_of(const uint8_t* packet) {
  return static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]);
}

// ---- The receiver --------------------------------------------------------------------------

template <class T, void (*Release)(T*)>
using Owned = std::unique_ptr<T, zdsample::Releaser<T, Release>>;

class Receiver {
 public:
  Receiver() {
    open(zdsample::kPatPid, Attach::Pat);
    open(zdsample::kCatPid, Attach::Cat);
    open(zdsample::kRstPid, Attach::Rst);
    open(zdsample::kPsipBasePid, Attach::Demux);
  }
  ~Receiver() {
    for (auto& [pid, h] : handles_) {
      switch (h.attach) {
        case Attach::Pat: sectab_pat_detach(h.handle); break;
        case Attach::Pmt: sectab_pmt_detach(h.handle); break;
        case Attach::Cat: sectab_cat_detach(h.handle); break;
        case Attach::Rst: sectab_rst_detach(h.handle); break;
        case Attach::Demux: sectab_DetachDemux(h.handle); break;
      }
      sectab_delete(h.handle);
    }
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  void push(const uint8_t* packet) {
    const uint16_t pid = pid_of(packet);
    if (pid == zdsample::kNullPid) return;
    auto it = handles_.find(pid);
    if (it == handles_.end()) {
      unopened_pids.insert(pid);
      return;
    }
    sectab_packet_push(it->second.handle, packet);
  }

  // What the stream delivered, in delivery order.
  std::vector<Owned<sectab_pat_t, sectab_pat_delete>> pats;
  std::map<uint16_t, std::vector<Owned<sectab_pmt_t, sectab_pmt_delete>>> pmts;
  std::vector<Owned<sectab_cat_t, sectab_cat_delete>> cats;
  std::vector<Owned<sectab_rst_t, sectab_rst_delete>> rsts;

  // Level 0 messages of every handle, with the PID.
  std::vector<std::string> errors;
  // PIDs that carried packets no table had announced.
  std::set<uint16_t> unopened_pids;
  // Sections of a table the receiver does not expect, by table_id.
  std::set<int> unexpected_tables;

 private:
  enum class Attach { Pat, Pmt, Cat, Rst, Demux };
  struct Handle {
    sectab_t* handle;
    Attach attach;
  };

  void open(uint16_t pid, Attach attach, uint16_t program = 0) {
    if (handles_.count(pid)) return;
    sectab_t* h = sectab_new(&Receiver::on_message, SECTAB_MSG_ERROR);
    h->p_user_data = this;
    switch (attach) {
      case Attach::Pat: sectab_pat_attach(h, &Receiver::on_pat, this); break;
      case Attach::Pmt: sectab_pmt_attach(h, program, &Receiver::on_pmt, this); break;
      case Attach::Cat: sectab_cat_attach(h, &Receiver::on_cat, this); break;
      case Attach::Rst: sectab_rst_attach(h, &Receiver::on_rst, this); break;
      case Attach::Demux: sectab_AttachDemux(h, &Receiver::on_new_subtable, this); break;
    }
    handles_[pid] = {h, attach};
  }

  static void on_message(sectab_t* h, int level, const char* text) {
    if (level == SECTAB_MSG_ERROR) static_cast<Receiver*>(h->p_user_data)->errors.push_back(text);
  }

  static void on_new_subtable(sectab_t*, uint8_t table_id, uint16_t, void* data) {
    static_cast<Receiver*>(data)->unexpected_tables.insert(table_id);
  }

  // The PAT opens a handle for each program's PMT.
  static void on_pat(void* data, sectab_pat_t* pat) {
    auto* self = static_cast<Receiver*>(data);
    for (auto* p = pat->p_first_program; p; p = p->p_next)
      if (p->i_number != 0) self->open(p->i_pid, Attach::Pmt, p->i_number);
    self->pats.emplace_back(pat);
  }
  static void on_pmt(void* data, sectab_pmt_t* pmt) {
    static_cast<Receiver*>(data)->pmts[pmt->i_program_number].emplace_back(pmt);
  }
  static void on_cat(void* data, sectab_cat_t* cat) {
    static_cast<Receiver*>(data)->cats.emplace_back(cat);
  }
  static void on_rst(void* data, sectab_rst_t* rst) {
    static_cast<Receiver*>(data)->rsts.emplace_back(rst);
  }

  std::map<uint16_t, Handle> handles_;
};

// ---- What the sample sent --------------------------------------------------------------------

std::vector<Emission> sent(TableKind kind, uint16_t key = 0) {
  std::vector<Emission> out;
  for (const Emission& e : zdsample::plan())
    if (e.kind == kind && e.key == key) out.push_back(e);
  return out;
}

// The versions of a table in the order it was sent in them: what a decoder delivers once each.
std::vector<int> versions_sent(TableKind kind, uint16_t key = 0) {
  std::vector<int> versions;
  for (const Emission& e : sent(kind, key))
    if (versions.empty() || versions.back() != e.version) versions.push_back(e.version);
  return versions;
}

// A table's sections as the library generates them: two records that regenerate to the same
// bytes carry the same content.
template <class Table, class Generate>
std::vector<Bytes> generated(Table* table, Generate generate) {
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  sectab_psi_section_t* chain = generate(h, table);
  std::vector<Bytes> out = zdtest::section_bytes(chain);
  sectab_DeletePSISections(chain);
  sectab_delete(h);
  return out;
}
std::vector<Bytes> generated_pat(sectab_pat_t* pat) {
  return generated(pat, [](sectab_t* h, sectab_pat_t* t) {
    return sectab_pat_sections_generate(h, t, 0);
  });
}
std::vector<Bytes> generated_pmt(sectab_pmt_t* pmt) {
  return generated(pmt, sectab_pmt_sections_generate);
}

// ---- The stream decoded once for every test --------------------------------------------------

class SampleStream : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stream_ = new Bytes(embedded_stream());
    rx_ = new Receiver;
    for (size_t at = 0; at + 188 <= stream_->size(); at += 188) rx_->push(stream_->data() + at);
  }
  static void TearDownTestSuite() {
    delete rx_;
    delete stream_;
    rx_ = nullptr;
    stream_ = nullptr;
  }
  static const Bytes& stream() { return *stream_; }
  static Receiver& rx() { return *rx_; }

 private:
  static Bytes* stream_;
  static Receiver* rx_;
};
Bytes* SampleStream::stream_ = nullptr;
Receiver* SampleStream::rx_ = nullptr;

// ---- The packets -----------------------------------------------------------------------------

TEST_F(SampleStream, IsAFewHundredKilobytesOfWholePackets) {
  ASSERT_EQ(stream().size() % 188, 0u);
  EXPECT_GE(stream().size(), 200u * 1024);
  EXPECT_LE(stream().size(), 1024u * 1024);
  for (size_t at = 0; at < stream().size(); at += 188) {
    const uint8_t* p = stream().data() + at;
    ASSERT_EQ(p[0], 0x47) << "packet " << at / 188;
    ASSERT_EQ(p[1] & 0x80, 0) << "transport_error_indicator, packet " << at / 188;
    ASSERT_EQ(p[3] & 0xF0, 0x10) << "not scrambled, payload only, packet " << at / 188;
  }
}

// The program writes the same bytes on every run: the stream it builds here, twice, equals the
// one the build wrote and embedded.
TEST_F(SampleStream, EveryRunWritesTheSameBytes) {
  const Bytes first = zdsample::write_stream();
  EXPECT_TRUE(first == zdsample::write_stream());
  EXPECT_TRUE(first == stream());
}

// Each PID's continuity_counter goes up by one from packet to packet, across the tables it
// carries, as a multiplexer sets it; null packets are left out (ISO/IEC 13818-1 2.4.3.3).
TEST_F(SampleStream, ContinuityCountersFollowEachPid) {
  std::map<uint16_t, int> last;
  for (size_t at = 0; at < stream().size(); at += 188) {
    const uint8_t* p = stream().data() + at;
    const uint16_t pid = pid_of(p);
    if (pid == zdsample::kNullPid) continue;
    const int cc = p[3] & 0x0F;
    if (last.count(pid)) {
      ASSERT_EQ(cc, (last[pid] + 1) % 16) << "PID " << pid << ", packet " << at / 188;
    }
    last[pid] = cc;
  }
}

// Tables are interleaved packet by packet with the other PIDs and null packets: no PID runs for
// more than a few packets in a row, and about half the packets are null.
TEST_F(SampleStream, PidsAreInterleavedWithNullPackets) {
  size_t nulls = 0, run = 0, longest = 0;
  uint16_t previous = 0xFFFF;
  for (size_t at = 0; at < stream().size(); at += 188) {
    const uint16_t pid = pid_of(stream().data() + at);
    if (pid == zdsample::kNullPid) ++nulls;
    run = pid == previous ? run + 1 : 1;
    if (pid != zdsample::kNullPid) longest = std::max(longest, run);
    previous = pid;
  }
  const size_t packets = stream().size() / 188;
  EXPECT_LE(longest, 8u);
  EXPECT_GT(nulls, packets / 4);
  EXPECT_LT(nulls, packets * 3 / 4);
}

// ---- Decoding --------------------------------------------------------------------------------

TEST_F(SampleStream, DecodesWithoutAnyErrorMessage) {
  EXPECT_TRUE(rx().errors.empty()) << ::testing::PrintToString(rx().errors);
  EXPECT_TRUE(rx().unopened_pids.empty()) << ::testing::PrintToString(rx().unopened_pids);
  EXPECT_TRUE(rx().unexpected_tables.empty()) << ::testing::PrintToString(rx().unexpected_tables);
}

TEST_F(SampleStream, PatListsTheTwoProgramsAndTheNetworkPid) {
  ASSERT_EQ(rx().pats.size(), 1u);
  sectab_pat_t* pat = rx().pats[0].get();
  EXPECT_EQ(pat->i_ts_id, zdsample::kTsId);
  EXPECT_EQ(generated_pat(pat), generated_pat(zdsample::make_pat().get()));
}

// The first program's PMT changes version midway (an audio description track is added); each
// version is delivered once, as written.
TEST_F(SampleStream, PmtsAreDeliveredInEveryVersionSent) {
  EXPECT_EQ(versions_sent(TableKind::Pmt, 101), (std::vector<int>{0, 1}));
  for (const zdsample::Program& program : zdsample::kPrograms) {
    const auto& got = rx().pmts[program.number];
    std::vector<int> versions;
    for (const auto& pmt : got) {
      versions.push_back(pmt->i_version);
      EXPECT_EQ(generated_pmt(pmt.get()),
                generated_pmt(zdsample::make_pmt(program.number, pmt->i_version).get()))
          << "program " << program.number << " version " << int(pmt->i_version);
    }
    EXPECT_EQ(versions, versions_sent(TableKind::Pmt, program.number)) << program.number;
  }
}

TEST_F(SampleStream, CatCarriesTheCaDescriptor) {
  ASSERT_EQ(rx().cats.size(), 1u);
  EXPECT_EQ(generated(rx().cats[0].get(), sectab_cat_sections_generate),
            generated(zdsample::make_cat().get(), sectab_cat_sections_generate));
  sectab_ca_dr_t* ca = sectab_DecodeCADr(rx().cats[0]->p_first_descriptor);
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(ca->i_ca_system_id, zdsample::kCaSystemId);
  EXPECT_EQ(ca->i_ca_pid, zdsample::kEmmPid);
}

// Every RST section is a table of its own: both sendings are delivered.
TEST_F(SampleStream, RstIsDeliveredEachTimeItIsSent) {
  ASSERT_EQ(rx().rsts.size(), sent(TableKind::Rst).size());
  for (const auto& rst : rx().rsts)
    EXPECT_EQ(generated(rst.get(), sectab_rst_sections_generate),
              generated(zdsample::make_rst().get(), sectab_rst_sections_generate));
}

}  // namespace
