// The sample stream that the build writes and embeds, decoded end to end as a receiver does:
// one handle per PID, the PMT PIDs taken from the PAT, the SCTE 35 PID from the PMT, the PSIP
// PIDs from the MGT, and the SI PIDs behind a demultiplexer whose new-subtable callback attaches
// the decoders. Every table delivered is checked against the sample's own description of it.
#include "sample_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sample_model.h"
#include "support/support.h"

namespace {

using zdsample::Emission;
using zdsample::TableKind;
using zdtest::Bytes;

// Copies the embedded array into a vector, so that the tests can compare it by value with what
// write_stream() returns. The array has no terminator to find, so its end comes from
// zederi9_sample_ts_size.
Bytes embedded_stream() {
  return Bytes(zederi9_sample_ts, zederi9_sample_ts + zederi9_sample_ts_size);
}

// The PID is 13 bits: the low five of byte 1, then byte 2. The mask drops the three flag bits
// above it, so bytes 0x40 0x11 give PID 0x0011 although payload_unit_start_indicator is set. It
// reads packet[2], so the packet must hold at least three bytes.
uint16_t pid_of(const uint8_t* packet) {
  return static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]);
}

// ---- The receiver --------------------------------------------------------------------------

template <class T, void (*Release)(T*)>
using Owned = std::unique_ptr<T, zdsample::Releaser<T, Release>>;

// Routes packets by PID to library handles and keeps the tables that come back. The constructor
// opens the fixed PIDs, and on_pat, on_pmt and on_mgt open more while the stream runs, so a table
// must arrive before the packets of the PIDs it announces. The lists own the delivered records,
// which stay valid until the Receiver is destroyed. Problems are collected in errors,
// unopened_pids and unexpected_tables rather than stopping the run.
class Receiver {
 public:
  // Opens the PIDs that the callbacks do not. The PMT PIDs and the network PID are absent because
  // on_pat opens them. The AIT PID has to be here although a PMT signals it, since on_pmt follows
  // stream_type 0x86 alone.
  Receiver() {
    open(zdsample::kPatPid, Attach::Pat);
    open(zdsample::kCatPid, Attach::Cat);
    open(zdsample::kRstPid, Attach::Rst);
    open(zdsample::kSdtBatPid, Attach::Demux);
    open(zdsample::kEitPid, Attach::Demux);
    open(zdsample::kTdtTotPid, Attach::Demux);
    open(zdsample::kPsipBasePid, Attach::Demux);
    open(zdsample::kSitPid, Attach::Demux);
    open(zdsample::kAitPid, Attach::Demux);
    open(zdsample::kDitPid, Attach::Demux);
  }
  // The detach call has to match the attach call made in open(), which is why Handle remembers the
  // kind. A handle is detached before it is deleted. The table lists are members, so their records
  // are released after this body, when the handles are already gone.
  ~Receiver() {
    for (auto& [pid, h] : handles_) {
      switch (h.attach) {
        case Attach::Pat:
          sectab_pat_detach(h.handle);
          break;
        case Attach::Pmt:
          sectab_pmt_detach(h.handle);
          break;
        case Attach::Cat:
          sectab_cat_detach(h.handle);
          break;
        case Attach::Rst:
          sectab_rst_detach(h.handle);
          break;
        case Attach::Demux:
          sectab_DetachDemux(h.handle);
          break;
      }
      sectab_delete(h.handle);
    }
  }
  // Copying is ruled out because the handles hold this object's address as callback data, and
  // because two copies would each delete the same handles.
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  void push(const uint8_t* packet) {
    const uint16_t pid = pid_of(packet);
    // Null packets are stuffing and carry no table. Leaving before the lookup keeps their PID out
    // of unopened_pids, which a test requires to be empty.
    if (pid == zdsample::kNullPid) return;
    auto it = handles_.find(pid);
    if (it == handles_.end()) {
      // Noted instead of failing here, so that decoding goes on and DecodesWithoutAnyErrorMessage
      // can print the whole set of such PIDs.
      unopened_pids.insert(pid);
      return;
    }
    // A callback run from this call may open another PID and so insert into handles_. Insertion
    // into a std::map leaves existing elements in place, so the entry in use stays valid. A
    // container that moves its elements would need more care here.
    sectab_packet_push(it->second.handle, packet);
  }

  // What the stream delivered, in delivery order.
  std::vector<Owned<sectab_pat_t, sectab_pat_delete>> pats;
  // Keyed by program_number, with a program's versions in delivery order under its key. Reading a
  // missing key with operator[] adds an empty list, so a program that was not delivered shows up
  // as a failed size or version comparison.
  std::map<uint16_t, std::vector<Owned<sectab_pmt_t, sectab_pmt_delete>>> pmts;
  std::vector<Owned<sectab_cat_t, sectab_cat_delete>> cats;
  std::vector<Owned<sectab_rst_t, sectab_rst_delete>> rsts;
  std::vector<Owned<sectab_nit_t, sectab_nit_delete>> nits;
  std::vector<Owned<sectab_sdt_t, sectab_sdt_delete>> sdts;
  std::vector<Owned<sectab_bat_t, sectab_bat_delete>> bats;
  std::vector<Owned<sectab_sit_t, sectab_sit_delete>> sits;
  std::vector<Owned<sectab_ait_t, sectab_ait_delete>> aits;
  std::vector<Owned<sectab_dit_t, sectab_dit_delete>> dits;
  std::vector<Owned<sectab_atsc_rrt_t, sectab_atsc_DeleteRRT>> rrts;
  std::vector<Owned<sectab_scte18_ea_t, sectab_scte18_DeleteEA>> alerts;
  // DVB EITs by (table_id, service_id).
  std::map<std::pair<int, int>, std::vector<Owned<sectab_eit_t, sectab_eit_delete>>> eits;
  // TDTs and TOTs, in the order they came.
  std::vector<Owned<sectab_tot_t, sectab_tot_delete>> tots;
  // Splice sections of several command types share this one list, because
  // SpliceSectionsAreDeliveredWheneverTheyChange compares their order across types. first_cue()
  // picks single ones out of it.
  std::vector<Owned<sectab_sis_t, sectab_sis_delete>> splices;
  std::vector<Owned<sectab_atsc_mgt_t, sectab_atsc_DeleteMGT>> mgts;
  std::vector<Owned<sectab_atsc_vct_t, sectab_atsc_DeleteVCT>> vcts;
  std::vector<Owned<sectab_atsc_stt_t, sectab_atsc_DeleteSTT>> stts;
  std::map<uint16_t, std::vector<Owned<sectab_atsc_eit_t, sectab_atsc_DeleteEIT>>> atsc_eits;
  // Keyed by the table_id_extension of the ETT. EttCarriesTheEventTexts checks the number of keys
  // as well as the lists, so an unexpected extension makes it fail.
  std::map<uint16_t, std::vector<Owned<sectab_atsc_ett_t, sectab_atsc_DeleteETT>>> etts;

  // Level 0 messages of every handle.
  std::vector<std::string> errors;
  // PIDs that carried packets no table had announced.
  std::set<uint16_t> unopened_pids;
  // table_ids of subtables the receiver does not expect (or could not attach a decoder for).
  std::set<int> unexpected_tables;

 private:
  // The value chooses the attach call in open() and the detach call in the destructor. A new kind
  // needs a case in both switches.
  enum class Attach { Pat, Pmt, Cat, Rst, Demux };
  struct Handle {
    sectab_t* handle;
    Attach attach;
  };

  // Opening a PID twice does nothing: the first decoder stays, with the program it was attached
  // for. That lets a new PMT version name the same splice PID again without losing the state of
  // the decoder already running. The program argument matters for Attach::Pmt only.
  void open(uint16_t pid, Attach attach, uint16_t program = 0) {
    if (handles_.count(pid)) return;
    sectab_t* h = sectab_new(&Receiver::on_message, SECTAB_MSG_ERROR);
    // on_message is handed the handle and no data pointer, so it finds the Receiver through this
    // field. It is set before the attach calls below, so that a message raised by one of them
    // already finds it.
    h->p_user_data = this;
    switch (attach) {
      case Attach::Pat:
        sectab_pat_attach(h, &Receiver::on_pat, this);
        break;
      case Attach::Pmt:
        sectab_pmt_attach(h, program, &Receiver::on_pmt, this);
        break;
      case Attach::Cat:
        sectab_cat_attach(h, &Receiver::on_cat, this);
        break;
      case Attach::Rst:
        sectab_rst_attach(h, &Receiver::on_rst, this);
        break;
      case Attach::Demux:
        sectab_AttachDemux(h, &Receiver::on_new_subtable, this);
        break;
    }
    // From here the map is responsible for the handle: the destructor goes through it to detach
    // and delete.
    handles_[pid] = {h, attach};
  }

