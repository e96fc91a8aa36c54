// The section packetizer: exact packets for small cases, packed placement around the
// pointer_field boundary, continuity counters, refusals, and round trips through a handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;

// The numbers in these tests follow from this size: 188 less the 4 header bytes leaves 184 for
// payload, or 183 when a pointer_field comes first.
constexpr size_t kTs = SECTAB_TS_PACKET_SIZE;

// Owns a chain built section by section.
class Chain {
 public:
  Chain() = default;
  // The destructor releases the whole chain, so a copied Chain would release the same sections
  // twice.
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() { sectab_DeletePSISections(head_); }
  // Takes ownership of one section, not of a chain: tail_ must be the last element, or the next
  // add would cut off what hangs behind it. The pointer is returned as given, so that callers can
  // check it for null.
  sectab_psi_section_t* add(sectab_psi_section_t* s) {
    if (head_ == nullptr)
      head_ = s;
    else
      tail_->p_next = s;
    tail_ = s;
    return s;
  }
  const sectab_psi_section_t* head() const { return head_; }

 private:
  sectab_psi_section_t* head_ = nullptr;
  sectab_psi_section_t* tail_ = nullptr;
};

// A built section of `total` bytes (table_id to CRC_32): long form with a CRC_32 from 12 bytes
// on, below that a short-form section of table_id 0x70 (no CRC_32). Payload bytes follow a
// pattern of the seed, 0xFF included. The buffer has room to spare.
sectab_psi_section_t* make_section(size_t total, uint8_t seed, uint8_t table_id = 0x42) {
  // 12 bytes is the smallest long form: an 8-byte header and a 4-byte CRC_32 with no payload
  // between them.
  const bool long_form = total >= 12;
  sectab_psi_section_t* s = sectab_NewPSISection(static_cast<int>(total + 16));
  if (s == nullptr) return nullptr;
  // Below 12 bytes the table_id argument is ignored.
  s->i_table_id = long_form ? table_id : 0x70;
  s->b_syntax_indicator = long_form;
  s->i_extension = seed;
  // version_number has five bits, so the seed is cut to 0..31.
  s->i_version = static_cast<uint8_t>(seed & 0x1F);
  s->b_current_next = true;
  s->p_payload_start = s->p_data + (long_form ? 8 : 3);
  // total must be at least 3, since the subtraction is unsigned and would wrap. A total of 20
  // gives 8 payload bytes, a total of 8 gives 5.
  const size_t payload = total - (long_form ? 12 : 3);
  // 7 is odd, so the pattern runs through all 256 byte values before it repeats. Payload bytes
  // that look like 0xFF stuffing or the 0x47 sync byte therefore occur in long sections.
  for (size_t i = 0; i < payload; ++i) s->p_payload_start[i] = static_cast<uint8_t>(i * 7 + seed);
  s->p_payload_end = s->p_payload_start + payload;
  // section_length leaves out the first three bytes: a total of 20 is stored as 17.
  s->i_length = static_cast<uint16_t>(total - 3);
  // Runs last because it writes the members set above into the section's bytes; members changed
  // later would no longer agree with the data.
  sectab_BuildPSISection(nullptr, s);
  return s;
}

// The 3 bytes up to and including section_length are not counted in i_length, so they are added
// back; the result includes the CRC_32 where there is one.
Bytes bytes_of(const sectab_psi_section_t* s) {
  return Bytes(s->p_data, s->p_data + 3 + s->i_length);
}

// Packetizes into a buffer sized by the query; fails the test on any other result.
Bytes packetize(const sectab_psi_section_t* chain, sectab_packetize_mode_t mode, uint8_t* counter,
                uint16_t pid = 0x0100) {
  size_t needed = 0;
  // The query works on a copy, so the check below can show that it leaves the counter alone, and
  // the real call starts from the caller's value.
  uint8_t query_counter = *counter;
  EXPECT_EQ(sectab_PacketizeSections(chain, pid, mode, &query_counter, nullptr, 0, &needed),
            SECTAB_PACKETIZE_OK);
  EXPECT_EQ(query_counter, *counter);
  // The query answers in packets, so the buffer is that number times 188. The 0xAB filling makes a
  // byte that was left unwritten visible in later comparisons.
  Bytes out(needed * kTs, 0xAB);
  size_t written = 0;
  EXPECT_EQ(sectab_PacketizeSections(chain, pid, mode, counter, out.data(), needed, &written),
            SECTAB_PACKETIZE_OK);
  EXPECT_EQ(written, needed);
  return out;
}

