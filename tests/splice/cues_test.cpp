// The example cues that SCTE 35 publishes, read from beside the checkout: pushed as packets
// through a demultiplexer with the SIS decoder, decoded field by field (command and descriptors),
// generated again byte for byte, and built from records to the same bytes.
#include <gtest/gtest.h>

#include "splice/splice_support.h"

namespace {

using namespace splice_test;

// The cue pushed through the demultiplexer: delivered without a message, with the fixed fields
// the three examples share. Null when nothing was delivered.
sectab_sis_t* receive(SisReceiver& receiver, const Bytes& cue, uint16_t command_length,
                      uint8_t type) {
  // The receiver owns the record and deletes it in its destructor, so the tests never free it and
  // may use it only while the receiver lives.
  sectab_sis_t* sis = receiver.push(cue);
  if (sis == nullptr) return nullptr;
  // Checks below here do not stop the test; only a null record does, through the caller's
  // ASSERT_NE.
  EXPECT_TRUE(receiver.errors().empty());
  EXPECT_EQ(sis->i_table_id, 0xFC);
  EXPECT_EQ(sis->i_protocol_version, 0);
  EXPECT_FALSE(sis->b_encrypted_packet);
  EXPECT_EQ(sis->i_pts_adjustment, 0u);
  EXPECT_EQ(sis->i_cw_index, 0xFF);
  EXPECT_EQ(sis->i_tier, 0xFFF);
  EXPECT_EQ(sis->i_splice_command_length, command_length);
  // The length is the field as received and the size is the count of command bytes held. They
  // agree here because none of these cues uses the legacy length 0xFFF, which would have to be
  // resolved.
  EXPECT_EQ(sis->i_splice_command_size, command_length);
  EXPECT_EQ(sis->i_splice_command_type, type);
  EXPECT_EQ(sis->p_stuffing, nullptr);
  EXPECT_EQ(sis->p_encrypted, nullptr);
  return sis;
}

// A program segmentation descriptor with a TI UPID and no delivery restriction but the device
// ones, as the three examples carry.
void expect_ti_segmentation(const sectab_segmentation_dr_t& seg, uint32_t event_id,
                            bool web_delivery, uint64_t ti, uint8_t type_id, uint8_t segment_num) {
  // Takes a reference, so the caller must have ruled out null. The duration is left to the caller
  // because the examples differ in it.
  EXPECT_EQ(seg.i_event_id, event_id);
  EXPECT_FALSE(seg.b_cancel);
  EXPECT_TRUE(seg.b_event_id_compliance);  // the reserved bit of earlier editions, 1
  EXPECT_TRUE(seg.b_program_segmentation);
  EXPECT_FALSE(seg.b_delivery_not_restricted);
  EXPECT_EQ(seg.b_web_delivery_allowed, web_delivery);
  EXPECT_TRUE(seg.b_no_regional_blackout);
  EXPECT_TRUE(seg.b_archive_allowed);
  EXPECT_EQ(seg.i_device_restrictions, 3);
  EXPECT_EQ(seg.i_component_count, 0);
  EXPECT_EQ(seg.upid.i_type, SECTAB_UPID_TI);
  EXPECT_EQ(seg.upid.i_length, 8);
  EXPECT_EQ(seg.upid.i_ti, ti);
  // A TI UPID is read as a number into i_ti, so the raw data length stays 0 although i_length
  // still counts its 8 bytes.
  EXPECT_EQ(seg.upid.i_data_length, 0);
  EXPECT_EQ(seg.i_type_id, type_id);
  EXPECT_EQ(seg.i_segment_num, segment_num);
  EXPECT_EQ(seg.i_segments_expected, 0);
  EXPECT_FALSE(seg.b_sub_segments);
}

TEST(SpliceCues, Example14_1TimeSignalWithAPlacementOpportunity) {
  // Declares cue, or skips the whole test when its file is missing, so it has to stand directly in
  // the test body.
  ZD_REQUIRE_CUE(cue, "scte35-example-14.1.b64");
  SisReceiver receiver;
  // A time_signal with a time takes 5 bytes: the time_specified flag, 6 reserved bits and a 33-bit
  // PTS make 40 bits.
  sectab_sis_t* sis = receive(receiver, cue, 5, 0x06);
  ASSERT_NE(sis, nullptr);
  // Tag and length take 2 bytes and the payload 28: identifier 4, event id 4, cancel byte 1, flags
  // 1, duration 5, UPID type and length 2, UPID 8, then type, number and expected count 3.
  EXPECT_EQ(sis->i_descriptors_length, 30);

  sectab_time_signal_t* signal = sectab_time_signal_decode(sis);
  ASSERT_NE(signal, nullptr);
  EXPECT_TRUE(signal->splice_time.b_time_specified);
  EXPECT_EQ(signal->splice_time.i_pts_time, 0x72BD0050u);
  // With a pts_adjustment of 0 the adjusted time is the PTS itself, 0x72BD0050 in decimal.
  EXPECT_EQ(sectab_splice_pts_adjusted(signal->splice_time.i_pts_time, sis->i_pts_adjustment),
            1924989008u);
  // The typed command is a record of its own, freed here while sis stays in use below.
  sectab_time_signal_delete(signal);

  const auto loop = loop_of(*sis);
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_EQ(loop[0]->i_tag, 0x02);
  sectab_segmentation_dr_t* seg = sectab_DecodeSegmentationDr(loop[0]);
  ASSERT_NE(seg, nullptr);
  expect_ti_segmentation(*seg, 0x4800008E, false, 0x2CA0A18A, 0x34, 2);
  EXPECT_TRUE(seg->b_duration);
  EXPECT_EQ(seg->i_duration, 0x0001A599B0u);
  // 0x01A599B0 is 27630000 ticks; at 90 kHz that is exactly 307 seconds.
  EXPECT_DOUBLE_EQ(sectab_splice_ticks_to_seconds(seg->i_duration), 307.0);
  EXPECT_STREQ(sectab_segmentation_type_name(seg->i_type_id),
               "Provider Placement Opportunity Start");
  // 0x34 carries sub-segment fields since 2016, but this cue ends before them.
  EXPECT_TRUE(sectab_segmentation_type_has_sub_segments(seg->i_type_id));

  // Generation starts from the same record, after the typed decoders have read it, so this also
  // shows that they left it intact. Comparing hex text keeps a mismatch readable.
  EXPECT_EQ(zdtest::to_hex(generated(sis)), zdtest::to_hex(cue));
}

TEST(SpliceCues, Example14_2SpliceInsertWithAnAvail) {
  ZD_REQUIRE_CUE(cue, "scte35-example-14.2.b64");
  SisReceiver receiver;
  // The 20 bytes are event id 4, cancel byte 1, flags 1, splice time 5, break duration 5, program
  // id 2 and the two avail counts 2.
  sectab_sis_t* sis = receive(receiver, cue, 20, 0x05);
  ASSERT_NE(sis, nullptr);
  // Tag and length 2, identifier 4, provider_avail_id 4.
  EXPECT_EQ(sis->i_descriptors_length, 10);

  sectab_splice_insert_t* insert = sectab_splice_insert_decode(sis);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->i_splice_event_id, 0x4800008Fu);
  EXPECT_FALSE(insert->b_splice_event_cancel);
  EXPECT_TRUE(insert->b_out_of_network);
  EXPECT_TRUE(insert->b_program_splice);
  EXPECT_TRUE(insert->b_duration);
  EXPECT_FALSE(insert->b_splice_immediate);
  EXPECT_TRUE(insert->b_event_id_compliance);
  EXPECT_TRUE(insert->splice_time.b_time_specified);
  EXPECT_EQ(insert->splice_time.i_pts_time, 0x7369C02Eu);
  // A program splice has one splice_time for the whole program, so there is no component list.
  EXPECT_EQ(insert->p_first_component, nullptr);
  EXPECT_TRUE(insert->break_duration.b_auto_return);
  EXPECT_EQ(insert->break_duration.i_duration, 0x0052CCF5u);
  // 5426421 ticks over 90000 give 60.29357 seconds, not a round value, hence the tolerance.
  EXPECT_NEAR(sectab_splice_ticks_to_seconds(insert->break_duration.i_duration), 60.293, 0.001);
  EXPECT_EQ(insert->i_unique_program_id, 0);
  EXPECT_EQ(insert->i_avail_num, 0);
  EXPECT_EQ(insert->i_avails_expected, 0);
  sectab_splice_insert_delete(insert);

