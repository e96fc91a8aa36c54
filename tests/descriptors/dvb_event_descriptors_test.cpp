// DVB event, component and terrestrial descriptors (ETSI EN 300 468): short event, extended
// event, time shifted event, component, stream identifier, CA identifier, content, parental
// rating, teletext and VBI teletext, local time offset, subtitling, terrestrial delivery
// system, frequency list, and the BCD conversion.
#include <gtest/gtest.h>
#include <zederi9/zederi9.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::DescriptorPtr;
using zdtest::hex;

// ---------------------------------------------------------------------------------------------
// Records as one line of text, so rows can state what a decoder must give.

std::string hx(const uint8_t* p, size_t n) {
  // Each byte adds exactly two lower-case digits, so {0x0a, 0xff} gives "0aff". With n at 0 the
  // pointer is not read, which lets callers pass null for an empty text.
  std::string s;
  // Two digits and the terminator. A uint8_t prints as ff at most, so nothing is cut.
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}
// digits is the least width, not the greatest: num(0x5, 2) gives "05", but num(0x1234, 2) gives
// "1234". A field holding bits above its expected range therefore shows up in the text instead of
// being trimmed to match.
std::string num(uint64_t v, int digits) {
  // The widest 64-bit value takes 16 hex digits plus a terminator, which leaves room to spare for
  // the widths of 1 to 10 used here.
  char b[24];
  std::snprintf(b, sizeof b, "%0*llx", digits, static_cast<unsigned long long>(v));
  return b;
}
// The codes are three bytes with no terminator, so the length has to be given; building the string
// from the bare pointer would read past the field.
std::string lang(const uint8_t* code) {
  return std::string(reinterpret_cast<const char*>(code), 3);
}
// Prints n entries as "[a,b]" and an empty list as "[]". The callback must return std::string,
// because the separator in front of it is a plain character pointer. There is no bound besides n,
// so the count in the record must not exceed the array it describes.
template <class T, class F>
std::string list(const T* entries, size_t n, F&& one) {
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + one(entries[i]);
  return s + "]";
}
// Lengths in the records are signed. A negative one is shown as empty, since converting it to
// size_t would make hx run over a huge range.
std::string len_bytes(const uint8_t* p, int32_t n) {
  return hx(p, n > 0 ? static_cast<size_t>(n) : 0);
}

// Both texts are arrays inside the record, so there is no null case: an absent name or text prints
// as nothing after its "=", as in "eng name= text=".
std::string describe(const sectab_short_event_dr_t& r) {
  return lang(r.i_iso_639_code) + " name=" + len_bytes(r.i_event_name, r.i_event_name_length) +
         " text=" + len_bytes(r.i_text, r.i_text_length);
}
// Prints an item as description:item, so ("AB", "x") gives "4142:78" and an item without a
// description starts with the colon. The bytes are followed through the record's pointers, so
// comparing two of these texts compares contents, not addresses.
std::string describe(const sectab_extended_event_dr_t& r) {
  std::string s = std::to_string(r.i_descriptor_number) + "/" +
                  std::to_string(r.i_last_descriptor_number) + " " + lang(r.i_iso_639_code) +
                  " items=[";
  // The fixed bound stops the walk at 126 items even if the record carries a larger count; a
  // negative count prints no items.
  for (int32_t i = 0; i < r.i_entry_count && i < 126; ++i) {
    s += (i ? "," : "") + hx(r.i_item_description[i], r.i_item_description_length[i]) + ":" +
         hx(r.i_item[i], r.i_item_length[i]);
  }
  return s + "] text=" + len_bytes(r.i_text, r.i_text_length);
}
std::string describe(const sectab_time_shifted_event_dr_t& r) {
  return "service=" + num(r.i_ref_service_id, 4) + " event=" + num(r.i_ref_event_id, 4);
}
// A null text pointer prints as "null" while a present but empty text prints as nothing, so rows
// can tell the two apart. The extension nibble appears only if the record says it has one and it
// differs from 0xF, which makes a hand-built record without it compare equal to its decoded form.
std::string describe(const sectab_component_dr_t& r) {
  return "content=" + num(r.i_stream_content, 1) +
         // stream_content_ext shown when it is not the 0xF of a record made without it
         (r.b_stream_content_ext && r.i_stream_content_ext != 0xF
              ? " ext=" + num(r.i_stream_content_ext, 1)
              : std::string()) +
         " type=" + num(r.i_component_type, 2) + " tag=" + num(r.i_component_tag, 2) + " " +
         lang(r.i_iso_639_code) +
         " text=" + (r.i_text ? len_bytes(r.i_text, r.i_text_length) : "null");
}
std::string describe(const sectab_stream_identifier_dr_t& r) {
  return "tag=" + num(r.i_component_tag, 2);
}
std::string describe(const sectab_ca_identifier_dr_t& r) {
  return list(r.p_system, r.i_number,
              [](const sectab_ca_system_t& e) { return num(e.i_ca_system_id, 4); });
}
std::string describe(const sectab_content_dr_t& r) {
  return list(r.p_content, r.i_contents_number, [](const sectab_content_t& e) {
    return num(e.i_type, 2) + ":" + num(e.i_user_byte, 2);
  });
}
// The country code is printed as a number of at least six hex digits, so "FRA" reads 465241. Bits
// above 23 would lengthen the text and fail the comparison.
std::string describe(const sectab_parental_rating_dr_t& r) {
  return list(r.p_parental_rating, r.i_ratings_number, [](const sectab_parental_rating_t& e) {
    return num(e.i_country_code, 6) + ":" + num(e.i_rating, 2);
  });
}
std::string describe(const sectab_teletext_dr_t& r) {
  return list(r.p_pages, r.i_pages_number, [](const sectab_teletextpage_t& e) {
    return lang(e.i_iso6392_language_code) + " type=" + std::to_string(e.i_teletext_type) +
           " mag=" + std::to_string(e.i_teletext_magazine_number) +
           " page=" + num(e.i_teletext_page_number, 2);
  });
}
// The time of change is a five-byte value and so gets ten digits; the two offsets get four each.
// Polarity and region are decimal, to be read directly against the packed byte in the rows.
std::string describe(const sectab_local_time_offset_dr_t& r) {
  return list(r.p_local_time_offset, r.i_local_time_offsets_number,
              [](const sectab_local_time_offset_t& e) {
                return lang(e.i_country_code) + " region=" + std::to_string(e.i_country_region_id) +
                       " pol=" + std::to_string(e.i_local_time_offset_polarity) +
                       " offset=" + num(e.i_local_time_offset, 4) +
                       " change=" + num(e.i_time_of_change, 10) +
                       " next=" + num(e.i_next_time_offset, 4);
              });
}
std::string describe(const sectab_subtitling_dr_t& r) {
  return list(r.p_subtitle, r.i_subtitles_number, [](const sectab_subtitle_t& e) {
    return lang(e.i_iso6392_language_code) + " type=" + num(e.i_subtitling_type, 2) +
           " comp=" + num(e.i_composition_page_id, 4) + " anc=" + num(e.i_ancillary_page_id, 4);
  });
}
// Prints the fields in the order in which they are packed into bytes 4 to 6, so a shifted bit
// field shows as wrong values in neighbouring entries.
std::string describe(const sectab_terr_deliv_sys_dr_t& r) {
  auto f = [](const char* name, uint8_t v) {
    return std::string(" ") + name + "=" + std::to_string(v);
  };
  return "freq=" + num(r.i_centre_frequency, 8) + f("bw", r.i_bandwidth) + f("prio", r.i_priority) +
         f("ts", r.i_time_slice_indicator) + f("mpe", r.i_mpe_fec_indicator) +
         f("const", r.i_constellation) + f("hier", r.i_hierarchy_information) +
         f("hp", r.i_code_rate_hp_stream) + f("lp", r.i_code_rate_lp_stream) +
         f("guard", r.i_guard_interval) + f("mode", r.i_transmission_mode) +
         f("other", r.i_other_frequency_flag);
}
// Frequencies are printed in decimal, which makes the BCD conversion visible: the bytes 01234567
// read 1234567 when converted and 19088743 when taken as binary.
std::string describe(const sectab_frequency_list_dr_t& r) {
  return "coding=" + std::to_string(r.i_coding_type) + " " +
         list(r.p_center_frequencies, r.i_number_of_frequencies,
              [](uint32_t f) { return std::to_string(f); });
}

// ---------------------------------------------------------------------------------------------
// Decoders and generators behind one signature, so one table can hold rows of every type.

