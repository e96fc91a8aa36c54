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
#include "descriptors/carousel_identifier.h"
#include "descriptors/association_tag.h"
#include "descriptors/network_name.h"
#include "descriptors/service_list.h"
#include "descriptors/stuffing.h"
#include "descriptors/satellite_delivery.h"
#include "descriptors/cable_delivery.h"
#include "descriptors/vbi_data.h"
#include "descriptors/bouquet_name.h"
#include "descriptors/service.h"
#include "descriptors/country_availability.h"
#include "descriptors/linkage.h"
#include "descriptors/nvod_reference.h"
#include "descriptors/time_shifted_service.h"

#endif