  const auto loop = loop_of(*sis);
  ASSERT_EQ(loop.size(), 1u);
  sectab_splice_avail_dr_t* avail = sectab_DecodeSpliceAvailDr(loop[0]);
  ASSERT_NE(avail, nullptr);
  EXPECT_EQ(avail->i_provider_avail_id, 0x135u);

  EXPECT_EQ(zdtest::to_hex(generated(sis)), zdtest::to_hex(cue));
}

TEST(SpliceCues, Example14_4ProgramEndAndStart) {
  ZD_REQUIRE_CUE(cue, "scte35-example-14.4.b64");
  SisReceiver receiver;
  sectab_sis_t* sis = receive(receiver, cue, 5, 0x06);
  ASSERT_NE(sis, nullptr);

  sectab_time_signal_t* signal = sectab_time_signal_decode(sis);
  ASSERT_NE(signal, nullptr);
  EXPECT_EQ(signal->splice_time.i_pts_time, 0x7A4D88B6u);
  sectab_time_signal_delete(signal);

  // The loop keeps the order of the section: the ending program comes first, the starting one
  // second.
  const auto loop = loop_of(*sis);
  ASSERT_EQ(loop.size(), 2u);
  sectab_segmentation_dr_t* end = sectab_DecodeSegmentationDr(loop[0]);
  sectab_segmentation_dr_t* start = sectab_DecodeSegmentationDr(loop[1]);
  ASSERT_NE(end, nullptr);
  ASSERT_NE(start, nullptr);
  expect_ti_segmentation(*end, 0x48000018, true, 0x2CCBC344, 0x11, 0);
  expect_ti_segmentation(*start, 0x48000019, true, 0x2CA4DBA0, 0x10, 0);
  EXPECT_FALSE(end->b_duration);
  EXPECT_STREQ(sectab_segmentation_type_name(end->i_type_id), "Program End");
  EXPECT_STREQ(sectab_segmentation_type_name(start->i_type_id), "Program Start");

  EXPECT_EQ(zdtest::to_hex(generated(sis)), zdtest::to_hex(cue));
}

