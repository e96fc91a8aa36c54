// The SCTE 35 splice information of the first program: a splice_null heartbeat, and a
// time_signal with a segmentation descriptor announcing the start of the film.
#include "model_common.h"

namespace zdsample {

namespace {

constexpr uint8_t kSpliceNull = 0x00;
constexpr uint8_t kTimeSignal = 0x06;
constexpr size_t kCommandAt = 14;  // the splice command follows splice_command_type

// The 90 kHz clock of the first program at the first packet, and at a point of the stream.
constexpr uint64_t kStartPts = 0x123456789;
uint64_t pts_at(uint32_t ms) { return (kStartPts + uint64_t{ms} * 90) & 0x1FFFFFFFF; }

// SCTE 35 10.3.3, segmentation_descriptor: Program Start (0x10) of the film, whole program,
// 90 minutes, its Turner Identifier (type 0x08) being the event_id.
RawDescriptor film_start_segmentation() {
  const uint64_t duration = uint64_t{5400} * 90000;
  Bytes d = {'C',  'U',  'E',  'I',   // identifier
             0x00, 0x00, 0x10, 0x02,  // segmentation_event_id
             0x7F,                    // cancel indicator 0, reserved
             0xFF};                   // program, duration, not restricted, reserved
  for (int shift = 32; shift >= 0; shift -= 8) d.push_back(static_cast<uint8_t>(duration >> shift));
  d.insert(d.end(), {0x08, 0x08, 0, 0, 0, 0, 0, 0, 0x10, 0x02});  // upid type, length, upid
  d.insert(d.end(), {0x10, 0x01, 0x01});  // segmentation_type_id, segment_num, segments_expected
  return {0x02, d};
}

SisPtr new_sis(uint8_t command_type, uint16_t command_length) {
  SisPtr sis(sectab_sis_new(0xFC, 0, 0, true, 0));
  require(sis != nullptr, "splice information");
  sis->i_splice_command_type = command_type;
  sis->i_splice_command_length = command_length;
  return sis;
}

}  // namespace

SisPtr make_splice_null() { return new_sis(kSpliceNull, 0); }

SisPtr make_time_signal() {
  SisPtr sis = new_sis(kTimeSignal, 5);
  const RawDescriptor segmentation = film_start_segmentation();
  add_descriptor(
      segmentation,
      [&sis](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_sis_descriptor_add(sis.get(), tag, length, data);
      },
      "segmentation descriptor");
  sis->i_descriptors_length = static_cast<uint16_t>(2 + segmentation.data.size());
  return sis;
}

Bytes time_signal_command() {
  // splice_time(): time_specified_flag, six reserved bits, pts_time of the film's first frame.
  const uint64_t pts = pts_at(kEventChangeMs);
  return {static_cast<uint8_t>(0xFE | (pts >> 32)), static_cast<uint8_t>(pts >> 24),
          static_cast<uint8_t>(pts >> 16), static_cast<uint8_t>(pts >> 8),
          static_cast<uint8_t>(pts)};
}

Sections splice_sections(sectab_t* p_sectab, sectab_sis_t* sis, const Bytes& command) {
  Sections section(sectab_sis_sections_generate(p_sectab, sis));
  require(section != nullptr && command.size() == sis->i_splice_command_length,
          "splice information section");
  // The generator leaves the command area and the tier zero; the command is written here, and
  // the tier is 0xFFF (SCTE 35 9.6: no tier restriction). Then the CRC_32 again.
  uint8_t* p = section->p_data;
  p[10] = 0xFF;
  p[11] = static_cast<uint8_t>(0xF0 | (p[11] & 0x0F));
  std::copy(command.begin(), command.end(), p + kCommandAt);
  sectab_CalculateCRC32(section.get());
  return section;
}

}  // namespace zdsample
