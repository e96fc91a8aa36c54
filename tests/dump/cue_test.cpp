// Cues given as text: the strict base64 and hexadecimal readers, and one splice_info_section
// decoded into the SIS record the dump shows for a stream, its command typed.
#include "cue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "dump_test_support.h"

namespace {

using zddump::Json;
using zdtest::Bytes;

// Two lower-case digits per byte, high nibble first and nothing between them: {0xFC, 0x30} gives
// "fc30", and no bytes give an empty string. The result serves both as cue text for the hex reader
// and as the expected "cue" of a record.
std::string compact_hex(const Bytes& b) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t v : b) {
    out += digits[v >> 4];
    out += digits[v & 0xF];
  }
  return out;
}

// The example cues of SCTE 35, beside the captures; empty when absent.
std::string example_cue(const std::string& name) {
  Bytes text;
  // A file that cannot be read gives the same empty string as one holding nothing but line ends,
  // and ZD_REQUIRE_CUE_TEXT skips the test in both cases.
  if (!zdtest::read_file(zdtest::streams_dir() + "/../cues/" + name, text)) return {};
  // The line end closing the file has to go: base64_decode refuses a line break, and the record's
  // "cue" is later compared with this very string. Dropping \r as well lets a file with CRLF ends
  // read the same.
  std::string s(text.begin(), text.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// A macro and not a function, because GTEST_SKIP() returns from the function it is written in;
// inside a helper it would leave just the helper. It expands to a declaration and an if, so var
// lands in the test's own scope and the macro cannot be the unbraced body of another statement.
#define ZD_REQUIRE_CUE_TEXT(var, name)       \
  const std::string var = example_cue(name); \
  if (var.empty()) GTEST_SKIP() << "cue " << (name) << " not present";

// The section the library generates for an SIS record, as hex.
std::string generated_hex(sectab_sis_t* sis) {
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  sectab_psi_section_t* chain = sectab_sis_sections_generate(h, sis);
  // The sections are taken out as byte vectors before the chain and the handle are released. The
  // sis record stays with the caller, which may generate from it again and has to delete it.
  const std::vector<Bytes> sections = zdtest::section_bytes(chain);
  sectab_DeletePSISections(chain);
  sectab_delete(h);
  // A non-fatal check, since ASSERT_* needs a function that returns void. With no section the
  // caller gets an empty string instead of an access past the end.
  EXPECT_EQ(sections.size(), 1u);
  return sections.empty() ? std::string() : compact_hex(sections[0]);
}

// Reads a cue that has to be accepted: a record must come back and the error text must still be
// empty. Failures are recorded without stopping, because the function returns a value; the caller
// then goes on with a null Json.
Json decoded(const std::string& text) {
  std::string error;
  const std::optional<Json> record = zddump::cue_record(text, error);
  EXPECT_TRUE(record.has_value()) << error;
  EXPECT_EQ(error, "");
  return record.value_or(Json());
}

// An empty optional is not the same as an empty string here: the row for "" expects a refusal, not
// a result of zero bytes.
struct Base64Row {
  const char* text;
  std::optional<std::string> bytes;  // as text; nothing: refused
};

// RFC 4648 section 10, and what a strict reader refuses.
TEST(DumpCue, Base64IsStrict) {
  // The unused-bit rows in numbers: "Zg==" is 25 and 32, or 011001 100000; the first eight bits
  // are "f" and the four left over are zero. "Zh==" ends in 100001, so its leftover bits are 0001
  // and it is refused. "Zm9=" leaves 01 after the two bytes of "fo", where "Zm8=" leaves 00.
  const Base64Row rows[] = {
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"", std::nullopt},           // nothing
      {"Zg", std::nullopt},         // no padding
      {"Zg=", std::nullopt},        // padding short
      {"Z===", std::nullopt},       // one character cannot make a byte
      {"Zh==", std::nullopt},       // unused bits not zero
      {"Zm9=", std::nullopt},       // unused bits not zero
      {"Zm=v", std::nullopt},       // padding inside
      {"Zg==Zg==", std::nullopt},   // padding before the end
      {"Zm9v\n", std::nullopt},     // line break
      {"Zm9v Yg==", std::nullopt},  // space
      {"Zm9-", std::nullopt},       // the URL alphabet
      {"Zm9_", std::nullopt},
  };
  for (const Base64Row& row : rows) {
    const std::optional<std::vector<uint8_t>> got = zddump::base64_decode(row.text);
    // Fatal, so that the comparison below dereferences row.bytes only when the row holds one.
    ASSERT_EQ(got.has_value(), row.bytes.has_value()) << row.text;
    if (got) {
      EXPECT_EQ(std::string(got->begin(), got->end()), *row.bytes) << row.text;
    }
  }
  // Every byte value through the whole alphabet.
  const std::optional<std::vector<uint8_t>> all = zddump::base64_decode(
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BB"
      "QkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKD"
      "hIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TF"
      "xsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==");
  // 256 bytes are 85 groups of three and one byte more, hence the "/w==" at the end: 0xFF splits
  // into 111111 and 11 followed by four zero bits, the characters 63 and 48. Both checks are fatal
  // because the loop indexes 256 bytes.
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 256u);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ((*all)[i], i);
}

