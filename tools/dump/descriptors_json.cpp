#include "descriptors_json.h"

#include <string>

#include "descriptor_fields.h"
#include "text.h"

namespace zddump {

namespace {

// ---------------------------------------------------------------------------------------------
// The registry: the descriptor list (include/zederi9/descriptors.def), one row per tag and tag
// space, with the descriptor's name and, where the library has a decoder, the function that
// decodes it and turns the record into fields.

using Convert = bool (*)(sectab_descriptor_t*, Json&);

// Decodes through the library's public decoder; false when it refuses the descriptor.
template <auto Decode>
bool codec(sectab_descriptor_t* d, Json& fields) {
  const auto* record = Decode(d);
  if (record == nullptr) return false;
  fields = fields::fields_of(*record, *d);
  return true;
}

struct Entry {
  uint8_t tag;
  unsigned contexts;  // ZEDERI9_IN_* flags
  const char* name;
  Convert convert;         // null: named, no decoder
  int extension_tag = -1;  // an extension descriptor's line: the first payload byte it takes
  uint32_t specifier = 0;  // a private line: the private_data_specifier it needs (0: any)
};

#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  {tag, contexts, name, &codec<decoder>},
#define ZEDERI9_DESCRIPTOR_ALIAS ZEDERI9_DESCRIPTOR
#define ZEDERI9_DESCRIPTOR_NAME(tag, contexts, name) {tag, contexts, name, nullptr},
#define ZEDERI9_DESCRIPTOR_EXTENSION(tag, extension_tag, contexts, name, record, decoder, \
                                     generator)                                           \
  {tag, contexts, name, &codec<decoder>, extension_tag},
#define ZEDERI9_DESCRIPTOR_PRIVATE(tag, specifier, name, record, decoder, generator) \
  {tag, ZEDERI9_IN_DVB_PRIVATE, name, &codec<decoder>, -1, specifier},
#define ZEDERI9_DESCRIPTOR_PRIVATE_ALIAS ZEDERI9_DESCRIPTOR_PRIVATE
#define ZEDERI9_DESCRIPTOR_PRIVATE_NAME(tag, specifier, name) \
  {tag, ZEDERI9_IN_DVB_PRIVATE, name, nullptr, -1, specifier},
constexpr Entry kRegistry[] = {
#include <zederi9/descriptors.def>
};

// The list's contexts that a loop of this tag space reads: the ISO/IEC 13818-1 tags and the
// SCTE 35 cue identifier in either stream; in a DVB stream the ETSI EN 300 468 tags and the
// private logical channel number, in an ATSC one the A/52 and A/65 tags.
unsigned contexts_of(Context context) {
  switch (context) {
    case Context::mpeg_dvb:
      return ZEDERI9_IN_MPEG | ZEDERI9_IN_SCTE35_PMT | ZEDERI9_IN_DVB | ZEDERI9_IN_DVB_PRIVATE;
    case Context::atsc:
      return ZEDERI9_IN_MPEG | ZEDERI9_IN_SCTE35_PMT | ZEDERI9_IN_ATSC;
    case Context::splice:
      return ZEDERI9_IN_SPLICE;
    case Context::ait:
      return ZEDERI9_IN_AIT;
  }
  return 0;
}

// Whether a line stands for this descriptor where it is: its tag, a context of the loop, the
// extension tag of an extension line (known only with the payload: -1 takes any), and the
// private_data_specifier of a private line.
bool matches(const Entry& e, uint8_t tag, unsigned contexts, int extension_tag,
             uint32_t specifier) {
  if (e.tag != tag || (e.contexts & contexts) == 0) return false;
  if (e.extension_tag >= 0 && extension_tag >= 0 && e.extension_tag != extension_tag) return false;
  return e.specifier == 0 || e.specifier == specifier;
}

// The line for a descriptor: a line of its extension tag or of its private_data_specifier
// before a line that takes any (the extension container, a private tag decoded whatever
// specifier precedes it); null when the tag has none here.
const Entry* lookup(uint8_t tag, Context context, int extension_tag = -1, uint32_t specifier = 0) {
  const unsigned contexts = contexts_of(context);
  const Entry* any = nullptr;
  for (const Entry& e : kRegistry) {
    if (!matches(e, tag, contexts, extension_tag, specifier)) continue;
    const bool specific = (e.extension_tag >= 0 && extension_tag >= 0) || e.specifier != 0;
    if (specific) return &e;
    if (any == nullptr && e.extension_tag < 0) any = &e;
  }
  return any;
}

// Whether the first payload byte of this tag is an extension tag: the tag has extension lines
// (the extension descriptors 0x7F of DVB and 0x3F of MPEG).
constexpr bool has_extension_lines(uint8_t tag) {
  for (const Entry& e : kRegistry)
    if (e.tag == tag && e.extension_tag >= 0) return true;
  return false;
}

const Entry* lookup(const sectab_descriptor_t& d, Context context, uint32_t specifier) {
  const int extension_tag =
      has_extension_lines(d.i_tag) && d.p_data != nullptr && d.i_length > 0 ? d.p_data[0] : -1;
  return lookup(d.i_tag, context, extension_tag, specifier);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Json enum_json(unsigned value, const char* label) {
  Json j;
  j["value"] = value;
  if (label != nullptr) j["label"] = label;
  return j;
}

Json enum_json(unsigned value, const std::string& label) { return enum_json(value, label.c_str()); }

Json dvb_string_json(const uint8_t* data, size_t size) {
  if (data == nullptr) size = 0;
  DvbText text = dvb_string(data, size);
  Json j;
  j["text"] = std::move(text.text);
  j["charset"] = std::move(text.charset);
  if (!text.emphasised.empty()) j["emphasised"] = std::move(text.emphasised);
  return j;
}

std::string latin1_text(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = data[i];
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      out += "\xEF\xBF\xBD";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string descriptor_name(uint8_t tag, Context context, uint32_t specifier) {
  const Entry* e = lookup(tag, context, -1, specifier);
  return e != nullptr ? e->name : "unknown_descriptor";
}

bool descriptor_has_decoder(uint8_t tag, Context context, uint32_t specifier) {
  const Entry* e = lookup(tag, context, -1, specifier);
  return e != nullptr && e->convert != nullptr;
}

Json descriptor_json(sectab_descriptor_t* d, Context context, uint32_t specifier) {
  if (d == nullptr) return Json();
  const Entry* e = lookup(*d, context, specifier);
  Json j;
  j["tag"] = d->i_tag;
  j["name"] = e != nullptr ? e->name : "unknown_descriptor";
  j["length"] = d->i_length;
  j["raw"] = fields::hex_json(d->p_data, d->i_length);
  Json fields;
  const bool decoded = e != nullptr && e->convert != nullptr && e->convert(d, fields);
  j["decoded"] = decoded;
  if (decoded) j["fields"] = std::move(fields);
  return j;
}

Json descriptor_list_json(sectab_descriptor_t* first, Context context) {
  Json list = Json::array();
  for (sectab_descriptor_t* d = first; d != nullptr; d = d->p_next)
    list.push_back(descriptor_json(d, context, sectab_PrivateDataSpecifierOf(first, d)));
  return list;
}

}  // namespace zddump