  // The text is copied into a std::string, so the list does not depend on how long the library
  // keeps its buffer.
  static void on_message(sectab_t* h, int level, const char* text) {
    if (level == SECTAB_MSG_ERROR) static_cast<Receiver*>(h->p_user_data)->errors.push_back(text);
  }

  // A demultiplexed PID: the first section of each subtable attaches its decoder.
  static void on_new_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
    auto* self = static_cast<Receiver*>(data);
    bool attached = false;
    // The decoder is attached for this exact pair of table_id and extension, so the EITs of two
    // services on one PID get a decoder each. TDT (0x70) and TOT (0x73) share one decoder and one
    // callback, and the tests tell them apart by i_table_id.
    switch (table_id) {
      case 0x40:
        attached = sectab_nit_attach(h, table_id, extension, &on_nit, self);
        break;
      case 0x42:
        attached = sectab_sdt_attach(h, table_id, extension, &on_sdt, self);
        break;
      case 0x4A:
        attached = sectab_bat_attach(h, table_id, extension, &on_bat, self);
        break;
      case 0xD8:
        attached = sectab_scte18_AttachEA(h, table_id, extension, &on_alert, self);
        break;
      case 0xCA:
        attached = sectab_atsc_AttachRRT(h, table_id, extension, &on_rrt, self);
        break;
      case 0x7E:
        attached = sectab_dit_attach(h, table_id, extension, &on_dit, self);
        break;
      case 0x7F:
        attached = sectab_sit_attach(h, table_id, extension, &on_sit, self);
        break;
      case 0x74:
        attached = sectab_ait_attach(h, table_id, extension, &on_ait, self);
        break;
      case 0x70:
      case 0x73:
        attached = sectab_tot_attach(h, table_id, extension, &on_tot, self);
        break;
      case 0xFC:
        attached = sectab_sis_attach(h, table_id, extension, &on_sis, self);
        break;
      case 0xC7:
        attached = sectab_atsc_AttachMGT(h, table_id, extension, &on_mgt, self);
        break;
      case 0xC8:
        attached = sectab_atsc_AttachVCT(h, table_id, extension, &on_vct, self);
        break;
      case 0xCD:
        attached = sectab_atsc_AttachSTT(h, table_id, extension, &on_stt, self);
        break;
      case 0xCB:
        attached = sectab_atsc_AttachEIT(h, table_id, extension, &on_atsc_eit, self);
        break;
      case 0xCC:
        attached = sectab_atsc_AttachETT(h, table_id, extension, &on_ett, self);
        break;
      default:
        // DVB gives the EIT a range of table_ids: 0x4E and 0x4F for present/following, 0x50 to
        // 0x6F for schedules. An id outside it leaves attached false, as does an attach call that
        // fails.
        if (table_id >= 0x4E && table_id <= 0x6F)
          attached = sectab_eit_attach(h, table_id, extension, &on_eit, self);
        break;
    }
    if (!attached) self->unexpected_tables.insert(table_id);
  }

  // The PAT opens a handle for each program's PMT, and the network PID.
  static void on_pat(void* data, sectab_pat_t* pat) {
    auto* self = static_cast<Receiver*>(data);
    // Program number 0 is not a program in a PAT: its entry gives the network PID, which gets a
    // demultiplexer so that on_new_subtable can attach the NIT decoder. An entry for program 101
    // gets a PMT decoder that is told to look for 101.
    for (auto* p = pat->p_first_program; p; p = p->p_next)
      self->open(p->i_pid, p->i_number == 0 ? Attach::Demux : Attach::Pmt, p->i_number);
    self->pats.emplace_back(pat);
  }
  // A PMT opens the PID of its splice information (stream_type 0x86, SCTE 35 8.1).
  static void on_pmt(void* data, sectab_pmt_t* pmt) {
    auto* self = static_cast<Receiver*>(data);
    // Elementary streams of other types are not opened, so packets on their PIDs would end up in
    // unopened_pids. This runs again for a later version of the PMT, where open() ignores a PID it
    // already has.
    for (auto* es = pmt->p_first_es; es; es = es->p_next)
      if (es->i_type == 0x86) self->open(es->i_pid, Attach::Demux);
    self->pmts[pmt->i_program_number].emplace_back(pmt);
  }
  // The MGT opens the PIDs of the EIT-k and ETT-k it announces (A/65 6.2).
  static void on_mgt(void* data, sectab_atsc_mgt_t* mgt) {
    auto* self = static_cast<Receiver*>(data);
    // Each range covers 128 tables: type 0x0103 is EIT-3 and 0x0203 is ETT-3. Other table types in
    // the MGT open nothing here.
    for (auto* t = mgt->p_first_table; t; t = t->p_next)
      if ((t->i_table_type >= 0x0100 && t->i_table_type <= 0x017F) ||
          (t->i_table_type >= 0x0200 && t->i_table_type <= 0x027F))
        self->open(t->i_table_type_pid, Attach::Demux);
    self->mgts.emplace_back(mgt);
  }
  // Like the callbacks below, this takes ownership of the record: the pointer goes straight into
  // an Owned, whose Release is the library's delete function for that table type. Appending keeps
  // delivery order, which the tests rely on when they compare versions or pair records with the
  // plan by index.
  static void on_nit(void* data, sectab_nit_t* nit) {
    static_cast<Receiver*>(data)->nits.emplace_back(nit);
  }
  static void on_sdt(void* data, sectab_sdt_t* sdt) {
    static_cast<Receiver*>(data)->sdts.emplace_back(sdt);
  }
  static void on_bat(void* data, sectab_bat_t* bat) {
    static_cast<Receiver*>(data)->bats.emplace_back(bat);
  }
  static void on_alert(void* data, sectab_scte18_ea_t* alert) {
    static_cast<Receiver*>(data)->alerts.emplace_back(alert);
  }
  static void on_rrt(void* data, sectab_atsc_rrt_t* rrt) {
    static_cast<Receiver*>(data)->rrts.emplace_back(rrt);
  }
  static void on_dit(void* data, sectab_dit_t* dit) {
    static_cast<Receiver*>(data)->dits.emplace_back(dit);
  }
  static void on_sit(void* data, sectab_sit_t* sit) {
    static_cast<Receiver*>(data)->sits.emplace_back(sit);
  }
  static void on_ait(void* data, sectab_ait_t* ait) {
    static_cast<Receiver*>(data)->aits.emplace_back(ait);
  }
  // The extension of a DVB EIT is its service_id. With the table_id in the key, the
  // present/following of service 101 is found at {0x4E, 101} and its schedule at {0x50, 101}, so
  // their versions do not mix.
  static void on_eit(void* data, sectab_eit_t* eit) {
    static_cast<Receiver*>(data)->eits[{eit->i_table_id, eit->i_extension}].emplace_back(eit);
  }
  static void on_tot(void* data, sectab_tot_t* tot) {
    static_cast<Receiver*>(data)->tots.emplace_back(tot);
  }
  static void on_sis(void* data, sectab_sis_t* sis) {
    static_cast<Receiver*>(data)->splices.emplace_back(sis);
  }
  static void on_vct(void* data, sectab_atsc_vct_t* vct) {
    static_cast<Receiver*>(data)->vcts.emplace_back(vct);
  }
  static void on_stt(void* data, sectab_atsc_stt_t* stt) {
    static_cast<Receiver*>(data)->stts.emplace_back(stt);
  }
  static void on_atsc_eit(void* data, sectab_atsc_eit_t* eit) {
    static_cast<Receiver*>(data)->atsc_eits[eit->i_source_id].emplace_back(eit);
  }
  static void on_ett(void* data, sectab_atsc_ett_t* ett) {
    static_cast<Receiver*>(data)->etts[ett->i_extension].emplace_back(ett);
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
  // The key is matched exactly. Kinds planned per program, such as the PMT, must be asked for with
  // the program number, because the default key of 0 does not mean any program.
  std::vector<Emission> out;
  for (const Emission& e : zdsample::plan())
    if (e.kind == kind && e.key == key) out.push_back(e);
  return out;
}

// The versions of a table in the order it was sent in them: what a decoder delivers once each.
std::vector<int> versions_sent(TableKind kind, uint16_t key = 0) {
  // Only neighbouring repeats are merged: versions 0, 0, 1, 1 become {0, 1}, while 0, 1, 0 would
  // stay as it is, because going back to an earlier version is a change too.
  std::vector<int> versions;
  for (const Emission& e : sent(kind, key))
    if (versions.empty() || versions.back() != e.version) versions.push_back(e.version);
  return versions;
}

