#include "ts_input.h"

#include <zederi9/packet_sync.h>

#include <cstring>

namespace zddump {

namespace {
constexpr size_t kBufferSize = 1 << 20;
// What the sync rule looks at: a sync byte and the three units after it, at the largest size.
constexpr size_t kSyncWindow = 4 * 204;
}  // namespace

PacketReader::PacketReader(Source source, Notice notice)
    : source_(std::move(source)), notice_(std::move(notice)), buf_(kBufferSize) {}

// Makes at least `want` bytes available from pos_ (fewer only at the end of the input). The
// bytes of the last packet's unit after its sync byte are kept: a lost sync byte is searched
// for again from there.
bool PacketReader::fill(size_t want) {
  if (end_ - pos_ >= want) return true;
  const size_t keep = has_resume_ && resume_ < pos_ ? resume_ : pos_;
  if (keep > 0) {
    std::memmove(buf_.data(), buf_.data() + keep, end_ - keep);
    consumed_ += keep;
    end_ -= keep;
    pos_ -= keep;
    if (has_resume_) resume_ -= keep;
  }
  while (!eof_ && end_ - pos_ < want) {
    size_t n = source_(buf_.data() + end_, buf_.size() - end_);
    if (n == 0) eof_ = true;
    end_ += n;
  }
  return end_ - pos_ >= want;
}

// Moves pos_ to the next sync byte from pos_ on that starts packets of `unit` bytes (0: of any
// size, which size_ then holds). Each sync byte is judged with the whole window of the rule
// after it, or with what the input still holds at its end. False when no packet is left.
bool PacketReader::find_sync(int unit) {
  while (true) {
    fill(kSyncWindow);
    size_t offset = 0;
    int found_unit = 0;
    const sectab_packet_sync_result_t found =
        sectab_packet_sync(buf_.data() + pos_, end_ - pos_, unit, &offset, &found_unit);
    if (found == SECTAB_PACKET_SYNC_NONE) {
      pos_ = end_;
      if (eof_) return false;
      continue;
    }
    pos_ += offset;
    if (found == SECTAB_PACKET_SYNC_FOUND && (eof_ || end_ - pos_ >= kSyncWindow)) {
      size_ = found_unit;
      return true;
    }
    // Judged on fewer bytes than the rule looks at: again, with the bytes that follow. At the
    // end of the input a sync byte whose unit is not whole starts no packet.
    if (eof_) return false;
    fill(end_ - pos_ + 1);
  }
}

bool PacketReader::detect() {
  detected_ = true;
  if (!find_sync(0)) {
    size_ = 0;
    return false;
  }
  const uint64_t off = bytes_read();
  // A 192-byte unit carries its 4-byte timestamp before the sync byte.
  if (off > 0 && !(size_ == 192 && off == 4))
    notice_("skipped " + std::to_string(off) + " bytes before the first packet");
  return true;
}

int PacketReader::packet_size() {
  if (!detected_) detect();
  return size_;
}

// Looks for the packets again after a missing sync byte, from just after the last sync byte
// taken: a short packet hides the sync byte of the next one inside its unit.
bool PacketReader::resync() {
  ++sync_losses_;
  const uint64_t lost_at = bytes_read();
  pos_ = has_resume_ ? resume_ : pos_ + 1;
  has_resume_ = false;
  if (find_sync(size_)) {
    notice_("sync lost at byte " + std::to_string(lost_at) + ", resynchronised at byte " +
            std::to_string(bytes_read()));
    return true;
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
    // Move to the next unit; a short tail after the 188 bytes (timestamp or parity of the
    // last unit) does not matter.
    fill(static_cast<size_t>(size_));
    size_t step = end_ - pos_ < static_cast<size_t>(size_) ? 188 : static_cast<size_t>(size_);
    const uint8_t* packet = buf_.data() + pos_;
    resume_ = pos_ + 1;
    has_resume_ = true;
    pos_ += step;
    ++packets_;
    return packet;
  }
}

}  // namespace zddump
