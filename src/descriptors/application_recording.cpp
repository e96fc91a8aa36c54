// Application recording descriptor (0x06 of the AIT, ETSI TS 102 809): a flag byte
// (scheduled_recording, trick_mode_aware, time_shift, dynamic, av_synced, initiating_replay, two
// reserved bits), label_count and per label its length, bytes and a storage byte
// (storage_properties, six reserved bits), component_tag_list_length and the tags,
// private_length and the private bytes, then reserved_future_use bytes to the end.
#include <zederi9/descriptors/application_recording.h>

#include <iterator>

#include "descriptors/mpeg_fields.h"
#include "internal/codec.h"

namespace {

using zd::mpeg::flag;
using Record = sectab_application_recording_dr_t;

// Translates between the payload and a record that keeps the bytes of its labels together in one
// array, i_label_bytes, where each label has an offset and a length. parse fills that array front
// to back, while length checks each label's range before write copies from it. The tags and
// private bytes carry their own counts, and the reserved bytes are what is left, so they come
// last.
constexpr size_t kMaxLabels = std::size(Record{}.p_labels);
constexpr size_t kLabelBytes = sizeof(Record{}.i_label_bytes);

struct ApplicationRecording {
  static constexpr uint8_t kTag = 0x06;
  using Record = ::Record;

  // No size is refused up front, since the layout depends on counts inside the payload; parse
  // finds out whether they hold.
  static bool accepts(zd::Reader) noexcept { return true; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t flags = in.u8();
    r.b_scheduled_recording_flag = zd::bit(flags, 7);
    r.b_trick_mode_aware_flag = zd::bit(flags, 6);
    r.b_time_shift_flag = zd::bit(flags, 5);
    r.b_dynamic_flag = zd::bit(flags, 4);
    r.b_av_synced_flag = zd::bit(flags, 3);
    r.b_initiating_replay_flag = zd::bit(flags, 2);
    const uint8_t count = in.u8();
    // First free position in i_label_bytes; it moves on by the length of each label stored.
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
      // i_labels_number grows with each label stored instead of being copied from count, so it
      // never passes the array; one label too many refuses the whole descriptor.
      if (r.i_labels_number == kMaxLabels) return false;
      sectab_recording_label_t& l = r.p_labels[r.i_labels_number++];
      l.i_length = in.u8();
      l.i_offset = static_cast<uint8_t>(used);
      // The room in i_label_bytes has to be tested before the copy writes there. Labels of 3 and 4
      // bytes get offsets 0 and 3 and leave used at 7.
      if (in.failed() || used + l.i_length > kLabelBytes ||
          !in.copy(r.i_label_bytes + used, l.i_length))
        return false;
      used += l.i_length;
      l.i_storage_properties = static_cast<uint8_t>(in.u8() >> 6);
    }
    if (!zd::mpeg::take_counted(in, r.i_component_tags_number, r.i_component_tags) ||
        !zd::mpeg::take_counted(in, r.i_private_length, r.i_private))
      return false;
    r.i_reserved_length = zd::mpeg::take_rest(in, r.i_reserved);
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    if (r.i_labels_number > kMaxLabels || r.i_component_tags_number > sizeof r.i_component_tags ||
        r.i_private_length > sizeof r.i_private || r.i_reserved_length > sizeof r.i_reserved)
      return -1;
    // The flag byte and label_count; each label then adds its bytes plus two, for its length and
    // storage bytes.
    int n = 2;
    for (size_t i = 0; i < r.i_labels_number; ++i) {
      const sectab_recording_label_t& l = r.p_labels[i];
      // Offsets in a record to be generated need not come from parse, so each range is checked
      // here. Gaps and overlaps between labels are allowed, since write copies each label by its
      // own offset.
      if (size_t{l.i_offset} + l.i_length > kLabelBytes) return -1;
      n += 2 + l.i_length;
    }
    // One label of 4 bytes and two tags, with nothing private or reserved, take 2 + 6 + 1 + 2 + 1
    // = 12 bytes.
    return n + 1 + r.i_component_tags_number + 1 + r.i_private_length + r.i_reserved_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(flag(r.b_scheduled_recording_flag, 7) | flag(r.b_trick_mode_aware_flag, 6) |
             flag(r.b_time_shift_flag, 5) | flag(r.b_dynamic_flag, 4) |
             flag(r.b_av_synced_flag, 3) | flag(r.b_initiating_replay_flag, 2) | 0x03u);
    out.put8(r.i_labels_number);
    for (size_t i = 0; i < r.i_labels_number; ++i) {
      const sectab_recording_label_t& l = r.p_labels[i];
      out.put8(l.i_length);
      out.put_bytes(r.i_label_bytes + l.i_offset, l.i_length);
      out.put8(uint32_t{l.i_storage_properties} << 6 | 0x3Fu);
    }
    out.put8(r.i_component_tags_number);
    out.put_bytes(r.i_component_tags, r.i_component_tags_number);
    out.put8(r.i_private_length);
    out.put_bytes(r.i_private, r.i_private_length);
    // No length goes before these bytes: parse takes everything behind the private bytes as
    // reserved.
    out.put_bytes(r.i_reserved, r.i_reserved_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_application_recording_dr_t* sectab_DecodeApplicationRecordingDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ApplicationRecording>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenApplicationRecordingDr(
    sectab_application_recording_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ApplicationRecording>(p_decoded, b_duplicate);
}

}  // extern "C"
