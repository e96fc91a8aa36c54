// Image icon descriptor (0x7F extension 0x00, ETSI EN 300 468 6.4.7): the part numbers and
// the icon id, then for the first part the transport mode, an optional position, the icon type
// and the data or the URL, and for the others more data.
#include <zederi9/descriptors/image_icon.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Translates the image icon extension descriptor between its selector bytes and a record. The
// descriptor number chooses between two layouts, and within the first part the transport mode and
// position flag choose the optional fields. parse, length and write each repeat these branches and
// have to stay in step, because length is worked out separately from the bytes that write emits.
constexpr uint8_t kDataHere = 0, kUrl = 1;

struct ImageIcon {
  static constexpr uint8_t kExtensionTag = zd::extension::kImageIcon;
  using Record = sectab_image_icon_dr_t;

  // Three bytes are enough for a later part with no data. A first part also needs its icon type
  // length, which is left to parse.
  static bool accepts(zd::Reader selector) noexcept { return selector.has(3); }
  // The whole selector: the fields the part announces and nothing after them.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t numbers = in.u8();
    r.i_descriptor_number = static_cast<uint8_t>(zd::bits(numbers, 7, 4));
    r.i_last_descriptor_number = static_cast<uint8_t>(zd::bits(numbers, 3, 0));
    r.i_icon_id = static_cast<uint8_t>(in.u8() & 0x07);
    // A later part ends after its counted data, so the mode, position and type fields are not
    // assigned, and leftover bytes refuse it.
    if (r.i_descriptor_number != 0)
      return zd::mpeg::take_counted(in, r.i_icon_data_length, r.i_icon_data) && in.empty();
    const uint8_t mode = in.u8();
    r.i_icon_transport_mode = static_cast<uint8_t>(zd::bits(mode, 7, 6));
    r.b_position_flag = zd::bit(mode, 5);
    if (r.b_position_flag) {
      r.i_coordinate_system = static_cast<uint8_t>(zd::bits(mode, 4, 2));
      // Two 12-bit origins are packed into three bytes: 0x123456 gives horizontal 0x123 and
      // vertical 0x456.
      const uint32_t origin = in.u24();
      r.i_icon_horizontal_origin = static_cast<uint16_t>(origin >> 12);
      r.i_icon_vertical_origin = static_cast<uint16_t>(origin & 0xFFF);
    }
    if (in.failed() || !zd::mpeg::take_counted(in, r.i_icon_type_length, r.i_icon_type))
      return false;
    // Modes other than these two carry neither data nor a URL, so for them the selector must end
    // right after the icon type.
    if (r.i_icon_transport_mode == kDataHere &&
        !zd::mpeg::take_counted(in, r.i_icon_data_length, r.i_icon_data))
      return false;
    if (r.i_icon_transport_mode == kUrl && !zd::mpeg::take_counted(in, r.i_url_length, r.i_url))
      return false;
    return !in.failed() && in.empty();
  }

  static int length(const Record& r) noexcept {
    // All three lengths are tested, even for a part that will not be written. write copies by
    // these lengths without a test of its own.
    if (r.i_icon_type_length > sizeof r.i_icon_type ||
        r.i_icon_data_length > sizeof r.i_icon_data || r.i_url_length > sizeof r.i_url)
      return -1;
    if (r.i_descriptor_number != 0) return 3 + r.i_icon_data_length;
    // The 3 counts the numbers, the icon id and the mode byte; the lone 1 is the type's length
    // byte. With a position, a 9-byte type and 100 bytes of data in mode 0, the sum is 3 + 3 + 1 +
    // 9 + 1 + 100 = 117.
    int n = 3 + (r.b_position_flag ? 3 : 0) + 1 + r.i_icon_type_length;
    if (r.i_icon_transport_mode == kDataHere) n += 1 + r.i_icon_data_length;
    if (r.i_icon_transport_mode == kUrl) n += 1 + r.i_url_length;
    return n;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(uint32_t{r.i_descriptor_number} << 4 | r.i_last_descriptor_number);
    out.put8(0xF8u | r.i_icon_id);
    if (r.i_descriptor_number != 0) {
      out.put8(r.i_icon_data_length);
      out.put_bytes(r.i_icon_data, r.i_icon_data_length);
      return;
    }
    const uint32_t mode = uint32_t{r.i_icon_transport_mode} << 6 | flag(r.b_position_flag, 5);
    if (r.b_position_flag) {
      out.put8(mode | uint32_t{r.i_coordinate_system} << 2 | 0x03u);
      out.put24(uint32_t{r.i_icon_horizontal_origin} << 12 | r.i_icon_vertical_origin);
    } else {
      // With no position the coordinate system bits are unused too, so all five low bits are ones
      // instead of just the last two.
      out.put8(mode | 0x1Fu);
    }
    out.put8(r.i_icon_type_length);
    out.put_bytes(r.i_icon_type, r.i_icon_type_length);
    if (r.i_icon_transport_mode == kDataHere) {
      out.put8(r.i_icon_data_length);
      out.put_bytes(r.i_icon_data, r.i_icon_data_length);
    }
    if (r.i_icon_transport_mode == kUrl) {
      out.put8(r.i_url_length);
      out.put_bytes(r.i_url, r.i_url_length);
    }
  }
};

using Codec = zd::extension::Codec<ImageIcon>;

}  // namespace

extern "C" {

SECTAB_API sectab_image_icon_dr_t* sectab_DecodeImageIconDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenImageIconDr(sectab_image_icon_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
