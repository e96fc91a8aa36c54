// Fuzz target: records built from the input (counts, lengths, names, flags, every field)
// through the library's generators. Byte 0 chooses a table generator or a descriptor
// generator; the rest is read as the record. A generated chain must be null or valid sections
// (section_checks.h: CRC_32 good, section_length consistent, no section larger than its
// table allows) and decodes again; a generated descriptor must carry its codec's tag and hold
// its length in its payload buffer, and goes on through every codec of its tag, there and back
// (descriptor_roundtrip.h). Records and descriptors sit in allocations of exactly their size,
// so a read or a write past them shows under ASan.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>

#include "descriptor_roundtrip.h"
#include "fuzz_support.h"
#include "section_checks.h"
#include "table_exercise.h"

namespace {

using zdfuzz::require;

// The input as the fields of a record; past its end every field reads 0, so counts end the
// loops and the work stays in proportion to the input. Byte runs (descriptor payloads, names,
// texts) come from a pool of 512 bytes that the input fills, repeated as often as needed.
class Input {
 public:
  // The pool is filled before any field is read and does not advance at_, so the same input bytes
  // serve both as fields and as payload. Three bytes a b c fill it as a b c a b c and so on, up to
  // pool_[511] = data_[1]. Of an input longer than 512 bytes only the first 512 reach the pool.
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {
    // An input of the choice byte alone arrives here with size 0. The test keeps the modulo from
    // dividing by zero and leaves a pool of zeros.
    for (size_t i = 0; i < sizeof pool_; ++i) pool_[i] = size_ == 0 ? 0 : data_[i % size_];
  }

  // at_ stops at size_, so reading on past the end is harmless and can go on without limit. The
  // wider reads below are built on this one and inherit the zeros.
  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  // Most significant byte first; each read is its own statement, so the order is fixed.
  uint16_t u16() {
    // Bytes 0x12 0x34 give 0x1234. If the input ends after 0x12, the low byte reads 0 and the
    // result is 0x1200.
    const unsigned high = u8();
    return static_cast<uint16_t>(high << 8 | u8());
  }
  uint32_t u32() {
    // Held in 32 bits before the shift, because a uint16_t would be promoted to int and a high
    // half of 0x8000 or more would shift into its sign bit.
    const uint32_t high = u16();
    return high << 16 | u16();
  }
  uint64_t u64() {
    // Widened to 64 bits first, since shifting a 32-bit value by 32 is undefined.
    const uint64_t high = u32();
    return high << 32 | u32();
  }
  // Uses up a whole input byte for one bit, so the fields after it stay aligned to bytes.
  bool flag() { return (u8() & 1) != 0; }
  // At least 255 bytes of the pool, from an offset the input chooses.
  const uint8_t* bytes() { return pool_ + u8(); }
  // The raw bytes of a record.
  void fill(void* record, size_t size) {
    // Members of several bytes take the machine's own byte order here, unlike u16() and its
    // siblings. Once the input runs out, the rest of the record is zero. Pointer members receive
    // raw bytes too, so they must be replaced before anything follows them.
    auto* out = static_cast<uint8_t*>(record);
    for (size_t i = 0; i < size; ++i) out[i] = u8();
  }

