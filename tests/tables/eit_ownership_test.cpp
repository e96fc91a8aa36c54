// DVB EIT: the records of a decoded table share storage, and every way a caller releases them
// (the table, descriptor lists taken from it, single descriptors, descriptors given a payload or
// a decoded record of the caller's own) in every order leaves nothing behind and nothing read
// after its release. Run under AddressSanitizer and valgrind's memcheck, the leak checkers see
// what is left.
#include <gtest/gtest.h>
#include <zederi9/descriptors/short_event.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "internal/storage.h"
#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::hex;

// A short event descriptor of a name and an empty text, and a content descriptor.
Bytes short_event(const std::string& name) {
  Bytes b = hex("65 6e 67");
  b.push_back(static_cast<uint8_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(0);
  return b;
}
const Bytes kContent = hex("10 00");

// A schedule of `events` events, each given its descriptors by add_descriptors(event, index),
// generated into sections and decoded from them into a new table.
template <class AddDescriptors>
sectab_eit_t* decoded_schedule(int events, AddDescriptors&& add_descriptors) {
  sectab_eit_t* source = sectab_eit_new(0x50, 1, 3, true, 0x11, 0x22, 0, 0x50);
  for (int i = 0; i < events; ++i)
    add_descriptors(sectab_eit_event_add(source, static_cast<uint16_t>(i), 0xC079124500ull,
                                         0x013000, 4, false, 0),
                    i);
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_ERROR);
  sectab_psi_section_t* chain = sectab_eit_sections_generate(h, source, 0x50);
  sectab_eit_delete(source);
  sectab_eit_t* eit = sectab_eit_new(0x50, 1, 3, true, 0x11, 0x22, 0, 0x50);
  sectab_eit_sections_decode(eit, chain);
  sectab_DeletePSISections(chain);
  sectab_delete(h);
  return eit;
}

// Events each with a short event descriptor (named after the event), a content descriptor and an
// empty descriptor.
sectab_eit_t* decoded_schedule(int events) {
  return decoded_schedule(events, [](sectab_eit_event_t* e, int i) {
    const Bytes name = short_event("event " + std::to_string(i));
    sectab_eit_event_descriptor_add(e, 0x4D, static_cast<uint8_t>(name.size()), name.data());
    sectab_eit_event_descriptor_add(e, 0x54, 2, kContent.data());
    sectab_eit_event_descriptor_add(e, 0x42, 0, nullptr);
  });
}

sectab_eit_event_t* event_at(sectab_eit_t* eit, int index) {
  sectab_eit_event_t* e = eit->p_first_event;
  for (int i = 0; i < index && e != nullptr; ++i) e = e->p_next;
  return e;
}

std::vector<int> tags_of(const sectab_descriptor_t* list) {
  std::vector<int> out;
  for (auto* d = list; d != nullptr; d = d->p_next) out.push_back(d->i_tag);
  return out;
}

// What a caller may have done to a descriptor of a decoded table before releasing it.
enum class Change { none, decoded_by_codec, own_payload, own_record, own_payload_and_record };

void apply(Change change, sectab_descriptor_t* d) {
  switch (change) {
    case Change::none:
      break;
    case Change::decoded_by_codec:
      ASSERT_NE(sectab_DecodeShortEventDr(d), nullptr);
      break;
    case Change::own_payload_and_record:
      d->p_decoded = std::calloc(1, 300);
      [[fallthrough]];
    case Change::own_payload: {
      // The payload behind the record is left where it is; the new one is the caller's.
      auto* bytes = static_cast<uint8_t*>(std::malloc(3));
      std::memcpy(bytes, "abc", 3);
      d->p_data = bytes;
      d->i_length = 3;
      break;
    }
    case Change::own_record:
      d->p_decoded = std::calloc(1, 300);
      break;
  }
}

// The three things a caller holds after taking from a decoded table: the table, the whole
// descriptor list of its first event, and the single middle descriptor of its second event.
enum class Held { table, list, single };

struct Taken {
  sectab_eit_t* table;
  sectab_descriptor_t* list;
  sectab_descriptor_t* single;
};