// The first example written from records: a time_signal and a segmentation descriptor, with the
// fixed fields a fresh record has but cw_index and the tier.
TEST(SpliceCues, Example14_1BuiltFromRecords) {
  // Here the cue is only the expected result; nothing is decoded. The time_signal generator fills
  // in the command, while the descriptor is linked by hand, so i_descriptors_length must be set
  // with it: 2 bytes of tag and length plus the 28 of the payload give the 30 seen when decoding.
  ZD_REQUIRE_CUE(cue, "scte35-example-14.1.b64");
  CommandRecord sis;
  sis->i_cw_index = 0xFF;
  sis->i_tier = 0xFFF;
  sectab_time_signal_t signal{{true, 0x72BD0050}};
  ASSERT_TRUE(sectab_time_signal_generate(sis.p, &signal));

  sectab_segmentation_dr_t seg{};
  seg.i_event_id = 0x4800008E;
  seg.b_event_id_compliance = true;
  seg.b_program_segmentation = true;
  seg.b_duration = true;
  seg.b_no_regional_blackout = true;
  seg.b_archive_allowed = true;
  seg.i_device_restrictions = 3;
  seg.i_duration = 0x0001A599B0;
  seg.upid.i_type = SECTAB_UPID_TI;
  seg.upid.i_ti = 0x2CA0A18A;
  seg.i_type_id = 0x34;
  seg.i_segment_num = 2;
  sectab_descriptor_t* d = sectab_GenSegmentationDr(&seg, false);
  ASSERT_NE(d, nullptr);
  sis->p_first_descriptor = d;
  sis->i_descriptors_length = static_cast<uint16_t>(2 + d->i_length);

  EXPECT_EQ(zdtest::to_hex(generated(sis.p)), zdtest::to_hex(cue));
}

}  // namespace
