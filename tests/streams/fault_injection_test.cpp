// Real captures and the sample stream, decoded clean and then again with seeded damage:
// dropped and duplicated packets, bit flips in payloads and in headers, continuity counter
// jumps, sections cut short by stuffing, garbage bytes between packets (read back the way the
// dump tool's packet reader resynchronises: a packet wherever a sync byte stands, and after
// lost sync the next place where sync bytes stand at packet spacing five times) and whole
// bogus packets. Expected: every message is one of the library's own forms, every table that
// the clean run delivers and that no damage came near is delivered again, identical, and no
// table is delivered short (from only some of the sections the clean run gathered it from).
//
// The receiver: the PAT on PID 0x0000, the CAT on 0x0001, a PMT decoder per program that a
// clean PAT lists, the RST on 0x0013, and a demultiplexer on every other PID that carries
// sections (not the PES streams that the PMTs list), which attaches the table decoder of every
// key it meets.
//
// "Came near": each table the clean run delivers spans its PID's packets from the first one
// of the sections it was gathered from (for the DVB EIT, whose completion depends on the
// section its gathering began with, from the first section of its key since that key's last
// delivery) to the one that completed it. A damaged packet of a PID can affect that PID's next
// kInfluence packets (a section that a bogus header starts can swallow up to 4096 bytes); a
// table is untouched when no damage on its PID reaches into its span.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "sample_stream.h"
#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::Packet;

constexpr size_t kPacket = 188;
constexpr int kInfluence = 4096 / 184 + 2;
constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint16_t kRstPid = 0x0013;  // ETSI EN 300 468: the RST, beside other SI

uint16_t pid_of(const uint8_t* p) { return static_cast<uint16_t>((p[1] & 0x1F) << 8 | p[2]); }

// ---------------------------------------------------------------------------------------------
// Pictures of delivered tables, so that two compare by content: the header the record holds,
// then the sections the library generates from it, or, for the ATSC tables, which have no
// generators, their fields.

std::string hex(const uint8_t* data, size_t size) { return zdtest::to_hex(data, size); }

std::string header(unsigned table_id, unsigned extension, unsigned version, bool current_next) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "t%02x x%04x v%u c%d", table_id, extension, version,
                current_next ? 1 : 0);
  return buf;
}

std::string chain_picture(sectab_psi_section_t* chain) {
  std::string s;
  for (const Bytes& b : zdtest::section_bytes(chain)) s += " [" + zdtest::to_hex(b) + "]";
  sectab_DeletePSISections(chain);
  return s;
}

std::string descriptors(const sectab_descriptor_t* d) {
  std::string s;
  for (; d != nullptr; d = d->p_next)
    s += " " + hex(&d->i_tag, 1) + ":" + hex(d->p_data, d->i_length);
  return s;
}

// Generation speaks only through this handle, which delivers nothing.
sectab_t* quiet() {
  static sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  return h;
}

