// private_command (0xFF): an identifier and private bytes, which the decoded record carries right
// behind itself in its own allocation.
#include <zederi9/splice/private_command.h>

#include "internal/c_alloc.h"
#include "internal/codec.h"
#include "splice/splice_common.h"

namespace {

// Converts a private command between its bytes and a record whose private bytes share its
// allocation when decoded. make allocates, parse fills the record and points p_private_bytes
// behind it, and one free releases both. For generation, size comes before write and the bytes may
// lie anywhere.
struct PrivateCommand {
  static constexpr uint8_t kType = 0xFF;
  using Record = sectab_private_command_t;
  static Record* make(zd::Reader bytes) noexcept {
    // The size includes the 4 identifier bytes, which parse does not store behind the record, so
    // the private bytes fit with room to spare.
    return static_cast<Record*>(std::calloc(1, sizeof(Record) + bytes.size()));
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_identifier = in.u32();
    r.i_private_length = static_cast<uint16_t>(in.remaining());
    r.p_private_bytes = zd::bytes_behind(r);
    return !in.failed() && in.copy(r.p_private_bytes, in.remaining());
  }
  static void release(Record* r) noexcept { std::free(r); }
  static long size(const Record& r) noexcept {
    // A null pointer is accepted only with a zero length, since write copies i_private_length
    // bytes from it.
    if (r.p_private_bytes == nullptr && r.i_private_length != 0) return -1;
    return 4L + r.i_private_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put32(r.i_identifier);
    out.put_bytes(r.p_private_bytes, r.i_private_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_private_command_t* sectab_private_command_decode(const sectab_sis_t* p_sis) {
  return zd::splice::decode_command<PrivateCommand>(p_sis);
}

SECTAB_API bool sectab_private_command_generate(sectab_sis_t* p_sis,
                                                const sectab_private_command_t* p_command) {
  return zd::splice::generate_command<PrivateCommand>(p_sis, p_command);
}

SECTAB_API void sectab_private_command_delete(sectab_private_command_t* p_command) {
  std::free(p_command);
}

}  // extern "C"
