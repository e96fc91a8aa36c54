// Message descriptor (0x7F extension 0x08, ETSI EN 300 468 6.4.7): message_id, a language
// code, then the text to the end of the descriptor.
#include <zederi9/descriptors/message.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

// Translates the message extension descriptor between its selector bytes and a record. The text
// has no length byte of its own: its size is whatever follows the four-byte head, so it has to be
// read and written last.
struct Message {
  static constexpr uint8_t kExtensionTag = zd::extension::kMessage;
  using Record = sectab_message_dr_t;

  // A selector of exactly four bytes passes and leaves the text empty.
  static bool accepts(zd::Reader selector) noexcept { return selector.has(4); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_message_id = in.u8();
    in.copy(r.i_iso_639_language_code, 3);
    r.i_text_length = zd::mpeg::take_rest(in, r.i_text);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // write copies i_text_length bytes without a test, so a count beyond the array is refused
    // here. A 10-byte text gives 14.
    if (r.i_text_length > sizeof r.i_text) return -1;
    return 4 + r.i_text_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_message_id);
    out.put_bytes(r.i_iso_639_language_code, 3);
    out.put_bytes(r.i_text, r.i_text_length);
  }
};

using Codec = zd::extension::Codec<Message>;

}  // namespace

extern "C" {

SECTAB_API sectab_message_dr_t* sectab_DecodeMessageDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMessageDr(sectab_message_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
