// Table records through the C++ layer: owners made with make<T>, the named lists as ranges,
// descriptor loops, and owners handed over to the C API and back.
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "cpp/cpp_cases.h"

#if __cplusplus >= 202002L
#include <ranges>
#endif

namespace {

using namespace cpptest;

static_assert(!std::is_copy_constructible_v<zd::owned<sectab_pat_t>>);
static_assert(std::is_nothrow_move_constructible_v<zd::owned<sectab_pat_t>>);
static_assert(!std::is_copy_constructible_v<zd::handle>);
static_assert(std::is_nothrow_move_constructible_v<zd::handle>);
#if __cplusplus >= 202002L
static_assert(std::ranges::forward_range<zd::list<sectab_pmt_es_t>>);
static_assert(std::ranges::forward_range<zd::list<sectab_descriptor_t>>);
#endif

TEST(CppTables, PatProgramsInListOrder) {
  zd::owned<sectab_pat_t> pat = zd::make<sectab_pat_t>(0x1234, 5, true);
  ASSERT_TRUE(pat);
  EXPECT_EQ(pat->i_ts_id, 0x1234);
  EXPECT_TRUE(pat.programs().empty());
  for (int n : {3, 1, 2})
    sectab_pat_program_add(pat.get(), static_cast<std::uint16_t>(n),
                           static_cast<std::uint16_t>(0x100 * n));

  std::vector<std::pair<int, int>> seen;
  for (const auto& program : pat.programs()) seen.emplace_back(program->i_number, program->i_pid);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 0x300}, {1, 0x100}, {2, 0x200}}));
  EXPECT_EQ(pat.programs().size(), 3u);
  EXPECT_EQ(std::distance(pat.programs().begin(), pat.programs().end()), 3);
  EXPECT_EQ(pat.programs().front()->i_number, 3);
}

TEST(CppTables, PmtStreamsAndTheirDescriptors) {
  zd::owned<sectab_pmt_t> pmt = zd::make<sectab_pmt_t>(7, 1, true, 0x101);
  ASSERT_TRUE(pmt);
  const std::uint8_t lang[] = {'e', 'n', 'g', 0};
  sectab_pmt_descriptor_add(pmt.get(), 0x05, 4, reinterpret_cast<const std::uint8_t*>("HDMV"));
  sectab_pmt_es_t* video = sectab_pmt_es_add(pmt.get(), 0x1B, 0x111);
  sectab_pmt_es_t* audio = sectab_pmt_es_add(pmt.get(), 0x03, 0x112);
  sectab_pmt_es_descriptor_add(audio, 0x0A, 4, lang);
  sectab_pmt_es_descriptor_add(audio, 0x52, 1, lang);
  ASSERT_TRUE(video && audio);

  ASSERT_EQ(pmt.descriptors().size(), 1u);
  EXPECT_EQ(pmt.descriptors().front().tag(), 0x05);
  std::vector<int> pids;
  std::vector<std::vector<int>> tags;
  for (const auto& es : pmt.streams()) {
    pids.push_back(es->i_pid);
    tags.emplace_back();
    for (const auto& d : es.descriptors()) tags.back().push_back(d.tag());
  }
  EXPECT_EQ(pids, (std::vector<int>{0x111, 0x112}));
  EXPECT_EQ(tags, (std::vector<std::vector<int>>{{}, {0x0A, 0x52}}));
  // A view is the C record: it converts to a reference to it.
  const sectab_pmt_es_t& first = pmt.streams().front();
  EXPECT_EQ(&first, video);
}

TEST(CppTables, CatAndRstLists) {
  zd::owned<sectab_cat_t> cat = zd::make<sectab_cat_t>(2, true);
  const std::uint8_t ca[] = {0x06, 0x04, 0xE1, 0x00};
  sectab_cat_descriptor_add(cat.get(), 0x09, sizeof ca, ca);
  ASSERT_EQ(cat.descriptors().size(), 1u);
  EXPECT_EQ(zdtest::to_hex(cat.descriptors().front().payload().data(), 4), "06 04 e1 00");

  zd::owned<sectab_rst_t> rst = zd::make<sectab_rst_t>();
  sectab_rst_event_add(rst.get(), 1, 2, 3, 4, 5);
  sectab_rst_event_add(rst.get(), 6, 7, 8, 9, 1);
  std::vector<int> status;
  for (const auto& event : rst.events()) status.push_back(event->i_running_status);
  EXPECT_EQ(status, (std::vector<int>{5, 1}));
}