struct Decoded {
  // Address of the decoded record, borrowed from the descriptor that owns it and null on refusal.
  // It must not be followed once that descriptor is released; the text beside it is a separate
  // string and stays valid.
  const void* record = nullptr;
  std::string text;
};
using DecodeFn = Decoded (*)(sectab_descriptor_t*);
// Turns a decoder into a plain function pointer by fixing it as a template argument. The record
// type follows from the decoder's return type and picks the describe() overload, so a further
// decoder needs an overload declared above this point.
template <auto Decode>
Decoded decoded(sectab_descriptor_t* d) {
  auto* r = Decode(d);
  // A refusal becomes an ordinary text, so tables can expect it in the same column as decoded
  // fields.
  if (r == nullptr) return {nullptr, "refused"};
  return {r, describe(*r)};
}
constexpr DecodeFn kShortEvent = decoded<sectab_DecodeShortEventDr>;
constexpr DecodeFn kExtendedEvent = decoded<sectab_DecodeExtendedEventDr>;
constexpr DecodeFn kTimeShiftedEvent = decoded<sectab_DecodeTimeShiftedEventDr>;
constexpr DecodeFn kComponent = decoded<sectab_DecodeComponentDr>;
constexpr DecodeFn kStreamIdentifier = decoded<sectab_DecodeStreamIdentifierDr>;
constexpr DecodeFn kCAIdentifier = decoded<sectab_DecodeCAIdentifierDr>;
constexpr DecodeFn kContent = decoded<sectab_DecodeContentDr>;
constexpr DecodeFn kParentalRating = decoded<sectab_DecodeParentalRatingDr>;
constexpr DecodeFn kTeletext = decoded<sectab_DecodeTeletextDr>;
constexpr DecodeFn kLocalTimeOffset = decoded<sectab_DecodeLocalTimeOffsetDr>;
constexpr DecodeFn kSubtitling = decoded<sectab_DecodeSubtitlingDr>;
constexpr DecodeFn kTerrDelivSys = decoded<sectab_DecodeTerrDelivSysDr>;
constexpr DecodeFn kFrequencyList = decoded<sectab_DecodeFrequencyListDr>;
// The null descriptor test walks this array, so a decoder added above is covered by that test only
// once it is listed here too.
const DecodeFn kAllDecoders[] = {
    kShortEvent,   kExtendedEvent, kTimeShiftedEvent, kComponent, kStreamIdentifier,
    kCAIdentifier, kContent,       kParentalRating,   kTeletext,  kLocalTimeOffset,
    kSubtitling,   kTerrDelivSys,  kFrequencyList};

// A descriptor as tag then payload bytes (the length byte left out), or "null"; releases it.
std::string wire(sectab_descriptor_t* d) {
  // Ownership is taken before anything else, so callers can pass a generator's result straight in
  // and both returns below release it.
  DescriptorPtr owned(d);
  if (d == nullptr) return "null";
  // The braces make a one-element list holding the tag. With parentheses the tag would be taken as
  // a size, as in Bytes(row.length) further down.
  Bytes b{d->i_tag};
  b.insert(b.end(), d->p_data, d->p_data + d->i_length);
  return zdtest::to_hex(b);
}
// Parses a row's hex and prints it again, so spacing in the rows does not matter and the result
// has the same form as wire() gives.
std::string wire_hex(const std::string& text) { return zdtest::to_hex(hex(text)); }

// The count a decoder gives, or -1 when it refuses.
template <auto Decode, auto Count>
int count_of(sectab_descriptor_t* d) {
  // The braces around the count allow only a conversion to int that cannot lose value, so a count
  // that might not fit would fail to compile.
  auto* r = Decode(d);
  return r ? int{r->*Count} : -1;
}

using RegenFn = std::string (*)(sectab_descriptor_t*);
// Decodes d and feeds the resulting record to the generator without asking for an attached copy.
// The record stays owned by d, while wire() releases the new descriptor. "refused" means the
// decoder said no and "null" means the generator did, so a failure tells which half is at fault.
template <auto Decode, auto Gen>
std::string regenerated(sectab_descriptor_t* d) {
  auto* r = Decode(d);
  return r ? wire(Gen(r, false)) : "refused";
}

// These strings are initialised at start-up in the order they are written, so they must stand
// above kExtended17, which is joined together from kEng.
const std::string kEng = "656e67", kFra = "667261", kDeu = "646575", kGbr = "474252";
// Taking the array by reference makes a destination of another size fail to compile. The three
// bytes are copied without the literal's terminator.
void set3(uint8_t (&dst)[3], const char* s) { std::memcpy(dst, s, 3); }

// The extended event of the standard's shape: items ("AB", "x") and ("", "yz{"), text "T".
const std::string kExtended17 = "01" + kEng + "0a 02 4142 01 78 00 03 797a7b 01 54";

// ---------------------------------------------------------------------------------------------
// Records a caller builds for the generators. Pointer fields point at these buffers.

uint8_t kAB[] = {0x41, 0x42};
// The buffers are not const because the records hold plain uint8_t pointers. They live as long as
// the program, so records may be copied and returned by value without their pointers going stale.
uint8_t kX[] = {0x78};
uint8_t kYZ[] = {0x79, 0x7a, 0x7b};
uint8_t kT[] = {0x54};
uint8_t kHD[] = {0x48, 0x44};
uint8_t kABC[] = {0x41, 0x42, 0x43};
// 256 bytes, enough for the longest length asked of it in the tables, a text length of 256.
uint8_t kFill[256] = {};

