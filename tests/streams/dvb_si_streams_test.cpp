// Real captures: the service information PIDs (0x10 NIT/BAT... 0x11 SDT/BAT, 0x12 EIT, 0x14
// TDT/TOT) of each capture through a demultiplexer that attaches a decoder for every subtable it
// meets. What the test expects is worked out from the packets independently of the library:
// every subtable version carried whole is delivered, every TDT and TOT, and the only messages are
// the continuity errors the capture really holds. Each delivered table is regenerated and
// decoded again to an equal table.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/support.h"
#include "tables/dvb_si_support.h"

namespace {

using zdtest::Bytes;

// Packs a subtable's identity into one map key: table_id in bits 16 to 23, the extension in the
// low 16 bits. Table 0x4E with extension 0x0001 becomes 0x4E0001, and code further down takes it
// apart again with key >> 16 and key & 0xFFFF.
constexpr uint32_t key_of(uint8_t table_id, uint16_t extension) {
  return static_cast<uint32_t>(table_id) << 16 | extension;
}
bool is_eit(uint8_t table_id) { return table_id >= 0x4E && table_id <= 0x6F; }
// TDT and TOT sections have no extension, version or section number, so they are counted rather
// than tracked by version, and their key always uses extension 0.
bool is_time(uint8_t table_id) { return table_id == 0x70 || table_id == 0x73; }
bool is_si(uint8_t table_id) {
  return table_id == 0x40 || table_id == 0x41 || table_id == 0x42 || table_id == 0x46 ||
         table_id == 0x4A || is_eit(table_id) || is_time(table_id);
}

// ---------------------------------------------------------------------------------------------
// What a capture carries, read without the library

struct Carried {
  std::vector<Bytes> sections;  // whole sections whose CRC_32 (where they have one) checks
  std::vector<std::string> continuity_errors;
};

// Rebuilds the sections of one PID. `pending` holds the bytes of the section still being
// collected, `in_section` tells whether a packet without a section start may add to it, and
// `previous` is the last continuity counter, -1 before the first packet.
Carried read_pid(const Bytes& ts, uint16_t pid) {
  Carried out;
  Bytes pending;
  bool in_section = false;
  int previous = -1;
  // Takes the whole sections off the front of `pending`; stops at an unfinished one, and drops
  // the stuffing after the last.
  auto take_sections = [&] {
    // A table_id of 0xFF marks stuffing. The early returns inside the loop leave `pending` and
    // `in_section` as they are, so the next packet can complete the section.
    while (!pending.empty() && pending[0] != 0xFF) {
      if (pending.size() < 3) return;
      // The 12-bit section_length counts the bytes after the first three: 0xF0 0x25 gives 0x025 =
      // 37, so the section takes 40 bytes.
      const size_t size = 3 + static_cast<size_t>(((pending[1] & 0x0F) << 8) | pending[2]);
      if (pending.size() < size) return;
      Bytes s(pending.begin(), pending.begin() + static_cast<long>(size));
      // Erased before the CRC check, so that a section that fails it is skipped and the loop goes
      // on with the one behind it.
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(size));
      // The TOT carries a CRC_32 although its section_syntax_indicator is clear, hence the extra
      // test. Running the CRC over a section including its own CRC field gives 0 when it is
      // intact.
      const bool crc = (s[1] & 0x80) || s[0] == 0x73;
      if (s[0] != 0x70 && s[0] != 0x72 && crc && zdtest::crc32_bitwise(s.data(), s.size()) != 0)
        continue;
      out.sections.push_back(std::move(s));
    }
    pending.clear();  // stuffing up to the next section start
    in_section = false;
  };
  // Packets are taken to be aligned from byte 0; a partial packet at the end is ignored.
  for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
    const uint8_t* p = ts.data() + at;
    if ((((p[1] & 0x1F) << 8) | p[2]) != pid) continue;
    const int counter = p[3] & 0x0F;
    // The counter has 4 bits and wraps, so 0 is expected after 15. The text built here is compared
    // with the library's messages as whole strings, so wording and numbers must match exactly.
    if (previous >= 0 && counter != ((previous + 1) & 0x0F)) {
      char text[128];
      std::snprintf(
          text, sizeof text,
          "ravizeduz error (PSI decoder): TS discontinuity (received %d, expected %d) for "
          "PID %d",
          counter, (previous + 1) & 0x0F, pid);
      out.continuity_errors.push_back(text);
      // Bytes are missing, so the section begun earlier can't be completed. The current packet is
      // still read, and collecting resumes with it if it starts a section.
      pending.clear();
      in_section = false;
    }
    // Recorded before the payload test, so packets that carry only an adaptation field take part
    // in the continuity check too.
    previous = counter;
    if (!(p[3] & 0x10)) continue;
    // The payload follows the 4-byte header, or the adaptation field, whose length byte is p[4]: a
    // length of 7 puts the payload at 12.
    size_t pos = (p[3] & 0x20) ? 5u + p[4] : 4u;
    // No payload byte is left, and reading p[pos] below would leave the packet.
    if (pos >= 188) continue;
    if (p[1] & 0x40) {
      // The first payload byte is the pointer_field, the count of bytes that still belong to the
      // previous section. With pos 4 and a pointer of 10, bytes 5 to 14 end the old section and
      // the new one starts at 15.
      const size_t start = pos + 1 + p[pos];
      if (in_section) {
        // The min keeps the copy inside the packet when the pointer reaches past its end.
        pending.insert(pending.end(), p + pos + 1, p + std::min<size_t>(start, 188));
        take_sections();
      }
      if (start >= 188) continue;
      // Assigning, not appending, drops whatever the old section left unfinished.
      pending.assign(p + start, p + 188);
      in_section = true;
      take_sections();
    } else if (in_section) {
      pending.insert(pending.end(), p + pos, p + 188);
      take_sections();
    }
  }
  return out;
}