 private:
  // Borrowed, not copied: the fuzzer's buffer has to outlive this object.
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  // The size covers the worst case of bytes(): offset 255 plus a run of 255 bytes ends at index
  // 509. Records keep pointers into this array, so the Input must live as long as any record built
  // from it.
  uint8_t pool_[512];
};

// A bool member filled with raw bytes holds 0 or 1 again (any other value would be undefined).
void fix(bool& b) {
  // The byte is copied out with memcpy because reading b itself would already be undefined when it
  // holds, say, 0x5A. Bit 0 decides: 0x5A becomes false, 0x03 becomes true.
  uint8_t raw;
  std::memcpy(&raw, &b, 1);
  b = (raw & 1) != 0;
}
// A signed length member, as the record documents it: 0 to most.
void fix(int32_t& length, int32_t most) {
  // The remainder is taken unsigned because a signed one would keep the sign. With most = 255, a
  // raw -1 is 0xFFFFFFFF and gives 255, where -1 % 256 would stay -1. most must be non-negative
  // and below INT32_MAX, or most + 1 overflows.
  const uint32_t raw = static_cast<uint32_t>(length);
  length = static_cast<int32_t>(raw % static_cast<uint32_t>(most + 1));
}

// Each of these bool members holds 0 or 1 again.
void fix_bools(std::initializer_list<bool*> flags) {
  // The list holds pointers because an initializer_list cannot hold references, and each flag has
  // to be changed in place inside the record.
  for (bool* b : flags) fix(*b);
}

// --- Descriptor records -----------------------------------------------------------------------
// The record's bytes come from the input; then what a caller must keep valid is made valid:
// bools hold 0 or 1, signed lengths lie in their documented range, and pointers point to bytes
// that hold their lengths. Counts and unsigned lengths stay as the input says, so clamping and
// refusal are reached.

template <class R>
void fix_record(R&, Input&) {}
// A plain overload like this one wins over the empty template for its exact record type. A record
// with a bool, a signed length or a pointer needs its own overload. Without one the template is
// chosen with no diagnostic, and the raw bytes from fill() stay in those members.
void fix_record(sectab_vstream_dr_t& r, Input&) {
  fix(r.b_multiple_frame_rate);
  fix(r.b_mpeg2);
  fix(r.b_constrained_parameter);
  fix(r.b_still_picture);
  fix(r.b_frame_rate_extension);
}
void fix_record(sectab_astream_dr_t& r, Input&) {
  fix(r.b_free_format);
  fix(r.b_variable_rate_audio_indicator);
}
void fix_record(sectab_system_clock_dr_t& r, Input&) { fix(r.b_external_clock_ref); }
void fix_record(sectab_mx_buff_utilization_dr_t& r, Input&) { fix(r.b_mdv_valid); }
void fix_record(sectab_country_availability_dr_t& r, Input&) { fix(r.b_country_availability_flag); }
void fix_record(sectab_linkage_dr_t& r, Input&) {
  fix(r.b_target_listed);
  fix(r.b_event_simulcast);
}
void fix_record(sectab_vbi_data_dr_t& r, Input&) {
  // Walks every slot of both arrays, not just the counted ones: the counts are left as the input
  // gave them, so no slot can be assumed unread.
  for (sectab_vbi_data_service_t& service : r.p_services)
    for (sectab_vbi_data_line_t& line : service.p_lines) fix(line.b_field_parity);
}
void fix_record(sectab_short_event_dr_t& r, Input&) {
  // With most = 255 this keeps the low 8 bits: a raw 0x1234 becomes 0x34, which is 52. The pointer
  // overloads below rely on the same limit, since bytes() promises no more than 255 bytes.
  fix(r.i_event_name_length, 255);
  fix(r.i_text_length, 255);
}
void fix_record(sectab_extended_event_dr_t& r, Input& in) {
  // The remainder by 127 gives 0 to 126, the number of entries the loop below provides with
  // pointers.
  fix(r.i_entry_count, 126);
  fix(r.i_text_length, 255);
  // All 126 pairs are set whatever the entry count, since fill() left raw bytes in every pointer.
  // Each bytes() call takes one more input byte as its offset, 252 in all, and when the input is
  // used up they all point to the start of the pool.
  for (int i = 0; i < 126; ++i) {
    r.i_item_description[i] = const_cast<uint8_t*>(in.bytes());
    r.i_item[i] = const_cast<uint8_t*>(in.bytes());
  }
  r.i_text = const_cast<uint8_t*>(in.bytes());
}
void fix_record(sectab_component_dr_t& r, Input& in) {
  fix(r.b_stream_content_ext);
  fix(r.i_text_length, 255);
  // A null text is allowed only with length 0, and then the input decides between null and an
  // empty run. The flag is read only in that case, because && stops at a length that is not 0.
  r.i_text = r.i_text_length == 0 && in.flag() ? nullptr : const_cast<uint8_t*>(in.bytes());
}
void fix_record(sectab_aac_dr_t& r, Input& in) {
  fix(r.b_type);
  fix(r.b_saoc_de);
  r.p_additional_info = const_cast<uint8_t*>(in.bytes());
}
void fix_record(sectab_data_broadcast_id_dr_t& r, Input& in) {
  // The same choice as for the component text: null may appear only beside a length of 0, so a
  // null pointer is never paired with bytes to read.
  r.p_id_selector =
      r.i_id_selector_len == 0 && in.flag() ? nullptr : const_cast<uint8_t*>(in.bytes());
}
void fix_record(sectab_association_tag_dr_t& r, Input& in) {
  r.p_selector = const_cast<uint8_t*>(in.bytes());
  r.p_private_data = const_cast<uint8_t*>(in.bytes());
}
// The splice descriptors: bools, and the nested UPIDs of a MID, which point into a small
// array filled from the input (a nested MID keeps its bytes in i_data and points nowhere).
void fix_upid(sectab_splice_upid_t& u) {
  // After fill() p_mid is an arbitrary address. Null together with a count of 0 makes the UPID a
  // leaf that has nothing to follow.
  u.p_mid = nullptr;
  u.i_mid_count = 0;
}
void fix_record(sectab_segmentation_dr_t& r, Input& in) {
  fix_bools({&r.b_cancel, &r.b_event_id_compliance, &r.b_program_segmentation, &r.b_duration,
             &r.b_delivery_not_restricted, &r.b_web_delivery_allowed, &r.b_no_regional_blackout,
             &r.b_archive_allowed, &r.b_sub_segments});
  // Saved first, because fix_upid() sets the count in the record to 0 and the number the input
  // chose is needed again below.
  const uint8_t mid_count = r.upid.i_mid_count;
  fix_upid(r.upid);
  // For the other types the null pointer and zero count set just above are final.
  if (r.upid.i_type != SECTAB_UPID_MID) return;
  // One run of the fuzz target at a time: the array serves the record of this run only.
  static sectab_splice_upid_t nested[4];
  in.fill(nested, sizeof nested);
  // The nested entries were filled raw as well, so their own pointers are cleared here. This also
  // limits the nesting to one level, even when a nested entry has the MID type itself.
  for (sectab_splice_upid_t& u : nested) fix_upid(u);
  r.upid.p_mid = nested;
  // The remainder by 5 gives 0 to 4, so the count never passes the four entries of the array: 4
  // stays 4 and 13 becomes 3. A count of 0 beside a pointer that is not null is possible.
  r.upid.i_mid_count = static_cast<uint8_t>(mid_count % (std::size(nested) + 1));
}
void fix_record(sectab_splice_audio_dr_t& r, Input&) {
  for (sectab_splice_audio_component_t& c : r.components) fix(c.b_full_srvc_audio);
}

// The codecs of today's broadcasts: every bool member.
void fix_record(sectab_avc_video_dr_t& r, Input&) {
  // The list has to name every bool of the record. One left out would keep its raw byte, and
  // reading it in the generator would be undefined behaviour that a sanitizer reports as a failure
  // of the library.
  fix_bools({&r.b_constraint_set0_flag, &r.b_constraint_set1_flag, &r.b_constraint_set2_flag,
             &r.b_constraint_set3_flag, &r.b_constraint_set4_flag, &r.b_constraint_set5_flag,
             &r.b_avc_still_present, &r.b_avc_24_hour_picture_flag,
             &r.b_frame_packing_sei_not_present_flag});
}
void fix_record(sectab_avc_timing_hrd_dr_t& r, Input&) {
  fix_bools({&r.b_hrd_management_valid_flag, &r.b_picture_and_timing_info_present, &r.b_90khz_flag,
             &r.b_fixed_frame_rate_flag, &r.b_temporal_poc_flag,
             &r.b_picture_to_display_conversion_flag});
}
void fix_record(sectab_hevc_video_dr_t& r, Input&) {
  fix_bools({&r.b_tier_flag, &r.b_progressive_source_flag, &r.b_interlaced_source_flag,
             &r.b_non_packed_constraint_flag, &r.b_frame_only_constraint_flag,
             &r.b_temporal_layer_subset_flag, &r.b_hevc_still_present_flag,
             &r.b_hevc_24hr_picture_present_flag, &r.b_sub_pic_hrd_params_not_present_flag});
}
void fix_record(sectab_dvb_ac3_dr_t& r, Input&) {
  fix_bools({&r.b_component_type_flag, &r.b_bsid_flag, &r.b_mainid_flag, &r.b_asvc_flag});
}
void fix_record(sectab_enhanced_ac3_dr_t& r, Input&) {
  fix_bools({&r.b_component_type_flag, &r.b_bsid_flag, &r.b_mainid_flag, &r.b_asvc_flag,
             &r.b_mixinfoexists, &r.b_substream1_flag, &r.b_substream2_flag, &r.b_substream3_flag});
}
void fix_record(sectab_dts_dr_t& r, Input&) { fix(r.b_lfe_flag); }
void fix_record(sectab_s2_satellite_delivery_system_dr_t& r, Input&) {
  fix_bools({&r.b_scrambling_sequence_selector, &r.b_multiple_input_stream_flag,
             &r.b_not_timeslice_flag});
}
void fix_record(sectab_image_icon_dr_t& r, Input&) { fix(r.b_position_flag); }
void fix_record(sectab_t2_delivery_system_dr_t& r, Input&) {
  fix_bools({&r.b_extended, &r.b_other_frequency_flag, &r.b_tfs_flag});
}
void fix_record(sectab_supplementary_audio_dr_t& r, Input&) {
  fix_bools({&r.b_mix_type, &r.b_language_code_present});
}
void fix_record(sectab_network_change_notify_dr_t& r, Input&) {
  for (sectab_network_change_t& c : r.p_changes) fix(c.b_invariant_ts_present);
}
void fix_record(sectab_target_region_dr_t& r, Input&) {
  for (sectab_target_region_t& g : r.p_regions) fix(g.b_country_code_flag);
}
void fix_record(sectab_t2mi_dr_t& r, Input&) { fix(r.b_pcr_iscr_common_clock_flag); }
void fix_record(sectab_ac4_dr_t& r, Input&) {
  fix_bools({&r.b_ac4_config_flag, &r.b_ac4_toc_flag, &r.b_ac4_dialog_enhancement_enabled});
}
void fix_record(sectab_s2x_delivery_system_dr_t& r, Input&) {
  fix_bools({&r.b_scrambling_sequence_selector, &r.b_multiple_input_stream_flag});
}
void fix_record(sectab_audio_preselection_dr_t& r, Input&) {
  for (sectab_audio_preselection_t& p : r.p_preselections)
    fix_bools({&p.b_audio_description, &p.b_spoken_subtitles, &p.b_dialogue_enhancement,
               &p.b_interactivity_enabled, &p.b_language_code_present, &p.b_text_label_present,
               &p.b_multi_stream_info_present, &p.b_future_extension});
}
void fix_record(sectab_fta_content_management_dr_t& r, Input&) {
  fix_bools({&r.b_user_defined, &r.b_do_not_scramble, &r.b_do_not_apply_revocation});
}
void fix_record(sectab_service_availability_dr_t& r, Input&) { fix(r.b_availability_flag); }
void fix_record(sectab_mosaic_dr_t& r, Input&) { fix(r.b_mosaic_entry_point); }
void fix_record(sectab_telephone_dr_t& r, Input&) { fix(r.b_foreign_availability); }
void fix_record(sectab_time_slice_fec_identifier_dr_t& r, Input&) { fix(r.b_time_slicing); }
void fix_record(sectab_logical_channel_v2_dr_t& r, Input&) {
  // The loop variable must be a reference; a copy would be repaired and thrown away while the
  // record kept its raw byte.
  for (auto& c : r.p_channels) fix(c.b_visible_service_flag);
}
void fix_record(sectab_hd_simulcast_lcn_dr_t& r, Input&) {
  for (auto& c : r.p_channels) fix(c.b_visible_service_flag);
}
void fix_record(sectab_ttml_subtitling_dr_t& r, Input&) {
  fix_bools({&r.b_essential_font_usage_flag, &r.b_qualifier_present_flag});
}
void fix_record(sectab_std_dr_t& r, Input&) { fix(r.b_leak_valid_flag); }
void fix_record(sectab_ibp_dr_t& r, Input&) {
  fix_bools({&r.b_closed_gop_flag, &r.b_identical_gop_flag});
}
void fix_record(sectab_metadata_pointer_dr_t& r, Input&) { fix(r.b_metadata_locator_record_flag); }
void fix_record(sectab_metadata_dr_t& r, Input&) { fix(r.b_dsm_cc_flag); }
void fix_record(sectab_vvc_video_dr_t& r, Input&) {
  fix_bools({&r.b_tier_flag, &r.b_progressive_source_flag, &r.b_interlaced_source_flag,
             &r.b_non_packed_constraint_flag, &r.b_frame_only_constraint_flag,
             &r.b_temporal_layer_subset_flag, &r.b_vvc_still_present_flag,
             &r.b_vvc_24hr_picture_present_flag});
}
void fix_record(sectab_hevc_timing_hrd_dr_t& r, Input&) {
  fix_bools({&r.b_hrd_management_valid_flag, &r.b_target_schedule_idx_not_present_flag,
             &r.b_picture_and_timing_info_present, &r.b_90khz_flag});
}
void fix_record(sectab_hevc_hierarchy_extension_dr_t& r, Input&) { fix(r.b_tref_present_flag); }
void fix_record(sectab_hevc_operation_point_dr_t& r, Input&) {
  // Bools sit at two depths here, in each operation point and in the stream and layer arrays
  // inside it, so the loops visit every slot of all of them regardless of the counts.
  for (sectab_hevc_operation_point_t& p : r.p_operation_points) {
    for (sectab_hevc_operation_point_es_t& es : p.p_es) fix(es.b_prepend_dependencies);
    for (sectab_hevc_operation_point_layer_t& l : p.p_layers)
      fix_bools({&l.b_necessary_layer_flag, &l.b_output_layer_flag});
    fix_bools({&p.b_avg_bit_rate_info_flag, &p.b_max_bit_rate_info_flag});
  }
}
void fix_record(sectab_mpegh_3d_audio_dr_t& r, Input&) {
  fix_bools({&r.b_interactivity_enabled, &r.b_compatible_profile_sets_present});
}
void fix_record(sectab_atsc_eac3_dr_t& r, Input&) {
  fix_bools({&r.b_bsid_flag, &r.b_mainid_flag, &r.b_asvc_flag, &r.b_mixinfoexists,
             &r.b_substream1_flag, &r.b_substream2_flag, &r.b_substream3_flag,
             &r.b_full_service_flag, &r.b_language_flag, &r.b_language_flag_2});
}

void fix_record(sectab_application_dr_t& r, Input&) { fix(r.b_service_bound_flag); }
void fix_record(sectab_transport_protocol_dr_t& r, Input&) {
  fix_bools({&r.b_remote_connection, &r.b_alignment_indicator});
}
void fix_record(sectab_application_recording_dr_t& r, Input&) {
  fix_bools({&r.b_scheduled_recording_flag, &r.b_trick_mode_aware_flag, &r.b_time_shift_flag,
             &r.b_dynamic_flag, &r.b_av_synced_flag, &r.b_initiating_replay_flag});
}
void fix_record(sectab_application_storage_dr_t& r, Input&) {
  fix_bools({&r.b_not_launchable_from_broadcast, &r.b_launchable_completely_from_cache,
             &r.b_is_launchable_with_older_version});
}

// The record comes from calloc, so it has to go back through free; the default deleter of
// unique_ptr would use delete.
struct FreeRecord {
  void operator()(void* p) const { std::free(p); }
};

// One descriptor generator on a record from the input: plain and with b_duplicate, which
// must agree; then the generated descriptor through every codec of its tag.
template <class Record, sectab_descriptor_t* (*Generate)(Record*, bool)>
void generate_descriptor(Input& in, uint8_t tag) {
  // A failed allocation ends the run quietly, since it says nothing about the library.
  std::unique_ptr<Record, FreeRecord> record(static_cast<Record*>(std::calloc(1, sizeof(Record))));
  if (record == nullptr) return;
  // The order matters: fill() overwrites every byte of the record, so pointers and bools can only
  // be repaired afterwards. fix_record() then goes on reading the input where fill() stopped.
  in.fill(record.get(), sizeof(Record));
  fix_record(*record, in);
  // Both calls get the same record, so any difference between the two results comes from the flag
  // alone.
  zdfuzz::OwnedDescriptors plain(Generate(record.get(), false));
  zdfuzz::OwnedDescriptors duplicated(Generate(record.get(), true));
  // Refusing a record is allowed, but both calls must refuse it alike. Once this holds, the single
  // null test below covers both descriptors.
  require((plain.get() == nullptr) == (duplicated.get() == nullptr),
          "b_duplicate changes whether a record generates");
  if (plain.get() == nullptr) return;
  zdfuzz::check_generated(plain.get(), tag);
  zdfuzz::check_generated(duplicated.get(), tag);
  require(plain.get()->p_decoded == nullptr, "a generated descriptor is decoded without duplicate");
  require(zdfuzz::same_payload(plain.get(), duplicated.get()),
          "b_duplicate changes the generated bytes");
  // The record belongs to the unique_ptr above, which frees it on return. A descriptor holding the
  // same pointer would be a second owner, so the attached record has to be a separate one.
  require(duplicated.get()->p_decoded != record.get(), "b_duplicate attaches the caller's record");
  // The payload is read straight out of the plain descriptor, which stays alive until this
  // function returns.
  zdfuzz::exercise_descriptor(tag, plain.get()->p_data, plain.get()->i_length);
}

// Erases the record type, so that generators of different records fit in one array. The tag
// travels beside the function because a generate_descriptor instance is made from the record and
// the generator only and does not know it.
struct DescriptorGenerator {
  uint8_t tag;  // the tag the generator writes
  void (*run)(Input& in, uint8_t tag);
};

// One row per record of the descriptor list that has a generator, in list order.
template <class Record, auto Generate>
constexpr zdfuzz::ListRow<DescriptorGenerator> generator_row(uint8_t tag) {
  // The test must be if constexpr: for a null generator the other branch is discarded, and
  // generate_descriptor is never instantiated with nullptr. The row returned here only holds a
  // place until keep_rows() drops it.
  if constexpr (std::is_null_pointer_v<decltype(Generate)>) {
    return {false, {tag, nullptr}};
  } else {
    return {true, {tag, &generate_descriptor<Record, Generate>}};
  }
}
// Spelled as nullptr so that a list line without a generator still gives a valid template
// argument, whose type generator_row() can test.
#define ZEDERI9_NO_GENERATOR nullptr
// Only the tag, record and generator columns are used. The trailing comma turns each line of the
// list into one array element.
#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  generator_row<record, generator>(tag),
// An intermediate table with one row per expanded list line, including those without a generator;
// the next step removes them.
constexpr zdfuzz::ListRow<DescriptorGenerator> kDescriptorRows[] = {
#include <zederi9/descriptors.def>
};

// The count has to be a constant before the array type can be named, so the rows are walked twice:
// rows kept, dropped, kept give a count of 2, and then an array of the first and third.
constexpr auto kDescriptorGenerators =
    zdfuzz::keep_rows<zdfuzz::kept_rows(kDescriptorRows)>(kDescriptorRows);

// --- Table records ------------------------------------------------------------------------------
// Header fields, entry counts and every entry field from the input; descriptors with tags,
// lengths and payloads from it. The counts reach well past one section of each table. Where
// generation keeps everything (the PAT, with PIDs of 13 bits; the CAT), the decoded chain
// must hold the record's content.

template <class AddDescriptor>
void add_descriptors(Input& in, unsigned count, AddDescriptor&& add) {
  // Each descriptor costs three input bytes (tag, length, pool offset) however long its payload
  // is, so a short input can still build a table larger than a section. The length is at most 255,
  // which bytes() covers from any offset. After the end of the input the remaining descriptors
  // have tag 0 and length 0; the masks at the callers bound their number.
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t tag = in.u8();
    const uint8_t length = in.u8();
    add(tag, length, in.bytes());
  }
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_pat_t>) {
  // The braces matter: a braced list is evaluated from left to right, so the fields leave the
  // input in the written order. As plain function arguments the reads could happen in any order,
  // and the same input could build another record under another compiler. The other table
  // generators read their fields this way too.
  const auto [ts_id, version, current_next] = std::tuple{in.u16(), in.u8(), in.flag()};
  zdfuzz::Owned<sectab_pat_t, &sectab_pat_delete> pat(sectab_pat_new(ts_id, version, current_next));
  if (pat.get() == nullptr) return;
  // Up to 1023 programs. At 4 bytes each that is 4092 bytes of entries, so the larger counts need
  // several sections.
  const unsigned programs = in.u16() & 0x3FF;
  for (unsigned i = 0; i < programs; ++i) {
    const auto [number, pid] = std::tuple{in.u16(), in.u16()};
    // Without the mask a PID such as 0x2001 could not come back unchanged from its 13-bit field,
    // and the comparison of the decoded chain with the record would fail for no fault of the
    // library.
    sectab_pat_program_add(pat.get(), number, pid & 0x1FFF);  // PIDs are 13 bits
  }
  // The cast makes half of the values negative: 0xFFFF becomes -1 and 0x8000 becomes -32768. The
  // generator thus meets zero, negative and far too large limits as well as usable ones.
  const int per_section = static_cast<int16_t>(in.u16());
  zdfuzz::regenerate<sectab_pat_t, &sectab_pat_delete>(
      *pat.get(), [&] { return sectab_pat_sections_generate(h, pat.get(), per_section); },
      zdfuzz::kPsiSectionMax, sectab_pat_new(0, 0, true), &sectab_pat_sections_decode,
      zdfuzz::Expect::kSameOrRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_pmt_t>) {
  // The PCR PID and the stream PIDs below keep all 16 bits, unlike those of the PAT, whose content
  // has to come back unchanged.
  const auto [program, version, current_next, pcr_pid] =
      std::tuple{in.u16(), in.u8(), in.flag(), in.u16()};
  zdfuzz::Owned<sectab_pmt_t, &sectab_pmt_delete> pmt(
      sectab_pmt_new(program, version, current_next, pcr_pid));
  if (pmt.get() == nullptr) return;
  // Up to 31 descriptors of at most 257 bytes with their headers, 7967 bytes in all, which is more
  // than one section can hold.
  add_descriptors(in, in.u8() & 0x1F, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    sectab_pmt_descriptor_add(pmt.get(), tag, length, data);
  });
  const unsigned streams = in.u8();
  for (unsigned i = 0; i < streams; ++i) {
    const auto [type, pid] = std::tuple{in.u8(), in.u16()};
    sectab_pmt_es_t* es = sectab_pmt_es_add(pmt.get(), type, pid);
    // When no entry was added, its descriptor count is not read either, so the next stream starts
    // at that input byte. The loops of the other tables behave the same way.
    if (es == nullptr) continue;
    add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
      sectab_pmt_es_descriptor_add(es, tag, length, data);
    });
  }
  zdfuzz::regenerate<sectab_pmt_t, &sectab_pmt_delete>(
      *pmt.get(), [&] { return sectab_pmt_sections_generate(h, pmt.get()); },
      zdfuzz::kPsiSectionMax, sectab_pmt_new(0, 0, true, 0), &sectab_pmt_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_cat_t>) {
  const auto [version, current_next] = std::tuple{in.u8(), in.flag()};
  zdfuzz::Owned<sectab_cat_t, &sectab_cat_delete> cat(sectab_cat_new(version, current_next));
  if (cat.get() == nullptr) return;
  // Up to 63 descriptors, at most 16191 bytes with their headers, so generation has to split the
  // table over sections or refuse it.
  add_descriptors(in, in.u8() & 0x3F, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    sectab_cat_descriptor_add(cat.get(), tag, length, data);
  });
  zdfuzz::regenerate<sectab_cat_t, &sectab_cat_delete>(
      *cat.get(), [&] { return sectab_cat_sections_generate(h, cat.get()); },
      zdfuzz::kPsiSectionMax, sectab_cat_new(0, true), &sectab_cat_sections_decode,
      zdfuzz::Expect::kSameOrRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_rst_t>) {
  zdfuzz::Owned<sectab_rst_t, &sectab_rst_delete> rst(sectab_rst_new());
  if (rst.get() == nullptr) return;
  // Up to 255 events of 9 bytes, 2295 bytes in all. The table has no header fields, so the count
  // is the first byte read.
  const unsigned events = in.u8();
  for (unsigned i = 0; i < events; ++i) {
    const auto [ts_id, network, service, event, status] =
        std::tuple{in.u16(), in.u16(), in.u16(), in.u16(), in.u8()};
    sectab_rst_event_add(rst.get(), ts_id, network, service, event, status);
  }
  zdfuzz::regenerate<sectab_rst_t, &sectab_rst_delete>(
      *rst.get(), [&] { return sectab_rst_sections_generate(h, rst.get()); },
      zdfuzz::kPsiSectionMax, sectab_rst_new(), &sectab_rst_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_sdt_t>) {
  // The table_id is any byte the input gives, while the table decoded into is always made with
  // 0x42.
  const auto [table_id, ts_id, version, current_next, network] =
      std::tuple{in.u8(), in.u16(), in.u8(), in.flag(), in.u16()};
  zdfuzz::Owned<sectab_sdt_t, &sectab_sdt_delete> sdt(
      sectab_sdt_new(table_id, ts_id, version, current_next, network));
  if (sdt.get() == nullptr) return;
  const unsigned services = in.u8();
  for (unsigned i = 0; i < services; ++i) {
    const auto [service, schedule, present, status, free_ca] =
        std::tuple{in.u16(), in.flag(), in.flag(), in.u8(), in.flag()};
    sectab_sdt_service_t* sv =
        sectab_sdt_service_add(sdt.get(), service, schedule, present, status, free_ca);
    if (sv == nullptr) continue;
    add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
      sectab_sdt_service_descriptor_add(sv, tag, length, data);
    });
  }
  zdfuzz::regenerate<sectab_sdt_t, &sectab_sdt_delete>(
      *sdt.get(), [&] { return sectab_sdt_sections_generate(h, sdt.get()); },
      zdfuzz::kPsiSectionMax, sectab_sdt_new(0x42, 0, 0, true, 0), &sectab_sdt_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_eit_t>) {
  // Two table ids are read: this one is passed to the generator and to the table decoded into, the
  // next one goes into the record. They can differ, so a generator that mixed them up would be
  // exercised.
  const uint8_t table_id = in.u8();
  const auto [record_table_id, service, version, current_next, ts_id, network, segment_last,
              last_table_id] =
      std::tuple{in.u8(), in.u16(), in.u8(), in.flag(), in.u16(), in.u16(), in.u8(), in.u8()};
  zdfuzz::Owned<sectab_eit_t, &sectab_eit_delete> eit(
      sectab_eit_new(record_table_id, service, version, current_next, ts_id, network, segment_last,
                     last_table_id));
  if (eit.get() == nullptr) return;
  const unsigned events = in.u8();
  for (unsigned i = 0; i < events; ++i) {
    const bool nvod = in.flag();
    // All fields are read for both kinds of event, although an NVOD event uses neither start nor
    // status. Every event thus takes the same 19 input bytes, the flag included, and changing the
    // flag does not shift what follows. The loop length is raw input and need not match the
    // descriptors added below.
    const auto [event, start, duration, status, free_ca, loop_length] =
        std::tuple{in.u16(), in.u64(), in.u32(), in.u8(), in.flag(), in.u16()};
    sectab_eit_event_t* e =
        nvod
            ? sectab_eit_nvod_event_add(eit.get(), event, duration, free_ca, loop_length)
            : sectab_eit_event_add(eit.get(), event, start, duration, status, free_ca, loop_length);
    if (e == nullptr) continue;
    add_descriptors(in, in.u8() & 0x0F, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
      sectab_eit_event_descriptor_add(e, tag, length, data);
    });
  }
  zdfuzz::regenerate<sectab_eit_t, &sectab_eit_delete>(
      *eit.get(), [&] { return sectab_eit_sections_generate(h, eit.get(), table_id); },
      zdfuzz::kLongSectionMax, sectab_eit_new(table_id, 0, 0, true, 0, 0, 0, 0),
      &sectab_eit_sections_decode, zdfuzz::Expect::kMayRefuse);
}

