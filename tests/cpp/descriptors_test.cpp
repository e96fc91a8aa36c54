// Descriptors through the C++ layer: typed access through the C decoders (pointer or null),
// generation into owned descriptors, and adding them to a table's loop.
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "cpp/cpp_cases.h"

namespace {

using namespace cpptest;

zd::descriptor_list raw(std::uint8_t tag, const std::string& payload_hex) {
  const Bytes payload = zdtest::hex(payload_hex);
  return zd::descriptor_list(
      sectab_NewDescriptor(tag, static_cast<std::uint8_t>(payload.size()), payload.data()));
}

// A service descriptor (EN 300 468 6.2.33): digital television, provider "ABC", name "TV".
const char kService[] = "01 03 41 42 43 02 54 56";

TEST(CppDescriptors, AsGivesTheDecodedRecordCachedInTheDescriptor) {
  zd::descriptor_list d = raw(0x48, kService);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d.decoded());
  const sectab_service_dr_t* service = d.as<sectab_service_dr_t>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->i_service_type, 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(service->i_service_provider_name),
                        service->i_service_provider_name_length),
            "ABC");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(service->i_service_name),
                        service->i_service_name_length),
            "TV");
  EXPECT_TRUE(d.decoded());
  EXPECT_EQ(d.as<sectab_service_dr_t>(), service);
  EXPECT_EQ(zd::decode<sectab_service_dr_t>(d.get()), service);
}

TEST(CppDescriptors, AnotherTypeOrABadLengthGivesNull) {
  zd::descriptor_list service = raw(0x48, kService);
  EXPECT_EQ(service.as<sectab_short_event_dr_t>(), nullptr);
  EXPECT_EQ(service.as<sectab_iso639_dr_t>(), nullptr);
  zd::descriptor_list short_stream_id = raw(0x52, "");  // stream_identifier needs one byte
  EXPECT_EQ(short_stream_id.as<sectab_stream_identifier_dr_t>(), nullptr);
  EXPECT_EQ(zd::decode<sectab_service_dr_t>(nullptr), nullptr);
}

TEST(CppDescriptors, RangesGiveTypedAccessInALoop) {
  zd::owned<sectab_pmt_t> pmt = zd::make<sectab_pmt_t>(1, 0, true, 0x100);
  sectab_pmt_es_t* es = sectab_pmt_es_add(pmt.get(), 0x06, 0x200);
  const Bytes iso = zdtest::hex("65 6e 67 01  64 65 75 00");  // "eng" clean effects, "deu"
  const Bytes sid = zdtest::hex("07");
  sectab_pmt_es_descriptor_add(es, 0x52, 1, sid.data());
  sectab_pmt_es_descriptor_add(es, 0x0A, static_cast<std::uint8_t>(iso.size()), iso.data());

  int languages = 0, component_tag = -1;
  for (const auto& stream : pmt.streams())
    for (const auto& d : stream.descriptors()) {
      if (const auto* lang = d.as<sectab_iso639_dr_t>()) languages += lang->i_code_count;
      if (const auto* id = d.as<sectab_stream_identifier_dr_t>())
        component_tag = id->i_component_tag;
    }
  EXPECT_EQ(languages, 2);
  EXPECT_EQ(component_tag, 7);
}

// Generation: an owned descriptor from a record, and into a table's loop.
TEST(CppDescriptors, MakeDescriptorAndAddItToATable) {
  sectab_service_dr_t record{};
  record.i_service_type = 0x19;
  record.i_service_name_length = 2;
  std::memcpy(record.i_service_name, "HD", 2);
  zd::descriptor_list d = zd::make_descriptor(record);
  ASSERT_TRUE(d);
  EXPECT_EQ(d.tag(), 0x48);
  EXPECT_EQ(zdtest::to_hex(d.payload().data(), d.length()), "19 00 02 48 44");
  EXPECT_FALSE(d.decoded());

  zd::descriptor_list with_copy = zd::make_descriptor(record, true);
  ASSERT_TRUE(with_copy.decoded());
  EXPECT_EQ(with_copy.as<sectab_service_dr_t>()->i_service_type, 0x19);

  zd::owned<sectab_pmt_t> pmt = zd::make<sectab_pmt_t>(1, 0, true, 0x100);
  EXPECT_TRUE(zd::add_descriptor(pmt->p_first_descriptor, std::move(d)));
  EXPECT_FALSE(d);  // the table owns it now
  EXPECT_TRUE(zd::add_descriptor(pmt->p_first_descriptor, std::move(with_copy)));
  EXPECT_FALSE(zd::add_descriptor(pmt->p_first_descriptor, zd::descriptor_list()));
  EXPECT_EQ(pmt.descriptors().size(), 2u);
}