// A table's sections as the library generates them: two records that regenerate to the same
// bytes carry the same content.
template <class Table, class Generate>
std::vector<Bytes> generated(Table* table, Generate generate) {
  // A handle of its own, without a message callback, keeps generation apart from the handles that
  // decode the stream. A field that the generator does not write into the sections cannot show up
  // as a difference, so tests that care about such a field check it directly.
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  sectab_psi_section_t* chain = generate(h, table);
  std::vector<Bytes> out = zdtest::section_bytes(chain);
  // The bytes have been copied into out by now, so the section chain can be released, and after it
  // the handle that generated it.
  sectab_DeletePSISections(chain);
  sectab_delete(h);
  return out;
}
// The lambda supplies the generator's third argument, which generated() does not pass. Delivered
// and expected PATs both go through here, so they are laid out by the same setting.
std::vector<Bytes> generated_pat(sectab_pat_t* pat) {
  return generated(
      pat, [](sectab_t* h, sectab_pat_t* t) { return sectab_pat_sections_generate(h, t, 0); });
}
std::vector<Bytes> generated_pmt(sectab_pmt_t* pmt) {
  return generated(pmt, sectab_pmt_sections_generate);
}
// The table_id is an argument fixed at 0x40 rather than taken from the record, so the NIT test
// checks i_table_id separately.
std::vector<Bytes> generated_nit(sectab_nit_t* nit) {
  return generated(
      nit, [](sectab_t* h, sectab_nit_t* t) { return sectab_nit_sections_generate(h, t, 0x40); });
}
// The EIT generator lays every event into one segment: the same events in the same order give
// the same bytes, however the sub-table was cut into segments on the way.
std::vector<Bytes> generated_eit(sectab_eit_t* eit) {
  // The record's own table_id is passed on, because this helper serves both the present/following
  // (0x4E) and the schedule (0x50).
  return generated(eit, [](sectab_t* h, sectab_eit_t* t) {
    return sectab_eit_sections_generate(h, t, t->i_table_id);
  });
}

// Descriptors as "tag: payload" lines, to compare a decoded list with the sample's.
std::vector<std::string> listed(const sectab_descriptor_t* d) {
  // The order of the list is kept, so descriptors in a different order compare as different. A tag
  // 0x0A with payload 65 6E 67 00 becomes "0a: 65 6e 67 00", and an empty list gives an empty
  // vector.
  std::vector<std::string> out;
  for (; d; d = d->p_next)
    out.push_back(zdtest::to_hex(&d->i_tag, 1) + ": " + zdtest::to_hex(d->p_data, d->i_length));
  return out;
}
// Must build its strings exactly as the overload above does, since the results of the two are
// compared with each other.
std::vector<std::string> listed(const std::vector<zdsample::RawDescriptor>& list) {
  std::vector<std::string> out;
  for (const auto& d : list)
    out.push_back(zdtest::to_hex(&d.tag, 1) + ": " + zdtest::to_hex(d.data));
  return out;
}

// ---- The stream decoded once for every test --------------------------------------------------

class SampleStream : public ::testing::Test {
 protected:
  // The tests share this one decoded result, so a test must not remove or change records: another
  // one may read them later, in whatever order they run.
  static void SetUpTestSuite() {
    stream_ = new Bytes(embedded_stream());
    rx_ = new Receiver;
    // The bound keeps the last push inside the buffer if the size were not a multiple of 188. The
    // first packet test checks that no bytes are left over.
    for (size_t at = 0; at + 188 <= stream_->size(); at += 188) rx_->push(stream_->data() + at);
  }
  // The pointers are cleared as well as deleted, so nothing is left dangling between two set-ups
  // of the suite when the tests are repeated in one process.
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
  // This has to be fatal: the loop below steps by 188 up to size() and reads four header bytes at
  // each step, which is within the buffer only for whole packets.
  ASSERT_EQ(stream().size() % 188, 0u);
  // In packets, the two limits allow from 1090 (204800 / 188, rounded up) to 5577 (1048576 / 188,
  // rounded down).
  EXPECT_GE(stream().size(), 200u * 1024);
  EXPECT_LE(stream().size(), 1024u * 1024);
  for (size_t at = 0; at < stream().size(); at += 188) {
    const uint8_t* p = stream().data() + at;
    ASSERT_EQ(p[0], 0x47) << "packet " << at / 188;
    ASSERT_EQ(p[1] & 0x80, 0) << "transport_error_indicator, packet " << at / 188;
    // The mask covers transport_scrambling_control, expected 00, and adaptation_field_control,
    // expected 01. Having a payload in every packet matters to the continuity test as well, since
    // the counter does not advance on packets without one.
    ASSERT_EQ(p[3] & 0xF0, 0x10) << "not scrambled, payload only, packet " << at / 188;
  }
}

// The program writes the same bytes on every run: the stream it builds here, twice, equals the
// one the build wrote and embedded.
TEST_F(SampleStream, EveryRunWritesTheSameBytes) {
  // Two calls in one process would differ if the writer kept state from one call to the next. The
  // comparison with the embedded bytes covers a difference between the build's run and this one.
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
    // The first packet of a PID has no predecessor, so any starting value is accepted. After that
    // the four-bit counter wraps: 15 is followed by (15 + 1) % 16 = 0.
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
  // A PID has 13 bits, so 0xFFFF cannot match one, and the first packet starts a run of 1.
  uint16_t previous = 0xFFFF;
  for (size_t at = 0; at < stream().size(); at += 188) {
    const uint16_t pid = pid_of(stream().data() + at);
    if (pid == zdsample::kNullPid) ++nulls;
    // Null packets take part in the run count, so they break up a run, but they do not count
    // towards longest. PIDs 17, 17, null, 17 give runs of 1, 2, 1, 1 and a longest of 2.
    run = pid == previous ? run + 1 : 1;
    if (pid != zdsample::kNullPid) longest = std::max(longest, run);
    previous = pid;
  }
  const size_t packets = stream().size() / 188;
  EXPECT_LE(longest, 8u);
  // "About half" is taken loosely, as strictly between a quarter and three quarters: of 4000
  // packets, from 1001 to 2999 may be null.
  EXPECT_GT(nulls, packets / 4);
  EXPECT_LT(nulls, packets * 3 / 4);
}

// ---- Decoding --------------------------------------------------------------------------------

TEST_F(SampleStream, DecodesWithoutAnyErrorMessage) {
  // Many small failures end up in these three lists without stopping the decoder: an error
  // message, a PID with no handle, or a table with no decoder. If another test here fails, this
  // one often tells why.
  EXPECT_TRUE(rx().errors.empty()) << ::testing::PrintToString(rx().errors);
  EXPECT_TRUE(rx().unopened_pids.empty()) << ::testing::PrintToString(rx().unopened_pids);
  EXPECT_TRUE(rx().unexpected_tables.empty()) << ::testing::PrintToString(rx().unexpected_tables);
}

TEST_F(SampleStream, PatListsTheTwoProgramsAndTheNetworkPid) {
  // A repeat of the PAT in the same version must not be delivered again, so a second record would
  // be a failure. The check is fatal because element 0 is read next.
  ASSERT_EQ(rx().pats.size(), 1u);
  sectab_pat_t* pat = rx().pats[0].get();
  EXPECT_EQ(pat->i_ts_id, zdsample::kTsId);
  EXPECT_EQ(generated_pat(pat), generated_pat(zdsample::make_pat().get()));
}

// The first program's PMT changes version midway (an audio description track is added); each
// version is delivered once, as written.
TEST_F(SampleStream, PmtsAreDeliveredInEveryVersionSent) {
  // Checks the plan itself. If the sample stopped changing the version of this PMT, the loop below
  // could still pass but would no longer cover an update.
  EXPECT_EQ(versions_sent(TableKind::Pmt, 101), (std::vector<int>{0, 1}));
  for (const zdsample::Program& program : zdsample::kPrograms) {
    const auto& got = rx().pmts[program.number];
    std::vector<int> versions;
    for (const auto& pmt : got) {
      versions.push_back(pmt->i_version);
      // The expected PMT is built for the version that arrived, so this compares content alone.
      // Whether the right versions came, in the right order and once each, is left to the
      // comparison after the loop.
      EXPECT_EQ(generated_pmt(pmt.get()),
                generated_pmt(zdsample::make_pmt(program.number, pmt->i_version).get()))
          << "program " << program.number << " version " << int(pmt->i_version);
    }
    EXPECT_EQ(versions, versions_sent(TableKind::Pmt, program.number)) << program.number;
  }
}

