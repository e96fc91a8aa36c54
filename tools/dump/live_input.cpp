/*
 * Receives a transport stream in UDP or RTP datagrams and hands it on packet by packet. dump_live
 * parses the URL and runs a LiveFeed, whose open makes the socket and whose run does the
 * receiving. A receiver thread fills a ring of slots; the feeding thread takes datagrams out of it
 * and DatagramSplitter cuts them into packets. The two threads share the ring's head and count
 * under a mutex, while the slots are filled and read outside it. The counters left by run are what
 * the summary reads, so open, run and summary come in that order.
 */
#include "live_input.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "dump_app.h"

namespace zddump {

namespace {

constexpr const char* kUdpScheme = "udp://";
constexpr const char* kRtpScheme = "rtp://";
// Both schemes have six characters, so one length cuts off either.
constexpr size_t kSchemeLength = 6;

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "[v6]" or "v4" (or a name) before a ':' or the end: the host and the rest after it.
bool split_host(const std::string& text, std::string& host, std::string& rest, std::string& error) {
  // "[ff02::1]:5000" gives the host "ff02::1" and the rest ":5000".
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) {
      error = "'[' without ']'";
      return false;
    }
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (host.empty()) {
      error = "empty brackets";
      return false;
    }
    return true;
  }
  const size_t colon = text.rfind(':');
  host = colon == std::string::npos ? text : text.substr(0, colon);
  rest = colon == std::string::npos ? "" : text.substr(colon);
  if (host.find(':') != std::string::npos) {
    error = "an IPv6 address goes in brackets ([" + host + "])";
    return false;
  }
  return true;
}

}  // namespace

bool is_live_url(const std::string& text) {
  return starts_with(text, kUdpScheme) || starts_with(text, kRtpScheme);
}

