// MPEG-H 3D audio descriptor (0x3F extension 0x08, ISO/IEC 13818-1 2.6.106):
// mpegh3daProfileLevelIndication; interactivityEnabled, compatibleProfileSetsPresent, eight
// reserved bits and referenceChannelLayout (6); numCompatibleSets and as many
// CompatibleSetIndication bytes when compatibleProfileSetsPresent; then reserved bytes.
#include <zederi9/descriptors/mpegh_3d_audio.h>

#include "descriptors/mpeg2_extension_tags.h"

namespace {

// Codec body for the bytes that follow the extension tag; the Codec alias below joins it to the
// 0x3F tag space.
struct Mpegh3dAudio {
  static constexpr uint8_t kExtensionTag = zd::mpeg2_extension::kMpegh3dAudio;
  using Record = sectab_mpegh_3d_audio_dr_t;
  static constexpr size_t kFixed = 3;

  // Looks ahead without consuming anything. Bit 6 of the second byte is bit 14 of the flags word
  // that parse reads. When it is set, the count byte at offset 3 and all its sets must be present:
  // a count of 2 needs at least 6 bytes.
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(kFixed)) return false;
    if (!zd::bit(payload.peek(1), 6)) return true;
    // The count byte's presence is tested first, so the peek stays inside the payload.
    return payload.has(kFixed + 1) && payload.has(kFixed + 1 + payload.peek(kFixed));
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_mpegh_3da_profile_level_indication = in.u8();
    const uint16_t flags = in.u16();
    r.b_interactivity_enabled = flags & 0x8000;
    r.b_compatible_profile_sets_present = flags & 0x4000;
    r.i_reference_channel_layout = flags & 0x3F;
    // This also refuses a count larger than the record's array, which accepts does not test.
    if (r.b_compatible_profile_sets_present &&
        !zd::mpeg::take_counted(in, r.i_num_compatible_sets, r.p_compatible_set_indication))
      return false;
    // Trailing bytes are kept up to the array's capacity and the rest are dropped.
    r.i_reserved_length = zd::mpeg::take_rest(in, r.i_reserved);
    return !in.failed();
  }
  // Both counts are checked, even a set count whose flag is clear and which adds nothing. Two sets
  // and one reserved byte give 3 + 3 + 1 = 7.
  static int length(const Record& r) noexcept {
    if (r.i_num_compatible_sets > sizeof r.p_compatible_set_indication ||
        r.i_reserved_length > sizeof r.i_reserved)
      return -1;
    return static_cast<int>(kFixed) +
           (r.b_compatible_profile_sets_present ? 1 + r.i_num_compatible_sets : 0) +
           r.i_reserved_length;  // above 254 refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_mpegh_3da_profile_level_indication);
    // 0x3FC0 fills the eight reserved bits 13 to 6 with ones. Interactivity on, no sets and layout
    // 6 give 0xBFC6.
    out.put16(zd::mpeg::flag(r.b_interactivity_enabled, 15) |
              zd::mpeg::flag(r.b_compatible_profile_sets_present, 14) | 0x3FC0u |
              (r.i_reference_channel_layout & 0x3Fu));
    // The count byte is written only under the flag, as length counts it; a set count without the
    // flag is left out.
    if (r.b_compatible_profile_sets_present) {
      out.put8(r.i_num_compatible_sets);
      out.put_bytes(r.p_compatible_set_indication, r.i_num_compatible_sets);
    }
    out.put_bytes(r.i_reserved, r.i_reserved_length);
  }
};

using Codec = zd::mpeg2_extension::Codec<Mpegh3dAudio>;

}  // namespace

extern "C" {

SECTAB_API sectab_mpegh_3d_audio_dr_t* sectab_DecodeMpegh3dAudioDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMpegh3dAudioDr(sectab_mpegh_3d_audio_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
