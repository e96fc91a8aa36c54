// The demultiplexer with the service information tables: decoders attached from the
// new-subtable callback, keys, the shared discontinuity flag, and detachment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using zdsi::Bytes;

// Counts the tables delivered to each decoder it is given to.
struct Counter {
  int sdt = 0, eit = 0, nit = 0;
  std::vector<uint16_t> eit_keys;  // table_id << 8 | service_id of each EIT delivered
  static void on_sdt(void* self, sectab_sdt_t* t) {
    ++static_cast<Counter*>(self)->sdt;
    sectab_sdt_delete(t);
  }
  static void on_eit(void* self, sectab_eit_t* t) {
    auto* c = static_cast<Counter*>(self);
    ++c->eit;
    c->eit_keys.push_back(static_cast<uint16_t>(t->i_table_id << 8 | t->i_extension));
    sectab_eit_delete(t);
  }
  static void on_nit(void* self, sectab_nit_t* t) {
    ++static_cast<Counter*>(self)->nit;
    sectab_nit_delete(t);
  }
};

struct Pid {
  explicit Pid(sectab_demux_new_cb on_new = nullptr) {
    EXPECT_TRUE(sectab_AttachDemux(h(), on_new, this));
  }
  ~Pid() {
    if (h()->p_decoder != nullptr) sectab_DetachDemux(h());
  }
  sectab_t* h() const { return messages.handle(); }
  void push(const Bytes& section) { zdtest::push_all(h(), packets.packetize(section)); }
  sectab_demux_t* demux() const { return reinterpret_cast<sectab_demux_t*>(h()->p_decoder); }

  zdtest::Messages messages;
  zdtest::Packetizer packets{0x0011};
  Counter counter;
  int asked = 0;
};

Bytes sdt(uint8_t number, uint8_t last) {
  return zdsi::long_section(0x42, 1, "0022 FF 0001 FC 8000", number, last);
}
Bytes eit(uint8_t table_id, uint16_t service, uint8_t number = 0, uint8_t last = 0) {
  return zdsi::long_section(table_id, service, "0011 0022 00 4E", number, last);
}
Bytes nit(uint8_t number, uint8_t last) {
  return zdsi::long_section(0x40, 1, "F000 F000", number, last);
}

// The new-subtable callback of a PID that wants every SDT it meets.
void attach_sdt_on_demand(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
  auto* pid = static_cast<Pid*>(data);
  ++pid->asked;
  if (table_id == 0x42) sectab_sdt_attach(h, table_id, extension, &Counter::on_sdt, &pid->counter);
}

TEST(DvbSiDemux, ADecoderAttachedFromTheCallbackGetsTheTriggeringSection) {
  Pid pid(&attach_sdt_on_demand);
  pid.push(sdt(0, 0));
  EXPECT_EQ(pid.counter.sdt, 1);
  EXPECT_EQ(pid.asked, 1);
  pid.push(eit(0x4E, 1));
  pid.push(eit(0x4E, 1));
  EXPECT_EQ(pid.asked, 3);  // asked again for each section nobody claims
  EXPECT_EQ(pid.counter.sdt, 1);
}

TEST(DvbSiDemux, TableIdAndServiceIdMakeDistinctSubtables) {
  Pid pid;
  for (auto [table_id, service] : {std::pair{0x4E, 5}, {0x4F, 5}, {0x4E, 6}})
    ASSERT_TRUE(sectab_eit_attach(pid.h(), static_cast<uint8_t>(table_id),
                                  static_cast<uint16_t>(service), &Counter::on_eit, &pid.counter));
  pid.push(eit(0x4F, 5));
  pid.push(eit(0x4E, 6));
  pid.push(eit(0x4E, 5));
  EXPECT_EQ(pid.counter.eit_keys, (std::vector<uint16_t>{0x4F05, 0x4E06, 0x4E05}));
}