// Cuts the text from the left: scheme, then an optional source up to '@', then the group and the
// port. On failure error holds the reason and nothing is returned.
std::optional<LiveUrl> parse_live_url(const std::string& text, std::string& error) {
  if (!is_live_url(text)) {
    error = "not udp:// or rtp://";
    return std::nullopt;
  }
  LiveUrl url;
  url.rtp = starts_with(text, kRtpScheme);
  std::string rest = text.substr(kSchemeLength);
  const size_t at = rest.find('@');
  if (at != std::string::npos) {
    std::string after;
    if (!split_host(rest.substr(0, at), url.source, after, error)) return std::nullopt;
    if (url.source.empty() || !after.empty()) {
      error = "the source before '@' is one address";
      return std::nullopt;
    }
    rest = rest.substr(at + 1);
  }
  std::string port;
  if (!split_host(rest, url.group, port, error)) return std::nullopt;
  // Also refuses text between a closing bracket and the port, as in "[ff02::1]x:5000", since the
  // rest then starts with 'x'.
  if (port.size() < 2 || port[0] != ':') {
    error = "no port (udp://GROUP:PORT, udp://:PORT)";
    return std::nullopt;
  }
  port.erase(0, 1);
  unsigned long value = 0;
  for (char c : port) {
    // The range is tested before each multiplication, so a long run of digits cannot overflow: the
    // largest value multiplied is 65535. A value that passes the limit with its last digit, such
    // as 70000, is caught after the loop.
    if (c < '0' || c > '9' || value > 65535) {
      error = "port '" + port + "' is not a number from 1 to 65535";
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  if (value == 0 || value > 65535) {
    error = "port '" + port + "' is not a number from 1 to 65535";
    return std::nullopt;
  }
  url.port = static_cast<uint16_t>(value);
  // An empty group means every local address, which cannot be combined with a source.
  if (!url.source.empty() && url.group.empty()) {
    error = "a source needs a multicast group (SOURCE@GROUP:PORT)";
    return std::nullopt;
  }
  return url;
}

// Finds the payload between the variable-length header and the padding, or gives nullopt when the
// version is not 2 or a length runs past the datagram. A 1328-byte datagram starting with 0x80 has
// no padding, extension or CSRC entries: its payload starts at 12 and has 1316 bytes.
std::optional<RtpPayload> rtp_payload(const uint8_t* data, size_t size) {
  // RFC 3550 5.1: V=2, P, X, CC (4 bits), then M, PT, sequence number, timestamp, SSRC.
  constexpr size_t kFixedHeader = 12;
  if (size < kFixedHeader || (data[0] >> 6) != 2) return std::nullopt;
  const bool padding = (data[0] & 0x20) != 0;
  const bool extension = (data[0] & 0x10) != 0;
  // Each CSRC entry takes four bytes: with a count of 2 the offset is 12 + 8 = 20.
  size_t offset = kFixedHeader + 4u * (data[0] & 0x0Fu);
  if (offset > size) return std::nullopt;
  if (extension) {
    // 16 bits defined by profile, 16 bits length in 32-bit words after these four bytes.
    if (size - offset < 4) return std::nullopt;
    // The length is big-endian and may be zero: bytes 00 02 mean two words, so the payload starts
    // 4 + 8 bytes further on.
    const size_t words = static_cast<size_t>(data[offset + 2] << 8 | data[offset + 3]);
    offset += 4;
    // From the checks above, offset does not exceed size, so the subtraction does not wrap;
    // comparing in words keeps the new offset within the datagram too.
    if ((size - offset) / 4 < words) return std::nullopt;
    offset += 4 * words;
  }
  size_t end = size;
  if (padding) {
    // The last byte counts the padding bytes, itself included.
    const size_t pad = data[size - 1];
    // Padding counts itself, so zero is invalid. It may take up everything after the header, which
    // leaves an empty payload, but may not reach into the header.
    if (pad == 0 || pad > size - offset) return std::nullopt;
    end -= pad;
  }
  return RtpPayload{offset, end - offset, static_cast<uint16_t>(data[2] << 8 | data[3])};
}

// Counts gaps in 16-bit sequence numbers, across their wrap. The first number only sets the
// expectation.
void RtpSequence::push(uint16_t sequence) {
  if (!started_) {
    started_ = true;
    expected_ = static_cast<uint16_t>(sequence + 1);
    return;
  }
  // The distance is taken modulo 65536: with 65534 expected, a 1 is 3 ahead, so 65534, 65535 and 0
  // count as lost and 2 is expected next.
  const uint16_t ahead = static_cast<uint16_t>(sequence - expected_);
  // The upper half of the range means behind: with 10 expected, a 9 gives 65535. A late or
  // repeated number leaves the expectation where it was, and a late one is not taken back off the
  // lost count.
  if (ahead >= 0x8000) {
    ++out_of_order_;
    return;
  }
  lost_ += ahead;
  expected_ = static_cast<uint16_t>(sequence + 1);
}

// Cuts one datagram into packets and hands them on at once, as pointers into the caller's buffer.
// Datagrams are counted before the RTP header is checked, so invalid ones are included.
void DatagramSplitter::push(const uint8_t* data, size_t size, bool cut) {
  ++counters_.datagrams;
  if (rtp_) {
    const std::optional<RtpPayload> payload = rtp_payload(data, size);
    if (!payload) {
      ++counters_.rtp_invalid;
      return;
    }
    sequence_.push(payload->sequence);
    // Assigned rather than added, because the sequence keeps running totals.
    counters_.rtp_lost = sequence_.lost();
    counters_.rtp_out_of_order = sequence_.out_of_order();
    data += payload->offset;
    size = payload->size;
  }
  // A payload of 1400 bytes holds seven 188-byte packets; the 84 bytes left over are dropped and
  // the datagram counts once as not whole. An empty payload counts so too.
  const size_t whole = size / kTsPacketSize;
  if (cut || whole == 0 || size % kTsPacketSize != 0) ++counters_.not_whole;
  for (size_t i = 0; i < whole; ++i) {
    const uint8_t* packet = data + i * kTsPacketSize;
    // Packet starts are fixed by the payload's start, so a packet without the sync byte is skipped
    // alone and the next one is still tried at its own place.
    if (packet[0] != 0x47) {
      ++counters_.no_sync;
      continue;
    }
    counters_.bytes += kTsPacketSize;
    ++counters_.packets;
    packet_(packet);
  }
}

// A steady clock, so setting the system time does not disturb durations. Its zero is arbitrary:
// only differences between two readings mean something.
double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

using AddrInfo = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

// Looks a host up for a datagram socket; on failure the pointer is null and error is set. The
// callers use just the first address of the result.
AddrInfo resolve(const std::string& host, uint16_t port, int family, std::string& error) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_DGRAM;
  // With no host, AI_PASSIVE makes the result the wildcard address, to which a socket can be bound
  // to receive on every local address.
  hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc =
      ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    error = "cannot resolve '" + host + "': " + ::gai_strerror(rc);
    return AddrInfo(nullptr, &::freeaddrinfo);
  }
  return AddrInfo(found, &::freeaddrinfo);
}

