// Real ATSC PSIP and SCTE 35 captures decoded end to end: every table they carry is delivered,
// with no message that the stream does not cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;

template <class T, void (*Delete)(T*)>
struct Tables {
  std::vector<T*> all;
  ~Tables() {
    for (T* t : all) Delete(t);
  }
  static void callback(void* data, T* table) { static_cast<Tables*>(data)->all.push_back(table); }
};

// Every ATSC table of a PID, whatever its key: the demultiplexer's new-subtable callback attaches
// a decoder for each key it is asked about, the way a receiver that wants everything does.
struct PsipPid {
  explicit PsipPid(uint16_t pid) : messages(SECTAB_MSG_ERROR) {
    packetizer.pid = pid;
    EXPECT_TRUE(sectab_AttachDemux(messages.handle(), &PsipPid::on_new_subtable, this));
  }
  ~PsipPid() { sectab_DetachDemux(messages.handle()); }

  static void on_new_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
    auto* self = static_cast<PsipPid*>(data);
    switch (table_id) {
      case 0xC7:
        sectab_atsc_AttachMGT(h, table_id, extension, &Mgts::callback, &self->mgts);
        break;
      case 0xC8:
      case 0xC9:
        sectab_atsc_AttachVCT(h, table_id, extension, &Vcts::callback, &self->vcts);
        break;
      case 0xCB:
        sectab_atsc_AttachEIT(h, table_id, extension, &Eits::callback, &self->eits);
        break;
      case 0xCC:
        sectab_atsc_AttachETT(h, table_id, extension, &Etts::callback, &self->etts);
        break;
      case 0xCD:
        sectab_atsc_AttachSTT(h, table_id, extension, &Stts::callback, &self->stts);
        break;
      default:
        break;
    }
  }
  void push(const std::vector<Bytes>& sections) {
    zdtest::push_all(messages.handle(), packetizer.packetize(sections));
  }

  using Mgts = Tables<sectab_atsc_mgt_t, sectab_atsc_DeleteMGT>;
  using Vcts = Tables<sectab_atsc_vct_t, sectab_atsc_DeleteVCT>;
  using Stts = Tables<sectab_atsc_stt_t, sectab_atsc_DeleteSTT>;
  using Eits = Tables<sectab_atsc_eit_t, sectab_atsc_DeleteEIT>;
  using Etts = Tables<sectab_atsc_ett_t, sectab_atsc_DeleteETT>;
  zdtest::Messages messages;
  zdtest::Packetizer packetizer;
  Mgts mgts;
  Vcts vcts;
  Stts stts;
  Eits eits;
  Etts etts;
};

// The packets of one PID in a capture.
std::vector<const uint8_t*> packets_of(const Bytes& ts, uint16_t pid) {
  std::vector<const uint8_t*> out;
  for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
    const uint8_t* p = ts.data() + at;
    if (p[0] == 0x47 && (((p[1] & 0x1F) << 8) | p[2]) == pid) out.push_back(p);
  }
  return out;
}

size_t count(const sectab_atsc_vct_channel_t* c) {
  size_t n = 0;
  for (; c != nullptr; c = c->p_next) ++n;
  return n;
}

TEST(AtscScteStreams, TerrestrialVctOfAPmtCapture) {
  ZD_REQUIRE_STREAM(ts, "atsc-pmt-tvct.ts");
  PsipPid psip(0x1FFB);
  for (const uint8_t* p : packets_of(ts, 0x1FFB)) sectab_packet_push(psip.messages.handle(), p);
  ASSERT_EQ(psip.vcts.all.size(), 1u);
  const sectab_atsc_vct_t& vct = *psip.vcts.all[0];
  EXPECT_EQ(vct.i_table_id, 0xC8);
  EXPECT_FALSE(vct.b_cable_vct);
  EXPECT_EQ(vct.i_extension, 0x1FE1);
  ASSERT_GE(count(vct.p_first_channel), 1u);
  const sectab_atsc_vct_channel_t& first = *vct.p_first_channel;
  EXPECT_EQ(zdtest::to_hex(first.i_short_name, 14), "00 4b 00 55 00 4c 00 58 00 20 00 20 00 20");
  EXPECT_TRUE(psip.messages.all().empty());
}

