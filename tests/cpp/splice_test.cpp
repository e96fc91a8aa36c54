// SCTE 35 through the C++ layer: typed commands on SIS views and owners (command_traits), and
// the splice descriptors, whose tags 0x02-0x04 are MPEG descriptors' too, read by record type.
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "cpp/cpp_cases.h"

namespace {

using namespace cpptest;

static_assert(zd::command_traits<sectab_splice_null_t>::type == 0x00);
static_assert(zd::command_traits<sectab_splice_schedule_t>::type == 0x04);
static_assert(zd::command_traits<sectab_splice_insert_t>::type == 0x05);
static_assert(zd::command_traits<sectab_time_signal_t>::type == 0x06);
static_assert(zd::command_traits<sectab_bandwidth_reservation_t>::type == 0x07);
static_assert(zd::command_traits<sectab_private_command_t>::type == 0xFF);
static_assert(std::is_same_v<
              decltype(std::declval<zd::ref<sectab_sis_t>>().command<sectab_splice_insert_t>()),
              zd::owned<sectab_splice_insert_t>>);
static_assert(zd::descriptor_traits<sectab_segmentation_dr_t>::tag == 0x02);
static_assert(zd::descriptor_traits<sectab_segmentation_dr_t>::contexts == ZEDERI9_IN_SPLICE);
static_assert(zd::descriptor_traits<sectab_vstream_dr_t>::tag == 0x02);
static_assert(zd::descriptor_traits<sectab_vstream_dr_t>::contexts == ZEDERI9_IN_MPEG);

// A splice_insert set on an owned record, delivered through a handle, read back typed.
TEST(CppSplice, CommandsAreSetAndReadTyped) {
  zd::owned<sectab_sis_t> sis = zd::make<sectab_sis_t>(0xFC, 0, 0, true, 0);
  ASSERT_TRUE(sis);
  sis->i_tier = 0xFFF;
  sectab_splice_insert_t insert{};
  insert.i_splice_event_id = 0x4800008F;
  insert.b_out_of_network = true;
  insert.b_program_splice = true;
  insert.b_duration = true;
  insert.splice_time = {true, 0x07369C02E};
  insert.break_duration = {true, 0x00052CCF5};
  ASSERT_TRUE(sis.set_command(insert));
  EXPECT_EQ(sis->i_splice_command_type, 0x05);
  EXPECT_EQ(sis.command_bytes().size(), sis->i_splice_command_length);
  EXPECT_TRUE(sis.stuffing().empty());
  EXPECT_TRUE(sis.encrypted().empty());

  sectab_segmentation_dr_t segmentation{};
  segmentation.i_event_id = 5;
  segmentation.b_delivery_not_restricted = true;
  segmentation.b_program_segmentation = true;
  segmentation.upid.i_type = SECTAB_UPID_TI;
  segmentation.upid.i_ti = 0x2CA0A18A;
  segmentation.i_type_id = 0x34;
  zd::descriptor_list d = zd::make_descriptor(segmentation);
  ASSERT_TRUE(d);
  sis->i_descriptors_length = static_cast<std::uint16_t>(2 + d.length());
  ASSERT_TRUE(zd::add_descriptor(sis->p_first_descriptor, std::move(d)));

  zd::handle h = make_handle();
  const zd::section_chain chain = h.generate(sis);
  ASSERT_TRUE(chain);
  const std::vector<zd::owned<sectab_sis_t>> received = sis_delivered(h, chain, 0x1F0);
  ASSERT_EQ(received.size(), 1u);
  const zd::owned<sectab_sis_t>& got = received[0];
  EXPECT_EQ(std::vector<std::uint8_t>(got.command_bytes().begin(), got.command_bytes().end()),
            std::vector<std::uint8_t>(sis.command_bytes().begin(), sis.command_bytes().end()));

  const zd::owned<sectab_splice_insert_t> typed = got.command<sectab_splice_insert_t>();
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->i_splice_event_id, 0x4800008Fu);
  EXPECT_TRUE(typed->b_out_of_network);
  EXPECT_EQ(typed->splice_time.i_pts_time, 0x07369C02Eu);
  EXPECT_TRUE(typed->break_duration.b_auto_return);
  EXPECT_EQ(typed->break_duration.i_duration, 0x00052CCF5u);
  // Another command's record: null, the section untouched.
  EXPECT_FALSE(got.command<sectab_time_signal_t>());
  EXPECT_FALSE(got.command<sectab_splice_null_t>());
  EXPECT_FALSE(zd::decode_command<sectab_private_command_t>(got.get()));
  EXPECT_EQ(got->i_splice_command_type, 0x05);

