// The raw descriptor list: creation, appending in order, release, and the decode helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::hex;

// Follows p_next from the given head and keeps the tags in list order, so a single vector
// comparison checks both the order and the number of descriptors. A null list gives an empty
// vector.
std::vector<int> tags_of(const sectab_descriptor_t* list) {
  std::vector<int> out;
  for (auto* d = list; d != nullptr; d = d->p_next) out.push_back(d->i_tag);
  return out;
}

TEST(CoreDescriptorList, NewCopiesThePayload) {
  const Bytes payload = hex("65 6e 67 00");
  sectab_descriptor_t* d = sectab_NewDescriptor(0x0A, 4, payload.data());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->i_tag, 0x0A);
  EXPECT_EQ(d->i_length, 4);
  EXPECT_EQ(zdtest::payload(d), payload);
  // A different address shows that the bytes were copied, so the descriptor does not depend on the
  // caller's buffer staying alive.
  EXPECT_NE(d->p_data, payload.data());
  EXPECT_EQ(d->p_next, nullptr);
  EXPECT_EQ(d->p_decoded, nullptr);
  EXPECT_FALSE(sectab_IsDescriptorDecoded(d));
  sectab_DeleteDescriptors(d);
}

TEST(CoreDescriptorList, NewWithoutDataLeavesTheWholePayloadToFill) {
  // 255 is the largest length the 8-bit descriptor_length of an MPEG-2 descriptor can carry.
  sectab_descriptor_t* d = sectab_NewDescriptor(0x48, 255, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->i_length, 255);
  std::memset(d->p_data, 0x5A, 255);  // every byte is the descriptor's own
  EXPECT_EQ(zdtest::payload(d), Bytes(255, 0x5A));
  sectab_DeleteDescriptors(d);
}

TEST(CoreDescriptorList, NewWithLengthZeroStillHasAPayloadPointer) {
  const uint8_t unused = 0x77;
  // Length 0 is tried with a null source and with a real one. The 0x77 behind the real pointer
  // must not turn up in the payload, since the length rules.
  for (const uint8_t* data : {static_cast<const uint8_t*>(nullptr), &unused}) {
    sectab_descriptor_t* d = sectab_NewDescriptor(0x0A, 0, data);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->i_length, 0);
    EXPECT_NE(d->p_data, nullptr);
    EXPECT_EQ(zdtest::payload(d), Bytes{});
    sectab_DeleteDescriptors(d);
  }
}

TEST(CoreDescriptorList, AddAppendsAtTheTailAndReturnsTheHead) {
  sectab_descriptor_t* first = sectab_NewDescriptor(0x01, 0, nullptr);
  // With a null list the new descriptor becomes the head, so here the return value is the list and
  // has to be kept.
  EXPECT_EQ(sectab_AddDescriptor(nullptr, first), first);
  // With a list in place the head stays the same, which is why other tests here ignore the
  // returned pointer.
  EXPECT_EQ(sectab_AddDescriptor(first, sectab_NewDescriptor(0x02, 0, nullptr)), first);
  EXPECT_EQ(sectab_AddDescriptor(first, sectab_NewDescriptor(0x03, 0, nullptr)), first);
  EXPECT_EQ(tags_of(first), (std::vector<int>{1, 2, 3}));

  // A chain is appended whole in one call.
  sectab_descriptor_t* chain = sectab_NewDescriptor(0x04, 0, nullptr);
  // Linked by hand: the add joins 3 to 4, and 5 comes along through this p_next.
  chain->p_next = sectab_NewDescriptor(0x05, 0, nullptr);
  EXPECT_EQ(sectab_AddDescriptor(first, chain), first);
  EXPECT_EQ(tags_of(first), (std::vector<int>{1, 2, 3, 4, 5}));
  // One release from the head covers the appended chain too, so chain must not be deleted on its
  // own.
  sectab_DeleteDescriptors(first);
}

TEST(CoreDescriptorList, AddingNothingReportsAndKeepsTheList) {
  zdtest::DescriptorPtr list = zdtest::descriptor(0x52, "01");
  // The report goes to stderr, so the capture has to start before the calls and spans both of
  // them.
  testing::internal::CaptureStderr();
  EXPECT_EQ(sectab_AddDescriptor(list.get(), nullptr), list.get());
  EXPECT_EQ(sectab_AddDescriptor(nullptr, nullptr), nullptr);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("p_descriptor"), std::string::npos) << report;
  EXPECT_NE(report.find("descriptor"), std::string::npos);
  EXPECT_EQ(tags_of(list.get()), std::vector<int>{0x52});
}

