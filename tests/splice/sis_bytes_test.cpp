// What the SIS record keeps beside its fixed fields so that a section decodes and generates to
// the same bytes: the tier, the command bytes (a legacy 0xFFF length resolved), alignment
// stuffing and an encrypted section's enciphered run; and the bad sections, refused clearly with
// their fixed fields and raw bytes kept.
#include <gtest/gtest.h>

#include "splice/splice_support.h"

namespace {

using namespace splice_test;
using atsc_scte_test::sis_section;
using atsc_scte_test::operator+;

// protocol_version 0, clear, pts_adjustment 0x0ABCDEF12, cw_index 0x33, then tier and length.
Bytes fixed(const std::string& tier_and_length) {
  return hex("00 00 ABCDEF12 33") + hex(tier_and_length);
}

// The splice_insert of the capture scte35-splice.ts, announced with the legacy length 0xFFF.
const char* const kLegacyInsert = "62 00 1C 7E 7F EF FF DA C6 E9 A9 FE 00 52 65 C0 00 00 00 00";

TEST(SisBytes, LegacyLengthIsResolvedAndTheDescriptorsRead) {
  SisReceiver receiver;
  const Bytes section = sis_section(fixed("FF FF FF") + hex("05") + hex(kLegacyInsert) +
                                    hex("00 0A 00 08 43 55 45 49 00 00 01 35"));
  sectab_sis_t* sis = receiver.push(section);
  ASSERT_NE(sis, nullptr);
  EXPECT_TRUE(receiver.errors().empty());
  EXPECT_EQ(sis->i_splice_command_length, 0xFFF);  // as received
  EXPECT_EQ(sis->i_splice_command_size, 20);       // as resolved
  EXPECT_EQ(sis->i_tier, 0xFFF);
  EXPECT_EQ(command_bytes(*sis), hex(kLegacyInsert));
  EXPECT_EQ(sis->i_descriptors_length, 10);
  ASSERT_EQ(loop_of(*sis).size(), 1u);
  sectab_splice_avail_dr_t* avail = sectab_DecodeSpliceAvailDr(loop_of(*sis)[0]);
  ASSERT_NE(avail, nullptr);
  EXPECT_EQ(avail->i_provider_avail_id, 0x135u);
  sectab_splice_insert_t* insert = sectab_splice_insert_decode(sis);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->i_splice_event_id, 0x62001C7Eu);
  EXPECT_EQ(insert->splice_time.i_pts_time, 0x1DAC6E9A9u);
  EXPECT_EQ(insert->break_duration.i_duration, 0x005265C0u);
  sectab_splice_insert_delete(insert);
  // The length field goes back as 0xFFF, the command as its bytes.
  EXPECT_EQ(zdtest::to_hex(generated(sis)), zdtest::to_hex(section));
}

TEST(SisBytes, TierAndAlignmentStuffingComeBack) {
  SisReceiver receiver;
  const Bytes section =
      sis_section(fixed("AB C0 01") + hex("06 7F") + hex("00 02 00 00") + hex("FF FF FF"));
  sectab_sis_t* sis = receiver.push(section);
  ASSERT_NE(sis, nullptr);
  EXPECT_EQ(sis->i_tier, 0xABC);
  EXPECT_EQ(sis->i_descriptors_length, 2);
  ASSERT_NE(sis->p_stuffing, nullptr);
  EXPECT_EQ(Bytes(sis->p_stuffing, sis->p_stuffing + sis->i_stuffing_length), hex("FF FF FF"));
  EXPECT_EQ(zdtest::to_hex(generated(sis)), zdtest::to_hex(section));
  sectab_sis_empty(sis);
  EXPECT_EQ(sis->p_stuffing, nullptr);
  EXPECT_EQ(sis->p_splice_command, nullptr);
  EXPECT_EQ(sis->i_splice_command_size, 0);
}

