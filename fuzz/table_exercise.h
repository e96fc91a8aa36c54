// What the packets target does with every table a decoder delivers: every descriptor of every
// loop goes through the codecs of its tag (descriptor_roundtrip.h) and is decoded in place, the
// table is generated again where it has a generator, the generated chain must be valid
// (section_checks.h) and is decoded once more, and where generation loses nothing by its own
// rules the decoded copy must hold what the delivered table holds. Then everything is
// released. One on_table callback per table; a table of the list without one of its own gets
// the generic one (its top-level descriptors, then released). The callback data is the handle,
// for the generators' messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <zederi9/zederi9.hpp>

#include "descriptor_roundtrip.h"
#include "fuzz_support.h"
#include "section_checks.h"

namespace zdfuzz {

constexpr size_t kPsiSectionMax = 1024;   // PAT, PMT, CAT, RST, SDT, NIT, BAT, SIS
constexpr size_t kLongSectionMax = 4096;  // EIT, TDT/TOT

// Pictures of what a table carries, so that a delivered table and the copy decoded from its
// generated sections compare by content. Built by appending only.
inline void picture(std::string& s, unsigned value) {
  s += std::to_string(value);
  s += ' ';
}
inline void picture(std::string& s, const sectab_descriptor_t* d) {
  for (; d != nullptr; d = d->p_next) {
    picture(s, d->i_tag);
    s.append(reinterpret_cast<const char*>(d->p_data), d->i_length);
    s += '|';
  }
  s += ';';
}

inline std::string picture(const sectab_pat_t& t) {
  std::string s;
  for (const sectab_pat_program_t* p = t.p_first_program; p != nullptr; p = p->p_next) {
    picture(s, p->i_number);
    picture(s, p->i_pid);
  }
  return s;
}
inline std::string picture(const sectab_pmt_t& t) {
  std::string s;
  picture(s, t.p_first_descriptor);
  for (const sectab_pmt_es_t* es = t.p_first_es; es != nullptr; es = es->p_next) {
    picture(s, es->i_type);
    picture(s, es->i_pid);
    picture(s, es->p_first_descriptor);
  }
  return s;
}
inline std::string picture(const sectab_cat_t& t) {
  std::string s;
  picture(s, t.p_first_descriptor);
  return s;
}
inline std::string picture(const sectab_rst_t& t) {
  std::string s;
  for (const sectab_rst_event_t* e = t.p_first_event; e != nullptr; e = e->p_next) {
    picture(s, e->i_ts_id);
    picture(s, e->i_orig_network_id);
    picture(s, e->i_service_id);
    picture(s, e->i_event_id);
    picture(s, e->i_running_status);
  }
  return s;
}
inline std::string picture(const sectab_tot_t& t) {
  std::string s = std::to_string(t.i_utc_time & 0xFFFFFFFFFFull);
  picture(s, t.p_first_descriptor);
  return s;
}
inline std::string picture(const sectab_sdt_t& t) {
  std::string s;
  for (const sectab_sdt_service_t* sv = t.p_first_service; sv != nullptr; sv = sv->p_next) {
    picture(s, sv->i_service_id);
    picture(s, sv->b_eit_schedule);
    picture(s, sv->b_eit_present);
    picture(s, sv->i_running_status);
    picture(s, sv->b_free_ca);
    picture(s, sv->p_first_descriptor);
  }
  return s;
}
inline std::string picture(const sectab_sit_t& t) {
  std::string s;
  picture(s, t.p_first_descriptor);
  for (const sectab_sit_service_t* sv = t.p_first_service; sv != nullptr; sv = sv->p_next) {
    picture(s, sv->i_service_id);
    picture(s, sv->i_running_status);
    picture(s, sv->p_first_descriptor);
  }
  return s;
}
inline std::string picture(const sectab_dit_t& t) { return t.b_transition_flag ? "1" : "0"; }
inline std::string picture(const sectab_ait_t& t) {
  std::string s;
  picture(s, t.p_first_descriptor);
  for (const sectab_ait_application_t* a = t.p_first_application; a != nullptr; a = a->p_next) {
    picture(s, a->i_organisation_id);
    picture(s, a->i_application_id);
    picture(s, a->i_control_code);
    picture(s, a->p_first_descriptor);
  }
  return s;
}
template <class Table>
std::string picture_loops(const Table& t) {
  std::string s;
  picture(s, t.p_first_descriptor);
  for (const auto* ts = t.p_first_ts; ts != nullptr; ts = ts->p_next) {
    picture(s, ts->i_ts_id);
    picture(s, ts->i_orig_network_id);
    picture(s, ts->p_first_descriptor);
  }
  return s;
}
inline std::string picture(const sectab_nit_t& t) { return picture_loops(t); }
inline std::string picture(const sectab_bat_t& t) { return picture_loops(t); }

// A table record released at the end of the scope.
template <class Table, void (*Delete)(Table*)>
class Owned {
 public:
  explicit Owned(Table* table) noexcept : table_(table) {}
  ~Owned() { Delete(table_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Table* get() const noexcept { return table_; }

 private:
  Table* table_;
};

// A generated chain: valid, no larger than max_size per section, carried unchanged through
// packets, released at the end of the scope.
class Generated {
 public:
  Generated(sectab_psi_section_t* chain, size_t max_size) : chain_(chain) {
    check_generated_chain(chain_, max_size);
    check_packetized(chain_);
  }
  ~Generated() { sectab_DeletePSISections(chain_); }
  Generated(const Generated&) = delete;
  Generated& operator=(const Generated&) = delete;
  sectab_psi_section_t* get() const noexcept { return chain_; }

 private:
  sectab_psi_section_t* chain_;
};

// What a generated table must give back.
enum class Expect {
  kSame,          // a chain that decodes to what the table holds: generation keeps everything
  kDecodes,       // a chain, decoded once more
  kMayRefuse,     // a chain, decoded once more, or null where the table's rules refuse it
  kSameOrRefuse,  // null, or a chain that decodes to what the table holds
};

// A table generated again (`generate` makes the chain): the chain is checked, decoded into
// `fresh` (owned from here on) and compared as `expect` says. The comparison is made when the
// generation reported no error: the generators report every descriptor they leave out, which
// they must where a table decoded from the demultiplexer's sections of up to 4096 bytes holds
// more than their 1024-byte sections carry.
template <class Table, void (*Delete)(Table*), class Generate, class Decode>
void regenerate(const Table& table, Generate&& generate, size_t max_size, Table* fresh,
                Decode&& decode, Expect expect) {
  Owned<Table, Delete> again(fresh);
  const size_t errors = reported_errors();
  Generated chain(generate(), max_size);
  const bool whole = reported_errors() == errors;
  require(chain.get() != nullptr || expect == Expect::kMayRefuse || expect == Expect::kSameOrRefuse,
          "a delivered table does not generate");
  if (chain.get() == nullptr || again.get() == nullptr) return;
  decode(again.get(), chain.get());
  if constexpr (requires { picture(table); }) {
    if (whole && (expect == Expect::kSame || expect == Expect::kSameOrRefuse))
      require(picture(table) == picture(*again.get()),
              "a generated table decodes to another table");
  }
}

inline sectab_t* handle_of(void* data) { return static_cast<sectab_t*>(data); }

// A table without an exercise of its own: the descriptors of its top-level loop, if it has
// one; then it is released.
template <class Table>
void on_table(void*, Table* table) {
  Owned<Table, zederi9::table_traits<Table>::delete_fn> owner(table);
  if constexpr (requires { table->p_first_descriptor; })
    exercise_descriptor_list(table->p_first_descriptor);
}

// --- Tables attached directly -------------------------------------------------------------

// The PAT, generated with as many programs per section as the low byte of its
// transport_stream_id says (0 and above 253 mean 253), so the fuzzer reaches every split.
inline void on_table(void* data, sectab_pat_t* table) {
  Owned<sectab_pat_t, &sectab_pat_delete> pat(table);
  regenerate<sectab_pat_t, &sectab_pat_delete>(
      *table,
      [&] { return sectab_pat_sections_generate(handle_of(data), table, table->i_ts_id & 0xFF); },
      kPsiSectionMax, sectab_pat_new(table->i_ts_id, table->i_version, table->b_current_next),
      &sectab_pat_sections_decode, Expect::kSame);
}

inline void on_table(void* data, sectab_pmt_t* table) {
  Owned<sectab_pmt_t, &sectab_pmt_delete> pmt(table);
  exercise_descriptor_list(table->p_first_descriptor);
  for (sectab_pmt_es_t* es = table->p_first_es; es != nullptr; es = es->p_next)
    exercise_descriptor_list(es->p_first_descriptor);
  regenerate<sectab_pmt_t, &sectab_pmt_delete>(
      *table, [&] { return sectab_pmt_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_pmt_new(table->i_program_number, table->i_version, table->b_current_next,
                     table->i_pcr_pid),
      &sectab_pmt_sections_decode, Expect::kSame);
}

inline void on_table(void* data, sectab_cat_t* table) {
  Owned<sectab_cat_t, &sectab_cat_delete> cat(table);
  exercise_descriptor_list(table->p_first_descriptor);
  regenerate<sectab_cat_t, &sectab_cat_delete>(
      *table, [&] { return sectab_cat_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_cat_new(table->i_version, table->b_current_next), &sectab_cat_sections_decode,
      Expect::kSame);
}

inline void on_table(void* data, sectab_rst_t* table) {
  Owned<sectab_rst_t, &sectab_rst_delete> rst(table);
  regenerate<sectab_rst_t, &sectab_rst_delete>(
      *table, [&] { return sectab_rst_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_rst_new(), &sectab_rst_sections_decode, Expect::kSame);
}

// --- Tables under the demultiplexer ---------------------------------------------------------

inline void on_table(void* data, sectab_sdt_t* table) {
  Owned<sectab_sdt_t, &sectab_sdt_delete> sdt(table);
  for (sectab_sdt_service_t* sv = table->p_first_service; sv != nullptr; sv = sv->p_next)
    exercise_descriptor_list(sv->p_first_descriptor);
  regenerate<sectab_sdt_t, &sectab_sdt_delete>(
      *table, [&] { return sectab_sdt_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_sdt_new(table->i_table_id, table->i_extension, table->i_version, table->b_current_next,
                     table->i_orig_network_id),
      &sectab_sdt_sections_decode, Expect::kSame);
}

// A received SIT section may be longer than the 1024 bytes generation writes: a service that
// filled one may lose descriptors, so the regenerated table is decoded, not compared.
inline void on_table(void* data, sectab_sit_t* table) {
  Owned<sectab_sit_t, &sectab_sit_delete> sit(table);
  exercise_descriptor_list(table->p_first_descriptor);
  for (sectab_sit_service_t* sv = table->p_first_service; sv != nullptr; sv = sv->p_next)
    exercise_descriptor_list(sv->p_first_descriptor);
  regenerate<sectab_sit_t, &sectab_sit_delete>(
      *table, [&] { return sectab_sit_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_sit_new(table->i_table_id, table->i_extension, table->i_version,
                     table->b_current_next),
      &sectab_sit_sections_decode, Expect::kDecodes);
}

inline void on_table(void* data, sectab_dit_t* table) {
  Owned<sectab_dit_t, &sectab_dit_delete> dit(table);
  regenerate<sectab_dit_t, &sectab_dit_delete>(
      *table, [&] { return sectab_dit_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_dit_new(table->i_table_id, 0, 0, true, false), &sectab_dit_sections_decode,
      Expect::kSame);
}

// A received AIT section may be longer than the 1024 bytes generation writes: an application
// that filled one may lose descriptors, so the regenerated table is decoded, not compared.
inline void on_table(void* data, sectab_ait_t* table) {
  Owned<sectab_ait_t, &sectab_ait_delete> ait(table);
  exercise_descriptor_list(table->p_first_descriptor);
  for (sectab_ait_application_t* a = table->p_first_application; a != nullptr; a = a->p_next)
    exercise_descriptor_list(a->p_first_descriptor);
  regenerate<sectab_ait_t, &sectab_ait_delete>(
      *table, [&] { return sectab_ait_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_ait_new(table->i_table_id, table->i_extension, table->i_version,
                     table->b_current_next),
      &sectab_ait_sections_decode, Expect::kDecodes);
}

// The EIT is generated under its own table_id. Its sections may reach 4096 bytes on the wire
// and in generation alike, but generation keeps 6 bytes of room that a received section need
// not leave, so an event that fills a received section may lose descriptors: no comparison.
inline void on_table(void* data, sectab_eit_t* table) {
  Owned<sectab_eit_t, &sectab_eit_delete> eit(table);
  for (sectab_eit_event_t* e = table->p_first_event; e != nullptr; e = e->p_next)
    exercise_descriptor_list(e->p_first_descriptor);
  regenerate<sectab_eit_t, &sectab_eit_delete>(
      *table,
      [&] { return sectab_eit_sections_generate(handle_of(data), table, table->i_table_id); },
      kLongSectionMax,
      sectab_eit_new(table->i_table_id, table->i_extension, table->i_version, table->b_current_next,
                     table->i_ts_id, table->i_orig_network_id, table->i_segment_last_section_number,
                     table->i_last_table_id),
      &sectab_eit_sections_decode, Expect::kDecodes);
}

inline void on_table(void* data, sectab_nit_t* table) {
  Owned<sectab_nit_t, &sectab_nit_delete> nit(table);
  exercise_descriptor_list(table->p_first_descriptor);
  for (sectab_nit_ts_t* ts = table->p_first_ts; ts != nullptr; ts = ts->p_next)
    exercise_descriptor_list(ts->p_first_descriptor);
  regenerate<sectab_nit_t, &sectab_nit_delete>(
      *table,
      [&] { return sectab_nit_sections_generate(handle_of(data), table, table->i_table_id); },
      kPsiSectionMax,
      sectab_nit_new(table->i_table_id, table->i_network_id, table->i_network_id, table->i_version,
                     table->b_current_next),
      &sectab_nit_sections_decode, Expect::kSame);
}

inline void on_table(void* data, sectab_bat_t* table) {
  Owned<sectab_bat_t, &sectab_bat_delete> bat(table);
  exercise_descriptor_list(table->p_first_descriptor);
  for (sectab_bat_ts_t* ts = table->p_first_ts; ts != nullptr; ts = ts->p_next)
    exercise_descriptor_list(ts->p_first_descriptor);
  regenerate<sectab_bat_t, &sectab_bat_delete>(
      *table, [&] { return sectab_bat_sections_generate(handle_of(data), table); }, kPsiSectionMax,
      sectab_bat_new(table->i_table_id, table->i_extension, table->i_version,
                     table->b_current_next),
      &sectab_bat_sections_decode, Expect::kSame);
}

// A TDT or TOT: one section either way, of the table_id it came with.
inline void on_table(void* data, sectab_tot_t* table) {
  Owned<sectab_tot_t, &sectab_tot_delete> tot(table);
  exercise_descriptor_list(table->p_first_descriptor);
  sectab_t* h = handle_of(data);
  regenerate<sectab_tot_t, &sectab_tot_delete>(
      *table, [&] { return sectab_tot_sections_generate(h, table); }, kLongSectionMax,
      sectab_tot_new(0, 0, 0, true, 0),
      [h](sectab_tot_t* t, sectab_psi_section_t* s) { sectab_tot_sections_decode(h, t, s); },
      Expect::kSame);
}

// A splice information section. Its descriptor_loop_length is the caller's to keep equal to
// the descriptors it carries (the generator asserts it), and a command with descriptors that
// do not fit in 1024 bytes is refused, so a delivered section from a 4096-byte PID may not
// generate.
// A command generated into a fresh SIS record; its type checked.
template <class Command>
void generate_command(sectab_sis_t* into, const Command& command) {
  using traits = zederi9::command_traits<Command>;
  require(traits::generate(into, &command), "a decoded command does not generate");
  require(into->i_splice_command_type == traits::type, "a generated command carries another type");
}

// Every typed command decoder on a delivered section: only the decoder of its command type may
// take it, never an encrypted one, and a command it takes is generated back to the bytes it came
// from (a legacy length 0xFFF resolved to them): the same bytes but for reserved bits that the
// stream left zero and the generator writes as ones, so every bit the stream set is kept. The
// generated command decodes again and generates the same bytes once more.
template <class Command>
void exercise_command(const sectab_sis_t& sis) {
  using traits = zederi9::command_traits<Command>;
  const zederi9::owned<Command> command = zederi9::decode_command<Command>(&sis);
  if (!command) return;
  require(sis.i_splice_command_type == traits::type, "a command decoder takes another type");
  require(sis.p_encrypted == nullptr && !sis.b_encrypted_packet,
          "a command decoder reads an encrypted section");
  Owned<sectab_sis_t, &sectab_sis_delete> copy(sectab_sis_new(0xFC, 0, 0, true, 0));
  Owned<sectab_sis_t, &sectab_sis_delete> second(sectab_sis_new(0xFC, 0, 0, true, 0));
  if (copy.get() == nullptr || second.get() == nullptr) return;
  generate_command(copy.get(), *command);
  const sectab_sis_t& c = *copy.get();
  require(c.i_splice_command_size == sis.i_splice_command_size,
          "a decoded command generates another length");
  for (size_t i = 0; i < c.i_splice_command_size; ++i)
    require((sis.p_splice_command[i] & ~c.p_splice_command[i]) == 0,
            "a decoded command generates other bytes");
  const zederi9::owned<Command> again = zederi9::decode_command<Command>(copy.get());
  require(static_cast<bool>(again), "a generated command is refused by its decoder");
  generate_command(second.get(), *again);
  require(second.get()->i_splice_command_size == c.i_splice_command_size &&
              (c.i_splice_command_size == 0 ||
               std::memcmp(second.get()->p_splice_command, c.p_splice_command,
                           c.i_splice_command_size) == 0),
          "a generated command decodes to other bytes");
}
template <class... Commands>
void exercise_commands(const sectab_sis_t& sis, zederi9::detail::type_list<Commands...>) {
  (exercise_command<Commands>(sis), ...);
}

inline void on_table(void* data, sectab_sis_t* table) {
  Owned<sectab_sis_t, &sectab_sis_delete> sis(table);
  exercise_commands(*table, zederi9::detail::all_command_records{});
  exercise_descriptor_list(table->p_first_descriptor, ZEDERI9_IN_SPLICE);
  unsigned loop = 0;
  for (const sectab_descriptor_t* d = table->p_first_descriptor; d != nullptr; d = d->p_next)
    loop += 2u + d->i_length;
  table->i_descriptors_length = static_cast<uint16_t>(loop);
  sectab_t* h = handle_of(data);
  regenerate<sectab_sis_t, &sectab_sis_delete>(
      *table, [&] { return sectab_sis_sections_generate(h, table); }, kPsiSectionMax,
      sectab_sis_new(table->i_table_id, table->i_extension, table->i_version, table->b_current_next,
                     0),
      [h](sectab_sis_t* t, sectab_psi_section_t* s) { sectab_sis_sections_decode(h, t, s); },
      Expect::kMayRefuse);
}

// The ATSC tables have no generators: their descriptors, and every byte they hold.
inline void on_table(void*, sectab_atsc_mgt_t* table) {
  Owned<sectab_atsc_mgt_t, &sectab_atsc_DeleteMGT> mgt(table);
  for (sectab_atsc_mgt_table_t* t = table->p_first_table; t != nullptr; t = t->p_next)
    exercise_descriptor_list(t->p_first_descriptor);
  exercise_descriptor_list(table->p_first_descriptor);
}

inline void on_table(void*, sectab_atsc_vct_t* table) {
  Owned<sectab_atsc_vct_t, &sectab_atsc_DeleteVCT> vct(table);
  for (sectab_atsc_vct_channel_t* c = table->p_first_channel; c != nullptr; c = c->p_next)
    exercise_descriptor_list(c->p_first_descriptor);
  exercise_descriptor_list(table->p_first_descriptor);
}

inline void on_table(void*, sectab_atsc_stt_t* table) {
  Owned<sectab_atsc_stt_t, &sectab_atsc_DeleteSTT> stt(table);
  exercise_descriptor_list(table->p_first_descriptor);
}

inline void on_table(void*, sectab_atsc_eit_t* table) {
  Owned<sectab_atsc_eit_t, &sectab_atsc_DeleteEIT> eit(table);
  for (sectab_atsc_eit_event_t* e = table->p_first_event; e != nullptr; e = e->p_next)
    exercise_descriptor_list(e->p_first_descriptor);
}

inline void on_table(void*, sectab_atsc_ett_t* table) {
  Owned<sectab_atsc_ett_t, &sectab_atsc_DeleteETT> ett(table);
  require(table->i_etm_length == 0 || table->p_etm_data != nullptr, "an ETT text without bytes");
  unsigned sum = 0;  // every byte is read, so a short text buffer shows under ASan
  for (uint32_t i = 0; i < table->i_etm_length; ++i) sum += table->p_etm_data[i];
  static_cast<void>(sum);
}

}  // namespace zdfuzz
