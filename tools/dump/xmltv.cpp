/*
 * Gathers service and event records as they arrive and turns them into one XML guide on request.
 * add() files them in maps keyed by network, stream, service and event identifiers, so the order
 * in which the two tables arrive does not matter. document() merges the services of both tables
 * into channels, sorts the events and passes them to write_programme(), which reads their
 * descriptors and writes elements through Writer. Times are handled as seconds since 1970:
 * parse_iso() and parse_duration() read them, format_time() prints them. Writer remembers a failed
 * libxml2 call, and document() then returns an empty string.
 */
#include "xmltv.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "descriptors_json.h"

namespace zddump {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of a year.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is shifted first to round down; yoe then
  // stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // From March on, five months have 153 days, which this formula spreads over them. For 2024-06-14
  // the month index is 3, (153 * 3 + 2) / 5 is 92 and doy is 105; doe is then 24 * 365 + 6 + 105 =
  // 8871.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // The example ends as 5 * 146097 + 8871 - 719468 = 19888.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reads a UTC time with a closing Z into seconds since 1970. On failure `seconds` is left as it
// was, so callers go by the return value.
bool parse_iso(const std::string& text, int64_t& seconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char z = 0;
  // The seventh conversion takes the character after the seconds, so a text that stops before the
  // Z gives 6 and is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &z) != 7 ||
      z != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
    return false;
  seconds = days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
            h * 3600 + mi * 60 + s;
  return true;
}

// Hours are not held to 23, since this is a length and not a time of day: "30:00:00" gives 108000
// seconds.
bool parse_duration(const std::string& text, int64_t& seconds) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d", &h, &m, &s) != 3 || h < 0 || m < 0 || m > 59 ||
      s < 0 || s > 59)
    return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

// The inverse of days_from_civil(), with the same March-based years and 400-year eras.
std::string format_time(int64_t t) {
  int64_t days = t / 86400;
  int64_t rest = t % 86400;
  // The remainder of a negative time is negative; borrowing a day makes it a time of day again.
  // For t = -1, rest becomes 86399 and days -1, which is 23:59:59 on 1969-12-31.
  if (rest < 0) rest += 86400, --days;
  // civil_from_days
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on day 146096, the final
  // day of an era: without it the sum would be 146000 and the year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. For doy 105, mp is 527 / 153 = 3, the day is 105 - 92 + 1 = 14
  // and the month is 6.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February were counted to the year before, so the calendar year is one higher for
  // them.
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  char out[64];
  std::snprintf(out, sizeof out, "%04lld%02u%02u%02lld%02lld%02lld +0000",
                static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return out;
}

// Text as XML 1.0 may carry it: the C0 controls other than tab, line feed and carriage return,
// and U+FFFE and U+FFFF (which a UCS-2 string can name), are not characters of an XML document.
std::string xml_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Compared as unsigned, because the bytes of multi-byte UTF-8 characters would be negative in
    // a signed char and fail the 0x20 test below.
    const auto u = static_cast<unsigned char>(text[i]);
    // In UTF-8 the two characters are EF BF BE and EF BF BF; masking the lowest bit of the third
    // byte matches both. The loop's own increment skips the third of the three bytes.
    if (u == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      i += 2;
      continue;
    }
    if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r') out.push_back(text[i]);
  }
  return out;
}

// Accepts a text field either as an object with a "text" string or as a bare string. Anything
// else, such as the null used for a missing field, gives an empty text.
std::string text_of(const Json& field) {
  if (field.is_object() && field.contains("text") && field["text"].is_string())
    return xml_text(field["text"].get<std::string>());
  if (field.is_string()) return xml_text(field.get<std::string>());
  return {};
}

// An ISO 639-2 code as the lang attribute: three lower-case letters, or none.
std::string language_of(const Json& code) {
  if (!code.is_string()) return {};
  std::string s = code.get<std::string>();
  if (s.size() != 3) return {};
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {};
  }
  return s;
}

// A missing, non-integer or out-of-range value gives 0, so records lacking an identifier are filed
// together under 0.
uint16_t u16(const Json& record, const char* key) {
  if (!record.contains(key) || !record[key].is_number_integer()) return 0;
  const int64_t v = record[key].get<int64_t>();
  return v >= 0 && v <= 0xFFFF ? static_cast<uint16_t>(v) : 0;
}

// A descriptor's decoded fields, or null; `name` receives its name.
const Json* decoded_fields(const Json& descriptor, std::string& name) {
  // The result points into `descriptor` and is valid only as long as that is; `name` is left
  // untouched when null is returned.
  if (!descriptor.is_object() || !descriptor.value("decoded", false) ||
      !descriptor.contains("fields"))
    return nullptr;
  name = descriptor.value("name", "");
  return &descriptor["fields"];
}

