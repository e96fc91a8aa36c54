// The DVB network and service descriptors (ETSI EN 300 468) and the two data-carousel
// descriptors: payload bytes -> refused or fields, records -> bytes, and the round trips.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::DescriptorPtr;
using zdtest::hex;
using zdtest::payload;
using zdtest::to_hex;

// A codec's two calls, typed; generate is null for decoders without a generator.
template <class R>
struct Codec {
  // The tag goes into the raw descriptor that decode_hex builds, and the helpers expect the
  // generated descriptor to carry the same one.
  uint8_t tag;
  // Both pointers take non-const arguments because both calls may write to them: decoding stores
  // the record in the descriptor's p_decoded, and some generators clamp a count or length in the
  // caller's record.
  R* (*decode)(sectab_descriptor_t*);
  // The bool asks for a copy of the record to be attached to the new descriptor. Helpers that must
  // see the bytes decoded again pass false.
  sectab_descriptor_t* (*generate)(R*, bool);
};

// With a null generate this codec may only go to decode_hex and the decoder table;
// expect_round_trip, expect_generates and expect_duplicate call generate unconditionally.
constexpr Codec<sectab_carousel_id_dr_t> kCarouselId{0x13, sectab_DecodeCarouselIdDr, nullptr};
// The record holds pointers into its own allocation, so two equal records differ under memcmp and
// the generic helpers cannot compare them. The tests of this tag call sectab_GenAssociationTagDr
// directly instead.
constexpr Codec<sectab_association_tag_dr_t> kAssociationTag{0x14, sectab_DecodeAssociationTagDr,
                                                             nullptr};
constexpr Codec<sectab_network_name_dr_t> kNetworkName{0x40, sectab_DecodeNetworkNameDr,
                                                       sectab_GenNetworkNameDr};
constexpr Codec<sectab_service_list_dr_t> kServiceList{0x41, sectab_DecodeServiceListDr,
                                                       sectab_GenServiceListDr};
constexpr Codec<sectab_stuffing_dr_t> kStuffing{0x42, sectab_DecodeStuffingDr,
                                                sectab_GenStuffingDr};
constexpr Codec<sectab_sat_deliv_sys_dr_t> kSatDelivSys{0x43, sectab_DecodeSatDelivSysDr,
                                                        sectab_GenSatDelivSysDr};
constexpr Codec<sectab_cable_deliv_sys_dr_t> kCableDelivSys{0x44, sectab_DecodeCableDelivSysDr,
                                                            sectab_GenCableDelivSysDr};
constexpr Codec<sectab_vbi_data_dr_t> kVbiData{0x45, sectab_DecodeVBIDataDr, sectab_GenVBIDataDr};
constexpr Codec<sectab_bouquet_name_dr_t> kBouquetName{0x47, sectab_DecodeBouquetNameDr,
                                                       sectab_GenBouquetNameDr};
constexpr Codec<sectab_service_dr_t> kService{0x48, sectab_DecodeServiceDr, sectab_GenServiceDr};
constexpr Codec<sectab_country_availability_dr_t> kCountryAvailability{
    0x49, sectab_DecodeCountryAvailability, sectab_GenCountryAvailabilityDr};
constexpr Codec<sectab_linkage_dr_t> kLinkage{0x4A, sectab_DecodeLinkageDr, sectab_GenLinkageDr};
constexpr Codec<sectab_nvod_reference_dr_t> kNvodReference{0x4B, sectab_DecodeNVODReferenceDr,
                                                           sectab_GenNVODReferenceDr};
constexpr Codec<sectab_time_shifted_service_dr_t> kTimeShiftedService{
    0x4C, sectab_DecodeTimeShiftedServiceDr, sectab_GenTimeShiftedServiceDr};

// `unit` (hex) n times.
std::string rep(const std::string& unit, size_t n) {
  // Each copy is followed by a space, so another run of hex can be appended directly: rep("0001
  // 01", 2) gives "0001 01 0001 01 ". With n = 0 the result is an empty string, which the callers
  // use as an empty payload.
  std::string s;
  for (size_t i = 0; i < n; ++i) s += unit + " ";
  return s;
}

// "0x45" for tag 0x45, in traces.
std::string tag_name(uint8_t tag) {
  // "0x" plus two digits and the terminator take 5 of the 8 bytes.
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", tag);
  return buf;
}

// A zero-filled record owned by the test, built as a caller would.
template <class R>
std::unique_ptr<R, void (*)(void*)> blank() {
  // The zero fill matters beyond convenience: the helpers compare whole records with memcmp, so
  // array entries past a count, and any padding, must hold the same zeros as in a decoded record.
  // The deleter is free because the memory comes from calloc.
  return {static_cast<R*>(std::calloc(1, sizeof(R))), std::free};
}

// Normalised hex, as to_hex writes it.
std::string norm(const std::string& payload_hex) { return to_hex(hex(payload_hex)); }

// A raw descriptor owned by the test and what its codec decoded from it.
template <class R>
struct Decoded {
  // Keep this alive for as long as the record is read: the record is the one attached to this
  // descriptor. That is why the tests hold the whole result in a local before taking the pointer
  // out of it.
  DescriptorPtr descriptor;
  // Null when the decoder refused the payload. It is a plain pointer and must not be freed by the
  // test.
  R* record;
};
template <class R>
Decoded<R> decode_hex(const Codec<R>& codec, const std::string& payload_hex) {
  DescriptorPtr d = zdtest::descriptor(codec.tag, payload_hex);
  // Decoding has to happen before the return statement. Braced initialisers are evaluated left to
  // right, so a decode call placed after std::move(d) would find the owner already emptied. Moving
  // the owner leaves the descriptor itself where it is, so the record pointer stays good.
  R* record = codec.decode(d.get());
  return {std::move(d), record};
}

// generate(decode(bytes)) gives the bytes back, and decode(generate(record)) the record.
template <class R>
void expect_round_trip(const Codec<R>& codec, const std::string& payload_hex) {
  // The ASSERT macros below leave only this helper, not the calling test, so a failing payload
  // does not stop the later ones; the trace tells which payload it was.
  SCOPED_TRACE(tag_name(codec.tag) + ": " + payload_hex);
  const Decoded<R> raw = decode_hex(codec, payload_hex);
  R* record = raw.record;
  ASSERT_NE(record, nullptr);
  // The copy is not requested, so p_decoded stays null and the decode further down has to read the
  // generated bytes. With an attached copy it would return the cached record and the comparison
  // would prove nothing about the bytes.
  DescriptorPtr again(codec.generate(record, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->i_tag, codec.tag);
  // This holds only for payloads already in the form the generator writes, with reserved bits set
  // its way and no ignored trailing bytes. Other payloads belong in the rewriting test.
  EXPECT_EQ(to_hex(payload(again.get())), norm(payload_hex));
  EXPECT_EQ(again->p_decoded, nullptr);
  const R* back = codec.decode(again.get());
  ASSERT_NE(back, nullptr);
  // The whole record is compared, including the unused tail of its arrays, so a decoder that left
  // stray data past a count would fail here. It works only for records without pointers into their
  // own memory.
  EXPECT_EQ(std::memcmp(back, record, sizeof(R)), 0);
}

// The record generates these bytes (tag included) and, when `comes_back`, decodes back to
// itself.
template <class R>
void expect_generates(const Codec<R>& codec, R& record, const std::string& payload_hex,
                      bool comes_back = true) {
  // The record is passed by non-const reference because the generator may clamp it. The comparison
  // at the end therefore uses the record as it stands after the call, for example with a provider
  // name length of 252 where the test had set 255.
  DescriptorPtr d(codec.generate(&record, false));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->i_tag, codec.tag);
  EXPECT_EQ(to_hex(payload(d.get())), norm(payload_hex));
  // Callers pass false when a field is wider than its bits on the wire: the decoded record then
  // holds the masked value and cannot equal the original.
  if (!comes_back) return;
  const R* back = codec.decode(d.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back, &record, sizeof(R)), 0);
}