// The NIT and the BAT share their two loops.
template <class Table, class AddDescriptor, class AddTs, class AddTsDescriptor>
void fill_two_loops(Input& in, Table* t, AddDescriptor add_descriptor, AddTs add_ts,
                    AddTsDescriptor add_ts_descriptor) {
  // The table's own loop comes first and the transport stream loop after it. The add functions are
  // parameters because the two tables have separate C functions and entry types; a null from
  // add_ts skips that entry's descriptors.
  add_descriptors(in, in.u8() & 0x1F, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    add_descriptor(t, tag, length, data);
  });
  const unsigned streams = in.u8();
  for (unsigned i = 0; i < streams; ++i) {
    const auto [ts_id, network] = std::tuple{in.u16(), in.u16()};
    auto* ts = add_ts(t, ts_id, network);
    if (ts == nullptr) continue;
    add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
      add_ts_descriptor(ts, tag, length, data);
    });
  }
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_nit_t>) {
  // As with the EIT, the id given to the generator is read apart from the one stored in the
  // record.
  const uint8_t table_id = in.u8();
  const auto [record_table_id, extension, network, version, current_next] =
      std::tuple{in.u8(), in.u16(), in.u16(), in.u8(), in.flag()};
  zdfuzz::Owned<sectab_nit_t, &sectab_nit_delete> nit(
      sectab_nit_new(record_table_id, extension, network, version, current_next));
  if (nit.get() == nullptr) return;
  fill_two_loops(in, nit.get(), &sectab_nit_descriptor_add, &sectab_nit_ts_add,
                 &sectab_nit_ts_descriptor_add);
  zdfuzz::regenerate<sectab_nit_t, &sectab_nit_delete>(
      *nit.get(), [&] { return sectab_nit_sections_generate(h, nit.get(), table_id); },
      zdfuzz::kPsiSectionMax, sectab_nit_new(table_id, 0, 0, 0, true), &sectab_nit_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_bat_t>) {
  // There is no second id here: the BAT generator takes no table_id argument, so the one in the
  // record is the only one.
  const auto [table_id, bouquet, version, current_next] =
      std::tuple{in.u8(), in.u16(), in.u8(), in.flag()};
  zdfuzz::Owned<sectab_bat_t, &sectab_bat_delete> bat(
      sectab_bat_new(table_id, bouquet, version, current_next));
  if (bat.get() == nullptr) return;
  fill_two_loops(in, bat.get(), &sectab_bat_bouquet_descriptor_add, &sectab_bat_ts_add,
                 &sectab_bat_ts_descriptor_add);
  zdfuzz::regenerate<sectab_bat_t, &sectab_bat_delete>(
      *bat.get(), [&] { return sectab_bat_sections_generate(h, bat.get()); },
      zdfuzz::kPsiSectionMax, sectab_bat_new(0x4A, 0, 0, true), &sectab_bat_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_tot_t>) {
  const auto [table_id, extension, version, current_next, utc] =
      std::tuple{in.u8(), in.u16(), in.u8(), in.flag(), in.u64()};
  zdfuzz::Owned<sectab_tot_t, &sectab_tot_delete> tot(
      sectab_tot_new(table_id, extension, version, current_next, utc));
  if (tot.get() == nullptr) return;
  add_descriptors(in, in.u8() & 0x1F, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    sectab_tot_descriptor_add(tot.get(), tag, length, data);
  });
  // The TOT decoder wants the handle as its first argument, so a lambda brings it to the
  // two-argument form that the other decoders have. The SIS below does the same.
  zdfuzz::regenerate<sectab_tot_t, &sectab_tot_delete>(
      *tot.get(), [&] { return sectab_tot_sections_generate(h, tot.get()); },
      zdfuzz::kLongSectionMax, sectab_tot_new(0, 0, 0, true, 0),
      [h](sectab_tot_t* t, sectab_psi_section_t* s) { sectab_tot_sections_decode(h, t, s); },
      zdfuzz::Expect::kMayRefuse);
}

// The splice information section. Its descriptor_loop_length is the caller's to keep equal to
// the descriptors it adds (the generator asserts it).
void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_sis_t>) {
  const auto [extension, version, current_next] = std::tuple{in.u16(), in.u8(), in.flag()};
  zdfuzz::Owned<sectab_sis_t, &sectab_sis_delete> sis(
      sectab_sis_new(0xFC, extension, version, current_next, 0));
  if (sis.get() == nullptr) return;
  // These fields are not arguments of sectab_sis_new, so they are written straight into the
  // record. The command length and type are raw input, and no command body is set here.
  sectab_sis_t& r = *sis.get();
  r.i_protocol_version = in.u8();
  r.b_encrypted_packet = in.flag();
  r.i_encryption_algorithm = in.u8();
  r.i_pts_adjustment = in.u64();
  r.i_cw_index = in.u8();
  r.i_splice_command_length = in.u16();
  r.i_splice_command_type = in.u8();
  unsigned loop = 0;
  add_descriptors(in, in.u8() & 0x0F, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    // Only descriptors that were really added count, each with its 2 header bytes: payloads of 10
    // and 0 bytes give 12 + 2 = 14. At most 15 descriptors make 3855, so the cast to 16 bits below
    // loses nothing.
    if (sectab_sis_descriptor_add(sis.get(), tag, length, data) != nullptr) loop += 2u + length;
  });
  // Has to be set after the last descriptor is added and before generation. A mismatch would make
  // the generator's assertion write a report, which ReportTrap turns into a crash.
  r.i_descriptors_length = static_cast<uint16_t>(loop);
  zdfuzz::regenerate<sectab_sis_t, &sectab_sis_delete>(
      *sis.get(), [&] { return sectab_sis_sections_generate(h, sis.get()); },
      zdfuzz::kPsiSectionMax, sectab_sis_new(0xFC, 0, 0, true, 0),
      [h](sectab_sis_t* t, sectab_psi_section_t* s) { sectab_sis_sections_decode(h, t, s); },
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_sit_t>) {
  const auto [ext, version, current_next] = std::tuple{in.u16(), in.u8(), in.flag()};
  zdfuzz::Owned<sectab_sit_t, &sectab_sit_delete> sit(
      sectab_sit_new(0x7F, ext, version, current_next));
  if (sit.get() == nullptr) return;
  // Up to 7 descriptors for the whole table, then up to 255 services with up to 7 descriptors
  // each.
  add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    sectab_sit_descriptor_add(sit.get(), tag, length, data);
  });
  const unsigned services = in.u8();
  for (unsigned i = 0; i < services; ++i) {
    const auto [service, status] = std::tuple{in.u16(), in.u8()};
    sectab_sit_service_t* sv = sectab_sit_service_add(sit.get(), service, status);
    if (sv == nullptr) continue;
    add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
      sectab_sit_service_descriptor_add(sv, tag, length, data);
    });
  }
  zdfuzz::regenerate<sectab_sit_t, &sectab_sit_delete>(
      *sit.get(), [&] { return sectab_sit_sections_generate(h, sit.get()); },
      zdfuzz::kPsiSectionMax, sectab_sit_new(0x7F, 0, 0, true), &sectab_sit_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_dit_t>) {
  // One flag is the whole variable content, so no input can make this table too large for a
  // section, and the expectation leaves no room for a refusal. The table decoded into starts with
  // false, so a true flag can only come from the section.
  zdfuzz::Owned<sectab_dit_t, &sectab_dit_delete> dit(sectab_dit_new(0x7E, 0, 0, true, in.flag()));
  if (dit.get() == nullptr) return;
  zdfuzz::regenerate<sectab_dit_t, &sectab_dit_delete>(
      *dit.get(), [&] { return sectab_dit_sections_generate(h, dit.get()); },
      zdfuzz::kPsiSectionMax, sectab_dit_new(0x7E, 0, 0, true, false), &sectab_dit_sections_decode,
      zdfuzz::Expect::kSame);
}

