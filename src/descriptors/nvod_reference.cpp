// NVOD reference descriptor (0x4B, ETSI EN 300 468): (transport_stream_id, original_network_id,
// service_id) entries of six bytes each.
#include <zederi9/descriptors/nvod_reference.h>

#include "internal/codec.h"

namespace {

// Converts between a descriptor payload and a record of six-byte entries. Decoding checks the
// payload size in accepts and derives the entry count from it in parse, since no count is stored
// on the wire. For generation, length and write both take their count from carried, so the size
// announced and the bytes written agree.
constexpr uint8_t kCapacity = 43;    // entries the record holds
constexpr uint8_t kMaxCarried = 42;  // entries a 255-byte descriptor holds

struct NvodReference {
  static constexpr uint8_t kTag = 0x4B;
  using Record = sectab_nvod_reference_dr_t;

  static bool accepts(zd::Reader payload) noexcept {
    // An empty payload or a trailing partial entry is refused: 12 bytes pass, 0 and 13 do not.
    return payload.size() >= 6 && payload.size() % 6 == 0;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    // The largest multiple of six within 255 bytes is 252, giving 42 entries, so the loop stays
    // inside the record's array.
    record.i_references = static_cast<uint8_t>(in.size() / 6);
    for (size_t i = 0; i < record.i_references; ++i) {
      record.p_nvod_references[i].i_transport_stream_id = in.u16();
      record.p_nvod_references[i].i_original_network_id = in.u16();
      record.p_nvod_references[i].i_service_id = in.u16();
    }
    return !in.failed();
  }
  static void clamp(Record& record) noexcept {
    // Lowers the count in the record itself, 200 becoming 43, whereas carried only limits what is
    // written.
    if (record.i_references > kCapacity) record.i_references = kCapacity;
  }
  // A full record (43 entries, 258 bytes) cannot be carried whole: the first 42 are.
  static size_t carried(const Record& record) noexcept {
    return record.i_references < kMaxCarried ? record.i_references : kMaxCarried;
  }
  static int length(const Record& record) noexcept { return 6 * static_cast<int>(carried(record)); }
  static void write(zd::Writer& out, const Record& record) noexcept {
    for (size_t i = 0; i < carried(record); ++i) {
      out.put16(record.p_nvod_references[i].i_transport_stream_id);
      out.put16(record.p_nvod_references[i].i_original_network_id);
      out.put16(record.p_nvod_references[i].i_service_id);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_nvod_reference_dr_t* sectab_DecodeNVODReferenceDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<NvodReference>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenNVODReferenceDr(sectab_nvod_reference_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<NvodReference>(p_decoded, b_duplicate);
}

}  // extern "C"
