// The Event Information Table (ETSI EN 300 468 5.2.4): decoder under the demultiplexer, with the
// completion rule of segmented schedules, and generator.
#include <zederi9/tables/eit.h>

#include <cstdio>
#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/eit";
constexpr const char* kGenerator = "EIT generator";
constexpr int kSectionSize = 4096;
// Events and descriptors are laid while used + their size stays within this; with a
// descriptor's 2 header bytes the payload then ends at 4092 at the latest, and the CRC_32 at 4096.
constexpr size_t kLimit = 4090;
constexpr size_t kEventHeader = 12;
// A section's fixed part: the 8-byte header, transport_stream_id, original_network_id,
// segment_last_section_number and last_table_id.
constexpr size_t kFixedPart = 14;
constexpr zd::EntryRules kEventRules{
    .header_size = kEventHeader,
    .fixed_part = kFixedPart,
    .payload_limit = kLimit,
    .descriptor_limit = kLimit,
    .move = zd::Move::always,
    .moved = nullptr,
    .dropped = ZD_ERROR_PREFIX "too many descriptors in event, unable to carry all the descriptors",
};
// Offset of segment_last_section_number in the payload.
constexpr size_t kSegmentLastOffset = 4;
// A schedule is divided into segments of 8 sections.
constexpr unsigned kSegmentSize = 8;
// table_ids from this one on carry schedules; below it, present/following.
constexpr uint8_t kFirstScheduleTableId = 0x50;
constexpr const char* kSpeaker = "EIT decoder";

unsigned segment_last_of(const sectab_psi_section_t& s) {
  zd::Reader in = zd::payload_of(s);
  in.skip(kSegmentLastOffset);
  return in.u8();
}

// A schedule's segments leave section numbers untransmitted, so gaps alone do not keep a table
// open: the carousel closes on the section just stored when section L is among the gathered
// ones. A table started at section 0 closes on section L. One joined at section F closes on the
// section transmitted just before F: F - 1, or, when F opens a segment, the last section of the
// segment before, which names itself in segment_last_section_number (ETSI EN 300 468); or on F
// itself coming round again after other sections. F alone is no table, even when it is section
// L: the sections before it would then be ignored as already delivered.
bool carousel_closes(const sectab_eit_decoder_t& d, uint8_t stored) {
  const unsigned first = d.i_first_received_section_number;
  const unsigned last = d.i_last_section_number;
  const sectab_psi_section_t* closing = nullptr;
  bool has_last = false;
  for (const sectab_psi_section_t* s = d.p_sections; s != nullptr; s = s->p_next) {
    if (s->i_number == stored) closing = s;
    if (s->i_number == last) has_last = true;
  }
  if (!has_last || closing == nullptr) return false;
  if (first == 0) return stored == last;
  if (stored == first) return d.p_sections->p_next != nullptr;
  if (stored + 1u == first) return true;
  return first % kSegmentSize == 0 && stored / kSegmentSize + 1 == first / kSegmentSize &&
         stored == segment_last_of(*closing);
}

struct Missing {
  uint8_t numbers[256];
  size_t count = 0;
};

// The section numbers known to be missing: within each segment from which a section arrived,
// every number from the segment's first up to its segment_last_section_number (no further than
// last_section_number) is transmitted. Segments from which nothing arrived say nothing.
void missing_sections(const sectab_eit_decoder_t& d, Missing& missing) {
  const sectab_psi_section_t* s = d.p_sections;  // in ascending section_number order
  while (s != nullptr) {
    const unsigned segment_first = s->i_number / kSegmentSize * kSegmentSize;
    unsigned end = segment_last_of(*s);
    if (end > segment_first + kSegmentSize - 1) end = segment_first + kSegmentSize - 1;
    if (end > d.i_last_section_number) end = d.i_last_section_number;
    for (unsigned n = segment_first; n <= end; ++n) {
      while (s != nullptr && s->i_number < n) s = s->p_next;
      if (s == nullptr || s->i_number != n)
        missing.numbers[missing.count++] = static_cast<uint8_t>(n);
    }
    while (s != nullptr && s->i_number < segment_first + kSegmentSize) s = s->p_next;
  }
}

void report_missing(sectab_t* h, const sectab_eit_decoder_t& d, const Missing& missing) {
  char list[256 * 4 + 1] = "";
  size_t used = 0;
  for (size_t i = 0; i < missing.count; ++i) {
    const int n = std::snprintf(list + used, sizeof list - used, i == 0 ? "%u" : " %u",
                                static_cast<unsigned>(missing.numbers[i]));
    if (n < 0) break;
    used += static_cast<size_t>(n);
  }
  ZD_ERROR(h, kSpeaker, "table_id 0x%02x service_id 0x%04x delivered without sections %s",
           static_cast<unsigned>(d.p_sections->i_table_id),
           static_cast<unsigned>(d.p_sections->i_extension), list);
}