// libxml2's writer over a memory buffer, released in any case.
class Writer {
 public:
  Writer()
      : buffer_(xmlBufferCreate()),
        writer_(buffer_ ? xmlNewTextWriterMemory(buffer_, 0) : nullptr) {
    if (writer_) {
      xmlTextWriterSetIndent(writer_, 1);
      xmlTextWriterSetIndentString(writer_, BAD_CAST "  ");
    }
  }
  ~Writer() {
    // The writer goes first because freeing it can still flush output into the buffer.
    if (writer_) xmlFreeTextWriter(writer_);
    if (buffer_) xmlBufferFree(buffer_);
  }
  // A copy would free the same two libxml2 objects a second time.
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool ok() const { return writer_ != nullptr && ok_; }
  // libxml2's writer calls return a negative number on error. One failure sticks, so callers can
  // write on and ask once at the end.
  void check(int rc) { ok_ = ok_ && rc >= 0; }
  void start(const char* name) { check(xmlTextWriterStartElement(writer_, BAD_CAST name)); }
  void end() { check(xmlTextWriterEndElement(writer_)); }
  // Has to follow start() before any text or child is written, while the start tag is still open.
  void attribute(const char* name, const std::string& value) {
    check(xmlTextWriterWriteAttribute(writer_, BAD_CAST name, BAD_CAST value.c_str()));
  }
  // An element with text and an optional lang attribute.
  void element(const char* name, const std::string& text, const std::string& lang = {}) {
    start(name);
    if (!lang.empty()) attribute("lang", lang);
    check(xmlTextWriterWriteString(writer_, BAD_CAST text.c_str()));
    end();
  }
  xmlTextWriterPtr get() { return writer_; }
  // Closes what is still open and flushes before the buffer is read; without the flush the end of
  // the document could be absent from it.
  std::string finish() {
    check(xmlTextWriterEndDocument(writer_));
    check(xmlTextWriterFlush(writer_));
    if (!ok()) return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<size_t>(xmlBufferLength(buffer_)));
  }

 private:
  xmlBufferPtr buffer_;
  xmlTextWriterPtr writer_;
  bool ok_ = true;
};

// The extended event descriptors of one language, in descriptor_number order, joined.
struct Extended {
  std::vector<std::pair<uint64_t, const Json*>> parts;
};