void generate_table(sectab_t* h, Input& in, std::type_identity<sectab_ait_t>) {
  const auto [ext, version, current_next] = std::tuple{in.u16(), in.u8(), in.flag()};
  zdfuzz::Owned<sectab_ait_t, &sectab_ait_delete> ait(
      sectab_ait_new(0x74, ext, version, current_next));
  if (ait.get() == nullptr) return;
  add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    sectab_ait_descriptor_add(ait.get(), tag, length, data);
  });
  const unsigned applications = in.u8();
  for (unsigned i = 0; i < applications; ++i) {
    // Seven input bytes for each application, followed by the count of its descriptors.
    const auto [organisation, application, control] = std::tuple{in.u32(), in.u16(), in.u8()};
    sectab_ait_application_t* app =
        sectab_ait_application_add(ait.get(), organisation, application, control);
    if (app == nullptr) continue;
    add_descriptors(in, in.u8() & 0x07, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
      sectab_ait_application_descriptor_add(app, tag, length, data);
    });
  }
  zdfuzz::regenerate<sectab_ait_t, &sectab_ait_delete>(
      *ait.get(), [&] { return sectab_ait_sections_generate(h, ait.get()); },
      zdfuzz::kPsiSectionMax, sectab_ait_new(0x74, 0, 0, true), &sectab_ait_sections_decode,
      zdfuzz::Expect::kMayRefuse);
}

