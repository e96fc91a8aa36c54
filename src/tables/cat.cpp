// The Conditional Access Table (ISO/IEC 13818-1 2.4.4.6): decoder and generator.
#include <zederi9/tables/cat.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/entry_writer.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

constexpr const char* kSource = "tables/cat";
constexpr const char* kGenerator = "CAT generator";
constexpr uint8_t kTableId = 0x01;
// The largest size of a whole CAT section: 3 bytes up to section_length, then at most 1021 more.
constexpr int kSectionSize = 1024;
// A descriptor of length L is written while used + L stays within this: its 2 header bytes and
// the CRC_32 then end at byte 1024 at the latest.
constexpr size_t kDescriptorLimit = 1018;

// Describes the CAT to the direct templates. With direct attachment the decoder sits on the handle
// itself, so there is no key of table_id and extension, no message for an unknown key and no
// detach callback.
struct CatTraits {
  using Table = sectab_cat_t;
  using Decoder = sectab_cat_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::direct;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "CAT decoder";
  static constexpr zd::TableIds kTableIds{kTableId};
  // The table_id_extension of a CAT carries nothing and is not compared.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_cat_callback;
  static constexpr auto kCurrent = &Decoder::current_cat;
  static constexpr auto kBuilding = &Decoder::p_building_cat;
  static constexpr const char* kCallbackAssert = "p_cat_decoder->pf_cat_callback";
  static constexpr const char* kSectionsAssert = "p_cat_decoder->p_sections == NULL";
  // This callback type takes no decoder argument, unlike the one used for the BAT.
  static constexpr sectab_gather_cb kGather = &sectab_cat_sections_gather;

  // A CAT record keeps just the version and the current/next flag from the header; the extension
  // is dropped.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_cat_new(s.i_version, s.b_current_next);
  }
  static void release(Table* cat) { sectab_cat_delete(cat); }
  // Success is reported unconditionally, as the decode function has no result to pass on.
  static bool decode(sectab_t*, Table* cat, sectab_psi_section_t* chain) {
    sectab_cat_sections_decode(cat, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_cat_decoder_t>());
// Checks the traits against the direct set of requirements, so a missing member is reported here
// and not from within a template.
static_assert(zd::DirectTraits<CatTraits>);

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_cat_init(sectab_cat_t* p_cat, uint8_t i_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_cat)) return;
  p_cat->i_version = i_version;
  p_cat->b_current_next = b_current_next;
  p_cat->p_first_descriptor = nullptr;
}

SECTAB_API sectab_cat_t* sectab_cat_new(uint8_t i_version, bool b_current_next) {
  sectab_cat_t* cat = zd::plain<sectab_cat_t>();
  // Sets the list head to null before anyone can walk or free it.
  if (cat != nullptr) sectab_cat_init(cat, i_version, b_current_next);
  return cat;
}

SECTAB_API void sectab_cat_empty(sectab_cat_t* p_cat) {
  if (p_cat == nullptr) return;
  sectab_DeleteDescriptors(p_cat->p_first_descriptor);
  // Without this reset, a later sectab_cat_delete would free the same descriptors twice.
  p_cat->p_first_descriptor = nullptr;
}

// Frees the descriptors before the record that leads to them. Null is accepted; a record in the
// caller's own storage is not to be passed.
SECTAB_API void sectab_cat_delete(sectab_cat_t* p_cat) {
  sectab_cat_empty(p_cat);
  std::free(p_cat);
}

SECTAB_API sectab_descriptor_t* sectab_cat_descriptor_add(sectab_cat_t* p_cat, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data) {
  // A null table gives null back, the same answer callers must expect when no descriptor could be
  // added.
  if (p_cat == nullptr) return nullptr;
  return zd::add_descriptor(p_cat->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_cat->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: the payload is one descriptor loop; a descriptor reaching past its end ends it.

SECTAB_API void sectab_cat_sections_decode(sectab_cat_t* p_cat, sectab_psi_section_t* p_section) {
  // The descriptors of the whole chain end up in one list, in section order. Where one section
  // stopped and the next began is not recorded.
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    // Each section gets a fresh walk, so a malformed loop in one does not keep the following
    // sections from being read.
    zd::walk_descriptors(zd::payload_of(*s), zd::Misfit::skip,
                         [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                           sectab_cat_descriptor_add(p_cat, tag, length, data);
                         });
  }
}

// ---------------------------------------------------------------------------------------------
// Generation: descriptors in list order, a new section when the next one does not fit (an empty
// section carries any descriptor).

SECTAB_API sectab_psi_section_t* sectab_cat_sections_generate(sectab_t* p_sectab,
                                                              sectab_cat_t* p_cat) {
  if (!ZD_CHECK(kSource, p_cat)) return nullptr;
  // In the header values, true asks for the long section form and false leaves the private bit
  // clear. The extension is written as zero, since the record keeps none.
  zd::SectionChain chain(p_sectab, kGenerator,
                         {kTableId, true, false, 0x0000, p_cat->i_version, p_cat->b_current_next},
                         kSectionSize);
  // Opened before looking at the list, so a CAT without descriptors still produces one section.
  if (!chain.open()) return nullptr;
  // Take 779 bytes used, the 8 header bytes plus three descriptors of 257 bytes each. A fourth
  // with 239 bytes of data just fits, as 779 + 239 = 1018; one with 240 goes into a new section,
  // opened by the lambda. If that opening fails, the caller gets null and not a partial chain.
  if (!zd::spread_descriptors(chain, p_cat->p_first_descriptor, kDescriptorLimit,
                              [&] { return chain.open(); }))
    return nullptr;
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_cat_attach(sectab_t* p_sectab, sectab_cat_callback pf_callback,
                                  void* p_cb_data) {
  // No table_id or extension is asked for: a handle serves the CAT alone when attached this way.
  return zd::attach_direct<CatTraits>(p_sectab, pf_callback, p_cb_data);
}

SECTAB_API void sectab_cat_detach(sectab_t* p_sectab) { zd::detach_direct<CatTraits>(p_sectab); }

// Stored as kGather and given each section directly; the decoder is found from the handle, as no
// pointer to it is passed.
SECTAB_API void sectab_cat_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section) {
  zd::gather_direct<CatTraits>(p_sectab, p_section);
}

}  // extern "C"