// Every (table_id, extension) and version (with current_next) carried whole. A schedule is whole
// when each of its segments transmits its sections up to the segment_last_section_number they
// announce; other subtables need every section 0 .. last_section_number.
using Versions = std::map<uint32_t, std::set<int>>;
struct Expected {
  Versions whole;
  // Holds a key for every subtable met, even one with no complete version; `whole` lists complete
  // versions only.
  std::set<uint32_t> keys;
  size_t time_tables = 0;
};
// Works in two passes: the first groups the section numbers seen by key and version, the second
// tests each group for completeness.
Expected expected_from(const std::vector<Bytes>& sections) {
  Expected e;
  struct Seen {
    int last = -1;
    std::map<int, int> segment_last;  // section_number -> its segment_last_section_number
  };
  std::map<uint32_t, std::map<int, Seen>> seen;
  for (const Bytes& s : sections) {
    if (!is_si(s[0])) continue;
    if (is_time(s[0])) {
      ++e.time_tables;
      e.keys.insert(key_of(s[0], 0));
      continue;
    }
    const uint32_t key = key_of(s[0], static_cast<uint16_t>(s[3] << 8 | s[4]));
    e.keys.insert(key);
    // Keeps the 5-bit version with current_next_indicator in bit 0, so version 3, current, gives
    // 7. Received::note builds the same number, which makes the two maps comparable.
    Seen& v = seen[key][s[5] & 0x3F];  // version and current_next
    if (v.last < 0) v.last = s[7];
    // A repeated section just overwrites its entry. Byte 12 of an EIT is
    // segment_last_section_number; for other tables only the presence of the entry counts.
    v.segment_last[s[6]] = is_eit(s[0]) ? s[12] : s[7];
  }
  for (const auto& [key, versions] : seen) {
    for (const auto& [version, v] : versions) {
      bool whole = true;
      // A schedule segment spans 8 section numbers, so a last section of 17 gives segments 0 to 2.
      // Other tables leave through the break after one pass.
      for (int segment = 0; segment <= v.last / 8 && whole; ++segment) {
        const bool eit = is_eit(static_cast<uint8_t>(key >> 16));
        const int first = eit ? segment * 8 : 0;
        // Finds the lowest section received in this segment. If segment 1 holds section 8
        // announcing 9 as its last, 8 and 9 are needed and 10 to 15 may be absent. If nothing lies
        // in 8 to 15, end becomes -1 and the version is not whole.
        auto it = v.segment_last.lower_bound(first);
        const int end = eit ? (it == v.segment_last.end() || it->first >= first + 8
                                   ? -1
                                   : std::min(it->second, v.last))
                            : v.last;
        if (end < first) whole = false;
        for (int n = first; n <= end && whole; ++n) whole = v.segment_last.count(n) > 0;
        if (!eit) break;
      }
      // The key is created only here, so no subtable is left with an empty version set, which
      // would break the equality with the delivered versions.
      if (whole) e.whole[key].insert(version);
    }
  }
  return e;
}

