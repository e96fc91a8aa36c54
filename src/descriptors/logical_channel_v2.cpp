// Logical channel descriptor of version 2 (0x87 under the private data specifiers of
// EICTA/EACEM and NorDig): channel lists of channel_list_id, a named list
// (channel_list_name_length and its bytes), country_code, descriptor_length, then
// (service_id, visible_service_flag, reserved, logical_channel_number) in four bytes each.
#include <zederi9/descriptors/logical_channel_v2.h>

#include <iterator>

#include "descriptors/logical_channels.h"

namespace {

// Translates nested channel lists to a flat record and back. All names share one byte array and
// all channels share another. A list finds its name by offset and length, but its channels only by
// position: they follow those of the lists before it. Changing the order of the lists in a record
// therefore means reordering p_channels as well.
struct LogicalChannelV2 {
  static constexpr uint8_t kTag = 0x87;
  using Record = sectab_logical_channel_v2_dr_t;
  static constexpr size_t kMaxLists = std::size(Record{}.p_lists);
  static constexpr size_t kMaxChannels = std::size(Record{}.p_channels);
  static constexpr size_t kNameBytes = sizeof(Record{}.i_name_bytes);

  static bool accepts(zd::Reader) noexcept { return true; }
  // The list and channel counts must be zero on entry, because they are only incremented here and
  // serve as the next free index. An empty payload yields no lists.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    size_t names = 0;
    while (!in.empty()) {
      if (r.i_lists_number >= kMaxLists) return false;
      sectab_logical_channel_v2_list_t& l = r.p_lists[r.i_lists_number++];
      l.i_channel_list_id = in.u8();
      l.i_channel_list_name_length = in.u8();
      l.i_channel_list_name_offset = static_cast<uint8_t>(names);
      // The room left in i_name_bytes is tested before the copy, so names never passes the end of
      // the array.
      if (in.failed() || names + l.i_channel_list_name_length > kNameBytes ||
          !in.copy(r.i_name_bytes + names, l.i_channel_list_name_length))
        return false;
      names += l.i_channel_list_name_length;
      in.copy(l.i_country_code, 3);
      const uint8_t length = in.u8();
      // The length counts bytes, four to a channel: 12 means three channels, while 10 is refused.
      if (in.failed() || length % 4 != 0 || !in.has(length)) return false;
      l.i_channels_number = static_cast<uint8_t>(length / 4);
      // Testing the total before the loop keeps each index within p_channels.
      if (r.i_channels_number + l.i_channels_number > kMaxChannels) return false;
      for (int i = 0; i < l.i_channels_number; ++i)
        zd::lcn::read_channel(in, r.p_channels[r.i_channels_number++]);
    }
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_lists_number > kMaxLists || r.i_channels_number > kMaxChannels) return -1;
    int length = 0, channels = 0;
    for (int i = 0; i < r.i_lists_number; ++i) {
      const sectab_logical_channel_v2_list_t& l = r.p_lists[i];
      if (size_t{l.i_channel_list_name_offset} + l.i_channel_list_name_length > kNameBytes)
        return -1;
      channels += l.i_channels_number;
      // The 6 covers the list id, the name length, three country bytes and the channel length. A
      // 5-byte name and three channels take 6 + 5 + 12 = 23 bytes.
      length += 6 + l.i_channel_list_name_length + 4 * l.i_channels_number;
    }
    // The lists' counts must add up to the record's total, which keeps the running index in write
    // within p_channels. Lists of 2 and 3 channels with a total of 6 give -1.
    return channels == r.i_channels_number ? length : -1;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    int channel = 0;
    for (int i = 0; i < r.i_lists_number; ++i) {
      const sectab_logical_channel_v2_list_t& l = r.p_lists[i];
      out.put8(l.i_channel_list_id);
      out.put8(l.i_channel_list_name_length);
      out.put_bytes(r.i_name_bytes + l.i_channel_list_name_offset, l.i_channel_list_name_length);
      out.put_bytes(l.i_country_code, 3);
      out.put8(static_cast<uint8_t>(4 * l.i_channels_number));
      for (int k = 0; k < l.i_channels_number; ++k)
        zd::lcn::write_channel(out, r.p_channels[channel++]);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_logical_channel_v2_dr_t* sectab_DecodeLogicalChannelV2Dr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<LogicalChannelV2>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenLogicalChannelV2Dr(
    sectab_logical_channel_v2_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<LogicalChannelV2>(p_decoded, b_duplicate);
}

}  // extern "C"
