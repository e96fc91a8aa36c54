// The splice information section (SCTE 35): gathering through the demultiplexer, decoding,
// generation and round trips.
#include <gtest/gtest.h>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Sis = Received<sectab_sis_t, sectab_sis_delete>;

// Matched in full by Messages::count, so the tests can tell a repeat that the decoder dropped from
// a section that never reached it.
constexpr const char* kIgnoring =
    "ravizeduz debug (SIS decoder): ignoring already decoded section 0";

// A PID with an SIS decoder attached for 0xFC.
struct SisPid : DemuxPid {
  explicit SisPid(uint16_t extension = 0) : DemuxPid(0x13) {
    // Members are built before this body runs, so received already exists when its data() is
    // handed to the decoder as the callback argument.
    EXPECT_TRUE(sectab_sis_attach(h(), 0xFC, extension, &Sis::callback, received.data()));
  }
  Sis received;
};

// A time_signal (type 6) with a 5-byte command and one 2 + 15 byte descriptor.
SisBody time_signal() {
  SisBody body;
  // Bit 32 of this 33-bit field is clear here; RoundTripKeepsEveryField covers a value with it
  // set.
  body.pts = 0x0ABCDEF12;
  body.command_type = 0x06;
  // 0xFE sets time_specified_flag and leaves bit 32 of pts_time clear; 0x005265C0 is 5400000
  // ticks, 60 seconds at 90 kHz.
  body.command = hex("FE 00 52 65 C0");
  // The length byte 0x0F announces 15 data bytes, so the loop takes 2 + 15 = 17 bytes, the figure
  // the decode tests expect.
  body.loop = hex("02 0F 43 55 45 49 00 00 00 01 7F FF 00 00 00 00 00");
  return body;
}

TEST(SisGather, SpliceNullIsDeliveredWhateverExtensionWasAttached) {
  // The extension given at attach plays no part in matching: the section is still delivered, and
  // its record carries extension 0 rather than 0x1234.
  SisPid pid(0x1234);
  pid.push(SisBody{}.section());
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_sis_t& sis = pid.received[0];
  EXPECT_EQ(sis.i_table_id, 0xFC);
  EXPECT_EQ(sis.i_extension, 0);
  EXPECT_EQ(sis.i_version, 0);
  EXPECT_TRUE(sis.b_current_next);
  EXPECT_EQ(sis.i_splice_command_type, 0);
  EXPECT_EQ(sis.i_splice_command_length, 0);
  EXPECT_EQ(sis.p_first_descriptor, nullptr);
  EXPECT_TRUE(pid.messages().errors().empty());
}

TEST(SisGather, UnchangedRepeatIsIgnoredUntilADiscontinuity) {
  SisPid pid;
  const Bytes section = time_signal().section();
  pid.push(section);
  pid.push(section);
  EXPECT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.messages().count(kIgnoring), 1u);
  // The jump in the continuity counter makes the decoder forget the section it last delivered, so
  // the same bytes count as new again.
  pid.skip_continuity();
  pid.push(section);
  EXPECT_EQ(pid.received.size(), 2u);
}

// Every cue carries version 0: a cue that differs from the last one delivered is a new cue.
TEST(SisGather, EveryDifferentCueIsDeliveredThoughTheVersionStays) {
  SisPid pid;
  SisBody cue = time_signal();
  pid.push(cue.section());
  // One second later at 90 kHz. Only the pts_adjustment and the CRC_32 differ, which must be
  // enough to make it a new cue while the version stays 0.
  cue.pts += 90000;
  pid.push(cue.section());
  // An exact repeat of the second cue: it is dropped, which accounts for the single kIgnoring
  // message and for two records out of three pushes.
  pid.push(cue.section());
  ASSERT_EQ(pid.received.size(), 2u);
  EXPECT_EQ(pid.received[1].i_pts_adjustment, cue.pts);
  EXPECT_EQ(pid.messages().count(kIgnoring), 1u);
}

