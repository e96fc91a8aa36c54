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
  Convert convert;  // null: named, no decoder
};

#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  {tag, contexts, name, &codec<decoder>},
#define ZEDERI9_DESCRIPTOR_ALIAS ZEDERI9_DESCRIPTOR
#define ZEDERI9_DESCRIPTOR_NAME(tag, contexts, name) {tag, contexts, name, nullptr},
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
  }
  return 0;
}

const Entry* lookup(uint8_t tag, Context context) {
  const unsigned contexts = contexts_of(context);
  for (const Entry& e : kRegistry)
    if (e.tag == tag && (e.contexts & contexts) != 0) return &e;
  return nullptr;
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
  Json j;
  j["text"] = dvb_text(data, size);
  j["charset"] = dvb_charset_name(data, size);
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

std::string descriptor_name(uint8_t tag, Context context) {
  const Entry* e = lookup(tag, context);
  return e != nullptr ? e->name : "unknown_descriptor";
}

bool descriptor_has_decoder(uint8_t tag, Context context) {
  const Entry* e = lookup(tag, context);
  return e != nullptr && e->convert != nullptr;
}

Json descriptor_json(sectab_descriptor_t* d, Context context) {
  if (d == nullptr) return Json();
  const Entry* e = lookup(d->i_tag, context);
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
    list.push_back(descriptor_json(d, context));
  return list;
}

}  // namespace zddump
