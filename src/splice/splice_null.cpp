// splice_null (0x00) and bandwidth_reservation (0x07): commands of no bytes.
#include <zederi9/splice/bandwidth_reservation.h>
#include <zederi9/splice/splice_null.h>

#include "internal/c_alloc.h"
#include "splice/splice_common.h"

namespace {

// Supplies the command interface of the shared frames for commands whose type is all they say, so
// one template serves both types and the records hold nothing taken from bytes. Decoding yields a
// zeroed record that the matching delete function frees; generating sets a command of length 0 on
// the SIS record.
template <class R, uint8_t Type>
struct EmptyCommand {
  static constexpr uint8_t kType = Type;
  using Record = R;
  static Record* make(zd::Reader) noexcept { return zd::zeroed<Record>(); }
  // Nothing is read, so decode_command accepts only a command of zero bytes: a leftover byte fails
  // its empty() test.
  static bool parse(zd::Reader&, Record&) noexcept { return true; }
  static void release(Record* r) noexcept { std::free(r); }
  static long size(const Record&) noexcept { return 0; }
  static void write(zd::Writer&, const Record&) noexcept {}
};
using SpliceNull = EmptyCommand<sectab_splice_null_t, 0x00>;
using BandwidthReservation = EmptyCommand<sectab_bandwidth_reservation_t, 0x07>;

}  // namespace

extern "C" {

SECTAB_API sectab_splice_null_t* sectab_splice_null_decode(const sectab_sis_t* p_sis) {
  return zd::splice::decode_command<SpliceNull>(p_sis);
}

SECTAB_API bool sectab_splice_null_generate(sectab_sis_t* p_sis, const sectab_splice_null_t*) {
  // The caller's record is ignored and may be null; generate_command refuses a null record, so
  // this constant takes its place.
  static const sectab_splice_null_t none{};
  return zd::splice::generate_command<SpliceNull>(p_sis, &none);
}

SECTAB_API void sectab_splice_null_delete(sectab_splice_null_t* p_null) { std::free(p_null); }

SECTAB_API sectab_bandwidth_reservation_t* sectab_bandwidth_reservation_decode(
    const sectab_sis_t* p_sis) {
  return zd::splice::decode_command<BandwidthReservation>(p_sis);
}

SECTAB_API bool sectab_bandwidth_reservation_generate(sectab_sis_t* p_sis,
                                                      const sectab_bandwidth_reservation_t*) {
  // As for splice_null, a constant replaces the ignored argument.
  static const sectab_bandwidth_reservation_t none{};
  return zd::splice::generate_command<BandwidthReservation>(p_sis, &none);
}

SECTAB_API void sectab_bandwidth_reservation_delete(sectab_bandwidth_reservation_t* p_reservation) {
  std::free(p_reservation);
}

}  // extern "C"