// Fills both arrays completely, whatever lengths are asked for, so rows can set lengths at and
// beyond the limit. The name runs through A to Z and the text through a to z, so a generator
// mixing up the two is noticed: short_event(7, 5) holds "ABCDEFG" and "abcde".
sectab_short_event_dr_t short_event(int32_t name_length, int32_t text_length) {
  sectab_short_event_dr_t r{};
  set3(r.i_iso_639_code, "eng");
  r.i_event_name_length = name_length;
  r.i_text_length = text_length;
  for (int i = 0; i < 256; ++i) {
    r.i_event_name[i] = static_cast<uint8_t>(0x41 + i % 26);
    r.i_text[i] = static_cast<uint8_t>(0x61 + i % 26);
  }
  return r;
}
// The record form of kExtended17. Its items take (1 + 2) + (1 + 1) + (1 + 0) + (1 + 3) = 10 bytes,
// the 0a in that string, and numbers 0 and 1 pack into its first byte, 01.
sectab_extended_event_dr_t extended_event() {
  sectab_extended_event_dr_t r{};
  r.i_descriptor_number = 0;
  r.i_last_descriptor_number = 1;
  set3(r.i_iso_639_code, "eng");
  r.i_entry_count = 2;
  r.i_item_description_length[0] = 2;
  r.i_item_description[0] = kAB;
  r.i_item_length[0] = 1;
  r.i_item[0] = kX;
  r.i_item_description_length[1] = 0;
  // A null pointer is allowed here because its length is 0.
  r.i_item_description[1] = nullptr;
  r.i_item_length[1] = 3;
  r.i_item[1] = kYZ;
  r.i_text_length = 1;
  r.i_text = kT;
  return r;
}
// One item of description and item lengths, and a text, all read from kFill.
sectab_extended_event_dr_t extended_event(uint8_t description, uint8_t item, int32_t text) {
  // The payload of such a record is 8 + description + item + text bytes: number byte, three
  // language bytes, two length bytes for items and text, and two for the item itself. So (100,
  // 100, 47) fills a descriptor at 255 and a text of 48 is one too many.
  sectab_extended_event_dr_t r{};
  set3(r.i_iso_639_code, "eng");
  r.i_entry_count = 1;
  r.i_item_description_length[0] = description;
  r.i_item_description[0] = kFill;
  r.i_item_length[0] = item;
  r.i_item[0] = kFill;
  r.i_text_length = text;
  r.i_text = kFill;
  return r;
}
// The four bytes all differ, so swapped ids or swapped byte order change the output.
sectab_time_shifted_event_dr_t time_shifted_event() {
  sectab_time_shifted_event_dr_t r{};
  r.i_ref_service_id = 0x1234;
  r.i_ref_event_id = 0xABCD;
  return r;
}
// The stream_content_ext fields stay zero, which marks the record as made without an extension.
// The text is borrowed, so the buffer must outlive the record and any copy that keeps the pointer.
sectab_component_dr_t component(uint8_t content, int32_t text_length, uint8_t* text) {
  sectab_component_dr_t r{};
  r.i_stream_content = content;
  r.i_component_type = 0x0B;
  r.i_component_tag = 0x01;
  set3(r.i_iso_639_code, "deu");
  r.i_text_length = text_length;
  r.i_text = text;
  return r;
}
sectab_stream_identifier_dr_t stream_identifier() {
  sectab_stream_identifier_dr_t r{};
  r.i_component_tag = 0x2A;
  return r;
}
// Fills all 127 slots whatever the count, so after a clamp each entry carried has a known value.
// Entry i holds i in both bytes, for example 0x0505 for entry 5, which shows a skipped or repeated
// entry.
sectab_ca_identifier_dr_t ca_identifier(int count) {
  sectab_ca_identifier_dr_t r{};
  r.i_number = static_cast<uint8_t>(count);
  for (int i = 0; i < 127; ++i)
    r.p_system[i].i_ca_system_id = static_cast<uint16_t>(0x0100 * i + i);
  // The first two entries get fixed ids for the rows that spell out exact bytes.
  r.p_system[0].i_ca_system_id = 0x0100;
  r.p_system[1].i_ca_system_id = 0x0B00;
  return r;
}
// All 64 slots are filled and the second byte is the complement of the first, so entry 2 is 02:fd
// and swapping the two bytes of an entry shows. The count may be larger than 64 for the clamp
// rows.
sectab_content_dr_t content(int count) {
  sectab_content_dr_t r{};
  r.i_contents_number = static_cast<uint8_t>(count);
  for (int i = 0; i < 64; ++i) r.p_content[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(~i)};
  r.p_content[0] = {0x10, 0x00};
  r.p_content[1] = {0x21, 0xFF};
  return r;
}
// Entries differ both in the last byte of the country code and in the rating: entry 5 is 41 41 05
// with rating 05. The first two are then replaced by the values the exact-byte rows expect.
sectab_parental_rating_dr_t parental_rating(int count) {
  sectab_parental_rating_dr_t r{};
  r.i_ratings_number = static_cast<uint8_t>(count);
  for (int i = 0; i < 64; ++i)
    r.p_parental_rating[i] = {static_cast<uint32_t>(0x414100 + i), static_cast<uint8_t>(i)};
  r.p_parental_rating[0] = {0x465241, 0x0C};
  r.p_parental_rating[1] = {0x444555, 0x12};
  return r;
}
// Type is kept below 32 and magazine below 8, the ranges of their 5 and 3 bits, so packing loses
// nothing and entries can be compared after a round trip. Entry 40 has type 8, magazine 0 and page
// 0x28.
sectab_teletext_dr_t teletext(int count) {
  sectab_teletext_dr_t r{};
  r.i_pages_number = static_cast<uint8_t>(count);
  for (int i = 0; i < 64; ++i) {
    set3(r.p_pages[i].i_iso6392_language_code, "nld");
    r.p_pages[i].i_teletext_type = static_cast<uint8_t>(i % 32);
    r.p_pages[i].i_teletext_magazine_number = static_cast<uint8_t>(i % 8);
    r.p_pages[i].i_teletext_page_number = static_cast<uint8_t>(i);
  }
  // Type 1 and magazine 1 pack as 1 << 3 | 1 = 0x09; the next entry's 2 and 2 give 0x12.
  r.p_pages[0] = {{'e', 'n', 'g'}, 1, 1, 0x88};
  r.p_pages[1] = {{'f', 'r', 'a'}, 2, 2, 0x01};
  return r;
}
// Region, polarity and the last byte of the time change from entry to entry, so the 19 entries are
// all distinct.
sectab_local_time_offset_dr_t local_time_offset(int count) {
  sectab_local_time_offset_dr_t r{};
  r.i_local_time_offsets_number = static_cast<uint8_t>(count);
  for (int i = 0; i < 19; ++i) {
    auto& e = r.p_local_time_offset[i];
    set3(e.i_country_code, "GBR");
    e.i_country_region_id = static_cast<uint8_t>(i);
    e.i_local_time_offset_polarity = static_cast<uint8_t>(i % 2);
    e.i_local_time_offset = 0x0100;
    e.i_time_of_change = 0xC0794A3000 + static_cast<uint64_t>(i);
    e.i_next_time_offset = 0x0000;
  }
  // Region 19 and polarity 1 pack as 19 << 2 | 0x02 | 1 = 0x4f, the byte the rows expect; the 0x02
  // is the reserved bit written as one.
  r.p_local_time_offset[0].i_country_region_id = 19;
  r.p_local_time_offset[0].i_local_time_offset_polarity = 1;
  r.p_local_time_offset[0].i_time_of_change = 0xC0794A3000;
  return r;
}
// The composition id counts up from 0 and the ancillary id from 0x100, so exchanging the two shows
// in each entry. Entry 0 uses four different bytes, 01 02 03 04, to show byte order as well.
sectab_subtitling_dr_t subtitling(int count) {
  sectab_subtitling_dr_t r{};
  r.i_subtitles_number = static_cast<uint8_t>(count);
  for (int i = 0; i < 20; ++i)
    r.p_subtitle[i] = {
        {'s', 'w', 'e'}, 0x20, static_cast<uint16_t>(i), static_cast<uint16_t>(0x100 + i)};
  r.p_subtitle[0] = {{'e', 'n', 'g'}, 0x10, 0x0102, 0x0304};
  return r;
}
// Packs to the bytes 57 8b 33 after the frequency: 2 << 5 | 1 << 4 | 0 << 3 | 1 << 2 | 3 = 0x57
// with the two reserved bits set, 2 << 6 | 1 << 3 | 3 = 0x8b, and 1 << 5 | 2 << 3 | 1 << 1 | 1 =
// 0x33.
sectab_terr_deliv_sys_dr_t terr_deliv_sys() {
  sectab_terr_deliv_sys_dr_t r{};
  r.i_centre_frequency = 0x01020304;
  r.i_bandwidth = 2;
  r.i_priority = 1;
  r.i_time_slice_indicator = 0;
  r.i_mpe_fec_indicator = 1;
  r.i_constellation = 2;
  r.i_hierarchy_information = 1;
  r.i_code_rate_hp_stream = 3;
  r.i_code_rate_lp_stream = 1;
  r.i_guard_interval = 2;
  r.i_transmission_mode = 1;
  r.i_other_frequency_flag = 1;
  return r;
}

// ---------------------------------------------------------------------------------------------

TEST(DvbEventBcd, EightPackedDigitsSpellTheirNumber) {
  // Nibbles above 9 are not rejected: each is weighted by its decimal place like a digit.
  // 0x00000F00 gives 15 * 100 = 1500, and 0xFFFFFFFF gives 15 * 11111111 = 166666665, which still
  // fits in 32 bits.
  struct Row {
    uint32_t bcd;
    uint32_t expected;
  } rows[] = {
      {0x12345678, 12345678}, {0x00000000, 0},         {0x99999999, 99999999},
      {0x0000000A, 10},       {0x000000A0, 100},       {0xA0000000, 100000000},
      {0x00000F00, 1500},     {0xFFFFFFFF, 166666665}, {0x01234567, 1234567},
  };
  for (const Row& row : rows)
    EXPECT_EQ(sectab_Bcd8ToUint32(row.bcd), row.expected) << std::hex << row.bcd;
}

// One decoder call and its outcome. The payload is hex text without the tag and length bytes. The
// word "refused" in expected is also what the caching test looks for when it skips rows, so it
// must be spelled exactly so.
struct DecodeRow {
  const char* name;
  uint8_t tag;
  std::string payload;
  DecodeFn decode;
  std::string expected;  // the record's fields, or "refused"
};