// The first program: MPEG-2 video, English audio, DVB subtitles, and splice information on a
// PID of stream_type 0x86 under the "CUEI" registration (SCTE 35 8.1), read with the library's
// descriptor codecs.
TEST_F(SampleStream, FirstProgramCarriesItsSpliceInformationPid) {
  ASSERT_FALSE(rx().pmts[101].empty());
  // Element 0 is the first version delivered, from before the audio description track is added,
  // which is why four streams are expected below.
  sectab_pmt_t* pmt = rx().pmts[101][0].get();
  sectab_registration_dr_t* registration = sectab_DecodeRegistrationDr(pmt->p_first_descriptor);
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(registration->i_format_identifier, 0x43554549u);  // "CUEI"
  std::vector<int> types;
  for (auto* es = pmt->p_first_es; es; es = es->p_next) types.push_back(es->i_type);
  EXPECT_EQ(types, (std::vector<int>{0x02, 0x04, 0x06, 0x86}));
  // From here the streams are found by position: audio second, subtitles third, splice information
  // fourth. The order checked in types is what makes these steps valid.
  sectab_pmt_es_t* audio = pmt->p_first_es->p_next;
  sectab_iso639_dr_t* language = sectab_DecodeISO639Dr(audio->p_first_descriptor);
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(
      std::string(language->p_codes[0].i_iso_639_code, language->p_codes[0].i_iso_639_code + 3),
      "eng");
  sectab_subtitling_dr_t* subtitles = sectab_DecodeSubtitlingDr(audio->p_next->p_first_descriptor);
  ASSERT_NE(subtitles, nullptr);
  EXPECT_EQ(subtitles->i_subtitles_number, 1);
  sectab_pmt_es_t* cues = audio->p_next->p_next;
  EXPECT_EQ(cues->i_pid, zdsample::kPrograms[0].scte35_pid);
  EXPECT_NE(sectab_DecodeCUEIDr(cues->p_first_descriptor), nullptr);
}

TEST_F(SampleStream, CatCarriesTheCaDescriptor) {
  ASSERT_EQ(rx().cats.size(), 1u);
  EXPECT_EQ(generated(rx().cats[0].get(), sectab_cat_sections_generate),
            generated(zdsample::make_cat().get(), sectab_cat_sections_generate));
  // The comparison above shows that the descriptor's bytes are right. Decoding it here also tests
  // the library's CA descriptor codec on its own.
  sectab_ca_dr_t* ca = sectab_DecodeCADr(rx().cats[0]->p_first_descriptor);
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(ca->i_ca_system_id, zdsample::kCaSystemId);
  EXPECT_EQ(ca->i_ca_pid, zdsample::kEmmPid);
}

// Every RST section is a table of its own: both sendings are delivered.
TEST_F(SampleStream, RstIsDeliveredEachTimeItIsSent) {
  // An RST section has no version_number by which a repeat could be recognised, so the count is of
  // sendings, through sent(), and not of versions, through versions_sent().
  ASSERT_EQ(rx().rsts.size(), sent(TableKind::Rst).size());
  for (const auto& rst : rx().rsts)
    EXPECT_EQ(generated(rst.get(), sectab_rst_sections_generate),
              generated(zdsample::make_rst().get(), sectab_rst_sections_generate));
}

// ---- DVB service information -------------------------------------------------------------------

TEST_F(SampleStream, NitDescribesTheNetworkAndItsTwoMultiplexes) {
  ASSERT_EQ(rx().nits.size(), 1u);
  sectab_nit_t* nit = rx().nits[0].get();
  EXPECT_EQ(nit->i_table_id, 0x40);
  EXPECT_EQ(nit->i_network_id, zdsample::kNetworkId);
  EXPECT_EQ(generated_nit(nit), generated_nit(zdsample::make_nit().get()));

  sectab_network_name_dr_t* name = sectab_DecodeNetworkNameDr(nit->p_first_descriptor);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->i_name_byte, name->i_name_byte + name->i_name_length),
            "Zederi9 Terrestrial");
  sectab_nit_ts_t* ts = nit->p_first_ts;
  ASSERT_NE(ts, nullptr);
  EXPECT_EQ(ts->i_ts_id, zdsample::kTsId);
  // The descriptors are decoded by position: the service list has to come first in the transport
  // stream's loop and the terrestrial delivery system second.
  sectab_service_list_dr_t* services = sectab_DecodeServiceListDr(ts->p_first_descriptor);
  ASSERT_NE(services, nullptr);
  ASSERT_EQ(services->i_service_count, 2);
  EXPECT_EQ(services->i_service[0].i_service_id, 101);
  EXPECT_EQ(services->i_service[1].i_service_id, 102);
  ASSERT_NE(ts->p_first_descriptor->p_next, nullptr);
  sectab_terr_deliv_sys_dr_t* delivery =
      sectab_DecodeTerrDelivSysDr(ts->p_first_descriptor->p_next);
  ASSERT_NE(delivery, nullptr);
  EXPECT_EQ(delivery->i_centre_frequency, 53800000u);  // 538 MHz in units of 10 Hz
}

// The SDT changes version midway (the first service is renamed); both versions are delivered,
// each once. The names select ISO/IEC 8859-1 and UTF-8.
TEST_F(SampleStream, SdtIsDeliveredInEveryVersionSent) {
  EXPECT_EQ(versions_sent(TableKind::Sdt), (std::vector<int>{0, 1}));
  std::vector<int> versions;
  for (const auto& sdt : rx().sdts) {
    versions.push_back(sdt->i_version);
    EXPECT_EQ(sdt->i_table_id, 0x42);
    EXPECT_EQ(sdt->i_extension, zdsample::kTsId);
    EXPECT_EQ(sdt->i_orig_network_id, zdsample::kOrigNetworkId);
    EXPECT_EQ(generated(sdt.get(), sectab_sdt_sections_generate),
              generated(zdsample::make_sdt(sdt->i_version).get(), sectab_sdt_sections_generate))
        << "version " << int(sdt->i_version);
  }
  EXPECT_EQ(versions, versions_sent(TableKind::Sdt));

  ASSERT_FALSE(rx().sdts.empty());
  // The first record is the one from before the rename, so the Latin-1 name checked below is the
  // original one.
  sectab_sdt_service_t* first = rx().sdts[0]->p_first_service;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->p_next, nullptr);
  sectab_service_dr_t* latin = sectab_DecodeServiceDr(first->p_first_descriptor);
  sectab_service_dr_t* utf8 = sectab_DecodeServiceDr(first->p_next->p_first_descriptor);
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(utf8, nullptr);
  // The prefix 10 00 01 selects a part of ISO/IEC 8859 by number, here part 1, in which the byte
  // E9 is the accented letter. The five bytes compared are this prefix and two letters, not the
  // whole name.
  EXPECT_EQ(zdtest::to_hex(latin->i_service_name, 5), "10 00 01 54 e9");  // "T", e acute
  // The leading byte 0x15 announces UTF-8 and belongs to the name as it is sent. E2 80 93 is an en
  // dash.
  EXPECT_EQ(std::string(utf8->i_service_name, utf8->i_service_name + utf8->i_service_name_length),
            "\x15Zwei \xE2\x80\x93 Kultur & Film");
  // In spite of its name, free_CA_mode set to 1 means that access to one or more of the service's
  // streams is controlled by a CA system.
  EXPECT_TRUE(first->p_next->b_free_ca);
}

TEST_F(SampleStream, BatNamesTheBouquet) {
  ASSERT_EQ(rx().bats.size(), 1u);
  sectab_bat_t* bat = rx().bats[0].get();
  EXPECT_EQ(bat->i_extension, zdsample::kBouquetId);
  EXPECT_EQ(generated(bat, sectab_bat_sections_generate),
            generated(zdsample::make_bat().get(), sectab_bat_sections_generate));
  sectab_bouquet_name_dr_t* name = sectab_DecodeBouquetNameDr(bat->p_first_descriptor);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->i_char, name->i_char + name->i_name_length), "Zederi9 Bouquet");
}

