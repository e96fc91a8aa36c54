// Every descriptor codec the fuzz targets drive: one row per codec, tag -> (decode, generate).
// A new codec is one line in kDescriptorCodecs: codec<&decoder, &generator>(tag), or
// decoder_only<&decoder>(tag) for a type without a generator. Several rows may share a tag
// (a DVB private and an ATSC reading of one tag); each gets a descriptor of its own.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdint>
#include <type_traits>

namespace zdfuzz {

// A codec with its record type erased: decode returns the descriptor's cached record, generate
// takes such a record back. generate is null for decoders without a generator.
struct DescriptorCodec {
  uint8_t tag;
  void* (*decode)(sectab_descriptor_t* descriptor);
  sectab_descriptor_t* (*generate)(void* record, bool duplicate);
};

namespace detail {

template <class F>
struct GeneratorRecord;
template <class R>
struct GeneratorRecord<sectab_descriptor_t* (*)(R*, bool)> {
  using type = R;
};

template <auto Decode>
void* decode_erased(sectab_descriptor_t* descriptor) {
  return Decode(descriptor);
}

template <auto Generate>
sectab_descriptor_t* generate_erased(void* record, bool duplicate) {
  using Record = typename GeneratorRecord<decltype(Generate)>::type;
  return Generate(static_cast<Record*>(record), duplicate);
}

}  // namespace detail

template <auto Decode, auto Generate>
constexpr DescriptorCodec codec(uint8_t tag) {
  using Record = typename detail::GeneratorRecord<decltype(Generate)>::type;
  static_assert(std::is_same_v<decltype(Decode(nullptr)), Record*>,
                "the decoder and the generator of a row must share their record");
  return {tag, &detail::decode_erased<Decode>, &detail::generate_erased<Generate>};
}

template <auto Decode>
constexpr DescriptorCodec decoder_only(uint8_t tag) {
  return {tag, &detail::decode_erased<Decode>, nullptr};
}

inline constexpr DescriptorCodec kDescriptorCodecs[] = {
    // ISO/IEC 13818-1
    codec<&sectab_DecodeVStreamDr, &sectab_GenVStreamDr>(0x02),
    codec<&sectab_DecodeAStreamDr, &sectab_GenAStreamDr>(0x03),
    codec<&sectab_DecodeHierarchyDr, &sectab_GenHierarchyDr>(0x04),
    codec<&sectab_DecodeRegistrationDr, &sectab_GenRegistrationDr>(0x05),
    codec<&sectab_DecodeDSAlignmentDr, &sectab_GenDSAlignmentDr>(0x06),
    codec<&sectab_DecodeTargetBgGridDr, &sectab_GenTargetBgGridDr>(0x07),
    codec<&sectab_DecodeVWindowDr, &sectab_GenVWindowDr>(0x08),
    codec<&sectab_DecodeCADr, &sectab_GenCADr>(0x09),
    codec<&sectab_DecodeISO639Dr, &sectab_GenISO639Dr>(0x0A),
    codec<&sectab_DecodeSystemClockDr, &sectab_GenSystemClockDr>(0x0B),
    codec<&sectab_DecodeMxBuffUtilizationDr, &sectab_GenMxBuffUtilizationDr>(0x0C),
    codec<&sectab_DecodeCopyrightDr, &sectab_GenCopyrightDr>(0x0D),
    codec<&sectab_DecodeMaxBitrateDr, &sectab_GenMaxBitrateDr>(0x0E),
    codec<&sectab_DecodePrivateDataDr, &sectab_GenPrivateDataDr>(0x0F),
    // ETSI EN 300 468 (0x13 to 0x7C) and ATSC / private (0x81 to 0xA1): one row each.
};

}  // namespace zdfuzz
