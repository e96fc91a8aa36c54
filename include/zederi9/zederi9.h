/* zederi9: MPEG-2 transport stream PSI/SI tables. The umbrella header: includes every public
 * header of the library. */
#ifndef ZEDERI9_ZEDERI9_H
#define ZEDERI9_ZEDERI9_H

#include "common.h"
#include "psi.h"
#include "sectab.h"
#include "descriptor.h"
#include "demux.h"
#include <zederi9/version.h>

/* tables */
#include "tables/pat.h"
#include "tables/pmt.h"
#include "tables/cat.h"
#include "tables/rst.h"

/* descriptors */
#include "descriptors/association_tag.h"
#include "descriptors/audio_stream.h"
#include "descriptors/bouquet_name.h"
#include "descriptors/ca_identifier.h"
#include "descriptors/cable_delivery.h"
#include "descriptors/carousel_identifier.h"
#include "descriptors/component.h"
#include "descriptors/conditional_access.h"
#include "descriptors/content.h"
#include "descriptors/copyright.h"
#include "descriptors/country_availability.h"
#include "descriptors/data_stream_alignment.h"
#include "descriptors/extended_event.h"
#include "descriptors/frequency_list.h"
#include "descriptors/hierarchy.h"
#include "descriptors/iso639_language.h"
#include "descriptors/linkage.h"
#include "descriptors/local_time_offset.h"
#include "descriptors/maximum_bitrate.h"
#include "descriptors/multiplex_buffer_utilization.h"
#include "descriptors/network_name.h"
#include "descriptors/nvod_reference.h"
#include "descriptors/parental_rating.h"
#include "descriptors/private_data_indicator.h"
#include "descriptors/registration.h"
#include "descriptors/satellite_delivery.h"
#include "descriptors/service.h"
#include "descriptors/service_list.h"
#include "descriptors/short_event.h"
#include "descriptors/stream_identifier.h"
#include "descriptors/stuffing.h"
#include "descriptors/subtitling.h"
#include "descriptors/system_clock.h"
#include "descriptors/target_background_grid.h"
#include "descriptors/teletext.h"
#include "descriptors/terrestrial_delivery.h"
#include "descriptors/time_shifted_event.h"
#include "descriptors/time_shifted_service.h"
#include "descriptors/vbi_data.h"
#include "descriptors/video_stream.h"
#include "descriptors/video_window.h"

#endif