// Rows sit on both sides of each length limit. For a short event, 3 + 1 + 3 + 1 + 2 = 10 bytes is
// just enough, and 9 is refused. For the extended event of 17 bytes, the header takes 5, so an
// items length of 0a ends at 15 with room for the text, while 0d would end at 18, past the
// descriptor. Packed bytes read the same way as in the samples: teletext ff is type 31 and
// magazine 7, and local time offset fe is region 63 with polarity 0.
std::vector<DecodeRow> decode_rows() {
  return {
      // short event
      {"short event, name 3 and text 2 in 10 bytes", 0x4D, kEng + "03 414243 02 7879", kShortEvent,
       "eng name=414243 text=7879"},
      {"short event, the text one byte short in 9 bytes", 0x4D, kEng + "03 414243 02 78",
       kShortEvent, "refused"},
      {"short event, 5 bytes with both texts empty", 0x4D, kEng + "00 00", kShortEvent,
       "eng name= text="},
      {"short event, 4 bytes", 0x4D, kEng + "00", kShortEvent, "refused"},
      {"short event, name running past the end", 0x4D, kEng + "05 4142 00", kShortEvent, "refused"},
      {"short event, name ending where the text length should be", 0x4D, kEng + "02 4142",
       kShortEvent, "refused"},
      {"short event, bytes after the text ignored", 0x4D, kEng + "01 41 01 42 ffff", kShortEvent,
       "eng name=41 text=42"},
      {"short event decoder, another tag", 0x4E, kEng + "00 00", kShortEvent, "refused"},
      // extended event
      {"extended event, the 17-byte example", 0x4E, kExtended17, kExtendedEvent,
       "0/1 eng items=[4142:78,:797a7b] text=54"},
      {"extended event, 6 bytes holding nothing", 0x4E, "12" + kEng + "00 00", kExtendedEvent,
       "1/2 eng items=[] text="},
      {"extended event, 5 bytes", 0x4E, "00" + kEng + "00", kExtendedEvent, "refused"},
      {"extended event, items running past the descriptor", 0x4E,
       "00" + kEng + "0d 02 4142 01 78 00 03 797a7b 01 54", kExtendedEvent, "refused"},
      {"extended event, no text length byte after the items", 0x4E, "00" + kEng + "02 00 00",
       kExtendedEvent, "refused"},
      {"extended event, a description running past its items", 0x4E,
       "00" + kEng + "03 05 4142 00 00 00 00", kExtendedEvent, "refused"},
      {"extended event, the item length missing at the end of the items", 0x4E,
       "00" + kEng + "02 01 41 00", kExtendedEvent, "refused"},
      {"extended event, an item running past its items", 0x4E, "00" + kEng + "03 00 02 41 01 42",
       kExtendedEvent, "refused"},
      {"extended event, the text running past the end", 0x4E, "00" + kEng + "00 03 41",
       kExtendedEvent, "refused"},
      {"extended event, a byte after the text ignored", 0x4E, "00" + kEng + "00 01 41 ff",
       kExtendedEvent, "0/0 eng items=[] text=41"},
      // time shifted event
      {"time shifted event, 4 bytes", 0x4F, "1234abcd", kTimeShiftedEvent,
       "service=1234 event=abcd"},
      {"time shifted event, a fifth byte ignored", 0x4F, "1234abcd ff", kTimeShiftedEvent,
       "service=1234 event=abcd"},
      {"time shifted event, 3 bytes", 0x4F, "1234ab", kTimeShiftedEvent, "refused"},
      // component
      {"component, 6 bytes", 0x50, "f5 0b 01" + kDeu, kComponent,
       "content=5 type=0b tag=01 deu text=null"},
      {"component, 9 bytes", 0x50, "f5 0b 01" + kDeu + "414243", kComponent,
       "content=5 type=0b tag=01 deu text=414243"},
      {"component, the high nibble of byte 0 is stream_content_ext", 0x50, "35 0b 01" + kDeu,
       kComponent, "content=5 ext=3 type=0b tag=01 deu text=null"},
      {"component, HEVC: stream_content 9, stream_content_ext 0", 0x50, "09 00 01" + kDeu,
       kComponent, "content=9 ext=0 type=00 tag=01 deu text=null"},
      {"component, 5 bytes", 0x50, "f5 0b 01 6465", kComponent, "refused"},
      // stream identifier
      {"stream identifier, 1 byte", 0x52, "2a", kStreamIdentifier, "tag=2a"},
      {"stream identifier, a second byte ignored", 0x52, "2a ff", kStreamIdentifier, "tag=2a"},
      {"stream identifier, empty", 0x52, "", kStreamIdentifier, "refused"},
      // CA identifier
      {"CA identifier, 5 bytes", 0x53, "0100 0b00 ff", kCAIdentifier, "[0100,0b00]"},
      {"CA identifier, a full 16-bit id", 0x53, "ffff", kCAIdentifier, "[ffff]"},
      {"CA identifier, 1 byte", 0x53, "ff", kCAIdentifier, "[]"},
      {"CA identifier, empty", 0x53, "", kCAIdentifier, "refused"},
      // content
      {"content, empty", 0x54, "", kContent, "[]"},
      {"content, two entries", 0x54, "1000 21ff", kContent, "[10:00,21:ff]"},
      {"content, 3 bytes", 0x54, "100021", kContent, "refused"},
      // parental rating
      {"parental rating, empty", 0x55, "", kParentalRating, "[]"},
      {"parental rating, two entries", 0x55, "4652410c 44455512", kParentalRating,
       "[465241:0c,444555:12]"},
      {"parental rating, 6 bytes", 0x55, "4652410c 4445", kParentalRating, "refused"},
      // teletext and VBI teletext
      {"VBI teletext (0x46), 10 bytes", 0x46, kEng + "09 88" + kFra + "12 01", kTeletext,
       "[eng type=1 mag=1 page=88,fra type=2 mag=2 page=01]"},
      {"teletext, 10 bytes", 0x56, kEng + "09 88" + kFra + "12 01", kTeletext,
       "[eng type=1 mag=1 page=88,fra type=2 mag=2 page=01]"},
      {"teletext, type 31 and magazine 7", 0x56, kEng + "ff 00", kTeletext,
       "[eng type=31 mag=7 page=00]"},
      {"teletext, empty", 0x56, "", kTeletext, "refused"},
      {"teletext, 7 bytes", 0x56, kEng + "09 88 00 00", kTeletext, "refused"},
      {"teletext decoder, another tag", 0x45, kEng + "09 88", kTeletext, "refused"},
      // local time offset
      {"local time offset, empty", 0x58, "", kLocalTimeOffset, "[]"},
      {"local time offset, 12 bytes", 0x58, kGbr + "4f 0100 c0794a30 0000", kLocalTimeOffset, "[]"},
      {"local time offset, 13 bytes", 0x58, kGbr + "4f 0100 c0794a3000 0000", kLocalTimeOffset,
       "[GBR region=19 pol=1 offset=0100 change=c0794a3000 next=0000]"},
      {"local time offset, 30 bytes: two entries, 4 trailing bytes ignored", 0x58,
       kGbr + "4c 0100 c0794a3000 0200" + kFra + "fe 0230 e0001200 00 0000 ffffffff",
       kLocalTimeOffset,
       "[GBR region=19 pol=0 offset=0100 change=c0794a3000 next=0200,"
       "fra region=63 pol=0 offset=0230 change=e000120000 next=0000]"},
      // subtitling
      {"subtitling, 8 bytes", 0x59, kEng + "10 0102 0304", kSubtitling,
       "[eng type=10 comp=0102 anc=0304]"},
      {"subtitling, 16 bytes", 0x59, kEng + "10 0102 0304" + kDeu + "20 0005 0006", kSubtitling,
       "[eng type=10 comp=0102 anc=0304,deu type=20 comp=0005 anc=0006]"},
      {"subtitling, empty", 0x59, "", kSubtitling, "refused"},
      {"subtitling, 12 bytes", 0x59, kEng + "10 0102 0304 00000000", kSubtitling, "refused"},
      // terrestrial delivery system
      {"terrestrial delivery, 7 bytes", 0x5A, "01020304 57 8b 33", kTerrDelivSys,
       "freq=01020304 bw=2 prio=1 ts=0 mpe=1 const=2 hier=1 hp=3 lp=1 guard=2 mode=1 other=1"},
      {"terrestrial delivery, 11 bytes, every bit set", 0x5A, "ffffffff ff ff ff ffffffff",
       kTerrDelivSys,
       "freq=ffffffff bw=7 prio=1 ts=1 mpe=1 const=3 hier=7 hp=7 lp=7 guard=3 mode=3 other=1"},
      {"terrestrial delivery, 6 bytes", 0x5A, "01020304 57 8b", kTerrDelivSys, "refused"},
      // frequency list
      {"frequency list, satellite frequencies are BCD", 0x62, "01 01234567", kFrequencyList,
       "coding=1 [1234567]"},
      {"frequency list, cable frequencies are BCD", 0x62, "02 00012345 0000000a", kFrequencyList,
       "coding=2 [12345,10]"},
      {"frequency list, terrestrial frequencies are binary", 0x62, "03 01234567", kFrequencyList,
       "coding=3 [19088743]"},
      {"frequency list, coding type 0 left as read", 0x62, "00 01234567", kFrequencyList,
       "coding=0 [19088743]"},
      {"frequency list, reserved bits of byte 0 ignored", 0x62, "fd 01234567", kFrequencyList,
       "coding=1 [1234567]"},
      {"frequency list, the coding byte alone", 0x62, "01", kFrequencyList, "coding=1 []"},
      {"frequency list, empty", 0x62, "", kFrequencyList, "refused"},
      {"frequency list, a frequency cut short", 0x62, "01 012345", kFrequencyList, "refused"},
  };
}

TEST(DvbEventDecode, RowsDecodeToTheirFieldsOrAreRefusedWithNothingStored) {
  for (const DecodeRow& row : decode_rows()) {
    SCOPED_TRACE(row.name);
    DescriptorPtr d = zdtest::descriptor(row.tag, row.payload);
    // Stops here on failure, because the checks below dereference d.
    ASSERT_TRUE(d);
    // The record belongs to d from now on, so nothing is released separately.
    const Decoded got = row.decode(d.get());
    EXPECT_EQ(got.text, row.expected);
    EXPECT_EQ(d->p_decoded, got.record);  // attached when decoded, null when refused
  }
}

TEST(DvbEventDecode, SecondDecodeReturnsTheCachedRecordWithoutReadingTheBytes) {
  for (const DecodeRow& row : decode_rows()) {
    // A refused row leaves no record behind, so there is nothing to return a second time.
    if (row.expected == "refused") continue;
    SCOPED_TRACE(row.name);
    DescriptorPtr d = zdtest::descriptor(row.tag, row.payload);
    const Decoded first = row.decode(d.get());
    // Spoils the payload but keeps its length. A decoder that parsed again would give other fields
    // for a non-empty payload, and a record whose pointers led into the payload would change its
    // text. For an empty payload this writes nothing, and the address comparison below is what
    // counts.
    std::memset(d->p_data, 0xA5, d->i_length);
    const Decoded second = row.decode(d.get());
    EXPECT_EQ(second.record, first.record);
    EXPECT_EQ(second.text, row.expected);
  }
}