// Every decoder of this file, untyped, with a payload it accepts.
struct AnyDecoder {
  uint8_t tag;
  // One signature for all record types lets the tests loop over the decoders. The lambdas in the
  // table capture nothing, since the codecs are namespace constants, and so convert to this plain
  // pointer.
  void* (*decode)(sectab_descriptor_t*);
  // This payload must be accepted, as the wrong-tag and caching tests both require a successful
  // decode of it.
  const char* valid;
};
// Neighbours must have different tags, because the wrong-tag test hands each payload to the
// decoder of the following entry, wrapping round at the end. A tag used in the refused rows must
// also have an entry here, or the lookup aborts.
const AnyDecoder kDecoders[] = {
    {0x13, [](sectab_descriptor_t* d) -> void* { return kCarouselId.decode(d); }, "00000001 00"},
    {0x14, [](sectab_descriptor_t* d) -> void* { return kAssociationTag.decode(d); },
     "0001 0002 01 aa bb"},
    {0x40, [](sectab_descriptor_t* d) -> void* { return kNetworkName.decode(d); }, "41 42"},
    {0x41, [](sectab_descriptor_t* d) -> void* { return kServiceList.decode(d); }, "0001 01"},
    {0x42, [](sectab_descriptor_t* d) -> void* { return kStuffing.decode(d); }, "ff"},
    {0x43, [](sectab_descriptor_t* d) -> void* { return kSatDelivSys.decode(d); },
     "01234567 0192 e5 02750003"},
    {0x44, [](sectab_descriptor_t* d) -> void* { return kCableDelivSys.decode(d); },
     "03460000 0002 03 06875005"},
    {0x45, [](sectab_descriptor_t* d) -> void* { return kVbiData.decode(d); }, "01 01 c5"},
    {0x47, [](sectab_descriptor_t* d) -> void* { return kBouquetName.decode(d); }, "42 51"},
    {0x48, [](sectab_descriptor_t* d) -> void* { return kService.decode(d); }, "01 00 00"},
    {0x49, [](sectab_descriptor_t* d) -> void* { return kCountryAvailability.decode(d); },
     "80 444555"},
    {0x4A, [](sectab_descriptor_t* d) -> void* { return kLinkage.decode(d); }, "0001 0002 0003 01"},
    {0x4B, [](sectab_descriptor_t* d) -> void* { return kNvodReference.decode(d); },
     "0001 0002 0003"},
    {0x4C, [](sectab_descriptor_t* d) -> void* { return kTimeShiftedService.decode(d); }, "1234"},
};

const AnyDecoder& decoder_for(uint8_t tag) {
  for (const AnyDecoder& d : kDecoders)
    if (d.tag == tag) return d;
  // A row whose tag has no decoder is a mistake in the test itself, so the run stops instead of
  // passing over the row.
  std::abort();
}

// ---------------------------------------------------------------------------------------------
// The frame, for every decoder.

TEST(DvbNetFrame, NullDescriptorAndNullRecordGiveNull) {
  for (const AnyDecoder& d : kDecoders) EXPECT_EQ(d.decode(nullptr), nullptr) << tag_name(d.tag);
  // The generators take different record types, so they are called one by one instead of through
  // the table. Asking for a copy means the null record must be caught before anything is
  // duplicated from it.
  EXPECT_EQ(sectab_GenNetworkNameDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenServiceListDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenStuffingDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenSatDelivSysDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenCableDelivSysDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenVBIDataDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenBouquetNameDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenServiceDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenCountryAvailabilityDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenLinkageDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenNVODReferenceDr(nullptr, true), nullptr);
  EXPECT_EQ(sectab_GenTimeShiftedServiceDr(nullptr, true), nullptr);
}

// A payload that its own decoder accepts, under the tag of the next decoder of the list.
TEST(DvbNetFrame, WrongTagIsRefusedAndLeavesTheDescriptorUndecoded) {
  const size_t n = std::size(kDecoders);
  for (size_t i = 0; i < n; ++i) {
    const AnyDecoder& own = kDecoders[i];
    // The modulo pairs the last entry with the first: the 0x4C payload goes to the decoder for
    // 0x13.
    const AnyDecoder& other = kDecoders[(i + 1) % n];
    DescriptorPtr d = zdtest::descriptor(own.tag, own.valid);
    EXPECT_EQ(other.decode(d.get()), nullptr) << tag_name(other.tag) << " on " << tag_name(own.tag);
    // This must come before the decode by the right decoder, which fills p_decoded.
    EXPECT_EQ(d->p_decoded, nullptr);
    // Success here shows that the refusal above came from the tag and not from the payload.
    EXPECT_NE(own.decode(d.get()), nullptr) << tag_name(own.tag);
  }
}

// The second call returns the cached record without looking at the bytes: the payload is taken
// away (null, length 0) between the two calls.
TEST(DvbNetFrame, SecondDecodeReturnsTheCachedRecordAndReadsNoByte) {
  for (const AnyDecoder& dec : kDecoders) {
    SCOPED_TRACE(tag_name(dec.tag));
    DescriptorPtr d = zdtest::descriptor(dec.tag, dec.valid);
    void* first = dec.decode(d.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d->p_decoded, first);
    uint8_t* bytes = d->p_data;
    const uint8_t length = d->i_length;
    // From here until the fields are put back, a decoder that looked at the payload would meet a
    // null pointer and a zero length.
    d->p_data = nullptr;
    d->i_length = 0;
    // An EXPECT and not an ASSERT, so that a failure still reaches the two lines that restore the
    // payload.
    EXPECT_EQ(dec.decode(d.get()), first);
    // The descriptor gets its own buffer and length back before its owner releases it.
    d->p_data = bytes;
    d->i_length = length;
  }
}

struct RefusedRow {
  uint8_t tag;
  // An owned string, because several rows are put together with rep at run time.
  std::string payload;
  const char* why;
};