// The recording's selection information: one SIT on PID 0x001F, read back byte for byte as it
// was made.
TEST_F(SampleStream, SitDescribesTheRecording) {
  ASSERT_EQ(rx().sits.size(), 1u);
  sectab_sit_t* sit = rx().sits[0].get();
  // A SIT has no identifier where other tables carry their extension. The 16 bits are reserved
  // there and sent as ones.
  EXPECT_EQ(sit->i_extension, 0xFFFF);
  ASSERT_NE(sit->p_first_descriptor, nullptr);
  EXPECT_EQ(sit->p_first_descriptor->i_tag, 0x63);
  // The partial transport stream descriptor: a peak rate of 15 Mbit/s, the smoothing rate and
  // buffer undefined.
  const sectab_partial_transport_stream_dr_t* rates =
      sectab_DecodePartialTransportStreamDr(sit->p_first_descriptor);
  ASSERT_NE(rates, nullptr);
  // The peak rate is coded in units of 400 bit/s, so 15 Mbit/s is stored as 37500. The two values
  // after it have all their bits set, 22 and 14 of them, which stands for undefined.
  EXPECT_EQ(rates->i_peak_rate * 400u, 15000000u);
  EXPECT_EQ(rates->i_minimum_overall_smoothing_rate, 0x3FFFFFu);
  EXPECT_EQ(rates->i_maximum_overall_smoothing_buffer, 0x3FFF);
  ASSERT_NE(sit->p_first_service, nullptr);
  EXPECT_EQ(sit->p_first_service->i_service_id, zdsample::kPrograms[0].number);
  // Running status 4 means running.
  EXPECT_EQ(sit->p_first_service->i_running_status, 4);
  EXPECT_EQ(generated(sit, sectab_sit_sections_generate),
            generated(zdsample::make_sit().get(), sectab_sit_sections_generate));
}

// The rating region table of region 1, every name read back exactly as the sample wrote it.
TEST_F(SampleStream, RrtCarriesTheRatingRegion) {
  ASSERT_EQ(rx().rrts.size(), 1u);
  const sectab_atsc_rrt_t& got = *rx().rrts[0];
  const zdsample::AtscRrt want = zdsample::atsc_rrt();
  EXPECT_EQ(got.i_rating_region, want.rating_region);
  EXPECT_EQ(Bytes(got.i_region_name, got.i_region_name + got.i_region_name_length),
            want.region_name);
  // The table is flattened into one list, a dimension's name first and then abbreviation and value
  // for each of its values. One dimension with two values gives five entries. A missing, extra or
  // reordered entry therefore shows in a single comparison with the sample's list, built the same
  // way below.
  std::vector<Bytes> names;
  for (auto* d = got.p_first_dimension; d; d = d->p_next) {
    names.emplace_back(d->i_name, d->i_name + d->i_name_length);
    EXPECT_TRUE(d->b_graduated_scale);
    for (auto* v = d->p_first_value; v; v = v->p_next) {
      names.emplace_back(v->i_abbrev, v->i_abbrev + v->i_abbrev_length);
      names.emplace_back(v->i_value, v->i_value + v->i_value_length);
    }
  }
  std::vector<Bytes> wanted;
  for (const auto& d : want.dimensions) {
    wanted.push_back(d.name);
    for (const auto& v : d.values) {
      wanted.push_back(v.abbrev);
      wanted.push_back(v.value);
    }
  }
  EXPECT_EQ(names, wanted);
}

// The weekly test of the emergency alert system, every field as the sample wrote it.
TEST_F(SampleStream, CableAlertIsReadBackExactly) {
  ASSERT_EQ(rx().alerts.size(), 1u);
  const sectab_scte18_ea_t& got = *rx().alerts[0];
  const zdsample::CableAlert want = zdsample::cable_alert();
  // This table carries its sequence_number in the bits where other sections have version_number,
  // so the decoder reports it as i_version.
  EXPECT_EQ(got.i_version, want.sequence_number);
  EXPECT_EQ(got.i_event_id, want.event_id);
  // The originator code is always three characters and has no length field, unlike the event code
  // that follows.
  EXPECT_EQ(std::string(got.i_originator_code, got.i_originator_code + 3), want.originator);
  EXPECT_EQ(std::string(got.i_event_code, got.i_event_code + got.i_event_code_length),
            want.event_code);
  EXPECT_EQ(Bytes(got.i_nature_of_activation,
                  got.i_nature_of_activation + got.i_nature_of_activation_length),
            want.nature_of_activation);
  EXPECT_EQ(got.i_time_remaining, want.time_remaining);
  EXPECT_EQ(got.i_event_start_time, want.start_time);
  EXPECT_EQ(got.i_event_duration, want.duration_minutes);
  EXPECT_EQ(got.i_alert_priority, want.priority);
  EXPECT_EQ(got.i_details_major_channel_number, want.details_major);
  EXPECT_EQ(got.i_details_minor_channel_number, want.details_minor);
  EXPECT_EQ(Bytes(got.p_alert_text, got.p_alert_text + got.i_alert_text_length), want.alert_text);
  ASSERT_NE(got.p_first_location, nullptr);
  EXPECT_EQ(got.p_first_location->i_state_code, want.state_code);
  EXPECT_EQ(got.p_first_location->i_county_code, want.county_code);
  ASSERT_NE(got.p_first_exception, nullptr);
  // Two exceptions are expected, of different kinds: the first names a channel by major and minor
  // number, the second an out-of-band channel by its source id.
  ASSERT_NE(got.p_first_exception->p_next, nullptr);
  EXPECT_EQ(got.p_first_exception->i_major_channel_number, want.exception_major);
  EXPECT_EQ(got.p_first_exception->i_minor_channel_number, want.exception_minor);
  EXPECT_EQ(got.p_first_exception->p_next->i_oob_source_id, want.exception_oob_source);
}

// One discontinuity, at a change of the original transmission, on PID 0x001E.
TEST_F(SampleStream, DitMarksTheDiscontinuity) {
  ASSERT_EQ(rx().dits.size(), 1u);
  EXPECT_TRUE(rx().dits[0]->b_transition_flag);
  EXPECT_EQ(generated(rx().dits[0].get(), sectab_dit_sections_generate),
            generated(zdsample::make_dit().get(), sectab_dit_sections_generate));
}

// The second service's HbbTV application information: one AIT on the stream its PMT signals,
// with a transport protocol (HTTP) and the application's name, decoded field by field and read
// back byte for byte as it was made.
TEST_F(SampleStream, AitCarriesTheHbbtvApplication) {
  ASSERT_EQ(rx().aits.size(), 1u);
  sectab_ait_t* ait = rx().aits[0].get();
  // Application type 0x0010 is HbbTV. In the section it shares 16 bits with the test flag, which
  // is the top bit, so a test application of this type would read 0x8010. The two helpers take the
  // parts separately.
  EXPECT_EQ(sectab_ait_application_type(ait), 0x0010);
  EXPECT_FALSE(sectab_ait_test_application(ait));
  ASSERT_NE(ait->p_first_descriptor, nullptr);
  EXPECT_EQ(ait->p_first_descriptor->i_tag, 0x02);
  const sectab_transport_protocol_dr_t* protocol =
      sectab_DecodeTransportProtocolDr(ait->p_first_descriptor);
  ASSERT_NE(protocol, nullptr);
  EXPECT_EQ(protocol->i_protocol_id, SECTAB_TRANSPORT_PROTOCOL_HTTP);
  EXPECT_EQ(protocol->i_transport_protocol_label, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(protocol->i_url_bytes),
                        protocol->i_url_base_length),
            "http://zederi9.example/");
  // The address is complete in the base part alone; no extensions are appended to it.
  EXPECT_EQ(protocol->i_urls_number, 0);
  ASSERT_NE(ait->p_first_application, nullptr);
  EXPECT_EQ(ait->p_first_application->i_organisation_id, 0x00000BEEu);
  // Control code 0x01 is AUTOSTART: the receiver starts the application without being asked.
  EXPECT_EQ(ait->p_first_application->i_control_code, 0x01);
  ASSERT_NE(ait->p_first_application->p_first_descriptor, nullptr);
  EXPECT_EQ(ait->p_first_application->p_first_descriptor->i_tag, 0x01);
  const sectab_application_name_dr_t* name =
      sectab_DecodeApplicationNameDr(ait->p_first_application->p_first_descriptor);
  ASSERT_NE(name, nullptr);
  ASSERT_EQ(name->i_names_number, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name->p_names[0].i_iso_639_language_code), 3),
            "eng");
  // The names lie together in one byte array, and each entry of p_names points into it by offset
  // and length. There is no terminator to rely on.
  EXPECT_EQ(std::string(
                reinterpret_cast<const char*>(name->i_name_bytes) + name->p_names[0].i_name_offset,
                name->p_names[0].i_name_length),
            "Zederi9 Guide");
  EXPECT_EQ(generated(ait, sectab_ait_sections_generate),
            generated(zdsample::make_ait().get(), sectab_ait_sections_generate));
}