std::string picture(sectab_pat_t& t) {
  return "PAT " + header(0, t.i_ts_id, t.i_version, t.b_current_next) +
         chain_picture(sectab_pat_sections_generate(quiet(), &t, 0));
}
std::string picture(sectab_pmt_t& t) {
  return "PMT " + header(2, t.i_program_number, t.i_version, t.b_current_next) +
         chain_picture(sectab_pmt_sections_generate(quiet(), &t));
}
std::string picture(sectab_cat_t& t) {
  return "CAT " + header(1, 0, t.i_version, t.b_current_next) +
         chain_picture(sectab_cat_sections_generate(quiet(), &t));
}
std::string picture(sectab_sdt_t& t) {
  return "SDT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
         chain_picture(sectab_sdt_sections_generate(quiet(), &t));
}
std::string picture(sectab_eit_t& t) {
  return "EIT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) + " s" +
         std::to_string(t.i_segment_last_section_number) +
         chain_picture(sectab_eit_sections_generate(quiet(), &t, t.i_table_id));
}
std::string picture(sectab_nit_t& t) {
  return "NIT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
         chain_picture(sectab_nit_sections_generate(quiet(), &t, t.i_table_id));
}
std::string picture(sectab_bat_t& t) {
  return "BAT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
         chain_picture(sectab_bat_sections_generate(quiet(), &t));
}
std::string picture(sectab_tot_t& t) {
  return "TOT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
         chain_picture(sectab_tot_sections_generate(quiet(), &t));
}
std::string picture(sectab_sis_t& t) {
  // The loop length is the caller's to keep equal to the descriptors (the generator checks).
  unsigned loop = 0;
  for (const sectab_descriptor_t* d = t.p_first_descriptor; d != nullptr; d = d->p_next)
    loop += 2u + d->i_length;
  const unsigned received = t.i_descriptors_length;
  t.i_descriptors_length = static_cast<uint16_t>(loop);
  return "SIS " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) + " l" +
         std::to_string(received) + chain_picture(sectab_sis_sections_generate(quiet(), &t));
}
std::string picture(sectab_rst_t& t) {
  return "RST" + chain_picture(sectab_rst_sections_generate(quiet(), &t));
}
std::string picture(sectab_atsc_mgt_t& t) {
  std::string s = "MGT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
                  " p" + std::to_string(t.i_protocol_version);
  for (const sectab_atsc_mgt_table_t* e = t.p_first_table; e != nullptr; e = e->p_next) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " | %04x %04x v%u n%u", e->i_table_type, e->i_table_type_pid,
                  e->i_table_type_version, e->i_number_bytes);
    s += buf + descriptors(e->p_first_descriptor);
  }
  return s + " |" + descriptors(t.p_first_descriptor);
}
std::string picture(sectab_atsc_vct_t& t) {
  std::string s = "VCT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
                  " p" + std::to_string(t.i_protocol_version) + " c" +
                  std::to_string(t.b_cable_vct);
  for (const sectab_atsc_vct_channel_t* c = t.p_first_channel; c != nullptr; c = c->p_next) {
    char buf[128];
    std::snprintf(buf, sizeof buf, " %u.%u m%u f%u ts%u p%u e%u %d%d%d%d%d s%u id%u",
                  c->i_major_number, c->i_minor_number, c->i_modulation, c->i_carrier_freq,
                  c->i_channel_tsid, c->i_program_number, c->i_etm_location, c->b_access_controlled,
                  c->b_hidden, c->b_path_select, c->b_out_of_band, c->b_hide_guide,
                  c->i_service_type, c->i_source_id);
    s += " | " + hex(c->i_short_name, sizeof c->i_short_name) + buf +
         descriptors(c->p_first_descriptor);
  }
  return s + " |" + descriptors(t.p_first_descriptor);
}
std::string picture(sectab_atsc_stt_t& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %u %u %04x", t.i_system_time, t.i_gps_utc_offset,
                t.i_daylight_savings);
  return "STT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) + buf +
         descriptors(t.p_first_descriptor);
}
std::string picture(sectab_atsc_eit_t& t) {
  std::string s = "AEIT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) +
                  " p" + std::to_string(t.i_protocol_version) + " id" +
                  std::to_string(t.i_source_id);
  for (const sectab_atsc_eit_event_t* e = t.p_first_event; e != nullptr; e = e->p_next) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " | %u %u e%u l%u ", e->i_event_id, e->i_start_time,
                  e->i_etm_location, e->i_length_seconds);
    s += buf + hex(e->i_title, e->i_title_length) + descriptors(e->p_first_descriptor);
  }
  return s;
}
std::string picture(sectab_atsc_ett_t& t) {
  return "ETT " + header(t.i_table_id, t.i_extension, t.i_version, t.b_current_next) + " p" +
         std::to_string(t.i_protocol_version) + " " + std::to_string(t.i_etm_id) + " " +
         hex(t.p_etm_data, t.i_etm_length);
}

// ---------------------------------------------------------------------------------------------
// The receiver

// A table the receiver delivered, with its span on its PID (packet ordinals of that PID in the
// clean stream; meaningful only for the clean run).
struct Delivery {
  uint16_t pid;
  std::string picture;
  int first;
  int last;
  std::set<int> sections;  // the section_numbers the table was gathered from
};

// Which decoders the receiver puts on which PID.
struct Layout {
  std::set<std::pair<uint16_t, uint16_t>> pmts;  // (PID, program_number)
  std::set<uint16_t> section_pids;               // a demultiplexer each
  bool rst = false;                              // an RST decoder on 0x0013 as well
  bool decodes(uint16_t pid) const {
    if (pid == 0x0000 || pid == 0x0001 || section_pids.count(pid) != 0) return true;
    return std::any_of(pmts.begin(), pmts.end(), [pid](const auto& p) { return p.first == pid; });
  }
};

class Receiver;

// One handle on one PID. Every section its reassembler completes passes a tap first, which
// notes the packet that completed it, so a table callback can tell which packets the table
// came from.
struct Feed {
  Receiver* receiver = nullptr;
  uint16_t pid = 0;
  sectab_t* handle = nullptr;
  void (*detach)(sectab_t*) = nullptr;
  sectab_gather_cb gather = nullptr;
  int ordinal = -1;  // of the packet being pushed, among this PID's
  std::unordered_map<const sectab_psi_section_t*, int> completed_at;
  // Per key (table_id, extension): where its first section since its last delivery completed.
  std::unordered_map<uint32_t, int> first_since_delivery;
};

