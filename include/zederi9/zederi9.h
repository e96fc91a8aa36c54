/* zederi9: MPEG-2 transport stream PSI/SI tables. The umbrella header. */
#ifndef ZEDERI9_ZEDERI9_H
#define ZEDERI9_ZEDERI9_H

#include "common.h"
#include "psi.h"
#include "sectab.h"
#include "descriptor.h"
#include "demux.h"

/* tables */
#include "tables/pat.h"
#include "tables/pmt.h"
#include "tables/cat.h"
#include "tables/rst.h"

/* descriptors */

#endif
