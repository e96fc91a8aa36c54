// A table decoder that the library attaches directly to a handle (PMT, RST), served from a PID
// that a subtable demultiplexer reads. Several programs may share one PMT PID, and the DVB
// running status PID may carry other sections than the RST: the demultiplexer sorts them by
// (table_id, table_id_extension) and an entry made here hands the sections of its key to the
// gather function of a handle of its own, where the direct decoder is attached.
#pragma once

#include <zederi9/zederi9.h>

namespace zddump {

// Detaches the direct decoder from its handle (sectab_pmt_detach, sectab_rst_detach, ...).
using DirectDetach = void (*)(sectab_t* handle);

// Registers (table_id, extension) under the demultiplexer attached to demux_handle. Each of its
// sections goes to `side`'s decoder; a continuity error seen by the demultiplexer restarts the
// side decoder's table as it restarts a demultiplexed one. The entry owns `side` from then on:
// when it is detached (also by sectab_DetachDemux) the side decoder is detached with `detach`
// and the side handle deleted. False (side left to the caller) when nothing could be attached.
bool attach_forwarded(sectab_t* demux_handle, uint8_t table_id, uint16_t extension, sectab_t* side,
                      DirectDetach detach);

}  // namespace zddump
