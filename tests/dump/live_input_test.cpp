// The live input's pieces: URLs, the RTP header, the sequence check, datagrams cut into packets,
// and the receiver's ring on the loopback interface.
#include "live_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "live_test_support.h"

namespace {

using zddump::DatagramSplitter;
using zddump::LiveUrl;
using zdlive_test::Bytes;
using zdlive_test::RtpShape;

TEST(LiveUrl, ReadsSchemeSourceGroupAndPort) {
  struct Row {
    std::string text;
    bool rtp;
    std::string source, group;
    uint16_t port;
  };
  for (const Row& row : {
           Row{"udp://:5000", false, "", "", 5000},
           Row{"rtp://:1", true, "", "", 1},
           Row{"udp://239.1.2.3:1234", false, "", "239.1.2.3", 1234},
           Row{"udp://127.0.0.1:65535", false, "", "127.0.0.1", 65535},
           Row{"rtp://10.0.0.1@232.1.1.1:5004", true, "10.0.0.1", "232.1.1.1", 5004},
           Row{"udp://[ff15::1]:5000", false, "", "ff15::1", 5000},
           Row{"rtp://[2001:db8::1]@[ff3e::1234]:5004", true, "2001:db8::1", "ff3e::1234", 5004},
           Row{"udp://[::1]:9", false, "", "::1", 9},
       }) {
    std::string error;
    const std::optional<LiveUrl> url = zddump::parse_live_url(row.text, error);
    ASSERT_TRUE(url) << row.text << ": " << error;
    EXPECT_EQ(url->rtp, row.rtp) << row.text;
    EXPECT_EQ(url->source, row.source) << row.text;
    EXPECT_EQ(url->group, row.group) << row.text;
    EXPECT_EQ(url->port, row.port) << row.text;
  }
}

TEST(LiveUrl, RefusesWhatIsNoLiveUrlAndSaysWhy) {
  struct Row {
    std::string text, error;
  };
  for (const Row& row : {
           Row{"http://:5000", "not udp:// or rtp://"},
           Row{"udp://", "no port (udp://GROUP:PORT, udp://:PORT)"},
           Row{"udp://239.1.1.1", "no port (udp://GROUP:PORT, udp://:PORT)"},
           Row{"udp://239.1.1.1:", "no port (udp://GROUP:PORT, udp://:PORT)"},
           Row{"udp://:0", "port '0' is not a number from 1 to 65535"},
           Row{"udp://:65536", "port '65536' is not a number from 1 to 65535"},
           Row{"udp://:99999999999999999999",
               "port '99999999999999999999' is not a number from 1 to 65535"},
           Row{"udp://:50x0", "port '50x0' is not a number from 1 to 65535"},
           Row{"udp://:-1", "port '-1' is not a number from 1 to 65535"},
           Row{"udp://ff15::1:5000", "an IPv6 address goes in brackets ([ff15::1])"},
           Row{"udp://[ff15::1:5000", "'[' without ']'"},
           Row{"udp://[]:5000", "empty brackets"},
           Row{"udp://[ff15::1]5000", "no port (udp://GROUP:PORT, udp://:PORT)"},
           Row{"rtp://10.0.0.1@:5000", "a source needs a multicast group (SOURCE@GROUP:PORT)"},
           Row{"rtp://@239.1.1.1:5000", "the source before '@' is one address"},
           Row{"rtp://10.0.0.1:7@239.1.1.1:5000", "the source before '@' is one address"},
       }) {
    std::string error;
    EXPECT_FALSE(zddump::parse_live_url(row.text, error)) << row.text;
    EXPECT_EQ(error, row.error) << row.text;
  }
  EXPECT_TRUE(zddump::is_live_url("udp://x"));
  EXPECT_FALSE(zddump::is_live_url("capture.ts"));
  EXPECT_FALSE(zddump::is_live_url("UDP://:5000"));
}

// The payload is found after the CSRCs and the extension, before the padding; a header whose
// lengths run past the datagram, or of another version, is refused.
TEST(RtpHeader, PayloadAfterCsrcsAndExtensionBeforePadding) {
  const Bytes payload(188 * 2, 0x47);
  struct Row {
    RtpShape shape;
    size_t offset;
  };
  for (const Row& row :
       {Row{{}, 12}, Row{{.csrc_count = 15}, 72},
        Row{{.extension = true, .extension_words = 0}, 16},
        Row{{.extension = true, .extension_words = 3}, 28},
        Row{{.csrc_count = 2, .extension = true, .extension_words = 1}, 28},
        Row{{.padding = 1}, 12}, Row{{.padding = 255}, 12},
        Row{{.csrc_count = 1, .extension = true, .extension_words = 2, .padding = 4}, 28}}) {
    const Bytes d = zdlive_test::rtp_datagram(0xABCD, payload, row.shape);
    const auto got = zddump::rtp_payload(d.data(), d.size());
    ASSERT_TRUE(got) << row.offset;
    EXPECT_EQ(got->offset, row.offset);
    EXPECT_EQ(got->size, payload.size());
    EXPECT_EQ(got->sequence, 0xABCD);
  }
  // An empty payload is a valid RTP packet.
  const Bytes empty = zdlive_test::rtp_datagram(1, {});
  ASSERT_TRUE(zddump::rtp_payload(empty.data(), empty.size()));
  EXPECT_EQ(zddump::rtp_payload(empty.data(), empty.size())->size, 0u);

  auto refused = [](Bytes d) { return !zddump::rtp_payload(d.data(), d.size()); };
  Bytes good = zdlive_test::rtp_datagram(7, Bytes(188, 0x47));
  EXPECT_TRUE(refused(Bytes(good.begin(), good.begin() + 11)));  // shorter than the fixed header
  for (uint8_t version : {0, 1, 3}) {
    Bytes d = good;
    d[0] = static_cast<uint8_t>((d[0] & 0x3F) | version << 6);
    EXPECT_TRUE(refused(d)) << int{version};
  }
  Bytes header_only = zdlive_test::rtp_datagram(7, {});
  header_only[0] |= 0x01;  // one CSRC announced, none there
  EXPECT_TRUE(refused(header_only));
  header_only[0] = 0x90;  // an extension announced, its 4 bytes missing
  EXPECT_TRUE(refused(header_only));
  Bytes long_extension =
      zdlive_test::rtp_datagram(7, Bytes(8, 0), {.extension = true, .extension_words = 1});
  long_extension[15] = 4;  // 4 words announced, 3 there (the last 8 bytes of payload, 1 word)
  EXPECT_TRUE(refused(long_extension));
  long_extension[15] = 3;
  EXPECT_FALSE(refused(long_extension));
  Bytes padded = zdlive_test::rtp_datagram(7, Bytes(10, 0), {.padding = 2});
  padded.back() = 0;  // a padding count of 0
  EXPECT_TRUE(refused(padded));
  padded.back() = 13;  // more padding than payload
  EXPECT_TRUE(refused(padded));
  padded.back() = 12;  // the whole payload is padding
  EXPECT_FALSE(refused(padded));
}

TEST(RtpSequence, GapsAreLostLateAndRepeatedAreOutOfOrder) {
  struct Row {
    std::vector<uint16_t> sequence;
    uint64_t lost, out_of_order;
  };
  for (const Row& row : {
           Row{{5, 6, 7, 8}, 0, 0}, Row{{65534, 65535, 0, 1}, 0, 0},  // the number wraps
           Row{{1, 2, 4, 5}, 1, 0}, Row{{65535, 3}, 3, 0},            // a gap across the wrap
           Row{{1, 2, 5, 3, 4, 6}, 2, 2}, Row{{1, 2, 2, 3}, 0, 1},
           Row{{10, 11 + 0x7FFF}, 0x7FFF, 0},  // the longest jump forward
           Row{{10, 11 + 0x8000}, 0, 1},       // half the space away: behind
       }) {
    zddump::RtpSequence s;
    for (uint16_t n : row.sequence) s.push(n);
    EXPECT_EQ(s.lost(), row.lost) << ::testing::PrintToString(row.sequence);
    EXPECT_EQ(s.out_of_order(), row.out_of_order) << ::testing::PrintToString(row.sequence);
  }
}

Bytes packets(size_t n, uint8_t first_byte = 0x47) {
  Bytes ts;
  for (size_t i = 0; i < n; ++i) {
    Bytes p(188, static_cast<uint8_t>(i));
    p[0] = first_byte;
    ts.insert(ts.end(), p.begin(), p.end());
  }
  return ts;
}

// Datagrams of 1 to 7 packets give their packets in order; a datagram that is not whole packets
// (too short, a partial packet at its end, cut by the receiver) is counted and its whole packets
// kept; packets without the sync byte are counted and not handed on.
TEST(DatagramSplitter, WholePacketsKeptTheRestCounted) {
  for (bool rtp : {false, true}) {
    std::vector<uint8_t> seen;  // the second byte of each packet handed on
    DatagramSplitter splitter(rtp, [&](const uint8_t* p) { seen.push_back(p[1]); });
    uint16_t sequence = 100;
    auto push = [&](const Bytes& payload, bool cut = false) {
      const Bytes d = rtp ? zdlive_test::rtp_datagram(sequence++, payload) : payload;
      splitter.push(d.data(), d.size(), cut);
    };
    for (size_t n = 1; n <= 7; ++n) push(packets(n));
    EXPECT_EQ(seen.size(), 28u);
    EXPECT_EQ(splitter.counters().not_whole, 0u);
    seen.clear();
    Bytes partial = packets(3);
    partial.resize(2 * 188 + 100);
    push(partial);
    push(Bytes(100, 0x47));
    push(packets(2), true);
    Bytes unsynced = packets(3);
    unsynced[188] = 0x46;
    push(unsynced);
    EXPECT_EQ(seen, (std::vector<uint8_t>{0, 1, 0, 1, 0, 2}));
    const zddump::LiveCounters& c = splitter.counters();
    EXPECT_EQ(c.datagrams, 11u);
    EXPECT_EQ(c.packets, 34u);
    EXPECT_EQ(c.bytes, 34u * 188);
    EXPECT_EQ(c.not_whole, 3u);
    EXPECT_EQ(c.no_sync, 1u);
    EXPECT_EQ(c.rtp_lost, 0u);
    EXPECT_EQ(c.errors(), 4u);
  }
}

TEST(DatagramSplitter, RtpLossAndInvalidHeadersCounted) {
  size_t handed = 0;
  DatagramSplitter splitter(true, [&](const uint8_t*) { ++handed; });
  for (uint16_t sequence : {1, 2, 5, 6}) {
    const Bytes d = zdlive_test::rtp_datagram(sequence, packets(7));
    splitter.push(d.data(), d.size());
  }
  const Bytes bare = packets(7);  // a bare UDP datagram on an RTP input: 0x47 is version 1
  splitter.push(bare.data(), bare.size());
  EXPECT_EQ(handed, 28u);
  EXPECT_EQ(splitter.counters().rtp_lost, 2u);
  EXPECT_EQ(splitter.counters().rtp_invalid, 1u);
  EXPECT_EQ(splitter.counters().errors(), 3u);
}

// Waits (a bounded number of rounds) until `done` holds; the result is what the test asserts.
template <typename Done>
bool eventually(Done done) {
  for (int i = 0; i < 400 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

int bound_socket(uint16_t& port) {
  LiveUrl url;
  url.group = "127.0.0.1";
  for (int attempt = 0; attempt < 10; ++attempt) {
    url.port = zdlive_test::free_udp_port("127.0.0.1");
    std::string error;
    const int fd = zddump::open_live_socket(url, "", error);
    if (fd >= 0) {
      port = url.port;
      return fd;
    }
  }
  return -1;
}

// The receiver's thread fills the ring; take() gives the datagrams in order, each whole, with
// arrival times that never go back.
TEST(LiveReceiver, DatagramsInOrderWithTheirArrival) {
  uint16_t port = 0;
  const int fd = bound_socket(port);
  ASSERT_GE(fd, 0);
  zddump::LiveReceiver receiver(fd, 16);
  receiver.start();
  zdlive_test::UdpSender sender("127.0.0.1", port);
  ASSERT_TRUE(sender.ok());
  std::vector<Bytes> got;
  std::vector<double> arrivals;
  for (size_t n = 1; n <= 40; ++n) {
    ASSERT_TRUE(sender.send(packets(1 + n % 7, static_cast<uint8_t>(n))));
    if (n % 8 != 0) continue;
    // The ring holds 16: let the receiver keep up.
    EXPECT_TRUE(eventually([&] {
      receiver.take(0.01, [&](const zddump::Datagram& d) {
        got.emplace_back(d.data, d.data + d.size);
        arrivals.push_back(d.arrival);
        EXPECT_FALSE(d.cut);
      });
      return got.size() == n;
    }));
  }
  ASSERT_EQ(got.size(), 40u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], packets(1 + (i + 1) % 7, static_cast<uint8_t>(i + 1))) << i;
    if (i > 0) {
      EXPECT_GE(arrivals[i], arrivals[i - 1]);
    }
  }
  EXPECT_GE(arrivals.front(), 0.0);
  EXPECT_EQ(receiver.overruns(), 0u);
}

// With nobody taking from a full ring, further datagrams are drained from the socket and
// counted as overruns; a datagram longer than a slot arrives cut.
TEST(LiveReceiver, FullRingCountsOverrunsLongDatagramsCut) {
  uint16_t port = 0;
  const int fd = bound_socket(port);
  ASSERT_GE(fd, 0);
  zddump::LiveReceiver receiver(fd, 4);
  receiver.start();
  zdlive_test::UdpSender sender("127.0.0.1", port);
  ASSERT_TRUE(sender.send(packets(12)));  // 2256 bytes: more than a slot
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(sender.send(packets(1)));
  EXPECT_TRUE(eventually([&] { return receiver.overruns() == 6; }));
  std::vector<std::pair<size_t, bool>> got;
  receiver.take(1, [&](const zddump::Datagram& d) { got.emplace_back(d.size, d.cut); });
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(got[0].second);
  EXPECT_LT(got[0].first, 12u * 188);
  EXPECT_EQ(got[1], std::make_pair(size_t{188}, false));
  receiver.stop();
  EXPECT_EQ(receiver.overruns(), 6u);
}

}  // namespace