// Without a callback the record is released, never called through null; the section still
// counts as delivered.
TEST(SisGather, WithoutCallbackTheRecordIsReleased) {
  // Built on DemuxPid directly because SisPid would attach with a callback of its own.
  DemuxPid pid(0x13);
  ASSERT_TRUE(sectab_sis_attach(pid.h(), 0xFC, 0, nullptr, nullptr));
  const Bytes section = time_signal().section();
  pid.push(section);
  pid.push(section);
  // The second push is reported as already decoded, which proves that the first was remembered
  // even though nobody received its record.
  EXPECT_EQ(pid.messages().count(kIgnoring), 1u);
  sectab_sis_detach(pid.h(), 0xFC, 0);
  // The detached decoder was the only one on this PID, so the demultiplexer's list must be empty
  // again.
  EXPECT_EQ(pid.demux()->p_first_subdec, nullptr);
}

TEST(SisGather, RefusedSectionsAndTheirMessages) {
  struct Row {
    const char* name;
    // The last row attaches for 0xFD so that its section gets as far as the SIS decoder, whose own
    // check still expects 0xFC.
    uint8_t attached_table_id;
    Bytes section;
    const char* message;
  };
  Bytes other_table = SisBody{}.section();
  other_table[0] = 0xFD;
  // The CRC_32 no longer matches either: the table_id check comes first.
  Bytes too_short = hex("FC 30 02 00 00");
  const Row rows[] = {
      {"private indicator", 0xFC, sis_section(SisBody{}.bytes(), true),
       "ravizeduz error (SIS decoder): invalid private section (private_syntax_indicator != "
       "false)"},
      {"bad CRC_32", 0xFC, sis_section(SisBody{}.bytes(), false, true),
       "ravizeduz error (misc PSI): Bad CRC_32 table 0xfc !!!"},
      {"no room for a CRC_32", 0xFC, too_short,
       "ravizeduz error (misc PSI): Bad CRC_32 table 0xfc !!!"},
      {"another table_id", 0xFD, other_table,
       "ravizeduz error (SIS decoder): invalid section (table_id == 0xfd expected 0xfc)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh demultiplexer for each row keeps messages and remembered sections of one row out of
    // the next.
    DemuxPid pid(0x13);
    Sis received;
    ASSERT_TRUE(
        sectab_sis_attach(pid.h(), row.attached_table_id, 0, &Sis::callback, received.data()));
    pid.push(row.section);
    EXPECT_EQ(received.size(), 0u);
    // Comparing the whole list also checks that a refused section is reported once, by the first
    // check it fails.
    EXPECT_EQ(pid.messages().errors(), std::vector<std::string>{row.message});
  }
}

TEST(SisDecode, TimeSignalWithADescriptor) {
  SisPid pid;
  // Where the loop starts: 3 header bytes, 10 fixed bytes and splice_command_type make 14, and the
  // 5-byte command brings the loop length to byte 19.
  const Bytes section = time_signal().section();
  // The loop length sits at bytes 19 and 20, the descriptor from byte 21.
  ASSERT_EQ(section[19], 0x00);
  ASSERT_EQ(section[20], 17);
  ASSERT_EQ(section[21], 0x02);
  pid.push(section);
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_sis_t& sis = pid.received[0];
  EXPECT_EQ(sis.i_splice_command_type, 0x06);
  EXPECT_EQ(sis.i_splice_command_length, 5);
  EXPECT_EQ(sis.i_pts_adjustment, 0x0ABCDEF12u);
  EXPECT_EQ(sis.i_descriptors_length, 17);
  EXPECT_EQ(descriptors(sis.p_first_descriptor),
            (Descriptors{{0x02, hex("43 55 45 49 00 00 00 01 7F FF 00 00 00 00 00")}}));
}

// 0xFF is private_command; 0x01 to 0x03 and 0x08 to 0xFE are reserved.
TEST(SisDecode, UnknownCommandTypeIsReportedAndTheDescriptorsStillRead) {
  SisPid pid;
  SisBody body = time_signal();
  // Only the type changes: the command keeps its 5 bytes and its declared length, so the loop
  // still starts at byte 19.
  body.command_type = 0x01;
  pid.push(body.section());
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (SIS decoder): invalid SIS Command found"});
  EXPECT_EQ(descriptors(pid.received[0].p_first_descriptor).size(), 1u);
}

// The descriptor loops that a section cannot hold, and the descriptors that are stepped over.
TEST(SisDecode, DescriptorLoopRows) {
  struct Row {
    const char* name;
    SisBody body;
    // The loop length expected in the record. It counts the declared bytes, not those of the
    // descriptors kept: the last row expects 7 with only one descriptor.
    uint16_t descriptors_length;
    size_t descriptors;
  };
  SisBody legacy_length = time_signal();  // 0xFFF: the time_signal is parsed to find its end
  legacy_length.command_length = 0xFFF;
  SisBody into_crc = time_signal();  // the loop would take the CRC_32 as 4 more bytes
  // It declares 21 bytes where 17 precede the CRC_32. The loop is then given up whole, leaving
  // length 0 and no descriptors, while the record is still delivered.
  into_crc.loop_length = 17 + 4;
  SisBody skipped;  // a descriptor of 0xFF bytes is kept like any other, and the next one
  // (2 + 255) + (2 + 1) = 260 bytes of loop, holding two descriptors.
  skipped.loop = hex("05 FF") + Bytes(255, 0xAA) + hex("0A 01 07");
  SisBody cut;  // a descriptor running past the loop ends it
  // The first descriptor takes 3 bytes; the second announces 9 data bytes with only 2 left, so it
  // is left out and one descriptor remains.
  cut.loop = hex("0A 01 07 05 09 01 02");
  const Row rows[] = {
      {"command length 0xFFF", legacy_length, 17, 1},
      {"loop into the CRC_32", into_crc, 0, 0},
      {"length 0xFF kept", skipped, 260, 2},
      {"descriptor past the loop", cut, 7, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SisPid pid;
    pid.push(row.body.section());
    ASSERT_EQ(pid.received.size(), 1u);
    const sectab_sis_t& sis = pid.received[0];
    EXPECT_EQ(sis.i_splice_command_type, row.body.command_type);
    EXPECT_EQ(sis.i_pts_adjustment, row.body.pts);
    EXPECT_EQ(sis.i_descriptors_length, row.descriptors_length);
    EXPECT_EQ(descriptors(sis.p_first_descriptor).size(), row.descriptors);
  }
}

TEST(SisAttach, OneDecoderForTableId0xFCWhateverTheExtension) {
  SisPid pid(1);
  Sis other;
  // Extension 2 differs from the 1 already attached, yet the call is refused: both stand for
  // extension 0, which is also what the message prints.
  EXPECT_FALSE(sectab_sis_attach(pid.h(), 0xFC, 2, &Sis::callback, other.data()));
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (SIS decoder): Already a decoder for "
                                     "(table_id == 0xfc,extension == 0x00)"});
}