bool is_multicast(const sockaddr* a) {
  // IN_MULTICAST works on host byte order, hence ntohl.
  if (a->sa_family == AF_INET)
    return IN_MULTICAST(ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr));
  if (a->sa_family == AF_INET6)
    return IN6_IS_ADDR_MULTICAST(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr);
  return false;
}

// The index of an interface given by name or by one of its addresses; 0 when none is given.
bool interface_index(const std::string& interface, unsigned& index, std::string& error) {
  index = 0;
  if (interface.empty()) return true;
  // A name is tried first; the interfaces' addresses are searched only when the text is no name
  // but parses as an IPv4 or IPv6 address.
  if ((index = ::if_nametoindex(interface.c_str())) != 0) return true;
  in6_addr v6{};
  in_addr v4{};
  const bool is_v4 = ::inet_pton(AF_INET, interface.c_str(), &v4) == 1;
  const bool is_v6 = !is_v4 && ::inet_pton(AF_INET6, interface.c_str(), &v6) == 1;
  ifaddrs* list = nullptr;
  if ((is_v4 || is_v6) && ::getifaddrs(&list) == 0) {
    for (const ifaddrs* i = list; i != nullptr && index == 0; i = i->ifa_next) {
      // An interface may be listed without an address.
      if (i->ifa_addr == nullptr) continue;
      const bool match =
          (is_v4 && i->ifa_addr->sa_family == AF_INET &&
           reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == v4.s_addr) ||
          (is_v6 && i->ifa_addr->sa_family == AF_INET6 &&
           std::memcmp(&reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, &v6,
                       sizeof v6) == 0);
      if (match) index = ::if_nametoindex(i->ifa_name);
    }
    ::freeifaddrs(list);
  }
  if (index == 0) error = "--interface '" + interface + "': no such interface or address";
  return index != 0;
}

// Reads errno, so it has to be called before another call can change it.
std::string errno_text() { return std::strerror(errno); }

// Joins the group (from the source alone, when there is one) on the interface.
bool join(int fd, const sockaddr* group, socklen_t group_size, const LiveUrl& url,
          const std::string& interface, unsigned ifindex, std::string& error) {
  const int level = group->sa_family == AF_INET6 ? IPPROTO_IPV6 : IPPROTO_IP;
  const std::string where = "'" + url.group + "'" + (ifindex != 0 ? " on '" + interface + "'" : "");
  if (url.source.empty()) {
    // The protocol-independent request holds an address of either family, so IPv4 and IPv6 share
    // this path; interface 0 leaves the choice to the kernel.
    group_req req{};
    req.gr_interface = ifindex;
    std::memcpy(&req.gr_group, group, group_size);
    if (::setsockopt(fd, level, MCAST_JOIN_GROUP, &req, sizeof req) == 0) return true;
    error = "cannot join the multicast group " + where + ": " + errno_text();
    return false;
  }
  // Looked up in the group's family, since one request cannot mix IPv4 and IPv6.
  const AddrInfo source = resolve(url.source, url.port, group->sa_family, error);
  if (!source) return false;
  group_source_req req{};
  req.gsr_interface = ifindex;
  std::memcpy(&req.gsr_group, group, group_size);
  std::memcpy(&req.gsr_source, source->ai_addr, source->ai_addrlen);
  if (::setsockopt(fd, level, MCAST_JOIN_SOURCE_GROUP, &req, sizeof req) == 0) return true;
  error =
      "cannot join the multicast group " + where + " from '" + url.source + "': " + errno_text();
  return false;
}

}  // namespace

