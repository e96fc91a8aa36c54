// Live input of the dump tool: transport stream packets received over UDP, bare or in RTP
// (RFC 3550, payload type 33 as RFC 2250 carries MPEG-2 transport streams), from a unicast port
// or a multicast group (any-source or source-specific), IPv4 or IPv6. A thread of its own drains
// the socket into a bounded ring of datagrams, each with its arrival time, so that slow output
// (a full pipe, a terminal) never makes the socket overflow; the program's thread takes the
// datagrams from the ring, removes the RTP header, checks the RTP sequence numbers and hands on
// the whole 188-byte packets. Memory is the ring's, whatever the run's length.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render.h"

namespace zddump {

inline constexpr size_t kTsPacketSize = 188;

// "udp://[SOURCE@]GROUP:PORT", "udp://:PORT", and the same with rtp://. GROUP is a multicast
// group to join or a local unicast address to receive on; an IPv6 literal goes in brackets
// ("udp://[ff15::1]:5000", "rtp://[2001:db8::1]@[ff3e::1234]:5000").
struct LiveUrl {
  bool rtp = false;
  std::string source;  // source-specific multicast: the only sender taken; empty: any
  std::string group;   // empty: every local address
  uint16_t port = 0;
};

// True when the input names a live source (udp:// or rtp://) rather than a file.
bool is_live_url(const std::string& text);

// Reads a live URL; on failure says why in `error` ("no port", "port 0 is not 1 to 65535", ...).
std::optional<LiveUrl> parse_live_url(const std::string& text, std::string& error);

// Where the payload of an RTP packet lies (RFC 3550 5.1): after the fixed 12 bytes, the CSRC
// list and the header extension, before the padding.
struct RtpPayload {
  size_t offset = 0;
  size_t size = 0;
  uint16_t sequence = 0;
};
// None when the datagram is no RTP packet of version 2 or its lengths run past its end.
std::optional<RtpPayload> rtp_payload(const uint8_t* data, size_t size);

// The RTP sequence numbers of a run: a forward jump counts the datagrams it skipped; a number
// at or behind the last one (a late or repeated datagram, within half the number space) is
// counted as out of order and leaves the expected number as it was.
class RtpSequence {
 public:
  void push(uint16_t sequence);
  uint64_t lost() const { return lost_; }
  uint64_t out_of_order() const { return out_of_order_; }

 private:
  bool started_ = false;
  uint16_t expected_ = 0;
  uint64_t lost_ = 0;
  uint64_t out_of_order_ = 0;
};

// What a run counts about its datagrams.
struct LiveCounters {
  uint64_t datagrams = 0;
  uint64_t bytes = 0;        // transport stream bytes (RTP headers left out)
  uint64_t packets = 0;      // whole packets handed on
  uint64_t not_whole = 0;    // datagrams whose payload is not whole packets (their whole ones kept)
  uint64_t no_sync = 0;      // packets without the sync byte 0x47 (not decoded)
  uint64_t rtp_invalid = 0;  // datagrams that are no RTP packet (dropped)
  uint64_t rtp_lost = 0;     // datagrams missing from the RTP sequence
  uint64_t rtp_out_of_order = 0;
  uint64_t overruns = 0;  // datagrams the ring had no room for (the program fell behind)

  // The ones that count as errors of the stream.
  uint64_t errors() const { return not_whole + no_sync + rtp_invalid + rtp_lost + overruns; }
};

// Cuts datagrams into packets: the RTP header removed (rtp), the sequence checked, the whole
// 188-byte packets handed to `packet` one by one.
class DatagramSplitter {
 public:
  using PacketSink = std::function<void(const uint8_t* packet)>;
  DatagramSplitter(bool rtp, PacketSink packet) : rtp_(rtp), packet_(std::move(packet)) {}

  // One datagram as received; `cut` when the socket gave only its first bytes.
  void push(const uint8_t* data, size_t size, bool cut = false);

  LiveCounters& counters() { return counters_; }
  const LiveCounters& counters() const { return counters_; }

 private:
  bool rtp_;
  PacketSink packet_;
  RtpSequence sequence_;
  LiveCounters counters_;
};

// A bound UDP socket, joined to its multicast group when the URL names one. `interface` (a name
// such as "eth0", or one of its addresses; empty: the system's choice) is where the group is
// joined. On failure: -1 and a message saying which step failed and why.
int open_live_socket(const LiveUrl& url, const std::string& interface, std::string& error);

// Seconds on the monotonic clock.
double monotonic_seconds();

// A received datagram in the ring.
struct Datagram {
  const uint8_t* data;
  size_t size;
  bool cut;
  double arrival;  // seconds since the receiver started
};

// Drains a socket into a ring of datagrams from a thread of its own.
class LiveReceiver {
 public:
  // Takes the socket (closed at the end).
  explicit LiveReceiver(int fd, size_t slots = 8192);
  ~LiveReceiver();
  LiveReceiver(const LiveReceiver&) = delete;
  LiveReceiver& operator=(const LiveReceiver&) = delete;

  // Waits up to `timeout_ms` for the socket, then moves what it holds into the ring (a
  // datagram the ring has no room for is counted as an overrun); returns how many it took.
  size_t receive(int timeout_ms);
  // receive() on the calling thread until stop().
  void run();
  void start();  // run() on a thread of its own
  void stop();   // ends run() and joins its thread

  // Waits up to `timeout` seconds for datagrams, hands each one to `take` in their order and
  // frees their slots; returns how many there were.
  size_t take(double timeout, const std::function<void(const Datagram&)>& take);

  uint64_t overruns() const { return overruns_.load(std::memory_order_relaxed); }
  // The receiver's start on the monotonic clock: arrival times count from it.
  double start_time() const { return start_; }

 private:
  static constexpr size_t kSlotSize = 2048;  // 7 packets and any RTP header beyond
  size_t receive_batch(size_t first, size_t count);

  int fd_;
  double start_;
  std::vector<uint8_t> storage_;
  std::vector<uint32_t> sizes_;
  std::vector<uint8_t> cut_;
  std::vector<double> arrivals_;
  std::vector<uint8_t> scratch_;  // where an overrun's datagram goes
  std::mutex mutex_;
  std::condition_variable ready_;
  size_t head_ = 0;   // next slot the consumer takes (only the consumer moves it)
  size_t count_ = 0;  // filled slots from head_
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> overruns_{0};
  std::thread thread_;
};

// The options of live input.
struct LiveOptions {
  std::string interface;  // --interface
  double duration = 0;    // --duration: seconds; 0 until interrupted
  bool progress = false;  // --progress: the progress line also when standard error is no terminal
};

// The live part of a summary object: {"protocol", "datagrams", ...} (docs/dump-json-schema.md).
Json live_summary_json(const LiveCounters& counters, bool rtp, double seconds);
// Its line in the text summary.
std::string render_live_summary_text(const Json& live);

}  // namespace zddump