TEST(CoreDescriptorList, DeleteReleasesPayloadsAndDecodedRecords) {
  sectab_descriptor_t* list = sectab_NewDescriptor(0x48, 3, hex("01 02 03").data());
  // The temporary that hex() returns lives until the end of this statement, which is enough
  // because the payload is copied.
  sectab_AddDescriptor(list, sectab_NewDescriptor(0x4D, 2, hex("aa bb").data()));
  sectab_AddDescriptor(list, sectab_NewDescriptor(0x0A, 0, nullptr));
  // The record comes from calloc because the release hands p_decoded to free(). It sits on the
  // middle descriptor, so its neighbours show the undecoded case.
  list->p_next->p_decoded = std::calloc(1, 64);
  EXPECT_FALSE(sectab_IsDescriptorDecoded(list));
  EXPECT_TRUE(sectab_IsDescriptorDecoded(list->p_next));
  sectab_DeleteDescriptors(list);  // the leak checker sees the decoded record go too
  sectab_DeleteDescriptors(nullptr);
}

// The payload sectab_NewDescriptor makes lies behind the record; a caller may put a buffer of its
// own in its place, or take the payload away, and give a decoded record of its own: the release
// frees what the caller put there with free(), and the record with its own payload. The leak
// checker sees every buffer go.
TEST(CoreDescriptorList, DeleteReleasesAPayloadOrRecordTheCallerPutInPlace) {
  struct Row {
    const char* what;
    bool own_payload, no_payload, own_record;
  };
  // Each round builds a fresh list of three and changes the middle descriptor, so the release must
  // get past the changed one to reach the last.
  for (const Row& row :
       {Row{"own payload", true, false, false}, Row{"payload taken away", false, true, false},
        Row{"own record", false, false, true}, Row{"own payload and record", true, false, true}}) {
    SCOPED_TRACE(row.what);
    sectab_descriptor_t* list = sectab_NewDescriptor(0x48, 3, hex("01 02 03").data());
    sectab_descriptor_t* changed = sectab_NewDescriptor(0x4D, 200, nullptr);
    sectab_AddDescriptor(list, changed);
    sectab_AddDescriptor(list, sectab_NewDescriptor(0x0A, 0, nullptr));
    EXPECT_EQ(changed->p_storage, nullptr);
    if (row.own_payload) {
      // The old pointer is overwritten without a free: that payload is part of the record's own
      // allocation and goes with it.
      changed->p_data = static_cast<uint8_t*>(std::malloc(7));
      std::memset(changed->p_data, 0x11, 7);
      // The length has to change together with the pointer; the old 200 would describe bytes past
      // the 7 allocated here.
      changed->i_length = 7;
      EXPECT_EQ(zdtest::payload(changed), Bytes(7, 0x11));
    }
    if (row.no_payload) {
      changed->p_data = nullptr;
      changed->i_length = 0;
    }
    if (row.own_record) changed->p_decoded = std::calloc(1, 64);
    EXPECT_EQ(zdtest::payload(list), hex("01 02 03"));
    sectab_DeleteDescriptors(list);
  }
}

TEST(CoreDescriptorList, CanDecodeOnlyADescriptorWithTheTag) {
  zdtest::DescriptorPtr d = zdtest::descriptor(0x48, "01 00 00");
  EXPECT_TRUE(sectab_CanDecodeAsDescriptor(d.get(), 0x48));
  EXPECT_FALSE(sectab_CanDecodeAsDescriptor(d.get(), 0x49));
  // Null is refused even for tag 0x00, so a missing descriptor is not taken for one whose tag is
  // zero.
  EXPECT_FALSE(sectab_CanDecodeAsDescriptor(nullptr, 0x48));
  EXPECT_FALSE(sectab_CanDecodeAsDescriptor(nullptr, 0x00));
}

TEST(CoreDescriptorList, DuplicateCopiesTheDecodedRecord) {
  // The mixed member sizes bring padding: with the usual 4-byte alignment 1 + 3 padding + 4 + 5 +
  // 3 padding makes 16 bytes.
  struct Record {
    uint8_t i_a;
    uint32_t i_b;
    char s[5];
  };
  // Every byte defined, the padding too, so that the whole record compares.
  Record original;
  std::memset(&original, 0, sizeof original);
  original.i_a = 7;
  original.i_b = 0xDEADBEEF;
  std::memcpy(original.s, "abcd", 5);
  auto* copy = static_cast<Record*>(sectab_DuplicateDecodedDescriptor(&original, sizeof original));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &original);
  EXPECT_EQ(std::memcmp(copy, &original, sizeof original), 0);
  // The copy belongs to the caller and is released with free(), not with a library call.
  std::free(copy);
  EXPECT_EQ(sectab_DuplicateDecodedDescriptor(nullptr, 8), nullptr);
}

}  // namespace
