// Labels of the hierarchy descriptor's hierarchy_type and the data stream alignment descriptor's
// alignment_type (ISO/IEC 13818-1), the ATSC AC-3 descriptor's bsmod (ATSC A/52) and the splice
// information section's encryption_algorithm (SCTE 35).
#include <iterator>

#include "descriptor_fields.h"

namespace zddump {

namespace {

using fields::Label;

constexpr Label kHierarchyType[] = {
    {1, "spatial scalability"},
    {2, "SNR scalability"},
    {3, "temporal scalability"},
    {4, "data partitioning"},
    {5, "extension bitstream"},
    {6, "private stream"},
    {7, "multi-view profile"},
    {8, "combined scalability or MV-HEVC sub-partition"},
    {9, "MVC or MVCD video sub-bitstream"},
    {10, "auxiliary picture layer"},
    {15, "base layer"},
};

// The descriptor does not say which stream it describes, so the labels are the video stream's
// (alignment of ISO/IEC 13818-2 video); 1 is also the only value audio defines, its sync word.
constexpr Label kAlignmentType[] = {
    {1, "slice or video access unit (video); sync word (audio)"},
    {2, "video access unit"},
    {3, "GOP or SEQ"},
    {4, "SEQ"},
};

constexpr Label kBsmod[] = {
    {0, "main audio service: complete main"},     {1, "main audio service: music and effects"},
    {2, "associated service: visually impaired"}, {3, "associated service: hearing impaired"},
    {4, "associated service: dialogue"},          {5, "associated service: commentary"},
    {6, "associated service: emergency"},
};

constexpr Label kEncryptionAlgorithm[] = {
    {0, "no encryption"},
    {1, "DES, ECB mode"},
    {2, "DES, CBC mode"},
    {3, "triple DES EDE3, ECB mode"},
};

}  // namespace

const char* hierarchy_type_label(unsigned hierarchy_type) {
  return fields::find(kHierarchyType, hierarchy_type);
}

const char* alignment_type_label(unsigned alignment_type) {
  return fields::find(kAlignmentType, alignment_type);
}

// bsmod 7 is a voice over with one front channel (num_channels 1/0 or 1) and karaoke with two
// or more (2/0 to 3/2); an "up to" count leaves it open.
const char* bsmod_label(unsigned bsmod, unsigned num_channels) {
  if (bsmod != 7) return fields::find(kBsmod, bsmod);
  if (num_channels == 1 || num_channels == 8) return "associated service: voice over";
  if (num_channels >= 2 && num_channels <= 7) return "main audio service: karaoke";
  return "voice over or karaoke";
}

// encryption_algorithm has 6 bits: 4 to 31 are reserved, 32 to 63 user private.
const char* encryption_algorithm_label(unsigned encryption_algorithm) {
  if (encryption_algorithm >= 32 && encryption_algorithm <= 63) return "user private";
  return fields::find(kEncryptionAlgorithm, encryption_algorithm);
}

}  // namespace zddump