TEST(DumpCue, HexWithOrWithout0x) {
  // An optional compares equal to a plain vector only when it holds a value, so these lines check
  // acceptance and content at once.
  EXPECT_EQ(zddump::hex_decode("fc30"), (std::vector<uint8_t>{0xFC, 0x30}));
  EXPECT_EQ(zddump::hex_decode("0xFC30"), (std::vector<uint8_t>{0xFC, 0x30}));
  EXPECT_EQ(zddump::hex_decode("0XaB"), (std::vector<uint8_t>{0xAB}));
  for (const char* bad : {"", "0x", "fc3", "fg", " fc", "fc ", "0xx0", "-1"})
    EXPECT_FALSE(zddump::hex_decode(bad).has_value()) << bad;
  // A cue reads as hex when it can; a base64 cue begins with "/" (0xFC) and never can.
  EXPECT_EQ(zddump::cue_bytes("fc30"), (std::vector<uint8_t>{0xFC, 0x30}));
  // "/" is 63, "D" is 3 and "A" is 0: 111111 000011 000000 gives 0xFC, 0x30 and two zero bits left
  // over. The line before shows the order of the readers: "fc30" is also four valid base64
  // characters, yet it must come out as two bytes and not three.
  EXPECT_EQ(zddump::cue_bytes("/DA="), (std::vector<uint8_t>{0xFC, 0x30}));
  EXPECT_FALSE(zddump::cue_bytes("/DA").has_value());
}

// SCTE 35 14.1: a time_signal with a Provider Placement Opportunity Start.
TEST(DumpCue, ExampleTimeSignalWithPlacementOpportunity) {
  ZD_REQUIRE_CUE_TEXT(text, "scte35-example-14.1.b64");
  const Json j = decoded(text);
  EXPECT_EQ(j["table"], "sis");
  EXPECT_EQ(j["cue"], text);
  // A cue given as text comes from no stream, so the record has no PID to show.
  EXPECT_FALSE(j.contains("pid"));
  EXPECT_EQ(j["table_id"], 0xFC);
  EXPECT_EQ(j["tier"], 0xFFF);
  EXPECT_EQ(j["splice_command_type"]["label"], "time_signal");
  const Json& command = j["splice_command"];
  EXPECT_EQ(command["decoded"], true);
  EXPECT_EQ(command["splice_time"]["time_specified_flag"], true);
  EXPECT_EQ(command["splice_time"]["pts_time"]["ticks"], 0x72BD0050u);
  // The adjusted time equals the coded one, so this section's pts_adjustment adds nothing;
  // EveryCommandIsShownTyped covers an adjustment that wraps.
  EXPECT_EQ(command["splice_time"]["pts_time_adjusted"]["ticks"], 0x72BD0050u);
  EXPECT_DOUBLE_EQ(command["splice_time"]["pts_time"]["seconds"].get<double>(),
                   1924989008.0 / 90000);
  ASSERT_EQ(j["descriptors"].size(), 1u);
  const Json& seg = j["descriptors"][0]["fields"];
  EXPECT_EQ(seg["segmentation_event_id"], 0x4800008Eu);
  // 0x01A599B0 is 27630000 ticks of the 90 kHz clock, and 27630000 / 90000 is the 307 seconds
  // checked next.
  EXPECT_EQ(seg["segmentation_duration"]["ticks"], 0x0001A599B0u);
  EXPECT_DOUBLE_EQ(seg["segmentation_duration"]["seconds"].get<double>(), 307.0);
  EXPECT_EQ(seg["segmentation_upid"]["type"]["label"], "TI");
  EXPECT_EQ(seg["segmentation_upid"]["ti"], 0x2CA0A18Au);
  EXPECT_EQ(seg["segmentation_type_id"]["value"], 0x34);
  EXPECT_EQ(seg["segmentation_type_id"]["label"], "Provider Placement Opportunity Start");
  EXPECT_EQ(seg["segment_num"], 2);
  EXPECT_EQ(seg["segments_expected"], 0);
}