// What a table callback knows: its feed, and the key under which its decoder is registered
// (for the tables under the demultiplexer).
struct Tap {
  Feed* feed;
  bool demux;
  uint8_t table_id;
  uint16_t extension;
  bool since_last_delivery;  // the DVB EIT: its span reaches back to its previous delivery
};

uint32_t key_of(uint8_t table_id, uint16_t extension) {
  return static_cast<uint32_t>(table_id) << 16 | extension;
}

class Receiver {
 public:
  explicit Receiver(const Layout& layout) {
    add_direct(0x0000, &sectab_pat_detach, [](sectab_t* h, Tap* tap) {
      return sectab_pat_attach(h, &on_table<sectab_pat_t, &sectab_pat_delete>, tap);
    });
    add_direct(0x0001, &sectab_cat_detach, [](sectab_t* h, Tap* tap) {
      return sectab_cat_attach(h, &on_table<sectab_cat_t, &sectab_cat_delete>, tap);
    });
    for (const auto& [pid, program] : layout.pmts) {
      const uint16_t number = program;
      add_direct(pid, &sectab_pmt_detach, [number](sectab_t* h, Tap* tap) {
        return sectab_pmt_attach(h, number, &on_table<sectab_pmt_t, &sectab_pmt_delete>, tap);
      });
    }
    if (layout.rst) {
      add_direct(kRstPid, &sectab_rst_detach, [](sectab_t* h, Tap* tap) {
        return sectab_rst_attach(h, &on_table<sectab_rst_t, &sectab_rst_delete>, tap);
      });
    }
    for (uint16_t pid : layout.section_pids) {
      Feed& feed = new_feed(pid, &sectab_DetachDemux);
      EXPECT_TRUE(sectab_AttachDemux(feed.handle, &on_new_subtable, &feed));
      tap(feed);
    }
  }
  ~Receiver() {
    for (Feed& feed : feeds_) {
      if (feed.handle->p_decoder != nullptr) {
        feed.handle->p_decoder->pf_gather = feed.gather;
        feed.detach(feed.handle);
      }
      sectab_delete(feed.handle);
    }
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  void push(const uint8_t* packet) {
    auto found = by_pid_.find(pid_of(packet));
    if (found == by_pid_.end()) return;
    for (Feed* feed : found->second) {
      ++feed->ordinal;
      sectab_packet_push(feed->handle, packet);
    }
  }

  std::vector<Delivery> deliveries;
  std::vector<std::string> errors;

 private:
  template <class Attach>
  void add_direct(uint16_t pid, void (*detach)(sectab_t*), Attach attach) {
    Feed& feed = new_feed(pid, detach);
    taps_.push_back(Tap{&feed, false, 0, 0, false});
    EXPECT_TRUE(attach(feed.handle, &taps_.back()));
    tap(feed);
  }

  Feed& new_feed(uint16_t pid, void (*detach)(sectab_t*)) {
    Feed& feed = feeds_.emplace_back();
    feed.receiver = this;
    feed.pid = pid;
    feed.handle = sectab_new(&on_message, SECTAB_MSG_ERROR);
    feed.detach = detach;
    feed.handle->p_user_data = &feed;
    by_pid_[pid].push_back(&feed);
    return feed;
  }

  // Puts the tap between the reassembler and the decoder's own gather function.
  static void tap(Feed& feed) {
    sectab_decoder_t* d = feed.handle->p_decoder;
    ASSERT_NE(d, nullptr);
    feed.gather = d->pf_gather;
    d->pf_gather = &tap_gather;
  }
  // The library tells its decoders by their gather function, so the decoder has its own back
  // while it works, and again for its detach.
  static void tap_gather(sectab_t* h, sectab_psi_section_t* s) {
    Feed* feed = static_cast<Feed*>(h->p_user_data);
    feed->completed_at[s] = feed->ordinal;
    feed->first_since_delivery.emplace(key_of(s->i_table_id, s->i_extension), feed->ordinal);
    sectab_decoder_t* d = h->p_decoder;
    d->pf_gather = feed->gather;
    feed->gather(h, s);
    d->pf_gather = &tap_gather;
  }

  static void on_message(sectab_t* h, int, const char* text) {
    static_cast<Feed*>(h->p_user_data)->receiver->errors.emplace_back(text);
  }

  // The decoder of every key that appears; the TDT/TOT, SIS and STT decoders are keyed by
  // table_id alone (extension 0), so a long-form section with another extension gets none.
  static void on_new_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
    Feed* feed = static_cast<Feed*>(data);
    const bool by_table_id =
        table_id == 0x70 || table_id == 0x73 || table_id == 0xFC || table_id == 0xCD;
    if (by_table_id && extension != 0) return;
    const bool eit = table_id >= 0x4E && table_id <= 0x6F;
    using Attach = bool (*)(sectab_t*, uint8_t, uint16_t, Tap*);
    Attach attach = nullptr;
    if (table_id == 0x40 || table_id == 0x41)
      attach = &attach_demux<sectab_nit_t, &sectab_nit_attach, &sectab_nit_delete>;
    else if (table_id == 0x42 || table_id == 0x46)
      attach = &attach_demux<sectab_sdt_t, &sectab_sdt_attach, &sectab_sdt_delete>;
    else if (table_id == 0x4A)
      attach = &attach_demux<sectab_bat_t, &sectab_bat_attach, &sectab_bat_delete>;
    else if (eit)
      attach = &attach_demux<sectab_eit_t, &sectab_eit_attach, &sectab_eit_delete>;
    else if (table_id == 0x70 || table_id == 0x73)
      attach = &attach_demux<sectab_tot_t, &sectab_tot_attach, &sectab_tot_delete>;
    else if (table_id == 0xFC)
      attach = &attach_demux<sectab_sis_t, &sectab_sis_attach, &sectab_sis_delete>;
    else if (table_id == 0xC7)
      attach = &attach_demux<sectab_atsc_mgt_t, &sectab_atsc_AttachMGT, &sectab_atsc_DeleteMGT>;
    else if (table_id == 0xC8 || table_id == 0xC9)
      attach = &attach_demux<sectab_atsc_vct_t, &sectab_atsc_AttachVCT, &sectab_atsc_DeleteVCT>;
    else if (table_id == 0xCB)
      attach = &attach_demux<sectab_atsc_eit_t, &sectab_atsc_AttachEIT, &sectab_atsc_DeleteEIT>;
    else if (table_id == 0xCC)
      attach = &attach_demux<sectab_atsc_ett_t, &sectab_atsc_AttachETT, &sectab_atsc_DeleteETT>;
    else if (table_id == 0xCD)
      attach = &attach_demux<sectab_atsc_stt_t, &sectab_atsc_AttachSTT, &sectab_atsc_DeleteSTT>;
    if (attach == nullptr) return;
    feed->receiver->taps_.push_back(Tap{feed, true, table_id, extension, eit});
    EXPECT_TRUE(attach(h, table_id, extension, &feed->receiver->taps_.back()));
  }
  template <class Table, auto Attach, void (*Delete)(Table*)>
  static bool attach_demux(sectab_t* h, uint8_t table_id, uint16_t extension, Tap* tap) {
    return Attach(h, table_id, extension, &on_table<Table, Delete>, tap);
  }

