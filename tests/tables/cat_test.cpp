// CAT: decoding and generation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;

struct CatDeleter {
  void operator()(sectab_cat_t* p) const { sectab_cat_delete(p); }
};
using CatPtr = std::unique_ptr<sectab_cat_t, CatDeleter>;

// Each descriptor as "tag/length".
std::vector<std::string> describe(const sectab_descriptor_t* d) {
  std::vector<std::string> out;
  for (; d; d = d->p_next)
    out.push_back(zdtest::to_hex(&d->i_tag, 1) + "/" + std::to_string(d->i_length));
  return out;
}

// Attaches on construction and detaches on destruction. The decoder holds `this` as its callback
// data, so an attached receiver must stay at one address. The handle in `messages` is usable in
// both bodies because members are built before the constructor body and destroyed after the
// destructor body.
struct CatReceiver {
  CatReceiver() { sectab_cat_attach(messages.handle(), &on_cat, this); }
  ~CatReceiver() { sectab_cat_detach(messages.handle()); }
  // Owns each delivered table: it copies out what the tests compare, then deletes the table, so
  // the results stay valid whatever happens to the decoder later.
  static void on_cat(void* data, sectab_cat_t* cat) {
    auto* self = static_cast<CatReceiver*>(data);
    self->tables.push_back(describe(cat->p_first_descriptor));
    self->versions.push_back(cat->i_version);
    sectab_cat_delete(cat);
  }
  zdtest::Messages messages;
  zdtest::Packetizer packets{0x0001};
  std::vector<std::vector<std::string>> tables;
  std::vector<int> versions;
};

Bytes cat_section(const std::string& payload_hex) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x01;
  spec.version = 2;
  spec.payload = zdtest::hex(payload_hex);
  return zdtest::build_section(spec);
}

// Tags run 0, 1, 2 and so on, so a lost or swapped descriptor shows up in describe(). Each one
// takes length + 2 bytes in the section.
CatPtr cat_with(int count, uint8_t length) {
  CatPtr cat(sectab_cat_new(4, true));
  Bytes data(length, 0x5A);
  for (int i = 0; i < count; ++i)
    sectab_cat_descriptor_add(cat.get(), static_cast<uint8_t>(i), length, data.data());
  return cat;
}

TEST(CatGather, AnEmptyCatIsDeliveredOnFirstArrival) {
  CatReceiver r;
  zdtest::push_all(r.messages.handle(), r.packets.packetize(cat_section("")));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_TRUE(r.tables[0].empty());
  EXPECT_EQ(r.versions[0], 2);
}

TEST(CatDecode, ADescriptorReachingPastThePayloadEndsTheSection) {
  CatReceiver r;
  // The first descriptor, 09 04, has its four bytes. The second, 09 08, claims eight with only
  // three left, so it is dropped while the table is still delivered with the first.
  zdtest::push_all(r.messages.handle(),
                   r.packets.packetize(cat_section("0904 0100E123 0908 0100E1")));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0], (std::vector<std::string>{"09/4"}));
}

TEST(CatGenerate, AnEmptyCatIsOneTwelveByteSectionWithExtensionZero) {
  CatPtr cat(sectab_cat_new(4, true));
  sectab_psi_section_t* chain = sectab_cat_sections_generate(nullptr, cat.get());
  zdtest::SectionSpec spec;
  spec.table_id = 0x01;
  spec.version = 4;
  ASSERT_EQ(zdtest::section_bytes(chain).size(), 1u);
  EXPECT_EQ(zdtest::to_hex(zdtest::section_bytes(chain)[0]),
            zdtest::to_hex(zdtest::build_section(spec)));
  // This chain is never pushed, so it is released here; where push_chain takes a chain, it does
  // the release.
  sectab_DeletePSISections(chain);
}

TEST(CatGenerate, DescriptorsBeyondOneSectionGoOnWholeInTheNext) {
  CatPtr cat = cat_with(5, 250);  // 5 * 252 = 1260 bytes of descriptors
  sectab_psi_section_t* chain = sectab_cat_sections_generate(nullptr, cat.get());
  auto sections = zdtest::section_bytes(chain);
  ASSERT_EQ(sections.size(), 2u);
  // Four descriptors take 1008 of the 1012 payload bytes allowed; a fifth would need 1260, so it
  // moves whole to section 1.
  EXPECT_EQ(sections[0].size(), 8u + 4 * 252 + 4);
  EXPECT_EQ(sections[1].size(), 8u + 252 + 4);
  for (auto* s = chain; s; s = s->p_next) {
    EXPECT_EQ(s->i_extension, 0);
    EXPECT_EQ(s->i_last_number, 1);
    EXPECT_TRUE(sectab_ValidPSISection(s));
  }
  CatReceiver r;
  zdtest::push_chain(r.messages.handle(), r.packets, chain);
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0], describe(cat->p_first_descriptor));
}

// The exact limit: descriptors filling the payload to byte 1020 (8 + 1012) stay in one 1024-byte
// section; one byte more and the last goes on to the next.
TEST(CatGenerate, DescriptorsEndAtTheExactLimit) {
  struct Row {
    size_t loop_bytes;
    std::vector<size_t> section_sizes;
  };
  // 1013 is three descriptors of 257 bytes (255 plus tag and length) and one of 242. The first
  // three make a section of 783 bytes, the last one of 254.
  const Row rows[] = {{1012, {1024}}, {1013, {8 + 3 * 257 + 4, 8 + 242 + 4}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.loop_bytes);
    CatPtr cat(sectab_cat_new(1, true));
    // 255 is the largest length a uint8_t can give, so this buffer covers every descriptor added.
    Bytes data(255, 0x44);
    for (uint8_t length : zdtest::lengths_filling(row.loop_bytes))
      sectab_cat_descriptor_add(cat.get(), 0x09, length, data.data());
    sectab_psi_section_t* chain = sectab_cat_sections_generate(nullptr, cat.get());
    std::vector<size_t> sizes;
    for (const Bytes& s : zdtest::section_bytes(chain)) sizes.push_back(s.size());
    EXPECT_EQ(sizes, row.section_sizes);
    CatReceiver r;
    zdtest::push_chain(r.messages.handle(), r.packets, chain);
    ASSERT_EQ(r.tables.size(), 1u);
    EXPECT_EQ(r.tables[0], describe(cat->p_first_descriptor));
  }
}

TEST(CatRoundTrip, DescriptorsComeBackInOrder) {
  CatPtr cat(sectab_cat_new(7, false));
  Bytes data(255, 0x33);
  // All tags are equal, so order shows only in the lengths: 0, 37, ... 222, then 259 % 256 = 3. 37
  // is odd, so all 30 differ. They total 3355 bytes with their headers, which needs at least four
  // sections.
  for (int i = 0; i < 30; ++i)
    sectab_cat_descriptor_add(cat.get(), 0x09, static_cast<uint8_t>((i * 37) % 256), data.data());
  CatReceiver r;
  zdtest::push_chain(r.messages.handle(), r.packets,
                     sectab_cat_sections_generate(nullptr, cat.get()));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0], describe(cat->p_first_descriptor));
  EXPECT_EQ(r.versions[0], 7);
  EXPECT_TRUE(r.messages.errors().empty());
}

}  // namespace