TEST(CppDescriptors, AGeneratorThatRefusesGivesNull) {
  sectab_service_dr_t too_long{};
  too_long.i_service_provider_name_length = 200;
  too_long.i_service_name_length = 200;  // 2 + 1 + 200 + 1 + 200 bytes do not fit in 255
  EXPECT_FALSE(zd::make_descriptor(too_long));
}

// Every descriptor record of the list has its traits: a foreign tag is refused by each decoder, and
// a generated descriptor keeps the copy of its record.
template <class Dr>
class CppDescriptorTraits : public testing::Test {};
template <class... Dr>
testing::Types<Dr...> records_of(zd::detail::type_list<Dr...>);
// Every record of the descriptor list.
using AllRecords = decltype(records_of(zd::detail::all_descriptor_records{}));
TYPED_TEST_SUITE(CppDescriptorTraits, AllRecords);

TYPED_TEST(CppDescriptorTraits, ForeignTagIsRefused) {
  // tag 0xFF is forbidden (ISO/IEC 13818-1) and named in no tag space; tag 1, reserved in the
  // MPEG one, is the AIT's application name descriptor
  zd::descriptor_list forbidden = raw(0xFF, "00 00 00 00");
  EXPECT_EQ(forbidden.template as<TypeParam>(), nullptr);
}

// The records that have a generator.
template <class Dr>
constexpr bool kGenerated = !std::is_null_pointer_v<decltype(zd::descriptor_traits<Dr>::generate)>;
template <class... T>
testing::Types<T...> types_of(std::tuple<T...>);
template <class... T>
auto generated_of(testing::Types<T...>) -> decltype(types_of(std::tuple_cat(
    std::declval<std::conditional_t<kGenerated<T>, std::tuple<T>, std::tuple<>>>()...)));
using GeneratedRecords = decltype(generated_of(AllRecords{}));

template <class Dr>
class CppDescriptorGenerators : public testing::Test {};
TYPED_TEST_SUITE(CppDescriptorGenerators, GeneratedRecords);

// A zero-filled record, but for the extension container: its extension tag 0 belongs to the
// image icon codec, so it takes 0x01, a tag without a codec of its own; for the component
// name, whose multiple string structure has at least its count byte; and for the AIT's
// transport protocol: protocol_id 0 without selector bytes is three bytes, which the MPEG video
// stream descriptor of the same tag takes, so it takes the object carousel.
template <class Dr>
Dr some_record() {
  Dr record{};
  if constexpr (std::is_same_v<Dr, sectab_extension_dr_t>) record.i_descriptor_tag_extension = 0x01;
  if constexpr (std::is_same_v<Dr, sectab_component_name_dr_t>)
    record.i_component_name_string_length = 1;
  if constexpr (std::is_same_v<Dr, sectab_transport_protocol_dr_t>)
    record.i_protocol_id = SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL;
  return record;
}

TYPED_TEST(CppDescriptorGenerators, GeneratedDescriptorKeepsACopyOfItsRecord) {
  TypeParam record = some_record<TypeParam>();
  zd::descriptor_list d = zd::make_descriptor(record, true);
  ASSERT_TRUE(d);
  const TypeParam* copy = d.template as<TypeParam>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &record);
  EXPECT_EQ(std::memcmp(copy, &record, sizeof record), 0);
}

}  // namespace