// SCTE 35 14.2: a splice_insert with a break_duration and an avail descriptor.
TEST(DumpCue, ExampleSpliceInsertWithBreakDuration) {
  ZD_REQUIRE_CUE_TEXT(text, "scte35-example-14.2.b64");
  const Json j = decoded(text);
  EXPECT_EQ(j["splice_command_type"]["label"], "splice_insert");
  const Json& c = j["splice_command"];
  EXPECT_EQ(c["decoded"], true);
  EXPECT_EQ(c["splice_event_id"], 0x4800008Fu);
  EXPECT_EQ(c["splice_event_cancel_indicator"], false);
  EXPECT_EQ(c["out_of_network_indicator"], true);
  EXPECT_EQ(c["program_splice_flag"], true);
  EXPECT_EQ(c["duration_flag"], true);
  EXPECT_EQ(c["splice_immediate_flag"], false);
  EXPECT_EQ(c["splice_time"]["pts_time"]["ticks"], 0x7369C02Eu);
  EXPECT_EQ(c["break_duration"]["auto_return"], true);
  EXPECT_EQ(c["break_duration"]["duration"]["ticks"], 0x0052CCF5u);
  // 0x0052CCF5 is 5426421 ticks, which is 60.29357 seconds; the expected value is rounded, hence
  // the tolerance.
  EXPECT_NEAR(c["break_duration"]["duration"]["seconds"].get<double>(), 60.293, 0.001);
  EXPECT_EQ(c["unique_program_id"], 0);
  EXPECT_EQ(c["avail_num"], 0);
  EXPECT_EQ(c["avails_expected"], 0);
  ASSERT_EQ(j["descriptors"].size(), 1u);
  EXPECT_EQ(j["descriptors"][0]["name"], "avail_descriptor");
  EXPECT_EQ(j["descriptors"][0]["fields"]["provider_avail_id"], 0x135);
}

// SCTE 35 14.4: a programme end and the next one's start, each with its TI.
TEST(DumpCue, ExampleTimeSignalWithProgramEndAndStart) {
  ZD_REQUIRE_CUE_TEXT(text, "scte35-example-14.4.b64");
  const Json j = decoded(text);
  EXPECT_EQ(j["splice_command"]["decoded"], true);
  // Fatal, because the lines below index both descriptors.
  ASSERT_EQ(j["descriptors"].size(), 2u);
  EXPECT_EQ(j["descriptors"][0]["fields"]["segmentation_type_id"]["label"], "Program End");
  EXPECT_EQ(j["descriptors"][1]["fields"]["segmentation_type_id"]["label"], "Program Start");
  for (const Json& d : j["descriptors"])
    EXPECT_EQ(d["fields"]["segmentation_upid"]["type"]["label"], "TI");
}

// The same section given as hex (with or without 0x) is the same record.
TEST(DumpCue, HexAndBase64GiveTheSameRecord) {
  ZD_REQUIRE_CUE_TEXT(text, "scte35-example-14.2.b64");
  const std::string hex = compact_hex(*zddump::base64_decode(text));
  Json from_base64 = decoded(text), from_hex = decoded(hex), from_0x = decoded("0x" + hex);
  // "cue" repeats the text as it was given, so it differs among the three records and is erased
  // from each before they are compared whole.
  EXPECT_EQ(from_hex["cue"], hex);
  from_base64.erase("cue");
  from_hex.erase("cue");
  from_0x.erase("cue");
  EXPECT_EQ(from_base64, from_hex);
  EXPECT_EQ(from_base64, from_0x);
}

// std::string and not const char*, since several rows are built at run time from a generated
// section. The error is compared in full, so a change of wording in cue_record has to be made here
// too.
struct BadCue {
  std::string text;
  std::string error;
};