struct EitTraits {
  using Table = sectab_eit_t;
  using Decoder = sectab_eit_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = ::kSpeaker;
  static constexpr const char* kDetachSpeaker = "EIT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such EIT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr zd::TableIds kTableIds = zd::TableIds::range(0x4E, 0x6F);
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(
          ZD_ERROR_PREFIX "'service_id' differs whereas no TS discontinuity has occurred"),
      zd::version_check<&Table::i_version>(
          ZD_ERROR_PREFIX "'version_number' differs whereas no discontinuity has occurred"),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_eit_callback;
  static constexpr auto kCurrent = &Decoder::current_eit;
  static constexpr auto kBuilding = &Decoder::p_building_eit;
  static constexpr const char* kCallbackAssert = "p_eit_decoder->pf_eit_callback";
  static constexpr const char* kSectionsAssert = "p_eit_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_eit_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_eit_detach;

  // The fixed fields come from the section that starts the table.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    zd::Reader in = zd::payload_of(s);
    const uint16_t ts_id = in.u16();
    const uint16_t network_id = in.u16();
    const uint8_t segment_last = in.u8();
    const uint8_t last_table_id = in.u8();
    return sectab_eit_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next, ts_id,
                          network_id, segment_last, last_table_id);
  }
  static void on_start(Decoder& d, const sectab_psi_section_t& s) {
    d.i_first_received_section_number = s.i_number;
    d.b_held_back = false;
  }
  // A schedule's carousel closing with a section missing inside a segment (lost to a bad CRC or
  // a lost packet) holds the table back: it goes out whole when the section comes round, or as
  // it stands, with a message, when the carousel closes a second time without it.
  static bool complete(sectab_t* h, Decoder& d, uint8_t stored) {
    const bool closes = carousel_closes(d, stored);
    if (!closes && !d.b_held_back) return false;
    if (d.p_sections->i_table_id < kFirstScheduleTableId) return closes;
    Missing missing;
    missing_sections(d, missing);
    if (missing.count == 0) return true;
    if (!closes) return false;
    if (!d.b_held_back) {
      d.b_held_back = true;
      return false;
    }
    report_missing(h, d, missing);
    return true;
  }
  static void release(Table* eit) { sectab_eit_delete(eit); }
  static bool decode(sectab_t*, Table* eit, sectab_psi_section_t* chain) {
    sectab_eit_sections_decode(eit, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_eit_decoder_t>());
static_assert(zd::DemuxTraits<EitTraits>);

// An event with no descriptors, in no list yet.
sectab_eit_event_t* new_event(uint16_t id, uint64_t start_time, uint32_t duration,
                              uint8_t running_status, bool free_ca, uint16_t descriptors_length) {
  sectab_eit_event_t* event = zd::plain<sectab_eit_event_t>();
  if (event == nullptr) return nullptr;
  // An NVOD reference event carries start_time bits 31..12 all set and running_status 0.
  const bool nvod = (start_time & 0xFFFFF000u) == 0xFFFFF000u && running_status == 0;
  *event = {id,   start_time,         duration, running_status, free_ca,
            nvod, descriptors_length, nullptr,  nullptr};
  return event;
}

void release_event(sectab_eit_event_t* event) {
  sectab_DeleteDescriptors(event->p_first_descriptor);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_eit_init(sectab_eit_t* p_eit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint16_t i_ts_id,
                                uint16_t i_orig_network_id, uint8_t i_segment_last_section_number,
                                uint8_t i_last_table_id) {
  if (p_eit == nullptr) return;
  *p_eit = {i_table_id,
            i_extension,
            i_version,
            b_current_next,
            i_ts_id,
            i_orig_network_id,
            i_segment_last_section_number,
            i_last_table_id,
            nullptr};
}

SECTAB_API sectab_eit_t* sectab_eit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint16_t i_ts_id,
                                        uint16_t i_orig_network_id,
                                        uint8_t i_segment_last_section_number,
                                        uint8_t i_last_table_id) {
  sectab_eit_t* eit = zd::plain<sectab_eit_t>();
  if (eit != nullptr)
    sectab_eit_init(eit, i_table_id, i_extension, i_version, b_current_next, i_ts_id,
                    i_orig_network_id, i_segment_last_section_number, i_last_table_id);
  return eit;
}

SECTAB_API void sectab_eit_empty(sectab_eit_t* p_eit) {
  if (p_eit == nullptr) return;
  zd::free_list(p_eit->p_first_event, release_event);
  p_eit->p_first_event = nullptr;
}

SECTAB_API void sectab_eit_delete(sectab_eit_t* p_eit) {
  sectab_eit_empty(p_eit);
  std::free(p_eit);
}

SECTAB_API sectab_eit_event_t* sectab_eit_event_add(sectab_eit_t* p_eit, uint16_t i_event_id,
                                                    uint64_t i_start_time, uint32_t i_duration,
                                                    uint8_t i_running_status, bool b_free_ca,
                                                    uint16_t i_descriptors_length) {
  if (p_eit == nullptr) return nullptr;
  sectab_eit_event_t* event = new_event(i_event_id, i_start_time, i_duration, i_running_status,
                                        b_free_ca, i_descriptors_length);
  if (event != nullptr) zd::append_tail(p_eit->p_first_event, event);
  return event;
}

SECTAB_API sectab_eit_event_t* sectab_eit_nvod_event_add(sectab_eit_t* p_eit, uint16_t i_event_id,
                                                         uint32_t i_duration, bool b_free_ca,
                                                         uint16_t i_descriptors_length) {
  return sectab_eit_event_add(p_eit, i_event_id, 0xFFFFF000u, i_duration, 0, b_free_ca,
                              i_descriptors_length);
}

SECTAB_API sectab_descriptor_t* sectab_eit_event_descriptor_add(sectab_eit_event_t* p_event,
                                                                uint8_t i_tag, uint8_t i_length,
                                                                const uint8_t* p_data) {
  if (p_event == nullptr) return nullptr;
  return zd::add_descriptor(p_event->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_event->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: past the 6 fixed bytes, 12-byte event headers each followed by its descriptor loop,
// cut at the end of the section. A descriptor is read while the loop holds its first byte; one
// that runs past the loop is stepped over, and the next event starts where the walk ended.

SECTAB_API void sectab_eit_sections_decode(sectab_eit_t* p_eit, sectab_psi_section_t* p_section) {
  if (p_eit == nullptr) return;
  zd::TailLink<sectab_eit_event_t> events(p_eit->p_first_event);
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    in.skip(6);
    while (in.has(kEventHeader)) {
      const uint16_t event_id = in.u16();
      const uint64_t start_time = in.u40();
      const uint32_t duration = in.u24();
      const uint16_t status = in.u16();
      const uint16_t loop_length = status & 0x0FFFu;
      sectab_eit_event_t* event =
          new_event(event_id, start_time, duration, static_cast<uint8_t>(zd::bits(status, 15, 13)),
                    zd::bit(status, 12), loop_length);
      if (event == nullptr) break;
      events.append(event);
      const size_t loop_size = loop_length < in.remaining() ? loop_length : in.remaining();
      zd::Reader loop = in;
      zd::TailLink<sectab_descriptor_t> descriptors(event->p_first_descriptor);
      size_t stopped = zd::walk_descriptors(
          loop.sub(loop_length), zd::Misfit::skip,
          [&](uint8_t tag, uint8_t length, const uint8_t* data) {
            if (sectab_descriptor_t* d = sectab_NewDescriptor(tag, length, data))
              descriptors.append(d);
          });
      // A single byte left in the loop still opens a descriptor: its length is the byte after
      // the loop, and the walk steps over both and the data they announce.
      if (stopped + 1 == loop_size) {
        zd::Reader tail = in;
        tail.skip(loop_size);
        stopped += 2u + tail.u8();
      }
      in.sub(stopped);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Generation. An event that does not fit whole goes to a new section, even from a section that
// holds no event yet, so one too large for any section goes shortened into the next one. Every
// section closes the single segment: segment_last_section_number is the last section's number.

SECTAB_API sectab_psi_section_t* sectab_eit_sections_generate(sectab_t* p_sectab,
                                                              sectab_eit_t* p_eit,
                                                              uint8_t i_table_id) {
  if (!ZD_CHECK(kSource, p_eit)) return nullptr;
  zd::SectionChain chain(
      p_sectab, kGenerator,
      {i_table_id, true, true, p_eit->i_extension, p_eit->i_version, p_eit->b_current_next},
      kSectionSize);
  auto open = [&] {
    return chain.open([&](zd::SectionWriter& out) {
      out.put16(p_eit->i_ts_id);
      out.put16(p_eit->i_orig_network_id);
      out.reserve(1);
      out.put8(p_eit->i_last_table_id);
    });
  };
  if (!open()) return nullptr;

  zd::EntryWriter events(chain, p_sectab, kGenerator, kEventRules, open);
  for (const sectab_eit_event_t* ev = p_eit->p_first_event; ev != nullptr; ev = ev->p_next) {
    const bool written = events.write(
        ev->p_first_descriptor,
        [&](zd::SectionWriter& out) {
          out.put16(ev->i_event_id);
          out.put40(ev->i_start_time);
          out.put24(ev->i_duration);
        },
        [&] { return zd::status_bits(ev->i_running_status, ev->b_free_ca); });
    if (!written) return nullptr;
  }
  return chain.finish(
      [](zd::SectionWriter& out, uint8_t last) { out.patch_payload(kSegmentLastOffset, last, 1); });
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_eit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_eit_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<EitTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_eit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<EitTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_eit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<EitTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