TEST(SisDetach, MissingDecoderIsReportedUnderExtensionZero) {
  DemuxPid pid(0x13);
  sectab_sis_detach(pid.h(), 0xFC, 9);
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (SIS Decoder): No such SIS decoder (table_id "
                                     "== 0xfc,extension == 0x00)"});
}

// ---------------------------------------------------------------------------------------------
// Generation

struct SisRecord {
  sectab_sis_t* p = sectab_sis_new(0xFC, 0, 0, true, 0);
  // Releases the record even when a failed ASSERT leaves the test early. SisRecord must not be
  // copied, since both copies would delete the same record.
  ~SisRecord() { sectab_sis_delete(p); }
  sectab_sis_t* operator->() const { return p; }
};

struct Generated {
  sectab_psi_section_t* chain;
  // Owns the generated chain. It also runs with a null chain, in the rows where the generator
  // refuses to build a section.
  ~Generated() { sectab_DeletePSISections(chain); }
  // Gives the first section only; at(0) throws if there is none, so the tests assert that the
  // chain is not null before calling it.
  Bytes bytes() const { return zdtest::section_bytes(chain).at(0); }
};

TEST(SisGenerate, TwoDescriptorsAfterAnEmptyCommand) {
  SisRecord sis;
  // Set by hand to match the descriptors added below: (2 + 2) + (2 + 3) = 9.
  sis->i_descriptors_length = 9;
  // The temporary holding the data dies at the end of this statement, so the record has to keep
  // its own copy for the generator.
  sectab_sis_descriptor_add(sis.p, 0x01, 2, hex("AB CD").data());
  sectab_sis_descriptor_add(sis.p, 0x02, 3, hex("01 02 03").data());
  zdtest::Messages messages;
  Generated out{sectab_sis_sections_generate(messages.handle(), sis.p)};
  ASSERT_NE(out.chain, nullptr);
  EXPECT_EQ(out.chain->p_next, nullptr);
  const Bytes bytes = out.bytes();
  // protocol_version, flags and pts_adjustment, cw_index, tier 0 and command length 0,
  // splice_null, descriptor_loop_length 9, the descriptors, then the CRC_32.
  const Bytes expected =
      sis_section(hex("00 00 00 00 00 00 00 00 00 00 00 00 09"
                      "01 02 AB CD 02 03 01 02 03"));
  EXPECT_EQ(zdtest::to_hex(bytes), zdtest::to_hex(expected));
  // i_length leaves out the table_id and the two bytes holding the length: 29 bytes in all give
  // 26.
  EXPECT_EQ(out.chain->i_length, bytes.size() - 3);
  // Running the CRC over a section including its own CRC_32 gives 0 when the two agree.
  EXPECT_EQ(zdtest::crc32_bitwise(bytes.data(), bytes.size()), 0u);
  EXPECT_TRUE(messages.errors().empty());
}