// One expected packet: the 4 header bytes, then the given payload, stuffed with 0xFF.
Bytes packet(bool unit_start, uint16_t pid, uint8_t counter, const Bytes& payload) {
  // Starting from 0xFF means that whatever the payload does not cover is already the expected
  // stuffing.
  Bytes p(kTs, 0xFF);
  p[0] = 0x47;
  // The PID must fit in 13 bits. With unit start set, PID 0x1234 gives 0x40 | 0x12 = 0x52 here and
  // 0x34 in the next byte.
  p[1] = static_cast<uint8_t>((unit_start ? 0x40 : 0) | (pid >> 8));
  p[2] = static_cast<uint8_t>(pid & 0xFF);
  // 0x10 says that there is payload and no adaptation field; the counter must be 0..15 to stay in
  // the low four bits.
  p[3] = static_cast<uint8_t>(0x10 | counter);
  EXPECT_LE(payload.size(), kTs - 4);
  // The copy is capped as well as checked, so an expected payload that is too long fails the test
  // without writing past the packet.
  std::copy_n(payload.begin(), std::min(payload.size(), kTs - 4), p.begin() + 4);
  return p;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The range is half open: from is included and to is not, so neighbouring slices share their
// boundary value.
Bytes slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

TEST(PacketizerBytes, EmptyPatInOnePacket) {
  // An empty PAT: transport_stream_id 1, version 0, current, section 0 of 0, no programs.
  sectab_psi_section_t* pat = sectab_NewPSISection(1024);
  ASSERT_NE(pat, nullptr);
  pat->i_table_id = 0x00;
  pat->b_syntax_indicator = true;
  pat->i_extension = 0x0001;
  pat->b_current_next = true;
  pat->p_payload_start = pat->p_data + 8;
  pat->p_payload_end = pat->p_payload_start;
  // 5 header bytes after section_length, no programs and 4 bytes of CRC_32 make 9, and with the
  // first 3 bytes the 12 checked below.
  pat->i_length = 9;
  sectab_BuildPSISection(nullptr, pat);
  Chain chain;
  chain.add(pat);

  // The same section is built a second time by the test support, so the packet is compared with
  // bytes the library did not produce.
  zdtest::SectionSpec fields;
  fields.table_id = 0x00;
  fields.extension = 0x0001;
  const Bytes section = zdtest::build_section(fields);
  ASSERT_EQ(section.size(), 12u);
  ASSERT_EQ(bytes_of(pat), section);

  for (auto mode : {SECTAB_PACKETIZE_ALIGNED, SECTAB_PACKETIZE_PACKED}) {
    uint8_t counter = 0;
    const Bytes out = packetize(chain.head(), mode, &counter, 0x0000);
    // Sync byte, unit start with PID 0, payload only with counter 0, then pointer_field 0 because
    // the section starts right behind it.
    Bytes expected = cat({zdtest::hex("47 40 00 10 00"), section});
    expected.resize(kTs, 0xFF);
    EXPECT_EQ(zdtest::to_hex(out), zdtest::to_hex(expected));
    EXPECT_EQ(counter, 1);
  }
}

TEST(PacketizerBytes, PidSpreadsOverBytesOneAndTwo) {
  Chain chain;
  chain.add(make_section(12, 1));
  const Bytes section = bytes_of(chain.head());
  // 0x1FFF is the largest PID, with all 13 bits set; 0x0012 and 0x1234 show that the low byte and
  // the upper five bits go to their own places.
  for (uint16_t pid : {0x0000, 0x0012, 0x1234, 0x1FFF}) {
    uint8_t counter = 5;
    EXPECT_EQ(packetize(chain.head(), SECTAB_PACKETIZE_ALIGNED, &counter, pid),
              packet(true, pid, 5, cat({{0x00}, section})))
        << "PID " << pid;
  }
}

TEST(PacketizerBytes, LongSectionContinuesWithoutUnitStart) {
  // 400 bytes: 183 after the pointer_field, 184, and the last 33 before stuffing.
  Chain chain;
  chain.add(make_section(400, 9));
  const Bytes s = bytes_of(chain.head());
  uint8_t counter = 0;
  EXPECT_EQ(packetize(chain.head(), SECTAB_PACKETIZE_ALIGNED, &counter),
            cat({packet(true, 0x100, 0, cat({{0x00}, slice(s, 0, 183)})),
                 packet(false, 0x100, 1, slice(s, 183, 367)),
                 packet(false, 0x100, 2, slice(s, 367, 400))}));
}

TEST(PacketizerBytes, SectionsThatStartInTheirOwnPackets) {
  // A packed first section of 183 bytes fills the packet together with its pointer_field, so the
  // second section has to open a new one just as in aligned mode.
  struct Row {
    sectab_packetize_mode_t mode;
    size_t first, second;
    const char* what;
  } rows[] = {
      {SECTAB_PACKETIZE_ALIGNED, 20, 30, "aligned: every section in a new packet"},
      {SECTAB_PACKETIZE_PACKED, 183, 12, "packed: the first fills its packet exactly"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Chain chain;
    chain.add(make_section(row.first, 1));
    chain.add(make_section(row.second, 2));
    const Bytes a = bytes_of(chain.head()), b = bytes_of(chain.head()->p_next);
    uint8_t counter = 0;
    EXPECT_EQ(
        packetize(chain.head(), row.mode, &counter),
        cat({packet(true, 0x100, 0, cat({{0x00}, a})), packet(true, 0x100, 1, cat({{0x00}, b}))}));
    EXPECT_EQ(counter, 2);
  }
}

TEST(PacketizerPacked, SmallSectionsShareOnePacket) {
  Chain chain;
  chain.add(make_section(20, 1));
  chain.add(make_section(30, 2));
  // The packet holds 1 + 20 + 30 + 8 = 59 payload bytes. The pointer_field is 0 for the first
  // section, and the others follow directly without one of their own.
  chain.add(make_section(8, 3));
  const Bytes a = bytes_of(chain.head()), b = bytes_of(chain.head()->p_next),
              c = bytes_of(chain.head()->p_next->p_next);
  uint8_t counter = 0;
  EXPECT_EQ(packetize(chain.head(), SECTAB_PACKETIZE_PACKED, &counter),
            packet(true, 0x100, 0, cat({{0x00}, a, b, c})));
  EXPECT_EQ(counter, 1);
}

// A first section of 183 + rest bytes ends `rest` bytes into its second packet, which has no
// pointer_field yet; a 20-byte section follows.
struct BoundaryRow {
  size_t rest;
  const char* what;
};
// Lets a failing case print its number and description through gtest instead of the raw bytes of
// the row.
std::ostream& operator<<(std::ostream& os, const BoundaryRow& row) {
  return os << "rest " << row.rest << " (" << row.what << ")";
}

class PacketizerPackedBoundary : public ::testing::TestWithParam<BoundaryRow> {};

TEST_P(PacketizerPackedBoundary, NextSectionStartsWhereItFits) {
  const size_t rest = GetParam().rest;
  Chain chain;
  chain.add(make_section(183 + rest, 1));
  chain.add(make_section(20, 2));
  const Bytes a = bytes_of(chain.head()), b = bytes_of(chain.head()->p_next);
  const Bytes first = packet(true, 0x100, 0, cat({{0x00}, slice(a, 0, 183)}));
  Bytes expected;
  // 182 is the limit because the packet must hold the pointer_field, the rest and at least one
  // byte of the next section: 1 + 182 + 1 = 184.
  if (rest <= 182) {
    // pointer_field = rest, the end of the first section, then the second starts; whatever
    // of it does not fit goes on in the next packet.
    const size_t fit = 183 - rest;
    // With rest 181 two bytes of the second section fit and its other 18 go to a third packet.
    // With rest 163 there is room for exactly 20, so no third packet is expected.
    Bytes second = cat({{static_cast<uint8_t>(rest)},
                        slice(a, 183, a.size()),
                        slice(b, 0, fit < b.size() ? fit : b.size())});
    expected = cat({first, packet(true, 0x100, 1, second)});
    if (fit < b.size())
      expected = cat({expected, packet(false, 0x100, 2, slice(b, fit, b.size()))});
  } else {
    // No room for a pointer_field and a byte (183) or none at all (184): the second section
    // waits for the next packet.
    expected = cat({first, packet(false, 0x100, 1, slice(a, 183, a.size())),
                    packet(true, 0x100, 2, cat({{0x00}, b}))});
  }
  uint8_t counter = 0;
  EXPECT_EQ(zdtest::to_hex(packetize(chain.head(), SECTAB_PACKETIZE_PACKED, &counter)),
            zdtest::to_hex(expected));
}

// The rows sit on both sides of each change in layout. The last argument names the cases after
// their rest, so every rest may occur once, as test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Rows, PacketizerPackedBoundary,
    ::testing::Values(BoundaryRow{1, "pointer_field 1"}, BoundaryRow{100, "roomy"},
                      BoundaryRow{163, "second section exactly fills the packet"},
                      BoundaryRow{181, "two bytes of the next header"},
                      BoundaryRow{182, "one byte of the next header"},
                      BoundaryRow{183, "no room for pointer_field and a byte: stuffed"},
                      BoundaryRow{184, "packet exactly full"}),
    [](const auto& row) { return "rest" + std::to_string(row.param.rest); });

TEST(PacketizerCounter, WrapsAndCarriesFromCallToCall) {
  Chain chain;
  // The packets take 183, 184, 184 and the last 49 bytes.
  chain.add(make_section(600, 1));  // 4 packets
  // Starting at 14 makes the four-bit counter wrap inside this one call.
  uint8_t counter = 14;
  const Bytes first = packetize(chain.head(), SECTAB_PACKETIZE_ALIGNED, &counter);
  ASSERT_EQ(first.size(), 4 * kTs);
  std::vector<int> seen;
  for (size_t k = 0; k < 4; ++k) seen.push_back(first[k * kTs + 3] & 0x0F);
  EXPECT_EQ(seen, (std::vector<int>{14, 15, 0, 1}));
  EXPECT_EQ(counter, 2);
  const Bytes second = packetize(chain.head(), SECTAB_PACKETIZE_PACKED, &counter);
  // The second call goes on with the 2 left by the first: 0x10 for payload only, joined with
  // counter 2.
  EXPECT_EQ(second[3], 0x12);
  EXPECT_EQ(counter, 6);
}

TEST(PacketizerBuffer, QueryAndTooSmallWriteNothing) {
  Chain chain;
  chain.add(make_section(400, 1));  // 3 packets
  uint8_t counter = 7;
  size_t count = 99;
  EXPECT_EQ(sectab_PacketizeSections(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED, &counter,
                                     nullptr, 0, &count),
            SECTAB_PACKETIZE_OK);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(counter, 7);

  Bytes buffer(3 * kTs, 0xAB);
  count = 99;
  // The capacity counts packets, not bytes. With room for 2 of 3 the call still reports 3, so a
  // caller can enlarge its buffer, and it does not fill the part that would fit.
  EXPECT_EQ(sectab_PacketizeSections(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED, &counter,
                                     buffer.data(), 2, &count),
            SECTAB_PACKETIZE_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(buffer, Bytes(3 * kTs, 0xAB));

  // A null count is accepted; a larger buffer keeps its tail.
  Bytes roomy(5 * kTs, 0xAB);
  EXPECT_EQ(sectab_PacketizeSections(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED, &counter,
                                     roomy.data(), 5, nullptr),
            SECTAB_PACKETIZE_OK);
  // This is the first call in the test that writes packets, so the counter moves from 7 by three;
  // the query and the refused call left it alone.
  EXPECT_EQ(counter, 10);
  EXPECT_EQ(roomy[2 * kTs], 0x47);
  EXPECT_EQ(slice(roomy, 3 * kTs, 5 * kTs), Bytes(2 * kTs, 0xAB));
}

struct Collected {
  Bytes packets;
  size_t stop_after = 0;  // 0: never stop
};

// The packet is stored before the decision, so the one that ends the run is kept too. With
// stop_after 2 the first call returns true and the second, holding two packets, returns false.
bool collect(void* data, const uint8_t* p) {
  auto* c = static_cast<Collected*>(data);
  c->packets.insert(c->packets.end(), p, p + kTs);
  return c->stop_after == 0 || c->packets.size() / kTs < c->stop_after;
}

TEST(PacketizerCallback, DeliversTheBufferFormsPackets) {
  Chain chain;
  // The sizes mix sections that span several packets with ones that can share a packet, and 8 adds
  // a short-form section without a CRC_32.
  for (size_t size : {500, 20, 181, 8, 1000})
    chain.add(make_section(size, static_cast<uint8_t>(size)));
  for (auto mode : {SECTAB_PACKETIZE_ALIGNED, SECTAB_PACKETIZE_PACKED}) {
    // Both forms start from the same value, so the packets can be compared byte for byte, counters
    // included.
    uint8_t buffer_counter = 3, callback_counter = 3;
    const Bytes expected = packetize(chain.head(), mode, &buffer_counter);
    Collected got;
    size_t count = 0;
    EXPECT_EQ(sectab_PacketizeSectionsToCallback(chain.head(), 0x100, mode, &callback_counter,
                                                 &collect, &got, &count),
              SECTAB_PACKETIZE_OK);
    EXPECT_EQ(got.packets, expected);
    EXPECT_EQ(count, expected.size() / kTs);
    EXPECT_EQ(callback_counter, buffer_counter);
  }
}

TEST(PacketizerCallback, StopsWhenTheCallbackSaysSo) {
  Chain chain;
  chain.add(make_section(1000, 1));  // 6 packets
  Collected got;
  got.stop_after = 2;
  uint8_t counter = 15;
  size_t count = 0;
  EXPECT_EQ(sectab_PacketizeSectionsToCallback(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED,
                                               &counter, &collect, &got, &count),
            SECTAB_PACKETIZE_STOPPED);
  EXPECT_EQ(got.packets.size(), 2 * kTs);
  EXPECT_EQ(count, 2u);
  // Two packets were delivered, with counters 15 and 0, which leaves 1. The packet on which the
  // callback stopped counts as sent.
  EXPECT_EQ(counter, 1);
}

// Both forms refuse the input, deliver nothing and leave the counter alone.
void expect_refused(const sectab_psi_section_t* chain, uint16_t pid, sectab_packetize_mode_t mode,
                    uint8_t* counter, sectab_packetize_result_t expected, const std::string& what) {
  SCOPED_TRACE(what);
  // One of the cases passes a null counter, so it is read here and compared at the end only when
  // present.
  const uint8_t before = counter ? *counter : 0;
  Bytes buffer(8 * kTs, 0xAB);
  size_t count = 99;
  EXPECT_EQ(sectab_PacketizeSections(chain, pid, mode, counter, buffer.data(), 8, &count),
            expected);
  // A refusal sets the count to 0, unlike a buffer that is too small, where the count tells how
  // many packets are needed.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(buffer, Bytes(8 * kTs, 0xAB));
  count = 99;
  // The size query must refuse the same input, so a caller learns of it before allocating a
  // buffer.
  EXPECT_EQ(sectab_PacketizeSections(chain, pid, mode, counter, nullptr, 0, &count), expected);
  EXPECT_EQ(count, 0u);
  Collected got;
  count = 99;
  EXPECT_EQ(sectab_PacketizeSectionsToCallback(chain, pid, mode, counter, &collect, &got, &count),
            expected);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(got.packets.empty());
  if (counter) {
    EXPECT_EQ(*counter, before);
  }
}

TEST(PacketizerRefuses, BadArguments) {
  Chain chain;
  chain.add(make_section(40, 1));
  uint8_t counter = 4;
  expect_refused(nullptr, 0x100, SECTAB_PACKETIZE_ALIGNED, &counter, SECTAB_PACKETIZE_NULL_CHAIN,
                 "null chain");
  // 0x2000 is the first value that needs more than 13 bits.
  expect_refused(chain.head(), 0x2000, SECTAB_PACKETIZE_ALIGNED, &counter, SECTAB_PACKETIZE_BAD_PID,
                 "PID 0x2000");
  expect_refused(chain.head(), 0xFFFF, SECTAB_PACKETIZE_PACKED, &counter, SECTAB_PACKETIZE_BAD_PID,
                 "PID 0xFFFF");
  expect_refused(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED, nullptr,
                 SECTAB_PACKETIZE_BAD_ARGUMENT, "null counter");
  // The continuity counter has four bits, so 16 is the first value out of range; it is refused and
  // not wrapped to 0.
  uint8_t wide = 16;
  expect_refused(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED, &wide,
                 SECTAB_PACKETIZE_BAD_ARGUMENT, "counter 16");
  expect_refused(chain.head(), 0x100, static_cast<sectab_packetize_mode_t>(2), &counter,
                 SECTAB_PACKETIZE_BAD_ARGUMENT, "unknown mode");
  // A null chain is reported before a bad PID.
  expect_refused(nullptr, 0x2000, SECTAB_PACKETIZE_ALIGNED, &counter, SECTAB_PACKETIZE_NULL_CHAIN,
                 "null chain and bad PID");

  // expect_refused passes a real callback, so the null one is tested here on its own.
  size_t count = 99;
  EXPECT_EQ(sectab_PacketizeSectionsToCallback(chain.head(), 0x100, SECTAB_PACKETIZE_ALIGNED,
                                               &counter, nullptr, nullptr, &count),
            SECTAB_PACKETIZE_BAD_ARGUMENT);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(counter, 4);
}

TEST(PacketizerRefuses, SectionsThatCannotBeSentAsTheyStand) {
  Chain owned;
  // Serves as the base of several rows and also as the good section placed in front of the bad
  // one.
  const sectab_psi_section_t* with_crc = owned.add(make_section(40, 1));
  const sectab_psi_section_t* without_crc = owned.add(make_section(10, 2));  // table_id 0x70
  const sectab_psi_section_t* stuffing_id = owned.add(make_section(40, 3, 0xFF));
  // section_length 4094, consistent with its buffer: one byte too long for any section.
  sectab_psi_section_t* too_long = owned.add(sectab_NewPSISection(4200));
  // The payload pointers are made to agree with the length, so that nothing but the length can be
  // the reason for the refusal. A section may take 4096 bytes in all, and 3 + 4094 is 4097.
  too_long->i_table_id = 0x70;
  too_long->p_payload_start = too_long->p_data + 3;
  too_long->p_payload_end = too_long->p_data + 3 + 4094;
  too_long->i_length = 4094;
  sectab_BuildPSISection(nullptr, too_long);

  // The lambdas in the table capture nothing, so they convert to this plain function pointer.
  struct Row {
    const char* what;
    const sectab_psi_section_t* base;
    void (*change)(sectab_psi_section_t&);
  };
  // The 40-byte section ends its payload at offset 36, before the CRC_32: 4 more would take the
  // CRC_32 in, and 1 less leaves a gap. The 10-byte section carries no CRC_32, so its payload must
  // reach its last byte.
  const Row rows[] = {
      {"no data", with_crc, [](sectab_psi_section_t& s) { s.p_data = nullptr; }},
      {"CRC_32 counted as payload", with_crc,
       [](sectab_psi_section_t& s) { s.p_payload_end += 4; }},
      {"payload one byte short", with_crc, [](sectab_psi_section_t& s) { s.p_payload_end -= 1; }},
      {"CRC_32 room kept where none is carried", without_crc,
       [](sectab_psi_section_t& s) { s.p_payload_end -= 4; }},
      {"payload end null", with_crc, [](sectab_psi_section_t& s) { s.p_payload_end = nullptr; }},
      {"members grown, bytes not rebuilt", with_crc,
       [](sectab_psi_section_t& s) {
         // Both members move together and still agree with one another, but the header bytes hold
         // the old length; that difference is what must be noticed.
         s.i_length = static_cast<uint16_t>(s.i_length + 1);
         s.p_payload_end += 1;
       }},
      {"table_id 0xFF", stuffing_id, [](sectab_psi_section_t&) {}},
      {"section_length 4094", too_long, [](sectab_psi_section_t&) {}},
  };
  for (const Row& row : rows) {
    // A shallow copy that shares its bytes with the section in owned: the rows may change members
    // but not data, and the copy must not be released.
    sectab_psi_section_t bad = *row.base;
    // The base is linked into owned, so without this the sections behind it would be checked as
    // well and could cause the refusal themselves.
    bad.p_next = nullptr;
    row.change(bad);
    for (auto mode : {SECTAB_PACKETIZE_ALIGNED, SECTAB_PACKETIZE_PACKED}) {
      uint8_t counter = 9;
      // The 4097-byte section would need 23 packets and the buffer has room for 8, so the expected
      // result also shows that sections are checked before the room is.
      expect_refused(&bad, 0x100, mode, &counter, SECTAB_PACKETIZE_BAD_SECTION, row.what);
      // Behind a good section the chain is refused as a whole.
      sectab_psi_section_t good = *with_crc;
      // Replaces the link copied from with_crc, in the copy alone; the chain in owned stays as it
      // was.
      good.p_next = &bad;
      expect_refused(&good, 0x100, mode, &counter, SECTAB_PACKETIZE_BAD_SECTION,
                     std::string(row.what) + " after a good section");
    }
  }
}

// A fake subtable decoder: records the bytes of every section the demultiplexer routes to it.
struct RecordingDecoder {
  // The common members come first, so that a pointer to this struct can be used as a
  // sectab_decoder_t pointer and cast back.
  SECTAB_DECODER_COMMON
  std::vector<Bytes>* received;
};

// The section belongs to this callback: its bytes are copied out first, then it is released.
void record_section(sectab_t*, sectab_decoder_t* decoder, sectab_psi_section_t* section) {
  reinterpret_cast<RecordingDecoder*>(decoder)->received->push_back(bytes_of(section));
  sectab_DeletePSISections(section);
}

// The cast holds only while a demultiplexer is attached, since p_decoder can also be a decoder of
// another kind.
sectab_demux_t* demux_of(sectab_t* h) { return reinterpret_cast<sectab_demux_t*>(h->p_decoder); }

void detach_recorder(sectab_t* h, uint8_t table_id, uint16_t extension) {
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(demux_of(h), table_id, extension);
  // With no entry for this table_id and extension there is nothing to detach.
  if (entry == nullptr) return;
  // The entry is taken out of the demultiplexer before it is deleted, so no link to released
  // memory stays behind.
  sectab_DetachDemuxSubDecoder(demux_of(h), entry);
  sectab_DeleteDemuxSubDecoder(entry);
}

// Claims every new subtable with a recorder.
void attach_recorder(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
  // The size passed is that of the whole struct, so there is room for received behind the common
  // members. That member is a plain pointer and needs no constructor.
  auto* decoder = static_cast<RecordingDecoder*>(
      sectab_decoder_new(nullptr, 4096, true, sizeof(RecordingDecoder)));
  ASSERT_NE(decoder, nullptr);
  // The recorders share one vector, so sections of different subtables are kept in the order in
  // which they arrived.
  decoder->received = static_cast<std::vector<Bytes>*>(data);
  sectab_demux_subdec_t* entry =
      sectab_NewDemuxSubDecoder(table_id, extension, &detach_recorder, &record_section,
                                reinterpret_cast<sectab_decoder_t*>(decoder));
  ASSERT_NE(entry, nullptr);
  sectab_AttachDemuxSubDecoder(demux_of(h), entry);
}

// Pushes the packets of several calls, each with the counter the previous one left, into a
// demultiplexed handle and returns what the recorders received. No error may be reported.
std::vector<Bytes> round_trip(const std::vector<const Chain*>& chains,
                              sectab_packetize_mode_t mode) {
  zdtest::Messages messages(SECTAB_MSG_ERROR);
  // The recorders keep a pointer to this vector, so it has to outlive the demultiplexer, which is
  // detached before the return.
  std::vector<Bytes> received;
  EXPECT_TRUE(sectab_AttachDemux(messages.handle(), &attach_recorder, &received));
  // Starting at 13 brings the wrap to 0 with the fourth packet.
  uint8_t counter = 13;
  for (const Chain* chain : chains) {
    const Bytes packets = packetize(chain->head(), mode, &counter);
    for (size_t at = 0; at < packets.size(); at += kTs)
      sectab_packet_push(messages.handle(), packets.data() + at);
  }
  // Detaching comes before the error check, so a report made while detaching counts too, and the
  // handle is not deleted with a decoder still attached.
  sectab_DetachDemux(messages.handle());
  EXPECT_EQ(messages.errors(), std::vector<std::string>{});
  return received;
}

// The expected side of a round trip: chains in the order given and sections in link order, the
// same order in which round_trip pushes them.
std::vector<Bytes> all_bytes(const std::vector<const Chain*>& chains) {
  std::vector<Bytes> out;
  for (const Chain* chain : chains)
    for (auto* s = chain->head(); s != nullptr; s = s->p_next) out.push_back(bytes_of(s));
  return out;
}

const sectab_packetize_mode_t kModes[] = {SECTAB_PACKETIZE_ALIGNED, SECTAB_PACKETIZE_PACKED};

TEST(PacketizerRoundTrip, EverySizeFrom8To4096) {
  // One chain of every section size, so in packed mode sections end at every offset of a
  // packet again and again; a second call continues the stream with the carried counter.
  Chain ascending, descending;
  // The seed is the size modulo 256 and also becomes the extension, so the long-form sections
  // spread over as many as 256 subtables.
  for (size_t size = 8; size <= 4096; ++size)
    ascending.add(make_section(size, static_cast<uint8_t>(size)));
  // The size is signed so that the loop can end: the last section has 26 bytes, and the next step
  // gives -11, which an unsigned type would turn into a huge value.
  for (int size = 4096; size >= 8; size -= 37)
    descending.add(make_section(static_cast<size_t>(size), static_cast<uint8_t>(size >> 3)));
  const std::vector<const Chain*> chains = {&ascending, &descending};
  const std::vector<Bytes> expected = all_bytes(chains);
  for (auto mode : kModes) {
    SCOPED_TRACE(mode == SECTAB_PACKETIZE_PACKED ? "packed" : "aligned");
    const std::vector<Bytes> got = round_trip(chains, mode);
    // A difference in number stops the test here, before the loop indexes both vectors with the
    // same i.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "section " << i;
  }
}

// A copy of a built section whose p_payload_end lies `payload_end` bytes after p_data.
sectab_psi_section_t* with_payload_end(const sectab_psi_section_t* s, size_t payload_end) {
  // The buffer takes the largest section, so 3 + i_length of the source must not exceed 4096.
  sectab_psi_section_t* copy = sectab_NewPSISection(4096);
  if (copy == nullptr) return nullptr;
  // The finished bytes are copied and not built again, so the header and CRC_32 stay exactly as
  // generated.
  std::memcpy(copy->p_data, s->p_data, 3u + s->i_length);
  copy->i_table_id = s->i_table_id;
  copy->i_length = s->i_length;
  // A short-form header is 3 bytes long, so this helper suits short-form sections only.
  copy->p_payload_start = copy->p_data + 3;
  copy->p_payload_end = copy->p_data + payload_end;
  return copy;
}

// Two short-form sections end with a CRC_32: the TOT, whose generator moves p_payload_end past
// it (the reassembler, which checks it, leaves it after p_payload_end), and the SCTE 35
// splice_info_section, whose generator leaves it after p_payload_end (the reassembler, which
// does not count it, inside). Either layout is sent whole and arrives as generated.
TEST(PacketizerRoundTrip, ShortFormSectionsWithACrcInEitherLayout) {
  zdtest::Messages messages(SECTAB_MSG_ERROR);
  sectab_tot_t* tot = sectab_tot_new(0x73, 0, 0, true, 0xC079124500);
  ASSERT_NE(tot, nullptr);
  const Bytes offset = zdtest::hex("44 45 55 00 01 00 c0 79 12 45 00 02 00");
  ASSERT_NE(sectab_tot_descriptor_add(tot, 0x58, 13, offset.data()), nullptr);
  sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  ASSERT_NE(sis, nullptr);
  sis->i_splice_command_type = 0x06;
  sis->i_splice_command_length = 5;
  Chain generated;
  ASSERT_NE(generated.add(sectab_tot_sections_generate(messages.handle(), tot)), nullptr);
  ASSERT_NE(generated.add(sectab_sis_sections_generate(messages.handle(), sis)), nullptr);
  // The generated sections are used after their tables are gone; from here on they belong to the
  // chain.
  sectab_tot_delete(tot);
  sectab_sis_delete(sis);

  for (const sectab_psi_section_t* s = generated.head(); s != nullptr; s = s->p_next) {
    SCOPED_TRACE(int(s->i_table_id));
    const Bytes bytes = bytes_of(s);
    Chain crc_inside, crc_after;
    // The first copy ends its payload at the last byte, with the CRC_32 inside; the second ends it
    // 4 bytes earlier, with the CRC_32 after it.
    ASSERT_NE(crc_inside.add(with_payload_end(s, bytes.size())), nullptr);
    ASSERT_NE(crc_after.add(with_payload_end(s, bytes.size() - 4)), nullptr);
    for (auto mode : kModes) {
      SCOPED_TRACE(mode == SECTAB_PACKETIZE_PACKED ? "packed" : "aligned");
      // Both copies carry the same bytes, so the same section is expected twice whichever layout
      // it came from.
      EXPECT_EQ(round_trip({&crc_inside, &crc_after}, mode), (std::vector<Bytes>{bytes, bytes}));
    }
  }
  EXPECT_EQ(messages.errors(), std::vector<std::string>{});
}

TEST(PacketizerRoundTrip, SectionsEndingAroundThePointerFieldBoundary) {
  // A first section ending `rest` bytes into its second packet, then small sections whose
  // headers split over packets.
  for (size_t rest : {1, 2, 3, 180, 181, 182, 183, 184}) {
    // 8 and 9 are short form without a CRC_32, 12 and 13 are the smallest long forms, and 184 and
    // 185 are too long for one packet with its pointer_field.
    for (size_t next : {8, 9, 12, 13, 184, 185}) {
      Chain chain;
      chain.add(make_section(183 + rest, 1));
      chain.add(make_section(next, 2));
      chain.add(make_section(next, 3));
      // A last small section shows that the receiver is still in step after the boundary cases
      // before it.
      chain.add(make_section(8, 4));
      for (auto mode : kModes) {
        SCOPED_TRACE("rest " + std::to_string(rest) + ", next " + std::to_string(next) +
                     (mode == SECTAB_PACKETIZE_PACKED ? ", packed" : ", aligned"));
        EXPECT_EQ(round_trip({&chain}, mode), all_bytes({&chain}));
      }
    }
  }
}

}  // namespace

// A splice_info_section is short-form yet carries a CRC_32: the packetizer takes it whole.
TEST(PacketizerBytes, SpliceInfoSectionWithItsCrc) {
  sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  ASSERT_NE(sis, nullptr);
  // Generating works without a handle; the section does not depend on sis, which is deleted on the
  // next line.
  sectab_psi_section_t* section = sectab_sis_sections_generate(nullptr, sis);
  sectab_sis_delete(sis);
  ASSERT_NE(section, nullptr);
  uint8_t counter = 0;
  const Bytes packets = packetize(section, SECTAB_PACKETIZE_ALIGNED, &counter);
  ASSERT_EQ(packets.size(), 188u);
  const Bytes expected = bytes_of(section);
  // The section starts at offset 5, behind the 4 header bytes and the pointer_field.
  EXPECT_EQ(slice(packets, 5, 5 + expected.size()), expected);
  // No Chain owns this section, so the test releases it itself.
  sectab_DeletePSISections(section);
}
