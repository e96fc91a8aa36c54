// The SCTE 35 splice information of the first program: a splice_null heartbeat, a time_signal
// with a segmentation descriptor announcing the start of the film, and the first advertising
// break: a splice_insert with its break_duration and a time_signal whose segmentation
// descriptor names the advertisement by its Ad-ID. Every command and descriptor is written by
// the library's typed generators.
#include <zederi9/zederi9.h>

#include "model_common.h"

namespace zdsample {

namespace {

// SCTE 35 9.2: tier 0xFFF, no tier restriction.
constexpr uint16_t kNoTier = 0xFFF;
constexpr uint64_t kPts33 = 0x1FFFFFFFF;

SisPtr new_sis() {
  SisPtr sis(sectab_sis_new(0xFC, 0, 0, true, 0));
  require(sis != nullptr, "splice information");
  sis->i_tier = kNoTier;
  return sis;
}

void add_segmentation(sectab_sis_t* sis, sectab_segmentation_dr_t& segmentation) {
  sectab_descriptor_t* d = sectab_GenSegmentationDr(&segmentation, false);
  require(d != nullptr, "segmentation descriptor");
  sis->i_descriptors_length = static_cast<uint16_t>(sis->i_descriptors_length + 2 + d->i_length);
  add_descriptor(
      d,
      [sis](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_sis_descriptor_add(sis, tag, length, data);
      },
      "segmentation descriptor");
}

// A time_signal at a point of the stream, with one segmentation descriptor.
SisPtr time_signal_with(uint32_t ms, sectab_segmentation_dr_t segmentation) {
  SisPtr sis = new_sis();
  const sectab_time_signal_t signal = {{true, pts_at(ms)}};
  require(sectab_time_signal_generate(sis.get(), &signal), "time_signal");
  add_segmentation(sis.get(), segmentation);
  return sis;
}

}  // namespace

uint64_t pts_at(uint32_t ms) { return (kStartPts + uint64_t{ms} * 90) & kPts33; }

SisPtr make_splice_null() {
  SisPtr sis = new_sis();
  require(sectab_splice_null_generate(sis.get(), nullptr), "splice_null");
  return sis;
}

// SCTE 35 10.3.3, segmentation_descriptor: Program Start (0x10) of the film, whole program, not
// restricted, 90 minutes, its Turner Identifier (type 0x08) being the event_id.
sectab_segmentation_dr_t film_start_segmentation() {
  sectab_segmentation_dr_t s{};
  s.i_event_id = kFilmSegmentationEventId;
  s.b_event_id_compliance = true;
  s.b_program_segmentation = true;
  s.b_duration = true;
  s.b_delivery_not_restricted = true;
  s.i_duration = uint64_t{5400} * 90000;
  s.upid.i_type = SECTAB_UPID_TI;
  s.upid.i_ti = kFilmSegmentationEventId;
  s.i_type_id = 0x10;
  s.i_segment_num = 1;
  s.i_segments_expected = 1;
  return s;
}

SisPtr make_time_signal() { return time_signal_with(kEventChangeMs, film_start_segmentation()); }

// SCTE 35 9.7.3: the break leaves the network for the whole programme at kBreakMs, for
// kBreakDurationTicks, and comes back by itself (auto_return); the first avail of one.
sectab_splice_insert_t break_insert() {
  sectab_splice_insert_t s{};
  s.i_splice_event_id = kBreakEventId;
  s.b_out_of_network = true;
  s.b_program_splice = true;
  s.b_duration = true;
  s.b_event_id_compliance = true;
  s.splice_time = {true, pts_at(kBreakMs)};
  s.break_duration = {true, kBreakDurationTicks};
  s.i_unique_program_id = kPrograms[0].number;
  s.i_avail_num = 1;
  s.i_avails_expected = 1;
  return s;
}

SisPtr make_splice_insert() {
  SisPtr sis = new_sis();
  const sectab_splice_insert_t insert = break_insert();
  require(sectab_splice_insert_generate(sis.get(), &insert), "splice_insert");
  return sis;
}

// Provider Advertisement Start (0x30) of the break's advertisement, named by its Ad-ID (type
// 0x03, 12 characters), for the break's duration; web delivery allowed, no regional blackout,
// archive allowed, every device.
sectab_segmentation_dr_t advertisement_segmentation() {
  sectab_segmentation_dr_t s{};
  s.i_event_id = kAdSegmentationEventId;
  s.b_event_id_compliance = true;
  s.b_program_segmentation = true;
  s.b_duration = true;
  s.b_web_delivery_allowed = true;
  s.b_no_regional_blackout = true;
  s.b_archive_allowed = true;
  s.i_device_restrictions = 3;
  s.i_duration = kBreakDurationTicks;
  s.upid.i_type = SECTAB_UPID_AD_ID;
  s.upid.i_data_length = static_cast<uint8_t>(sizeof kAdId - 1);
  std::copy(kAdId, kAdId + sizeof kAdId - 1, s.upid.i_data);
  s.i_type_id = 0x30;
  s.i_segment_num = 1;
  s.i_segments_expected = 1;
  return s;
}

SisPtr make_advertisement_signal() {
  return time_signal_with(kBreakMs, advertisement_segmentation());
}

}  // namespace zdsample
