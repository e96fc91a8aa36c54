/*
 * Lets a decoder that attaches straight to a handle take its sections from a subtable
 * demultiplexer. attach_forwarded registers an entry whose decoder record carries the side handle;
 * forward_gather passes the entry's sections on to the decoder attached there, and forward_detach
 * takes down both the side handle and the entry.
 */
#include "forward.h"

namespace zddump {

namespace {

// The entry's decoder record: the base fields the demultiplexer expects, then the side handle.
struct ForwardDecoder {
  // Must come first: pointers to this record are cast to sectab_decoder_t and back.
  SECTAB_DECODER_COMMON
  sectab_t* side;
  DirectDetach detach;
};

void forward_gather(sectab_t* handle, sectab_decoder_t* decoder, sectab_psi_section_t* section) {
  auto* forward = reinterpret_cast<ForwardDecoder*>(decoder);
  sectab_decoder_t* target = forward->side->p_decoder;
  // With no decoder on the side handle nothing takes the section over, so it is deleted here.
  if (target == nullptr || target->pf_gather == nullptr) {
    sectab_DeletePSISections(section);
    return;
  }
  // The reassembler marks a continuity error on the demultiplexer; the first decoder that
  // receives a section afterwards restarts its table and clears the mark.
  if (handle->p_decoder->b_discontinuity) {
    target->b_discontinuity = true;
    handle->p_decoder->b_discontinuity = false;
  }
  target->pf_gather(forward->side, section);
}

void forward_detach(sectab_t* handle, uint8_t table_id, uint16_t extension) {
  auto* demux = reinterpret_cast<sectab_demux_t*>(handle->p_decoder);
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(demux, table_id, extension);
  if (entry == nullptr) return;
  auto* forward = reinterpret_cast<ForwardDecoder*>(entry->p_decoder);
  // The decoder leaves the side handle before the handle is deleted, and the entry goes last
  // because the side handle is reached through it.
  if (forward->side->p_decoder != nullptr) forward->detach(forward->side);
  sectab_delete(forward->side);
  sectab_DetachDemuxSubDecoder(demux, entry);
  sectab_DeleteDemuxSubDecoder(entry);
}

}  // namespace

bool attach_forwarded(sectab_t* demux_handle, uint8_t table_id, uint16_t extension, sectab_t* side,
                      DirectDetach detach) {
  auto* demux = reinterpret_cast<sectab_demux_t*>(demux_handle->p_decoder);
  if (demux == nullptr || sectab_demuxGetSubDec(demux, table_id, extension) != nullptr)
    return false;
  auto* forward =
      static_cast<ForwardDecoder*>(sectab_decoder_new(nullptr, 0, true, sizeof(ForwardDecoder)));
  if (forward == nullptr) return false;
  forward->side = side;
  forward->detach = detach;
  sectab_demux_subdec_t* entry =
      sectab_NewDemuxSubDecoder(table_id, extension, forward_detach, forward_gather,
                                reinterpret_cast<sectab_decoder_t*>(forward));
  if (entry == nullptr) {
    // No entry took the record over, so it is freed here; side stays untouched for the caller.
    sectab_decoder_delete(reinterpret_cast<sectab_decoder_t*>(forward));
    return false;
  }
  sectab_AttachDemuxSubDecoder(demux, entry);
  return true;
}

}  // namespace zddump