// Gathers from all descriptors first and writes afterwards: descriptors come in any order, whereas
// the XMLTV DTD fixes the order of a programme's children.
void write_programme(Writer& w, const std::string& channel, const Json& event,
                     const std::string& default_authority) {
  int64_t start = 0, duration = 0;
  // Returns before the element is opened, so an event without a usable start leaves nothing
  // behind.
  if (!parse_iso(event.value("start_time", ""), start)) return;
  w.start("programme");
  w.attribute("start", format_time(start));
  // With an undefined or zero duration the stop attribute is left out. A start of 19:30:00 and a
  // duration of "01:30:00" give a stop of 21:00:00.
  if (parse_duration(event.value("duration", ""), duration) && duration > 0)
    w.attribute("stop", format_time(start + duration));
  w.attribute("channel", channel);

  std::vector<std::pair<std::string, std::string>> titles, subtitles;
  std::map<std::string, Extended> extended;
  // The map sorts by language; this list keeps the order in which the languages first appear in
  // the event.
  std::vector<std::string> extended_order;
  std::vector<std::string> categories;
  std::vector<std::pair<std::string, unsigned>> ratings;
  std::vector<std::string> crids;
  const Json none = Json::array();
  // `extended` keeps pointers to these fields after the loop, so the loop has to walk the event's
  // own array and not a temporary copy.
  for (const Json& d : event.contains("descriptors") ? event["descriptors"] : none) {
    std::string name;
    const Json* f = decoded_fields(d, name);
    if (!f) continue;
    if (name == "short_event_descriptor") {
      const std::string lang = language_of(f->value("language", Json()));
      titles.emplace_back(text_of(f->value("event_name", Json())), lang);
      const std::string sub = text_of(f->value("text", Json()));
      if (!sub.empty()) subtitles.emplace_back(sub, lang);
    } else if (name == "extended_event_descriptor") {
      const std::string lang = language_of(f->value("language", Json()));
      if (!extended.count(lang)) extended_order.push_back(lang);
      extended[lang].parts.emplace_back(f->value("descriptor_number", uint64_t{0}), f);
    } else if (name == "content_descriptor") {
      for (const Json& c : f->value("contents", none)) {
        const Json l1 = c.value("content_nibble_level_1", Json());
        const std::string category =
            content_name(static_cast<unsigned>(l1.value("value", uint64_t{0})),
                         static_cast<unsigned>(
                             c.value("content_nibble_level_2", Json()).value("value", uint64_t{0})),
                         l1.value("label", ""));
        // Different nibble pairs can fall back to the same general name, which is then listed
        // once.
        if (!category.empty() &&
            std::find(categories.begin(), categories.end(), category) == categories.end())
          categories.push_back(category);
      }
    } else if (name == "parental_rating_descriptor") {
      for (const Json& r : f->value("ratings", none)) {
        const auto value = r.value("rating", Json()).value("value", uint64_t{0});
        // 0x01 to 0x0F: a minimum age of the value plus 3 years; the others are undefined or
        // the broadcaster's own.
        if (value >= 0x01 && value <= 0x0F)
          ratings.emplace_back(xml_text(r.value("country", "")), static_cast<unsigned>(value + 3));
      }
    } else if (name == "content_identifier_descriptor") {
      for (const Json& c : f->value("crids", none)) {
        if (!c.contains("crid")) continue;
        std::string crid = text_of(c["crid"]);
        if (crid.empty()) continue;
        // A CRID without its authority takes the service's default authority.
        if (crid[0] == '/' && !default_authority.empty()) crid = default_authority + crid;
        // rfind() from position 0 tests the prefix alone, so an authority that already carries the
        // scheme does not get it twice. With the authority "abc", "/e1" has become "abc/e1" here
        // and now receives the scheme.
        if (crid.rfind("crid://", 0) != 0) crid = "crid://" + crid;
        crids.push_back(crid);
      }
    }
  }
  // The DTD demands at least one title, so an event without a short event descriptor gets an empty
  // one.
  if (titles.empty()) titles.emplace_back(std::string(), std::string());
  for (const auto& [text, lang] : titles) w.element("title", text, lang);
  for (const auto& [text, lang] : subtitles) w.element("sub-title", text, lang);
  for (const std::string& lang : extended_order) {
    Extended& e = extended[lang];
    // Stable, so parts with equal numbers, including those whose missing number was read as 0,
    // stay in order of arrival.
    std::stable_sort(e.parts.begin(), e.parts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text, items;
    for (const auto& part : e.parts) {
      // Joined without a separator, because a long text is split across descriptors at any point,
      // even within a word.
      text += text_of(part.second->value("text", Json()));
      // Items start with their line break, which parts them from the text; when there is no text,
      // the first break is cut off below.
      for (const Json& item : part.second->value("items", none))
        items += "\n" + text_of(item.value("description", Json())) + ": " +
                 text_of(item.value("item", Json()));
    }
    // The items follow the text, one "description: item" per line.
    const std::string desc = text.empty() && !items.empty() ? items.substr(1) : text + items;
    if (!desc.empty()) w.element("desc", desc, lang);
  }
  for (const std::string& c : categories) w.element("category", c, "en");
  for (const std::string& crid : crids) {
    w.start("episode-num");
    w.attribute("system", "crid");
    w.check(xmlTextWriterWriteString(w.get(), BAD_CAST crid.c_str()));
    w.end();
  }
  for (const auto& [country, age] : ratings) {
    w.start("rating");
    if (!country.empty()) w.attribute("system", country);
    w.element("value", std::to_string(age));
    w.end();
  }
  w.end();
}

}  // namespace

std::string xmltv_channel_id(const XmltvGuide::ServiceKey& key) {
  return std::to_string(std::get<0>(key)) + "." + std::to_string(std::get<1>(key)) + "." +
         std::to_string(std::get<2>(key)) + ".dvb";
}

// The offset moves the time itself and the zone stays +0000: 19:30:00Z with 5400 gives 21:00:00.
// Other methods here also use the empty result as their test for an event without a valid start.
std::string xmltv_time(const std::string& iso_utc, int64_t offset_seconds) {
  int64_t t = 0;
  if (!parse_iso(iso_utc, t)) return {};
  return format_time(t + offset_seconds);
}

std::string content_name(unsigned level_1, unsigned level_2, const std::string& level_1_label) {
  // 0x0 is undefined, 0xC to 0xE reserved, 0xF the broadcaster's own. The second nibble's
  // names are the dump's labels; its 0 is the first nibble's general name, and a second nibble
  // without a name (reserved, user defined) falls back to that name too.
  if (level_1 < 0x1 || level_1 > 0xB) return {};
  // Keeps a larger value from spilling into the first nibble when the two are combined; 0x1 and
  // 0x2 make 0x12.
  level_2 &= 0xF;
  const char* name = content_nibble_level_2_label(level_1 << 4 | level_2);
  // Under 0xB the second nibble 0 has a name of its own and there is no general name to fall back
  // to. So 0xB with 0 gives that name, while 0x1 with 0 gives level_1_label.
  if (name != nullptr && (level_2 != 0 || level_1 == 0xB) && level_2 != 0xF) return name;
  return level_1 == 0xB ? std::string() : level_1_label;
}