// ---------------------------------------------------------------------------------------------
// What the library delivers

template <class Table, void (*Delete)(Table*)>
using Kept = std::vector<typename zdsi::Feed<Table, Delete>::Ptr>;

// Collects what the decoders hand over. Its address is the callback data for the demultiplexer and
// every decoder, so it has to stay in place until the demultiplexer is detached.
struct Received {
  Kept<sectab_sdt_t, sectab_sdt_delete> sdts;
  Kept<sectab_eit_t, sectab_eit_delete> eits;
  Kept<sectab_nit_t, sectab_nit_delete> nits;
  Kept<sectab_bat_t, sectab_bat_delete> bats;
  Kept<sectab_tot_t, sectab_tot_delete> tots;
  Versions versions;
  std::set<uint32_t> keys;

  template <class Table>
  void note(const Table& t) {
    versions[key_of(t.i_table_id, t.i_extension)].insert(t.i_version << 1 | t.b_current_next);
  }
  static void on_sdt(void* r, sectab_sdt_t* t) {
    static_cast<Received*>(r)->note(*t), static_cast<Received*>(r)->sdts.emplace_back(t);
  }
  static void on_eit(void* r, sectab_eit_t* t) {
    static_cast<Received*>(r)->note(*t), static_cast<Received*>(r)->eits.emplace_back(t);
  }
  static void on_nit(void* r, sectab_nit_t* t) {
    static_cast<Received*>(r)->note(*t), static_cast<Received*>(r)->nits.emplace_back(t);
  }
  static void on_bat(void* r, sectab_bat_t* t) {
    static_cast<Received*>(r)->note(*t), static_cast<Received*>(r)->bats.emplace_back(t);
  }
  // Does not call note(), as time tables have no version; run_pid compares their number instead.
  static void on_tot(void* r, sectab_tot_t* t) { static_cast<Received*>(r)->tots.emplace_back(t); }

  // The new-subtable callback: a decoder for every service information subtable.
  static void on_new(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
    auto* r = static_cast<Received*>(data);
    if (!is_si(table_id)) return;
    // Recorded when the subtable is first announced, not when a table arrives, so it matches
    // Expected::keys even for subtables that never complete.
    r->keys.insert(key_of(table_id, is_time(table_id) ? 0 : extension));
    bool ok = false;
    if (table_id == 0x40 || table_id == 0x41)
      ok = sectab_nit_attach(h, table_id, extension, &on_nit, r);
    else if (table_id == 0x42 || table_id == 0x46)
      ok = sectab_sdt_attach(h, table_id, extension, &on_sdt, r);
    else if (table_id == 0x4A)
      ok = sectab_bat_attach(h, table_id, extension, &on_bat, r);
    else if (is_eit(table_id))
      ok = sectab_eit_attach(h, table_id, extension, &on_eit, r);
    else
      ok = sectab_tot_attach(h, table_id, extension, &on_tot, r);
    EXPECT_TRUE(ok);
  }
};

// ---------------------------------------------------------------------------------------------
// Regeneration: generated sections, through packets, decode to an equal table.

template <class Table, void (*Delete)(Table*), class Generate, class Attach>
void expect_regenerates(const Table& table, Generate generate, Attach attach,
                        Table (*normal)(const Table&) = nullptr) {
  // A fresh feed for each table, with the decoder attached before the generated packets are
  // pushed, so exactly one table must come out.
  zdsi::Feed<Table, Delete> f(0x0100, SECTAB_MSG_ERROR);
  ASSERT_TRUE(attach(f));
  f.push(generate(f.h(), const_cast<Table*>(&table)));
  ASSERT_EQ(f.tables.size(), 1u) << zdsi::describe(table);
  // Tables are compared through their text description. `normal` is applied to both sides to level
  // a field that generation does not preserve.
  if (normal != nullptr)
    EXPECT_EQ(zdsi::describe(normal(*f.tables[0])), zdsi::describe(normal(table)));
  else
    EXPECT_EQ(zdsi::describe(*f.tables[0]), zdsi::describe(table));
  EXPECT_TRUE(f.messages.errors().empty()) << ::testing::PrintToString(f.messages.errors());
}