TEST(DvbEventDecode, NullDescriptorIsRefusedByEveryDecoder) {
  for (DecodeFn decode : kAllDecoders) EXPECT_EQ(decode(nullptr).text, "refused");
}

// The short and extended event decoders test the minimum length with the tag, before a cached
// record; the others return a cached record whatever the length.
TEST(DvbEventDecode, EventDecodersTestTheLengthBeforeTheCachedRecord) {
  // cached_returned tells whether the decoder hands back the planted record although the payload
  // is too short to be parsed.
  struct Row {
    const char* name;
    uint8_t tag;
    std::string payload;
    DecodeFn decode;
    bool cached_returned;
  } rows[] = {
      {"short event of 4 bytes", 0x4D, kEng + "00", kShortEvent, false},
      {"extended event of 5 bytes", 0x4E, "00" + kEng + "00", kExtendedEvent, false},
      {"time shifted event of 0 bytes", 0x4F, "", kTimeShiftedEvent, true},
      {"component of 0 bytes", 0x50, "", kComponent, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DescriptorPtr d = zdtest::descriptor(row.tag, row.payload);
    // Stands in for a record decoded earlier. It must be at least as large as the records
    // described here and be zeroed, because the rows that return it also run describe() over it:
    // zero counts and null pointers keep that from reading elsewhere.
    d->p_decoded = std::calloc(1, 4096);  // released with the descriptor
    const Decoded got = row.decode(d.get());
    // In the refusing rows the planted record is still attached, so the null comes from the length
    // test and not from an empty cache.
    EXPECT_EQ(got.record, row.cached_returned ? d->p_decoded : nullptr);
  }
}

TEST(DvbEventDecode, ExtendedEventExamplePointsEveryPointerIntoItsOwnBuffer) {
  DescriptorPtr d = zdtest::descriptor(0x4E, kExtended17);
  // The offsets checked below rest on this exact payload: AB at 0, x at 2, the empty description
  // and yz{ both at 3, and the text at 6, counted from the first description.
  ASSERT_EQ(d->i_length, 17);
  const sectab_extended_event_dr_t* r = sectab_DecodeExtendedEventDr(d.get());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->i_entry_count, 2);
  // The end address itself is accepted, since an empty entry behind a full buffer may point there
  // without being read.
  auto inside = [r](const uint8_t* p) {
    return p >= r->i_buffer && p <= r->i_buffer + sizeof r->i_buffer;
  };
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(inside(r->i_item_description[i])) << i;
    EXPECT_TRUE(inside(r->i_item[i])) << i;
  }
  EXPECT_TRUE(inside(r->i_text));
  // Laid out one after another: "AB", "x", "", "yz{", "T".
  EXPECT_EQ(r->i_item[0], r->i_item_description[0] + 2);
  // The second description is empty and takes no room, so its item starts at the same address.
  EXPECT_EQ(r->i_item[1], r->i_item_description[1]);
  // Three bytes of the last item come before the text.
  EXPECT_EQ(r->i_text, r->i_item[1] + 3);
}

// With no items in front, the empty text starts at the beginning of the buffer. Its pointer is not
// null, unlike that of a component without text.
TEST(DvbEventDecode, ExtendedEventEmptyTextStillPointsIntoTheBuffer) {
  DescriptorPtr d = zdtest::descriptor(0x4E, "00" + kEng + "00 00");
  const sectab_extended_event_dr_t* r = sectab_DecodeExtendedEventDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_text_length, 0);
  EXPECT_EQ(r->i_text, r->i_buffer);
}

// r + 1 is the first byte after the struct, so record and text form one block and are released
// together. A plain struct copy of such a record would still point at the text behind the first
// one.
TEST(DvbEventDecode, ComponentTextLiesRightBehindTheRecord) {
  DescriptorPtr d = zdtest::descriptor(0x50, "f5 0b 01" + kDeu + "414243");
  const sectab_component_dr_t* r = sectab_DecodeComponentDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_text_length, 3);
  EXPECT_EQ(r->i_text, reinterpret_cast<const uint8_t*>(r + 1));
}

// Descriptors longer than a record's capacity keep their first entries: decoding the long
// descriptor gives what its first `kept` bytes alone give.
TEST(DvbEventDecode, LongDescriptorsKeepTheirFirstEntries) {
  using CountFn = int (*)(sectab_descriptor_t*);
  // Each kept value is the list header plus capacity times entry size, or all that fits: content
  // 64 * 2 = 128, subtitling 20 * 8 = 160, local time offset 19 * 13 = 247, CA identifier 127 * 2
  // = 254, parental rating 63 * 4 = 252, teletext 51 * 5 = 255, and frequency list 1 + 63 * 4 =
  // 253.
  struct Row {
    const char* name;
    uint8_t tag;
    size_t length;
    size_t kept;
    DecodeFn decode;
    CountFn count;
    int expected;
  } rows[] = {
      {"content of 200 bytes", 0x54, 200, 128, kContent,
       count_of<sectab_DecodeContentDr, &sectab_content_dr_t::i_contents_number>, 64},
      {"content of 130 bytes", 0x54, 130, 128, kContent,
       count_of<sectab_DecodeContentDr, &sectab_content_dr_t::i_contents_number>, 64},
      {"subtitling of 248 bytes", 0x59, 248, 160, kSubtitling,
       count_of<sectab_DecodeSubtitlingDr, &sectab_subtitling_dr_t::i_subtitles_number>, 20},
      {"local time offset of 255 bytes", 0x58, 255, 247, kLocalTimeOffset,
       count_of<sectab_DecodeLocalTimeOffsetDr,
                &sectab_local_time_offset_dr_t::i_local_time_offsets_number>,
       19},
      {"CA identifier of 255 bytes", 0x53, 255, 254, kCAIdentifier,
       count_of<sectab_DecodeCAIdentifierDr, &sectab_ca_identifier_dr_t::i_number>, 127},
      {"parental rating of 252 bytes", 0x55, 252, 252, kParentalRating,
       count_of<sectab_DecodeParentalRatingDr, &sectab_parental_rating_dr_t::i_ratings_number>, 63},
      {"teletext of 255 bytes", 0x56, 255, 255, kTeletext,
       count_of<sectab_DecodeTeletextDr, &sectab_teletext_dr_t::i_pages_number>, 51},
      {"frequency list of 253 bytes", 0x62, 253, 253, kFrequencyList,
       count_of<sectab_DecodeFrequencyListDr, &sectab_frequency_list_dr_t::i_number_of_frequencies>,
       63},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes bytes(row.length);
    // The bytes run 3, 10, 17 and so on modulo 256. As 7 is odd, no value repeats within 256
    // bytes, so entries read from a wrong offset differ. Byte 0 is 3, which makes the frequency
    // list a terrestrial one with binary frequencies.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    DescriptorPtr whole = zdtest::descriptor(row.tag, bytes);
    DescriptorPtr first =
        zdtest::descriptor(row.tag, Bytes(bytes.begin(), bytes.begin() + row.kept));
    // This decodes the descriptor; the decode on the next line then gets the cached record, so
    // count and text describe the same result.
    EXPECT_EQ(row.count(whole.get()), row.expected);
    EXPECT_EQ(row.decode(whole.get()).text, row.decode(first.get()).text);
  }
}

// ---------------------------------------------------------------------------------------------

// A record changed by a few assignments, for rows that differ from a sample in one field.
template <class R, class F>
R with(R record, F&& change) {
  // Works on its own copy, so the sample passed in is unchanged and calls can be nested. Pointer
  // fields are copied as they are and still lead to the shared buffers.
  change(record);
  return record;
}
// R is deduced from the record and from the generator, so pairing a record with another type's
// generator does not compile. The generator works on a local copy, and a count it writes back is
// lost here; generate_count() is the helper that looks at it.
template <class R>
std::string generated(R record, sectab_descriptor_t* (*gen)(R*, bool)) {
  return wire(gen(&record, false));
}
template <class R>
int generated_length(R record, sectab_descriptor_t* (*gen)(R*, bool)) {
  // A length lies between 0 and 255, so -1 cannot be mistaken for one.
  DescriptorPtr d(gen(&record, false));
  return d ? int{d->i_length} : -1;
}

