// Generation through the C++ layer: owned section chains, their bytes, and tables that go
// round the whole road (record -> sections -> packets -> decoder -> record).
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpp/cpp_cases.h"

namespace {

using namespace cpptest;

// Builds tables as owned C++ records, has a handle turn them into section chains, and checks those
// chains against the C generators, known sizes and what a decoder reads back. chain_bytes copies
// the sections out, so that they can be compared with a C chain or cut into packets by stream_of;
// the packetizing tests use packetize instead, on the chain from two_sections. A decoder is
// attached before its packets are pushed, since tables reach the tests through its callable.
std::vector<Bytes> chain_bytes(const zd::section_chain& chain) {
  std::vector<Bytes> out;
  for (const auto& s : chain.sections()) out.emplace_back(s.data().begin(), s.data().end());
  return out;
}

TEST(CppGeneration, AnOwnedChainWithTheCGeneratorsBytes) {
  zd::owned<sectab_pat_t> pat = zd::make<sectab_pat_t>(0x0ABC, 4, true);
  for (std::uint16_t n = 1; n <= 5; ++n)
    sectab_pat_program_add(pat.get(), n, static_cast<std::uint16_t>(0x100 + n));
  zd::handle h = make_handle();

  // Five programs at two a section split into 2 + 2 + 1, hence the sections numbered 0 to 2 and a
  // last number of 2.
  const zd::section_chain chain = h.generate(pat, 2);  // two programs per section
  ASSERT_TRUE(chain);
  std::vector<int> numbers;
  for (const auto& s : chain.sections()) numbers.push_back(s->i_number);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(chain->i_last_number, 2);

  // The C call returns a bare chain that the test has to free. The comparison is an EXPECT, which
  // carries on after a failure, so the delete below is still reached.
  sectab_psi_section_t* c_chain = sectab_pat_sections_generate(h.get(), pat.get(), 2);
  EXPECT_EQ(chain_bytes(chain), zdtest::section_bytes(c_chain));
  sectab_DeletePSISections(c_chain);

  // A section's payload lies inside its bytes, after the 8-byte header.
  const zd::bytes payload = chain.payload();
  EXPECT_EQ(payload.data(), chain.data().data() + 8);
  // Payload of the first section: two programs of 4 bytes each. The CRC_32 that follows them is
  // not counted.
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

  // Declared before the receiver, so the vector the callable writes to is still there when the
  // handle is destroyed.
  std::vector<zd::owned<sectab_pmt_t>> received;
  zd::handle receiver = make_handle();
  ASSERT_TRUE(receiver.attach<sectab_pmt_t>(
      0x0101, [&](zd::owned<sectab_pmt_t> t) { received.push_back(std::move(t)); }));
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
  // The entry is four 16-bit identifiers and one byte with the running status: 4 * 2 + 1 = 9,
  // after a 3-byte header.
  EXPECT_EQ(rst_chain.data().size(), 3u + 9u);  // short form, one entry, no CRC_32

  zd::owned<sectab_cat_t> cat = zd::make<sectab_cat_t>(3, true);
  const zd::section_chain cat_chain = h.generate(cat);
  ASSERT_TRUE(cat_chain);
  EXPECT_EQ(cat_chain->i_table_id, 0x01);
  EXPECT_TRUE(sectab_ValidPSISection(cat_chain.get()));
}

TEST(CppGeneration, ASpliceInformationSectionRoundTheRoad) {
  zd::owned<sectab_sis_t> sis = zd::make<sectab_sis_t>(0xFC, 0, 0, true, 0);
  ASSERT_TRUE(sis);
  // Needs 33 bits, the full width of a PTS: a path through a 32-bit integer would lose the top bit
  // and give 0x23456789.
  sis->i_pts_adjustment = 0x123456789;
  const std::uint8_t avail[] = {'C', 'U', 'E', 'I', 0x00, 0x00, 0x00, 0x07};
  sectab_sis_descriptor_add(sis.get(), 0x00, sizeof avail, avail);  // avail_descriptor
  // Length of the whole loop, with the descriptor's tag and length bytes: 2 + 8 = 10. The length()
  // checked at the end counts the 8 payload bytes alone.
  sis->i_descriptors_length = 2 + sizeof avail;
  zd::handle h = make_handle();
  const zd::section_chain chain = h.generate(sis);
  ASSERT_TRUE(chain);

  std::vector<zd::owned<sectab_sis_t>> received;
  ASSERT_TRUE(h.attach_demux());
  ASSERT_TRUE(h.attach<sectab_sis_t>(
      0xFC, 0, [&](zd::owned<sectab_sis_t> t) { received.push_back(std::move(t)); }));
  h.push(stream_of(chain_bytes(chain), 0x1F0));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]->i_pts_adjustment, 0x123456789u);
  ASSERT_EQ(received[0].descriptors().size(), 1u);
  EXPECT_EQ(received[0].descriptors().front().length(), sizeof avail);
}