// An owner hands its record to the C API (release) and takes one back (reset); a moved-from
// owner is null.
TEST(CppTables, OwnersAndTheCApi) {
  zd::owned<sectab_pat_t> a = zd::make<sectab_pat_t>(1, 0, true);
  sectab_pat_t* raw = a.get();
  zd::owned<sectab_pat_t> b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(b.get(), raw);

  sectab_pat_t* given_up = b.release();
  EXPECT_FALSE(b);
  EXPECT_EQ(given_up, raw);
  b.reset(given_up);  // owned again, released by b
  EXPECT_EQ(b.get(), raw);

  zd::owned<sectab_pat_t> c = zd::make<sectab_pat_t>(2, 0, true);
  c = std::move(b);  // c's first PAT is released here
  EXPECT_EQ(c->i_ts_id, 1);
}

// Any list head of the C API is a range too.
TEST(CppTables, AnyListHeadIsARange) {
  zd::owned<sectab_pat_t> pat = zd::make<sectab_pat_t>(1, 0, true);
  sectab_pat_program_add(pat.get(), 10, 0x10);
  sectab_pat_program_add(pat.get(), 11, 0x11);
  int sum = 0;
  for (const auto& p : zd::as_list(pat->p_first_program)) sum += p->i_number;
  EXPECT_EQ(sum, 21);
  EXPECT_TRUE(zd::as_list<sectab_pat_program_t>(nullptr).empty());
}

// A table delivered from the stream reads the same way.
TEST(CppTables, ADeliveredPmt) {
  std::vector<zd::owned<sectab_pmt_t>> pmts;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach<sectab_pmt_t>(
      0x42, [&](zd::owned<sectab_pmt_t> pmt) { pmts.push_back(std::move(pmt)); }));
  h.push(stream_of({pmt_section(0x42, 1, 0x100, 0x02, 0x120)}, 0x30));
  ASSERT_EQ(pmts.size(), 1u);
  ASSERT_EQ(pmts[0].streams().size(), 1u);
  EXPECT_EQ(pmts[0].streams().front()->i_type, 0x02);
  EXPECT_EQ(pmts[0].streams().front()->i_pid, 0x120);
  EXPECT_TRUE(pmts[0].descriptors().empty());
}

// ---------------------------------------------------------------------------------------------
// The tables under the demultiplexer, each through the same calls of the layer.

template <class Case>
class CppDemuxTables : public testing::Test {
 protected:
  using Table = typename Case::Table;
  // Records each delivered table.
  auto keep() {
    return [this](zd::owned<Table> t) { delivered.push_back(std::move(t)); };
  }
  Bytes stream() const { return stream_of({Case::section()}, 0x1FFB); }
  std::vector<zd::owned<Table>> delivered;
};
// The case of every table of the table list that sits under the demultiplexer.
template <bool Keep, class Table>
struct CaseIf {
  using type = std::tuple<>;
};
template <class Table>
struct CaseIf<true, Table> {
  using type = std::tuple<typename CaseOf<Table>::type>;
};
template <class... Case>
testing::Types<Case...> as_types(std::tuple<Case...>);
template <class... Table>
auto demux_cases(zd::detail::type_list<Table...>) -> decltype(as_types(std::tuple_cat(
    std::declval<typename CaseIf<zd::detail::demultiplexed<Table>(), Table>::type>()...)));
using DemuxTableCases = decltype(demux_cases(zd::detail::all_tables{}));
TYPED_TEST_SUITE(CppDemuxTables, DemuxTableCases);

TYPED_TEST(CppDemuxTables, AttachedBeforeTheStream) {
  using Record = typename TypeParam::Table;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach_demux());
  ASSERT_TRUE(h.template attach<Record>(TypeParam::kTableId, TypeParam::kExtension, this->keep()));
  h.push(this->stream());
  ASSERT_EQ(this->delivered.size(), 1u);
  EXPECT_EQ(TypeParam::marker(this->delivered[0]), kMarker);
}

