// The sections of a table under generation.
//
// The chain opens each section from one header template (the number one higher each time, the
// table's fixed part written again by the caller's writer), releases everything when anything
// fails, and at the end sets every last_section_number, builds each section and hands the chain
// over. section_number is 8 bits: a 257th section is refused, never wrapped. Each table keeps its
// own fit rules as named constants in its file.
#pragma once

#include <zederi9/psi.h>
#include <zederi9/sectab.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "internal/byte_writer.h"
#include "internal/report.h"

namespace zd {

// The header members shared by every section of a generated table.
struct SectionHeader {
  uint8_t table_id = 0;
  bool syntax_indicator = true;
  bool private_indicator = false;
  uint16_t extension = 0;
  uint8_t version = 0;
  bool current_next = true;
};

inline constexpr const char kChainTooLong[] =
    ZD_ERROR_PREFIX "the table needs more than 256 sections";
// The allocation failure message of the generators that report one.
inline constexpr const char kSectionAllocFailed[] =
    ZD_ERROR_PREFIX "failed to allocate new PSI section";

class SectionChain {
 public:
  // speaker names the generator in messages; alloc_message, when not null, is reported (level 0)
  // when a section cannot be allocated.
  SectionChain(sectab_t* h, const char* speaker, const SectionHeader& header, int section_size,
               const char* alloc_message = nullptr) noexcept
      : h_(h),
        speaker_(speaker),
        header_(header),
        size_(section_size),
        alloc_message_(alloc_message) {}
  ~SectionChain() { sectab_DeletePSISections(first_); }
  SectionChain(const SectionChain&) = delete;
  SectionChain& operator=(const SectionChain&) = delete;

  // Opens the first or the next section and positions the writer just after its header. False
  // when it cannot: the chain is then released and stays failed.
  bool open() noexcept {
    return open([](SectionWriter&) {});
  }
  // The same, then write_fixed(writer) writes the table's fixed part.
  template <class WriteFixed>
  bool open(WriteFixed&& write_fixed) noexcept {
    if (failed_) return false;
    if (count_ == 256) {
      if (h_ != nullptr) sectab_message(h_, SECTAB_MSG_ERROR, kChainTooLong, speaker_);
      fail();
      return false;
    }
    sectab_psi_section_t* s = sectab_NewPSISection(size_);
    if (s == nullptr) {
      if (alloc_message_ != nullptr && h_ != nullptr)
        sectab_message(h_, SECTAB_MSG_ERROR, alloc_message_, speaker_);
      fail();
      return false;
    }
    const bool crc = section_has_crc(header_.table_id, header_.syntax_indicator);
    s->i_table_id = header_.table_id;
    s->b_syntax_indicator = header_.syntax_indicator;
    s->b_private_indicator = header_.private_indicator;
    s->i_length = static_cast<uint16_t>((header_.syntax_indicator ? 5 : 0) + (crc ? 4 : 0));
    s->i_extension = header_.extension;
    s->i_version = header_.version;
    s->b_current_next = header_.current_next;
    s->i_number = static_cast<uint8_t>(count_);
    s->p_payload_start = s->p_data + (header_.syntax_indicator ? 8 : 3);
    s->p_payload_end = s->p_payload_start;
    if (last_ == nullptr)
      first_ = s;
    else
      last_->p_next = s;
    last_ = s;
    ++count_;
    out_.emplace(s, static_cast<size_t>(size_));
    write_fixed(*out_);
    return true;
  }

  bool failed() const noexcept { return failed_; }
  // The writer of the current section (open() must have succeeded).
  SectionWriter& out() noexcept { return *out_; }
  // Bytes of the current section from table_id to the end of its payload.
  size_t used() const noexcept { return out_ ? out_->used() : 0; }
  sectab_psi_section_t* current() const noexcept { return last_; }

  // Sets every last_section_number, builds each section in chain order and hands the chain to
  // the caller; null when the chain failed.
  sectab_psi_section_t* finish() noexcept {
    return finish([](SectionWriter&, uint8_t) {});
  }
  // The same; before each section is built, patch(writer, last_section_number) writes, through
  // a writer of that section, the payload fields that repeat the last number (the EIT's
  // segment_last_section_number).
  template <class Patch>
  sectab_psi_section_t* finish(Patch&& patch) noexcept {
    if (failed_ || first_ == nullptr) return nullptr;
    for (sectab_psi_section_t* s = first_; s != nullptr; s = s->p_next) {
      s->i_last_number = last_->i_number;
      SectionWriter out(s, static_cast<size_t>(size_));
      patch(out, last_->i_number);
      sectab_BuildPSISection(h_, s);
    }
    sectab_psi_section_t* chain = first_;
    first_ = last_ = nullptr;
    out_.reset();
    return chain;
  }

 private:
  void fail() noexcept {
    sectab_DeletePSISections(first_);
    first_ = last_ = nullptr;
    out_.reset();
    failed_ = true;
  }

  sectab_t* h_;
  const char* speaker_;
  SectionHeader header_;
  int size_;
  const char* alloc_message_;
  sectab_psi_section_t* first_ = nullptr;
  sectab_psi_section_t* last_ = nullptr;
  int count_ = 0;
  bool failed_ = false;
  std::optional<SectionWriter> out_;
};

}  // namespace zd