  // Pictures the table, works out its span from the sections its decoder still holds (they
  // are released after the callback returns), and releases it.
  template <class Table, void (*Delete)(Table*)>
  static void on_table(void* data, Table* table) {
    Tap* tap = static_cast<Tap*>(data);
    Feed* feed = tap->feed;
    const sectab_decoder_t* d = feed->handle->p_decoder;
    if (tap->demux) {
      auto* demux = reinterpret_cast<sectab_demux_t*>(feed->handle->p_decoder);
      sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(demux, tap->table_id, tap->extension);
      d = entry != nullptr ? entry->p_decoder : nullptr;
    }
    int first = d != nullptr && d->p_sections != nullptr ? feed->ordinal : 0;
    std::set<int> numbers;
    for (const sectab_psi_section_t* s = d != nullptr ? d->p_sections : nullptr; s != nullptr;
         s = s->p_next) {
      numbers.insert(s->i_number);
      auto at = feed->completed_at.find(s);
      const int end = at != feed->completed_at.end() ? at->second : 0;
      first = std::min(first, end - static_cast<int>((3u + s->i_length) / 184u) - 1);
    }
    const uint32_t key = key_of(tap->table_id, tap->extension);
    if (tap->since_last_delivery) first = std::min(first, feed->first_since_delivery[key]);
    feed->first_since_delivery.erase(key);
    feed->receiver->deliveries.push_back(
        Delivery{feed->pid, picture(*table), first, feed->ordinal, std::move(numbers)});
    Delete(table);
  }

  std::deque<Feed> feeds_;
  std::deque<Tap> taps_;
  std::map<uint16_t, std::vector<Feed*>> by_pid_;
};

// Runs the receiver over packets.
struct Received {
  std::vector<Delivery> deliveries;
  std::vector<std::string> errors;
};
Received receive(const Layout& layout, const std::vector<Packet>& packets) {
  Receiver receiver(layout);
  for (const Packet& p : packets) receiver.push(p.data());
  return Received{std::move(receiver.deliveries), std::move(receiver.errors)};
}