// The section file carries no PIDs: MGT, VCT and STT go to the PSIP base PID, and the EITs and
// ETTs to the PIDs that the MGT announces. An EIT goes to the first EIT-k slot announced with its
// version that has not yet carried its source_id; the ETTs to the first ETT PID.
TEST(AtscScteStreams, PsipSectionsThroughTheMgtPids) {
  ZD_REQUIRE_STREAM(bin, "sections/atsc-psip.bin");
  const std::vector<Bytes> sections = zdtest::split_sections(bin);
  std::vector<Bytes> base, eits, etts;
  for (const Bytes& s : sections) {
    if (s[0] == 0xC7 || s[0] == 0xC8 || s[0] == 0xCD) base.push_back(s);
    if (s[0] == 0xCB) eits.push_back(s);
    if (s[0] == 0xCC) etts.push_back(s);
  }
  PsipPid psip(0x1FFB);
  psip.push(base);
  ASSERT_EQ(psip.mgts.all.size(), 1u);
  ASSERT_EQ(psip.vcts.all.size(), 1u);
  ASSERT_EQ(psip.stts.all.size(), 1u);
  EXPECT_EQ(count(psip.vcts.all[0]->p_first_channel), 3u);
  EXPECT_EQ(psip.stts.all[0]->i_system_time, 0x5713E682u);

  struct Slot {
    uint16_t pid;
    uint8_t version;
    std::vector<uint16_t> sources;
    std::vector<Bytes> sections;
  };
  std::vector<Slot> eit_slots;
  std::vector<uint16_t> ett_pids;
  size_t entries = 0;
  for (auto* t = psip.mgts.all[0]->p_first_table; t != nullptr; t = t->p_next, ++entries) {
    if (t->i_table_type >= 0x0100 && t->i_table_type <= 0x017F)
      eit_slots.push_back({t->i_table_type_pid, t->i_table_type_version, {}, {}});
    if (t->i_table_type >= 0x0200 && t->i_table_type <= 0x027F)
      ett_pids.push_back(t->i_table_type_pid);
  }
  EXPECT_EQ(entries, 8u);
  ASSERT_FALSE(eit_slots.empty());
  ASSERT_FALSE(ett_pids.empty());

  for (const Bytes& s : eits) {
    const uint16_t source_id = static_cast<uint16_t>(s[3] << 8 | s[4]);
    const uint8_t version = (s[5] >> 1) & 0x1F;
    bool placed = false;
    for (Slot& slot : eit_slots) {
      if (slot.version != version) continue;
      if (std::find(slot.sources.begin(), slot.sources.end(), source_id) != slot.sources.end())
        continue;
      slot.sources.push_back(source_id);
      slot.sections.push_back(s);
      placed = true;
      break;
    }
    EXPECT_TRUE(placed) << "EIT of source " << source_id << " version " << int(version);
  }
  size_t eits_delivered = 0;
  for (const Slot& slot : eit_slots) {
    PsipPid pid(slot.pid);
    pid.push(slot.sections);
    EXPECT_EQ(pid.eits.all.size(), slot.sections.size()) << "EIT PID " << slot.pid;
    eits_delivered += pid.eits.all.size();
    EXPECT_TRUE(pid.messages.all().empty()) << "EIT PID " << slot.pid;
  }
  EXPECT_EQ(eits_delivered, 7u);

  PsipPid ett_pid(ett_pids[0]);
  ett_pid.push(etts);
  EXPECT_EQ(ett_pid.etts.all.size(), 13u);
  for (const sectab_atsc_ett_t* ett : ett_pid.etts.all) EXPECT_GT(ett->i_etm_length, 0u);
  EXPECT_TRUE(ett_pid.messages.all().empty());
  EXPECT_TRUE(psip.messages.all().empty());
}

TEST(AtscScteStreams, Scte35SpliceInsert) {
  ZD_REQUIRE_STREAM(ts, "scte35-splice.ts");
  zdtest::Messages messages(SECTAB_MSG_ERROR);
  ASSERT_TRUE(sectab_AttachDemux(messages.handle(), nullptr, nullptr));
  Tables<sectab_sis_t, sectab_sis_delete> received;
  ASSERT_TRUE(
      sectab_sis_attach(messages.handle(), 0xFC, 0, &decltype(received)::callback, &received));
  for (const uint8_t* p : packets_of(ts, 0x13)) sectab_packet_push(messages.handle(), p);
  sectab_DetachDemux(messages.handle());
  ASSERT_EQ(received.all.size(), 1u);
  const sectab_sis_t& sis = *received.all[0];
  EXPECT_EQ(sis.i_protocol_version, 0);
  EXPECT_FALSE(sis.b_encrypted_packet);
  EXPECT_EQ(sis.i_pts_adjustment, 0x34813223u);
  EXPECT_EQ(sis.i_splice_command_type, 0x05);  // splice_insert
  // The legacy length 0xFFF: the command is parsed to find its end (20 bytes), and the empty
  // descriptor loop after it is read.
  EXPECT_EQ(sis.i_splice_command_length, 0xFFF);
  EXPECT_EQ(sis.i_splice_command_size, 20);
  EXPECT_EQ(sis.i_descriptors_length, 0);
  EXPECT_EQ(sis.p_first_descriptor, nullptr);
  EXPECT_TRUE(messages.all().empty());
  sectab_splice_insert_t* insert = sectab_splice_insert_decode(&sis);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->i_splice_event_id, 0x62001C7Eu);
  EXPECT_TRUE(insert->b_out_of_network);
  EXPECT_TRUE(insert->b_program_splice);
  EXPECT_TRUE(insert->splice_time.b_time_specified);
  EXPECT_EQ(insert->splice_time.i_pts_time, 0x1DAC6E9A9u);
  EXPECT_EQ(sectab_splice_pts_adjusted(insert->splice_time.i_pts_time, sis.i_pts_adjustment),
            (0x1DAC6E9A9u + 0x34813223u) & 0x1FFFFFFFFu);
  EXPECT_TRUE(insert->break_duration.b_auto_return);
  EXPECT_EQ(insert->break_duration.i_duration, 0x5265C0u);  // 60 s
  sectab_splice_insert_delete(insert);
  // Generated again, the section is the captured one.
  sectab_psi_section_t* again = sectab_sis_sections_generate(nullptr, received.all[0]);
  ASSERT_NE(again, nullptr);
  const zdtest::Bytes bytes = zdtest::section_bytes(again).at(0);
  sectab_DeletePSISections(again);
  const uint8_t* first = packets_of(ts, 0x13).at(0) + 5;  // after the header and pointer_field
  EXPECT_EQ(bytes, zdtest::Bytes(first, first + bytes.size()));
}

}  // namespace
