// MPEG-2 extension descriptor (0x3F, ISO/IEC 13818-1 2.6.90) as a container: the extension tag
// and the bytes that follow it, for the extension tags without a codec of their own.
#include <zederi9/descriptors/mpeg2_extension.h>

#include "descriptors/mpeg2_extension_tags.h"

namespace {

using Record = sectab_mpeg2_extension_dr_t;

using Mpeg2Extension =
    zd::extension::Container<zd::mpeg2_extension::Space, Record,
                             &Record::i_extension_descriptor_tag, &Record::i_extension_data_length,
                             &Record::i_extension_data>;

}  // namespace

extern "C" {

SECTAB_API sectab_mpeg2_extension_dr_t* sectab_DecodeMpeg2ExtensionDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Mpeg2Extension>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMpeg2ExtensionDr(sectab_mpeg2_extension_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<Mpeg2Extension>(p_decoded, b_duplicate);
}

}  // extern "C"