TEST(DvbNetDecode, RefusedPayloadsGiveNullAndStoreNothing) {
  // Several rows sit just past a limit that other tests show to be accepted. A linkage of type
  // 0x00 has 7 fixed bytes: 241 private bytes (248 in all) decode, 242 (249 in all) do not.
  // Hand-over 1 with origin 0 has 12 fixed bytes, and stops between 231 and 232 private bytes.
  const RefusedRow rows[] = {
      {0x13, "", "empty"},
      {0x13, "00000001", "carousel_id alone, no FormatID"},
      {0x14, "0001 0002", "four bytes"},
      {0x14, "0001 0002 05 aa bb", "selector runs past the descriptor"},
      {0x41, "", "empty"},
      {0x41, "0001", "not a multiple of 3"},
      {0x41, "0001 01 02", "four bytes"},
      {0x41, rep("0001 01", 64), "64 entries, 192 bytes"},
      {0x43, "01234567 0192 e5 027500", "ten bytes"},
      {0x44, "", "empty"},
      {0x44, "03460000 0002 03 068750", "ten bytes"},
      {0x45, "", "empty"},
      {0x45, "01 00", "two bytes"},
      {0x45, "01 05 c0 c0", "service length runs past the descriptor"},
      {0x45, "01 01 c5 02 03 c1", "second service runs past the descriptor"},
      {0x48, "", "empty"},
      {0x48, "01 00", "two bytes"},
      {0x49, "", "empty"},
      {0x49, "80 4445", "length minus 1 not a multiple of 3"},
      {0x49, "80" + rep("444555", 84), "84 codes, 253 bytes"},
      {0x4A, "", "empty"},
      {0x4A, "0001 0002 0003", "linkage_type missing"},
      {0x4A, "0001 0002 0003 08", "hand-over without byte 7"},
      {0x4A, "0001 0002 0003 08 1e 0010 00", "hand-over 1, origin 0, needs 12 bytes"},
      {0x4A, "0001 0002 0003 08 0e", "hand-over 0, origin 0, needs 10 bytes"},
      {0x4A, "0001 0002 0003 0d 1234", "event linkage, needs 10 bytes"},
      {0x4A, "0001 0002 0003 0d 1234 ff" + rep("00", 240), "event linkage of 250 bytes"},
      {0x4A, "0001 0002 0003 00" + rep("00", 242), "type 0x00 of 249 bytes"},
      {0x4A, "0001 0002 0003 08 1e 0010 0020" + rep("00", 232), "hand-over 1 origin 0, 244"},
      {0x4A, "0001 0002 0003 08 1f 0010" + rep("00", 236), "hand-over 1 origin 1, 246"},
      {0x4B, "", "empty"},
      {0x4B, "0001 0002 00", "five bytes"},
      {0x4B, "0001 0002 0003 00", "seven bytes"},
      {0x4C, "", "empty"},
      {0x4C, "12", "one byte"},
  };
  for (const RefusedRow& row : rows) {
    SCOPED_TRACE(tag_name(row.tag) + ": " + row.why);
    DescriptorPtr d = zdtest::descriptor(row.tag, row.payload);
    // The decoder is the one for the row's own tag, so a null result can only be due to the
    // payload.
    const AnyDecoder& dec = decoder_for(row.tag);
    EXPECT_EQ(dec.decode(d.get()), nullptr);
    // A refused payload must leave nothing in the cache. Otherwise the second call would return
    // that leftover as if the decoding had succeeded.
    EXPECT_EQ(d->p_decoded, nullptr);
    EXPECT_EQ(dec.decode(d.get()), nullptr);  // checked again, still refused
  }
}

// ---------------------------------------------------------------------------------------------
// Fields, per descriptor.

TEST(DvbNetCarouselId, PrivateBytesFollowTheRecordInItsAllocation) {
  // Four bytes of id leave 5 - 4 = 1 private byte, the shortest payload accepted; the id alone is
  // among the refused rows.
  auto got = decode_hex(kCarouselId, "00000007 01");
  const sectab_carousel_id_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_carousel_id, 7u);
  EXPECT_EQ(r->i_private_data_len, 1);
  // r + 1 is the address just past the record. Equality means that the bytes share the record's
  // allocation, so they live and end with it and must not be freed separately.
  EXPECT_EQ(r->p_private_data, reinterpret_cast<const uint8_t*>(r + 1));
  EXPECT_EQ(r->p_private_data[0], 0x01);

  auto again = decode_hex(kCarouselId, "12345678 00 aa bb");
  r = again.record;
  ASSERT_NE(r, nullptr);
  // Four different bytes prove the order: the first byte of the payload is the highest of the id.
  EXPECT_EQ(r->i_carousel_id, 0x12345678u);
  ASSERT_EQ(r->i_private_data_len, 3);
  EXPECT_EQ(to_hex(r->p_private_data, 3), norm("00 aa bb"));
}

TEST(DvbNetAssociationTag, SelectorThenPrivateBytesFollowTheRecord) {
  // Ten bytes: two for the tag, two for the use, one for the selector length (2), two of selector.
  // The private data is what remains, 10 - 5 - 2 = 3 bytes.
  auto got = decode_hex(kAssociationTag, "000b 0001 02 aabb ccdd ee");
  const sectab_association_tag_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_association_tag, 0x000b);
  EXPECT_EQ(r->i_use, 1);
  ASSERT_EQ(r->i_selector_len, 2);
  EXPECT_EQ(r->p_selector, reinterpret_cast<const uint8_t*>(r + 1));
  EXPECT_EQ(to_hex(r->p_selector, 2), norm("aabb"));
  ASSERT_EQ(r->i_private_data_len, 3);
  // The two runs lie back to back after the record, so the private data starts where the selector
  // ends.
  EXPECT_EQ(r->p_private_data, r->p_selector + 2);
  EXPECT_EQ(to_hex(r->p_private_data, 3), norm("ccddee"));
}

// An empty selector and no private bytes are valid (ISO/IEC 13818-6) and common in object
// carousels: such descriptors decode, and every decoded one generates its own bytes again.
TEST(DvbNetAssociationTag, EmptyRunsDecodeAndEveryPayloadRegenerates) {
  const struct {
    const char* payload;
    uint8_t selector, private_bytes;
  } rows[] = {
      {"000b 0001 00", 0, 0},
      {"000b 0001 00 aa", 0, 1},
      {"000b 0001 02 aabb", 2, 0},
      {"000b 0001 02 aabb ccdd ee", 2, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.payload);
    auto got = decode_hex(kAssociationTag, row.payload);
    const sectab_association_tag_dr_t* r = got.record;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->i_selector_len, row.selector);
    EXPECT_EQ(r->i_private_data_len, row.private_bytes);
    // The cast is needed because the generator takes a non-const record, while the test only wants
    // to read the decoded one.
    DescriptorPtr plain(
        sectab_GenAssociationTagDr(const_cast<sectab_association_tag_dr_t*>(r), false));
    ASSERT_TRUE(plain);
    EXPECT_EQ(to_hex(plain->p_data, plain->i_length), norm(row.payload));
    DescriptorPtr copy(
        sectab_GenAssociationTagDr(const_cast<sectab_association_tag_dr_t*>(r), true));
    ASSERT_TRUE(copy);
    const auto* dup = static_cast<const sectab_association_tag_dr_t*>(copy->p_decoded);
    ASSERT_NE(dup, nullptr);
    // A byte-for-byte copy of the record would leave p_selector pointing into the source record's
    // memory. The duplicate must point into its own allocation to remain usable once the source is
    // gone.
    EXPECT_EQ(dup->p_selector, reinterpret_cast<const uint8_t*>(dup + 1));
    // The contents are compared through the pointers, as the pointers themselves have to differ
    // between the two records.
    EXPECT_EQ(to_hex(dup->p_private_data, dup->i_private_data_len),
              to_hex(r->p_private_data, r->i_private_data_len));
  }
}

TEST(DvbNetAssociationTag, GeneratorRefusesWhatADescriptorCannotCarry) {
  // Both runs may share one buffer because the generator only reads them, and 255 bytes cover the
  // longer run of 201.
  uint8_t bytes[255] = {};
  sectab_association_tag_dr_t r{1, 2, 201, bytes, 50, bytes};
  EXPECT_EQ(sectab_GenAssociationTagDr(&r, false), nullptr);  // 5 + 251 bytes
  // 5 + 201 + 49 = 255, the largest length that the 8-bit length field can hold.
  r.i_private_data_len = 49;
  DescriptorPtr g(sectab_GenAssociationTagDr(&r, false));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->i_length, 255);
  // The selector length is still 201, so a null pointer here promises bytes that do not exist, and
  // the generator refuses.
  r.p_selector = nullptr;
  EXPECT_EQ(sectab_GenAssociationTagDr(&r, false), nullptr);
}

