// Transport stream descriptor (0x67, ETSI EN 300 468 6.2.46): every payload byte.
#include <zederi9/descriptors/transport_stream.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_transport_stream_dr_t;

// Keeps the payload as uninterpreted bytes: the AllBytes base is given the record's length field
// and byte array as template arguments and supplies the codec behaviour, so only the tag is
// defined here and both entry points use the generic decode and generate.
struct TransportStream : zd::mpeg::AllBytes<Record, &Record::i_byte_length, &Record::i_byte> {
  static constexpr uint8_t kTag = 0x67;
};

}  // namespace

extern "C" {

SECTAB_API sectab_transport_stream_dr_t* sectab_DecodeTransportStreamDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TransportStream>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTransportStreamDr(sectab_transport_stream_dr_t* p_decoded,
                                                            bool b_duplicate) {
  return zd::generate<TransportStream>(p_decoded, b_duplicate);
}

}  // extern "C"
