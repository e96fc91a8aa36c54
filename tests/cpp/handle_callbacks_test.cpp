// The C++ handle: ownership, attaching with callables (directly and through the
// demultiplexer) and the path of exceptions thrown by those callables.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cpp/cpp_cases.h"

namespace {

using namespace cpptest;

// Attaches callables to handles, feeds them packets and checks what comes back: tables with their
// ownership, messages, new subtables and exceptions. push hands packets to the attached C decoder,
// which runs the callable inside that same call, so results can be read right after it. An
// exception thrown there goes to the hook set with on_error, or out of push when none is set.
// kPat1, shared by many tests, is a single packet with version 1 of a PAT of two programs.
const Bytes kPat1 = stream_of({pat_section(1, 1, {{1, 0x100}, {2, 0x200}})});

// ---------------------------------------------------------------------------------------------
// Ownership of the handle.

TEST(CppHandle, MessagesReachTheCallableAtTheHandlesLevel) {
  Log log;
  zd::handle h = make_handle(log.sink(), SECTAB_MSG_ERROR);
  // The message comes from the PSI decoder, so one has to be attached; its callable stays idle, as
  // no table is completed here.
  ASSERT_TRUE(h.attach<sectab_pat_t>([](zd::owned<sectab_pat_t>) {}));
  const Packet not_ts{};  // byte 0 is not 0x47
  EXPECT_FALSE(h.push_packet(not_ts.data()));
  ASSERT_EQ(log.all.size(), 1u);
  EXPECT_EQ(log.all[0],
            std::make_pair(0, std::string("ravizeduz error (PSI decoder): not a TS packet")));

  h.set_level(SECTAB_MSG_NONE);
  EXPECT_EQ(h.level(), SECTAB_MSG_NONE);
  h.push_packet(not_ts.data());
  EXPECT_EQ(log.all.size(), 1u);
}

// The destructor detaches whatever is attached, by the layer or through the C API on get(),
// so that sectab_delete finds an empty handle (it reports an assertion otherwise) and nothing
// leaks.
struct AttachRow {
  const char* name;
  bool (*attach)(zd::handle&);
};
// The C callback receives the table with its ownership and must delete it, even though the test
// has no use for it.
void ignore_pat(void*, sectab_pat_t* pat) { sectab_pat_delete(pat); }
void ignore_cat(void*, sectab_cat_t* cat) { sectab_cat_delete(cat); }
const AttachRow kAttachRows[] = {
    {"layer PAT",
     [](zd::handle& h) { return h.attach<sectab_pat_t>([](zd::owned<sectab_pat_t>) {}); }},
    {"layer PMT",
     [](zd::handle& h) { return h.attach<sectab_pmt_t>(1, [](zd::owned<sectab_pmt_t>) {}); }},
    {"layer demux",
     [](zd::handle& h) { return h.attach_demux([](std::uint8_t, std::uint16_t) {}); }},
    {"layer demux, no callable", [](zd::handle& h) { return h.attach_demux(); }},
    {"C PAT", [](zd::handle& h) { return sectab_pat_attach(h.get(), ignore_pat, nullptr); }},
    {"C CAT", [](zd::handle& h) { return sectab_cat_attach(h.get(), ignore_cat, nullptr); }},
    {"C demux", [](zd::handle& h) { return sectab_AttachDemux(h.get(), nullptr, nullptr); }},
};

TEST(CppHandle, DestructorDetachesWhateverIsAttached) {
  for (const AttachRow& row : kAttachRows) {
    SCOPED_TRACE(row.name);
    testing::internal::CaptureStderr();
    {
      // The handle lives in an inner block, so that its destructor runs while stderr is still
      // captured; a complaint from sectab_delete would end up in the text compared below.
      zd::handle h = make_handle();
      ASSERT_TRUE(row.attach(h));
      ASSERT_TRUE(h.attached());
      h.push(kPat1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST(CppHandle, DetachLeavesTheHandleEmptyForAnotherDecoder) {
  for (const AttachRow& row : kAttachRows) {
    SCOPED_TRACE(row.name);
    zd::handle h = make_handle();
    ASSERT_TRUE(row.attach(h));
    h.detach();
    EXPECT_FALSE(h.attached());
    int delivered = 0;
    // The rows include other decoders and demultiplexers; a PAT decoder must be able to take the
    // place of each.
    ASSERT_TRUE(h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t>) { ++delivered; }));
    h.push(kPat1);
    EXPECT_EQ(delivered, 1);
  }
}

TEST(CppHandle, MovedHandleKeepsItsCallables) {
  Log log;
  int delivered = 0;
  zd::handle first = make_handle(log.sink(), SECTAB_MSG_ERROR);
  ASSERT_TRUE(first.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t>) { ++delivered; }));
  sectab_t* c_handle = first.get();

  std::vector<zd::handle> handles;
  handles.push_back(std::move(first));
  handles.emplace_back(make_handle());  // the vector moves its first handle again
  // A moved-from handle tests false; the C handle itself keeps its address through the moves, so
  // pointers to it stay good.
  EXPECT_FALSE(first);
  ASSERT_EQ(handles[0].get(), c_handle);

  handles[0].push(kPat1);
  EXPECT_EQ(delivered, 1);
  const Packet not_ts{};
  handles[0].push_packet(not_ts.data());
  EXPECT_TRUE(log.contains("ravizeduz error (PSI decoder): not a TS packet"));

  zd::handle assigned;
  assigned = std::move(handles[0]);
  EXPECT_EQ(assigned.get(), c_handle);
}

// ---------------------------------------------------------------------------------------------
// Callables.

TEST(CppCallbacks, TheTableCallableReceivesAnOwnerItMayKeep) {
  std::vector<zd::owned<sectab_pat_t>> kept;
  zd::handle h = make_handle();
  ASSERT_TRUE(
      h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t> pat) { kept.push_back(std::move(pat)); }));
  h.push(kPat1);
  // A new version, 2 after 1, makes a second table to deliver. The first must stay intact in kept:
  // the decoder gave it away and may not reuse it.
  h.push(stream_of({pat_section(1, 2, {{7, 0x700}})}, 0, 1));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->i_version, 1);
  EXPECT_EQ(kept[0].programs().size(), 2u);
  EXPECT_EQ(kept[1]->i_version, 2);
  EXPECT_EQ(kept[1].programs().front()->i_pid, 0x700);
}

