// The fields of the descriptors of an AIT (ETSI TS 102 809), a tag space of their own
// (descriptor_fields.h).
#include "descriptor_fields.h"

namespace zddump::fields {

Json fields_of(const sectab_simple_application_location_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["initial_path"] = latin1_text(r.i_initial_path, r.i_path_length);
  return f;
}

}  // namespace zddump::fields
