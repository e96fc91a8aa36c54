// time_signal (0x06): one splice_time.
#include <zederi9/splice/time_signal.h>

#include "internal/c_alloc.h"
#include "splice/splice_common.h"

namespace {

// Translates a time_signal, whose whole content is one splice_time, between command bytes and a
// record through the shared decode and generate frames. The record owns nothing else, so a plain
// free releases it.
struct TimeSignal {
  static constexpr uint8_t kType = 0x06;
  using Record = sectab_time_signal_t;
  static Record* make(zd::Reader) noexcept { return zd::zeroed<Record>(); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.splice_time = zd::splice::read_splice_time(in);
    // Catches a command that is empty or sets time_specified_flag with fewer than 5 bytes.
    return !in.failed();
  }
  static void release(Record* r) noexcept { std::free(r); }
  // 5 bytes with a time, 1 without; write() makes the same choice from the same flag.
  static long size(const Record& r) noexcept { return zd::splice::splice_time_size(r.splice_time); }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::splice::write_splice_time(out, r.splice_time);
  }
};

}  // namespace

// legacy_extent uses this to find whether a 0xFFF command takes 1 or 5 bytes.
long zd::splice::time_signal_extent(Reader in) noexcept { return extent_of<TimeSignal>(in); }

extern "C" {

SECTAB_API sectab_time_signal_t* sectab_time_signal_decode(const sectab_sis_t* p_sis) {
  return zd::splice::decode_command<TimeSignal>(p_sis);
}

SECTAB_API bool sectab_time_signal_generate(sectab_sis_t* p_sis,
                                            const sectab_time_signal_t* p_signal) {
  return zd::splice::generate_command<TimeSignal>(p_sis, p_signal);
}

SECTAB_API void sectab_time_signal_delete(sectab_time_signal_t* p_signal) { std::free(p_signal); }

}  // extern "C"