TEST(DvbNetNames, WholePayloadIsTheNameAtEveryLength) {
  // 0 checks that an empty payload is a valid empty name and not a refusal; 255 is the longest
  // payload a descriptor can have. The same bytes go through three codecs because their layouts
  // are the same: no header, the length is that of the payload.
  for (size_t n : {0u, 1u, 3u, 255u}) {
    const std::string bytes = rep("4e", n);
    auto got_net = decode_hex(kNetworkName, bytes);
    auto got_bouquet = decode_hex(kBouquetName, bytes);
    auto got_stuffing = decode_hex(kStuffing, bytes);
    const sectab_network_name_dr_t* net = got_net.record;
    const sectab_bouquet_name_dr_t* bouquet = got_bouquet.record;
    const sectab_stuffing_dr_t* stuffing = got_stuffing.record;
    ASSERT_TRUE(net && bouquet && stuffing) << n;
    EXPECT_EQ(net->i_name_length, n);
    EXPECT_EQ(bouquet->i_name_length, n);
    EXPECT_EQ(stuffing->i_stuffing_length, n);
    EXPECT_EQ(to_hex(net->i_name_byte, n), to_hex(hex(bytes)));
    EXPECT_EQ(to_hex(bouquet->i_char, n), to_hex(hex(bytes)));
    EXPECT_EQ(to_hex(stuffing->i_stuffing_byte, n), to_hex(hex(bytes)));
  }
}

TEST(DvbNetServiceList, EntriesOfThreeBytesUpTo63) {
  auto got = decode_hex(kServiceList, "1234 19 abcd 01");
  const sectab_service_list_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  // Six bytes at three per entry make two services.
  ASSERT_EQ(r->i_service_count, 2);
  EXPECT_EQ(r->i_service[0].i_service_id, 0x1234);
  EXPECT_EQ(r->i_service[0].i_service_type, 0x19);
  EXPECT_EQ(r->i_service[1].i_service_id, 0xabcd);
  EXPECT_EQ(r->i_service[1].i_service_type, 0x01);

  // 62 repeated entries plus a distinct last one give 63 entries in 189 bytes, the most that is
  // accepted. The distinct values show that the last slot was really read from the end of the
  // payload.
  auto again = decode_hex(kServiceList, rep("0001 02", 62) + "fffe 0c");
  r = again.record;
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->i_service_count, 63);
  EXPECT_EQ(r->i_service[62].i_service_id, 0xfffe);
  EXPECT_EQ(r->i_service[62].i_service_type, 0x0c);
  EXPECT_EQ(r->i_service[63].i_service_id, 0);  // zero-filled past the count
}

TEST(DvbNetSatDelivSys, FieldsOfTheFirstElevenBytes) {
  // The second payload has a twelfth byte, which must change nothing. Fewer than eleven bytes are
  // refused.
  for (const char* bytes : {"01234567 0192 e5 02750003", "01234567 0192 e5 02750003 ff"}) {
    SCOPED_TRACE(bytes);
    auto got = decode_hex(kSatDelivSys, bytes);
    const sectab_sat_deliv_sys_dr_t* r = got.record;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->i_frequency, 0x01234567u);
    EXPECT_EQ(r->i_orbital_position, 0x0192);
    // 0xe5 is 1 11 00 1 01 in binary: flag 1, polarization 3, roll-off 0, modulation system 1,
    // modulation type 1.
    EXPECT_EQ(r->i_west_east_flag, 1);
    EXPECT_EQ(r->i_polarization, 3);
    EXPECT_EQ(r->i_roll_off, 0);
    EXPECT_EQ(r->i_modulation_system, 1);
    EXPECT_EQ(r->i_modulation_type, 1);
    // The last four bytes, 0x02750003, are split 28 to 4: the upper 28 bits are the symbol rate as
    // written, without conversion, and the low 4 bits are the inner FEC.
    EXPECT_EQ(r->i_symbol_rate, 0x0275000u);
    EXPECT_EQ(r->i_fec_inner, 3);
  }
}

TEST(DvbNetCableDelivSys, FieldsOfTheFirstElevenBytesReservedIgnored) {
  // The payloads differ in the 12 bits above the outer FEC, 0x0002 against 0xfff2, and in a
  // twelfth byte. Both must give an outer FEC of 2.
  for (const char* bytes : {"03460000 0002 03 06875005", "03460000 fff2 03 06875005 00"}) {
    SCOPED_TRACE(bytes);
    auto got = decode_hex(kCableDelivSys, bytes);
    const sectab_cable_deliv_sys_dr_t* r = got.record;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->i_frequency, 0x03460000u);
    EXPECT_EQ(r->i_fec_outer, 2);
    EXPECT_EQ(r->i_modulation, 3);
    EXPECT_EQ(r->i_symbol_rate, 0x0687500u);
    EXPECT_EQ(r->i_fec_inner, 5);
  }
}

TEST(DvbNetVbiData, LinesForIds1To7AndReservedBytesSkippedForOthers) {
  auto got = decode_hex(kVbiData, "01 02 e5 c7 10 03 00 11 22");
  const sectab_vbi_data_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->i_services_number, 2);
  EXPECT_EQ(r->p_services[0].i_data_service_id, 1);
  ASSERT_EQ(r->p_services[0].i_lines, 2);
  // A line byte has two reserved bits, the parity bit and a 5-bit offset. 0xe5 is 11 1 00101, so
  // parity is set and the offset is 5; 0xc7 is 11 0 00111, so parity is clear and the offset is 7.
  EXPECT_TRUE(r->p_services[0].p_lines[0].b_field_parity);
  EXPECT_EQ(r->p_services[0].p_lines[0].i_line_offset, 5);
  EXPECT_FALSE(r->p_services[0].p_lines[1].b_field_parity);
  EXPECT_EQ(r->p_services[0].p_lines[1].i_line_offset, 7);
  EXPECT_EQ(r->p_services[1].i_data_service_id, 0x10);
  // For an id without lines i_lines still holds the length byte. The generator needs it to write
  // the same number of reserved bytes again.
  EXPECT_EQ(r->p_services[1].i_lines, 3);
  EXPECT_EQ(r->p_services[1].p_lines[0].i_line_offset, 0);  // reserved bytes are not lines
}

TEST(DvbNetVbiData, ServiceCountAndTrailingByte) {
  // A single byte after the last service is too short for another one and is ignored.
  auto got = decode_hex(kVbiData, "01 01 c5 ff");
  const sectab_vbi_data_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  // A service needs at least its id and its length, two bytes, before the decoder starts on it.
  EXPECT_EQ(r->i_services_number, 1);
  // 86 empty services: the record takes 85.
  auto again = decode_hex(kVbiData, rep("04 00", 86));
  r = again.record;
  ASSERT_NE(r, nullptr);
  // The surplus service is dropped and the decoding succeeds. The service list behaves
  // differently: one entry too many there refuses the whole descriptor.
  EXPECT_EQ(r->i_services_number, 85);
}

struct ServiceRow {
  std::string payload;
  // The length expected in the record after the cap at 252. It can be non-zero while the bytes
  // stay empty, when the announced name does not fit in the payload.
  uint8_t provider_length;
  std::string provider;  // hex of the provider bytes (the rest reads 0)
  uint8_t name_length;
  std::string name;
};

