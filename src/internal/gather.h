// Attachment, detachment, the reset and the gathering of sections into tables, written once and
// generic over a table's traits.
//
// A table file states what differs as data in one constexpr traits struct:
//
//   required
//     using Table, Decoder                      the table record and its decoder record (which
//                                               begins with SECTAB_DECODER_COMMON)
//     kSource                                   "tables/pat": the name that assertions report
//     kSpeaker                                  "PAT decoder": the speaker of every gather message
//     kCallback, kBuilding                      &Decoder::pf_pat_callback, &Decoder::p_building_pat
//     kCallbackAssert, kSectionsAssert          "p_pat_decoder->pf_pat_callback",
//                                               "p_pat_decoder->p_sections == NULL"
//     kGather                                   the exported gather function
//     static Table* make(const sectab_psi_section_t&, const Decoder&)
//                                               the store step: a new table from the first
//                                               section
//     static void release(Table*)               the table's delete function
//     static bool decode(sectab_t*, Table*, sectab_psi_section_t* chain)
//                                               delivery: whether anything was found (read only
//                                               when kValidity is when_decoded)
//   attachment
//     kAttachment                               Attachment::direct or Attachment::demux
//     demux only: kDetach (the exported detach), kDetachSpeaker ("SDT Decoder"), kNoSuchMessage
//     optional:   kAlreadyMessage (default msg::kAlreadyDecoder), kKeyedByTableIdOnly (extension 0
//                 for the key and the messages), kMessagesNameTableIdOnly (the attach and detach
//                 messages take the table_id alone), kMissingSubdecoder, kAttachAsserts,
//                 kDetachAsserts, kGatherAsserts, kReportsMissingDecoder ("No decoder specified")
//   gathering, optional
//     kTableIds                                 TableIds{0x42, 0x46}: the header check tests a
//                                               section with its own table_id when accepted,
//                                               else with the first
//     static bool check(sectab_t*, sectab_psi_section_t*)
//                                               replaces the header check (the RST and SIS)
//     static bool check_keys(sectab_t*, const Decoder&, const sectab_psi_section_t&)
//                                               follows the header check (the PMT's
//                                               program_number)
//     kDiscontinuity                            Discontinuity::own or ::demux (default by
//                                               attachment)
//     kHeaderChecks                             the comparisons with the table under
//                                               construction, in order, with their messages
//     kCurrent                                  &Decoder::current_pat: the repeat test, and the
//                                               copy of the header made on delivery
//     kExtension                                &Table::i_ts_id: the field holding
//                                               table_id_extension, compared by the repeat test
//     static bool is_repeat(const Decoder&, const sectab_psi_section_t&)
//                                               replaces the repeat test (see
//                                               RepeatsByteIdentical)
//     static void on_start(Decoder&, const sectab_psi_section_t&)
//                                               the store step: extra decoder fields of a new
//                                               table
//     static bool complete(sectab_t*, Decoder&, uint8_t stored_number)
//                                               a completion rule of the table's own
//     static void on_delivered(Decoder&, const sectab_psi_section_t* chain)
//     static void on_detach(Decoder&)           releases extra decoder fields that own memory
//     kValidity                                 Validity::always (default) or ::when_decoded
//     kFailedDecodingSpeaker                    speaker of "failed decoding section" (default
//                                               kSpeaker)
//
// The concepts below name whatever is missing. Tables whose flow really differs compose the steps
// (check_step, discontinuity_step, header_step, repeat_step, store_step, complete_step) in their
// own file.
#pragma once

#include <zederi9/demux.h>
#include <zederi9/sectab.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "internal/demux_access.h"
#include "internal/report.h"
#include "internal/section_pool.h"

