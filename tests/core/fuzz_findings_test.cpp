// Faults that fuzzing found in the core, each as the smallest stream that shows it. The
// reproducers also sit in fuzz/corpus/ and replay under the sanitizers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::Packet;
using zdtest::Packetizer;

// A decoder attached directly that keeps the bytes of every section it receives.
struct CaptureDecoder {
  SECTAB_DECODER_COMMON
  std::vector<Bytes>* sections;
};

void capture(sectab_t* h, sectab_psi_section_t* s) {
  auto* d = reinterpret_cast<CaptureDecoder*>(h->p_decoder);
  d->sections->emplace_back(s->p_data, s->p_data + 3 + s->i_length);
  sectab_DeletePSISections(s);
}

class FuzzFindingCore : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* d = static_cast<CaptureDecoder*>(
        sectab_decoder_new(&capture, 1024, true, sizeof(CaptureDecoder)));
    ASSERT_NE(d, nullptr);
    d->sections = &sections_;
    messages_.handle()->p_decoder = reinterpret_cast<sectab_decoder_t*>(d);
  }
  void TearDown() override {
    sectab_decoder_delete(messages_.handle()->p_decoder);
    messages_.handle()->p_decoder = nullptr;
  }
  // Each packet from its own 188-byte allocation, so a read past its end shows under ASan.
  bool push(const Packet& p) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[188]);
    std::copy(p.begin(), p.end(), copy.get());
    return sectab_packet_push(messages_.handle(), copy.get());
  }

  zdtest::Messages messages_;
  std::vector<Bytes> sections_;
};

// An adaptation_field_length above 183 puts the payload position past the packet. Such a
// packet carries no payload byte; reassembly used to copy the missing bytes of the section in
// progress from beyond the end of the packet.
class FuzzFindingCoreAdaptation : public FuzzFindingCore,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(FuzzFindingCoreAdaptation, FieldPastThePacketCarriesNoPayload) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x02;
  spec.extension = 1;
  spec.payload = Bytes(300, 0xA5);
  const Bytes section = zdtest::build_section(spec);
  Packetizer packetizer;
  const std::vector<Packet> packets = packetizer.packetize(section);
  ASSERT_EQ(packets.size(), 2u);
  Packetizer inserted;
  inserted.cc = 1;
  inserted.with_adaptation = true;
  inserted.adaptation = static_cast<uint8_t>(GetParam());
  Packet empty = inserted.packet(false, {});  // adaptation field and payload bits both set
  Packet last = packets[1];
  last[3] = static_cast<uint8_t>((last[3] & 0xF0) | 2);

  push(packets[0]);
  EXPECT_TRUE(push(empty));  // taken in: the section stays in progress
  EXPECT_TRUE(sections_.empty());
  push(last);
  ASSERT_EQ(sections_.size(), 1u);
  EXPECT_EQ(sections_[0], section);
  EXPECT_TRUE(messages_.errors().empty()) << messages_.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Lengths, FuzzFindingCoreAdaptation, ::testing::Values(184, 200, 255));

}  // namespace