// The generator writes every EIT as one segment.
sectab_eit_t as_one_segment(const sectab_eit_t& t) {
  // A memberwise copy that serves only to be described; it is never passed to sectab_eit_delete.
  sectab_eit_t copy = t;
  copy.i_segment_last_section_number = 0;
  return copy;
}

template <class Feed, class Table>
auto attacher(bool (*attach)(sectab_t*, uint8_t, uint16_t, void (*)(void*, Table*), void*),
              uint8_t table_id, uint16_t extension) {
  // Captures the function pointer and both ids by value, so the returned callable stays valid
  // after attacher() has returned. The feed is both the target and the callback data.
  return [=](Feed& f) { return attach(f.h(), table_id, extension, &Feed::on_table, &f); };
}

// Each table type needs its own block because the generators differ: those for EIT and NIT also
// take the table_id, so a lambda supplies it from the table itself.
void expect_all_regenerate(const Received& r) {
  for (const auto& t : r.sdts)
    expect_regenerates<sectab_sdt_t, sectab_sdt_delete>(
        *t, sectab_sdt_sections_generate,
        attacher<zdsi::Feed<sectab_sdt_t, sectab_sdt_delete>>(sectab_sdt_attach, t->i_table_id,
                                                              t->i_extension));
  for (const auto& t : r.eits)
    expect_regenerates<sectab_eit_t, sectab_eit_delete>(
        *t,
        [&](sectab_t* h, sectab_eit_t* eit) {
          return sectab_eit_sections_generate(h, eit, eit->i_table_id);
        },
        attacher<zdsi::Feed<sectab_eit_t, sectab_eit_delete>>(sectab_eit_attach, t->i_table_id,
                                                              t->i_extension),
        as_one_segment);
  for (const auto& t : r.nits)
    expect_regenerates<sectab_nit_t, sectab_nit_delete>(
        *t,
        [&](sectab_t* h, sectab_nit_t* nit) {
          return sectab_nit_sections_generate(h, nit, nit->i_table_id);
        },
        attacher<zdsi::Feed<sectab_nit_t, sectab_nit_delete>>(sectab_nit_attach, t->i_table_id,
                                                              t->i_network_id));
  for (const auto& t : r.bats)
    expect_regenerates<sectab_bat_t, sectab_bat_delete>(
        *t, sectab_bat_sections_generate,
        attacher<zdsi::Feed<sectab_bat_t, sectab_bat_delete>>(sectab_bat_attach, 0x4A,
                                                              t->i_extension));
  for (const auto& t : r.tots)
    expect_regenerates<sectab_tot_t, sectab_tot_delete>(
        *t, sectab_tot_sections_generate,
        attacher<zdsi::Feed<sectab_tot_t, sectab_tot_delete>>(sectab_tot_attach, t->i_table_id, 0));
}

// Feeds one PID's packets or sections through a demultiplexer; checks what was delivered
// against what was carried, and the messages against the continuity errors.
struct PidRun {
  Received received;
  Expected expected;
};
// Returns nothing because ASSERT_TRUE needs a void function; results go back through `run`, whose
// `received` part is filled by callbacks during the push.
template <class Push>
void run_pid(const Carried& carried, Push push, PidRun& run) {
  zdtest::Messages messages(SECTAB_MSG_ERROR);
  ASSERT_TRUE(sectab_AttachDemux(messages.handle(), &Received::on_new, &run.received));
  push(messages.handle());
  // Detached before any comparison, so nothing more can be delivered while the results are
  // checked.
  sectab_DetachDemux(messages.handle());
  run.expected = expected_from(carried.sections);
  EXPECT_EQ(messages.errors(), carried.continuity_errors);
  EXPECT_EQ(run.received.keys, run.expected.keys);
  // Equality works both ways: a whole version that was not delivered fails, and so does a
  // delivered version that was not carried whole.
  EXPECT_EQ(run.received.versions, run.expected.whole);
  EXPECT_EQ(run.received.tots.size(), run.expected.time_tables);
  expect_all_regenerate(run.received);
}

