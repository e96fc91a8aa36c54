// Every generator's chain, cut into packets by the library's packetizer (one section start per
// packet, and packed) and pushed into a handle, comes back as the table that was generated:
// the header fields, every list entry and every descriptor byte. A table too large for one
// section goes through several; the continuity counter runs on from one call to the next, as
// on a PID that carries version after version; and no error is reported on the way.
//
// One entry per table: a case builds a small and a large record with the table's add functions
// (the large one needing several sections where the table allows more than one), generates it,
// attaches the table's decoder (directly, or through the demultiplexer) and pictures a table so
// that the record and the delivered table compare in full.
#include <gtest/gtest.h>
#include <zederi9/packetizer.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/support.h"
#include "tables/dvb_si_support.h"

namespace {

using zdtest::Bytes;

enum class Size { small, large };

// A printf-style picture fragment.
SECTAB_PRINTF(1, 2) std::string fmt(const char* format, ...) {
  char buf[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// n payload bytes that run through every value from the seed on, 0xFF included.
Bytes pattern(size_t n, unsigned seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + 7 * i);
  return b;
}

// Adds `count` descriptors of one tag and length to a record or list entry through its add
// function, each with its own payload.
template <class Target, class Add>
void add_descriptors(Target* target, Add add, uint8_t tag, int count, uint8_t length,
                     unsigned seed) {
  for (int i = 0; i < count; ++i) {
    const Bytes data = pattern(length, seed + static_cast<unsigned>(i));
    ASSERT_NE(add(target, tag, length, data.data()), nullptr);
  }
}

// A version_number per variant of a record; the second wraps round to 0.
uint8_t version_of(int variant) { return static_cast<uint8_t>((31 + variant) % 32); }

// Two BCD digits.
uint64_t bcd2(int n) { return static_cast<uint64_t>((n / 10) << 4 | (n % 10)); }

// ---------------------------------------------------------------------------------------------
// The cases. Each states:
//   Table, kName, kPid, kDemux (attached through the demultiplexer), kSeveralSections (the large
//   record needs more than one section)
//   build(size, variant)        a new record; variants differ in version (or, for the tables
//                               without one, in content)
//   generate(h, record)         the chain
//   attach(h, record, cb, data) the decoder for the record's key; detach(h) for direct ones
//   describe(table)             the whole table as text
//   release(table)
// The bases below give the members that follow from the table's functions; a case states the
// rest and whatever differs.

template <class Table>
using Callback = void (*)(void*, Table*);

template <class T, void (*Release)(T*), sectab_psi_section_t* (*Generate)(sectab_t*, T*)>
struct TableFunctions {
  using Table = T;
  static sectab_psi_section_t* generate(sectab_t* h, Table& t) { return Generate(h, &t); }
  static void release(Table* t) { Release(t); }
};

// A table attached directly to its handle, whatever the record.
template <class T, void (*Release)(T*), sectab_psi_section_t* (*Generate)(sectab_t*, T*),
          bool (*Attach)(sectab_t*, Callback<T>, void*), void (*Detach)(sectab_t*)>
struct DirectFunctions : TableFunctions<T, Release, Generate> {
  static constexpr bool kDemux = false;
  static bool attach(sectab_t* h, const T&, Callback<T> cb, void* data) {
    return Attach(h, cb, data);
  }
  static void detach(sectab_t* h) { Detach(h); }
};

// A table under the demultiplexer, keyed by the record's table_id and extension (the extension
// is 0 for the TDT/TOT and the splice information section; the NIT's is its network_id), and
// pictured by the service information tables' helpers.
template <class T, void (*Release)(T*), sectab_psi_section_t* (*Generate)(sectab_t*, T*),
          bool (*Attach)(sectab_t*, uint8_t, uint16_t, Callback<T>, void*)>
struct DemuxFunctions : TableFunctions<T, Release, Generate> {
  static constexpr bool kDemux = true;
  static bool attach(sectab_t* h, const T& t, Callback<T> cb, void* data) {
    return Attach(h, t.i_table_id, t.i_extension, cb, data);
  }
  static std::string describe(const T& t) { return zdsi::describe(t); }
};

// The generators whose table_id is an argument take the record's.
template <class T, sectab_psi_section_t* (*Generate)(sectab_t*, T*, uint8_t)>
sectab_psi_section_t* generate_with_table_id(sectab_t* h, T* t) {
  return Generate(h, t, t->i_table_id);
}
// The PAT generator with its default number of programs per section (253).
sectab_psi_section_t* generate_pat(sectab_t* h, sectab_pat_t* t) {
  return sectab_pat_sections_generate(h, t, 0);
}

struct PatCase : DirectFunctions<sectab_pat_t, sectab_pat_delete, generate_pat, sectab_pat_attach,
                                 sectab_pat_detach> {
  static constexpr const char* kName = "PAT";
  static constexpr uint16_t kPid = 0x0000;
  static constexpr bool kSeveralSections = true;

  // The network PID, then 3 or 600 programs (253 fit in a section).
  static Table* build(Size size, int variant) {
    Table* t = sectab_pat_new(0x0001, version_of(variant), true);
    sectab_pat_program_add(t, 0, 0x0010);
    const int programs = size == Size::large ? 600 : 3;
    for (int i = 1; i <= programs; ++i)
      sectab_pat_program_add(t, static_cast<uint16_t>(i + variant),
                             static_cast<uint16_t>(0x100 + i));
    return t;
  }
  static std::string describe(const Table& t) {
    std::string s = fmt("ts%04x v%d c%d", t.i_ts_id, t.i_version, t.b_current_next);
    for (auto* p = t.p_first_program; p; p = p->p_next)
      s += fmt(" | %04x>%04x", p->i_number, p->i_pid);
    return s;
  }
};

// Attached directly, for the record's program_number.
struct PmtCase : TableFunctions<sectab_pmt_t, sectab_pmt_delete, sectab_pmt_sections_generate> {
  static constexpr const char* kName = "PMT";
  static constexpr bool kDemux = false;
  static constexpr uint16_t kPid = 0x0100;
  static constexpr bool kSeveralSections = true;

  // A CA and a registration descriptor for the program; 2 or 40 streams, each with a language,
  // a stream identifier and a 16-byte descriptor (the large one: about 1300 bytes of streams).
  static Table* build(Size size, int variant) {
    Table* t = sectab_pmt_new(0x0007, version_of(variant), true, 0x0101);
    const uint8_t ca[] = {0x0B, 0x00, 0xE1, 0x23};
    const uint8_t cuei[] = {'C', 'U', 'E', 'I'};
    sectab_pmt_descriptor_add(t, 0x09, sizeof ca, ca);
    sectab_pmt_descriptor_add(t, 0x05, sizeof cuei, cuei);
    const uint8_t types[] = {0x1B, 0x03, 0x06, 0x86};
    const int streams = size == Size::large ? 40 : 2;
    for (int i = 0; i < streams; ++i) {
      sectab_pmt_es_t* es =
          sectab_pmt_es_add(t, types[i % 4], static_cast<uint16_t>(0x101 + i + variant));
      const uint8_t language[] = {'e', 'n', 'g', static_cast<uint8_t>(i % 4)};
      const uint8_t tag[] = {static_cast<uint8_t>(i)};
      sectab_pmt_es_descriptor_add(es, 0x0A, sizeof language, language);
      sectab_pmt_es_descriptor_add(es, 0x52, sizeof tag, tag);
      add_descriptors(es, &sectab_pmt_es_descriptor_add, 0x59, 1, 16, static_cast<unsigned>(i));
    }
    return t;
  }
  static bool attach(sectab_t* h, const Table& t, Callback<Table> cb, void* data) {
    return sectab_pmt_attach(h, t.i_program_number, cb, data);
  }
  static void detach(sectab_t* h) { sectab_pmt_detach(h); }
  static std::string describe(const Table& t) {
    std::string s = fmt("p%04x v%d c%d pcr%04x", t.i_program_number, t.i_version, t.b_current_next,
                        t.i_pcr_pid) +
                    zdsi::picture(t.p_first_descriptor);
    for (auto* es = t.p_first_es; es; es = es->p_next)
      s += fmt(" | %02x@%04x", es->i_type, es->i_pid) + zdsi::picture(es->p_first_descriptor);
    return s;
  }
};

struct CatCase : DirectFunctions<sectab_cat_t, sectab_cat_delete, sectab_cat_sections_generate,
                                 sectab_cat_attach, sectab_cat_detach> {
  static constexpr const char* kName = "CAT";
  static constexpr uint16_t kPid = 0x0001;
  static constexpr bool kSeveralSections = true;

  // 2 or 100 CA descriptors of 10 bytes (1200 bytes).
  static Table* build(Size size, int variant) {
    Table* t = sectab_cat_new(version_of(variant), true);
    add_descriptors(t, &sectab_cat_descriptor_add, 0x09, size == Size::large ? 100 : 2, 10,
                    static_cast<unsigned>(variant));
    return t;
  }
  static std::string describe(const Table& t) {
    return fmt("v%d c%d", t.i_version, t.b_current_next) + zdsi::picture(t.p_first_descriptor);
  }
};

// The RST has no version and one section: the large record fills it (113 entries).
struct RstCase : DirectFunctions<sectab_rst_t, sectab_rst_delete, sectab_rst_sections_generate,
                                 sectab_rst_attach, sectab_rst_detach> {
  static constexpr const char* kName = "RST";
  static constexpr uint16_t kPid = 0x0013;
  static constexpr bool kSeveralSections = false;

  static Table* build(Size size, int variant) {
    Table* t = sectab_rst_new();
    const int entries = size == Size::large ? 113 : 2;
    for (int i = 0; i < entries; ++i)
      sectab_rst_event_add(t, 0x0001, 0x0022, static_cast<uint16_t>(0x0100 + i),
                           static_cast<uint16_t>(0x4000 + 0x100 * variant + i),
                           static_cast<uint8_t>(i % 8));
    return t;
  }
  static std::string describe(const Table& t) {
    std::string s;
    for (auto* e = t.p_first_event; e; e = e->p_next)
      s += fmt(" | %04x/%04x/%04x/%04x r%d", e->i_ts_id, e->i_orig_network_id, e->i_service_id,
               e->i_event_id, e->i_running_status);
    return s;
  }
};

// Generated with table_id 0x42, the record's.
struct SdtCase : DemuxFunctions<sectab_sdt_t, sectab_sdt_delete, sectab_sdt_sections_generate,
                                sectab_sdt_attach> {
  static constexpr const char* kName = "SDT";
  static constexpr uint16_t kPid = 0x0011;
  static constexpr bool kSeveralSections = true;

  // 2 or 60 services, each with a service descriptor and a 12-byte one (about 2500 bytes).
  static Table* build(Size size, int variant) {
    Table* t = sectab_sdt_new(0x42, 0x0001, version_of(variant), true, 0x0022);
    const int services = size == Size::large ? 60 : 2;
    for (int i = 0; i < services; ++i) {
      sectab_sdt_service_t* sv =
          sectab_sdt_service_add(t, static_cast<uint16_t>(0x0100 + i + variant), i % 2 == 0,
                                 i % 3 == 0, static_cast<uint8_t>(i % 8), i % 5 == 0);
      add_descriptors(sv, &sectab_sdt_service_descriptor_add, 0x48, 1, 20,
                      static_cast<unsigned>(i));
      add_descriptors(sv, &sectab_sdt_service_descriptor_add, 0x5D, 1, 12,
                      static_cast<unsigned>(i));
    }
    return t;
  }
};

struct EitCase : DemuxFunctions<sectab_eit_t, sectab_eit_delete,
                                generate_with_table_id<sectab_eit_t, sectab_eit_sections_generate>,
                                sectab_eit_attach> {
  static constexpr const char* kName = "EIT";
  static constexpr uint16_t kPid = 0x0012;
  static constexpr bool kSeveralSections = true;

  // A schedule of 2 or 100 events with a short event, a content and a parental rating
  // descriptor (about 8400 bytes: three 4096-byte sections); the large one ends with an NVOD
  // reference event.
  static Table* build(Size size, int variant) {
    Table* t = sectab_eit_new(0x50, 0x0101, version_of(variant), true, 0x0001, 0x0022, 0, 0x51);
    const int events = size == Size::large ? 100 : 2;
    for (int i = 0; i < events; ++i) {
      const uint64_t start =
          uint64_t{0xC079} << 24 | bcd2(i / 4) << 16 | bcd2(15 * (i % 4)) << 8 | bcd2(variant);
      sectab_eit_event_t* e = sectab_eit_event_add(t, static_cast<uint16_t>(0x1000 + i), start,
                                                   0x001500, static_cast<uint8_t>(1 + i % 4),
                                                   i % 2 == 1, (2 + 60) + (2 + 2) + (2 + 4));
      add_descriptors(e, &sectab_eit_event_descriptor_add, 0x4D, 1, 60, static_cast<unsigned>(i));
      add_descriptors(e, &sectab_eit_event_descriptor_add, 0x54, 1, 2, static_cast<unsigned>(i));
      add_descriptors(e, &sectab_eit_event_descriptor_add, 0x55, 1, 4, static_cast<unsigned>(i));
    }
    if (size == Size::large) {
      sectab_eit_event_t* e = sectab_eit_nvod_event_add(t, 0x2000, 0x013000, false, 2 + 8);
      add_descriptors(e, &sectab_eit_event_descriptor_add, 0x4D, 1, 8, 0x80);
    }
    return t;
  }
  // The generator lays every event into one segment: every section's
  // segment_last_section_number is the last section's number, and the decoded table takes it
  // from its first section. The record says so once the chain is known.
  static sectab_psi_section_t* generate(sectab_t* h, Table& t) {
    sectab_psi_section_t* chain =
        generate_with_table_id<Table, sectab_eit_sections_generate>(h, &t);
    if (chain != nullptr) t.i_segment_last_section_number = chain->i_last_number;
    return chain;
  }
};

// The NIT and the BAT: a first loop of 1 or 7 descriptors (the large one longer than a section),
// then 2 or 60 transport streams with a delivery system and a service list descriptor.
template <class Table, class Ts>
void fill_ts_loop_table(Table* t, Size size, int variant, uint8_t name_tag,
                        sectab_descriptor_t* (*descriptor_add)(Table*, uint8_t, uint8_t,
                                                               const uint8_t*),
                        Ts* (*ts_add)(Table*, uint16_t, uint16_t),
                        sectab_descriptor_t* (*ts_descriptor_add)(Ts*, uint8_t, uint8_t,
                                                                  const uint8_t*)) {
  add_descriptors(t, descriptor_add, name_tag, 1, 7, static_cast<unsigned>(variant));
  if (size == Size::large) add_descriptors(t, descriptor_add, 0x4A, 6, 200, 0x40);
  const int streams = size == Size::large ? 60 : 2;
  for (int i = 0; i < streams; ++i) {
    Ts* ts = ts_add(t, static_cast<uint16_t>(0x0001 + i + variant), 0x0022);
    add_descriptors(ts, ts_descriptor_add, 0x43, 1, 11, static_cast<unsigned>(i));
    add_descriptors(ts, ts_descriptor_add, 0x41, 1, 12, static_cast<unsigned>(i));
  }
}

// The generator takes the table_id_extension from i_network_id, the decoded table its
// i_extension from the sections and its i_network_id from the decoder's key: the record
// carries the network_id in both.
struct NitCase : DemuxFunctions<sectab_nit_t, sectab_nit_delete,
                                generate_with_table_id<sectab_nit_t, sectab_nit_sections_generate>,
                                sectab_nit_attach> {
  static constexpr const char* kName = "NIT";
  static constexpr uint16_t kPid = 0x0010;
  static constexpr bool kSeveralSections = true;

  static Table* build(Size size, int variant) {
    Table* t = sectab_nit_new(0x40, 0x3001, 0x3001, version_of(variant), true);
    fill_ts_loop_table(t, size, variant, 0x40, &sectab_nit_descriptor_add, &sectab_nit_ts_add,
                       &sectab_nit_ts_descriptor_add);
    return t;
  }
};

// Generated with table_id 0x4A, the record's.
struct BatCase : DemuxFunctions<sectab_bat_t, sectab_bat_delete, sectab_bat_sections_generate,
                                sectab_bat_attach> {
  static constexpr const char* kName = "BAT";
  static constexpr uint16_t kPid = 0x0011;
  static constexpr bool kSeveralSections = true;

  static Table* build(Size size, int variant) {
    Table* t = sectab_bat_new(0x4A, 0x0101, version_of(variant), true);
    fill_ts_loop_table(t, size, variant, 0x47, &sectab_bat_bouquet_descriptor_add,
                       &sectab_bat_ts_add, &sectab_bat_ts_descriptor_add);
    return t;
  }
};

// One section either way: the small record is a TDT, the large one a TOT with 15 local time
// offset descriptors of 247 bytes (about 3700 bytes of a 4096-byte section). The variants
// differ in UTC_time.
struct TotCase : DemuxFunctions<sectab_tot_t, sectab_tot_delete, sectab_tot_sections_generate,
                                sectab_tot_attach> {
  static constexpr const char* kName = "TOT";
  static constexpr uint16_t kPid = 0x0014;
  static constexpr bool kSeveralSections = false;

  static Table* build(Size size, int variant) {
    const uint64_t utc = uint64_t{0xC079124500} | bcd2(variant);
    Table* t = sectab_tot_new(size == Size::large ? 0x73 : 0x70, 0, 0, true, utc);
    if (size == Size::large)
      add_descriptors(t, &sectab_tot_descriptor_add, 0x58, 15, 247, static_cast<unsigned>(variant));
    return t;
  }
};

// One section either way: a splice_null, or a time_signal with 8 descriptors of 100 bytes. The
// variants differ in pts_adjustment (a byte-identical repeat would not be delivered again).
struct SisCase : DemuxFunctions<sectab_sis_t, sectab_sis_delete, sectab_sis_sections_generate,
                                sectab_sis_attach> {
  static constexpr const char* kName = "SIS";
  static constexpr uint16_t kPid = 0x0200;
  static constexpr bool kSeveralSections = false;

  static Table* build(Size size, int variant) {
    Table* t = sectab_sis_new(0xFC, 0, 0, true, 0);
    t->i_pts_adjustment = uint64_t{0x1ABCDEF10} + static_cast<unsigned>(variant);
    t->i_cw_index = 0x03;
    if (size == Size::large) {
      t->i_splice_command_type = 0x06;
      t->i_splice_command_length = 5;
      add_descriptors(t, &sectab_sis_descriptor_add, 0x02, 8, 100, static_cast<unsigned>(variant));
      t->i_descriptors_length = 8 * (2 + 100);
    }
    return t;
  }
  static std::string describe(const Table& t) {
    return fmt("t%02x x%04x v%d c%d pv%d e%d a%d pts%09llx cw%d cl%d ct%02x dl%d", t.i_table_id,
               t.i_extension, t.i_version, t.b_current_next, t.i_protocol_version,
               t.b_encrypted_packet, t.i_encryption_algorithm,
               static_cast<unsigned long long>(t.i_pts_adjustment), t.i_cw_index,
               t.i_splice_command_length, t.i_splice_command_type, t.i_descriptors_length) +
           zdsi::picture(t.p_first_descriptor);
  }
};

// ---------------------------------------------------------------------------------------------
// The road: generation, the packetizer (into a buffer, or packet by packet to a callback) and a
// handle with the table's decoder.

enum class Form { buffer, callback };

struct Road {
  sectab_packetize_mode_t mode;
  Form form;
};
const Road kRoads[] = {{SECTAB_PACKETIZE_ALIGNED, Form::buffer},
                       {SECTAB_PACKETIZE_ALIGNED, Form::callback},
                       {SECTAB_PACKETIZE_PACKED, Form::buffer},
                       {SECTAB_PACKETIZE_PACKED, Form::callback}};

std::string describe(const Road& road) {
  return std::string(road.mode == SECTAB_PACKETIZE_PACKED ? "packed" : "aligned") +
         (road.form == Form::buffer ? ", into a buffer" : ", to a callback");
}

template <class Case>
struct Release {
  void operator()(typename Case::Table* t) const { Case::release(t); }
};
template <class Case>
using Owned = std::unique_ptr<typename Case::Table, Release<Case>>;

// One PID whose decoder (for the key of the record it is made with) collects what it delivers.
// The generator speaks through the same handle, so its messages count too.
template <class Case>
class Receiver {
 public:
  using Table = typename Case::Table;

  Receiver(const Table& keyed, uint8_t counter) : counter_(counter) {
    if constexpr (Case::kDemux) {
      EXPECT_TRUE(sectab_AttachDemux(h(), nullptr, nullptr));
    }
    EXPECT_TRUE(Case::attach(h(), keyed, &Receiver::take, this));
  }
  ~Receiver() {
    if constexpr (Case::kDemux)
      sectab_DetachDemux(h());
    else
      Case::detach(h());
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  sectab_t* h() const { return messages_.handle(); }
  uint8_t counter() const { return counter_; }
  const std::vector<Owned<Case>>& tables() const { return tables_; }
  std::vector<std::string> errors() const { return messages_.errors(); }

  // Generates the record and sends its chain along the road with the counter the previous call
  // left. Returns the number of sections; counts the packets sent.
  size_t send(Table& record, const Road& road) {
    sectab_psi_section_t* chain = Case::generate(h(), record);
    EXPECT_NE(chain, nullptr);
    if (chain == nullptr) return 0;
    size_t sections = 0;
    for (auto* s = chain; s; s = s->p_next) ++sections;
    size_t packets = 0;
    if (road.form == Form::buffer) {
      EXPECT_EQ(
          sectab_PacketizeSections(chain, Case::kPid, road.mode, &counter_, nullptr, 0, &packets),
          SECTAB_PACKETIZE_OK);
      std::vector<uint8_t> buffer(packets * SECTAB_TS_PACKET_SIZE);
      size_t written = 0;
      EXPECT_EQ(sectab_PacketizeSections(chain, Case::kPid, road.mode, &counter_, buffer.data(),
                                         packets, &written),
                SECTAB_PACKETIZE_OK);
      EXPECT_EQ(written, packets);
      for (size_t k = 0; k < written; ++k) push(buffer.data() + k * SECTAB_TS_PACKET_SIZE);
    } else {
      EXPECT_EQ(sectab_PacketizeSectionsToCallback(chain, Case::kPid, road.mode, &counter_,
                                                   &Receiver::on_packet, this, &packets),
                SECTAB_PACKETIZE_OK);
    }
    packets_sent += packets;
    sectab_DeletePSISections(chain);
    return sections;
  }

  size_t packets_sent = 0;
  size_t packets_refused = 0;

 private:
  static void take(void* self, Table* table) {
    static_cast<Receiver*>(self)->tables_.emplace_back(table);
  }
  static bool on_packet(void* self, const uint8_t* packet) {
    static_cast<Receiver*>(self)->push(packet);
    return true;
  }
  void push(const uint8_t* packet) {
    if (!sectab_packet_push(h(), packet)) ++packets_refused;
  }

  zdtest::Messages messages_;
  uint8_t counter_;
  std::vector<Owned<Case>> tables_;
};

template <class Case>
class GeneratorPackets : public ::testing::Test {};

struct CaseNames {
  template <class Case>
  static std::string GetName(int) {
    return Case::kName;
  }
};
using Cases = ::testing::Types<PatCase, PmtCase, CatCase, RstCase, SdtCase, EitCase, NitCase,
                               BatCase, TotCase, SisCase>;
TYPED_TEST_SUITE(GeneratorPackets, Cases, CaseNames);

// A small and a large record along every road: one table, the record itself, no error.
TYPED_TEST(GeneratorPackets, TableComesBackAsGenerated) {
  using Case = TypeParam;
  for (Size size : {Size::small, Size::large}) {
    for (const Road& road : kRoads) {
      SCOPED_TRACE(std::string(size == Size::large ? "large, " : "small, ") + describe(road));
      Owned<Case> record(Case::build(size, 0));
      Receiver<Case> pid(*record, 0);
      const size_t sections = pid.send(*record, road);
      EXPECT_EQ(sections > 1, size == Size::large && Case::kSeveralSections) << sections;
      EXPECT_EQ(pid.packets_refused, 0u);
      ASSERT_EQ(pid.tables().size(), 1u);
      EXPECT_EQ(Case::describe(*pid.tables()[0]), Case::describe(*record));
      EXPECT_EQ(pid.errors(), std::vector<std::string>{});
    }
  }
}

// Two versions of the large record on one PID, the second packetized with the counter the first
// call left (starting at 11, it wraps): both tables arrive, in order, with no discontinuity.
TYPED_TEST(GeneratorPackets, CounterRunsOnIntoTheNextVersion) {
  using Case = TypeParam;
  for (const Road& road : kRoads) {
    SCOPED_TRACE(describe(road));
    Owned<Case> first(Case::build(Size::large, 0));
    Owned<Case> second(Case::build(Size::large, 1));
    Receiver<Case> pid(*first, 11);
    pid.send(*first, road);
    pid.send(*second, road);
    EXPECT_GT(pid.packets_sent, 16u - 11u);
    EXPECT_EQ(pid.counter(), (11 + pid.packets_sent) % 16);
    EXPECT_EQ(pid.packets_refused, 0u);
    ASSERT_EQ(pid.tables().size(), 2u);
    EXPECT_EQ(Case::describe(*pid.tables()[0]), Case::describe(*first));
    EXPECT_EQ(Case::describe(*pid.tables()[1]), Case::describe(*second));
    EXPECT_EQ(pid.errors(), std::vector<std::string>{});
  }
}

}  // namespace
