// The SCTE 18 cable emergency alert: every field, the location and exception loops, the
// descriptor loop, refusal of an alert cut by its section, and the sequence_number as version.
#include <gtest/gtest.h>

#include <string>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Ea = Received<sectab_scte18_ea_t, sectab_scte18_DeleteEA>;

// A multiple string of one string, English, uncompressed, mode 0.
Bytes mss(const std::string& s) {
  return hex("01 656e67 01 00 00") + Bytes{static_cast<uint8_t>(s.size())} +
         Bytes(s.begin(), s.end());
}

// An alert laid out field by field; the loops and the descriptor loop as given.
Bytes alert(const Bytes& locations, const Bytes& exceptions, const Bytes& descriptors) {
  const Bytes activation = mss("Tornado");
  const Bytes text = mss("Take shelter now");
  return hex("00 1234 575852 03 544F52") + Bytes{static_cast<uint8_t>(activation.size())} +
         activation +
         hex("78"         // alert_message_time_remaining: 120 s
             "4D3C2B1A"   // event_start_time
             "003C"       // event_duration: 60 minutes
             "F00B"       // alert_priority 11
             "0102"       // details_OOB_source_ID
             "FC05 FC01"  // details channel 5-1
             "0304") +    // audio_OOB_source_ID
         Bytes{0x00, static_cast<uint8_t>(text.size())} +
         text + locations + exceptions + descriptors;
}
const Bytes kLocations = hex("02  27 3C 8D  28 0C 01");  // 39 / subdivision 3 / 0x08D, 40/0/1
const Bytes kExceptions = hex("02  FF FC07 FC02  7F FFFF 0ABC");
const Bytes kDescriptors = hex("FC03 AA0155");

struct EaPid : DemuxPid {
  EaPid() { EXPECT_TRUE(sectab_scte18_AttachEA(h(), 0xD8, 0, &Ea::callback, rx.data())); }
  ~EaPid() { sectab_scte18_DetachEA(h(), 0xD8, 0); }
  void push_ea(const Bytes& payload, uint8_t sequence = 1) {
    push(atsc_section(0xD8, 0, sequence, payload));
  }
  Ea rx;
};

TEST(Scte18EaDecode, ReadsEveryField) {
  EaPid pid;
  pid.push_ea(alert(kLocations, kExceptions, kDescriptors), 7);
  EXPECT_TRUE(pid.messages().errors().empty());
  ASSERT_EQ(pid.rx.size(), 1u);
  const sectab_scte18_ea_t& ea = pid.rx[0];
  EXPECT_EQ(ea.i_version, 7) << "sequence_number";
  EXPECT_EQ(ea.i_event_id, 0x1234);
  EXPECT_EQ(std::string(ea.i_originator_code, ea.i_originator_code + 3), "WXR");
  EXPECT_EQ(std::string(ea.i_event_code, ea.i_event_code + ea.i_event_code_length), "TOR");
  EXPECT_EQ(Bytes(ea.i_nature_of_activation,
                  ea.i_nature_of_activation + ea.i_nature_of_activation_length),
            mss("Tornado"));
  EXPECT_EQ(ea.i_time_remaining, 120);
  EXPECT_EQ(ea.i_event_start_time, 0x4D3C2B1Au);
  EXPECT_EQ(ea.i_event_duration, 60);
  EXPECT_EQ(ea.i_alert_priority, 11);
  EXPECT_EQ(ea.i_details_oob_source_id, 0x0102);
  EXPECT_EQ(ea.i_details_major_channel_number, 5);
  EXPECT_EQ(ea.i_details_minor_channel_number, 1);
  EXPECT_EQ(ea.i_audio_oob_source_id, 0x0304);
  EXPECT_EQ(Bytes(ea.p_alert_text, ea.p_alert_text + ea.i_alert_text_length),
            mss("Take shelter now"));
  const auto locations = elements(ea.p_first_location);
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[0]->i_state_code, 39);
  EXPECT_EQ(locations[0]->i_county_subdivision, 3);
  EXPECT_EQ(locations[0]->i_county_code, 0x08D);
  EXPECT_EQ(locations[1]->i_county_code, 1);
  const auto exceptions = elements(ea.p_first_exception);
  ASSERT_EQ(exceptions.size(), 2u);
  EXPECT_TRUE(exceptions[0]->b_in_band_reference);
  EXPECT_EQ(exceptions[0]->i_major_channel_number, 7);
  EXPECT_EQ(exceptions[0]->i_minor_channel_number, 2);
  EXPECT_FALSE(exceptions[1]->b_in_band_reference);
  EXPECT_EQ(exceptions[1]->i_oob_source_id, 0x0ABC);
  EXPECT_EQ(descriptors(ea.p_first_descriptor), (Descriptors{{0xAA, hex("55")}}));
}

// Every length and count is checked before what it announces: an alert cut anywhere before its
// descriptors_length is refused with a message; a descriptor loop past the section is cut.
TEST(Scte18EaDecode, AnAlertCutByItsSectionIsRefused) {
  const std::string refused_prefix =
      "ravizeduz error (SCTE 18 EA decoder): EA runs past its section";
  struct Row {
    const char* name;
    Bytes payload;
  };
  const Row rows[] = {
      {"empty", {}},
      {"event code past the section", hex("00 1234 574852 40 5445")},
      {"more locations than the section holds", alert(hex("05 273C8D"), hex("00"), hex("FC00"))},
      {"more exceptions than the section holds",
       alert(hex("00"), hex("03 FFFC07FC02"), hex("FC00"))},
      {"no descriptors_length", alert(kLocations, kExceptions, {})},
  };
  for (const Row& row : rows) {
    EaPid pid;
    pid.push_ea(row.payload);
    EXPECT_EQ(pid.rx.size(), 0u) << row.name;
    ASSERT_EQ(pid.messages().errors().size(), 1u) << row.name;
    EXPECT_EQ(pid.messages().errors()[0].rfind(refused_prefix, 0), 0u) << row.name;
  }
  EaPid pid;
  pid.push_ea(alert(kLocations, kExceptions, hex("FC08 AA0155")));
  ASSERT_EQ(pid.rx.size(), 1u);
  EXPECT_EQ(descriptors(pid.rx[0].p_first_descriptor), (Descriptors{{0xAA, hex("55")}}));
}

// The sequence_number is the version: a repeated alert is delivered once, a new number again.
TEST(Scte18EaGather, ARepeatedSequenceNumberIsDeliveredOnce) {
  EaPid pid;
  const Bytes payload = alert(kLocations, kExceptions, kDescriptors);
  pid.push_ea(payload, 3);
  pid.push_ea(payload, 3);
  pid.push_ea(payload, 4);
  ASSERT_EQ(pid.rx.size(), 2u);
  EXPECT_EQ(pid.rx[1].i_version, 4);
}

}  // namespace