Taken take(Change change) {
  Taken t{decoded_schedule(40), nullptr, nullptr};
  sectab_eit_event_t* first = event_at(t.table, 0);
  sectab_eit_event_t* second = event_at(t.table, 1);
  t.list = first->p_first_descriptor;
  first->p_first_descriptor = nullptr;
  t.single = second->p_first_descriptor->p_next;
  second->p_first_descriptor->p_next = t.single->p_next;
  t.single->p_next = nullptr;
  // Whatever stays with the table is changed the same way as what was taken.
  for (sectab_descriptor_t* d : {t.list, t.single, event_at(t.table, 2)->p_first_descriptor}) {
    if (change != Change::decoded_by_codec || d->i_tag == 0x4D) apply(change, d);
  }
  return t;
}

// Reads what a held piece carries, so that a read of released storage is seen.
void check_still_readable(const Taken& t, Change change, Held held) {
  const bool own = change == Change::own_payload || change == Change::own_payload_and_record;
  switch (held) {
    case Held::table:
      EXPECT_EQ(event_at(t.table, 39)->i_event_id, 39);
      EXPECT_EQ(zdtest::payload(event_at(t.table, 39)->p_first_descriptor),
                short_event("event 39"));
      EXPECT_EQ(tags_of(event_at(t.table, 1)->p_first_descriptor), (std::vector<int>{0x4D, 0x42}));
      break;
    case Held::list:
      EXPECT_EQ(tags_of(t.list), (std::vector<int>{0x4D, 0x54, 0x42}));
      EXPECT_EQ(zdtest::payload(t.list), own ? hex("616263") : short_event("event 0"));
      break;
    case Held::single:
      EXPECT_EQ(zdtest::payload(t.single), own ? hex("616263") : kContent);
      break;
  }
}

void release(Taken& t, Held held) {
  switch (held) {
    case Held::table:
      sectab_eit_delete(t.table);
      t.table = nullptr;
      break;
    case Held::list:
      // One descriptor at a time, from the head.
      while (t.list != nullptr) {
        sectab_descriptor_t* next = t.list->p_next;
        t.list->p_next = nullptr;
        sectab_DeleteDescriptors(t.list);
        t.list = next;
      }
      break;
    case Held::single:
      sectab_DeleteDescriptors(t.single);
      t.single = nullptr;
      break;
  }
}