namespace zd {

// ---------------------------------------------------------------------------------------------
// Messages shared by the tables (each is one format string with its prefix; %s is the speaker)

namespace msg {
inline constexpr const char kTsIdDiffers[] =
    ZD_ERROR_PREFIX "'transport_stream_id' differs whereas no TS discontinuity has occured";
inline constexpr const char kVersionDiffers[] =
    ZD_ERROR_PREFIX "'version_number' differs whereas no discontinuity has occured";
inline constexpr const char kLastSectionDiffers[] =
    ZD_ERROR_PREFIX "'last_section_number' differs whereas no discontinuity has occured";
inline constexpr const char kIgnoring[] = ZD_DEBUG_PREFIX "ignoring already decoded section %d";
inline constexpr const char kFailedDecoding[] = ZD_ERROR_PREFIX "failed decoding section %d";
inline constexpr const char kOverwrite[] = ZD_DEBUG_PREFIX "overwrite section number %d";
inline constexpr const char kAlreadyDecoder[] =
    ZD_ERROR_PREFIX "Already a decoder for (table_id == 0x%02x,extension == 0x%02x)";
inline constexpr const char kNoDecoderSpecified[] = ZD_ERROR_PREFIX "No decoder specified";
}  // namespace msg

// ---------------------------------------------------------------------------------------------
// Vocabulary

enum class Attachment { direct, demux };
// Which discontinuity flag the discontinuity step consults: the table decoder's own, or the
// demultiplexer's (then both flags are cleared, so only the first subtable decoder to see a
// section restarts).
enum class Discontinuity { own, demux };
// Validity: every complete table is delivered, or only one whose decode found something (the PAT;
// once a table has been delivered, later ones are delivered whatever they hold).
enum class Validity { always, when_decoded };
// Detach under the demultiplexer, for an entry that has no decoder.
enum class MissingSubdecoder {
  release_entry,             // unlink and release the bare entry
  assert_and_release_entry,  // report "p_subdec->p_decoder", then the same
  keep_entry,                // return silently, changing nothing
};
// Which preconditions a function asserts about the handle.
enum Asserts : unsigned {
  kAssertNothing = 0,
  kAssertHandle = 1,
  kAssertDecoder = 2,
  kAssertBoth = kAssertHandle | kAssertDecoder
};

// A set of table_ids; the first listed is the expected value for any other.
class TableIds {
 public:
  constexpr TableIds(std::initializer_list<uint8_t> ids) noexcept {
    first_ = *ids.begin();
    for (uint8_t id : ids) add(id);
  }
  static constexpr TableIds range(uint8_t first, uint8_t last) noexcept {
    TableIds set{first};
    for (unsigned id = first; id <= last; ++id) set.add(static_cast<uint8_t>(id));
    return set;
  }
  constexpr bool contains(uint8_t id) const noexcept { return (bits_[id >> 6] >> (id & 63)) & 1u; }
  constexpr uint8_t first() const noexcept { return first_; }
  // The table_id that the header check expects for a section with this one.
  constexpr uint8_t expected_for(uint8_t id) const noexcept { return contains(id) ? id : first_; }