// The layout of a capture, from its clean PATs and PMTs.
Layout discover(const std::vector<Packet>& packets) {
  Layout layout;
  std::set<uint16_t> present;
  for (const Packet& p : packets) present.insert(pid_of(p.data()));
  struct Programs {
    std::set<std::pair<uint16_t, uint16_t>> pmts;
    std::set<uint16_t> pes;
    static void on_pat(void* data, sectab_pat_t* pat) {
      for (const sectab_pat_program_t* p = pat->p_first_program; p != nullptr; p = p->p_next)
        if (p->i_number != 0) static_cast<Programs*>(data)->pmts.insert({p->i_pid, p->i_number});
      sectab_pat_delete(pat);
    }
    static void on_pmt(void* data, sectab_pmt_t* pmt) {
      // Private sections (0x05), DSM-CC sections (0x0B to 0x0D) and SCTE 35 (0x86) carry
      // sections; every other stream type is a PES stream.
      for (const sectab_pmt_es_t* es = pmt->p_first_es; es != nullptr; es = es->p_next) {
        const uint8_t t = es->i_type;
        if (t != 0x05 && (t < 0x0B || t > 0x0D) && t != 0x86)
          static_cast<Programs*>(data)->pes.insert(es->i_pid);
      }
      sectab_pmt_delete(pmt);
    }
  } programs;
  auto feed = [&](uint16_t pid, auto attach, auto detach) {
    sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
    attach(h);
    for (const Packet& p : packets)
      if (pid_of(p.data()) == pid) sectab_packet_push(h, p.data());
    detach(h);
    sectab_delete(h);
  };
  feed(
      0x0000, [&](sectab_t* h) { sectab_pat_attach(h, &Programs::on_pat, &programs); },
      sectab_pat_detach);
  for (const auto& [pid, number] : programs.pmts) {
    const uint16_t program = number;
    feed(
        pid, [&](sectab_t* h) { sectab_pmt_attach(h, program, &Programs::on_pmt, &programs); },
        sectab_pmt_detach);
  }
  layout.pmts = programs.pmts;
  layout.rst = present.count(kRstPid) != 0;
  for (uint16_t pid : present) {
    if (pid == 0x0000 || pid == 0x0001 || pid == kNullPid || programs.pes.count(pid) != 0) continue;
    if (std::any_of(layout.pmts.begin(), layout.pmts.end(),
                    [pid](const auto& p) { return p.first == pid; }))
      continue;
    layout.section_pids.insert(pid);
  }
  return layout;
}

// ---------------------------------------------------------------------------------------------
// Damage

enum class Fault {
  drop,
  duplicate,
  payload_flip,
  header_flip,
  continuity_jump,
  truncate,
  garbage,
  bogus_packet
};

const char* name(Fault f) {
  switch (f) {
    case Fault::drop:
      return "dropped packets";
    case Fault::duplicate:
      return "duplicated packets";
    case Fault::payload_flip:
      return "bit flips in payloads";
    case Fault::header_flip:
      return "bit flips in headers";
    case Fault::continuity_jump:
      return "continuity counter jumps";
    case Fault::truncate:
      return "sections cut short";
    case Fault::garbage:
      return "garbage between packets";
    case Fault::bogus_packet:
      return "bogus packets";
  }
  return "";
}

// A damaged stream: its bytes, and where in them the clean packets that came through intact
// begin (byte offset -> index of the clean packet). `before` gives, for every offset where a
// piece begins, the index of the next clean packet after it.
struct Damaged {
  Bytes bytes;
  std::map<size_t, int> intact;
  std::map<size_t, int> before;
};

// Packets read back from a damaged stream as the dump tool's reader does: a packet wherever a
// sync byte stands; after lost sync, the next place where sync bytes stand at packet spacing
// five times in a row (or as often as the bytes still hold).
std::vector<size_t> read_back(const Bytes& b) {
  auto synced_at = [&](size_t at) {
    int seen = 0;
    for (size_t k = 0; k < 5; ++k) {
      const size_t p = at + k * kPacket;
      if (p >= b.size()) break;
      if (b[p] != 0x47) return false;
      ++seen;
    }
    return seen >= 1;
  };
  std::vector<size_t> starts;
  size_t at = 0;
  while (at + kPacket <= b.size()) {
    if (b[at] == 0x47) {
      starts.push_back(at);
      at += kPacket;
      continue;
    }
    size_t next = at + 1;
    while (next < b.size() && !(b[next] == 0x47 && synced_at(next))) ++next;
    at = next;
  }
  return starts;
}

class Damager {
 public:
  Damager(const std::vector<Packet>& clean, const Layout& layout, Fault fault, unsigned seed)
      : clean_(clean), fault_(fault), random_(seed) {
    for (size_t i = 0; i < clean.size(); ++i)
      if (layout.decodes(pid_of(clean[i].data()))) targets_.push_back(i);
  }