TEST(EitOwnership, TablesListsAndSingleDescriptorsGoInEveryOrderWhateverTheCallerChanged) {
  for (Change change : {Change::none, Change::decoded_by_codec, Change::own_payload,
                        Change::own_record, Change::own_payload_and_record}) {
    std::vector<Held> order{Held::table, Held::list, Held::single};
    do {
      SCOPED_TRACE(testing::Message() << "change " << static_cast<int>(change) << ", order "
                                      << static_cast<int>(order[0]) << static_cast<int>(order[1])
                                      << static_cast<int>(order[2]));
      Taken t = take(change);
      for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = i; j < order.size(); ++j) check_still_readable(t, change, order[j]);
        release(t, order[i]);
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// A list taken from the table is released whole, after the table, and a table emptied and
// decoded into again holds the new events only.
TEST(EitOwnership, AListOutlivesItsTableAndAnEmptiedTableDecodesAgain) {
  sectab_eit_t* eit = decoded_schedule(3);
  sectab_descriptor_t* list = event_at(eit, 2)->p_first_descriptor;
  event_at(eit, 2)->p_first_descriptor = nullptr;
  sectab_eit_empty(eit);
  EXPECT_EQ(eit->p_first_event, nullptr);
  EXPECT_EQ(eit->p_storage, nullptr);
  EXPECT_EQ(zdtest::payload(list), short_event("event 2"));
  sectab_DeleteDescriptors(list);

  // Decoding twice into one table, with an event added by hand in between: every event is
  // released with the table, whether it lies in the table's storage or in its own allocation.
  sectab_eit_t* other = decoded_schedule(2);
  sectab_eit_event_add(eit, 7, 0, 0, 0, false, 0);
  sectab_eit_event_descriptor_add(event_at(eit, 0), 0x54, 2, kContent.data());
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_ERROR);
  for (int i = 0; i < 2; ++i) {
    sectab_psi_section_t* chain = sectab_eit_sections_generate(h, other, 0x50);
    sectab_eit_sections_decode(eit, chain);
    sectab_DeletePSISections(chain);
  }
  sectab_delete(h);
  std::vector<int> ids;
  for (auto* e = eit->p_first_event; e != nullptr; e = e->p_next) ids.push_back(e->i_event_id);
  EXPECT_EQ(ids, (std::vector<int>{7, 0, 1, 0, 1}));
  EXPECT_EQ(tags_of(event_at(eit, 0)->p_first_descriptor), std::vector<int>{0x54});
  EXPECT_EQ(zdtest::payload(event_at(eit, 4)->p_first_descriptor), short_event("event 1"));
  sectab_eit_delete(other);
  sectab_eit_delete(eit);
}

// A descriptor moved from a decoded table into a list of the caller's own, beside descriptors of
// their own allocation, goes with that list.
TEST(EitOwnership, DecodedDescriptorsMixWithNewOnesInOneList) {
  sectab_eit_t* eit = decoded_schedule(2);
  sectab_descriptor_t* taken = event_at(eit, 1)->p_first_descriptor;
  event_at(eit, 1)->p_first_descriptor = taken->p_next;
  taken->p_next = nullptr;
  sectab_descriptor_t* mine = sectab_NewDescriptor(0x54, 2, kContent.data());
  sectab_AddDescriptor(mine, taken);
  sectab_AddDescriptor(mine, sectab_NewDescriptor(0x42, 0, nullptr));
  sectab_eit_delete(eit);
  EXPECT_EQ(tags_of(mine), (std::vector<int>{0x54, 0x4D, 0x42}));
  EXPECT_EQ(zdtest::payload(mine->p_next), short_event("event 1"));
  sectab_DeleteDescriptors(mine);
}

// Records that take many times the section bytes they come from (empty descriptors: 2 bytes on
// the wire each) fill the table's first block and go on in further ones; every descriptor is
// decoded, and a list taken from the table still goes in any order.
TEST(EitOwnership, RecordsLargerThanExpectedGoOnInFurtherBlocks) {
  sectab_eit_t* eit = decoded_schedule(8, [](sectab_eit_event_t* e, int) {
    for (int k = 0; k < 200; ++k) sectab_eit_event_descriptor_add(e, 0x42, 0, nullptr);
    sectab_eit_event_descriptor_add(e, 0x54, 2, kContent.data());
  });
  size_t blocks = 0;
  for (sectab_storage_s* b = eit->p_storage; b != nullptr; b = b->p_next) ++blocks;
  EXPECT_GT(blocks, 1u);
  int events = 0;
  for (auto* e = eit->p_first_event; e != nullptr; e = e->p_next, ++events) {
    const std::vector<int> tags = tags_of(e->p_first_descriptor);
    ASSERT_EQ(tags.size(), 201u);
    EXPECT_EQ(tags.back(), 0x54);
    EXPECT_EQ(zdtest::payload(e->p_first_descriptor), Bytes{});
    const sectab_descriptor_t* content = e->p_first_descriptor;
    while (content->p_next != nullptr) content = content->p_next;
    EXPECT_EQ(zdtest::payload(content), kContent);
  }
  EXPECT_EQ(events, 8);
  sectab_descriptor_t* first = event_at(eit, 0)->p_first_descriptor;
  sectab_descriptor_t* last = event_at(eit, 7)->p_first_descriptor;
  event_at(eit, 0)->p_first_descriptor = nullptr;
  event_at(eit, 7)->p_first_descriptor = nullptr;
  sectab_DeleteDescriptors(first);
  sectab_eit_delete(eit);
  EXPECT_EQ(tags_of(last).size(), 201u);
  EXPECT_EQ(zdtest::payload(last), Bytes{});
  sectab_DeleteDescriptors(last);
}

}  // namespace
