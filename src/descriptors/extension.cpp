// Extension descriptor (0x7F, ETSI EN 300 468 6.2.16) as a container: the extension tag and the
// selector bytes, for the extension tags without a codec of their own.
#include <zederi9/descriptors/extension.h>

#include "descriptors/extension_tags.h"

namespace {

using Record = sectab_extension_dr_t;

using Extension =
    zd::extension::Container<zd::extension::Dvb, Record, &Record::i_descriptor_tag_extension,
                             &Record::i_selector_length, &Record::i_selector>;

}  // namespace

extern "C" {

SECTAB_API sectab_extension_dr_t* sectab_DecodeExtensionDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Extension>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenExtensionDr(sectab_extension_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Extension>(p_decoded, b_duplicate);
}

}  // extern "C"
