/* zederi9: MPEG-2 transport stream PSI/SI tables. The umbrella header. */
#ifndef ZEDERI9_ZEDERI9_H
#define ZEDERI9_ZEDERI9_H

#include "common.h"
#include "psi.h"
#include "sectab.h"
#include "descriptor.h"
#include "demux.h"
#include <zederi9/version.h>

/* tables */

/* descriptors */
#include "descriptors/video_stream.h"
#include "descriptors/audio_stream.h"
#include "descriptors/hierarchy.h"
#include "descriptors/registration.h"
#include "descriptors/data_stream_alignment.h"
#include "descriptors/target_background_grid.h"
#include "descriptors/video_window.h"
#include "descriptors/conditional_access.h"
#include "descriptors/iso639_language.h"
#include "descriptors/system_clock.h"
#include "descriptors/multiplex_buffer_utilization.h"
#include "descriptors/copyright.h"
#include "descriptors/maximum_bitrate.h"
#include "descriptors/private_data_indicator.h"

#endif
