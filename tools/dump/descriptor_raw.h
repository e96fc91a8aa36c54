// A descriptor as its raw record only (tag, length, payload in hex), for the tables whose
// descriptors are not decoded by tag.
#pragma once

#include <zederi9/descriptor.h>

#include "render.h"

namespace zddump {

Json descriptor_raw_json(const sectab_descriptor_t& descriptor);

}  // namespace zddump