// A generator's limits follow the table: the NIT's table_id (0x41, another network).
TEST(CppGeneration, ANitWithItsTableIdRoundTheRoad) {
  zd::owned<sectab_nit_t> nit = zd::make<sectab_nit_t>(0x40, 0x3001, 0x3001, 2, true);
  ASSERT_TRUE(nit);
  sectab_network_name_dr_t name{};
  name.i_name_length = 3;
  std::memcpy(name.i_name_byte, "Net", 3);
  ASSERT_TRUE(zd::add_descriptor(nit->p_first_descriptor, zd::make_descriptor(name)));
  ASSERT_TRUE(sectab_nit_ts_add(nit.get(), 0x0101, 0x2002));
  zd::handle h = make_handle();
  // The record was made with table_id 0x40; the argument given here decides what is written, so
  // the decoder is attached for 0x41.
  const zd::section_chain chain = h.generate(nit, 0x41);
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->i_table_id, 0x41);

  std::vector<zd::owned<sectab_nit_t>> received;
  ASSERT_TRUE(h.attach_demux());
  ASSERT_TRUE(h.attach<sectab_nit_t>(
      0x41, 0x3001, [&](zd::owned<sectab_nit_t> t) { received.push_back(std::move(t)); }));
  Bytes packets;
  std::uint8_t cc = 0;
  ASSERT_EQ(chain.packetize(0x10, cc, packets), SECTAB_PACKETIZE_OK);
  h.push(packets);
  ASSERT_EQ(received.size(), 1u);
  const auto* back = received[0].descriptors().front().as<sectab_network_name_dr_t>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->i_name_byte), back->i_name_length),
            "Net");
  EXPECT_EQ(received[0].transport_streams().front()->i_orig_network_id, 0x2002);
}

// ---------------------------------------------------------------------------------------------
// Packetizing.

zd::section_chain two_sections(zd::handle& h) {
  // A section with n programs takes 8 + 4n + 4 bytes. The one of 212 is longer than the 184 bytes
  // a packet can carry and the one of 52 far shorter, so aligned and packed packets differ. The
  // PAT is released on return; the chain does not need it.
  zd::owned<sectab_pat_t> pat = zd::make<sectab_pat_t>(1, 0, true);
  for (std::uint16_t n = 1; n <= 60; ++n)
    sectab_pat_program_add(pat.get(), n, static_cast<std::uint16_t>(0x20 + n));
  return h.generate(pat, 50);  // 50 + 10 programs: 212 and 52 bytes
}