 private:
  constexpr void add(uint8_t id) noexcept { bits_[id >> 6] |= uint64_t{1} << (id & 63); }
  uint64_t bits_[4] = {0, 0, 0, 0};
  uint8_t first_ = 0;
};

// One comparison of a section with the table under construction, and its message.
template <class Table>
struct HeaderCheck {
  bool (*differs)(const sectab_psi_section_t& section, const Table& building,
                  const sectab_decoder_t& decoder);
  const char* message;
};

template <class>
struct member_of;
template <class M, class C>
struct member_of<M C::*> {
  using owner = C;
};
template <auto Field>
using owner_of = typename member_of<decltype(Field)>::owner;

// The section's table_id_extension against a field of the table (transport_stream_id, ...).
template <auto Field>
constexpr HeaderCheck<owner_of<Field>> extension_check(const char* message) noexcept {
  return {[](const sectab_psi_section_t& s, const owner_of<Field>& t, const sectab_decoder_t&) {
            return s.i_extension != t.*Field;
          },
          message};
}
// The section's version_number against the table's.
template <auto Field>
constexpr HeaderCheck<owner_of<Field>> version_check(const char* message) noexcept {
  return {[](const sectab_psi_section_t& s, const owner_of<Field>& t, const sectab_decoder_t&) {
            return s.i_version != t.*Field;
          },
          message};
}
// The section's last_section_number against the decoder's.
template <class Table>
constexpr HeaderCheck<Table> last_section_check(const char* message) noexcept {
  return {[](const sectab_psi_section_t& s, const Table&, const sectab_decoder_t& d) {
            return s.i_last_number != d.i_last_section_number;
          },
          message};
}

// ---------------------------------------------------------------------------------------------
// The decoder base inside a table decoder

template <class D>
constexpr bool same_base_layout() noexcept {
  return std::is_standard_layout_v<D> &&
         offsetof(D, i_magic) == offsetof(sectab_decoder_t, i_magic) &&
         offsetof(D, b_complete_header) == offsetof(sectab_decoder_t, b_complete_header) &&
         offsetof(D, b_discontinuity) == offsetof(sectab_decoder_t, b_discontinuity) &&
         offsetof(D, b_current_valid) == offsetof(sectab_decoder_t, b_current_valid) &&
         offsetof(D, i_continuity_counter) == offsetof(sectab_decoder_t, i_continuity_counter) &&
         offsetof(D, i_last_section_number) == offsetof(sectab_decoder_t, i_last_section_number) &&
         offsetof(D, p_current_section) == offsetof(sectab_decoder_t, p_current_section) &&
         offsetof(D, p_sections) == offsetof(sectab_decoder_t, p_sections) &&
         offsetof(D, pf_gather) == offsetof(sectab_decoder_t, pf_gather) &&
         offsetof(D, i_section_max_size) == offsetof(sectab_decoder_t, i_section_max_size) &&
         offsetof(D, i_need) == offsetof(sectab_decoder_t, i_need) &&
         sizeof(D) >= sizeof(sectab_decoder_t);
}

template <class D>
sectab_decoder_t* base(D& decoder) noexcept {
  return reinterpret_cast<sectab_decoder_t*>(&decoder);
}
template <class D>
const sectab_decoder_t& base_of(const D& decoder) noexcept {
  return *reinterpret_cast<const sectab_decoder_t*>(&decoder);
}

// ---------------------------------------------------------------------------------------------
// Concepts

template <class T>
using CallbackOf =
    std::remove_cvref_t<decltype(std::declval<typename T::Decoder&>().*T::kCallback)>;

template <class T>
concept GatherTraits = std::is_standard_layout_v<typename T::Decoder> &&
    same_base_layout<typename T::Decoder>() &&
    requires(sectab_t* h, typename T::Table* table, sectab_psi_section_t* section,
             const typename T::Decoder& decoder) {
  { T::kSource } -> std::convertible_to<const char*>;
  { T::kSpeaker } -> std::convertible_to<const char*>;
  { T::kCallbackAssert } -> std::convertible_to<const char*>;
  { T::kSectionsAssert } -> std::convertible_to<const char*>;
  { std::declval<typename T::Decoder&>().*T::kBuilding } -> std::same_as<typename T::Table*&>;
  {std::declval<typename T::Decoder&>().*T::kCallback};
  { std::declval<typename T::Decoder&>().p_cb_data } -> std::same_as<void*&>;
  { T::make(*section, decoder) } -> std::same_as<typename T::Table*>;
  {T::release(table)};
  { T::decode(h, table, section) } -> std::same_as<bool>;
};

template <class T>
concept DirectTraits =
    GatherTraits<T> && T::kAttachment ==
    Attachment::direct&& std::same_as<std::remove_cv_t<decltype(T::kGather)>, sectab_gather_cb>;

template <class T>
concept DemuxTraits =
    GatherTraits<T> && T::kAttachment ==
    Attachment::demux&& std::same_as<std::remove_cv_t<decltype(T::kGather)>,
                                     sectab_demux_gather_cb>&&
        std::same_as<std::remove_cv_t<decltype(T::kDetach)>, sectab_demux_detach_cb>&& requires {
  { T::kDetachSpeaker } -> std::convertible_to<const char*>;
  { T::kNoSuchMessage } -> std::convertible_to<const char*>;
};

// Optional traits members, with their defaults.
template <class T>
constexpr Discontinuity discontinuity_of() noexcept {
  if constexpr (requires { T::kDiscontinuity; })
    return T::kDiscontinuity;
  else
    return T::kAttachment == Attachment::demux ? Discontinuity::demux : Discontinuity::own;
}
template <class T>
constexpr Validity validity_of() noexcept {
  if constexpr (requires { T::kValidity; })
    return T::kValidity;
  else
    return Validity::always;
}
template <class T>
constexpr const char* failed_decoding_speaker() noexcept {
  if constexpr (requires { T::kFailedDecodingSpeaker; })
    return T::kFailedDecodingSpeaker;
  else
    return T::kSpeaker;
}
#define ZD_TRAIT_OR(T, member, fallback)   \
  [] {                                     \
    if constexpr (requires { T::member; }) \
      return T::member;                    \
    else                                   \
      return fallback;                     \
  }()

// ---------------------------------------------------------------------------------------------
// The reset: the gathered sections are always released (and with force b_current_valid is
// cleared); with force a table under construction is released too; without force it has just
// been handed to the caller and is only forgotten.

template <GatherTraits T>
void reset(typename T::Decoder& d, bool force) noexcept {
  sectab_decoder_reset(base(d), force);
  typename T::Table*& building = d.*T::kBuilding;
  if (force && building != nullptr) T::release(building);
  building = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The gathering steps

// The header check (the table's own, or sectab_CheckPSISection against the accepted
// table_ids), then the table's key checks. The caller releases the section on false.
template <GatherTraits T>
bool check_step(sectab_t* h, const typename T::Decoder* d, sectab_psi_section_t* s) noexcept {
  bool ok;
  if constexpr (requires { T::check(h, s); }) {
    ok = T::check(h, s);
  } else {
    ok = sectab_CheckPSISection(h, s, T::kTableIds.expected_for(s->i_table_id), T::kSpeaker);
  }
  if constexpr (requires { T::check_keys(h, *d, *s); }) {
    if (ok && d != nullptr) ok = T::check_keys(h, *d, *s);
  }
  return ok;
}

// The discontinuity step: true when a discontinuity was pending: the decoder was reset and the
// section starts a new table.
template <GatherTraits T>
bool discontinuity_step(sectab_t* h, typename T::Decoder& d) noexcept {
  if constexpr (discontinuity_of<T>() == Discontinuity::demux) {
    sectab_demux_t* demux = demux_of(h);
    if (demux == nullptr || !demux->b_discontinuity) return false;
    reset<T>(d, true);
    d.b_discontinuity = false;
    demux->b_discontinuity = false;
    return true;
  } else {
    if (!d.b_discontinuity) return false;
    reset<T>(d, true);
    d.b_discontinuity = false;
    return true;
  }
}

// The header comparison: compares the section with the table under construction, in the table's
// order; the first difference is reported and the partial table dropped.
template <GatherTraits T>
void header_step(sectab_t* h, typename T::Decoder& d, const sectab_psi_section_t& s) noexcept {
  if constexpr (requires { T::kHeaderChecks; }) {
    const typename T::Table& building = *(d.*T::kBuilding);
    for (const auto& check : T::kHeaderChecks) {
      if (check.differs(s, building, base_of(d))) {
        sectab_message(h, SECTAB_MSG_ERROR, check.message, T::kSpeaker);
        reset<T>(d, true);
        return;
      }
    }
  }
}

// Whether the section repeats the table already delivered: its version and current_next equal
// those of the delivered copy.
template <GatherTraits T>
bool repeats_delivered(const typename T::Decoder& d, const sectab_psi_section_t& s) noexcept {
  if constexpr (requires { T::is_repeat(d, s); }) {
    return T::is_repeat(d, s);
  } else {
    const typename T::Table& current = d.*T::kCurrent;
    bool same = d.b_current_valid && s.i_version == current.i_version &&
                s.b_current_next == current.b_current_next;
    // A directly attached decoder sees one table per PID whatever its table_id_extension: a
    // section of another extension (a PAT after a retune to another multiplex) is a new table
    // even when its version is the delivered one.
    if constexpr (requires { T::kExtension; })
      same = same && s.i_extension == current.*T::kExtension;
    return same;
  }
}

// The repeat test: true when the section was ignored (and released) as part of the delivered table.
template <GatherTraits T>
bool repeat_step(sectab_t* h, const typename T::Decoder& d, sectab_psi_section_t* s) noexcept {
  if (!repeats_delivered<T>(d, *s)) return false;
  ZD_DEBUG_MSG(h, msg::kIgnoring, T::kSpeaker, static_cast<int>(s->i_number));
  release_sections(h, s);
  return true;
}

// The store step: stores the section, first creating the table when none is under construction.
// False when the table could not be created (the section is then released).
template <GatherTraits T>
bool store_step(sectab_t* h, typename T::Decoder& d, sectab_psi_section_t* s) noexcept {
  typename T::Table*& building = d.*T::kBuilding;
  if (building == nullptr) {
    building = T::make(*s, d);
    if (building == nullptr) {
      sectab_message(h, SECTAB_MSG_ERROR, msg::kFailedDecoding, failed_decoding_speaker<T>(),
                     static_cast<int>(s->i_number));
      sectab_DeletePSISections(s);
      return false;
    }
    d.i_last_section_number = s->i_last_number;
    if constexpr (requires { T::on_start(d, *s); }) T::on_start(d, *s);
  }
  const int number = s->i_number;
  if (sectab_decoder_psi_section_add(base(d), s))
    ZD_DEBUG_MSG(h, msg::kOverwrite, T::kSpeaker, number);
  return true;
}

// Delivery of a complete table: callback check, header copy, decode, validity, callback,
// reset, sections check.
template <GatherTraits T>
void deliver(sectab_t* h, typename T::Decoder& d) noexcept {
  CallbackOf<T> callback = d.*T::kCallback;
  ZD_CHECK_AS(T::kSource, callback != nullptr, T::kCallbackAssert);
  typename T::Table* table = d.*T::kBuilding;
  if constexpr (requires { T::kCurrent; }) d.*T::kCurrent = *table;
  const bool found = T::decode(h, table, d.p_sections);
  if (validity_of<T>() == Validity::always || found) d.b_current_valid = true;
  if (d.b_current_valid) {
    if constexpr (requires { T::on_delivered(d, d.p_sections); }) T::on_delivered(d, d.p_sections);
    // With no callback the table has nobody to go to: it is released, never called through null.
    d.*T::kBuilding = nullptr;
    if (callback != nullptr)
      callback(d.p_cb_data, table);
    else
      T::release(table);
  }
  // The sections are done with whether the table went out or not; the PID's next ones are
  // reassembled into them.
  release_sections(h, d.p_sections);
  d.p_sections = nullptr;
  reset<T>(d, !d.b_current_valid);
  ZD_CHECK_AS(T::kSource, d.p_sections == nullptr, T::kSectionsAssert);
}

// Completion: delivers the table when its sections are complete. stored_number is the
// section_number of the section just stored (the EIT closes its carousel on it).
template <GatherTraits T>
void complete_step(sectab_t* h, typename T::Decoder& d, uint8_t stored_number) noexcept {
  bool complete;
  if constexpr (requires { T::complete(h, d, stored_number); })
    complete = T::complete(h, d, stored_number);
  else
    complete = sectab_decoder_psi_sections_completed(base(d));
  (void)stored_number;
  if (complete) deliver<T>(h, d);
}

// Every step after the header check, for a section that passed it.
template <GatherTraits T>
void gather_checked(sectab_t* h, typename T::Decoder& d, sectab_psi_section_t* s) noexcept {
  if (!discontinuity_step<T>(h, d)) {
    if (d.*T::kBuilding != nullptr)
      header_step<T>(h, d, *s);
    else if (repeat_step<T>(h, d, s))
      return;
  }
  const uint8_t number = s->i_number;
  if (!store_step<T>(h, d, s)) return;
  complete_step<T>(h, d, number);
}

// ---------------------------------------------------------------------------------------------
// Direct attachment (PAT, PMT, CAT, RST): the decoder hangs on the handle itself.

inline constexpr int kDirectSectionMax = 1024;

struct NoKeys {
  template <class D>
  void operator()(D&) const noexcept {}
};

// The handle's decoder as this table's decoder (the preconditions of gathering and of
// detachment), or null after the reports.
template <DirectTraits T>
typename T::Decoder* direct_decoder(sectab_t* h) noexcept {
  if (!ZD_CHECK_AS(T::kSource, h != nullptr, "p_sectab")) return nullptr;
  if (!ZD_CHECK_AS(T::kSource, h->p_decoder != nullptr, "p_sectab->p_decoder")) return nullptr;
  // Another table's decoder would be released with the wrong functions.
  if (!ZD_CHECK_AS(T::kSource, h->p_decoder->pf_gather == T::kGather,
                   "p_sectab->p_decoder is this table's decoder"))
    return nullptr;
  return reinterpret_cast<typename T::Decoder*>(h->p_decoder);
}

// Attachment to the handle: preconditions, a new decoder, its callback and keys, then the handle
// holds it. store_keys(decoder) stores the table-specific keys.
template <DirectTraits T, class StoreKeys = NoKeys>
bool attach_direct(sectab_t* h, CallbackOf<T> callback, void* cb_data,
                   StoreKeys&& store_keys = {}) noexcept {
  if (!ZD_CHECK_AS(T::kSource, h != nullptr, "p_sectab")) return false;
  // The attached decoder stays as it is: replacing it would leak it.
  if (!ZD_CHECK_AS(T::kSource, h->p_decoder == nullptr, "p_sectab->p_decoder == NULL"))
    return false;
  auto* d = static_cast<typename T::Decoder*>(
      sectab_decoder_new(T::kGather, kDirectSectionMax, true, sizeof(typename T::Decoder)));
  if (d == nullptr) return false;
  d->*T::kCallback = callback;
  d->p_cb_data = cb_data;
  d->*T::kBuilding = nullptr;
  store_keys(*d);
  h->p_decoder = base(*d);
  return true;
}

// Detachment from the handle: preconditions, release of the table under construction, deletion
// of the decoder.
template <DirectTraits T>
void detach_direct(sectab_t* h) noexcept {
  typename T::Decoder* d = direct_decoder<T>(h);
  if (d == nullptr) return;
  typename T::Table*& building = d->*T::kBuilding;
  if (building != nullptr) T::release(building);
  building = nullptr;
  if constexpr (requires { T::on_detach(*d); }) T::on_detach(*d);
  sectab_decoder_delete(base(*d));
  h->p_decoder = nullptr;
}

// The whole gathering of a directly attached table: preconditions, header check, then the steps
// above.
template <DirectTraits T>
void gather_direct(sectab_t* h, sectab_psi_section_t* s) noexcept {
  typename T::Decoder* d = direct_decoder<T>(h);
  if (d == nullptr || !check_step<T>(h, d, s)) {
    sectab_DeletePSISections(s);
    return;
  }
  gather_checked<T>(h, *d, s);
}

// ---------------------------------------------------------------------------------------------
// Attachment through the demultiplexer: one decoder per (table_id, table_id_extension).

// The extension under which the decoder is registered, looked up and named in messages.
template <DemuxTraits T>
constexpr uint16_t key_extension(uint16_t extension) noexcept {
  if constexpr (ZD_TRAIT_OR(T, kKeyedByTableIdOnly, false))
    return 0;
  else
    return extension;
}

// Reports the preconditions on the handle that the function asserts; false when a needed
// pointer is null.
template <DemuxTraits T>
bool handle_preconditions(sectab_t* h, unsigned asserts) noexcept {
  if ((asserts & kAssertHandle) && !ZD_CHECK_AS(T::kSource, h != nullptr, "p_sectab")) return false;
  if (h == nullptr) return false;
  if (asserts & kAssertDecoder)
    ZD_CHECK_AS(T::kSource, h->p_decoder != nullptr, "p_sectab->p_decoder");
  return true;
}

// Reports an attach or detach message about a key: its table_id and extension, or the table_id
// alone for a table whose messages name only that (kMessagesNameTableIdOnly).
template <DemuxTraits T>
void report_key(sectab_t* h, const char* message, const char* speaker, uint8_t table_id,
                uint16_t key) noexcept {
  if constexpr (ZD_TRAIT_OR(T, kMessagesNameTableIdOnly, false))
    sectab_message(h, SECTAB_MSG_ERROR, message, speaker, static_cast<unsigned>(table_id));
  else
    sectab_message(h, SECTAB_MSG_ERROR, message, speaker, static_cast<unsigned>(table_id),
                   static_cast<unsigned>(key));
}

// Attach under the demultiplexer. store_keys(decoder) fills the extra decoder fields.
template <DemuxTraits T, class StoreKeys = NoKeys>
bool attach_demux(sectab_t* h, uint8_t table_id, uint16_t extension, CallbackOf<T> callback,
                  void* cb_data, StoreKeys&& store_keys = {}) noexcept {
  if (!handle_preconditions<T>(h, ZD_TRAIT_OR(T, kAttachAsserts, kAssertBoth))) return false;
  if (h->p_decoder == nullptr) return false;  // reported above
  sectab_demux_t* demux = demux_of(h);
  if (!ZD_CHECK_AS(T::kSource, demux != nullptr, "p_sectab->p_decoder is a demultiplexer"))
    return false;
  const uint16_t key = key_extension<T>(extension);
  if (sectab_demuxGetSubDec(demux, table_id, key) != nullptr) {
    report_key<T>(h, ZD_TRAIT_OR(T, kAlreadyMessage, msg::kAlreadyDecoder), T::kSpeaker, table_id,
                  key);
    return false;
  }
  auto* d = static_cast<typename T::Decoder*>(
      sectab_decoder_new(nullptr, 0, true, sizeof(typename T::Decoder)));
  if (d == nullptr) return false;
  sectab_demux_subdec_t* entry =
      sectab_NewDemuxSubDecoder(table_id, key, T::kDetach, T::kGather, base(*d));
  if (entry == nullptr) {
    sectab_decoder_delete(base(*d));
    return false;
  }
  sectab_AttachDemuxSubDecoder(demux, entry);
  d->*T::kCallback = callback;
  d->p_cb_data = cb_data;
  d->*T::kBuilding = nullptr;
  store_keys(*d);
  return true;
}

// Detach under the demultiplexer (also called by sectab_DetachDemux for each entry).
template <DemuxTraits T>
void detach_demux(sectab_t* h, uint8_t table_id, uint16_t extension) noexcept {
  if (!handle_preconditions<T>(h, ZD_TRAIT_OR(T, kDetachAsserts, kAssertBoth))) return;
  sectab_demux_t* demux = demux_of(h);
  if (demux == nullptr) {
    // Another kind of decoder has no list of entries: it is left as it is, as attach leaves it.
    if (h->p_decoder != nullptr)
      ZD_CHECK_AS(T::kSource, false, "p_sectab->p_decoder is a demultiplexer");
    return;
  }
  const uint16_t key = key_extension<T>(extension);
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(demux, table_id, key);
  // An entry of another table under this key is not this table's decoder.
  if (entry == nullptr || entry->pf_gather != T::kGather) {
    report_key<T>(h, T::kNoSuchMessage, T::kDetachSpeaker, table_id, key);
    return;
  }
  if (entry->p_decoder == nullptr) {
    constexpr MissingSubdecoder missing =
        ZD_TRAIT_OR(T, kMissingSubdecoder, MissingSubdecoder::release_entry);
    if constexpr (missing == MissingSubdecoder::keep_entry) return;
    if constexpr (missing == MissingSubdecoder::assert_and_release_entry)
      ZD_CHECK_AS(T::kSource, false, "p_subdec->p_decoder");
  } else {
    auto& d = *reinterpret_cast<typename T::Decoder*>(entry->p_decoder);
    typename T::Table*& building = d.*T::kBuilding;
    if (building != nullptr) T::release(building);
    building = nullptr;
    if constexpr (requires { T::on_detach(d); }) T::on_detach(d);
  }
  sectab_DetachDemuxSubDecoder(demux, entry);
  sectab_DeleteDemuxSubDecoder(entry);
}

// The gather function of a table under the demultiplexer: the table decoder comes as argument.
template <DemuxTraits T>
void gather_demux(sectab_t* h, sectab_decoder_t* decoder, sectab_psi_section_t* s) noexcept {
  if (!handle_preconditions<T>(h, ZD_TRAIT_OR(T, kGatherAsserts, kAssertBoth))) {
    sectab_DeletePSISections(s);
    return;
  }
  auto* d = reinterpret_cast<typename T::Decoder*>(decoder);
  if (!check_step<T>(h, d, s)) {
    sectab_DeletePSISections(s);
    return;
  }
  if (d == nullptr) {
    if constexpr (ZD_TRAIT_OR(T, kReportsMissingDecoder, false))
      sectab_message(h, SECTAB_MSG_ERROR, msg::kNoDecoderSpecified, T::kSpeaker);
    sectab_DeletePSISections(s);
    return;
  }
  gather_checked<T>(h, *d, s);
}

// ---------------------------------------------------------------------------------------------
// A repeat rule for tables whose version never changes (a splice information section, a system
// time table): a section is a repeat only when it is byte for byte the section last delivered.
// Inherit from it and give the decoder a `sectab_psi_section_t*` field to keep the copy in;
// single-section tables only.

template <auto LastField>
struct RepeatsByteIdentical {
  template <class D>
  static bool is_repeat(const D& d, const sectab_psi_section_t& s) noexcept {
    const sectab_psi_section_t* last = d.*LastField;
    if (!d.b_current_valid || last == nullptr || last->i_length != s.i_length) return false;
    return std::memcmp(last->p_data, s.p_data, 3u + s.i_length) == 0;
  }
  template <class D>
  static void on_delivered(D& d, const sectab_psi_section_t* chain) noexcept {
    sectab_psi_section_t*& last = d.*LastField;
    sectab_DeletePSISections(last);
    last = nullptr;
    if (chain == nullptr) return;
    const int size = 3 + chain->i_length;
    last = sectab_NewPSISection(size);
    if (last == nullptr) return;  // without a copy the next section is simply delivered again
    std::memcpy(last->p_data, chain->p_data, static_cast<size_t>(size));
    last->i_length = chain->i_length;
  }
  template <class D>
  static void on_detach(D& d) noexcept {
    sectab_DeletePSISections(d.*LastField);
    d.*LastField = nullptr;
  }
};

}  // namespace zd