// Name lengths that run past the descriptor stop the decoding at that point: the record keeps
// the length read, with zero bytes, and is attached.
TEST(DvbNetService, NamesAndPartialRecordsThatStayAttached) {
  // In the last row the name length byte is 0xfe, 254, and is capped to 252. Exactly 252 bytes
  // remain after the 3 header bytes, so the name is read in full. The cap thus comes before the
  // check against the end of the descriptor.
  const ServiceRow rows[] = {
      {"01 03 414243 04 54562031", 3, "414243", 4, "54562031"},
      {"19 00 00", 0, "", 0, ""},
      {"01 0a 414243", 10, "", 0, ""},     // provider name runs past
      {"01 ff 414243", 252, "", 0, ""},    // capped at 252, runs past
      {"01 02 4142", 2, "4142", 0, ""},    // no room for the service name length
      {"01 01 41 05 54", 1, "41", 5, ""},  // service name runs past
      {"01 00 fe" + rep("53", 252), 0, "", 252, rep("53", 252)},
  };
  for (const ServiceRow& row : rows) {
    // The trace is cut to 40 characters because one row is several hundred long.
    SCOPED_TRACE(row.payload.substr(0, 40));
    auto got = decode_hex(kService, row.payload);
    const sectab_service_dr_t* r = got.record;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(got.descriptor->p_decoded, r);
    EXPECT_EQ(r->i_service_type, hex(row.payload)[0]);
    EXPECT_EQ(r->i_service_provider_name_length, row.provider_length);
    EXPECT_EQ(r->i_service_name_length, row.name_length);
    Bytes provider = hex(row.provider), name = hex(row.name);
    // The expected bytes are padded with zeros to the size compared, so the whole array is
    // checked. For "01 0a 414243" this demands 252 zeros: the three bytes that are present must
    // not be copied.
    provider.resize(252, 0);
    name.resize(252, 0);
    EXPECT_EQ(to_hex(r->i_service_provider_name, 252), to_hex(provider));
    EXPECT_EQ(to_hex(r->i_service_name, 252), to_hex(name));
    // A partial record counts as decoded: the next call returns the same pointer from the cache.
    EXPECT_EQ(kService.decode(got.descriptor.get()), r);
  }
}

TEST(DvbNetCountryAvailability, FlagAndCodes) {
  auto got = decode_hex(kCountryAvailability, "80 444555 465241");
  const sectab_country_availability_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->b_country_availability_flag);
  // One flag byte, then three bytes per code: (7 - 1) / 3 = 2.
  ASSERT_EQ(r->i_code_count, 2);
  EXPECT_EQ(to_hex(r->p_codes[0].i_iso_3166_code, 3), norm("444555"));
  EXPECT_EQ(to_hex(r->p_codes[1].i_iso_3166_code, 3), norm("465241"));

  auto no_codes = decode_hex(kCountryAvailability, "7f");  // reserved bits ignored
  r = no_codes.record;
  ASSERT_NE(r, nullptr);
  // 0x7f has every bit set except the top one, which alone is the flag.
  EXPECT_FALSE(r->b_country_availability_flag);
  EXPECT_EQ(r->i_code_count, 0);

  auto most = decode_hex(kCountryAvailability, "00" + rep("414243", 83));
  r = most.record;
  ASSERT_NE(r, nullptr);
  // 1 + 83 * 3 = 250 bytes. One more code would make 253, which the refused rows cover.
  EXPECT_EQ(r->i_code_count, 83);
  EXPECT_EQ(to_hex(r->p_codes[82].i_iso_3166_code, 3), norm("414243"));
}

struct LinkageRow {
  std::string payload;
  // Fields that the linkage type does not carry are expected as 0, so each row also checks that
  // absent fields are not filled from the private data.
  uint8_t type, handover, origin;
  uint16_t network_id, initial_service_id, target_event_id;
  bool listed, simulcast;
  size_t private_length;
};

TEST(DvbNetLinkage, FixedPartByTypeThenPrivateData) {
  // Six bytes of ids, the same for all rows. The linkage type follows as the seventh byte and
  // decides the layout of the rest.
  const std::string head = "1234 5678 9abc ";
  // In a hand-over (0x08) the next byte has the type in its high 4 bits and the origin in its
  // lowest bit: 0x31 is type 3, origin 1. The rows with types 1 and 3 carry network_id, those with
  // 0 and 4 do not. Origin 0 adds initial_service_id. In an event linkage (0x0d) the byte after
  // the event id has "listed" in bit 7 and "simulcast" in bit 6, so 0x80 is listed only.
  const LinkageRow rows[] = {
      {head + "01 aabb", 0x01, 0, 0, 0, 0, 0, false, false, 2},
      {head + "08 1e 0010 0020 cc", 0x08, 1, 0, 0x10, 0x20, 0, false, false, 1},
      {head + "08 31 0010 dd", 0x08, 3, 1, 0x10, 0, 0, false, false, 1},
      {head + "08 40 0020", 0x08, 4, 0, 0, 0x20, 0, false, false, 0},
      {head + "08 0f", 0x08, 0, 1, 0, 0, 0, false, false, 0},
      {head + "0d 4321 80", 0x0D, 0, 0, 0, 0, 0x4321, true, false, 0},
      {head + "0d 4321 7f ee", 0x0D, 0, 0, 0, 0, 0x4321, false, true, 1},
      {head + "00" + rep("01", 241), 0x00, 0, 0, 0, 0, 0, false, false, 241},
      {head + "0d 4321 ff" + rep("01", 235), 0x0D, 0, 0, 0, 0, 0x4321, true, true, 235},
      {head + "08 1e 0010 0020" + rep("01", 231), 0x08, 1, 0, 0x10, 0x20, 0, false, false, 231},
      {head + "08 1f 0010" + rep("01", 235), 0x08, 1, 1, 0x10, 0, 0, false, false, 235},
      // a hand-over without network_id has no upper limit below 255 bytes
      {head + "08 0f" + rep("01", 247), 0x08, 0, 1, 0, 0, 0, false, false, 247},
  };
  for (const LinkageRow& row : rows) {
    SCOPED_TRACE(row.payload.substr(0, 40));
    auto got = decode_hex(kLinkage, row.payload);
    const sectab_linkage_dr_t* r = got.record;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->i_transport_stream_id, 0x1234);
    EXPECT_EQ(r->i_original_network_id, 0x5678);
    EXPECT_EQ(r->i_service_id, 0x9abc);
    EXPECT_EQ(r->i_linkage_type, row.type);
    EXPECT_EQ(r->i_handover_type, row.handover);
    EXPECT_EQ(r->i_origin_type, row.origin);
    EXPECT_EQ(r->i_network_id, row.network_id);
    EXPECT_EQ(r->i_initial_service_id, row.initial_service_id);
    EXPECT_EQ(r->i_target_event_id, row.target_event_id);
    EXPECT_EQ(r->b_target_listed, row.listed);
    EXPECT_EQ(r->b_event_simulcast, row.simulcast);
    ASSERT_EQ(r->i_private_data_length, row.private_length);
    const Bytes all = hex(row.payload);
    // The private data is the tail of the payload, so the expected bytes start at the payload size
    // less the private length.
    EXPECT_EQ(to_hex(r->i_private_data, row.private_length),
              to_hex(all.data() + all.size() - row.private_length, row.private_length));
  }
}

TEST(DvbNetNvodReference, EntriesOfSixBytes) {
  auto got = decode_hex(kNvodReference, "0001 0002 0003 1111 2222 3333");
  const sectab_nvod_reference_dr_t* r = got.record;
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->i_references, 2);
  EXPECT_EQ(r->p_nvod_references[0].i_transport_stream_id, 1);
  EXPECT_EQ(r->p_nvod_references[0].i_original_network_id, 2);
  EXPECT_EQ(r->p_nvod_references[0].i_service_id, 3);
  EXPECT_EQ(r->p_nvod_references[1].i_transport_stream_id, 0x1111);
  EXPECT_EQ(r->p_nvod_references[1].i_original_network_id, 0x2222);
  EXPECT_EQ(r->p_nvod_references[1].i_service_id, 0x3333);

  // 42 * 6 = 252 bytes; a 43rd entry would need 258 and cannot fit a descriptor.
  auto again = decode_hex(kNvodReference, rep("0102 0304 0506", 42));
  r = again.record;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_references, 42);
}

TEST(DvbNetTimeShiftedService, ReferenceServiceIdBytesPastTheSecondIgnored) {
  for (const char* bytes : {"1234", "1234 ff"}) {
    auto got = decode_hex(kTimeShiftedService, bytes);
    const sectab_time_shifted_service_dr_t* r = got.record;
    ASSERT_NE(r, nullptr) << bytes;
    EXPECT_EQ(r->i_ref_service_id, 0x1234);
  }
}