// The present/following of the first service moves on when the film begins: version 1 has the
// film present and the science programme following.
TEST_F(SampleStream, EitPresentFollowingChangesWithThePresentEvent) {
  EXPECT_EQ(versions_sent(TableKind::EitPf, 101), (std::vector<int>{0, 1}));
  for (const zdsample::Program& program : zdsample::kPrograms) {
    SCOPED_TRACE(program.number);
    const auto& got = rx().eits[{0x4E, program.number}];
    std::vector<int> versions;
    for (const auto& eit : got) {
      versions.push_back(eit->i_version);
      // As for the PMT, the expected table is built for the version received, and the list of
      // versions is compared after the loop.
      const zdsample::EitPtr want = zdsample::make_eit_pf(program.number, eit->i_version);
      EXPECT_EQ(eit->i_ts_id, zdsample::kTsId);
      EXPECT_EQ(eit->i_orig_network_id, zdsample::kOrigNetworkId);
      // Present/following uses two sections, 0 for the present event and 1 for the following one,
      // so the last section number of the segment is 1.
      EXPECT_EQ(eit->i_segment_last_section_number, 1);
      EXPECT_EQ(eit->i_last_table_id, 0x4E);
      EXPECT_EQ(generated_eit(eit.get()), generated_eit(want.get()));
      ASSERT_NE(eit->p_first_event, nullptr);
      // The first event of the table is the present one, so its status has to be 4, running, in
      // either version.
      EXPECT_EQ(eit->p_first_event->i_running_status, 4);
    }
    EXPECT_EQ(versions, versions_sent(TableKind::EitPf, program.number));
  }
  const auto& first = rx().eits[{0x4E, 101}];
  // Fatal, because first[1], the table sent after the film has begun, is read below.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1]->p_first_event->i_event_id, 0x1002);
  sectab_short_event_dr_t* film =
      sectab_DecodeShortEventDr(first[1]->p_first_event->p_first_descriptor);
  ASSERT_NE(film, nullptr);
  EXPECT_EQ(std::string(film->i_event_name, film->i_event_name + film->i_event_name_length),
            "The Long Film");
}

// The schedule's segments hold one or two sections each, the empty segments before the first
// event one empty section; the sub-table is complete at its last section.
TEST_F(SampleStream, EitScheduleCarriesTheWholeGuide) {
  for (const zdsample::Program& program : zdsample::kPrograms) {
    SCOPED_TRACE(program.number);
    const auto& got = rx().eits[{0x50, program.number}];
    ASSERT_EQ(got.size(), 1u);
    const zdsample::EitPtr want = zdsample::make_eit_schedule(program.number);
    // Checked on its own because generated_eit() lays the events out afresh, and so does not show
    // how the sub-table was divided when it was received.
    EXPECT_EQ(got[0]->i_segment_last_section_number, want->i_segment_last_section_number);
    EXPECT_EQ(got[0]->i_last_table_id, 0x50);
    EXPECT_EQ(generated_eit(got[0].get()), generated_eit(want.get()));
    // The events of the separate segments are joined into one list on the record, so the count
    // must reach the whole guide of the program.
    size_t events = 0;
    for (auto* e = got[0]->p_first_event; e; e = e->p_next) ++events;
    EXPECT_EQ(events, zdsample::guide(program.number).size());
  }
  // The film's long text runs over two extended event descriptors, numbered 0 and 1.
  const sectab_eit_event_t* film = rx().eits[{0x50, 101}][0]->p_first_event;
  while (film && film->i_event_id != 0x1002) film = film->p_next;
  ASSERT_NE(film, nullptr);
  std::vector<int> numbers;
  // The loop goes over the descriptors of the event in order and skips those for which the decoder
  // returns null. Both the number of extended descriptors and their order show in numbers.
  for (sectab_descriptor_t* d = film->p_first_descriptor; d; d = d->p_next)
    if (sectab_extended_event_dr_t* x = sectab_DecodeExtendedEventDr(d)) {
      numbers.push_back(x->i_descriptor_number);
      EXPECT_EQ(x->i_last_descriptor_number, 1);
    }
  EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
}

// Every TDT and TOT is delivered, in the order sent, with the time it was sent at.
TEST_F(SampleStream, TdtAndTotTellTheTimeTheyWereSentAt) {
  // The two kinds are gathered in one pass over the plan. Calling sent() for each would lose the
  // order between them, and records are paired with sendings by index below.
  std::vector<Emission> times;
  for (const Emission& e : zdsample::plan())
    if (e.kind == TableKind::Tdt || e.kind == TableKind::Tot) times.push_back(e);
  ASSERT_EQ(rx().tots.size(), times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    const zdsample::TotPtr want = times[i].kind == TableKind::Tdt
                                      ? zdsample::make_tdt(times[i].at_ms)
                                      : zdsample::make_tot(times[i].at_ms);
    sectab_tot_t* got = rx().tots[i].get();
    EXPECT_EQ(got->i_table_id, want->i_table_id) << i;
    EXPECT_EQ(got->i_utc_time, want->i_utc_time) << i;
    EXPECT_EQ(generated(got, sectab_tot_sections_generate),
              generated(want.get(), sectab_tot_sections_generate))
        << i;
  }
  // 2024-06-14 is MJD 60475 (0xEC3B); the first TDT goes out at 19:59:45.
  EXPECT_EQ(rx().tots.front()->i_utc_time, 0xEC3B195945u);
  // There is no break in the loop, so this ends up as the last TOT delivered. It stays null if
  // only TDTs came.
  const sectab_tot_t* tot = nullptr;
  for (const auto& t : rx().tots)
    if (t->i_table_id == 0x73) tot = t.get();
  ASSERT_NE(tot, nullptr);
  sectab_local_time_offset_dr_t* offset = sectab_DecodeLocalTimeOffsetDr(tot->p_first_descriptor);
  ASSERT_NE(offset, nullptr);
  // The offset is in BCD, two digits for hours and two for minutes: 0x0200 is 2 h 00 min.
  EXPECT_EQ(offset->p_local_time_offset[0].i_local_time_offset, 0x0200);
}

// ---- SCTE 35 ---------------------------------------------------------------------------------

// The splice_null heartbeat repeats the same section: it is delivered once, then again after
// each cue that differs from it (the film's time_signal, the break's splice_insert and its
// advertisement's time_signal).
TEST_F(SampleStream, SpliceSectionsAreDeliveredWheneverTheyChange) {
  const auto splice = [](TableKind k) {
    return k == TableKind::SpliceNull || k == TableKind::TimeSignal ||
           k == TableKind::SpliceInsert || k == TableKind::AdvertisementSignal;
  };
  // Consecutive sendings of the same kind count as one. That works because the make functions used
  // below take no arguments, so one kind always has the same content, and a change of kind is a
  // change of section.
  std::vector<TableKind> expected;
  for (const Emission& e : zdsample::plan())
    if (splice(e.kind) && (expected.empty() || expected.back() != e.kind))
      expected.push_back(e.kind);
  // Fixes the shape of the plan: three heartbeats around the two groups of cues. Without it, a
  // plan that lost a cue would agree with a stream that lost the same cue.
  EXPECT_EQ(expected,
            (std::vector<TableKind>{TableKind::SpliceNull, TableKind::TimeSignal,
                                    TableKind::SpliceNull, TableKind::SpliceInsert,
                                    TableKind::AdvertisementSignal, TableKind::SpliceNull}));
  ASSERT_EQ(rx().splices.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    zdsample::SisPtr want;
    switch (expected[i]) {
      case TableKind::TimeSignal:
        want = zdsample::make_time_signal();
        break;
      case TableKind::SpliceInsert:
        want = zdsample::make_splice_insert();
        break;
      case TableKind::AdvertisementSignal:
        want = zdsample::make_advertisement_signal();
        break;
      default:
        want = zdsample::make_splice_null();
        break;
    }
    sectab_sis_t* got = rx().splices[i].get();
    EXPECT_EQ(got->i_tier, 0xFFF) << i;
    EXPECT_EQ(got->i_pts_adjustment, 0u) << i;
    EXPECT_EQ(got->i_splice_command_type, want->i_splice_command_type) << i;
    // i_splice_command_length is compared as a value, while the command's bytes are cut by
    // i_splice_command_size, a separate field. Both have to agree with the sample.
    EXPECT_EQ(got->i_splice_command_length, want->i_splice_command_length) << i;
    EXPECT_EQ(
        zdtest::Bytes(got->p_splice_command, got->p_splice_command + got->i_splice_command_size),
        zdtest::Bytes(want->p_splice_command, want->p_splice_command + want->i_splice_command_size))
        << i;
    EXPECT_EQ(got->i_descriptors_length, want->i_descriptors_length) << i;
    EXPECT_EQ(listed(got->p_first_descriptor), listed(want->p_first_descriptor)) << i;
    EXPECT_EQ(generated(got, sectab_sis_sections_generate),
              generated(want.get(), sectab_sis_sections_generate))
        << i;
  }
}