TEST(DvbEventGenerate, RecordsGiveTheirExactBytes) {
  // The got column is filled while the table is being built, before the loop sets a trace naming
  // the row. In the component rows, which have no extension, the first byte is stream content
  // minus 0x10 kept to eight bits: 5 - 0x10 gives f5, and 0x1F - 0x10 gives 0f.
  struct Row {
    const char* name;
    std::string got;
    std::string expected;  // tag and payload, or "null"
  } rows[] = {
      {"short event, name 3 and text 2",
       generated(with(short_event(3, 2),
                      [](auto& r) {
                        // The filler name already begins with ABC; the text filler would be "ab",
                        // so "xy" is the part that really changes.
                        std::memcpy(r.i_event_name, "ABC", 3);
                        std::memcpy(r.i_text, "xy", 2);
                      }),
                 sectab_GenShortEventDr),
       "4d" + kEng + "03 414243 02 7879"},
      {"short event, lengths 0x103 and 0x100 use their low bytes for field and bytes",
       generated(
           with(short_event(0x103, 0x100), [](auto& r) { std::memcpy(r.i_event_name, "ABC", 3); }),
           sectab_GenShortEventDr),
       "4d" + kEng + "03 414243 00"},
      {"extended event, two items and a text read through the caller's pointers",
       generated(extended_event(), sectab_GenExtendedEventDr), "4e" + kExtended17},
      {"extended event, numbers shifted unmasked",
       generated(with(extended_event(),
                      [](auto& r) {
                        // 0x1F << 4 is 0x1F0; joined with 0x02 it makes 0x1F2, of which the byte
                        // keeps f2.
                        r.i_descriptor_number = 0x1F;
                        r.i_last_descriptor_number = 0x02;
                        // With no items the generator has no use for the item pointers the sample
                        // still carries, and both length bytes come out as 00.
                        r.i_entry_count = 0;
                        r.i_text_length = 0;
                      }),
                 sectab_GenExtendedEventDr),
       "4e f2" + kEng + "00 00"},
      {"time shifted event", generated(time_shifted_event(), sectab_GenTimeShiftedEventDr),
       "4f 1234abcd"},
      {"component, stream content 5 written as f5",
       generated(component(5, 2, kHD), sectab_GenComponentDr), "50 f5 0b 01" + kDeu + "4844"},
      {"component, stream content 0x1f minus 0x10",
       generated(component(0x1F, 0, nullptr), sectab_GenComponentDr), "50 0f 0b 01" + kDeu},
      {"component, text length 0x103 copies 3 bytes",
       generated(component(5, 0x103, kABC), sectab_GenComponentDr),
       "50 f5 0b 01" + kDeu + "414243"},
      {"stream identifier", generated(stream_identifier(), sectab_GenStreamIdentifierDr), "52 2a"},
      {"CA identifier, two ids", generated(ca_identifier(2), sectab_GenCAIdentifierDr),
       "53 0100 0b00"},
      {"content, two entries in 4 bytes", generated(content(2), sectab_GenContentDr),
       "54 1000 21ff"},
      {"parental rating, two entries in 8 bytes",
       generated(parental_rating(2), sectab_GenParentalRatingDr), "55 4652410c 44455512"},
      {"parental rating, country code beyond 24 bits keeps bits 23..0",
       generated(with(parental_rating(1),
                      [](auto& r) { r.p_parental_rating[0].i_country_code = 0xFF465241; }),
                 sectab_GenParentalRatingDr),
       "55 4652410c"},
      {"teletext, two pages written with tag 0x56", generated(teletext(2), sectab_GenTeletextDr),
       "56" + kEng + "09 88" + kFra + "12 01"},
      {"teletext, magazine masked to 3 bits",
       generated(with(teletext(1), [](auto& r) { r.p_pages[0].i_teletext_magazine_number = 0x0F; }),
                 sectab_GenTeletextDr),
       "56" + kEng + "0f 88"},
      {"local time offset, reserved bit 1 written as 1",
       generated(local_time_offset(1), sectab_GenLocalTimeOffsetDr),
       "58" + kGbr + "4f 0100 c0794a3000 0000"},
      {"local time offset, region masked to 6 bits",
       generated(with(local_time_offset(1),
                      [](auto& r) {
                        // 0x7F is cut to 0x3F, so the byte is 0x3F << 2 | 0x02 | 0 = 0xfe.
                        // Polarity is 0 so that a region bit spilling downwards would show.
                        r.p_local_time_offset[0].i_country_region_id = 0x7F;
                        r.p_local_time_offset[0].i_local_time_offset_polarity = 0;
                      }),
                 sectab_GenLocalTimeOffsetDr),
       "58" + kGbr + "fe 0100 c0794a3000 0000"},
      {"subtitling, page ids high byte first", generated(subtitling(1), sectab_GenSubtitlingDr),
       "59" + kEng + "10 0102 0304"},
      {"terrestrial delivery", generated(terr_deliv_sys(), sectab_GenTerrDelivSysDr),
       "5a 01020304 57 8b 33 ffffffff"},
      {"terrestrial delivery, all zero: reserved bits of byte 4 and bytes 7..10 set",
       generated(sectab_terr_deliv_sys_dr_t{}, sectab_GenTerrDelivSysDr),
       "5a 00000000 03 00 00 ffffffff"},
      {"terrestrial delivery, masked fields keep to their bits",
       generated(with(sectab_terr_deliv_sys_dr_t{},
                      [](auto& r) {
                        // In each of these three values the bits that belong to the field are zero
                        // and those above are set. The bytes must equal the all-zero row; without
                        // the mask, 0xFE << 4 would spill into the bandwidth bits.
                        r.i_priority = 0xFE;
                        r.i_hierarchy_information = 0xF8;
                        r.i_guard_interval = 0xFC;
                      }),
                 sectab_GenTerrDelivSysDr),
       "5a 00000000 03 00 00 ffffffff"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.got, wire_hex(row.expected));
  }
}