// ---------------------------------------------------------------------------------------------
// Generators: records -> bytes.

TEST(DvbNetGenerate, NamesAndStuffing) {
  auto net = blank<sectab_network_name_dr_t>();
  // The record is still all zero, which is a valid name of length 0: the result is an empty
  // descriptor and not null.
  expect_generates(kNetworkName, *net, "");
  net->i_name_length = 3;
  // Only the three letters are copied, without a terminator: i_name_length alone marks the end of
  // the name.
  std::memcpy(net->i_name_byte, "ABC", 3);
  expect_generates(kNetworkName, *net, "414243");

  auto bouquet = blank<sectab_bouquet_name_dr_t>();
  bouquet->i_name_length = 255;
  std::memset(bouquet->i_char, 'B', 255);
  expect_generates(kBouquetName, *bouquet, rep("42", 255));

  auto stuffing = blank<sectab_stuffing_dr_t>();
  stuffing->i_stuffing_length = 2;
  std::memset(stuffing->i_stuffing_byte, 0xFF, 2);
  expect_generates(kStuffing, *stuffing, "ffff");
}

// Oversized counts are refused, not clamped: the caller's record is left as it was.
TEST(DvbNetGenerate, ServiceListAndCountryAvailabilityRefuseOversizedCounts) {
  auto list = blank<sectab_service_list_dr_t>();
  list->i_service_count = 63;
  // All 64 slots are filled although the count is 63, so the length check would show an extra
  // entry being written. The filled last slot is also why expect_generates is not used: a decoded
  // record has zeros there and would not compare equal.
  for (int i = 0; i < 64; ++i) list->i_service[i] = {static_cast<uint16_t>(0x100 + i), 0x01};
  DescriptorPtr d(kServiceList.generate(list.get(), false));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->i_tag, 0x41);
  EXPECT_EQ(d->i_length, 189);
  // The first two entries, id 0x0100 then 0x0101, each followed by type 0x01.
  EXPECT_EQ(to_hex(d->p_data, 6), norm("010001010101"));
  list->i_service_count = 64;
  // 64 entries are 192 bytes and would fit a descriptor, so the refusal comes from the limit of 63
  // entries and not from the size.
  EXPECT_EQ(kServiceList.generate(list.get(), true), nullptr);
  EXPECT_EQ(list->i_service_count, 64);

  auto countries = blank<sectab_country_availability_dr_t>();
  countries->i_code_count = 1;
  std::memcpy(countries->p_codes[0].i_iso_3166_code, "DEU", 3);
  // The flag is false and the seven reserved bits are written as 0, hence 00; with the flag set
  // the byte becomes 80.
  expect_generates(kCountryAvailability, *countries, "00 444555");
  countries->b_country_availability_flag = true;
  expect_generates(kCountryAvailability, *countries, "80 444555");
  countries->i_code_count = 83;
  DescriptorPtr full(kCountryAvailability.generate(countries.get(), false));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->i_tag, 0x49);
  // 1 + 83 * 3. The codes after the first are still zero, so only the tag and the length are
  // checked.
  EXPECT_EQ(full->i_length, 250);
  countries->i_code_count = 84;
  EXPECT_EQ(kCountryAvailability.generate(countries.get(), true), nullptr);
  EXPECT_EQ(countries->i_code_count, 84);
}

TEST(DvbNetGenerate, DeliverySystemsMaskSubByteFieldsAndWriteTheirReservedBits) {
  auto sat = blank<sectab_sat_deliv_sys_dr_t>();
  sat->i_frequency = 0x01234567;
  sat->i_orbital_position = 0x0192;
  sat->i_west_east_flag = 1;
  sat->i_polarization = 2;
  sat->i_roll_off = 1;
  sat->i_modulation_system = 1;
  sat->i_modulation_type = 2;
  sat->i_symbol_rate = 0x0275000;
  sat->i_fec_inner = 3;
  // 0xce is 1 10 01 1 10 in binary: flag 1, polarization 2, roll-off 1, system 1, type 2.
  expect_generates(kSatDelivSys, *sat, "01234567 0192 ce 02750003");
  // wider than their fields: each is masked
  sat->i_west_east_flag = 3;
  sat->i_polarization = 7;
  sat->i_roll_off = 5;
  sat->i_modulation_system = 2;
  sat->i_modulation_type = 6;
  sat->i_fec_inner = 0x1F;
  // Masking gives flag 3 & 1 = 1, polarization 7 & 3 = 3, roll-off 5 & 3 = 1, system 2 & 1 = 0 and
  // type 6 & 3 = 2, that is 1 11 01 0 10 or 0xea. The inner FEC 0x1F becomes 0xF; unmasked, its
  // extra bit would spill into the symbol rate.
  expect_generates(kSatDelivSys, *sat, "01234567 0192 ea 0275000f", false);

  auto cable = blank<sectab_cable_deliv_sys_dr_t>();
  cable->i_frequency = 0x03460000;
  cable->i_fec_outer = 0xF;
  cable->i_modulation = 3;
  cable->i_symbol_rate = 0x0687500;
  cable->i_fec_inner = 5;
  // The 12 reserved bits above the outer FEC are written as 0. The value 0xF fits its 4 bits, so
  // here the record does come back.
  expect_generates(kCableDelivSys, *cable, "03460000 000f 03 06875005");
}

TEST(DvbNetGenerate, VbiDataLinesAndReservedBytes) {
  auto vbi = blank<sectab_vbi_data_dr_t>();
  vbi->i_services_number = 2;
  vbi->p_services[0].i_data_service_id = 1;
  vbi->p_services[0].i_lines = 2;
  vbi->p_services[0].p_lines[0] = {true, 5};
  vbi->p_services[0].p_lines[1] = {false, 7};
  vbi->p_services[1].i_data_service_id = 0x10;
  vbi->p_services[1].i_lines = 3;
  // The two reserved bits of a line byte are written as 1: 0xc0 + 0x20 for the parity + 5 gives
  // e5. The service with id 0x10 has no lines to write, so its three bytes come out as ff.
  expect_generates(kVbiData, *vbi, "01 02 e5 c7 10 03 ffffff");
}

// 85 services of one line each fill 255 bytes exactly; a count above 85 is clamped in the
// caller's record.
TEST(DvbNetGenerate, VbiDataClampsTheServiceCountTo85) {
  auto vbi = blank<sectab_vbi_data_dr_t>();
  // Every slot gets id 7 and one line with parity set and offset 31, which encodes as 0xff.
  // Filling the whole array means a count of 86 is the only thing out of range.
  for (auto& s : vbi->p_services) s = {7, 1, {{true, 0x1F}}};
  vbi->i_services_number = 86;
  DescriptorPtr d(kVbiData.generate(vbi.get(), false));
  EXPECT_EQ(vbi->i_services_number, 85);
  ASSERT_TRUE(d);
  EXPECT_EQ(to_hex(payload(d.get())), norm(rep("07 01 ff", 85)));
}