// After a continuity error only the decoder that receives the next section restarts.
TEST(DvbSiDemux, AContinuityErrorRestartsOnlyTheDecoderOfTheNextSection) {
  Pid pid;
  ASSERT_TRUE(sectab_sdt_attach(pid.h(), 0x42, 1, &Counter::on_sdt, &pid.counter));
  ASSERT_TRUE(sectab_eit_attach(pid.h(), 0x4E, 1, &Counter::on_eit, &pid.counter));
  pid.push(sdt(0, 1));
  pid.push(eit(0x4E, 1, 0, 2));
  pid.packets.cc = static_cast<uint8_t>((pid.packets.cc + 1) & 0x0F);
  pid.push(eit(0x4E, 1, 1, 2));  // restarts the EIT from section 1: its carousel closes on 0
  pid.push(sdt(1, 1));           // the SDT kept its section 0
  EXPECT_EQ(pid.counter.sdt, 1);
  pid.push(eit(0x4E, 1, 2, 2));
  EXPECT_EQ(pid.counter.eit, 0);
  pid.push(eit(0x4E, 1, 0, 2));
  EXPECT_EQ(pid.counter.eit, 1);
}

// The NIT watches only its own flag: it goes on gathering across a continuity error, and
// leaves the demultiplexer's flag for the next decoder that does watch it.
TEST(DvbSiDemux, TheNitGoesOnAcrossAContinuityError) {
  Pid pid;
  ASSERT_TRUE(sectab_nit_attach(pid.h(), 0x40, 1, &Counter::on_nit, &pid.counter));
  ASSERT_TRUE(sectab_sdt_attach(pid.h(), 0x42, 1, &Counter::on_sdt, &pid.counter));
  pid.push(nit(0, 1));
  pid.push(sdt(0, 1));
  pid.packets.cc = static_cast<uint8_t>((pid.packets.cc + 1) & 0x0F);
  pid.push(nit(1, 1));
  EXPECT_EQ(pid.counter.nit, 1);
  EXPECT_TRUE(pid.demux()->b_discontinuity);
  pid.push(sdt(1, 1));  // the SDT restarts from section 1
  EXPECT_EQ(pid.counter.sdt, 0);
  EXPECT_FALSE(pid.demux()->b_discontinuity);
  pid.push(sdt(0, 1));
  EXPECT_EQ(pid.counter.sdt, 1);
}

// Detaching the demultiplexer releases every table's partial table and decoder.
TEST(DvbSiDemux, DetachingTheDemultiplexerReleasesEveryPartialTable) {
  Pid pid;
  ASSERT_TRUE(sectab_sdt_attach(pid.h(), 0x42, 1, &Counter::on_sdt, &pid.counter));
  ASSERT_TRUE(sectab_eit_attach(pid.h(), 0x4E, 1, &Counter::on_eit, &pid.counter));
  ASSERT_TRUE(sectab_nit_attach(pid.h(), 0x40, 1, &Counter::on_nit, &pid.counter));
  ASSERT_TRUE(sectab_bat_attach(pid.h(), 0x4A, 1, nullptr, nullptr));
  ASSERT_TRUE(sectab_tot_attach(pid.h(), 0x73, 0, nullptr, nullptr));
  pid.push(sdt(0, 1));
  pid.push(eit(0x4E, 1, 0, 1));
  pid.push(nit(0, 1));
  pid.push(zdsi::long_section(0x4A, 1, "F000 F000", 0, 1));
  sectab_DetachDemux(pid.h());
  EXPECT_EQ(pid.h()->p_decoder, nullptr);
  EXPECT_TRUE(pid.messages.errors().empty());
}

// An entry whose decoder is gone is still unlinked and released by its table's detach.
TEST(DvbSiDemux, DetachingAnEntryWithoutDecoderStillReleasesTheEntry) {
  Pid pid;
  ASSERT_TRUE(sectab_sdt_attach(pid.h(), 0x42, 1, &Counter::on_sdt, &pid.counter));
  ASSERT_TRUE(sectab_eit_attach(pid.h(), 0x4E, 1, &Counter::on_eit, &pid.counter));
  for (auto [table_id, extension] : {std::pair{0x42, 1}, {0x4E, 1}}) {
    sectab_demux_subdec_t* e = sectab_demuxGetSubDec(pid.demux(), static_cast<uint8_t>(table_id),
                                                     static_cast<uint16_t>(extension));
    sectab_decoder_delete(e->p_decoder);
    e->p_decoder = nullptr;
  }
  sectab_sdt_detach(pid.h(), 0x42, 1);  // reports the missing decoder, then releases the entry
  sectab_eit_detach(pid.h(), 0x4E, 1);
  EXPECT_EQ(pid.demux()->p_first_subdec, nullptr);
}

