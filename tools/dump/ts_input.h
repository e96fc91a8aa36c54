// Reading a transport stream from a file or a pipe: packet size detection (188, 192 with a
// 4-byte timestamp prefix, 204 with 16 Reed-Solomon bytes) and resynchronisation on loss of
// sync, both by the library's sync rule (zederi9/packet_sync.h), and a report of a truncated
// last packet. Memory stays constant whatever the input size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zddump {

class PacketReader {
 public:
  // Reads up to n bytes into buf; returns 0 at the end of the input.
  using Source = std::function<size_t(uint8_t* buf, size_t n)>;
  // Receives what the reader has to say about the input (sync lost, resynchronised, ...).
  using Notice = std::function<void(const std::string&)>;

  PacketReader(Source source, Notice notice);

  // The next 188-byte packet, or null at the end of the input. The pointer stays valid until
  // the next call.
  const uint8_t* next();

  // 188, 192 or 204 once detected; 0 when the input holds no transport stream.
  int packet_size();
  uint64_t bytes_read() const { return consumed_ + pos_; }
  uint64_t packets() const { return packets_; }
  uint64_t sync_losses() const { return sync_losses_; }
  bool truncated() const { return truncated_; }

 private:
  bool fill(size_t want);
  bool detect();
  bool find_sync(int unit);
  bool resync();

  Source source_;
  Notice notice_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;         // next unread byte in buf_
  size_t end_ = 0;         // one past the last valid byte in buf_
  uint64_t consumed_ = 0;  // bytes discarded from the front of buf_ so far
  bool eof_ = false;
  bool detected_ = false;
  int size_ = 0;  // packet spacing
  bool has_resume_ = false;
  size_t resume_ = 0;  // in buf_, just after the last sync byte taken: kept for a resync
  uint64_t packets_ = 0;
  uint64_t sync_losses_ = 0;
  bool truncated_ = false;
};

}  // namespace zddump
