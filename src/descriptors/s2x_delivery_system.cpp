// S2X satellite delivery system descriptor (0x7F extension 0x17, ETSI EN 300 468 6.4.6.5):
// receiver profiles and mode, an optional scrambling sequence index, the master channel (as in
// the satellite delivery system descriptor, roll-off on three bits), an optional input stream
// identifier, then a timeslice number (time slicing) or the other bonded channels (channel
// bonding), then reserved bytes.
#include <zederi9/descriptors/s2x_delivery_system.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

constexpr uint8_t kTimeSlicing = 2, kChannelBonding = 3;

struct S2xDeliverySystem {
  static constexpr uint8_t kExtensionTag = zd::extension::kS2xDeliverySystem;
  using Record = sectab_s2x_delivery_system_dr_t;
  static constexpr size_t kChannel = 11;

  // The length of the fields the first two bytes announce, and for channel bonding the byte
  // with the channel count.
  static size_t fixed_length(uint8_t mode, bool scrambling, bool input_stream,
                             uint8_t bonded_minus_one) noexcept {
    size_t n = 2 + (scrambling ? 3 : 0) + kChannel + (input_stream ? 1 : 0);
    if (mode == kTimeSlicing) n += 1;
    if (mode == kChannelBonding) n += 1 + kChannel * (bonded_minus_one + 1u);
    return n;
  }
  // The flags of the first two bytes and of the master channel, and for channel bonding the
  // channel count, announce the length; the reserved bytes after it are free.
  static bool accepts(zd::Reader selector) noexcept {
    if (!selector.has(2)) return false;
    const uint8_t mode = static_cast<uint8_t>(zd::bits(selector.peek(1), 7, 6));
    const bool scrambling = zd::bit(selector.peek(1), 5);
    const size_t channel_flags = 2 + (scrambling ? 3u : 0u) + 6;
    if (!selector.has(channel_flags + 1)) return false;
    const bool input_stream = zd::bit(selector.peek(channel_flags), 4);
    const size_t count_at = channel_flags + 5 + (input_stream ? 1u : 0u);
    const uint8_t bonded = mode == kChannelBonding && selector.has(count_at + 1)
                               ? static_cast<uint8_t>(zd::bits(selector.peek(count_at), 7, 7))
                               : uint8_t{0};
    return selector.has(fixed_length(mode, scrambling, input_stream, bonded));
  }

  // A channel: frequency, orbital position, a byte of flags whose bit 4 the master channel uses
  // for multiple_input_stream_flag, and the symbol rate.
  static uint8_t parse_channel(zd::Reader& in, sectab_s2x_channel_t& c) noexcept {
    c.i_frequency = in.u32();
    c.i_orbital_position = in.u16();
    const uint8_t flags = in.u8();
    c.i_west_east_flag = static_cast<uint8_t>(zd::bits(flags, 7, 7));
    c.i_polarization = static_cast<uint8_t>(zd::bits(flags, 6, 5));
    c.i_roll_off = static_cast<uint8_t>(zd::bits(flags, 2, 0));
    c.i_symbol_rate = in.u32() & 0x0FFFFFFF;
    return flags;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t profiles = in.u8(), mode = in.u8();
    r.i_receiver_profiles = static_cast<uint8_t>(zd::bits(profiles, 7, 3));
    r.i_s2x_mode = static_cast<uint8_t>(zd::bits(mode, 7, 6));
    r.b_scrambling_sequence_selector = zd::bit(mode, 5);
    r.i_ts_gs_s2x_mode = static_cast<uint8_t>(zd::bits(mode, 1, 0));
    if (r.b_scrambling_sequence_selector) r.i_scrambling_sequence_index = in.u24() & 0x3FFFF;
    r.b_multiple_input_stream_flag = zd::bit(parse_channel(in, r.master_channel), 4);
    if (r.b_multiple_input_stream_flag) r.i_input_stream_identifier = in.u8();
    if (r.i_s2x_mode == kTimeSlicing) r.i_timeslice_number = in.u8();
    if (r.i_s2x_mode == kChannelBonding) {
      r.i_num_channel_bonded_minus_one = static_cast<uint8_t>(zd::bits(in.u8(), 7, 7));
      for (unsigned i = 0; i <= r.i_num_channel_bonded_minus_one; ++i)
        parse_channel(in, r.p_bonded_channels[i]);
    }
    r.i_reserved_length = zd::mpeg::take_rest(in, r.i_reserved);
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    if (r.i_reserved_length > sizeof r.i_reserved || r.i_num_channel_bonded_minus_one > 1)
      return -1;
    return static_cast<int>(fixed_length(r.i_s2x_mode, r.b_scrambling_sequence_selector,
                                         r.b_multiple_input_stream_flag,
                                         r.i_num_channel_bonded_minus_one) +
                            r.i_reserved_length);
  }
  static void write_channel(zd::Writer& out, const sectab_s2x_channel_t& c,
                            uint32_t bit4) noexcept {
    out.put32(c.i_frequency);
    out.put16(c.i_orbital_position);
    out.put8(uint32_t{c.i_west_east_flag} << 7 | uint32_t{c.i_polarization} << 5 | bit4 |
             c.i_roll_off);
    out.put32(c.i_symbol_rate);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(uint32_t{r.i_receiver_profiles} << 3);
    out.put8(uint32_t{r.i_s2x_mode} << 6 | flag(r.b_scrambling_sequence_selector, 5) |
             r.i_ts_gs_s2x_mode);
    if (r.b_scrambling_sequence_selector) out.put24(r.i_scrambling_sequence_index);
    write_channel(out, r.master_channel, flag(r.b_multiple_input_stream_flag, 4));
    if (r.b_multiple_input_stream_flag) out.put8(r.i_input_stream_identifier);
    if (r.i_s2x_mode == kTimeSlicing) out.put8(r.i_timeslice_number);
    if (r.i_s2x_mode == kChannelBonding) {
      out.put8(uint32_t{r.i_num_channel_bonded_minus_one} << 7);
      for (unsigned i = 0; i <= r.i_num_channel_bonded_minus_one; ++i)
        write_channel(out, r.p_bonded_channels[i], 0);
    }
    out.put_bytes(r.i_reserved, r.i_reserved_length);
  }
};

using Codec = zd::extension::Codec<S2xDeliverySystem>;

}  // namespace

extern "C" {

SECTAB_API sectab_s2x_delivery_system_dr_t* sectab_DecodeS2xDeliverySystemDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenS2xDeliverySystemDr(
    sectab_s2x_delivery_system_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
