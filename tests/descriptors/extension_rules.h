// The rule that binds an extension descriptor's container codec and the codecs of its extension
// tags, for the DVB extension descriptor (0x7F) and the MPEG-2 one (0x3F) alike: each codec takes
// only its own extension tag, the container none of theirs, so a descriptor never caches a record
// of another kind.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/support.h"

namespace zdtest::extension {

// An extension codec: a valid payload (its extension tag first) and its decoder.
struct ExtensionCodec {
  const char* name;
  const char* valid;
  void* (*decode)(sectab_descriptor_t*);
};

// Each extension codec refuses its payload under every other extension tag, and the container
// refuses it under its own.
template <class Container>
void expect_each_codec_takes_only_its_own_extension_tag(
    uint8_t descriptor_tag, const std::vector<ExtensionCodec>& codecs,
    Container* (*decode_container)(sectab_descriptor_t*)) {
  for (const ExtensionCodec& c : codecs) {
    SCOPED_TRACE(c.name);
    const Bytes valid = hex(c.valid);
    for (unsigned tag = 0; tag <= 0xFF; ++tag) {
      Bytes bytes = valid;
      bytes[0] = static_cast<uint8_t>(tag);
      DescriptorPtr d = descriptor(descriptor_tag, bytes);
      EXPECT_EQ(c.decode(d.get()) != nullptr, tag == valid[0]) << "extension tag " << tag;
    }
    DescriptorPtr own = descriptor(descriptor_tag, valid);
    EXPECT_EQ(decode_container(own.get()), nullptr);
    EXPECT_EQ(own->p_decoded, nullptr);
    DescriptorPtr empty = descriptor(descriptor_tag, Bytes{});
    EXPECT_EQ(c.decode(empty.get()), nullptr);
  }
}

// A descriptor decoded by the container (`other`, an extension tag without a codec) is not handed
// to an extension codec as its record, and the other way round.
template <class Container>
void expect_no_descriptor_caches_another_codecs_record(
    uint8_t descriptor_tag, const std::vector<ExtensionCodec>& codecs,
    Container* (*decode_container)(sectab_descriptor_t*), const char* other) {
  for (const ExtensionCodec& c : codecs) {
    SCOPED_TRACE(c.name);
    DescriptorPtr d = descriptor(descriptor_tag, c.valid);
    void* own = c.decode(d.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(decode_container(d.get()), nullptr);
    EXPECT_EQ(c.decode(d.get()), own);
    DescriptorPtr container = descriptor(descriptor_tag, other);
    ASSERT_NE(decode_container(container.get()), nullptr);
    EXPECT_EQ(c.decode(container.get()), nullptr);
  }
}

}  // namespace zdtest::extension