// Generators never write past the descriptor: what cannot fit in 255 bytes is refused.
TEST(DvbEventGenerate, WhatDoesNotFitIsRefused) {
  // These two take a pointer away but leave its length, which separates a null pointer with bytes
  // to copy, refused, from one with length 0, accepted.
  auto no_description = [](auto& r) { r.i_item_description[0] = nullptr; };
  auto no_text = [](auto& r) { r.i_text = nullptr; };
  // The limits follow from the fixed parts: a short event takes 5 bytes plus its texts, so 200 +
  // 50 fills 255; a component takes 6 plus its text, so 249 is the longest; the one-item extended
  // event takes 8 plus its three lengths.
  struct Row {
    const char* name;
    int got;
    int expected;  // the length, or -1: refused
  } rows[] = {
      {"short event of 255 bytes", generated_length(short_event(200, 50), sectab_GenShortEventDr),
       255},
      {"short event of 256 bytes", generated_length(short_event(200, 51), sectab_GenShortEventDr),
       -1},
      {"short event, a name of 255 bytes",
       generated_length(short_event(255, 0), sectab_GenShortEventDr), -1},
      {"component, a text of 249 bytes",
       generated_length(component(5, 249, kFill), sectab_GenComponentDr), 255},
      {"component, a text of 250 bytes",
       generated_length(component(5, 250, kFill), sectab_GenComponentDr), -1},
      {"component, no text pointer behind a length of 3",
       generated_length(component(5, 3, nullptr), sectab_GenComponentDr), -1},
      {"component, no text pointer and no text",
       generated_length(component(5, 0, nullptr), sectab_GenComponentDr), 6},
      {"extended event of 255 bytes",
       generated_length(extended_event(100, 100, 47), sectab_GenExtendedEventDr), 255},
      {"extended event of 256 bytes",
       generated_length(extended_event(100, 100, 48), sectab_GenExtendedEventDr), -1},
      {"extended event, entry count -1",
       generated_length(with(extended_event(0, 0, 0), [](auto& r) { r.i_entry_count = -1; }),
                        sectab_GenExtendedEventDr),
       -1},
      {"extended event, entry count 127",
       generated_length(with(extended_event(0, 0, 0), [](auto& r) { r.i_entry_count = 127; }),
                        sectab_GenExtendedEventDr),
       -1},
      {"extended event, text length -1",
       generated_length(with(extended_event(0, 0, -1), [](auto& r) { r.i_entry_count = 0; }),
                        sectab_GenExtendedEventDr),
       -1},
      {"extended event, text length 256",
       generated_length(with(extended_event(0, 0, 256), [](auto& r) { r.i_entry_count = 0; }),
                        sectab_GenExtendedEventDr),
       -1},
      {"extended event, no description pointer behind a length of 1",
       generated_length(with(extended_event(1, 0, 0), no_description), sectab_GenExtendedEventDr),
       -1},
      {"extended event, no text pointer behind a length of 1",
       generated_length(with(extended_event(0, 0, 1), no_text), sectab_GenExtendedEventDr), -1},
      {"extended event, no pointers and no bytes",
       generated_length(with(with(extended_event(0, 0, 0), no_description), no_text),
                        sectab_GenExtendedEventDr),
       8},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.name;
}

// The clamp: a count above a record's capacity is clamped and written back into the caller's
// record. A descriptor carries what 255 bytes hold (parental rating 63, teletext 51) and the record
// keeps its count; the entries carried are the first ones.
struct ClampOutcome {
  // The count found in the caller's record after the generator has run, which may be lower than
  // the one requested.
  int count_after;
  // The descriptor's payload length, or -1 if the generator refused.
  int length;
  // Stays false when the generator refuses or its output cannot be decoded, so those cases fail
  // the test without a check of their own.
  bool first_entries = false;
};
// Builds a record with the requested count, generates from it, decodes the result and reports all
// three. The count member is a template argument, so one body serves each list type although the
// member has a different name in each.
template <auto Make, auto Count, auto Gen, auto Decode>
ClampOutcome generate_count(int requested) {
  // A local, writable record: the generator gets its address, and the clamped count is read back
  // from it below.
  auto record = Make(requested);
  // No copy is attached, so the decoder below has to parse the bytes themselves.
  DescriptorPtr d(Gen(&record, false));
  if (!d) return {int{record.*Count}, -1};
  auto* back = Decode(d.get());
  if (back == nullptr) return {int{record.*Count}, d->i_length};
  auto expected = record;
  // The record may keep more entries than the descriptor could carry. Setting the count to what
  // was decoded compares just those: for a parental rating of 65, the record ends at 64, the bytes
  // hold 63, and the first 63 are compared.
  expected.*Count = back->*Count;
  return {int{record.*Count}, d->i_length, describe(*back) == describe(expected)};
}

TEST(DvbEventGenerate, CountsAreClampedAndWrittenBack) {
  using CountFn = ClampOutcome (*)(int);
  const CountFn ca = generate_count<ca_identifier, &sectab_ca_identifier_dr_t::i_number,
                                    sectab_GenCAIdentifierDr, sectab_DecodeCAIdentifierDr>;
  const CountFn contents = generate_count<content, &sectab_content_dr_t::i_contents_number,
                                          sectab_GenContentDr, sectab_DecodeContentDr>;
  const CountFn ratings =
      generate_count<parental_rating, &sectab_parental_rating_dr_t::i_ratings_number,
                     sectab_GenParentalRatingDr, sectab_DecodeParentalRatingDr>;
  const CountFn pages = generate_count<teletext, &sectab_teletext_dr_t::i_pages_number,
                                       sectab_GenTeletextDr, sectab_DecodeTeletextDr>;
  const CountFn offsets =
      generate_count<local_time_offset, &sectab_local_time_offset_dr_t::i_local_time_offsets_number,
                     sectab_GenLocalTimeOffsetDr, sectab_DecodeLocalTimeOffsetDr>;
  const CountFn subtitles = generate_count<subtitling, &sectab_subtitling_dr_t::i_subtitles_number,
                                           sectab_GenSubtitlingDr, sectab_DecodeSubtitlingDr>;
  // The count and the length are limited separately. For teletext, 52 is within the record's 64
  // and is kept, yet only 51 * 5 = 255 bytes fit; 65 is clamped to 64 with the same 255 bytes. For
  // the CA identifier both limits meet at 127 ids, 254 bytes.
  struct Row {
    const char* name;
    CountFn generate;
    int requested;
    int count_after;
    int length;
  } rows[] = {
      {"CA identifier", ca, 127, 127, 254},      {"CA identifier", ca, 128, 127, 254},
      {"CA identifier", ca, 255, 127, 254},      {"content", contents, 64, 64, 128},
      {"content", contents, 65, 64, 128},        {"parental rating", ratings, 63, 63, 252},
      {"parental rating", ratings, 64, 64, 252}, {"parental rating", ratings, 65, 64, 252},
      {"teletext", pages, 51, 51, 255},          {"teletext", pages, 52, 52, 255},
      {"teletext", pages, 65, 64, 255},          {"local time offset", offsets, 20, 19, 247},
      {"subtitling", subtitles, 21, 20, 160},
  };
  for (const Row& row : rows) {
    // Names repeat in this table, so the requested count is added to tell the rows apart.
    SCOPED_TRACE(std::string(row.name) + " of " + std::to_string(row.requested));
    const ClampOutcome got = row.generate(row.requested);
    EXPECT_EQ(got.count_after, row.count_after);
    EXPECT_EQ(got.length, row.length);
    EXPECT_TRUE(got.first_entries);
  }
}

// ---------------------------------------------------------------------------------------------

// Bytes -> record -> bytes: the same bytes, except where the rules change them.
TEST(DvbEventRoundTrip, DecodedDescriptorsRegenerate) {
  // Where the output differs, the input held something the record does not keep: 4d becomes 4f as
  // the reserved bit 0x02 is set, 54 becomes 57 as the two reserved bits are set, tag 46 becomes
  // 56, and bytes behind the last complete field are dropped.
  struct Row {
    const char* name;
    uint8_t tag;
    std::string payload;
    RegenFn regen;
    std::string expected;  // tag and payload; empty: the bytes given
  } rows[] = {
      {"short event", 0x4D, kEng + "03 414243 02 7879",
       regenerated<sectab_DecodeShortEventDr, sectab_GenShortEventDr>, ""},
      {"extended event, the 17-byte example", 0x4E, kExtended17,
       regenerated<sectab_DecodeExtendedEventDr, sectab_GenExtendedEventDr>, ""},
      {"extended event, a byte after the text dropped", 0x4E, "00" + kEng + "00 01 41 ff",
       regenerated<sectab_DecodeExtendedEventDr, sectab_GenExtendedEventDr>,
       "4e 00" + kEng + "00 01 41"},
      {"time shifted event", 0x4F, "1234abcd",
       regenerated<sectab_DecodeTimeShiftedEventDr, sectab_GenTimeShiftedEventDr>, ""},
      {"component with text", 0x50, "f5 0b 01" + kDeu + "414243",
       regenerated<sectab_DecodeComponentDr, sectab_GenComponentDr>, ""},
      {"component, stream_content_ext kept", 0x50, "35 0b 01" + kDeu,
       regenerated<sectab_DecodeComponentDr, sectab_GenComponentDr>, ""},
      {"component, HEVC with stream_content_ext 0", 0x50, "09 00 01" + kDeu,
       regenerated<sectab_DecodeComponentDr, sectab_GenComponentDr>, ""},
      {"stream identifier", 0x52, "2a",
       regenerated<sectab_DecodeStreamIdentifierDr, sectab_GenStreamIdentifierDr>, ""},
      {"CA identifier, odd byte dropped", 0x53, "0100 0b00 ff",
       regenerated<sectab_DecodeCAIdentifierDr, sectab_GenCAIdentifierDr>, "53 0100 0b00"},
      {"content", 0x54, "1000 21ff", regenerated<sectab_DecodeContentDr, sectab_GenContentDr>, ""},
      {"parental rating", 0x55, "4652410c 44455512",
       regenerated<sectab_DecodeParentalRatingDr, sectab_GenParentalRatingDr>, ""},
      {"teletext", 0x56, kEng + "09 88" + kFra + "12 01",
       regenerated<sectab_DecodeTeletextDr, sectab_GenTeletextDr>, ""},
      {"VBI teletext regenerates as teletext", 0x46, kEng + "09 88",
       regenerated<sectab_DecodeTeletextDr, sectab_GenTeletextDr>, "56" + kEng + "09 88"},
      {"local time offset", 0x58, kGbr + "4f 0100 c0794a3000 0000",
       regenerated<sectab_DecodeLocalTimeOffsetDr, sectab_GenLocalTimeOffsetDr>, ""},
      {"local time offset, reserved bit written as 1", 0x58, kGbr + "4d 0100 c0794a3000 0000",
       regenerated<sectab_DecodeLocalTimeOffsetDr, sectab_GenLocalTimeOffsetDr>,
       "58" + kGbr + "4f 0100 c0794a3000 0000"},
      {"subtitling", 0x59, kEng + "10 0102 0304" + kDeu + "20 0005 0006",
       regenerated<sectab_DecodeSubtitlingDr, sectab_GenSubtitlingDr>, ""},
      {"terrestrial delivery", 0x5A, "01020304 57 8b 33 ffffffff",
       regenerated<sectab_DecodeTerrDelivSysDr, sectab_GenTerrDelivSysDr>, ""},
      {"terrestrial delivery of 7 bytes gains its reserved bytes", 0x5A, "01020304 54 8b 33",
       regenerated<sectab_DecodeTerrDelivSysDr, sectab_GenTerrDelivSysDr>,
       "5a 01020304 57 8b 33 ffffffff"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DescriptorPtr d = zdtest::descriptor(row.tag, row.payload);
    // Puts the tag in front of the payload to match what wire() prints, so tag 0x52 with payload
    // 2a becomes 522a.
    const std::string given = wire_hex(num(row.tag, 2) + row.payload);
    EXPECT_EQ(row.regen(d.get()), row.expected.empty() ? given : wire_hex(row.expected));
  }
}

// Record -> bytes -> record gives the same fields; with b_duplicate the descriptor carries a
// copy of the record that decoding returns, and the bytes are the same.
template <class R>
void expect_round_trip(R record, sectab_descriptor_t* (*gen)(R*, bool),
                       R* (*dec)(sectab_descriptor_t*)) {
  // Taken before the generators see the record, because they may write to it, as the count clamp
  // does.
  const std::string fields = describe(record);
  DescriptorPtr plain(gen(&record, false));
  // ASSERT leaves only this helper; the calling test goes on with its next record.
  ASSERT_TRUE(plain);
  // Makes sure the decoder below reads the bytes and does not simply return an attached record.
  EXPECT_EQ(plain->p_decoded, nullptr);
  const R* back = dec(plain.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(describe(*back), fields);

  DescriptorPtr duplicated(gen(&record, true));
  ASSERT_TRUE(duplicated);
  // The attached copy lies outside the payload and must not alter what is sent.
  EXPECT_EQ(zdtest::payload(duplicated.get()), zdtest::payload(plain.get()));
  ASSERT_NE(duplicated->p_decoded, nullptr);
  const R* copy = dec(duplicated.get());
  // The decoder treats the attached copy as its cached result, so it comes back without the bytes
  // being parsed.
  EXPECT_EQ(copy, duplicated->p_decoded);
  // The descriptor releases what is attached to it, so it must hold its own block and not the
  // address of this function's parameter.
  EXPECT_NE(copy, &record);
  EXPECT_EQ(describe(*copy), fields);
}

TEST(DvbEventRoundTrip, RecordsComeBackThroughTheirBytesAndTheirDuplicates) {
  {
    // Each block ends the trace with its scope, so a failure names one record type only.
    SCOPED_TRACE("short event");
    auto r = short_event(7, 5);
    expect_round_trip(r, sectab_GenShortEventDr, sectab_DecodeShortEventDr);
  }
  {
    SCOPED_TRACE("extended event");
    expect_round_trip(extended_event(), sectab_GenExtendedEventDr, sectab_DecodeExtendedEventDr);
  }
  {
    SCOPED_TRACE("time shifted event");
    expect_round_trip(time_shifted_event(), sectab_GenTimeShiftedEventDr,
                      sectab_DecodeTimeShiftedEventDr);
  }
  {
    SCOPED_TRACE("component");
    // The record has no extension, while its bytes carry f in the high nibble and decode with an
    // extension of 0xF. describe() hides that value, which is why both texts agree.
    expect_round_trip(component(5, 2, kHD), sectab_GenComponentDr, sectab_DecodeComponentDr);
  }
  {
    SCOPED_TRACE("stream identifier");
    expect_round_trip(stream_identifier(), sectab_GenStreamIdentifierDr,
                      sectab_DecodeStreamIdentifierDr);
  }
  {
    SCOPED_TRACE("CA identifier");
    // The largest count that fits: 127 ids take 254 of the 255 bytes.
    expect_round_trip(ca_identifier(127), sectab_GenCAIdentifierDr, sectab_DecodeCAIdentifierDr);
  }
  {
    SCOPED_TRACE("content");
    expect_round_trip(content(64), sectab_GenContentDr, sectab_DecodeContentDr);
  }
  {
    SCOPED_TRACE("parental rating");
    // One below the record's capacity of 64, because 64 entries of 4 bytes would need 256.
    expect_round_trip(parental_rating(63), sectab_GenParentalRatingDr,
                      sectab_DecodeParentalRatingDr);
  }
  {
    SCOPED_TRACE("teletext");
    // 51 pages of 5 bytes fill the descriptor exactly; more would be left out of the bytes and the
    // texts would differ.
    expect_round_trip(teletext(51), sectab_GenTeletextDr, sectab_DecodeTeletextDr);
  }
  {
    SCOPED_TRACE("local time offset");
    expect_round_trip(local_time_offset(19), sectab_GenLocalTimeOffsetDr,
                      sectab_DecodeLocalTimeOffsetDr);
  }
  {
    SCOPED_TRACE("subtitling");
    expect_round_trip(subtitling(20), sectab_GenSubtitlingDr, sectab_DecodeSubtitlingDr);
  }
  {
    SCOPED_TRACE("terrestrial delivery");
    expect_round_trip(terr_deliv_sys(), sectab_GenTerrDelivSysDr, sectab_DecodeTerrDelivSysDr);
  }
}

// ---------------------------------------------------------------------------------------------
// Copies attached by b_duplicate never point into memory they do not own.

TEST(DvbEventDuplicate, ExtendedEventCopyOfADecodedRecordPointsIntoItsOwnBuffer) {
  DescriptorPtr source = zdtest::descriptor(0x4E, kExtended17);
  sectab_extended_event_dr_t* decoded = sectab_DecodeExtendedEventDr(source.get());
  ASSERT_NE(decoded, nullptr);
  // Generates from a record whose pointers lead into its own i_buffer, so a byte-for-byte copy
  // would still point into the source.
  DescriptorPtr generated(sectab_GenExtendedEventDr(decoded, true));
  ASSERT_TRUE(generated);
  sectab_DeleteDescriptors(source.p);  // the copy must not depend on the source record
  // Keeps the wrapper from releasing the same descriptor again when the test ends. From here on
  // the decoded pointer is dangling and is not used.
  source.p = nullptr;

  const sectab_extended_event_dr_t* copy = sectab_DecodeExtendedEventDr(generated.get());
  ASSERT_NE(copy, nullptr);
  auto inside = [copy](const uint8_t* p) {
    return p >= copy->i_buffer && p <= copy->i_buffer + sizeof copy->i_buffer;
  };
  // A wrong count would make this loop check too little; the full text compared at the end covers
  // that.
  for (int i = 0; i < copy->i_entry_count; ++i) {
    EXPECT_TRUE(inside(copy->i_item_description[i])) << i;
    EXPECT_TRUE(inside(copy->i_item[i])) << i;
  }
  EXPECT_TRUE(inside(copy->i_text));
  // Reading the bytes through the copied pointers, after the source is gone, shows that the
  // contents moved along with the addresses.
  EXPECT_EQ(describe(*copy), "0/1 eng items=[4142:78,:797a7b] text=54");
}

// Pointers that lead outside the record are copied unchanged, so the caller's buffers must outlive
// the attached copy. Here they are the static sample buffers.
TEST(DvbEventDuplicate, ExtendedEventCopyOfACallersRecordKeepsTheCallersPointers) {
  auto record = extended_event();
  DescriptorPtr generated(sectab_GenExtendedEventDr(&record, true));
  ASSERT_TRUE(generated);
  // Read straight from the descriptor, since the attached copy itself is what is examined and no
  // decoder is needed.
  const auto* copy = static_cast<const sectab_extended_event_dr_t*>(generated->p_decoded);
  ASSERT_NE(copy, nullptr);
  // These compare addresses, not bytes: equal contents at another address would fail.
  EXPECT_EQ(copy->i_item_description[0], kAB);
  EXPECT_EQ(copy->i_item[1], kYZ);
  EXPECT_EQ(copy->i_text, kT);
}

TEST(DvbEventDuplicate, ComponentCopyOfADecodedRecordCarriesItsTextBehindItself) {
  DescriptorPtr source = zdtest::descriptor(0x50, "f5 0b 01" + kDeu + "414243");
  sectab_component_dr_t* decoded = sectab_DecodeComponentDr(source.get());
  ASSERT_NE(decoded, nullptr);
  // The source text lies directly behind its record, outside the struct itself, so the copy needs
  // a larger block and a pointer set anew.
  DescriptorPtr generated(sectab_GenComponentDr(decoded, true));
  ASSERT_TRUE(generated);
  // Releases the source record together with its text, so a copy still pointing there would read
  // freed memory below.
  sectab_DeleteDescriptors(source.p);
  source.p = nullptr;

  const sectab_component_dr_t* copy = sectab_DecodeComponentDr(generated.get());
  ASSERT_NE(copy, nullptr);
  // The same layout as a freshly decoded record has, which lets the copy and its text be released
  // as one block.
  EXPECT_EQ(copy->i_text, reinterpret_cast<const uint8_t*>(copy + 1));
  EXPECT_EQ(describe(*copy), "content=5 type=0b tag=01 deu text=414243");
}

// A text that does not lie behind its record stays where it is and is not taken over, so it must
// remain valid for as long as the descriptor's copy is used.
TEST(DvbEventDuplicate, ComponentCopyOfACallersRecordKeepsTheCallersText) {
  auto record = component(5, 2, kHD);
  DescriptorPtr generated(sectab_GenComponentDr(&record, true));
  ASSERT_TRUE(generated);
  const auto* copy = static_cast<const sectab_component_dr_t*>(generated->p_decoded);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->i_text, kHD);
}

}  // namespace
