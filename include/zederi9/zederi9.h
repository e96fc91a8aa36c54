/* zederi9: MPEG-2 transport stream PSI/SI tables. The umbrella header. */
#ifndef ZEDERI9_ZEDERI9_H
#define ZEDERI9_ZEDERI9_H

#include "common.h"
#include "psi.h"
#include "sectab.h"
#include "descriptor.h"
#include "demux.h"

/* tables */

/* descriptors */
#include "descriptors/data_broadcast_id.h"
#include "descriptors/pdc.h"
#include "descriptors/default_authority.h"
#include "descriptors/content_identifier.h"
#include "descriptors/aac.h"
#include "descriptors/ac3_audio.h"
#include "descriptors/logical_channel_number.h"
#include "descriptors/caption_service.h"
#include "descriptors/cue_identifier.h"
#include "descriptors/extended_channel_name.h"
#include "descriptors/service_location.h"

#endif