TEST(DumpCue, WhatIsNotACueIsRefusedWithItsReason) {
  // A splice_null section serves as the valid cue that the rows below damage in one way each.
  sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  ASSERT_TRUE(sectab_splice_null_generate(sis, nullptr));
  const std::string good = generated_hex(sis);
  sectab_sis_delete(sis);
  ASSERT_FALSE(good.empty());
  std::string bad_crc = good;
  // The CRC_32 is the last field of the section, so changing its last digit leaves the other
  // fields and the length intact. The choice between '0' and '1' makes sure that the digit really
  // changes.
  bad_crc.back() = bad_crc.back() == '0' ? '1' : '0';
  const std::string pat = compact_hex(zdtest::build_section(
      {.table_id = 0x00, .extension = 1, .payload = zdtest::hex("00 01 e1 00")}));
  // Two hex digits are one byte, so cutting two characters makes the section one byte short while
  // its section_length still announces good.size() / 2 bytes. The expected message is computed
  // from that size and follows the generator. "fc0000" has its whole three-byte header and fails
  // on the length in it.
  const BadCue rows[] = {
      {"not a cue", "neither base64 nor hexadecimal"},
      {"/DA", "neither base64 nor hexadecimal"},
      {"fc30", "not a splice_info_section: cut short (2 bytes, the section header has 3)"},
      {pat, "not a splice_info_section: table_id 0x00, not 0xfc"},
      {good.substr(0, good.size() - 2),
       "not a splice_info_section: cut short (section_length announces " +
           std::to_string(good.size() / 2) + " bytes, " + std::to_string(good.size() / 2 - 1) +
           " given)"},
      {good + "ff", "not a splice_info_section: 1 bytes after the end of the section"},
      {bad_crc, "not a splice_info_section: its CRC_32 does not match"},
      {"fc0000", "not a splice_info_section: section_length 0 out of range"},
  };
  for (const BadCue& row : rows) {
    std::string error;
    EXPECT_FALSE(zddump::cue_record(row.text, error).has_value()) << row.text;
    EXPECT_EQ(error, row.error) << row.text;
  }
  // The undamaged section decodes, which ties the refusals above to the damage done and not to the
  // section they started from.
  EXPECT_TRUE(decoded(good)["splice_command"]["decoded"].get<bool>());
}

// Each command through its typed decoder, with the section's pts_adjustment applied modulo 2^33.
TEST(DumpCue, EveryCommandIsShownTyped) {
  sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  // 0x1FFFFFF00 is 2^33 - 0x100. Added to the coded time 0x200 it gives 2^33 + 0x100, which wraps
  // to 0x100; without the modulo the adjusted time would not fit the 33 bits of a PTS.
  sis->i_pts_adjustment = 0x1FFFFFF00;
  sis->i_tier = 0x123;

  const sectab_time_signal_t signal = {{true, 0x200}};
  ASSERT_TRUE(sectab_time_signal_generate(sis, &signal));
  Json j = decoded(generated_hex(sis));
  EXPECT_EQ(j["tier"], 0x123);
  EXPECT_EQ(j["pts_adjustment"], 0x1FFFFFF00u);
  EXPECT_EQ(j["splice_command"]["splice_time"]["pts_time"]["ticks"], 0x200);
  EXPECT_EQ(j["splice_command"]["splice_time"]["pts_time_adjusted"]["ticks"], 0x100);

  sectab_splice_insert_t* insert = sectab_splice_insert_new();
  insert->i_splice_event_id = 7;
  insert->b_splice_immediate = true;
  // The component has no splice time because the insert is immediate. Having components instead of
  // a program splice is what turns program_splice_flag off in the record.
  sectab_splice_insert_component_add(insert, 0x21, nullptr);
  ASSERT_TRUE(sectab_splice_insert_generate(sis, insert));
  sectab_splice_insert_delete(insert);
  j = decoded(generated_hex(sis))["splice_command"];
  EXPECT_EQ(j["splice_event_id"], 7);
  EXPECT_EQ(j["program_splice_flag"], false);
  EXPECT_EQ(j["splice_immediate_flag"], true);
  EXPECT_FALSE(j.contains("splice_time"));
  EXPECT_FALSE(j.contains("break_duration"));
  ASSERT_EQ(j["components"].size(), 1u);
  // The whole object is compared, so a splice_time shown for this component would fail too.
  EXPECT_EQ(j["components"][0], (Json{{"component_tag", 0x21}}));

  sectab_splice_schedule_t* schedule = sectab_splice_schedule_new();
  sectab_splice_schedule_event_t* e = sectab_splice_schedule_event_add(schedule, 9);
  e->b_program_splice = true;
  e->b_duration = true;
  e->i_utc_splice_time = 0;
  e->break_duration = {false, 90000};
  // The first event is filled in before this second one is added, and e is not used afterwards. A
  // cancelled event carries its id and the cancel flag, so the flags that would follow must be
  // missing from the record, not shown as false.
  sectab_splice_schedule_event_add(schedule, 10)->b_splice_event_cancel = true;
  ASSERT_TRUE(sectab_splice_schedule_generate(sis, schedule));
  sectab_splice_schedule_delete(schedule);
  j = decoded(generated_hex(sis))["splice_command"];
  ASSERT_EQ(j["events"].size(), 2u);
  EXPECT_EQ(j["events"][0]["splice_event_id"], 9);
  EXPECT_EQ(j["events"][0]["utc_splice_time"], 0);
  // The schedule counts seconds from 1980-01-06, so zero is a valid time and must be shown as that
  // date, not left out as unset.
  EXPECT_EQ(j["events"][0]["utc_splice_time_utc"], "1980-01-06T00:00:00Z");
  EXPECT_EQ(j["events"][0]["break_duration"]["duration"]["seconds"], 1.0);
  EXPECT_EQ(j["events"][1]["splice_event_cancel_indicator"], true);
  EXPECT_FALSE(j["events"][1].contains("out_of_network_indicator"));

  uint8_t bytes[] = {0xAB, 0xCD};
  const sectab_private_command_t priv = {0x43554549, 2, bytes};
  ASSERT_TRUE(sectab_private_command_generate(sis, &priv));
  j = decoded(generated_hex(sis))["splice_command"];
  EXPECT_EQ(j["identifier"], 0x43554549);
  EXPECT_EQ(j["identifier_ascii"], "CUEI");
  EXPECT_EQ(j["private_bytes"], "abcd");

  ASSERT_TRUE(sectab_bandwidth_reservation_generate(sis, nullptr));
  j = decoded(generated_hex(sis));
  EXPECT_EQ(j["splice_command_type"]["label"], "bandwidth_reservation");
  EXPECT_EQ(j["splice_command"], (Json{{"decoded", true}}));
  sectab_sis_delete(sis);
}

