// Related content descriptor (0x74, ETSI EN 300 468 6.2.36 and ETSI TS 102 323): a tag and a
// length of 0, no payload; it marks the elementary stream that carries a related content table.
#include <zederi9/descriptors/related_content.h>

#include "internal/codec.h"

namespace {

struct RelatedContent {
  static constexpr uint8_t kTag = 0x74;
  using Record = sectab_related_content_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 0; }
  static bool parse(zd::Reader&, Record&) noexcept { return true; }
  static int length(const Record&) noexcept { return 0; }
  static void write(zd::Writer&, const Record&) noexcept {}
};

}  // namespace

extern "C" {

SECTAB_API sectab_related_content_dr_t* sectab_DecodeRelatedContentDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<RelatedContent>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenRelatedContentDr(sectab_related_content_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<RelatedContent>(p_decoded, b_duplicate);
}

}  // extern "C"