// Gives a bound socket, joined to the group if there is one, which the caller then owns; or -1
// with the reason in error.
int open_live_socket(const LiveUrl& url, const std::string& interface, std::string& error) {
  unsigned ifindex = 0;
  if (!interface_index(interface, ifindex, error)) return -1;
  // Every local address: IPv6 and IPv4 on one socket where the host has IPv6.
  int family = AF_UNSPEC;
  if (url.group.empty()) {
    // Opening an IPv6 socket tells whether the host supports IPv6; the probe itself is closed
    // again at once.
    const int probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    family = probe >= 0 ? AF_INET6 : AF_INET;
    if (probe >= 0) ::close(probe);
  }
  const AddrInfo address = resolve(url.group, url.port, family, error);
  if (!address) return -1;
  const sockaddr* addr = address->ai_addr;
  const bool multicast = is_multicast(addr);
  if (!url.source.empty() && !multicast) {
    error = "'" + url.group + "' is no multicast group: a source applies to one";
    return -1;
  }
  const int fd = ::socket(addr->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "cannot open a socket: " + errno_text();
    return -1;
  }
  // IPV6_V6ONLY and SO_REUSEADDR have to be set before bind to take effect on it.
  const int on = 1, off = 0;
  if (addr->sa_family == AF_INET6 && url.group.empty())
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  // Several programs may listen to one group.
  if (multicast) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Room for bursts beyond what the ring drains at once (the kernel caps it at rmem_max).
  const int buffer = 8 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  // Bound to the group itself, the socket takes no other group's datagrams on this port.
  sockaddr_storage bound{};
  std::memcpy(&bound, addr, address->ai_addrlen);
  // A link-local group such as ff02::1 exists on each link, so bind needs the interface as its
  // scope.
  if (multicast && addr->sa_family == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&bound)->sin6_scope_id = ifindex;
  // Turned off because Linux otherwise also hands this socket datagrams of groups that other
  // sockets on the host have joined.
  if (multicast && addr->sa_family == AF_INET)
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), address->ai_addrlen) != 0) {
    // Composed before the socket is closed, because close may change errno.
    error = "cannot receive on " +
            (url.group.empty() ? std::string("every address") : "'" + url.group + "'") + " port " +
            std::to_string(url.port) + ": " + errno_text();
    ::close(fd);
    return -1;
  }
  if (multicast && !join(fd, addr, address->ai_addrlen, url, interface, ifindex, error)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Takes ownership of fd. The slots lie in one block of slots * kSlotSize bytes, allocated once,
// and arrival times count from this construction rather than from start().
LiveReceiver::LiveReceiver(int fd, size_t slots)
    : fd_(fd),
      start_(monotonic_seconds()),
      storage_(slots * kSlotSize),
      sizes_(slots),
      cut_(slots),
      arrivals_(slots),
      scratch_(kSlotSize) {}

// The thread has to end before the descriptor is closed, since it still polls and reads it.
LiveReceiver::~LiveReceiver() {
  stop();
  if (fd_ >= 0) ::close(fd_);
}

// The flag is cleared before the thread exists; set, it would end run() at once.
void LiveReceiver::start() {
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

// May be called again, as the destructor does after run: a joined thread is no longer joinable.
// The thread looks at the flag at least after each 50 ms poll, so the join is short.
void LiveReceiver::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

// Takes up to 64 waiting datagrams in one system call, straight into consecutive slots. The slots
// from first on must be free and must not run past the ring's end, as there is no wrap here.
size_t LiveReceiver::receive_batch(size_t first, size_t count) {
  constexpr size_t kBatch = 64;
  mmsghdr messages[kBatch];
  iovec vectors[kBatch];
  count = std::min(count, kBatch);
  for (size_t i = 0; i < count; ++i) {
    vectors[i] = {storage_.data() + (first + i) * kSlotSize, kSlotSize};
    messages[i] = {};
    messages[i].msg_hdr.msg_iov = &vectors[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  const int n = ::recvmmsg(fd_, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
  // An empty socket and an error both end the batch with nothing taken.
  if (n <= 0) return 0;
  // One time serves the whole batch.
  const double arrival = monotonic_seconds() - start_;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    sizes_[first + i] = messages[i].msg_len;
    // The kernel sets MSG_TRUNC when a datagram was longer than its slot; the size is then what
    // was stored.
    cut_[first + i] = (messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0;
    arrivals_[first + i] = arrival;
  }
  return static_cast<size_t>(n);
}

// Waits once for data, then empties the socket batch by batch. The result counts the datagrams
// stored in the ring, not those dropped as overruns.
size_t LiveReceiver::receive(int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return 0;
  const size_t slots = sizes_.size();
  size_t taken = 0;
  while (!stopping_.load(std::memory_order_relaxed)) {
    size_t tail = 0, room = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Room is the free run up to the ring's end. With 8 slots, head 6 and count 1, tail is 7 and
      // room 1; once that slot is filled, tail is 0 and room 6. A take() in between does not move
      // tail, because it adds to head what it subtracts from count.
      tail = (head_ + count_) % slots;
      room = std::min(slots - count_, slots - tail);
    }
    if (room == 0) {
      // The program fell behind: the datagram is taken from the socket and counted.
      if (::recv(fd_, scratch_.data(), scratch_.size(), MSG_DONTWAIT) < 0) break;
      overruns_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    // Filled without the lock: slots outside head and count belong to this thread until count_
    // grows, and take() does not look at them before.
    const size_t n = receive_batch(tail, room);
    if (n == 0) break;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      count_ += n;
    }
    ready_.notify_one();
    taken += n;
  }
  return taken;
}

void LiveReceiver::run() {
  while (!stopping_.load(std::memory_order_relaxed)) receive(50);
}

// Waits up to timeout seconds for the ring to hold something, then hands over what it holds at
// that moment, oldest first. Returns 0 when the wait ran out; with a timeout of 0 it does not
// wait.
size_t LiveReceiver::take(double timeout, const std::function<void(const Datagram&)>& take) {
  const size_t slots = sizes_.size();
  size_t first = 0, n = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait_for(lock, std::chrono::duration<double>(timeout), [this] { return count_ != 0; });
    first = head_;
    n = count_;
  }
  // The callback runs without the lock, so reception goes on meanwhile. These slots still count as
  // full and are not overwritten, but a Datagram's data is good only until take() returns.
  for (size_t i = 0; i < n; ++i) {
    const size_t slot = (first + i) % slots;
    take(Datagram{storage_.data() + slot * kSlotSize, sizes_[slot], cut_[slot] != 0,
                  arrivals_[slot]});
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The slots are released together after the last callback: with 8 slots, head 6 and n 3, head
  // becomes 1.
  head_ = (head_ + n) % slots;
  count_ -= n;
  return n;
}

// render_live_summary_text looks these keys up by name, so the two change together.
Json live_summary_json(const LiveCounters& c, bool rtp, double seconds) {
  Json live;
  live["protocol"] = rtp ? "rtp" : "udp";
  live["seconds"] = seconds;
  live["datagrams"] = c.datagrams;
  live["not_whole_packets"] = c.not_whole;
  live["packets_without_sync"] = c.no_sync;
  live["rtp_invalid"] = c.rtp_invalid;
  live["rtp_lost"] = c.rtp_lost;
  live["rtp_out_of_order"] = c.rtp_out_of_order;
  live["overruns"] = c.overruns;
  return live;
}

std::string render_live_summary_text(const Json& live) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", live["seconds"].get<double>());
  // Reads a counter by its key, which has to be present: the lookup on a const object does not add
  // a missing one.
  auto n = [&live](const char* key) { return std::to_string(live[key].get<uint64_t>()); };
  std::string out = "  live: " + live["protocol"].get<std::string>() + ", " + seconds + ", " +
                    n("datagrams") + " datagrams, " + n("not_whole_packets") +
                    " not whole packets, " + n("packets_without_sync") +
                    " packets without sync byte, " + n("overruns") + " overruns";
  if (live["protocol"] == "rtp")
    out += "; RTP: " + n("rtp_lost") + " lost, " + n("rtp_out_of_order") + " out of order, " +
           n("rtp_invalid") + " invalid";
  return out + "\n";
}

namespace {

constexpr double kLiveProgressInterval = 1.0;
// Bounds how long a silent input delays the look at signals, the duration and the progress line.
constexpr double kTakeTimeout = 0.1;

// SIGINT and SIGTERM, while live input runs, read from a descriptor rather than delivered: the
// run ends between two datagrams and the summary is written. A signal the program was started
// ignoring (a background job's SIGINT) stays ignored.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
        sigaddset(&set_, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    // The signals have to be blocked by now: an unblocked one would be delivered instead of
    // waiting for the descriptor. Not blocking on read lets drained() stop when nothing is
    // pending.
    fd_ = ::signalfd(-1, &set_, SFD_NONBLOCK | SFD_CLOEXEC);
  }
  ~StopSignals() {
    // Signals that came while the summary was written are taken here, not delivered.
    drained();
    if (fd_ >= 0) ::close(fd_);
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True when a signal came since the last call.
  bool drained() {
    // Reads until nothing is pending, so several signals give one true. Without a descriptor the
    // answer is false.
    bool any = false;
    signalfd_siginfo info;
    while (fd_ >= 0 && ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
      any = true;
    return any;
  }

 private:
  sigset_t set_;
  sigset_t previous_;
  int fd_ = -1;
};

// Writes a line on a descriptor only when it takes it at once: the progress line never holds
// the run up.
void write_if_ready(int fd, const std::string& text) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0)
    (void)!::write(fd, text.data(), text.size());
}

// The packet source for one URL. open makes the receiver that run uses up; run leaves the counters
// and the duration that summary_fields and errors report.
class LiveFeed : public PacketFeed {
 public:
  LiveFeed(const AppOptions& options, const std::string& name, const LiveUrl& url)
      : options_(options), name_(name), url_(url) {}

  bool open(std::FILE* err) override {
    err_ = err;
    std::string error;
    const int fd = open_live_socket(url_, options_.live.interface, error);
    if (fd < 0) {
      say(err, "'" + name_ + "': " + error);
      return false;
    }
    // The receiver owns the socket from here on and closes it.
    receiver_ = std::make_unique<LiveReceiver>(fd);
    return true;
  }

  // Feeds packets until the core is done, a signal comes or the duration is over, then empties the
  // ring. Succeeds if at least one datagram came, even if no packet could be cut from it.
  int run(const Push& push, const DumpCore& core) override {
    const int err_fd = ::fileno(err_);
    const bool terminal = ::isatty(err_fd) != 0;
    const bool progress = !options_.quiet && (terminal || options_.live.progress);
    // Caught from before the notice (a signal sent upon it ends the run cleanly), blocked before
    // the receiver's thread starts (which inherits the mask), and until the feed ends, after the
    // summary is written.
    signals_ = std::make_unique<StopSignals>();
    StopSignals& signals = *signals_;
    if (!options_.quiet) {
      const std::string until = options_.live.duration > 0
                                    ? "for " + render_json(Json(options_.live.duration)) + " s"
                                    : std::string("until interrupted");
      say(err_, name_ + ": receiving " + until);
      std::fflush(err_);
    }
    // Shared by the two lambdas: take sets it before splitting a datagram, so each packet is
    // pushed with the arrival time of the datagram it came in.
    std::optional<double> arrival;
    DatagramSplitter splitter(url_.rtp, [&](const uint8_t* packet) { push(packet, arrival); });
    receiver_->start();
    // The receiver's own zero, so the duration and the arrival times are measured from the same
    // moment.
    const double start = receiver_->start_time();
    double last_progress = start;
    uint64_t last_bytes = 0;
    bool shown = false;
    auto take = [&](const Datagram& d) {
      arrival = d.arrival;
      splitter.push(d.data, d.size, d.cut);
    };
    while (!core.done()) {
      const double now = monotonic_seconds();
      if (signals.drained()) break;
      double wait = kTakeTimeout;
      if (options_.live.duration > 0) {
        const double left = start + options_.live.duration - now;
        if (left <= 0) break;
        // The last wait is cut to the time left: at 9.95 s of a 10 s run it is 0.05 s instead of
        // 0.1 s.
        wait = std::min(wait, left);
      }
      // Nothing for a whole wait: the measurement's clock moves on to when the wait began, which
      // no datagram taken later can precede.
      if (receiver_->take(wait, take) == 0 && silence_) silence_(now - start);
      if (progress && now - last_progress >= kLiveProgressInterval) {
        const LiveCounters& c = splitter.counters();
        char line[256];
        // The rate covers the time since the last line: 1250000 bytes in 1 s show as 10.00 Mbit/s.
        // On a terminal the line returns to its start and erases its old tail; elsewhere each one
        // ends with a newline.
        std::snprintf(line, sizeof line, "%s%s: %s: %.2f Mbit/s, %llu packets, %llu errors%s",
                      terminal ? "\r" : "", kProgram, name_.c_str(),
                      static_cast<double>(c.bytes - last_bytes) * 8 / (now - last_progress) / 1e6,
                      static_cast<unsigned long long>(c.packets),
                      static_cast<unsigned long long>(core.summary().errors() + c.errors() +
                                                      receiver_->overruns()),
                      terminal ? "\033[K" : "\n");
        write_if_ready(err_fd, line);
        shown = true;
        last_progress = now;
        last_bytes = c.bytes;
      }
    }
    // Stopped before the ring is emptied, so that nothing new comes in and the loop below ends.
    receiver_->stop();
    // What the ring still holds was received before the end.
    while (receiver_->take(0, take) != 0) {
    }
    seconds_ = monotonic_seconds() - start;
    if (shown && terminal) write_if_ready(err_fd, "\r\033[K");
    counters_ = splitter.counters();
    // Overruns are counted by the receiver, not the splitter, so they are fetched before it is
    // destroyed.
    counters_.overruns = receiver_->overruns();
    receiver_.reset();
    if (counters_.datagrams != 0) return kExitOk;
    say(err_, "'" + name_ + "': nothing received");
    return kExitInputError;
  }

  void summary_fields(Json& summary) const override {
    summary["bytes"] = counters_.bytes;
    summary["packet_size"] = kTsPacketSize;
    // Fixed values: packet starts follow from the datagrams, so there is no sync search whose
    // losses could be counted.
    summary["sync_losses"] = 0;
    summary["truncated"] = false;
    summary["live"] = live_summary_json(counters_, url_.rtp, seconds_);
  }

  uint64_t errors() const override { return counters_.errors(); }

 private:
  // A reference: the options have to outlive the feed.
  const AppOptions& options_;
  std::string name_;
  LiveUrl url_;
  std::FILE* err_ = stderr;
  // Declared before receiver_ and so destroyed after it: the receiver's thread is gone when the
  // signal mask is restored.
  std::unique_ptr<StopSignals> signals_;
  std::unique_ptr<LiveReceiver> receiver_;
  LiveCounters counters_;
  double seconds_ = 0;
};

}  // namespace

// The URL also serves as the input's name. The feed lives until dump_feed has returned, which
// keeps the stop signals blocked until then.
int dump_live(const AppOptions& options, const std::string& name, XmltvGuide* guide, std::FILE* out,
              std::FILE* err) {
  std::string error;
  const std::optional<LiveUrl> url = parse_live_url(name, error);
  if (!url) {
    say(err, "bad URL '" + name + "': " + error);
    return kExitInputError;
  }
  LiveFeed feed(options, name, *url);
  return dump_feed(options, name, feed, guide, out, err);
}

}  // namespace zddump