// Record -> section -> packets -> decoder -> record, with pts_adjustment bit 32 set. Clear, the
// descriptors come back; encrypted, everything from splice_command_type on is enciphered, so it
// comes back as the encrypted run, byte for byte what was generated.
TEST(SisGenerate, RoundTripKeepsEveryField) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "clear");
    SisRecord sis;
    sis->b_encrypted_packet = encrypted;
    sis->i_encryption_algorithm = 0x2A;
    sis->i_pts_adjustment = 0x1DEADBEEFull;
    sis->i_cw_index = 0x7C;
    sis->i_splice_command_length = 5;
    sis->i_splice_command_type = 0x06;
    sis->i_descriptors_length = 2 + 15 + 2;
    sectab_sis_descriptor_add(sis.p, 0x02, 15, Bytes(15, 0x5A).data());
    // A descriptor without data still takes its 2 header bytes, the last term of the loop length
    // above.
    sectab_sis_descriptor_add(sis.p, 0x00, 0, nullptr);
    Generated out{sectab_sis_sections_generate(nullptr, sis.p)};
    ASSERT_NE(out.chain, nullptr);

    SisPid pid;
    pid.push(out.bytes());
    ASSERT_EQ(pid.received.size(), 1u);
    const sectab_sis_t& back = pid.received[0];
    EXPECT_EQ(back.b_encrypted_packet, encrypted);
    EXPECT_EQ(back.i_encryption_algorithm, 0x2A);
    EXPECT_EQ(back.i_pts_adjustment, 0x1DEADBEEFull);
    EXPECT_EQ(back.i_cw_index, 0x7C);
    EXPECT_EQ(back.i_splice_command_length, 5);
    // Checked in both passes, although in the encrypted one this byte is also the first of the run
    // compared below.
    EXPECT_EQ(back.i_splice_command_type, 0x06);
    const Bytes generated = out.bytes();
    if (encrypted) {
      EXPECT_EQ(back.i_descriptors_length, 0);
      EXPECT_EQ(back.p_first_descriptor, nullptr);
      ASSERT_NE(back.p_encrypted, nullptr);
      // Byte 13 is splice_command_type, after 3 header bytes and 10 fixed ones; the run ends just
      // before the 4 bytes of the CRC_32.
      EXPECT_EQ(Bytes(back.p_encrypted, back.p_encrypted + back.i_encrypted_length),
                Bytes(generated.begin() + 13, generated.end() - 4));
    } else {
      EXPECT_EQ(back.i_descriptors_length, 19);
      EXPECT_EQ(descriptors(back.p_first_descriptor), descriptors(sis->p_first_descriptor));
      EXPECT_EQ(back.p_encrypted, nullptr);
    }
  }
}

