// Multilingual name descriptors (ETSI EN 300 468 6.2.23 to 6.2.26): multilingual network name
// (0x5B), bouquet name (0x5C), service name (0x5D) and component (0x5E). Each is a loop of
// entries, a language code then one or two strings of a length byte and that many bytes; the
// component descriptor puts a component_tag before them. One body serves the four
// (multilingual_entries.h).
#include <zederi9/descriptors/multilingual_names.h>

#include "descriptors/multilingual_entries.h"

namespace {

using zd::kNameRuns;
using zd::kServiceRuns;
using zd::MultilingualNames;

using NetworkName =
    MultilingualNames<sectab_multilingual_network_name_dr_t, 0x5B, false, kNameRuns>;
using BouquetName =
    MultilingualNames<sectab_multilingual_bouquet_name_dr_t, 0x5C, false, kNameRuns>;
using ServiceName =
    MultilingualNames<sectab_multilingual_service_name_dr_t, 0x5D, false, kServiceRuns>;
using Component = MultilingualNames<sectab_multilingual_component_dr_t, 0x5E, true, kNameRuns>;

}  // namespace

extern "C" {

SECTAB_API sectab_multilingual_network_name_dr_t* sectab_DecodeMultilingualNetworkNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<NetworkName>(p_descriptor);
}
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualNetworkNameDr(
    sectab_multilingual_network_name_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<NetworkName>(p_decoded, b_duplicate);
}

SECTAB_API sectab_multilingual_bouquet_name_dr_t* sectab_DecodeMultilingualBouquetNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<BouquetName>(p_descriptor);
}
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualBouquetNameDr(
    sectab_multilingual_bouquet_name_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<BouquetName>(p_decoded, b_duplicate);
}

SECTAB_API sectab_multilingual_service_name_dr_t* sectab_DecodeMultilingualServiceNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ServiceName>(p_descriptor);
}
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualServiceNameDr(
    sectab_multilingual_service_name_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ServiceName>(p_decoded, b_duplicate);
}

SECTAB_API sectab_multilingual_component_dr_t* sectab_DecodeMultilingualComponentDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Component>(p_descriptor);
}
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualComponentDr(
    sectab_multilingual_component_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Component>(p_decoded, b_duplicate);
}

}  // extern "C"