// A command its decoder refuses shows its bytes and says so; an encrypted section shows its
// enciphered run; alignment stuffing is shown too.
TEST(DumpCue, RefusedEncryptedAndStuffedSections) {
  sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  // The section around this command is well formed with a valid CRC; just the typed decoder fails,
  // so cue_record still returns a record and shows the command as bytes.
  const uint8_t short_insert[] = {0x00, 0x00, 0x00, 0x01};  // an event id, no flags
  ASSERT_TRUE(sectab_sis_command_set(sis, 0x05, short_insert, sizeof short_insert));
  Json j = decoded(generated_hex(sis));
  EXPECT_EQ(j["splice_command_type"]["label"], "splice_insert");
  EXPECT_EQ(j["splice_command"], (Json{{"decoded", false}, {"bytes", "00000001"}}));
  const std::string text = zddump::render_text(j);
  EXPECT_NE(text.find("    decoded: no\n    bytes: 00000001\n"), std::string::npos) << text;

  ASSERT_TRUE(sectab_sis_command_set(sis, 0x42, nullptr, 0));
  j = decoded(generated_hex(sis));
  EXPECT_EQ(j["splice_command_type"], (Json{{"value", 0x42}, {"label", "reserved"}}));
  EXPECT_EQ(j["splice_command"]["decoded"], false);

  ASSERT_TRUE(sectab_splice_null_generate(sis, nullptr));
  uint8_t stuffing[] = {0xFF, 0xFF};
  // The buffer is handed over to sis: the test does not free it and just deletes the record. The
  // length has to be set along with the pointer.
  sis->p_stuffing = static_cast<uint8_t*>(std::malloc(sizeof stuffing));
  std::memcpy(sis->p_stuffing, stuffing, sizeof stuffing);
  sis->i_stuffing_length = sizeof stuffing;
  EXPECT_EQ(decoded(generated_hex(sis))["alignment_stuffing"], "ffff");
  sectab_sis_delete(sis);

  // A new record, so that no command or stuffing from the cases above remains in it.
  sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  sis->b_encrypted_packet = true;
  sis->i_encryption_algorithm = 1;
  sis->i_cw_index = 3;
  // The nine bytes must come out unread as "encrypted_bytes". The command length of 2 lies in the
  // clear part of the section, yet the two bytes it covers are enciphered, so "splice_command"
  // shows no bytes and is not decoded.
  const uint8_t run[] = {0x05, 0x11, 0x22, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF};
  sis->p_encrypted = static_cast<uint8_t*>(std::malloc(sizeof run));
  std::memcpy(sis->p_encrypted, run, sizeof run);
  sis->i_encrypted_length = sizeof run;
  sis->i_splice_command_length = 2;
  j = decoded(generated_hex(sis));
  EXPECT_EQ(j["encrypted_packet"], true);
  EXPECT_EQ(j["encryption_algorithm"], (Json{{"value", 1}, {"label", "DES, ECB mode"}}));
  EXPECT_EQ(j["cw_index"], 3);
  EXPECT_EQ(j["splice_command"], (Json{{"decoded", false}, {"bytes", ""}}));
  EXPECT_EQ(j["encrypted_bytes"], "0511220000deadbeef");
  sectab_sis_delete(sis);
}

}  // namespace
