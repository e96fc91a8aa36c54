// Generation through the C++ layer: owned section chains, their bytes, and tables that go
// round the whole road (record -> sections -> packets -> decoder -> record).
#include <vector>

#include "cpp/cpp_cases.h"

namespace {

using namespace cpptest;

std::vector<Bytes> chain_bytes(const zd::section_chain& chain) {
  std::vector<Bytes> out;
  for (const auto& s : chain.sections()) out.emplace_back(s.data().begin(), s.data().end());
  return out;
}

TEST(CppGeneration, AnOwnedChainWithTheCGeneratorsBytes) {
  zd::owned<sectab_pat_t> pat = zd::make<sectab_pat_t>(0x0ABC, 4, true);
  for (std::uint16_t n = 1; n <= 5; ++n) sectab_pat_program_add(pat.get(), n, static_cast<std::uint16_t>(0x100 + n));
  zd::handle h = make_handle();

  const zd::section_chain chain = h.generate(pat, 2);  // two programs per section
  ASSERT_TRUE(chain);
  std::vector<int> numbers;
  for (const auto& s : chain.sections()) numbers.push_back(s->i_number);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(chain->i_last_number, 2);

  sectab_psi_section_t* c_chain = sectab_pat_sections_generate(h.get(), pat.get(), 2);
  EXPECT_EQ(chain_bytes(chain), zdtest::section_bytes(c_chain));
  sectab_DeletePSISections(c_chain);

  // A section's payload lies inside its bytes, after the 8-byte header.
  const zd::bytes payload = chain.payload();
  EXPECT_EQ(payload.data(), chain.data().data() + 8);
  EXPECT_EQ(payload.size(), 8u);
}

TEST(CppGeneration, APmtGoesRoundTheWholeRoad) {
  zd::owned<sectab_pmt_t> pmt = zd::make<sectab_pmt_t>(0x0101, 9, true, 0x1FF);
  sectab_registration_dr_t registration{};
  registration.i_format_identifier = 0x48444D56;  // "HDMV"
  ASSERT_TRUE(zd::add_descriptor(pmt->p_first_descriptor, zd::make_descriptor(registration)));
  sectab_pmt_es_t* audio = sectab_pmt_es_add(pmt.get(), 0x81, 0x1100);
  sectab_iso639_dr_t language{};
  language.i_code_count = 1;
  language.p_codes[0].i_iso_639_code[0] = 'f';
  language.p_codes[0].i_iso_639_code[1] = 'r';
  language.p_codes[0].i_iso_639_code[2] = 'a';
  ASSERT_TRUE(zd::add_descriptor(audio->p_first_descriptor, zd::make_descriptor(language)));

  zd::handle sender = make_handle();
  const zd::section_chain chain = sender.generate(pmt);
  ASSERT_TRUE(chain);

  std::vector<zd::owned<sectab_pmt_t>> received;
  zd::handle receiver = make_handle();
  ASSERT_TRUE(receiver.attach<sectab_pmt_t>(0x0101, [&](zd::owned<sectab_pmt_t> t) { received.push_back(std::move(t)); }));
  receiver.push(stream_of(chain_bytes(chain), 0x40));
  ASSERT_EQ(received.size(), 1u);
  const zd::owned<sectab_pmt_t>& back = received[0];
  EXPECT_EQ(back->i_version, 9);
  EXPECT_EQ(back->i_pcr_pid, 0x1FF);
  ASSERT_EQ(back.descriptors().size(), 1u);
  const auto* reg = back.descriptors().front().as<sectab_registration_dr_t>();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->i_format_identifier, 0x48444D56u);
  ASSERT_EQ(back.streams().size(), 1u);
  const auto stream = back.streams().front();
  EXPECT_EQ(stream->i_pid, 0x1100);
  const auto* lang = stream.descriptors().front().as<sectab_iso639_dr_t>();
  ASSERT_NE(lang, nullptr);
  EXPECT_EQ(lang->p_codes[0].i_iso_639_code[0], 'f');
}

TEST(CppGeneration, RstAndCatFromRecords) {
  zd::handle h = make_handle();
  zd::owned<sectab_rst_t> rst = zd::make<sectab_rst_t>();
  sectab_rst_event_add(rst.get(), 1, 2, 3, 4, 4);
  const zd::section_chain rst_chain = h.generate(*rst);
  ASSERT_TRUE(rst_chain);
  EXPECT_EQ(rst_chain->i_table_id, 0x71);
  EXPECT_EQ(rst_chain.data().size(), 3u + 9u);  // short form, one entry, no CRC_32

  zd::owned<sectab_cat_t> cat = zd::make<sectab_cat_t>(3, true);
  const zd::section_chain cat_chain = h.generate(cat);
  ASSERT_TRUE(cat_chain);
  EXPECT_EQ(cat_chain->i_table_id, 0x01);
  EXPECT_TRUE(sectab_ValidPSISection(cat_chain.get()));
}

}  // namespace