  // The splice descriptor by its record; the MPEG record of the same tag refuses it.
  ASSERT_EQ(got.descriptors().size(), 1u);
  const auto descriptor = got.descriptors().front();
  EXPECT_EQ(descriptor.as<sectab_vstream_dr_t>(), nullptr);
  const sectab_segmentation_dr_t* seg = descriptor.as<sectab_segmentation_dr_t>();
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->upid.i_ti, 0x2CA0A18Au);
  EXPECT_EQ(seg->i_type_id, 0x34);

  // A private_command replaces the insert; a generator that refuses leaves the record as it was.
  std::uint8_t bytes[] = {1, 2, 3};
  const sectab_private_command_t priv{0x43554549, 3, bytes};
  ASSERT_TRUE(sis.set_command(priv));
  const zd::owned<sectab_private_command_t> back = sis.command<sectab_private_command_t>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->i_identifier, 0x43554549u);
  ASSERT_EQ(back->i_private_length, 3);
  EXPECT_EQ(std::memcmp(back->p_private_bytes, bytes, 3), 0);
  const sectab_private_command_t bad{0, 1, nullptr};
  EXPECT_FALSE(sis.set_command(bad));
  EXPECT_EQ(sis->i_splice_command_type, 0xFF);
  EXPECT_EQ(sis.command_bytes().size(), 7u);
}

// A descriptor that an MPEG codec decoded first keeps that record: the splice codec of its tag,
// asked afterwards, refuses the descriptor rather than hand out the MPEG record as its own.
TEST(CppSplice, ARecordCachedByTheOtherTagSpaceIsNeverHandedOut) {
  const std::uint8_t cuei[] = {'C', 'U', 'E', 'I'};
  zd::descriptor_list hierarchy(sectab_NewDescriptor(0x04, sizeof cuei, cuei));
  ASSERT_NE(hierarchy.as<sectab_hierarchy_dr_t>(), nullptr);
  EXPECT_EQ(hierarchy.as<sectab_splice_audio_dr_t>(), nullptr);
  EXPECT_EQ(sectab_DecodeSpliceAudioDr(hierarchy.get()), nullptr);
}

// Per record of the descriptor list: its tag and a decode of a fresh descriptor.
struct Codec {
  std::uint8_t tag;
  std::function<bool(sectab_descriptor_t*)> decodes;
};
template <class... Dr>
std::vector<Codec> codecs_of(zd::detail::type_list<Dr...>) {
  return {Codec{zd::descriptor_traits<Dr>::tag,
                [](sectab_descriptor_t* d) { return zd::decode<Dr>(d) != nullptr; }}...};
}

// What makes the cache safe where tag spaces share a tag: for every tag that several records of
// the list have and every payload (any length, identifier "CUEI" or not), each record that
// decodes the payload on its own is, once cached, handed out to no other record of the tag.
TEST(CppSplice, CodecsSharingATagNeverHandOutEachOthersRecords) {
  const std::vector<Codec> codecs = codecs_of(zd::detail::all_descriptor_records{});
  std::vector<std::uint8_t> shared;
  for (size_t i = 0; i < codecs.size(); ++i)
    for (size_t k = i + 1; k < codecs.size(); ++k)
      if (codecs[i].tag == codecs[k].tag) shared.push_back(codecs[i].tag);
  EXPECT_FALSE(shared.empty());  // 0x02-0x04 at least
  const std::uint8_t kCuei[] = {'C', 'U', 'E', 'I'};
  for (std::uint8_t tag : shared) {
    for (int fill : {0x00, 0xFF, 0x11}) {
      for (size_t length = 0; length <= 255; ++length) {
        std::vector<std::uint8_t> payload(length, static_cast<std::uint8_t>(fill));
        for (size_t i = 0; i < 4 && i < length; ++i) payload[i] = kCuei[i];
        for (size_t first = 0; first < codecs.size(); ++first) {
          if (codecs[first].tag != tag) continue;
          zd::descriptor_list d(
              sectab_NewDescriptor(tag, static_cast<std::uint8_t>(length), payload.data()));
          ASSERT_TRUE(d);
          if (!codecs[first].decodes(d.get())) continue;
          const void* cached = d.get()->p_decoded;
          for (size_t other = 0; other < codecs.size(); ++other) {
            if (other == first || codecs[other].tag != tag) continue;
            EXPECT_FALSE(codecs[other].decodes(d.get()))
                << "tag " << int{tag} << ", length " << length << ", fill " << fill;
          }
          EXPECT_EQ(d.get()->p_decoded, cached);
        }
      }
    }
  }
}

}  // namespace