// Everything from splice_command_type to E_CRC_32 is enciphered: it is kept as it came, never
// read as a command or descriptors (its first byte would be an unknown command type), and
// written back.
TEST(SisBytes, EncryptedSectionIsKeptRawAndRegeneratedIdentical) {
  SisReceiver receiver;
  const Bytes enciphered = hex("9A 31 07 55 E0 02 7B 00 11 22 33 44 55 66 C4 0F 91 2E");
  Bytes body = hex("00 83 00 00 00 10 05 FF F0 05") + enciphered;
  const Bytes section = sis_section(body);
  sectab_sis_t* sis = receiver.push(section);
  ASSERT_NE(sis, nullptr);
  EXPECT_TRUE(receiver.errors().empty());
  EXPECT_TRUE(sis->b_encrypted_packet);
  EXPECT_EQ(sis->i_encryption_algorithm, 1);
  EXPECT_EQ(sis->i_pts_adjustment, 0x100000010u);
  EXPECT_EQ(sis->i_cw_index, 5);
  EXPECT_EQ(sis->i_splice_command_length, 5);
  EXPECT_EQ(sis->i_splice_command_type, 0x9A);  // the enciphered byte
  EXPECT_EQ(sis->p_splice_command, nullptr);
  EXPECT_EQ(sis->p_first_descriptor, nullptr);
  EXPECT_EQ(sis->i_descriptors_length, 0);
  ASSERT_NE(sis->p_encrypted, nullptr);
  EXPECT_EQ(Bytes(sis->p_encrypted, sis->p_encrypted + sis->i_encrypted_length), enciphered);
  EXPECT_EQ(sectab_time_signal_decode(sis), nullptr);
  EXPECT_EQ(zdtest::to_hex(generated(sis)), zdtest::to_hex(section));
}

// A command that the section cannot hold is reported; the fixed fields and the bytes up to the
// CRC_32 stay, no descriptor is read, the typed decoders refuse and the generator too.
TEST(SisBytes, BadCommandsAreRefusedWithTheirBytesKept) {
  struct Row {
    const char* name;
    Bytes section;
    Bytes kept;
    const char* message;
  };
  const Bytes rest = hex("FE 00 52 65 C0 00 00");
  const Row rows[] = {
      {"command longer than its section", sis_section(fixed("FF F0 28") + hex("06") + rest), rest,
       "ravizeduz error (SIS decoder): splice command of 40 bytes runs past the section"},
      {"legacy length of a private command", sis_section(fixed("FF FF FF") + hex("FF") + rest),
       rest,
       "ravizeduz error (SIS decoder): splice_command_length 0xFFF cannot be resolved for command "
       "type 0xff"},
      {"legacy length of a cut time_signal", sis_section(fixed("FF FF FF") + hex("06 FE 00")),
       hex("FE 00"),
       "ravizeduz error (SIS decoder): splice_command_length 0xFFF cannot be resolved for command "
       "type 0x06"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SisReceiver receiver;
    sectab_sis_t* sis = receiver.push(row.section);
    ASSERT_NE(sis, nullptr);
    EXPECT_EQ(receiver.errors(), std::vector<std::string>{row.message});
    EXPECT_EQ(sis->i_pts_adjustment, 0x0ABCDEF12u);
    EXPECT_EQ(sis->i_cw_index, 0x33);
    EXPECT_EQ(command_bytes(*sis), row.kept);
    EXPECT_EQ(sis->p_first_descriptor, nullptr);
    EXPECT_EQ(sis->i_descriptors_length, 0);
    EXPECT_EQ(sectab_time_signal_decode(sis), nullptr);
    EXPECT_EQ(sectab_private_command_decode(sis), nullptr);
    zdtest::Messages messages;
    EXPECT_TRUE(generated(sis, messages.handle()).empty());
    ASSERT_EQ(messages.errors().size(), 1u);
  }
}

TEST(SisBytes, CommandBytesThatDisagreeWithTheirLengthDoNotGenerate) {
  CommandRecord sis(0x06, hex("FE 00 00 00 01"));
  sis->i_splice_command_length = 4;
  zdtest::Messages messages;
  EXPECT_TRUE(generated(sis.p, messages.handle()).empty());
  EXPECT_EQ(messages.errors(),
            std::vector<std::string>{"ravizeduz error (SIS generator): splice_command_length 4 "
                                     "does not announce the 5 bytes of the command"});
  // 0xFFF generates when the command resolves to exactly its bytes.
  sis->i_splice_command_length = 0xFFF;
  const Bytes section = generated(sis.p, messages.handle());
  ASSERT_FALSE(section.empty());
  EXPECT_EQ(Bytes(section.begin() + 10, section.begin() + 19), hex("00 0F FF 06 FE 00 00 00 01"));
}

// Records -> sections: the command bytes set by a typed generator, the tier, and the fit rules
// with the command's real size.
TEST(SisBytes, GeneratedSectionCarriesTheCommand) {
  CommandRecord sis;
  sis->i_tier = 0x123;
  sectab_splice_insert_t insert{};
  insert.i_splice_event_id = 7;
  insert.b_program_splice = true;
  insert.b_splice_immediate = true;
  ASSERT_TRUE(sectab_splice_insert_generate(sis.p, &insert));
  const Bytes section = generated(sis.p);
  EXPECT_EQ(zdtest::to_hex(section),
            zdtest::to_hex(sis_section(hex("00 00 00 00 00 00 00 12 30 0A 05"
                                           "00 00 00 07 7F 57 00 00 00 00 00 00"))));
  SisReceiver receiver;
  sectab_sis_t* back = receiver.push(section);
  ASSERT_NE(back, nullptr);
  sectab_splice_insert_t* decoded = sectab_splice_insert_decode(back);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->i_splice_event_id, 7u);
  EXPECT_TRUE(decoded->b_splice_immediate);
  sectab_splice_insert_delete(decoded);

  // 1004 command bytes fill the section; stuffing beyond it is refused.
  CommandRecord big(0xFF, Bytes(1004, 0x42));
  EXPECT_EQ(generated(big.p).size(), 1024u);
  big->p_stuffing = static_cast<uint8_t*>(std::calloc(1, 1));
  big->i_stuffing_length = 1;
  zdtest::Messages messages;
  EXPECT_TRUE(generated(big.p, messages.handle()).empty());
  EXPECT_EQ(messages.errors(),
            std::vector<std::string>{"ravizeduz error (SIS generator): 1 bytes of alignment "
                                     "stuffing do not fit in the section"});
  EXPECT_FALSE(sectab_sis_command_set(big.p, 0xFF, nullptr, 1));
  EXPECT_FALSE(sectab_sis_command_set(big.p, 0xFF, Bytes(0xFFF).data(), 0xFFF));
  EXPECT_FALSE(sectab_sis_command_set(nullptr, 0xFF, nullptr, 0));
  EXPECT_EQ(big->i_splice_command_size, 1004);  // unchanged
}

