// The programme guide as XMLTV: channels from the SDT, programmes from every EIT sub-table,
// each event once per service with its latest content, valid against the XMLTV DTD.
#include "xmltv.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <tuple>

#include "dump_test_support.h"
#include "sample_stream.h"

namespace {

using zddump::Json;
using zddump::XmltvGuide;
using zddump_test::CoreRun;
using zddump_test::Mux;
using zddump_test::packets_of;
using zddump_test::run_core;
using zdtest::Bytes;

// The DTD and the validator of Debian's xmltv-util.
constexpr const char* kDtd = "/usr/share/xmltv/xmltv.dtd";
constexpr const char* kValidator = "/usr/bin/tv_validate_file";

// Every record goes in, in the order the run delivered it, so repeated events and later versions
// reach the guide just as they arrived.
XmltvGuide guide_of(const CoreRun& run) {
  XmltvGuide guide;
  for (const Json& r : run.records) guide.add(r);
  return guide;
}

// The distinct (original_network_id, transport_stream_id, service_id, event_id) the EIT
// records delivered.
size_t distinct_events(const CoreRun& run) {
  // The set collapses an event that comes in several sections. In small_guide_run events 1 and 2
  // are each sent twice, but their keys differ only in the last number, so the size is 2.
  std::set<std::tuple<uint64_t, uint64_t, uint64_t, uint64_t>> events;
  for (const Json& eit : run.of("eit"))
    for (const Json& e : eit["events"])
      events.insert({eit["original_network_id"].get<uint64_t>(),
                     eit["transport_stream_id"].get<uint64_t>(), eit["service_id"].get<uint64_t>(),
                     e["event_id"].get<uint64_t>()});
  return events.size();
}

struct Counts {
  // The defaults describe a document that could not be parsed. valid also stays false when no DTD
  // was loaded, so it means something only after dtd_present has been checked.
  bool well_formed = false;
  bool valid = false;  // against the DTD, by libxml2
  bool dtd_present = false;
  size_t channels = 0;
  size_t programmes = 0;
};

// Reads the document back with libxml2: well-formed, valid against the XMLTV DTD when the DTD
// is installed, and its channel and programme elements counted.
Counts read_back(const std::string& document) {
  Counts c;
  // The document's DOCTYPE names an external DTD. XML_PARSE_NONET keeps the parser off the
  // network, and validation is done separately below with the installed copy.
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "guide.xml",
                                nullptr, XML_PARSE_NONET);
  // Without the recover option libxml2 returns null for a document that is not well-formed. There
  // is nothing to free yet, and the zero counts go back with well_formed false.
  if (!doc) return c;
  c.well_formed = true;
  // Only direct children of the root are visited, so nested elements such as title are not
  // counted. The indentation between elements shows up as text nodes, which the type check skips.
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(n->name);
    c.channels += name == "channel";
    c.programmes += name == "programme";
  }
  // The access check comes first so that libxml2 is not asked to open a missing file. A DTD that
  // exists but does not parse also gives null, and dtd_present then stays false.
  if (xmlDtdPtr dtd = ::access(kDtd, R_OK) == 0 ? xmlParseDTD(nullptr, BAD_CAST kDtd) : nullptr) {
    c.dtd_present = true;
    xmlValidCtxtPtr ctxt = xmlNewValidCtxt();
    // xmlValidateDtd returns 1 for a valid document, so any other result counts as invalid.
    c.valid = xmlValidateDtd(ctxt, doc, dtd) == 1;
    xmlFreeValidCtxt(ctxt);
    // This DTD was parsed on its own and is not owned by doc, so it needs its own free.
    xmlFreeDtd(dtd);
  }
  xmlFreeDoc(doc);
  return c;
}