TYPED_TEST(CppDemuxTables, AttachedFromTheNewSubtableCallable) {
  using Record = typename TypeParam::Table;
  std::vector<std::pair<int, int>> asked;
  zd::handle h = make_handle();
  ASSERT_TRUE(
      h.attach_demux([&](zd::handle_ref self, std::uint8_t table_id, std::uint16_t extension) {
        asked.emplace_back(table_id, extension);
        self.template attach<Record>(table_id, extension, this->keep());
      }));
  h.push(this->stream());
  h.push(stream_of({TypeParam::section()}, 0x1FFB, 1));  // the decoder is there now
  EXPECT_EQ(asked,
            (std::vector<std::pair<int, int>>{{TypeParam::kTableId, TypeParam::kExtension}}));
  ASSERT_FALSE(this->delivered.empty());  // the section that asked is the decoder's first
  EXPECT_EQ(TypeParam::marker(this->delivered[0]), kMarker);
}

TYPED_TEST(CppDemuxTables, DetachFreesTheKeyAndASecondAttachIsRefused) {
  using Record = typename TypeParam::Table;
  Log log;
  zd::handle h = make_handle(log.sink(), SECTAB_MSG_ERROR);
  ASSERT_TRUE(h.attach_demux());
  ASSERT_TRUE(h.template attach<Record>(TypeParam::kTableId, TypeParam::kExtension, this->keep()));
  EXPECT_FALSE(h.template attach<Record>(TypeParam::kTableId, TypeParam::kExtension, this->keep()));
  ASSERT_EQ(log.all.size(), 1u);  // the table's "Already a decoder" message
  EXPECT_NE(log.all[0].second.find("Already a decoder"), std::string::npos);

  EXPECT_TRUE(h.template detach<Record>(TypeParam::kTableId, TypeParam::kExtension));
  EXPECT_EQ(log.all.size(), 1u);
  ASSERT_TRUE(h.template attach<Record>(TypeParam::kTableId, TypeParam::kExtension, this->keep()));
  h.push(this->stream());
  EXPECT_EQ(this->delivered.size(), 1u);
}

// The destructor detaches the demultiplexer with every subtable decoder, the layer's and those
// attached through the C API.
void ignore_mgt(void*, sectab_atsc_mgt_t* mgt) { sectab_atsc_DeleteMGT(mgt); }
TYPED_TEST(CppDemuxTables, TheHandleDetachesEverySubtableDecoder) {
  using Record = typename TypeParam::Table;
  testing::internal::CaptureStderr();
  {
    zd::handle h = make_handle();
    ASSERT_TRUE(h.attach_demux());
    ASSERT_TRUE(
        h.template attach<Record>(TypeParam::kTableId, TypeParam::kExtension, this->keep()));
    ASSERT_TRUE(sectab_atsc_AttachMGT(h.get(), 0xC7, 0x0100, ignore_mgt, nullptr));
    h.push(this->stream());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(this->delivered.size(), 1u);
}

// detach<T>(key) does not hand a key that the layer gave to another table to T's detach
// function, which would take that table's decoder for its own.
TEST(CppDemuxKeys, AnotherTablesKeyIsNotDetached) {
  std::vector<zd::owned<sectab_atsc_mgt_t>> mgts;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach_demux());
  ASSERT_TRUE(h.attach<sectab_atsc_mgt_t>(
      0xC7, 0, [&](zd::owned<sectab_atsc_mgt_t> t) { mgts.push_back(std::move(t)); }));
  EXPECT_FALSE(h.detach<sectab_atsc_vct_t>(0xC7, 0));
  h.push(stream_of({AtscMgtCase::section()}, 0x1FFB));
  EXPECT_EQ(mgts.size(), 1u);
}

// A decoder registered under (table_id, 0) is detached with any extension, and the layer then
// forgets it: the key goes to whichever table asks next.
TEST(CppDemuxKeys, KeyedByTableIdAlone) {
  Log log;
  zd::handle h = make_handle(log.sink(), SECTAB_MSG_ERROR);
  ASSERT_TRUE(h.attach_demux());
  ASSERT_TRUE(h.attach<sectab_atsc_stt_t>(0xCD, 5, [](zd::owned<sectab_atsc_stt_t>) {}));
  EXPECT_TRUE(h.detach<sectab_atsc_stt_t>(0xCD, 9));
  EXPECT_TRUE(log.all.empty());
  EXPECT_TRUE(h.detach<sectab_atsc_mgt_t>(0xCD, 0));  // nothing there: the C function says so
  ASSERT_EQ(log.all.size(), 1u);
  EXPECT_NE(log.all[0].second.find("No such MGT decoder"), std::string::npos);
}

}  // namespace