TEST(SisBytes, EncryptedRunThatDoesNotFitIsRefused) {
  CommandRecord sis;
  sis->b_encrypted_packet = true;
  // 13 bytes up to splice_command_length, the run, the CRC_32.
  sis->p_encrypted = static_cast<uint8_t*>(std::calloc(1008, 1));
  sis->i_encrypted_length = 1007;
  EXPECT_EQ(generated(sis.p).size(), 1024u);
  sis->i_encrypted_length = 1008;
  zdtest::Messages messages;
  EXPECT_TRUE(generated(sis.p, messages.handle()).empty());
  EXPECT_EQ(messages.errors(),
            std::vector<std::string>{"ravizeduz error (SIS generator): encrypted run of 1008 "
                                     "bytes does not fit in the section"});
}

}  // namespace

namespace {

// A splice_insert section cut at every length (section_length and CRC_32 made right): inside the
// command it is reported with the bytes present kept; after it the command is whole.
TEST(SisBytes, SectionCutAtEveryLength) {
  const Bytes command = hex(kLegacyInsert);
  const Bytes body =
      fixed("FF F0 14") + hex("05") + command + hex("00 0A 00 08 43 55 45 49 00 00 01 35");
  const size_t command_at = 11;  // in the body: after splice_command_type
  for (size_t n = command_at; n < body.size(); ++n) {
    SCOPED_TRACE(n);
    SisReceiver receiver;
    sectab_sis_t* sis = receiver.push(
        sis_section(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n))));
    ASSERT_NE(sis, nullptr);
    EXPECT_EQ(sis->i_splice_command_type, 0x05);
    EXPECT_EQ(sis->i_splice_command_length, 20);
    const size_t present = n - command_at;
    if (present < command.size()) {
      EXPECT_EQ(
          receiver.errors(),
          std::vector<std::string>{
              "ravizeduz error (SIS decoder): splice command of 20 bytes runs past the section"});
      EXPECT_EQ(command_bytes(*sis),
                Bytes(command.begin(), command.begin() + static_cast<std::ptrdiff_t>(present)));
      EXPECT_EQ(sectab_splice_insert_decode(sis), nullptr);
    } else {
      EXPECT_TRUE(receiver.errors().empty());
      EXPECT_EQ(command_bytes(*sis), command);
      sectab_splice_insert_t* insert = sectab_splice_insert_decode(sis);
      EXPECT_NE(insert, nullptr);
      sectab_splice_insert_delete(insert);
    }
    EXPECT_EQ(sis->p_first_descriptor, nullptr);  // the loop never lies whole in the section
  }
}

}  // namespace