TEST(SisGenerate, CorruptedByteIsRefusedByTheDecoder) {
  SisRecord sis;
  Generated out{sectab_sis_sections_generate(nullptr, sis.p)};
  ASSERT_NE(out.chain, nullptr);
  Bytes bytes = out.bytes();
  // Byte 8 is the low byte of pts_adjustment. No length or type changes, so only the CRC_32 can
  // give the damage away.
  bytes[8] ^= 0x10;
  SisPid pid;
  pid.push(bytes);
  EXPECT_EQ(pid.received.size(), 0u);
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (misc PSI): Bad CRC_32 table 0xfc !!!"});
}

// The section is at most 1024 bytes: the command and the descriptors must fit whole, or there
// is no section at all.
TEST(SisGenerate, NothingIsWrittenPastTheSection) {
  struct Row {
    const char* name;
    uint16_t command_length;
    std::vector<uint8_t> descriptor_lengths;
    size_t size;  // 0: no section
    const char* message;
  };
  // Fixed bytes are 14 up to the command, 2 of loop length and 4 of CRC_32, leaving 1024 - 20 =
  // 1004 for command and descriptors. Lengths 255, 255, 255 and 231 with four 2-byte headers make
  // exactly 1004; 232 makes 1005.
  const Row rows[] = {
      {"largest command", 1004, {}, 1024, nullptr},
      {"command leaving no room for the loop",
       1005,
       {},
       0,
       "ravizeduz error (SIS generator): splice command of 1005 bytes leaves no room for the "
       "descriptors"},
      {"command of 0xFFF",
       0xFFF,
       {},
       0,
       "ravizeduz error (SIS generator): splice command of 4095 bytes leaves no room for the "
       "descriptors"},
      {"descriptors filling the section", 0, {255, 255, 255, 231}, 1024, nullptr},
      {"one byte too many",
       0,
       {255, 255, 255, 232},
       0,
       "ravizeduz error (SIS generator): 1005 bytes of descriptors do not fit in the section"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SisRecord sis;
    sis->i_splice_command_length = row.command_length;
    uint16_t loop = 0;
    for (uint8_t length : row.descriptor_lengths) {
      sectab_sis_descriptor_add(sis.p, 0x02, length, Bytes(length, 0x11).data());
      // Each descriptor counts its tag and length bytes as well as its data.
      loop = static_cast<uint16_t>(loop + 2 + length);
    }
    sis->i_descriptors_length = loop;
    zdtest::Messages messages;
    Generated out{sectab_sis_sections_generate(messages.handle(), sis.p)};
    if (row.size == 0) {
      EXPECT_EQ(out.chain, nullptr);
      EXPECT_EQ(messages.errors(), std::vector<std::string>{row.message});
      // There is no chain to read in a refused row, so the size and CRC_32 checks below are
      // skipped.
      continue;
    }
    ASSERT_NE(out.chain, nullptr);
    const Bytes bytes = out.bytes();
    EXPECT_EQ(bytes.size(), row.size);
    EXPECT_EQ(zdtest::crc32_bitwise(bytes.data(), bytes.size()), 0u);
    EXPECT_TRUE(messages.errors().empty());
  }
}

TEST(SisRecord, InitKeepsProtocolVersionZero) {
  sectab_sis_t sis;
  sectab_sis_init(&sis, 0xFC, 3, 4, false, 0);
  EXPECT_EQ(sis.i_extension, 3);
  EXPECT_EQ(sis.i_version, 4);
  EXPECT_FALSE(sis.b_current_next);
  EXPECT_EQ(sis.i_protocol_version, 0);
  EXPECT_EQ(sis.i_pts_adjustment, 0u);
  EXPECT_EQ(sis.p_first_descriptor, nullptr);
  // The record lives on the stack, so it is emptied here rather than passed to sectab_sis_delete,
  // which the heap records of SisRecord go through.
  sectab_sis_empty(&sis);
}

}  // namespace