struct CountingObject {
  int* calls;
  // An empty owner adds 100, so that it cannot pass for the single delivery expected.
  void operator()(zd::owned<sectab_pat_t> pat) const { *calls += pat ? 1 : 100; }
};
int g_function_calls = 0;
void counting_function(zd::owned<sectab_pat_t>) { ++g_function_calls; }

TEST(CppCallbacks, AnyCallableWillDo) {
  int object_calls = 0;
  auto owned_counter = std::make_unique<int>(0);  // a move-only lambda
  // Taken before the move below leaves owned_counter null; it stays good while b holds the lambda
  // that then owns the integer.
  int* moved_counter = owned_counter.get();
  g_function_calls = 0;

  zd::handle a = make_handle(), b = make_handle(), c = make_handle();
  ASSERT_TRUE(a.attach<sectab_pat_t>(CountingObject{&object_calls}));
  ASSERT_TRUE(
      b.attach<sectab_pat_t>([n = std::move(owned_counter)](zd::owned<sectab_pat_t>) { ++*n; }));
  ASSERT_TRUE(c.attach<sectab_pat_t>(&counting_function));
  for (zd::handle* h : {&a, &b, &c}) h->push(kPat1);
  EXPECT_EQ(object_calls, 1);
  EXPECT_EQ(*moved_counter, 1);
  EXPECT_EQ(g_function_calls, 1);
}

TEST(CppCallbacks, TheTableKeysReachTheCFunction) {
  Log log;
  std::vector<zd::owned<sectab_pmt_t>> pmts;
  zd::handle h = make_handle(log.sink(), SECTAB_MSG_ERROR);
  ASSERT_TRUE(h.attach<sectab_pmt_t>(
      0x0102, [&](zd::owned<sectab_pmt_t> pmt) { pmts.push_back(std::move(pmt)); }));
  // Both sections are PMTs on one PID and differ in program number alone, so the key given to
  // attach decides.
  h.push(stream_of(
      {pmt_section(0x0102, 3, 0x101, 0x1B, 0x111), pmt_section(0x0999, 3, 0x101, 0x1B, 0x111)},
      0x20));
  ASSERT_EQ(pmts.size(), 1u);
  EXPECT_EQ(pmts[0]->i_program_number, 0x0102);
  EXPECT_EQ(pmts[0]->i_pcr_pid, 0x101);
  EXPECT_FALSE(log.all.empty());  // the other program is refused by the decoder
}

TEST(CppCallbacks, TheNewSubtableCallableTakesEitherForm) {
  std::vector<std::pair<int, int>> with_key;
  std::vector<sectab_t*> with_handle;
  // Two transport stream ids, 1 and 2, make two subtables of table_id 0x00, hence two calls for b
  // below.
  const Bytes sections = stream_of({pat_section(1, 1, {}), pat_section(2, 1, {})}, 0x11);
  zdtest::SectionSpec sdt_like;
  sdt_like.table_id = 0x42;
  sdt_like.extension = 0x0005;
  sdt_like.payload = {0x00, 0x01, 0xFF};

  zd::handle a = make_handle();
  ASSERT_TRUE(a.attach_demux([&](std::uint8_t table_id, std::uint16_t extension) {
    with_key.emplace_back(table_id, extension);
  }));
  a.push(stream_of({zdtest::build_section(sdt_like)}, 0x11));
  EXPECT_EQ(with_key, (std::vector<std::pair<int, int>>{{0x42, 0x0005}}));

  zd::handle b = make_handle();
  // The extra first parameter selects the form that is told its handle; get() on it gives b's C
  // handle.
  ASSERT_TRUE(b.attach_demux([&](zd::handle_ref self, std::uint8_t, std::uint16_t) {
    with_handle.push_back(self.get());
  }));
  b.push(sections);
  EXPECT_EQ(with_handle, (std::vector<sectab_t*>{b.get(), b.get()}));
}

