// Every descriptor codec the fuzz targets drive: one row per codec, tag -> (decode, generate).
// A new codec is one line in kDescriptorCodecs: codec<&decoder, &generator>(tag), or
// decoder_only<&decoder>(tag) for a type without a generator; codec<...>(tag, generated_tag)
// for a generator that writes another tag than the one decoded. Several rows may share a tag
// (a DVB private and an ATSC reading of one tag), and one decoder may sit in several rows
// (one per tag it takes); each row gets a descriptor of its own.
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
  uint8_t generated_tag;  // the tag the generator writes (the teletext generator always 0x56)
  // The round trip may stop short by the codec's own rules: its generator may refuse a record
  // that its decoder made, or its decoder a descriptor that its generator made.
  bool may_stop = false;
};

// A row whose round trip may stop short (see DescriptorCodec::may_stop).
constexpr DescriptorCodec may_stop(DescriptorCodec codec) {
  codec.may_stop = true;
  return codec;
}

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
constexpr DescriptorCodec codec(uint8_t tag, int generated_tag = -1) {
  using Record = typename detail::GeneratorRecord<decltype(Generate)>::type;
  static_assert(std::is_same_v<decltype(Decode(nullptr)), Record*>,
                "the decoder and the generator of a row must share their record");
  return {tag, &detail::decode_erased<Decode>, &detail::generate_erased<Generate>,
          static_cast<uint8_t>(generated_tag < 0 ? tag : generated_tag)};
}

template <auto Decode>
constexpr DescriptorCodec decoder_only(uint8_t tag) {
  return {tag, &detail::decode_erased<Decode>, nullptr, tag};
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
    // DVB data carousels and ETSI EN 300 468: networks and services
    decoder_only<&sectab_DecodeCarouselIdDr>(0x13),
    codec<&sectab_DecodeAssociationTagDr, &sectab_GenAssociationTagDr>(0x14),
    codec<&sectab_DecodeNetworkNameDr, &sectab_GenNetworkNameDr>(0x40),
    codec<&sectab_DecodeServiceListDr, &sectab_GenServiceListDr>(0x41),
    codec<&sectab_DecodeStuffingDr, &sectab_GenStuffingDr>(0x42),
    codec<&sectab_DecodeSatDelivSysDr, &sectab_GenSatDelivSysDr>(0x43),
    codec<&sectab_DecodeCableDelivSysDr, &sectab_GenCableDelivSysDr>(0x44),
    // Services of 2 bytes in all (one without lines) generate a descriptor of 2 bytes; the
    // decoder wants 3 or more.
    may_stop(codec<&sectab_DecodeVBIDataDr, &sectab_GenVBIDataDr>(0x45)),
    codec<&sectab_DecodeTeletextDr, &sectab_GenTeletextDr>(0x46, 0x56),  // VBI teletext
    codec<&sectab_DecodeBouquetNameDr, &sectab_GenBouquetNameDr>(0x47),
    // The decoder keeps a record whose name lengths overrun the descriptor; such a record
    // may hold more than a descriptor can carry, and the generator refuses it.
    may_stop(codec<&sectab_DecodeServiceDr, &sectab_GenServiceDr>(0x48)),
    codec<&sectab_DecodeCountryAvailability, &sectab_GenCountryAvailabilityDr>(0x49),
    codec<&sectab_DecodeLinkageDr, &sectab_GenLinkageDr>(0x4A),
    codec<&sectab_DecodeNVODReferenceDr, &sectab_GenNVODReferenceDr>(0x4B),
    codec<&sectab_DecodeTimeShiftedServiceDr, &sectab_GenTimeShiftedServiceDr>(0x4C),
    // ETSI EN 300 468: events and components
    codec<&sectab_DecodeShortEventDr, &sectab_GenShortEventDr>(0x4D),
    codec<&sectab_DecodeExtendedEventDr, &sectab_GenExtendedEventDr>(0x4E),
    codec<&sectab_DecodeTimeShiftedEventDr, &sectab_GenTimeShiftedEventDr>(0x4F),
    codec<&sectab_DecodeComponentDr, &sectab_GenComponentDr>(0x50),
    codec<&sectab_DecodeStreamIdentifierDr, &sectab_GenStreamIdentifierDr>(0x52),
    // One odd byte decodes to no CA_system_id, which generates a descriptor of length 0; the
    // decoder wants at least one byte.
    may_stop(codec<&sectab_DecodeCAIdentifierDr, &sectab_GenCAIdentifierDr>(0x53)),
    codec<&sectab_DecodeContentDr, &sectab_GenContentDr>(0x54),
    codec<&sectab_DecodeParentalRatingDr, &sectab_GenParentalRatingDr>(0x55),
    codec<&sectab_DecodeTeletextDr, &sectab_GenTeletextDr>(0x56),
    codec<&sectab_DecodeLocalTimeOffsetDr, &sectab_GenLocalTimeOffsetDr>(0x58),
    codec<&sectab_DecodeSubtitlingDr, &sectab_GenSubtitlingDr>(0x59),
    codec<&sectab_DecodeTerrDelivSysDr, &sectab_GenTerrDelivSysDr>(0x5A),
    decoder_only<&sectab_DecodeFrequencyListDr>(0x62),
    // ETSI EN 300 468: later descriptors
    codec<&sectab_DecodeDataBroadcastIdDr, &sectab_GenDataBroadcastIdDr>(0x66),
    codec<&sectab_DecodePDCDr, &sectab_GenPDCDr>(0x69),
    decoder_only<&sectab_DecodeDefaultAuthorityDr>(0x73),
    decoder_only<&sectab_DecodeContentIdDr>(0x76),
    codec<&sectab_DecodeAACDr, &sectab_GenAACDr>(0x7C),
    // ATSC A/52 and A/65, SCTE 35, and the private logical channel number
    decoder_only<&sectab_DecodeAc3AudioDr>(0x81),
    decoder_only<&sectab_DecodeLCNDr>(0x83),
    decoder_only<&sectab_DecodeCaptionServiceDr>(0x86),
    codec<&sectab_DecodeCUEIDr, &sectab_GenCUEIDr>(0x8A),
    decoder_only<&sectab_ExtendedChannelNameDr>(0xA0),
    decoder_only<&sectab_DecodeServiceLocationDr>(0xA1),
};

// Whether the decoder of a row takes descriptors of this tag too (the teletext decoder takes
// 0x46 and 0x56): some row with the same decoder is registered under the tag.
constexpr bool decodes_tag(const DescriptorCodec& codec, uint8_t tag) {
  for (const DescriptorCodec& other : kDescriptorCodecs)
    if (other.decode == codec.decode && other.tag == tag) return true;
  return false;
}

}  // namespace zdfuzz
