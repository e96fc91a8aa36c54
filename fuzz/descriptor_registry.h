// Every descriptor codec the fuzz targets drive: one row per line of the descriptor list
// (include/zederi9/descriptors.def) that has a decoder, in list order, tag -> (decode,
// generate). A second tag of a codec (the VBI teletext tag 0x46 of the teletext codec) is a
// row of its own, whose generator writes the codec's first tag. A new codec needs nothing
// here; only a codec whose round trip may stop short by its own rules gets a line in
// kMayStop.
#pragma once

#include <cstdint>
#include <type_traits>
#include <zederi9/zederi9.hpp>

namespace zdfuzz {

// A codec with its record type erased: decode returns the descriptor's cached record, generate
// takes such a record back. generate is null for decoders without a generator.
struct DescriptorCodec {
  uint8_t tag;
  void* (*decode)(sectab_descriptor_t* descriptor);
  sectab_descriptor_t* (*generate)(void* record, bool duplicate);
  uint8_t generated_tag;  // the tag the generator writes (the teletext generator always 0x56)
  // The round trip may stop short by the codec's own rules: its generator may refuse a record
  // that its decoder made, or its decoder a descriptor that its generator made.
  bool may_stop = false;
};

namespace detail {

template <auto Decode>
void* decode_erased(sectab_descriptor_t* descriptor) {
  return Decode(descriptor);
}

template <class Record, auto Generate>
sectab_descriptor_t* generate_erased(void* record, bool duplicate) {
  return Generate(static_cast<Record*>(record), duplicate);
}

}  // namespace detail

// The codecs whose round trip may stop short (see DescriptorCodec::may_stop), by tag:
//   0x45 VBI data: services of 2 bytes in all (one without lines) generate a descriptor of
//        2 bytes; the decoder wants 3 or more.
//   0x48 service: the decoder keeps a record whose name lengths overrun the descriptor; such
//        a record may hold more than a descriptor can carry, and the generator refuses it.
//   0x53 CA identifier: one odd byte decodes to no CA_system_id, which generates a
//        descriptor of length 0; the decoder wants at least one byte.
inline constexpr uint8_t kMayStop[] = {0x45, 0x48, 0x53};

template <class Record, auto Decode, auto Generate>
constexpr DescriptorCodec codec(uint8_t tag) {
  static_assert(std::is_same_v<decltype(Decode), Record* (*)(sectab_descriptor_t*)>,
                "a row's decoder must return its record");
  DescriptorCodec row{tag, &detail::decode_erased<Decode>, nullptr,
                      zederi9::descriptor_traits<Record>::tag};
  if constexpr (!std::is_null_pointer_v<decltype(Generate)>) {
    static_assert(std::is_same_v<decltype(Generate), sectab_descriptor_t* (*)(Record*, bool)>,
                  "the decoder and the generator of a row must share their record");
    row.generate = &detail::generate_erased<Record, Generate>;
  }
  for (uint8_t t : kMayStop) row.may_stop = row.may_stop || t == tag;
  return row;
}

#define ZEDERI9_NO_GENERATOR nullptr
#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  codec<record, decoder, generator>(tag),
#define ZEDERI9_DESCRIPTOR_ALIAS ZEDERI9_DESCRIPTOR
inline constexpr DescriptorCodec kDescriptorCodecs[] = {
#include <zederi9/descriptors.def>
};

// Whether the decoder of a row takes descriptors of this tag too (the teletext decoder takes
// 0x46 and 0x56): some row with the same decoder is registered under the tag.
constexpr bool decodes_tag(const DescriptorCodec& codec, uint8_t tag) {
  for (const DescriptorCodec& other : kDescriptorCodecs)
    if (other.decode == codec.decode && other.tag == tag) return true;
  return false;
}

}  // namespace zdfuzz