namespace {

// The first delivered cue of a command type.
sectab_sis_t* first_cue(const std::vector<Owned<sectab_sis_t, sectab_sis_delete>>& cues,
                        uint8_t type, size_t skip = 0) {
  // skip goes down only when the type matches, because && evaluates its right side last. With skip
  // = 1 the first match sees 1 and lowers it to 0, and the second sees 0 and is returned. The
  // result still belongs to the list and must not be deleted by the caller.
  for (const auto& c : cues)
    if (c->i_splice_command_type == type && skip-- == 0) return c.get();
  return nullptr;
}

// A segmentation descriptor read back is the record it was generated from, field by field.
void expect_segmentation(sectab_sis_t* sis, const sectab_segmentation_dr_t& want) {
  // An ASSERT in a helper leaves the helper only, and the calling test goes on. A caller that
  // needs the decoded descriptor afterwards therefore has to check it again.
  ASSERT_NE(sis->p_first_descriptor, nullptr);
  // Exactly one descriptor is expected, so an extra one fails even if the first is right.
  EXPECT_EQ(sis->p_first_descriptor->p_next, nullptr);
  const sectab_segmentation_dr_t* got = sectab_DecodeSegmentationDr(sis->p_first_descriptor);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->i_event_id, want.i_event_id);
  EXPECT_EQ(got->b_cancel, want.b_cancel);
  EXPECT_EQ(got->b_event_id_compliance, want.b_event_id_compliance);
  EXPECT_EQ(got->b_program_segmentation, want.b_program_segmentation);
  EXPECT_EQ(got->b_duration, want.b_duration);
  EXPECT_EQ(got->i_duration, want.i_duration);
  EXPECT_EQ(got->b_delivery_not_restricted, want.b_delivery_not_restricted);
  EXPECT_EQ(got->b_web_delivery_allowed, want.b_web_delivery_allowed);
  EXPECT_EQ(got->b_no_regional_blackout, want.b_no_regional_blackout);
  EXPECT_EQ(got->b_archive_allowed, want.b_archive_allowed);
  EXPECT_EQ(got->i_device_restrictions, want.i_device_restrictions);
  // The segmentation applies to the whole program, so no components are listed.
  EXPECT_EQ(got->i_component_count, 0);
  EXPECT_EQ(got->upid.i_type, want.upid.i_type);
  EXPECT_EQ(got->upid.i_ti, want.upid.i_ti);
  EXPECT_EQ(zdtest::Bytes(got->upid.i_data, got->upid.i_data + got->upid.i_data_length),
            zdtest::Bytes(want.upid.i_data, want.upid.i_data + want.upid.i_data_length));
  EXPECT_EQ(got->i_type_id, want.i_type_id);
  EXPECT_EQ(got->i_segment_num, want.i_segment_num);
  EXPECT_EQ(got->i_segments_expected, want.i_segments_expected);
  EXPECT_FALSE(got->b_sub_segments);
}

}  // namespace

// The film's time_signal: at the film's first frame, a Program Start with the film's TI.
TEST_F(SampleStream, FilmTimeSignalReadsBackTyped) {
  // Command type 0x06 is time_signal. The advertisement has the same type but comes later in the
  // stream, so the first match is the film's.
  sectab_sis_t* sis = first_cue(rx().splices, 0x06);
  ASSERT_NE(sis, nullptr);
  sectab_time_signal_t* signal = sectab_time_signal_decode(sis);
  ASSERT_NE(signal, nullptr);
  EXPECT_TRUE(signal->splice_time.b_time_specified);
  EXPECT_EQ(signal->splice_time.i_pts_time, zdsample::pts_at(zdsample::kEventChangeMs));
  // The decoded command is a separate record that the test has to delete. The cue itself stays
  // with the Receiver.
  sectab_time_signal_delete(signal);
  const sectab_segmentation_dr_t want = zdsample::film_start_segmentation();
  // These two checks are on the sample's own record. They tie the field-by-field comparison that
  // follows to the intended meaning: 0x10 is Program Start.
  EXPECT_EQ(want.upid.i_type, SECTAB_UPID_TI);
  EXPECT_EQ(want.i_type_id, 0x10);
  expect_segmentation(sis, want);
}

// The break: a splice_insert out of the network at kBreakMs for 30 s, returning by itself.
TEST_F(SampleStream, BreakSpliceInsertReadsBackTyped) {
  sectab_sis_t* sis = first_cue(rx().splices, 0x05);
  ASSERT_NE(sis, nullptr);
  // The break itself carries no descriptor. Its segmentation information travels in the
  // advertisement's time_signal, a section of its own.
  EXPECT_EQ(sis->p_first_descriptor, nullptr);
  sectab_splice_insert_t* got = sectab_splice_insert_decode(sis);
  ASSERT_NE(got, nullptr);
  const sectab_splice_insert_t want = zdsample::break_insert();
  EXPECT_EQ(got->i_splice_event_id, zdsample::kBreakEventId);
  EXPECT_FALSE(got->b_splice_event_cancel);
  EXPECT_TRUE(got->b_out_of_network);
  EXPECT_TRUE(got->b_program_splice);
  EXPECT_TRUE(got->b_duration);
  EXPECT_FALSE(got->b_splice_immediate);
  EXPECT_EQ(got->b_event_id_compliance, want.b_event_id_compliance);
  EXPECT_TRUE(got->splice_time.b_time_specified);
  EXPECT_EQ(got->splice_time.i_pts_time, zdsample::pts_at(zdsample::kBreakMs));
  // With the program splice flag set, one splice time applies to the whole program and the
  // component list stays empty.
  EXPECT_EQ(got->p_first_component, nullptr);
  EXPECT_TRUE(got->break_duration.b_auto_return);
  EXPECT_EQ(got->break_duration.i_duration, zdsample::kBreakDurationTicks);
  // Durations are in ticks of the 90 kHz clock, so 30 s is 2700000 ticks.
  EXPECT_DOUBLE_EQ(sectab_splice_ticks_to_seconds(got->break_duration.i_duration), 30.0);
  EXPECT_EQ(got->i_unique_program_id, zdsample::kPrograms[0].number);
  EXPECT_EQ(got->i_avail_num, 1);
  EXPECT_EQ(got->i_avails_expected, 1);
  sectab_splice_insert_delete(got);
}

// The advertisement's time_signal: at the break, a Provider Advertisement Start with its Ad-ID.
TEST_F(SampleStream, AdvertisementTimeSignalCarriesItsAdId) {
  // The 1 skips the film's time_signal, which comes first, and takes the second one of type 0x06.
  sectab_sis_t* sis = first_cue(rx().splices, 0x06, 1);
  ASSERT_NE(sis, nullptr);
  sectab_time_signal_t* signal = sectab_time_signal_decode(sis);
  ASSERT_NE(signal, nullptr);
  EXPECT_TRUE(signal->splice_time.b_time_specified);
  EXPECT_EQ(signal->splice_time.i_pts_time, zdsample::pts_at(zdsample::kBreakMs));
  sectab_time_signal_delete(signal);
  const sectab_segmentation_dr_t want = zdsample::advertisement_segmentation();
  expect_segmentation(sis, want);
  const sectab_segmentation_dr_t* got = sectab_DecodeSegmentationDr(sis->p_first_descriptor);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->upid.i_type, SECTAB_UPID_AD_ID);
  // Compared as a C string, which needs a zero byte after the identifier in i_data. The exact
  // length has been compared in expect_segmentation().
  EXPECT_STREQ(reinterpret_cast<const char*>(got->upid.i_data), zdsample::kAdId);
  EXPECT_EQ(got->i_type_id, 0x30);
  EXPECT_STREQ(sectab_segmentation_type_name(got->i_type_id), "Provider Advertisement Start");
  EXPECT_EQ(got->i_duration, zdsample::kBreakDurationTicks);
}

// ---- ATSC PSIP -------------------------------------------------------------------------------

