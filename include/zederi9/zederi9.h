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
#include "descriptors/short_event.h"
#include "descriptors/extended_event.h"
#include "descriptors/time_shifted_event.h"
#include "descriptors/component.h"
#include "descriptors/stream_identifier.h"
#include "descriptors/ca_identifier.h"
#include "descriptors/content.h"
#include "descriptors/parental_rating.h"
#include "descriptors/teletext.h"
#include "descriptors/local_time_offset.h"
#include "descriptors/subtitling.h"
#include "descriptors/terrestrial_delivery.h"
#include "descriptors/frequency_list.h"

#endif
