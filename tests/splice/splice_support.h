// Helpers of the splice tests: SIS sections pushed through a demultiplexer and collected,
// generated again, and the SCTE 35 example cues read from beside the checkout.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"
#include "tables/atsc_scte_support.h"

namespace splice_test {

using zdtest::Bytes;
using zdtest::hex;

// Base64 (RFC 4648) as manifests carry cues; whitespace is ignored.
inline Bytes base64(const std::string& text) {
  Bytes out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;  // padding and whitespace
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return out;
}

// The folder of the example cues, beside the captures.
inline std::string cues_dir() { return zdtest::streams_dir() + "/../cues"; }

// A handle with a demultiplexer and the SIS decoder, collecting what it delivers.
class SisReceiver {
 public:
  SisReceiver() : pid_(0x0104, SECTAB_MSG_ERROR) {
    EXPECT_TRUE(sectab_sis_attach(pid_.h(), 0xFC, 0, &SisReceiver::callback, this));
  }
  ~SisReceiver() {
    for (sectab_sis_t* s : received_) sectab_sis_delete(s);
  }
  SisReceiver(const SisReceiver&) = delete;
  SisReceiver& operator=(const SisReceiver&) = delete;

  // Pushes one section as packets; the record it gave, or null.
  sectab_sis_t* push(const Bytes& section) {
    const size_t before = received_.size();
    pid_.push(section);
    pid_.skip_continuity();  // the next section is delivered even when it is the same
    return received_.size() > before ? received_.back() : nullptr;
  }
  std::vector<std::string> errors() { return pid_.messages().errors(); }
  sectab_t* h() const { return pid_.h(); }

 private:
  static void callback(void* data, sectab_sis_t* sis) {
    static_cast<SisReceiver*>(data)->received_.push_back(sis);
  }
  atsc_scte_test::DemuxPid pid_;
  std::vector<sectab_sis_t*> received_;
};

// The section a record generates, as bytes; empty when it is refused.
inline Bytes generated(sectab_sis_t* sis, sectab_t* h = nullptr) {
  sectab_psi_section_t* chain = sectab_sis_sections_generate(h, sis);
  if (chain == nullptr) return {};
  Bytes bytes = zdtest::section_bytes(chain).at(0);
  sectab_DeletePSISections(chain);
  return bytes;
}

// The command bytes an SIS record holds.
inline Bytes command_bytes(const sectab_sis_t& sis) {
  if (sis.p_splice_command == nullptr) return {};
  return Bytes(sis.p_splice_command, sis.p_splice_command + sis.i_splice_command_size);
}

// A clear record holding the given command bytes, as a decoded section would.
struct CommandRecord {
  sectab_sis_t* p = sectab_sis_new(0xFC, 0, 0, true, 0);
  CommandRecord(uint8_t type, const Bytes& bytes) {
    EXPECT_TRUE(sectab_sis_command_set(p, type, bytes.data(), static_cast<uint16_t>(bytes.size())));
  }
  CommandRecord() = default;
  ~CommandRecord() { sectab_sis_delete(p); }
  CommandRecord(const CommandRecord&) = delete;
  CommandRecord& operator=(const CommandRecord&) = delete;
  sectab_sis_t* operator->() const { return p; }
};

// The descriptors of a record's loop, in order.
inline std::vector<sectab_descriptor_t*> loop_of(const sectab_sis_t& sis) {
  std::vector<sectab_descriptor_t*> out;
  for (sectab_descriptor_t* d = sis.p_first_descriptor; d != nullptr; d = d->p_next)
    out.push_back(d);
  return out;
}

}  // namespace splice_test

// Skips the test when an example cue is missing; decodes it from base64.
#define ZD_REQUIRE_CUE(var, name)                                                 \
  ::zdtest::Bytes var##_text;                                                     \
  if (!::zdtest::read_file(::splice_test::cues_dir() + "/" + (name), var##_text)) \
    GTEST_SKIP() << "cue " << (name) << " not present";                           \
  const ::zdtest::Bytes var =                                                     \
      ::splice_test::base64(std::string(var##_text.begin(), var##_text.end()));