// Services that together exceed 255 bytes: whole services are carried in order while they fit.
TEST(DvbNetGenerate, VbiDataOverOneDescriptorCarriesWholeServicesWhileTheyFit) {
  auto vbi = blank<sectab_vbi_data_dr_t>();
  vbi->i_services_number = 3;
  // Each service takes 2 + 100 = 102 bytes. Two make 204; the third would bring the total to 306,
  // so it is left out whole and not cut short.
  for (int i = 0; i < 3; ++i) vbi->p_services[i] = {static_cast<uint8_t>(i + 1), 100, {}};
  DescriptorPtr d(kVbiData.generate(vbi.get(), false));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->i_length, 204);
  // Unlike a count above 85, services left out for lack of room do not alter the caller's record.
  // The caller can only tell from the descriptor.
  EXPECT_EQ(vbi->i_services_number, 3);
  const sectab_vbi_data_dr_t* back = kVbiData.decode(d.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->i_services_number, 2);
  EXPECT_EQ(back->p_services[1].i_data_service_id, 2);

  // A service that can never fit (255 lines, 257 bytes) leaves an empty descriptor.
  vbi->i_services_number = 1;
  vbi->p_services[0].i_lines = 255;
  DescriptorPtr empty(kVbiData.generate(vbi.get(), false));
  ASSERT_TRUE(empty);
  // The result is a descriptor and not null, yet it cannot be decoded again: the decoder for this
  // tag refuses an empty payload.
  EXPECT_EQ(empty->i_length, 0);
}

TEST(DvbNetGenerate, ServiceNamesClampedAndRefusedBeyondOneDescriptor) {
  auto service = blank<sectab_service_dr_t>();
  service->i_service_type = 0x01;
  service->i_service_provider_name_length = 3;
  std::memcpy(service->i_service_provider_name, "ABC", 3);
  service->i_service_name_length = 4;
  std::memcpy(service->i_service_name, "TV 1", 4);
  expect_generates(kService, *service, "01 03 414243 04 54562031");

  // 255 is clamped to 252 in the caller's record, which then fills a whole descriptor.
  std::memset(service->i_service_provider_name, 'P', 252);
  // The name array must be cleared, not just its length: the earlier "TV 1" would stay in the
  // record while the decoded one has zeros there, and the memcmp in expect_generates would fail.
  std::memset(service->i_service_name, 0, 252);
  service->i_service_provider_name_length = 255;
  service->i_service_name_length = 0;
  // 1 + 1 + 252 + 1 = 255 bytes; 0xfc is the clamped length and the final 00 is the length of the
  // empty service name.
  expect_generates(kService, *service, "01 fc" + rep("50", 252) + "00");
  EXPECT_EQ(service->i_service_provider_name_length, 252);

  // Names that together exceed 252 bytes cannot be carried: null, clamps still written back.
  service->i_service_provider_name_length = 200;
  // 200 + 53 = 253 bytes of names plus 3 bytes of type and lengths make 256, one too many.
  service->i_service_name_length = 53;
  EXPECT_EQ(kService.generate(service.get(), true), nullptr);
  service->i_service_provider_name_length = 255;
  service->i_service_name_length = 255;
  EXPECT_EQ(kService.generate(service.get(), true), nullptr);
  // Each length is clamped on its own before the sum is checked, so both are 252 in the record
  // even though nothing was generated.
  EXPECT_EQ(service->i_service_provider_name_length, 252);
  EXPECT_EQ(service->i_service_name_length, 252);
}

TEST(DvbNetGenerate, LinkageFixedPartsAndTheLimitOf255) {
  auto link = blank<sectab_linkage_dr_t>();
  link->i_transport_stream_id = 0x0001;
  link->i_original_network_id = 0x0002;
  link->i_service_id = 0x0003;
  link->i_linkage_type = 0x08;
  link->i_handover_type = 1;
  link->i_network_id = 0x0010;
  link->i_initial_service_id = 0x0020;
  link->i_private_data_length = 1;
  link->i_private_data[0] = 0xcc;
  // Byte 7 is 0x1e: type 1 in the high 4 bits, three reserved bits written as 1, origin 0 in the
  // lowest bit.
  expect_generates(kLinkage, *link, "0001 0002 0003 08 1e 0010 0020 cc");
  link->i_origin_type = 1;
  // With origin 1 this field is not written. A value left in it would be lost on the way and the
  // decoded record would differ.
  link->i_initial_service_id = 0;
  expect_generates(kLinkage, *link, "0001 0002 0003 08 1f 0010 cc");
  // The presence of network_id follows the hand-over type as written (4 bits).
  link->i_handover_type = 0x12;
  // 0x12 is cut to 4 bits and written as type 2, which carries network_id. The decoder returns 2
  // and not 0x12, so the record is not compared.
  expect_generates(kLinkage, *link, "0001 0002 0003 08 2f 0010 cc", false);

  auto event = blank<sectab_linkage_dr_t>();
  event->i_linkage_type = 0x0D;
  event->i_target_event_id = 0x4321;
  event->b_target_listed = true;
  // 0xbf is the listed bit set, the simulcast bit clear and six reserved bits written as 1.
  expect_generates(kLinkage, *event, "0000 0000 0000 0d 4321 bf");
  // An event linkage has 10 fixed bytes, so 245 private bytes fill the 255 exactly and 246 are
  // refused, again without touching the caller's count.
  event->i_private_data_length = 245;
  DescriptorPtr d(kLinkage.generate(event.get(), false));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->i_length, 255);
  event->i_private_data_length = 246;
  EXPECT_EQ(kLinkage.generate(event.get(), true), nullptr);
  EXPECT_EQ(event->i_private_data_length, 246);

  auto plain = blank<sectab_linkage_dr_t>();
  plain->i_linkage_type = 0x01;
  // Here only 7 bytes are fixed, which leaves room for 248. Only the generator is tested at this
  // size, since the decoder has lower limits: it refuses type 0x00 with 242 private bytes.
  plain->i_private_data_length = 248;
  DescriptorPtr full(kLinkage.generate(plain.get(), false));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->i_length, 255);
  plain->i_private_data_length = 249;
  EXPECT_EQ(kLinkage.generate(plain.get(), false), nullptr);
}

// 43 entries (258 bytes) do not fit one descriptor: the first 42 are carried, and the caller's
// count is clamped to the record's 43.
TEST(DvbNetGenerate, NvodReferenceClampsTo43AndCarries42) {
  auto nvod = blank<sectab_nvod_reference_dr_t>();
  // Slots beyond the number asked for keep their zeros, which the two-entry case relies on when
  // the decoded record is compared with this one.
  auto fill = [&](int entries) {
    for (int i = 0; i < entries; ++i)
      nvod->p_nvod_references[i] = {static_cast<uint16_t>(i), 0x2222,
                                    static_cast<uint16_t>(0xff00 + i)};
  };
  fill(2);
  nvod->i_references = 2;
  expect_generates(kNvodReference, *nvod, "0000 2222 ff00 0001 2222 ff01");
  fill(43);
  for (int count : {43, 50}) {
    // Set again on each pass, as the generator writes the clamped count back. 43 is within the
    // record and stays as it is; 50 is brought down to 43. Both yield the same 42 entries.
    nvod->i_references = static_cast<uint8_t>(count);
    DescriptorPtr d(kNvodReference.generate(nvod.get(), false));
    EXPECT_EQ(nvod->i_references, 43);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->i_length, 252);
    // Offset 246 is 41 * 6, the start of the last entry carried. Its index 41 is 0x29, seen in
    // both the first and the last id.
    EXPECT_EQ(to_hex(d->p_data + 246, 6), norm("00292222ff29"));
  }
}

TEST(DvbNetGenerate, TimeShiftedService) {
  auto shifted = blank<sectab_time_shifted_service_dr_t>();
  shifted->i_ref_service_id = 0xbeef;
  expect_generates(kTimeShiftedService, *shifted, "beef");
}

// ---------------------------------------------------------------------------------------------
// Round trips and copies.