  Damaged make() {
    Damaged out;
    std::set<size_t> sites;
    const size_t count = std::max<size_t>(1, targets_.size() / 150);
    for (size_t n = 0; n < count && !targets_.empty(); ++n)
      sites.insert(targets_[random_() % targets_.size()]);
    for (size_t i = 0; i < clean_.size(); ++i) {
      out.before[out.bytes.size()] = static_cast<int>(i);
      if (sites.count(i) == 0) {
        keep(out, i);
        continue;
      }
      Packet p = clean_[i];
      switch (fault_) {
        case Fault::drop:
          break;
        case Fault::duplicate:
          keep(out, i);
          append(out, p);
          break;
        case Fault::payload_flip:
          p[4 + random_() % (kPacket - 4)] ^= static_cast<uint8_t>(1u << (random_() % 8));
          append(out, p);
          break;
        case Fault::header_flip:
          p[random_() % 4] ^= static_cast<uint8_t>(1u << (random_() % 8));
          append(out, p);
          break;
        case Fault::continuity_jump:
          p[3] = static_cast<uint8_t>((p[3] & 0xF0) | ((p[3] + 2 + random_() % 14) & 0x0F));
          append(out, p);
          break;
        case Fault::truncate: {
          // The rest of the packet's payload becomes stuffing: the section in progress, and
          // any that starts in it, is cut short.
          const size_t start = (p[3] & 0x20) ? 5u + p[4] : 4u;
          const size_t from = start + 1 + random_() % 8;
          for (size_t k = from; k < kPacket; ++k) p[k] = 0xFF;
          append(out, p);
          break;
        }
        case Fault::garbage: {
          keep(out, i);
          const size_t length = 1 + random_() % 400;
          out.before[out.bytes.size()] = static_cast<int>(i + 1);
          for (size_t k = 0; k < length; ++k) {
            uint8_t byte = static_cast<uint8_t>(random_());
            out.bytes.push_back(byte == 0x47 ? 0x46 : byte);
          }
          break;
        }
        case Fault::bogus_packet: {
          keep(out, i);
          Packet bogus;
          for (uint8_t& byte : bogus) byte = static_cast<uint8_t>(random_());
          bogus[0] = 0x47;
          // On the PID of the packet before it, so that it reaches a decoder.
          bogus[1] = static_cast<uint8_t>((bogus[1] & 0xE0) | (clean_[i][1] & 0x1F));
          bogus[2] = clean_[i][2];
          out.before[out.bytes.size()] = static_cast<int>(i + 1);
          append(out, bogus);
          break;
        }
      }
    }
    return out;
  }

 private:
  void keep(Damaged& out, size_t i) {
    out.intact[out.bytes.size()] = static_cast<int>(i);
    append(out, clean_[i]);
  }
  static void append(Damaged& out, const Packet& p) {
    out.bytes.insert(out.bytes.end(), p.begin(), p.end());
  }

  const std::vector<Packet>& clean_;
  Fault fault_;
  std::mt19937 random_;
  std::vector<size_t> targets_;
};

// The PID and the clean ordinal on that PID where a damage mark lands.
using Mark = std::pair<uint16_t, int>;

class Ordinals {
 public:
  explicit Ordinals(const std::vector<Packet>& clean) {
    std::map<uint16_t, int> next;
    for (const Packet& p : clean) {
      const uint16_t pid = pid_of(p.data());
      ordinal_.push_back(next[pid]++);
      seen_.push_back(next);
    }
    seen_.push_back(next);
  }
  // The ordinal of clean packet i on its PID.
  int of(size_t i) const { return ordinal_[i]; }
  // The number of packets of `pid` among clean packets 0 .. i-1.
  int before(size_t i, uint16_t pid) const {
    const auto& counts = i == 0 ? empty_ : seen_[i - 1];
    auto found = counts.find(pid);
    return found == counts.end() ? 0 : found->second;
  }

 private:
  std::vector<int> ordinal_;
  std::vector<std::map<uint16_t, int>> seen_;
  std::map<uint16_t, int> empty_;
};

