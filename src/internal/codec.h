// The descriptor decode and generate frame, written once and generic over a codec's traits.
//
// A codec is a struct with:
//   static constexpr uint8_t kTag;                       the descriptor_tag
//   using Record = sectab_<name>_dr_t;                    the decoded record
//   static bool accepts(Reader payload);                  the length rule (may peek at bytes)
//   static bool parse(Reader& payload, Record& record);   fills a zero-filled record; false
//                                                         refuses the descriptor
//   static int length(const Record& record);              the payload length to generate;
//                                                         negative (or above 255) refuses
//   static void write(Writer& out, const Record& record); writes exactly length() bytes
// and optionally:
//   static size_t allocation_size(Reader payload);        for records that carry bytes behind
//                                                         themselves in the same allocation
//   static void clamp(Record& record);                    writes a clamped count back
//   static size_t duplicate_size(const Record& record);   bytes copied by b_duplicate
//   static void rebase_duplicate(Record& copy, const Record& original);
//                                                         moves pointers that pointed into the
//                                                         original's own block onto the copy
//   static bool claims(const sectab_descriptor_t& d);     replaces the tag test, for
//                                                         codecs that accept a second tag or
//                                                         test the length with the tag,
//                                                         before the cached record
// Decoders without a generator define only kTag, Record, accepts and parse.
// PayloadBytesCodec below is a ready codec for records that hold the whole payload as raw bytes.
#pragma once

#include <zederi9/descriptor.h>

#include <concepts>
#include <cstdlib>
#include <utility>

#include "internal/byte_reader.h"
#include "internal/byte_writer.h"

namespace zd {

// The first byte behind a record, for records that carry bytes behind themselves in the same
// allocation (allocation_size made room for them), so the descriptor's single release frees both.
template <class R>
uint8_t* bytes_behind(R& record) noexcept {
  return reinterpret_cast<uint8_t*>(&record + 1);
}
template <class R>
const uint8_t* bytes_behind(const R& record) noexcept {
  return reinterpret_cast<const uint8_t*>(&record + 1);
}

// The duplicate rule of records that carry one run of bytes behind themselves (a decoded
// record's text, info or selector): a copy made with b_duplicate takes the run along and points
// behind itself; a run elsewhere (a caller's) stays where it is. The run's length is the low byte
// of its length field, as the generators write it. Codecs inherit it.
template <auto Pointer, auto Length>
struct RunBehind {
  template <class R>
  static bool run_behind(const R& r) noexcept {
    return r.*Pointer != nullptr && r.*Pointer == bytes_behind(r);
  }
  template <class R>
  static size_t duplicate_size(const R& r) noexcept {
    return sizeof(R) + (run_behind(r) ? static_cast<uint8_t>(r.*Length) : 0u);
  }
  template <class R>
  static void rebase_duplicate(R& copy, const R& original) noexcept {
    if (run_behind(original)) copy.*Pointer = bytes_behind(copy);
  }
};

template <class C>
concept DescriptorDecoder = requires(Reader r, typename C::Record& rec) {
  { C::kTag } -> std::convertible_to<uint8_t>;
  { C::accepts(r) } -> std::same_as<bool>;
  { C::parse(r, rec) } -> std::same_as<bool>;
};

template <class C>
concept DescriptorGenerator = DescriptorDecoder<C> &&
    requires(Writer& w, const typename C::Record& rec) {
  { C::length(rec) } -> std::convertible_to<int>;
  {C::write(w, rec)};
};

// The mark a codec leaves beside the record it caches in a descriptor: one address per codec.
template <class C>
inline constexpr char kCodecMark = 0;

// Decoding: the tag test, the cached record, the length rule, allocation, parsing, then the record
// is attached to the descriptor. A record another codec of the same tag cached there is another
// type: it is never handed out as this codec's, and the descriptor is not decoded again over it.
template <DescriptorDecoder C>
typename C::Record* decode(sectab_descriptor_t* descriptor) noexcept {
  using Record = typename C::Record;
  if constexpr (requires { C::claims(*descriptor); }) {
    if (descriptor == nullptr || !C::claims(*descriptor)) return nullptr;
  } else if (!sectab_CanDecodeAsDescriptor(descriptor, C::kTag)) {
    return nullptr;
  }
  if (sectab_IsDescriptorDecoded(descriptor)) {
    if (descriptor->p_decoded_by != nullptr && descriptor->p_decoded_by != &kCodecMark<C>)
      return nullptr;
    return static_cast<Record*>(descriptor->p_decoded);
  }
  const Reader payload(descriptor->p_data, descriptor->i_length);
  if (!C::accepts(payload)) return nullptr;
  size_t size = sizeof(Record);
  if constexpr (requires { C::allocation_size(payload); }) size = C::allocation_size(payload);
  auto* record =
      static_cast<Record*>(std::calloc(1, size < sizeof(Record) ? sizeof(Record) : size));
  if (record == nullptr) return nullptr;
  Reader in = payload;
  if (!C::parse(in, *record)) {
    std::free(record);
    return nullptr;
  }
  descriptor->p_decoded = record;
  descriptor->p_decoded_by = &kCodecMark<C>;
  return record;
}

// Generation: the clamp, the length, a new descriptor, the write, then the duplicate of the record
// when asked for.
template <DescriptorGenerator C>
sectab_descriptor_t* generate(typename C::Record* record, bool duplicate) noexcept {
  using Record = typename C::Record;
  if (record == nullptr) return nullptr;
  if constexpr (requires { C::clamp(*record); }) C::clamp(*record);
  const int length = static_cast<int>(C::length(*record));
  if (length < 0 || length > 255) return nullptr;
  sectab_descriptor_t* descriptor =
      sectab_NewDescriptor(C::kTag, static_cast<uint8_t>(length), nullptr);
  if (descriptor == nullptr) return nullptr;
  Writer out(descriptor->p_data, static_cast<size_t>(length));
  C::write(out, *record);
  if (out.failed() || out.position() != static_cast<size_t>(length)) {
    // The length rule and the writer disagree: never hand out a half-written descriptor.
    sectab_DeleteDescriptors(descriptor);
    return nullptr;
  }
  if (duplicate) {
    size_t size = sizeof(Record);
    if constexpr (requires { C::duplicate_size(*record); }) size = C::duplicate_size(*record);
    auto* copy = static_cast<Record*>(sectab_DuplicateDecodedDescriptor(record, size));
    if constexpr (requires { C::rebase_duplicate(*copy, *record); }) {
      if (copy != nullptr) C::rebase_duplicate(*copy, *record);
    }
    descriptor->p_decoded = copy;
    if (copy != nullptr) descriptor->p_decoded_by = &kCodecMark<C>;
  }
  return descriptor;
}

// A codec whose record is the whole payload as raw bytes: a length field and an array of at
// least 255 bytes (network name, bouquet name, stuffing). Every length is accepted.
template <class R, uint8_t Tag, auto LengthField, auto BytesField>
struct PayloadBytesCodec {
  static_assert(sizeof(std::declval<R&>().*BytesField) >= 255, "the array must hold 255 bytes");
  static constexpr uint8_t kTag = Tag;
  using Record = R;
  static bool accepts(Reader) noexcept { return true; }
  static bool parse(Reader& in, Record& record) noexcept {
    record.*LengthField = static_cast<uint8_t>(in.remaining());
    return in.copy(record.*BytesField, in.remaining());
  }
  static int length(const Record& record) noexcept { return record.*LengthField; }
  static void write(Writer& out, const Record& record) noexcept {
    out.put_bytes(record.*BytesField, record.*LengthField);
  }
};

}  // namespace zd