TEST(DvbNetRoundTrip, ValidBytesRegenerateAndRecordsComeBack) {
  // The payloads here and below must already be in the generator's form, or the byte comparison in
  // expect_round_trip fails. The explicit std::string gives the braced list a single element type
  // alongside the result of rep.
  for (const std::string& p : {std::string(""), std::string("4e 54"), rep("4e", 255)}) {
    expect_round_trip(kNetworkName, p);
    expect_round_trip(kBouquetName, p);
    expect_round_trip(kStuffing, p);
  }
  for (const std::string& p :
       {std::string("0001 01"), std::string("1234 19 ffff 0c"), rep("0101 02", 63)})
    expect_round_trip(kServiceList, p);
  // All ones and all zeros both come back, because every bit of these eleven bytes belongs to a
  // field.
  for (const char* p :
       {"01234567 0192 e5 02750003", "ffffffff ffff ff ffffffff", "00000000 0000 00 00000000"})
    expect_round_trip(kSatDelivSys, p);
  // The all-ones case keeps 000f in the middle: the 12 reserved bits are regenerated as 0.
  for (const char* p : {"03460000 0002 03 06875005", "ffffffff 000f ff ffffffff"})
    expect_round_trip(kCableDelivSys, p);
  // The second payload has a service with no lines in front of another one, so a length of 0 must
  // not end the loop.
  for (const std::string& p : {std::string("01 02 e5 c7 10 03 ffffff"),
                               std::string("07 00 02 01 ff"), rep("04 01 df", 85)})
    expect_round_trip(kVbiData, p);
  for (const std::string& p : {std::string("01 03 414243 04 54562031"), std::string("19 00 00"),
                               "01 fc" + rep("50", 252) + "00"})
    expect_round_trip(kService, p);
  for (const std::string& p :
       {std::string("80"), std::string("00 444555 465241"), "80" + rep("414243", 83)})
    expect_round_trip(kCountryAvailability, p);
  const std::string head = "1234 5678 9abc ";
  for (const std::string& p :
       {head + "01 aabb", head + "08 1e 0010 0020 cc", head + "08 3f 0010", head + "08 4e 0020",
        head + "08 0f", head + "0d 4321 bf", head + "0d 4321 7f ee", head + "00" + rep("01", 241),
        head + "08 0f" + rep("01", 247)})
    expect_round_trip(kLinkage, p);
  for (const std::string& p : {std::string("0001 0002 0003"), rep("0102 0304 0506", 42)})
    expect_round_trip(kNvodReference, p);
  expect_round_trip(kTimeShiftedService, "1234");
}

// Decodes a descriptor and generates it again; empty when either step refuses.
template <class R>
Bytes regenerate(const Codec<R>& codec, sectab_descriptor_t* d) {
  R* record = codec.decode(d);
  // A refused decode leaves no record to generate from, so the owner is built from null and the
  // result has no bytes.
  DescriptorPtr again(record ? codec.generate(record, false) : nullptr);
  return payload(again.get());
}

struct RewriteRow {
  uint8_t tag;
  // A plain function pointer hides the record type, so rows for different codecs can share one
  // table. The lambdas given to it must not capture anything.
  Bytes (*regenerate)(sectab_descriptor_t*);
  const char* in;
  const char* out;
  const char* why;
};

// Where the layout's own rules change bytes: reserved bits, bytes not read, masked fields.
TEST(DvbNetRoundTrip, RegeneratingRewritesWhatTheLayoutFixes) {
  auto sat = [](sectab_descriptor_t* d) { return regenerate(kSatDelivSys, d); };
  auto cable = [](sectab_descriptor_t* d) { return regenerate(kCableDelivSys, d); };
  auto vbi = [](sectab_descriptor_t* d) { return regenerate(kVbiData, d); };
  auto country = [](sectab_descriptor_t* d) { return regenerate(kCountryAvailability, d); };
  auto linkage = [](sectab_descriptor_t* d) { return regenerate(kLinkage, d); };
  auto shifted = [](sectab_descriptor_t* d) { return regenerate(kTimeShiftedService, d); };
  // Traced for the bit cases: line byte 0x05 has offset 5 and no parity and gets its two reserved
  // bits, 0xc5. Hand-over byte 0x10 gets three, 0x1e. Event byte 0x80 gets six, 0xbf. The country
  // byte goes the other way: 0xff keeps only its flag, 0x80.
  const RewriteRow rows[] = {
      {0x43, sat, "01234567 0192 e5 02750003 aa", "01234567 0192 e5 02750003", "past 11 bytes"},
      {0x44, cable, "03460000 fff2 03 06875005", "03460000 0002 03 06875005", "reserved as 0"},
      {0x45, vbi, "01 01 05 20 02 00 00", "01 01 c5 20 02 ffff", "reserved bits, bytes as 1"},
      {0x45, vbi, "01 01 c5 ff", "01 01 c5", "a lone trailing byte"},
      {0x49, country, "ff 444555", "80 444555", "reserved bits as 0"},
      {0x4A, linkage, "0001 0002 0003 08 10 0010 0020", "0001 0002 0003 08 1e 0010 0020",
       "reserved bits of byte 7 as 1"},
      {0x4A, linkage, "0001 0002 0003 0d 4321 80", "0001 0002 0003 0d 4321 bf",
       "reserved bits of byte 9 as 1"},
      {0x4C, shifted, "1234 ff", "1234", "past 2 bytes"},
  };
  for (const RewriteRow& row : rows) {
    SCOPED_TRACE(std::string(row.in) + ": " + row.why);
    // Both decode and generate run inside the call, so this descriptor has to stay alive until the
    // bytes are returned.
    DescriptorPtr in = zdtest::descriptor(row.tag, row.in);
    EXPECT_EQ(to_hex(row.regenerate(in.get())), norm(row.out));
  }
}

// With b_duplicate the new descriptor carries its own copy of the record, which the decoder
// returns; without it the descriptor is undecoded.
template <class R>
void expect_duplicate(const Codec<R>& codec, const std::string& payload_hex) {
  SCOPED_TRACE(tag_name(codec.tag));
  const Decoded<R> raw = decode_hex(codec, payload_hex);
  R* record = raw.record;
  ASSERT_NE(record, nullptr);
  // The undecoded variant comes first from the same record, so the two results differ only by the
  // flag.
  DescriptorPtr plain(codec.generate(record, false));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->p_decoded, nullptr);
  DescriptorPtr copy(codec.generate(record, true));
  ASSERT_TRUE(copy);
  ASSERT_NE(copy->p_decoded, nullptr);
  // The copy must be a different object from the source, which remains attached to its own
  // descriptor; sharing one record would give it two owners.
  EXPECT_NE(copy->p_decoded, record);
  EXPECT_EQ(std::memcmp(copy->p_decoded, record, sizeof(R)), 0);
  // The decoder finds p_decoded already set and returns the attached copy without decoding.
  EXPECT_EQ(codec.decode(copy.get()), copy->p_decoded);
}

// Only codecs with a generate pointer can be listed here; kCarouselId and kAssociationTag have
// none. The copy of an association tag is checked in its own test, where the pointers inside the
// record are taken into account.
TEST(DvbNetRoundTrip, DuplicateAttachesASeparateCopy) {
  expect_duplicate(kNetworkName, "4e 54");
  expect_duplicate(kServiceList, "1234 19");
  expect_duplicate(kStuffing, "ff ff");
  expect_duplicate(kSatDelivSys, "01234567 0192 e5 02750003");
  expect_duplicate(kCableDelivSys, "03460000 0002 03 06875005");
  expect_duplicate(kVbiData, "01 02 e5 c7 10 03 ffffff");
  expect_duplicate(kBouquetName, "42 51");
  expect_duplicate(kService, "01 03 414243 04 54562031");
  expect_duplicate(kCountryAvailability, "80 444555");
  expect_duplicate(kLinkage, "1234 5678 9abc 08 1e 0010 0020 cc");
  expect_duplicate(kNvodReference, "0001 0002 0003");
  expect_duplicate(kTimeShiftedService, "1234");
}

}  // namespace