// Reads a damaged stream back into packets and marks where it differs from the clean one:
// every clean packet that did not come through intact, on its PID, and every other packet that
// did come through, on the PID it now carries.
std::vector<Packet> read_damaged(const Damaged& damaged, const std::vector<Packet>& clean,
                                 const Ordinals& ordinals, std::vector<Mark>& marks) {
  std::vector<Packet> packets;
  std::vector<bool> arrived(clean.size(), false);
  for (size_t at : read_back(damaged.bytes)) {
    Packet p;
    std::copy(damaged.bytes.begin() + static_cast<long>(at),
              damaged.bytes.begin() + static_cast<long>(at + kPacket), p.begin());
    packets.push_back(p);
    auto intact = damaged.intact.find(at);
    if (intact != damaged.intact.end()) {
      arrived[static_cast<size_t>(intact->second)] = true;
      continue;
    }
    auto piece = damaged.before.upper_bound(at);
    --piece;
    const uint16_t pid = pid_of(p.data());
    marks.emplace_back(pid, ordinals.before(static_cast<size_t>(piece->second), pid));
  }
  for (size_t i = 0; i < clean.size(); ++i)
    if (!arrived[i]) marks.emplace_back(pid_of(clean[i].data()), ordinals.of(i));
  return packets;
}

bool touched(const Delivery& d, const std::vector<Mark>& marks) {
  return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
    return m.first == d.pid && m.second <= d.last && m.second + kInfluence >= d.first;
  });
}

// Every message the library can give about a damaged stream, as a pattern: %d a number, %x
// hexadecimal digits.
const std::vector<std::regex>& known_forms() {
  static const std::vector<std::regex> forms = [] {
    const char* bodies[] = {
        "not a TS packet",
        "TS duplicate (received %d, expected %d) for PID %d",
        "TS discontinuity (received %d, expected %d) for PID %d",
        "PSI section too long",
        "PSI section too short",
        "PSI section truncated by the next section",
        "Bad CRC_32 table 0x%x !!!",
        "invalid section (table_id == 0x%x expected 0x%x)",
        "invalid section (section_syntax_indicator == 0)",
        "invalid section (section_syntax_indicator != 0)",
        "invalid private section (private_syntax_indicator != false)",
        "'program_number' don't match",
        "'network_id' don't match",
        "'transport_stream_id' differs whereas no TS discontinuity has occured",
        "'service_id' differs whereas no TS discontinuity has occurred",
        "'bouquet_id' differs whereas no TS discontinuity has occured",
        "'protocol version' differs whereas no TS discontinuity has occured",
        "'version_number' differs whereas no discontinuity has occured",
        "'version_number' differs whereas no discontinuity has occurred",
        "'last_section_number' differs whereas no discontinuity has occured",
        "TDT has an invalid payload size (%d bytes) !!!",
        "invalid SIS Command found",
    };
    std::vector<std::regex> out;
    // An EIT schedule held back for a lost section and let go at its carousel's second close.
    out.emplace_back(
        "ravizeduz error \\(EIT decoder\\): table_id 0x[0-9a-f]+ service_id 0x[0-9a-f]+ "
        "delivered without sections [0-9]+( [0-9]+)*");
    for (const char* body : bodies) {
      std::string pattern = "ravizeduz error \\([A-Za-z_/ ]+\\): ";
      for (const char* c = body; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 'd') {
          pattern += "-?[0-9]+";
          ++c;
        } else if (c[0] == '%' && c[1] == 'x') {
          pattern += "[0-9a-f]+";
          ++c;
        } else if (std::string("().*+?[]{}|^$\\").find(*c) != std::string::npos) {
          pattern += '\\';
          pattern += *c;
        } else {
          pattern += *c;
        }
      }
      out.emplace_back(pattern);
    }
    return out;
  }();
  return forms;
}

// The table a picture shows: its name and header fields.
std::string table_of(const std::string& picture) {
  size_t end = 0;
  for (int token = 0; token < 5 && end != std::string::npos; ++token)
    end = picture.find(' ', end == 0 ? 0 : end + 1);
  return picture.substr(0, end);
}

// Whether every section that `part` lacks of `whole` lies in a segment of 8 sections from which
// `part` holds none.
bool lacks_whole_segments_only(const std::set<int>& part, const std::set<int>& whole) {
  std::set<int> segments;
  for (int n : part) segments.insert(n / 8);
  return std::all_of(whole.begin(), whole.end(),
                     [&](int n) { return part.count(n) != 0 || segments.count(n / 8) == 0; });
}