TEST(CppPacketize, IntoAVectorLikeTheCBufferForm) {
  zd::handle h = make_handle();
  const zd::section_chain chain = two_sections(h);
  ASSERT_EQ(chain.sections().size(), 2u);

  Bytes packets = {0xAA};  // packets are appended
  std::uint8_t cc = 14;
  // Each section opens a packet of its own here. With its pointer_field the first needs 1 + 212
  // bytes, so two packets of 184; the second needs 1 + 52, so one more.
  ASSERT_EQ(chain.packetize(0x100, cc, packets), SECTAB_PACKETIZE_OK);
  ASSERT_EQ(packets.size(), 1 + 3 * 188u);
  EXPECT_EQ(cc, 1);  // 14, 15, 0, then the next is 1

  Bytes expected(3 * 188);
  std::uint8_t c_cc = 14;
  std::size_t count = 0;
  ASSERT_EQ(sectab_PacketizeSections(chain.get(), 0x100, SECTAB_PACKETIZE_ALIGNED, &c_cc,
                                     expected.data(), 3, &count),
            SECTAB_PACKETIZE_OK);
  EXPECT_EQ(Bytes(packets.begin() + 1, packets.end()), expected);

  Bytes packed;
  ASSERT_EQ(zd::packetize(chain.get(), 0x100, cc, packed, zd::packetize_mode::packed),
            SECTAB_PACKETIZE_OK);
  // Packet one carries 183 bytes of the first section; packet two has a pointer_field, the
  // remaining 29 bytes and the 52 of the second section, 82 of 184.
  EXPECT_EQ(packed.size(), 2 * 188u);  // the second section starts in the first one's last packet
}

TEST(CppPacketize, ARefusedChainLeavesTheVectorAndTheCounter) {
  zd::handle h = make_handle();
  const zd::section_chain chain = two_sections(h);
  Bytes packets = {1, 2, 3};
  std::uint8_t cc = 7;
  // A PID has 13 bits, so 0x2000 is the first value past the largest, 0x1FFF.
  EXPECT_EQ(chain.packetize(0x2000, cc, packets), SECTAB_PACKETIZE_BAD_PID);
  EXPECT_EQ(packets, (Bytes{1, 2, 3}));
  EXPECT_EQ(cc, 7);
  EXPECT_EQ(zd::packetize(nullptr, 0x100, cc, packets), SECTAB_PACKETIZE_NULL_CHAIN);
}

TEST(CppPacketize, ThroughACallable) {
  zd::handle h = make_handle();
  const zd::section_chain chain = two_sections(h);
  std::vector<int> counters;
  std::uint8_t cc = 0;
  // The low four bits of the fourth header byte are the continuity counter. A callable that
  // returns nothing is taken as willing to go on.
  EXPECT_EQ(
      chain.packetize(0x100, cc, [&](const std::uint8_t* p) { counters.push_back(p[3] & 0x0F); }),
      SECTAB_PACKETIZE_OK);
  EXPECT_EQ(counters, (std::vector<int>{0, 1, 2}));

  int taken = 0;
  // A callable returning bool stops the run with false. The counter enters at 3 after the first
  // run; the packet answered with false counts as delivered, so it ends at 5.
  EXPECT_EQ(chain.packetize(0x100, cc, [&](const std::uint8_t*) { return ++taken < 2; }),
            SECTAB_PACKETIZE_STOPPED);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(cc, 5);  // after the two packets delivered

  int before_throw = 0;
  // The exception passes out of packetize with its type kept, and no packet is offered after it.
  EXPECT_THROW(chain.packetize(0x100, cc,
                               [&](const std::uint8_t*) {
                                 ++before_throw;
                                 throw std::runtime_error("full");
                               }),
               std::runtime_error);
  EXPECT_EQ(before_throw, 1);
}

// The packets pushed into a decoder give the table back.
TEST(CppPacketize, PacketsBackIntoADecoder) {
  zd::handle sender = make_handle();
  const zd::section_chain chain = two_sections(sender);
  Bytes packets;
  std::uint8_t cc = 3;
  ASSERT_EQ(chain.packetize(0, cc, packets, zd::packetize_mode::packed), SECTAB_PACKETIZE_OK);
  std::vector<std::size_t> programs;
  zd::handle receiver = make_handle();
  ASSERT_TRUE(receiver.attach<sectab_pat_t>(
      [&](zd::owned<sectab_pat_t> pat) { programs.push_back(pat.programs().size()); }));
  const zd::push_result r = receiver.push(packets);
  EXPECT_EQ(r.consumed, packets.size());
  // One entry of 60, not 50 and 10: the decoder gathers both sections before it calls.
  EXPECT_EQ(programs, std::vector<std::size_t>{60});
}

}  // namespace