// One generator per table of the table list that has a C generator and a generate_table
// above, in list order.
using TableGenerator = void (*)(sectab_t*, Input&);
// A table is kept when its list line names a generator and a generate_table overload takes its
// record. The empty type_identity value picks that overload without a record having to exist. A
// table without an overload is left out with no error, so adding one is what brings a new table
// into the target.
template <class Record, auto Generate>
constexpr zdfuzz::ListRow<TableGenerator> table_row() {
  // The requires expression turns a missing overload into false instead of a compile error.
  if constexpr (std::is_null_pointer_v<decltype(Generate)> || !requires(sectab_t * h, Input & in) {
                  generate_table(h, in, std::type_identity<Record>{});
                }) {
    return {false, nullptr};
  } else {
    // The lambda captures nothing, so it converts to the plain function pointer of the row.
    return {true,
            [](sectab_t* h, Input& in) { generate_table(h, in, std::type_identity<Record>{}); }};
  }
}
#define ZEDERI9_NONE nullptr
// Only the record and generate_fn columns matter here; the parameter list still has to match the
// columns of the table list.
#define ZEDERI9_TABLE(name, record, callback, new_fn, delete_fn, attach_fn, detach_fn, gather_fn, \
                      generate_fn, keyed, where, table_ids)                                       \
  table_row<record, generate_fn>(),