// A handle that carries a table decoder attached directly is neither searched nor changed.
TEST(DvbSiDemux, TablesLeaveADirectlyAttachedDecoderAlone) {
  zdtest::Messages messages;
  int pats = 0;
  ASSERT_TRUE(sectab_pat_attach(
      messages.handle(),
      [](void* n, sectab_pat_t* pat) {
        ++*static_cast<int*>(n);
        sectab_pat_delete(pat);
      },
      &pats));
  sectab_decoder_t* pat_decoder = messages.handle()->p_decoder;
  Counter counter;
  EXPECT_FALSE(sectab_sdt_attach(messages.handle(), 0x42, 1, &Counter::on_sdt, &counter));
  sectab_sdt_detach(messages.handle(), 0x42, 1);
  sectab_nit_detach(messages.handle(), 0x40, 1);
  sectab_tot_detach(messages.handle(), 0x70, 0);
  EXPECT_EQ(messages.handle()->p_decoder, pat_decoder);
  zdtest::Packetizer packets{0};
  zdtest::push_all(messages.handle(), packets.packetize(zdsi::long_section(0x00, 1, "0001 E100")));
  EXPECT_EQ(pats, 1);
  EXPECT_TRUE(messages.errors().empty());
  sectab_pat_detach(messages.handle());
}

}  // namespace

namespace {

// A packet sent twice with the same counter is the duplicate ISO/IEC 13818-1 allows, also on a
// PID whose only decoders never look at the discontinuity flag (the NIT's own PID, the time
// tables' PID): it is ignored, never taken for a discontinuity nor read a second time.
TEST(DvbSiDemux, ADuplicatePacketIsIgnoredOnANitOnlyPid) {
  Pid pid;
  pid.packets.pid = 0x0010;
  ASSERT_TRUE(sectab_nit_attach(pid.h(), 0x40, 1, &Counter::on_nit, &pid.counter));
  // A NIT of two packets: its network descriptors carry 200 bytes.
  std::string loop = "F0CA 40C8";
  for (int i = 0; i < 200; ++i) loop += "41";
  const std::vector<zdtest::Packet> packets =
      pid.packets.packetize(zdsi::long_section(0x40, 1, loop + " F000"));
  ASSERT_EQ(packets.size(), 2u);
  for (const zdtest::Packet& p : {packets[0], packets[0], packets[1], packets[1]})
    sectab_packet_push(pid.h(), p.data());
  EXPECT_EQ(pid.counter.nit, 1);
  EXPECT_EQ(
      pid.messages.errors(),
      (std::vector<std::string>{
          "ravizeduz error (PSI decoder): TS duplicate (received 0, expected 1) for PID 16",
          "ravizeduz error (PSI decoder): TS duplicate (received 1, expected 2) for PID 16"}));
}

TEST(DvbSiDemux, ADuplicatePacketIsIgnoredOnATimeTablesPid) {
  Pid pid;
  pid.packets.pid = 0x0014;
  int tables = 0;
  ASSERT_TRUE(sectab_tot_attach(
      pid.h(), 0x70, 0,
      [](void* n, sectab_tot_t* t) {
        ++*static_cast<int*>(n);
        sectab_tot_delete(t);
      },
      &tables));
  const zdtest::Bytes tdt = zdtest::hex("70 70 05 E4 C7 12 45 00");
  pid.packets.cc = 3;
  const zdtest::Packet first = pid.packets.packetize(tdt)[0];   // counter 3
  const zdtest::Packet second = pid.packets.packetize(tdt)[0];  // counter 4
  for (const zdtest::Packet& p : {first, second, second}) sectab_packet_push(pid.h(), p.data());
  EXPECT_EQ(tables, 2);
  EXPECT_EQ(
      pid.messages.errors(),
      (std::vector<std::string>{
          "ravizeduz error (PSI decoder): TS duplicate (received 4, expected 5) for PID 20"}));
}

}  // namespace