void XmltvGuide::add(const Json& record) {
  const std::string table = record.value("table", "");
  const Json none = Json::array();
  if (table == "sdt") {
    const uint16_t onid = u16(record, "original_network_id");
    const uint16_t tsid = u16(record, "transport_stream_id");
    for (const Json& s : record.value("services", none)) {
      const ServiceKey key{onid, tsid, u16(s, "service_id")};
      Channel channel;
      for (const Json& d : s.value("descriptors", none)) {
        std::string name;
        const Json* f = decoded_fields(d, name);
        if (!f) continue;
        if (name == "service_descriptor") {
          channel.name = text_of(f->value("service_name", Json()));
        } else if (name == "multilingual_service_name_descriptor") {
          for (const Json& n : f->value("names", none)) {
            const std::string lang = language_of(n.value("ISO_639_language_code", Json()));
            const std::string text = text_of(n.value("service_name", Json()));
            if (!lang.empty() && !text.empty()) channel.names[lang] = text;
          }
        } else if (name == "default_authority_descriptor") {
          channel.default_authority = text_of(f->value("default_authority", Json()));
        }
      }
      // The channel was built afresh from this record, so names or an authority known only from an
      // earlier one are dropped.
      channels_[key] = std::move(channel);
    }
  } else if (table == "eit") {
    const ServiceKey service{u16(record, "original_network_id"), u16(record, "transport_stream_id"),
                             u16(record, "service_id")};
    for (const Json& e : record.value("events", none)) {
      const EventKey key{std::get<0>(service), std::get<1>(service), std::get<2>(service),
                         u16(e, "event_id")};
      // The event is stored whole and undecoded; its times and descriptors are read when the
      // document is written.
      programmes_[key] = e;
      // Set whether or not the SDT has the service, as its entry may come later; channel_count()
      // and document() sort out the overlap. An EIT without events adds no service.
      eit_services_[service] = true;
    }
  }
}

size_t XmltvGuide::programme_count() const {
  size_t n = 0;
  // Uses the same test as document(), so that the count matches the programmes written.
  for (const auto& [key, event] : programmes_)
    n += xmltv_time(event.value("start_time", "")).empty() ? 0 : 1;
  return n;
}

size_t XmltvGuide::channel_count() const {
  size_t n = channels_.size();
  // Adds only services without an SDT entry: three SDT services and two EIT services with one in
  // common give 4.
  for (const auto& [key, seen] : eit_services_) n += channels_.count(key) ? 0 : 1;
  return n;
}

std::string XmltvGuide::document() const {
  Writer w;
  // Checked before the first write, since the writer pointer is null when libxml2 could not
  // allocate it.
  if (!w.ok()) return {};
  w.check(xmlTextWriterStartDocument(w.get(), nullptr, "UTF-8", nullptr));
  w.check(xmlTextWriterWriteDTD(w.get(), BAD_CAST "tv", nullptr, BAD_CAST "xmltv.dtd", nullptr));
  w.start("tv");
  w.attribute("generator-info-name", "zederi9-dump");
  std::map<ServiceKey, const Channel*> all;
  for (const auto& [key, channel] : channels_) all[key] = &channel;
  // emplace() leaves an existing entry alone, so the null marks only services that have no SDT
  // entry.
  for (const auto& [key, seen] : eit_services_) all.emplace(key, nullptr);
  for (const auto& [key, channel] : all) {
    const std::string id = xmltv_channel_id(key);
    w.start("channel");
    w.attribute("id", id);
    // A service the SDT does not name is shown by its identifier: a channel needs a name.
    const bool named = channel && (!channel->name.empty() || !channel->names.empty());
    if (channel && !channel->name.empty()) w.element("display-name", channel->name);
    if (channel)
      for (const auto& [lang, name] : channel->names) w.element("display-name", name, lang);
    if (!named) w.element("display-name", id);
    w.end();
  }
  // Programmes by channel, then start time, then event_id.
  std::vector<std::pair<std::tuple<ServiceKey, std::string, uint16_t>, const Json*>> order;
  for (const auto& [key, event] : programmes_)
    if (!xmltv_time(event.value("start_time", "")).empty())
      order.push_back({{ServiceKey{std::get<0>(key), std::get<1>(key), std::get<2>(key)},
                        xmltv_time(event.value("start_time", "")), std::get<3>(key)},
                       &event});
  // Comparing the time strings gives time order, because they have fixed-width fields from year to
  // second and the same zone.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, event] : order) {
    // The default authority is looked up only now, when an SDT that arrived after the EIT has been
    // taken in as well.
    const auto it = channels_.find(std::get<0>(key));
    write_programme(w, xmltv_channel_id(std::get<0>(key)), *event,
                    it == channels_.end() ? std::string() : it->second.default_authority);
  }
  w.end();
  return w.finish();
}

}  // namespace zddump