constexpr zdfuzz::ListRow<TableGenerator> kTableRows[] = {
#include <zederi9/tables.def>
};
constexpr auto kTableGenerators = zdfuzz::keep_rows<zdfuzz::kept_rows(kTableRows)>(kTableRows);

// Both counts follow the lists, so extending a list also changes which generator a stored input
// reaches.
constexpr size_t kTables = std::size(kTableGenerators);
constexpr size_t kDescriptors = std::size(kDescriptorGenerators);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // There is no choice byte to read in an empty input.
  if (size == 0) return 0;
  // Declared before everything that calls the library, so it is destroyed last: a report written
  // while the handle or a table is being deleted still ends the run.
  zdfuzz::ReportTrap trap;
  // Tables come first, then descriptors. With, say, 13 tables and 87 descriptors, a byte of 113
  // gives 13, the first descriptor generator. One byte reaches at most 256 rows, so the two counts
  // together must not exceed that.
  const size_t choice = data[0] % (kTables + kDescriptors);
  Input in(data + 1, size - 1);
  if (choice < kTables) {
    sectab_t* h = zdfuzz::new_handle();
    if (h == nullptr) return 0;
    // The tables built inside are owned there and are gone when the call returns, before the
    // handle is deleted.
    kTableGenerators[choice](h, in);
    sectab_delete(h);
  } else {
    // choice is below the sum of both counts, so the index stays inside the descriptor array. This
    // path needs no handle.
    const DescriptorGenerator& g = kDescriptorGenerators[choice - kTables];
    g.run(in, g.tag);
  }
  return 0;
}