// ---------------------------------------------------------------------------------------------
// Exceptions thrown by callables.

TEST(CppExceptions, ATableCallablesExceptionIsRethrownByPushWhichStopsThere) {
  int calls = 0;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t> pat) {
    ++calls;
    if (pat->i_version == 1) throw std::runtime_error("version 1 refused");
  }));
  const Bytes two = stream_of({pat_section(1, 1, {{1, 0x100}}), pat_section(1, 2, {{1, 0x100}})});
  ASSERT_EQ(two.size(), 2 * 188u);
  try {
    h.push(two);
    ADD_FAILURE() << "push did not rethrow";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "version 1 refused");
  }
  EXPECT_EQ(calls, 1);  // the second packet was not pushed
  // Picks up by hand at the second packet, which starts at byte 188. Its version is 2, so the
  // callable does not throw.
  h.push(zd::bytes(two.data() + 188, 188));
  EXPECT_EQ(calls, 2);  // the decoder goes on
}

TEST(CppExceptions, NoFurtherCallableRunsInTheCallThatThrew) {
  int calls = 0;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t>) {
    ++calls;
    throw std::runtime_error("first");
  }));
  // Two complete tables in one packet: the second one is released without a call.
  const Bytes packed =
      stream_of({pat_section(1, 1, {{1, 0x100}}), pat_section(1, 2, {{1, 0x100}})}, 0, 0, true);
  // A section with one program is 8 + 4 + 4 = 16 bytes, so two of them and a pointer_field, 33
  // bytes, fit in one packet's 184. One push_packet call thus completes both tables.
  ASSERT_EQ(packed.size(), 188u);
  EXPECT_THROW(h.push_packet(packed.data()), std::runtime_error);
  EXPECT_EQ(calls, 1);
}

TEST(CppExceptions, WithAnErrorHookPushGoesOn) {
  std::vector<std::string> caught;
  int calls = 0;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.on_error([&](std::exception_ptr e) {
    try {
      // An exception_ptr cannot be looked into; rethrowing it is the way to reach what().
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      caught.emplace_back(x.what());
    }
  }));
  ASSERT_TRUE(h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t> pat) {
    ++calls;
    throw std::runtime_error("v" + std::to_string(pat->i_version));
  }));
  // The same two versions stopped push after one packet in the test without a hook; here the hook
  // has dealt with each exception, so both packets go through.
  const zd::push_result r =
      h.push(stream_of({pat_section(1, 1, {{1, 0x100}}), pat_section(1, 2, {{1, 0x100}})}));
  EXPECT_EQ(r.packets, 2u);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(caught, (std::vector<std::string>{"v1", "v2"}));
}

TEST(CppExceptions, AThrowingHookPassesTheExceptionOn) {
  zd::handle h = make_handle();
  ASSERT_TRUE(h.on_error([](std::exception_ptr) { throw std::logic_error("from the hook"); }));
  ASSERT_TRUE(
      h.attach<sectab_pat_t>([](zd::owned<sectab_pat_t>) { throw std::runtime_error("x"); }));
  // The hook's logic_error comes out, not the runtime_error it was given.
  EXPECT_THROW(h.push(kPat1), std::logic_error);
}

// Every kind of callable the C library calls back goes the same way.
TEST(CppExceptions, MessageAndNewSubtableCallablesToo) {
  // The message callable and the new-subtable callable throw different types, so the type caught
  // tells which path it came by.
  zd::handle talkative =
      make_handle([](int, const char*) { throw std::out_of_range("message"); }, SECTAB_MSG_ERROR);
  ASSERT_TRUE(talkative.attach<sectab_pat_t>([](zd::owned<sectab_pat_t>) {}));
  const Packet not_ts{};
  EXPECT_THROW(talkative.push_packet(not_ts.data()), std::out_of_range);
  // A message of an attach function comes back from attach.
  talkative.detach();
  ASSERT_TRUE(talkative.attach_demux());
  ASSERT_TRUE(talkative.attach<sectab_atsc_mgt_t>(0xC7, 0, [](zd::owned<sectab_atsc_mgt_t>) {}));
  // The same key is taken already, so this second attach reports an error, and the message
  // callable throws from inside it.
  EXPECT_THROW(talkative.attach<sectab_atsc_mgt_t>(0xC7, 0, [](zd::owned<sectab_atsc_mgt_t>) {}),
               std::out_of_range);

  zd::handle demux = make_handle();
  ASSERT_TRUE(
      demux.attach_demux([](std::uint8_t, std::uint16_t) { throw std::length_error("new"); }));
  // The PAT section opens a new subtable, so the callable runs, and throws, within push.
  EXPECT_THROW(demux.push(kPat1), std::length_error);
}

}  // namespace
