// A tag can have several codecs: by the standard of the stream, by the private_data_specifier
// before it, by the tag space of the loop (a splice information section's descriptors share
// their tags with the MPEG ones). A descriptor caches the record of the codec that decoded it,
// and a codec of the same tag must never hand that record out as one of its own type.
#include <gtest/gtest.h>
#include <zederi9/zederi9.h>

#include <memory>

namespace {

struct Descriptors {
  void operator()(sectab_descriptor_t* d) const { sectab_DeleteDescriptors(d); }
};
using Owned = std::unique_ptr<sectab_descriptor_t, Descriptors>;

// A segmentation descriptor (tag 0x02 of the splice tag space), cancelled: "CUEI", the event id,
// the cancel bit.
Owned segmentation() {
  sectab_segmentation_dr_t r{};
  r.i_event_id = 0x12345678;
  r.b_cancel = true;
  return Owned(sectab_GenSegmentationDr(&r, false));
}

TEST(SharedTagCache, AnotherCodecOfTheTagDoesNotHandOutTheCachedRecord) {
  Owned d = segmentation();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->i_tag, 0x02);
  sectab_segmentation_dr_t* splice = sectab_DecodeSegmentationDr(d.get());
  ASSERT_NE(splice, nullptr);
  EXPECT_EQ(splice->i_event_id, 0x12345678u);
  // The video stream descriptor's codec (MPEG tag 0x02) would have read the segmentation
  // record as a video stream record.
  EXPECT_EQ(sectab_DecodeVStreamDr(d.get()), nullptr);
  // The record stays the segmentation codec's, cached.
  EXPECT_EQ(sectab_DecodeSegmentationDr(d.get()), splice);
}

TEST(SharedTagCache, TheSameCodecGetsItsCachedRecordAndItsDuplicate) {
  // multiple frame rates, frame_rate_code 1, MPEG-1 only (no more bytes), still pictures
  const uint8_t payload[] = {0x8D};
  Owned d(sectab_NewDescriptor(0x02, sizeof payload, payload));
  sectab_vstream_dr_t* video = sectab_DecodeVStreamDr(d.get());
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(sectab_DecodeVStreamDr(d.get()), video);
  // The splice codec reads the identifier first: not "CUEI", refused.
  EXPECT_EQ(sectab_DecodeSegmentationDr(d.get()), nullptr);

  // A generator's duplicate is the record of its own codec only.
  sectab_segmentation_dr_t r{};
  r.b_cancel = true;
  Owned generated(sectab_GenSegmentationDr(&r, true));
  ASSERT_NE(generated, nullptr);
  ASSERT_NE(generated->p_decoded, nullptr);
  EXPECT_EQ(sectab_DecodeSegmentationDr(generated.get()), generated->p_decoded);
  EXPECT_EQ(sectab_DecodeVStreamDr(generated.get()), nullptr);
}

TEST(SharedTagCache, ARecordAProgramAttachedIsHandedOutAsBefore) {
  const uint8_t payload[] = {0x8D};
  Owned d(sectab_NewDescriptor(0x02, sizeof payload, payload));
  auto* own = static_cast<sectab_vstream_dr_t*>(calloc(1, sizeof(sectab_vstream_dr_t)));
  ASSERT_NE(own, nullptr);
  own->i_frame_rate_code = 7;
  d->p_decoded = own;  // released with the descriptor
  EXPECT_EQ(sectab_DecodeVStreamDr(d.get()), own);
}

}  // namespace
