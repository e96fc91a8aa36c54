// Shared by the live input's tests and benchmark: RTP packets built here (RFC 3550, written
// independently of the tool's reader), a capture cut into datagrams, a UDP sender on the
// loopback interface (unicast, or multicast looped back on it) and free ports.
#pragma once

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zdlive_test {

using Bytes = std::vector<uint8_t>;

struct RtpShape {
  uint8_t csrc_count = 0;        // CSRC identifiers after the fixed header
  bool extension = false;        // a header extension of `extension_words` 32-bit words
  uint16_t extension_words = 0;  //
  uint8_t padding = 0;           // padding bytes at the end, the last one counting them
};

// An RTP packet of version 2, payload type 33 (MPEG-2 transport stream), around the payload.
inline Bytes rtp_datagram(uint16_t sequence, const Bytes& payload, const RtpShape& shape = {}) {
  Bytes d = {static_cast<uint8_t>(0x80 | (shape.padding ? 0x20 : 0) | (shape.extension ? 0x10 : 0) |
                                  (shape.csrc_count & 0x0F)),
             33,
             static_cast<uint8_t>(sequence >> 8),
             static_cast<uint8_t>(sequence),
             0x00,
             0x01,
             0x5F,
             0x90,  // timestamp
             0x12,
             0x34,
             0x56,
             0x78};  // SSRC
  for (int i = 0; i < shape.csrc_count * 4; ++i) d.push_back(0xC5);
  if (shape.extension) {
    d.insert(d.end(), {0xBE, 0xDE, static_cast<uint8_t>(shape.extension_words >> 8),
                       static_cast<uint8_t>(shape.extension_words)});
    for (int i = 0; i < shape.extension_words * 4; ++i) d.push_back(0xEE);
  }
  d.insert(d.end(), payload.begin(), payload.end());
  if (shape.padding) {
    for (int i = 1; i < shape.padding; ++i) d.push_back(0x00);
    d.push_back(shape.padding);
  }
  return d;
}

// The capture cut into datagrams of `per_datagram` packets (the last one may hold fewer).
inline std::vector<Bytes> datagrams_of(const Bytes& ts, size_t per_datagram) {
  std::vector<Bytes> out;
  const size_t step = per_datagram * 188;
  for (size_t i = 0; i < ts.size(); i += step)
    out.emplace_back(ts.begin() + static_cast<long>(i),
                     ts.begin() + static_cast<long>(std::min(ts.size(), i + step)));
  return out;
}

// A numeric address and port as a socket address.
inline bool socket_address(const std::string& host, uint16_t port, sockaddr_storage& out,
                           socklen_t& size) {
  out = {};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    size = sizeof *v4;
    return true;
  }
  if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    size = sizeof *v6;
    return true;
  }
  return false;
}

// Sends datagrams to one address; a multicast group goes out on the loopback interface and is
// looped back to the host's own sockets.
class UdpSender {
 public:
  // Sent from the loopback address unless `from` says another (a source-specific join names
  // its source).
  UdpSender(const std::string& host, uint16_t port, const std::string& from = "") {
    if (!socket_address(host, port, to_, to_size_)) return;
    fd_ = ::socket(to_.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_storage source;
    socklen_t source_size = 0;
    socket_address(!from.empty()              ? from
                   : to_.ss_family == AF_INET ? "127.0.0.1"
                                              : "::1",
                   0, source, source_size);
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&source), source_size);
    const int one = 1;
    const unsigned lo = ::if_nametoindex("lo");
    if (to_.ss_family == AF_INET) {
      ip_mreqn mreq{};
      mreq.imr_ifindex = static_cast<int>(lo);
      ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &mreq, sizeof mreq);
      ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &one, sizeof one);
    } else {
      ::setsockopt(fd_, IPPROTO_IPV6, IPV6_MULTICAST_IF, &lo, sizeof lo);
      ::setsockopt(fd_, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &one, sizeof one);
    }
    const int buffer = 4 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  }
  ~UdpSender() {
    if (fd_ >= 0) ::close(fd_);
  }
  UdpSender(const UdpSender&) = delete;
  UdpSender& operator=(const UdpSender&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool send(const Bytes& d) const {
    return ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to_),
                    to_size_) == static_cast<ssize_t>(d.size());
  }

 private:
  int fd_ = -1;
  sockaddr_storage to_{};
  socklen_t to_size_ = 0;
};

// A UDP port free on the address at the time of asking (the kernel's choice of an ephemeral
// port); 0 when the address cannot be bound at all.
inline uint16_t free_udp_port(const std::string& host) {
  sockaddr_storage a;
  socklen_t size = 0;
  if (!socket_address(host, 0, a, size)) return 0;
  const int fd = ::socket(a.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&a)->sin_port
                                        : reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
  ::close(fd);
  return port;
}

// True when this host delivers a datagram sent to the group on the loopback interface to a
// socket that joined it there (from `source` alone when it is given): test hosts differ.
inline bool multicast_loopback_works(const std::string& group, const std::string& source = "") {
  const uint16_t port = free_udp_port(group);
  sockaddr_storage g, s;
  socklen_t gsize = 0, ssize = 0;
  if (port == 0 || !socket_address(group, port, g, gsize)) return false;
  const int fd = ::socket(g.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int level = g.ss_family == AF_INET6 ? IPPROTO_IPV6 : IPPROTO_IP;
  bool joined = false;
  if (source.empty()) {
    group_req req{};
    req.gr_interface = ::if_nametoindex("lo");
    std::memcpy(&req.gr_group, &g, gsize);
    joined = ::setsockopt(fd, level, MCAST_JOIN_GROUP, &req, sizeof req) == 0;
  } else if (socket_address(source, 0, s, ssize)) {
    group_source_req req{};
    req.gsr_interface = ::if_nametoindex("lo");
    std::memcpy(&req.gsr_group, &g, gsize);
    std::memcpy(&req.gsr_source, &s, ssize);
    joined = ::setsockopt(fd, level, MCAST_JOIN_SOURCE_GROUP, &req, sizeof req) == 0;
  }
  bool received = false;
  if (joined && ::bind(fd, reinterpret_cast<sockaddr*>(&g), gsize) == 0) {
    UdpSender sender(group, port);
    pollfd p{fd, POLLIN, 0};
    received = sender.send(Bytes(188, 0x47)) && ::poll(&p, 1, 500) == 1;
  }
  ::close(fd);
  return received;
}

}  // namespace zdlive_test