// ---------------------------------------------------------------------------------------------

class DvbSiStreamsCapture : public ::testing::TestWithParam<const char*> {};

TEST_P(DvbSiStreamsCapture, EverySubtableCarriedWholeIsDeliveredAndRegeneratesEqual) {
  ZD_REQUIRE_STREAM(ts, GetParam());
  // Each PID gets its own demultiplexer and results. One that a capture lacks leaves both sides
  // empty.
  for (uint16_t pid : {0x10, 0x11, 0x12, 0x14}) {
    SCOPED_TRACE(::testing::Message() << "PID " << pid);
    const Carried carried = read_pid(ts, pid);
    PidRun run;
    run_pid(
        carried,
        [&](sectab_t* h) {
          for (size_t at = 0; at + 188 <= ts.size(); at += 188)
            if ((((ts[at + 1] & 0x1F) << 8) | ts[at + 2]) == pid) sectab_packet_push(h, &ts[at]);
        },
        run);
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, DvbSiStreamsCapture,
                         ::testing::Values("dvb-small-multiplex.ts", "dvb-table-versions.ts",
                                           "dvb-eit-present-following.ts", "dvb-tdt-tot.ts",
                                           "dvb-nit-lcn.ts", "mpeg-pat-pmt.ts", "atsc-pmt-tvct.ts",
                                           "scte35-splice.ts"),
                         [](const auto& row) {
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "dvb-tdt-tot.ts" becomes "dvb_tdt_tot_ts".
                           std::string name = row.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// What the captures are known to hold (their README's independent counts).
TEST(DvbSiStreams, TheCapturesHoldWhatTheirDescriptionSays) {
  ZD_REQUIRE_STREAM(small, "dvb-small-multiplex.ts");
  ZD_REQUIRE_STREAM(times, "dvb-tdt-tot.ts");
  ZD_REQUIRE_STREAM(eit, "dvb-eit-present-following.ts");
  size_t tdt = 0, tot = 0;
  // The conditional picks which counter to increment; any section other than 0x70 counts as a TOT.
  for (const Bytes& s : read_pid(times, 0x14).sections) (s[0] == 0x70 ? tdt : tot) += 1;
  EXPECT_EQ(tdt, 181u);
  EXPECT_EQ(tot, 91u);
  const Expected e = expected_from(read_pid(small, 0x11).sections);
  EXPECT_EQ(e.whole.size(), 1u);  // the SDT actual
  // Index 0 is for table 0x4E and index 1 for 0x4F. The low 16 bits of the key are the service_id,
  // and using `keys` counts services whose tables are incomplete as well.
  std::set<int> services[2];
  for (uint32_t key : expected_from(read_pid(eit, 0x12).sections).keys)
    if ((key >> 16) == 0x4E || (key >> 16) == 0x4F)
      services[(key >> 16) - 0x4E].insert(key & 0xFFFF);
  EXPECT_EQ(services[0].size(), 10u);
  EXPECT_EQ(services[1].size(), 160u);
}

// A section file of EIT present/following and schedules, cut into packets: every schedule
// sub-table, sparse segments and all, is delivered.
TEST(DvbSiStreams, EitScheduleSectionsThroughPackets) {
  ZD_REQUIRE_STREAM(bin, "sections/eit-schedule.bin");
  Carried carried;
  // Filled straight from the file, leaving continuity_errors empty, so run_pid accepts no error
  // message at all.
  carried.sections = zdtest::split_sections(bin);
  ASSERT_EQ(carried.sections.size(), 64u + 263u);
  PidRun run;
  run_pid(
      carried,
      [&](sectab_t* h) {
        zdtest::Packetizer packets{0x12};
        zdtest::push_all(h, packets.packetize(carried.sections));
      },
      run);
  // Counts delivered versions, not keys, so a subtable delivered in two versions adds 2.
  size_t schedules = 0;
  for (const auto& [key, versions] : run.received.versions)
    if ((key >> 16) >= 0x50) schedules += versions.size();
  EXPECT_EQ(schedules, 16u);
}

}  // namespace