// Runs the XMLTV project's validator on the document; false when it cannot run.
bool run_validator(const std::string& document, int& status, std::string& output) {
  // Both paths are checked before anything is written, so a false return leaves no files behind
  // and does not touch status or output.
  if (::access(kValidator, X_OK) != 0 || ::access(kDtd, R_OK) != 0) return false;
  // The process id keeps test processes running at the same time from sharing files. Calls within
  // one process reuse the same names, which works because each call removes its files before
  // returning.
  const std::string base = testing::TempDir() + "zd_xmltv_" + std::to_string(::getpid());
  {
    // The enclosing block closes the stream, which flushes the document to disk before the
    // validator opens it.
    std::ofstream f(base + ".xml", std::ios::binary);
    f << document;
  }
  // The quotes let the temporary path contain spaces. Standard error joins standard output in the
  // .out file, so a failing test can print the validator's messages.
  const std::string command = std::string(kValidator) + " --dtd-file " + kDtd + " '" + base +
                              ".xml' >'" + base + ".out' 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream f(base + ".out");
  output.assign(std::istreambuf_iterator<char>(f), {});
  std::remove((base + ".xml").c_str());
  std::remove((base + ".out").c_str());
  // system() returns a wait status, not an exit code. A command that did not exit normally gives
  // -1, which fails the caller's comparison with 0.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return true;
}

// The guide of a run: well-formed, a programme per distinct event, valid by libxml2 and by the
// XMLTV validator (skipped when the validator is not installed).
void expect_valid_guide(const CoreRun& run) {
  const XmltvGuide guide = guide_of(run);
  const std::string document = guide.document();
  const Counts c = read_back(document);
  // A fatal assertion returns from this function only, and needs it to be void. The counts below
  // would be meaningless for a document that did not parse.
  ASSERT_TRUE(c.well_formed);
  // Without this, a run that delivered no events would pass the next checks as 0 == 0.
  EXPECT_GT(c.programmes, 0u);
  // The number of programme elements is checked against two independent sources: the raw EIT
  // records here and the guide's own count on the next line.
  EXPECT_EQ(c.programmes, distinct_events(run));
  EXPECT_EQ(c.programmes, guide.programme_count());
  EXPECT_EQ(c.channels, guide.channel_count());
  if (c.dtd_present) {
    EXPECT_TRUE(c.valid);
  }
  // The validator runs last because the skip leaves this function at once. By then the libxml2
  // checks have been made, and a failure among them still counts.
  int status = 0;
  std::string output;
  if (!run_validator(document, status, output))
    GTEST_SKIP() << "tv_validate_file (xmltv-util) or its DTD is not installed";
  EXPECT_EQ(status, 0) << output;
}

TEST(Xmltv, SampleStreamGuideIsValid) {
  const Bytes ts(zederi9_sample_ts, zederi9_sample_ts + zederi9_sample_ts_size);
  expect_valid_guide(run_core(packets_of(ts)));
}

TEST(Xmltv, PresentFollowingCaptureGuideIsValid) {
  ZD_REQUIRE_STREAM(ts, "dvb-eit-present-following.ts");
  expect_valid_guide(run_core(packets_of(ts)));
}

TEST(Xmltv, ScheduleCaptureGuideIsValid) {
  Bytes bin;
  // The file holds bare sections, not transport packets, so they are split and put on the EIT PID
  // 0x0012 through the Mux before the core can read them.
  if (!zdtest::read_file(zdtest::streams_dir() + "/sections/eit-schedule.bin", bin))
    GTEST_SKIP() << "sections/eit-schedule.bin not present";
  Mux mux;
  for (const Bytes& s : zdtest::split_sections(bin)) mux.add(0x0012, s);
  expect_valid_guide(run_core(mux.packets()));
}

