// Extended event descriptor (0x4E, ETSI EN 300 468 6.2.15): a numbered part of a longer event
// text, with a loop of (description, item) pairs and a free text. A decoded record copies
// every text byte into its own buffer and points into it, so it stands alone.
#include <zederi9/descriptors/extended_event.h>

#include <cstdint>

#include "internal/codec.h"

namespace {

struct ExtendedEvent {
  static constexpr uint8_t kTag = 0x4E;
  using Record = sectab_extended_event_dr_t;
  static constexpr int32_t kMaxEntries = 126;

  // The minimum length is tested together with the tag, before a cached record is returned.
  static bool claims(const sectab_descriptor_t& d) { return d.i_tag == kTag && d.i_length >= 6; }
  static bool accepts(zd::Reader) { return true; }

  // A length byte and the bytes it announces, copied to the next free place of the buffer. An
  // announcement past the end of its loop refuses the whole descriptor.
  static bool take(zd::Reader& in, zd::Writer& buffer, uint8_t& length, uint8_t*& at) {
    length = in.u8();
    const uint8_t* bytes = in.bytes(length);
    at = buffer.here();
    return !in.failed() && buffer.put_bytes(bytes, length);
  }
  static bool parse(zd::Reader& in, Record& r) {
    const uint8_t numbers = in.u8();
    r.i_descriptor_number = static_cast<uint8_t>(numbers >> 4);
    r.i_last_descriptor_number = static_cast<uint8_t>(numbers & 0x0F);
    in.copy(r.i_iso_639_code, 3);
    zd::Reader items = in.sub_exact(in.u8());
    // 249 bytes of descriptions, items and text at most: the buffer of 256 always holds them,
    // and the 126 entries the at most 124 items.
    zd::Writer buffer(r.i_buffer, sizeof r.i_buffer);
    r.i_entry_count = 0;
    while (!items.failed() && !items.empty()) {
      const int32_t n = r.i_entry_count;
      if (n == kMaxEntries) return false;
      if (!take(items, buffer, r.i_item_description_length[n], r.i_item_description[n]) ||
          !take(items, buffer, r.i_item_length[n], r.i_item[n]))
        return false;
      ++r.i_entry_count;
    }
    uint8_t text_length = 0;
    if (in.failed() || !take(in, buffer, text_length, r.i_text)) return false;
    r.i_text_length = text_length;
    return true;
  }

  // A pointer the generator would have to read through but cannot.
  static bool missing(const uint8_t* bytes, size_t length) {
    return bytes == nullptr && length != 0;
  }
  static int32_t items_length(const Record& r) {
    int32_t sum = 0;
    for (int32_t i = 0; i < r.i_entry_count; ++i)
      sum += 2 + r.i_item_description_length[i] + r.i_item_length[i];
    return sum;
  }
  static int length(const Record& r) {
    if (r.i_entry_count < 0 || r.i_entry_count > kMaxEntries) return -1;
    if (r.i_text_length < 0 || r.i_text_length > 255) return -1;
    for (int32_t i = 0; i < r.i_entry_count; ++i) {
      if (missing(r.i_item_description[i], r.i_item_description_length[i]) ||
          missing(r.i_item[i], r.i_item_length[i]))
        return -1;
    }
    if (missing(r.i_text, static_cast<size_t>(r.i_text_length))) return -1;
    return 6 + items_length(r) + r.i_text_length;  // above 255 is refused by the frame
  }
  static void write(zd::Writer& out, const Record& r) {
    out.put8(static_cast<uint32_t>(r.i_descriptor_number) << 4 | r.i_last_descriptor_number);
    out.put_bytes(r.i_iso_639_code, 3);
    out.put8(static_cast<uint32_t>(items_length(r)));
    for (int32_t i = 0; i < r.i_entry_count; ++i) {
      out.put8(r.i_item_description_length[i]);
      out.put_bytes(r.i_item_description[i], r.i_item_description_length[i]);
      out.put8(r.i_item_length[i]);
      out.put_bytes(r.i_item[i], r.i_item_length[i]);
    }
    out.put8(static_cast<uint32_t>(r.i_text_length));
    out.put_bytes(r.i_text, static_cast<size_t>(r.i_text_length));
  }

  // A copy of a decoded record must not point into the record it was copied from: pointers
  // into the original's buffer move to the same place in the copy's. Others stay.
  static void rebase_duplicate(Record& copy, const Record& original) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(original.i_buffer);
    auto rebase = [&](uint8_t*& p) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(p);
      if (p != nullptr && at >= begin && at - begin <= sizeof original.i_buffer)
        p = copy.i_buffer + (at - begin);
    };
    for (int32_t i = 0; i < copy.i_entry_count; ++i) {
      rebase(copy.i_item_description[i]);
      rebase(copy.i_item[i]);
    }
    rebase(copy.i_text);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_extended_event_dr_t* sectab_DecodeExtendedEventDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ExtendedEvent>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenExtendedEventDr(sectab_extended_event_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<ExtendedEvent>(p_decoded, b_duplicate);
}

}  // extern "C"
