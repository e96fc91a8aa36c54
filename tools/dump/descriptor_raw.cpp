/*
 * Shows a descriptor undecoded: its tag, its length and its payload bytes in hexadecimal.
 */
#include "descriptor_raw.h"

#include "text.h"

namespace zddump {

Json descriptor_raw_json(const sectab_descriptor_t& d) {
  Json j;
  j["tag"] = d.i_tag;
  j["length"] = d.i_length;
  j["raw"] = hex_string(d.p_data, d.i_length);
  return j;
}

}  // namespace zddump