// Big-endian, as DVB sections require: 0x2000 becomes 0x20, 0x00. Bits above the lowest 16 are
// dropped.
void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
// Writes the bytes without a length, so a caller that needs one must push it first.
void put_text(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// The length is a single byte, so a payload must not exceed 255 bytes.
Bytes descriptor(uint8_t tag, const Bytes& payload) {
  Bytes d = {tag, static_cast<uint8_t>(payload.size())};
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

// No length is written for lang, so it must be exactly three letters. The other lengths count
// bytes, not characters: "fre", "Ancien" and "" make a payload of 3 + 1 + 6 + 1 + 0 = 11 bytes.
Bytes short_event(const std::string& lang, const std::string& name, const std::string& text) {
  Bytes p;
  put_text(p, lang);
  p.push_back(static_cast<uint8_t>(name.size()));
  put_text(p, name);
  p.push_back(static_cast<uint8_t>(text.size()));
  put_text(p, text);
  return descriptor(0x4D, p);
}

// One event: 2024-06-14 (MJD 60475) at hh:mm, a duration of dh:dm, its descriptors.
Bytes event(uint16_t id, uint8_t hh, uint8_t mm, uint8_t dh, uint8_t dm, const Bytes& descs) {
  Bytes e;
  put16(e, id);
  // The start is a 16-bit date followed by three BCD bytes, and the duration is three more.
  // Callers therefore write hex that reads as decimal: 0x20, 0x30 means 20:30, with the seconds
  // fixed at zero.
  put16(e, 60475);
  e.insert(e.end(), {hh, mm, 0x00, dh, dm, 0x00});
  // The low 12 bits are the descriptor loop length, so descs must stay below 4096 bytes. The bits
  // above it carry running_status 4 and a clear free_CA_mode.
  put16(e, 0x8000u | static_cast<unsigned>(descs.size()));
  e.insert(e.end(), descs.begin(), descs.end());
  return e;
}

// The service is fixed at 7 through the extension field, so sections built here differ only in
// table, version and events.
Bytes eit(uint8_t table_id, uint8_t version, const std::vector<Bytes>& events) {
  Bytes p;
  put16(p, 1);       // transport_stream_id
  put16(p, 0x2000);  // original_network_id
  p.insert(p.end(), {0x00, table_id});
  for (const Bytes& e : events) p.insert(p.end(), e.begin(), e.end());
  return zdtest::build_section(
      {.table_id = table_id, .extension = 7, .version = version, .payload = p});
}

// One service (7, "Télé Un" in ISO 6937) and two events with diacritics in their titles, the
// first given again with new content in a later version, the second again in a schedule.
CoreRun small_guide_run() {
  Bytes sdt;
  put16(sdt, 0x2000);
  sdt.push_back(0xFF);
  put16(sdt, 7);
  sdt.push_back(0xFF);
  // The third byte, 0x09, is the name length in bytes: seven characters plus the two 0xC2 accent
  // bytes. The 0x00 before it is an empty provider name.
  const Bytes service =
      descriptor(0x48, {0x01, 0x00, 0x09, 'T', 0xC2, 'e', 'l', 0xC2, 'e', ' ', 'U', 'n'});
  put16(sdt, 0x8000u | static_cast<unsigned>(service.size()));
  sdt.insert(sdt.end(), service.begin(), service.end());
  Mux mux;
  // Extension 1 is the transport stream id and must equal the one eit() writes, as must network
  // 0x2000. Together with service 7 they give the channel id 8192.1.7.dvb.
  mux.add(0x0011, zdtest::build_section({.table_id = 0x42, .extension = 1, .payload = sdt}));
  const Bytes first_old = event(1, 0x20, 0x00, 0x00, 0x30, short_event("fre", "Ancien", ""));
  // "Café crème": acute and grave accents before their letters.
  Bytes first = short_event("fre",
                            "Caf\xC2"
                            "e cr\xC1"
                            "eme",
                            "Une com\xC2"
                            "edie");
  // The first byte holds the two content nibbles, 1 and 4, which the expected document shows as
  // "comedy".
  const Bytes content = descriptor(0x54, {0x14, 0x00});
  // DVB codes the minimum age as the value plus 3, so 0x09 appears as 12 in the expected document.
  const Bytes rating = descriptor(0x55, {'F', 'R', 'A', 0x09});
  first.insert(first.end(), content.begin(), content.end());
  first.insert(first.end(), rating.begin(), rating.end());
  // "Über Zürich": the diaeresis before U and u.
  const Bytes second = short_event("deu", "\xC8UBER Z\xC8urich", "");
  // Version 0 has to go out before version 1, since the test expects the later content to replace
  // "Ancien".
  mux.add(0x0012, eit(0x4E, 0, {first_old}));
  mux.add(0x0012,
          eit(0x4E, 1,
              {event(1, 0x20, 0x00, 0x00, 0x30, first), event(2, 0x20, 0x30, 0x01, 0x00, second)}));
  // Table 0x50 is a schedule table, whereas 0x4E is present/following. The same event 2 in both
  // must still give one programme.
  mux.add(0x0012, eit(0x50, 0, {event(2, 0x20, 0x30, 0x01, 0x00, second)}));
  return run_core(mux.packets());
}

TEST(Xmltv, SmallStreamExactDocument) {
  const CoreRun run = small_guide_run();
  // Checked first, so that a mistake in the hand-built sections is not mistaken for a fault in the
  // guide.
  ASSERT_EQ(run.errors, 0u);
  const XmltvGuide guide = guide_of(run);
  // The stop times are start plus duration: 20:00 + 0:30 and 20:30 + 1:00. Event 2 has an empty
  // event text, so no sub-title is expected for it.
  EXPECT_EQ(guide.document(), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tv
SYSTEM "xmltv.dtd">
<tv generator-info-name="zederi9-dump">
  <channel id="8192.1.7.dvb">
    <display-name>Télé Un</display-name>
  </channel>
  <programme start="20240614200000 +0000" stop="20240614203000 +0000" channel="8192.1.7.dvb">
    <title lang="fre">Café crème</title>
    <sub-title lang="fre">Une comédie</sub-title>
    <category lang="en">comedy</category>
    <rating system="FRA">
      <value>12</value>
    </rating>
  </programme>
  <programme start="20240614203000 +0000" stop="20240614213000 +0000" channel="8192.1.7.dvb">
    <title lang="deu">ÜBER Zürich</title>
  </programme>
</tv>
)");
  expect_valid_guide(run);
}

TEST(Xmltv, TimesAndContentNames) {
  struct Row {
    const char* iso;
    int64_t offset;
    const char* xmltv;
  };
  // The offset is in seconds and must carry across day, month and year: 23:30 on 31 December plus
  // 3600 is 00:30 on 1 January. An undefined time or a month 13 must give an empty string.
  for (const Row& r : {Row{"2024-06-14T19:30:00Z", 0, "20240614193000 +0000"},
                       Row{"2024-12-31T23:30:00Z", 3600, "20250101003000 +0000"},
                       Row{"2024-02-28T23:59:59Z", 1, "20240229000000 +0000"},
                       Row{"undefined", 0, ""}, Row{"2024-13-01T00:00:00Z", 0, ""}})
    EXPECT_EQ(zddump::xmltv_time(r.iso, r.offset), r.xmltv) << r.iso;
  struct Content {
    unsigned l1, l2;
    const char* name;
  };
  // The third argument is the same in every row, yet 0xB/0xF, 0x0/0x0 and 0xF/0x1 expect an empty
  // name, so it must not be returned for every pair without a name of its own.
  for (const Content& c : {Content{0x1, 0x0, "movie/drama"}, Content{0x1, 0x4, "comedy"},
                           Content{0x1, 0xE, "movie/drama"}, Content{0x4, 0xB, "martial sports"},
                           Content{0xB, 0x3, "live broadcast"}, Content{0xB, 0xF, ""},
                           Content{0x0, 0x0, ""}, Content{0xF, 0x1, ""}})
    EXPECT_EQ(zddump::content_name(c.l1, c.l2, "movie/drama"), c.name) << c.l1 << "/" << c.l2;
}

// What the guide takes from the decoded records beyond titles: the extended texts in
// descriptor_number order with their items, a CRID with the service's default authority, the
// multilingual names, a channel for a service no SDT names, no programme without a start time.
TEST(Xmltv, DescriptionsCridsNamesAndUnnamedServices) {
  // These helpers build records in the shape the guide reads, so this test needs neither a stream
  // nor the core.
  auto text = [](const char* t) { return Json{{"text", t}, {"charset", "ISO 6937"}}; };
  auto decoded = [](const char* name, Json fields) {
    return Json{{"name", name}, {"decoded", true}, {"fields", std::move(fields)}};
  };
  Json sdt = {{"table", "sdt"}, {"original_network_id", 1}, {"transport_stream_id", 2}};
  sdt["services"] = Json::array(
      {{{"service_id", 3},
        {"descriptors",
         Json::array(
             {decoded("service_descriptor", {{"service_name", text("Un")}}),
              decoded("multilingual_service_name_descriptor",
                      {{"names", Json::array({{{"ISO_639_language_code", "DEU"},
                                               {"service_name", text("Eins")}}})}}),
              decoded("default_authority_descriptor", {{"default_authority", "example.com"}})})}}});
  auto extended = [&](unsigned number, const char* t, Json items) {
    return decoded("extended_event_descriptor", {{"descriptor_number", number},
                                                 {"language", "eng"},
                                                 {"items", std::move(items)},
                                                 {"text", text(t)}});
  };
  // A zero duration must leave out the stop attribute, as the expected document shows.
  Json event = {{"event_id", 9}, {"start_time", "2024-06-14T19:30:00Z"}, {"duration", "00:00:00"}};
  // Number 1 is listed before 0 to prove the sorting. The item holds U+0001 and U+FFFF, which XML
  // 1.0 forbids, and must come out as "AB". Its literal is split because B would otherwise be read
  // as part of the hex escape. The entry with only crid_ref must add no episode-num.
  event["descriptors"] = Json::array(
      {extended(1, "second half.", Json::array()),
       extended(0, "First half, ",
                Json::array({{{"description", text("Cast")},
                              {"item", text("A\x01\xEF\xBF\xBF"
                                            "B")}}})),
       decoded("content_identifier_descriptor",
               {{"crids", Json::array({{{"crid", "/episode/42"}}, {{"crid_ref", 5}}})}})});
  Json eit = {
      {"table", "eit"}, {"original_network_id", 1}, {"transport_stream_id", 2}, {"service_id", 3}};
  eit["events"] = Json::array({event});
  Json other = {
      {"table", "eit"}, {"original_network_id", 1}, {"transport_stream_id", 2}, {"service_id", 4}};
  // Event 1 has no usable start and must be dropped. Event 2 has neither a duration nor
  // descriptors, so it appears without a stop and with an empty title.
  other["events"] = Json::array({{{"event_id", 1}, {"start_time", "undefined"}},
                                 {{"event_id", 2}, {"start_time", "2024-06-14T20:00:00Z"}}});
  XmltvGuide guide;
  for (const Json& r : {sdt, eit, other}) guide.add(r);
  // Services 3 and 4 give the two channels, and each contributes one programme.
  EXPECT_EQ(guide.channel_count(), 2u);
  EXPECT_EQ(guide.programme_count(), 2u);
  EXPECT_EQ(guide.document(), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tv
SYSTEM "xmltv.dtd">
<tv generator-info-name="zederi9-dump">
  <channel id="1.2.3.dvb">
    <display-name>Un</display-name>
    <display-name lang="deu">Eins</display-name>
  </channel>
  <channel id="1.2.4.dvb">
    <display-name>1.2.4.dvb</display-name>
  </channel>
  <programme start="20240614193000 +0000" channel="1.2.3.dvb">
    <title></title>
    <desc lang="eng">First half, second half.
Cast: AB</desc>
    <episode-num system="crid">crid://example.com/episode/42</episode-num>
  </programme>
  <programme start="20240614200000 +0000" channel="1.2.4.dvb">
    <title></title>
  </programme>
</tv>
)");
  // There is no CoreRun here for expect_valid_guide, so the document is read back directly.
  const Counts c = read_back(guide.document());
  EXPECT_TRUE(c.well_formed);
  if (c.dtd_present) {
    EXPECT_TRUE(c.valid);
  }
}

}  // namespace