TEST_F(SampleStream, MgtAnnouncesThePsipTablesWithTheirSizes) {
  ASSERT_EQ(rx().mgts.size(), 1u);
  const sectab_atsc_mgt_t* got = rx().mgts[0].get();
  const zdsample::AtscMgt want = zdsample::atsc_mgt();
  EXPECT_EQ(got->i_version, want.version);
  EXPECT_EQ(got->i_protocol_version, 0);
  // The two lists are walked in step. The ASSERT keeps the index inside the sample's list if too
  // many tables were delivered, and the comparison after the loop catches too few.
  size_t i = 0;
  for (auto* t = got->p_first_table; t; t = t->p_next, ++i) {
    ASSERT_LT(i, want.tables.size());
    EXPECT_EQ(t->i_table_type, want.tables[i].type);
    EXPECT_EQ(t->i_table_type_pid, want.tables[i].pid);
    EXPECT_EQ(t->i_table_type_version, want.tables[i].version);
    EXPECT_EQ(t->i_number_bytes, want.tables[i].number_bytes);
    EXPECT_EQ(listed(t->p_first_descriptor), listed(want.tables[i].descriptors));
  }
  EXPECT_EQ(i, want.tables.size());
  EXPECT_EQ(listed(got->p_first_descriptor), listed(want.descriptors));
}

// The virtual channels carry the programs of the PAT; their service location descriptors,
// decoded by the library's codec, give each program's PCR PID.
TEST_F(SampleStream, TvctListsTheTwoVirtualChannels) {
  ASSERT_EQ(rx().vcts.size(), 1u);
  const sectab_atsc_vct_t* got = rx().vcts[0].get();
  const zdsample::AtscVct want = zdsample::atsc_tvct();
  EXPECT_EQ(got->i_table_id, want.table_id);
  EXPECT_EQ(got->i_extension, want.ts_id);
  // Table_id 0xC8 is the terrestrial form. The cable form has 0xC9, for which on_new_subtable has
  // no case.
  EXPECT_FALSE(got->b_cable_vct);
  size_t i = 0;
  for (auto* c = got->p_first_channel; c; c = c->p_next, ++i) {
    ASSERT_LT(i, want.channels.size());
    const zdsample::AtscChannel& w = want.channels[i];
    // The short name has a fixed size, seven UTF-16 code units or 14 bytes, so the padding is
    // compared too.
    EXPECT_EQ(Bytes(c->i_short_name, c->i_short_name + 14), Bytes(w.short_name, w.short_name + 14));
    EXPECT_EQ(c->i_major_number, w.major);
    EXPECT_EQ(c->i_minor_number, w.minor);
    EXPECT_EQ(c->i_modulation, w.modulation);
    EXPECT_EQ(c->i_carrier_freq, w.carrier_frequency);
    EXPECT_EQ(c->i_channel_tsid, w.channel_tsid);
    EXPECT_EQ(c->i_program_number, w.program_number);
    // Checked against the program list as well as the sample's table, so the channels have to come
    // in the order of kPrograms. The PCR check below uses the same index.
    EXPECT_EQ(c->i_program_number, zdsample::kPrograms[i].number);
    EXPECT_EQ(c->i_etm_location, w.etm_location);
    EXPECT_EQ(c->b_access_controlled, w.access_controlled);
    EXPECT_EQ(c->b_hidden, w.hidden);
    EXPECT_EQ(c->b_hide_guide, w.hide_guide);
    // Reserved bits in a terrestrial VCT, written as ones.
    EXPECT_TRUE(c->b_path_select);
    EXPECT_TRUE(c->b_out_of_band);
    EXPECT_EQ(c->i_service_type, w.service_type);
    EXPECT_EQ(c->i_source_id, w.source_id);
    EXPECT_EQ(listed(c->p_first_descriptor), listed(w.descriptors));
    // The service location descriptor is found by its tag, 0xA1, so its position among the
    // channel's descriptors does not matter.
    sectab_descriptor_t* location = c->p_first_descriptor;
    while (location && location->i_tag != 0xA1) location = location->p_next;
    sectab_service_location_dr_t* sl = sectab_DecodeServiceLocationDr(location);
    ASSERT_NE(sl, nullptr);
    EXPECT_EQ(sl->i_pcr_pid, zdsample::kPrograms[i].pcr_pid);
    EXPECT_EQ(sl->i_number_elements, 2);
  }
  EXPECT_EQ(i, want.channels.size());
  EXPECT_EQ(listed(got->p_first_descriptor), listed(want.descriptors));
}

// Every STT tells another second, so each one sent is delivered.
TEST_F(SampleStream, SttIsDeliveredEverySecondWithTheTime) {
  const std::vector<Emission> stts = sent(TableKind::Stt);
  // Fatal, because records and sendings are paired by index below: a single lost STT would shift
  // the ones after it.
  ASSERT_EQ(rx().stts.size(), stts.size());
  for (size_t i = 0; i < stts.size(); ++i) {
    const zdsample::AtscStt want = zdsample::atsc_stt(stts[i].at_ms);
    const sectab_atsc_stt_t* got = rx().stts[i].get();
    EXPECT_EQ(got->i_system_time, want.system_time) << i;
    EXPECT_EQ(got->i_gps_utc_offset, want.gps_utc_offset);
    EXPECT_EQ(got->i_daylight_savings, want.daylight_savings);
    EXPECT_EQ(listed(got->p_first_descriptor), listed(want.descriptors));
  }
  // 2024-06-14 19:59:45 UTC is 1402430403 GPS seconds.
  EXPECT_EQ(rx().stts.front()->i_system_time, 1402430403u);
}

// The events of each program are compared in step with the sample's list, as in the MGT test. The
// caption service descriptor has to come first among an event's descriptors, since the decoder is
// given the head of the list.
TEST_F(SampleStream, AtscEitCarriesTheEventsOfTheCurrentSlot) {
  for (const zdsample::Program& program : zdsample::kPrograms) {
    SCOPED_TRACE(program.source_id);
    const auto& got = rx().atsc_eits[program.source_id];
    ASSERT_EQ(got.size(), 1u);
    const zdsample::AtscEit want = zdsample::atsc_eit(program.source_id);
    EXPECT_EQ(got[0]->i_extension, program.source_id);
    EXPECT_EQ(got[0]->i_version, want.version);
    size_t i = 0;
    for (auto* e = got[0]->p_first_event; e; e = e->p_next, ++i) {
      ASSERT_LT(i, want.events.size());
      const zdsample::AtscEvent& w = want.events[i];
      EXPECT_EQ(e->i_event_id, w.event_id);
      EXPECT_EQ(e->i_start_time, w.start_time);
      EXPECT_EQ(e->i_etm_location, w.etm_location);
      EXPECT_EQ(e->i_length_seconds, w.length_seconds);
      EXPECT_EQ(Bytes(e->i_title, e->i_title + e->i_title_length), w.title);
      EXPECT_EQ(listed(e->p_first_descriptor), listed(w.descriptors));
      sectab_caption_service_dr_t* captions = sectab_DecodeCaptionServiceDr(e->p_first_descriptor);
      ASSERT_NE(captions, nullptr);
      EXPECT_EQ(captions->i_number_of_services, 1);
      EXPECT_EQ(captions->p_services[0].b_digital_cc, 1u);
    }
    EXPECT_EQ(i, want.events.size());
    // At least three events are required, so two empty lists that agree with each other cannot
    // pass.
    EXPECT_GE(i, 3u);
  }
}

// One event text per event whose ETM_location points at the ETT-0 PID.
TEST_F(SampleStream, EttCarriesTheEventTexts) {
  const std::vector<zdsample::AtscEtt> want = zdsample::atsc_etts();
  ASSERT_EQ(want.size(), 2u);
  // Has to come before the loop: operator[] below adds an empty entry for an extension that was
  // not delivered, which would change the count.
  EXPECT_EQ(rx().etts.size(), want.size());
  for (const zdsample::AtscEtt& w : want) {
    const auto& got = rx().etts[w.extension];
    ASSERT_EQ(got.size(), 1u) << w.extension;
    EXPECT_EQ(got[0]->i_etm_id, w.etm_id);
    // The low two bits of an ETM_id tell its kind: 10 for an event, 00 for a channel. Above them
    // are 14 bits of event_id, and above those the source_id. Source 1 with event 0x100 would give
    // 0x00010402.
    EXPECT_EQ(got[0]->i_etm_id & 3u, 2u);  // an event's text
    EXPECT_EQ(Bytes(got[0]->p_etm_data, got[0]->p_etm_data + got[0]->i_etm_length), w.text);
  }
}

}  // namespace