// Whether a message says that this EIT (its picture's table) went out without some sections.
bool reported_short(const std::string& table, const std::vector<std::string>& errors) {
  unsigned table_id = 0, extension = 0;
  if (std::sscanf(table.c_str(), "EIT t%x x%x", &table_id, &extension) != 2) return false;
  char prefix[96];
  std::snprintf(prefix, sizeof prefix,
                "ravizeduz error (EIT decoder): table_id 0x%02x service_id 0x%04x delivered",
                table_id, extension);
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

bool known(const std::string& message) {
  return std::any_of(known_forms().begin(), known_forms().end(),
                     [&](const std::regex& r) { return std::regex_match(message, r); });
}

// ---------------------------------------------------------------------------------------------
// The captures

// A capture as packets: a .ts file as it stands, a file of concatenated sections packetized
// on one PID.
std::vector<Packet> packets_of(const std::string& name, const Bytes& bytes) {
  if (name.size() > 4 && name.substr(name.size() - 4) == ".bin") {
    zdtest::Packetizer packetizer{0x1FFB};
    return packetizer.packetize(zdtest::split_sections(bytes));
  }
  std::vector<Packet> packets;
  for (size_t at = 0; at + kPacket <= bytes.size(); at += kPacket) {
    Packet p;
    std::copy(bytes.begin() + static_cast<long>(at),
              bytes.begin() + static_cast<long>(at + kPacket), p.begin());
    packets.push_back(p);
  }
  return packets;
}

// The sample stream that the build writes with the library's generators.
constexpr const char* kSample = "sample";

class FaultInjection : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultInjection, UntouchedTablesSurviveAndEveryMessageNamesTheFault) {
  Bytes bytes(zederi9_sample_ts, zederi9_sample_ts + zederi9_sample_ts_size);
  if (std::string(GetParam()) != kSample) {
    ZD_REQUIRE_STREAM(capture, GetParam());
    bytes = capture;
  }
  const std::vector<Packet> clean = packets_of(GetParam(), bytes);
  ASSERT_FALSE(clean.empty());
  const Layout layout = discover(clean);
  const Received reference = receive(layout, clean);
  ASSERT_FALSE(reference.deliveries.empty()) << "the clean capture delivers no table";
  for (const std::string& e : reference.errors) EXPECT_TRUE(known(e)) << e;
  const Ordinals ordinals(clean);

  size_t checked = 0;
  for (Fault fault :
       {Fault::drop, Fault::duplicate, Fault::payload_flip, Fault::header_flip,
        Fault::continuity_jump, Fault::truncate, Fault::garbage, Fault::bogus_packet}) {
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(std::string(name(fault)) + ", seed " + std::to_string(seed));
      Damager damager(clean, layout, fault, seed);
      std::vector<Mark> marks;
      const std::vector<Packet> packets = read_damaged(damager.make(), clean, ordinals, marks);
      const Received damaged = receive(layout, packets);
      for (const std::string& e : damaged.errors) EXPECT_TRUE(known(e)) << e;
      std::set<std::pair<uint16_t, std::string>> delivered;
      for (const Delivery& d : damaged.deliveries) delivered.insert({d.pid, d.picture});
      // Nothing goes out short: no table comes out of the damaged run gathered from only some of
      // the sections that the clean run gathered the same table (and version) from, unless it
      // says so (an EIT schedule whose section was lost in two carousels goes out as it stands)
      // or all it lacks are whole segments of a schedule, of which nothing tells the receiver.
      std::map<std::pair<uint16_t, std::string>, std::vector<const std::set<int>*>> clean_sections;
      for (const Delivery& d : reference.deliveries)
        clean_sections[{d.pid, table_of(d.picture)}].push_back(&d.sections);
      for (const Delivery& d : damaged.deliveries) {
        const std::string table = table_of(d.picture);
        auto found = clean_sections.find({d.pid, table});
        if (found == clean_sections.end() || reported_short(table, damaged.errors)) continue;
        for (const std::set<int>* whole : found->second) {
          const bool part =
              d.sections.size() < whole->size() &&
              std::includes(whole->begin(), whole->end(), d.sections.begin(), d.sections.end()) &&
              !lacks_whole_segments_only(d.sections, *whole);
          EXPECT_FALSE(part) << "PID " << d.pid << " delivered " << table << " from "
                             << d.sections.size() << " of its " << whole->size() << " sections";
        }
      }
      for (const Delivery& d : reference.deliveries) {
        if (touched(d, marks)) continue;
        ++checked;
        EXPECT_EQ(delivered.count({d.pid, d.picture}), 1u)
            << "PID " << d.pid << ", packets " << d.first << " to " << d.last << ": " << d.picture;
      }
    }
  }
  // The damage is sparse: in a capture with many tables, most of them are compared.
  if (reference.deliveries.size() >= 20) {
    EXPECT_GT(checked, reference.deliveries.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, FaultInjection,
                         ::testing::Values("dvb-small-multiplex.ts", "dvb-table-versions.ts",
                                           "dvb-eit-present-following.ts", "dvb-tdt-tot.ts",
                                           "dvb-nit-lcn.ts", "mpeg-pat-pmt.ts", "atsc-pmt-tvct.ts",
                                           "scte35-splice.ts", "sections/atsc-psip.bin",
                                           "sections/eit-schedule.bin", kSample),
                         [](const auto& param_info) {
                           std::string name = param_info.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
