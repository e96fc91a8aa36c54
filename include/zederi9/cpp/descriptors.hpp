// zederi9 C++ layer: typed access to descriptors, descriptor_traits made from the descriptor
// list (descriptors.def), decoding and generation. Included by zederi9.hpp.
#ifndef ZEDERI9_CPP_DESCRIPTORS_HPP
#define ZEDERI9_CPP_DESCRIPTORS_HPP

#include "owners.hpp"

namespace zederi9 {

// Descriptors: the raw fields and typed access through the C decoders.
template <class Self>
struct record_access<sectab_descriptor_t, Self, false> {
  std::uint8_t tag() const noexcept { return record()->i_tag; }
  std::uint8_t length() const noexcept { return record()->i_length; }
  bytes payload() const noexcept { return bytes(record()->p_data, record()->i_length); }
  bool decoded() const noexcept { return sectab_IsDescriptorDecoded(record()); }
  // The decoded record (cached in the descriptor, owned by it), or null when the descriptor
  // is not of that type or cannot be decoded.
  template <class Dr>
  Dr* as() const noexcept {
    return descriptor_traits<Dr>::decode(record());
  }

 protected:
  sectab_descriptor_t* record() const noexcept { return static_cast<const Self*>(this)->get(); }
};

// ---------------------------------------------------------------------------------------------
// Descriptors. descriptor_traits<Record> is made from the descriptor list, one specialisation
// per record of descriptors.def (a second tag of the same codec adds none): the record, its C
// decoder, its C generator (nullptr when it has none), its tag, name and contexts (the
// ZEDERI9_IN_* flags), and the extension tag of an extension descriptor's codec (-1 for the
// others).

namespace detail {
template <class Dr, auto Decode, auto Generate = nullptr>
struct codec {
  static_assert(std::is_same_v<decltype(Decode), Dr* (*)(sectab_descriptor_t*)>,
                "the decoder must be Dr* (*)(sectab_descriptor_t*)");
  static_assert(std::is_null_pointer_v<decltype(Generate)> ||
                    std::is_same_v<decltype(Generate), sectab_descriptor_t* (*)(Dr*, bool)>,
                "the generator must be sectab_descriptor_t* (*)(Dr*, bool)");
  using record = Dr;
  static constexpr auto decode = Decode;
  static constexpr auto generate = Generate;
};
}  // namespace detail

#define ZEDERI9_NO_GENERATOR nullptr
#define ZEDERI9_DESCRIPTOR(tag_, contexts_, name_, record, decoder, generator)   \
  template <>                                                                    \
  struct descriptor_traits<record> : detail::codec<record, decoder, generator> { \
    static constexpr std::uint8_t tag = tag_;                                    \
    static constexpr unsigned contexts = contexts_;                              \
    static constexpr const char* name = name_;                                   \
    static constexpr int extension_tag = -1;                                     \
  };
// The codec of one extension tag of the extension descriptor: its extension_tag too.
#define ZEDERI9_DESCRIPTOR_EXTENSION(tag_, extension_tag_, contexts_, name_, record, decoder, \
                                     generator)                                               \
  template <>                                                                                 \
  struct descriptor_traits<record> : detail::codec<record, decoder, generator> {              \
    static constexpr std::uint8_t tag = tag_;                                                 \
    static constexpr unsigned contexts = contexts_;                                           \
    static constexpr const char* name = name_;                                                \
    static constexpr int extension_tag = extension_tag_;                                      \
  };
#include "../descriptors.def"

namespace detail {
// Every decoded descriptor record, in list order.
#define ZEDERI9_DESCRIPTOR(tag_, contexts_, name_, record, ...) , record
using all_descriptor_records = rest_of<type_list<void
#include "../descriptors.def"
                                                 >>::type;
}  // namespace detail

// The decoded record of a raw descriptor, or null (null descriptor, other tag, bad length).
template <class Dr>
Dr* decode(sectab_descriptor_t* descriptor) noexcept {
  return descriptor_traits<Dr>::decode(descriptor);
}

// A new raw descriptor generated from a record; null when the record does not fit or memory
// runs out. The C generator may clamp counts in the record, hence the non-const reference.
// With duplicate, a copy of the record is kept as the descriptor's decoded form.
template <class Dr>
descriptor_list make_descriptor(Dr& record, bool duplicate = false) noexcept {
  static_assert(!std::is_null_pointer_v<decltype(descriptor_traits<Dr>::generate)>,
                "this descriptor record has no generator");
  return descriptor_list(descriptor_traits<Dr>::generate(&record, duplicate));
}

// Appends a descriptor (or a chain of them) to a descriptor loop, for example a table's
// p_first_descriptor; the loop owns it from then on. False (and nothing changes) when it is
// null.
inline bool add_descriptor(sectab_descriptor_t*& loop, descriptor_list descriptor) noexcept {
  if (!descriptor) return false;
  loop = sectab_AddDescriptor(loop, descriptor.release());
  return true;
}

}  // namespace zederi9

#endif
