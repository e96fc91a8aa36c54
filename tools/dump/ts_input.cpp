#include "ts_input.h"

#include <cstring>

namespace zddump {

namespace {
constexpr size_t kBufferSize = 1 << 20;
constexpr int kSizes[] = {188, 192, 204};
constexpr int kConfirm = 5;  // sync bytes in a row that establish a packet size
}  // namespace

PacketReader::PacketReader(Source source, Notice notice)
    : source_(std::move(source)), notice_(std::move(notice)), buf_(kBufferSize) {}

// Makes at least `want` bytes available from pos_ (fewer only at the end of the input).
bool PacketReader::fill(size_t want) {
  if (end_ - pos_ >= want) return true;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    consumed_ += pos_;
    end_ -= pos_;
    pos_ = 0;
  }
  while (!eof_ && end_ < want) {
    size_t n = source_(buf_.data() + end_, buf_.size() - end_);
    if (n == 0) eof_ = true;
    end_ += n;
  }
  return end_ - pos_ >= want;
}

// Whether sync bytes stand at `at`, `at + size`, ... for `count` packets, or for as many as the
// input still holds when it ends first.
bool PacketReader::synced_at(size_t at, int size, int count) {
  int seen = 0;
  for (int k = 0; k < count; ++k) {
    size_t p = at + static_cast<size_t>(k) * static_cast<size_t>(size);
    if (p >= end_) break;
    if (buf_[p] != 0x47) return false;
    ++seen;
  }
  return seen >= 1;
}

bool PacketReader::detect() {
  detected_ = true;
  fill(204 * (kConfirm + 1));
  const size_t avail = end_ - pos_;
  for (size_t off = 0; off < 204 && off < avail; ++off) {
    if (buf_[pos_ + off] != 0x47) continue;
    for (int s : kSizes) {
      if (!synced_at(pos_ + off, s, kConfirm)) continue;
      size_ = s;
      // A 192-byte unit carries its 4-byte timestamp before the sync byte.
      if (off > 0 && !(s == 192 && off == 4))
        notice_("skipped " + std::to_string(off) + " bytes before the first packet");
      pos_ += off;
      return true;
    }
  }
  size_ = 0;
  return false;
}

int PacketReader::packet_size() {
  if (!detected_) detect();
  return size_;
}

// Looks for the next place where sync bytes stand at packet spacing again.
bool PacketReader::resync() {
  ++sync_losses_;
  const uint64_t lost_at = bytes_read();
  while (true) {
    if (!fill(static_cast<size_t>(size_) * kConfirm + 188)) {
      if (end_ - pos_ < 188) break;
    }
    size_t limit = end_ - pos_;
    for (size_t off = 1; off < limit; ++off) {
      size_t at = pos_ + off;
      if (buf_[at] != 0x47) continue;
      if (!synced_at(at, size_, kConfirm)) continue;
      pos_ = at;
      notice_("sync lost at byte " + std::to_string(lost_at) + ", resynchronised at byte " +
              std::to_string(bytes_read()));
      return true;
    }
    pos_ = end_ > 0 ? end_ - 1 : end_;
    if (eof_) break;
  }
  notice_("sync lost at byte " + std::to_string(lost_at) + ", no packet after it");
  pos_ = end_;
  return false;
}

const uint8_t* PacketReader::next() {
  if (!detected_ && !detect()) return nullptr;
  if (size_ == 0) return nullptr;
  while (true) {
    if (!fill(188)) {
      if (end_ > pos_ && !truncated_) {
        truncated_ = true;
        notice_("truncated last packet at byte " + std::to_string(bytes_read()) + " (" +
                std::to_string(end_ - pos_) + " of 188 bytes)");
      }
      pos_ = end_;
      return nullptr;
    }
    if (buf_[pos_] != 0x47) {
      if (!resync()) return nullptr;
      continue;
    }
    const uint8_t* packet = buf_.data() + pos_;
    // Move to the next unit; a short tail after the 188 bytes (timestamp or parity of the
    // last unit) does not matter.
    fill(static_cast<size_t>(size_));
    size_t step = end_ - pos_ < static_cast<size_t>(size_) ? 188 : static_cast<size_t>(size_);
    packet = buf_.data() + pos_;
    pos_ += step;
    ++packets_;
    return packet;
  }
}

}  // namespace zddump
