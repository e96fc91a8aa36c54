// zederi9 C++ layer: the SCTE 35 splice commands, typed, on a splice information section.
// command_traits<Command> names each typed command's C functions; a view or owner of an SIS
// record gives command<Command>(), an owned record decoded by the C decoder, and
// set_command(record) runs the C generator. The splice descriptors need nothing here: their
// descriptor_traits come from the descriptor list like every other descriptor's, and as<Record>()
// picks the decoder by record type, so a splice descriptor whose tag an MPEG descriptor also has
// (0x02-0x04) is read by the splice codec only when the splice record is asked for. Included by
// zederi9.hpp.
#ifndef ZEDERI9_CPP_SPLICE_HPP
#define ZEDERI9_CPP_SPLICE_HPP

#include "owners.hpp"
#include "tables.hpp"

namespace zederi9 {

// ---------------------------------------------------------------------------------------------
// Splice commands. command_traits<Record>: the splice_command_type and the C functions decode
// (Record* (*)(const sectab_sis_t*)), generate (bool (*)(sectab_sis_t*, const Record*)) and
// delete_fn (void (*)(Record*)).

template <class Command>
struct command_traits;

namespace detail {
template <class Command, std::uint8_t Type, auto Decode, auto Generate, auto Delete>
struct command_entry {
  static_assert(std::is_same_v<decltype(Decode), Command* (*)(const sectab_sis_t*)>,
                "the decoder must be Command* (*)(const sectab_sis_t*)");
  static_assert(std::is_same_v<decltype(Generate), bool (*)(sectab_sis_t*, const Command*)>,
                "the generator must be bool (*)(sectab_sis_t*, const Command*)");
  static_assert(std::is_same_v<decltype(Delete), void (*)(Command*)>,
                "the release function must be void (*)(Command*)");
  using record = Command;
  static constexpr std::uint8_t type = Type;
  static constexpr auto decode = Decode;
  static constexpr auto generate = Generate;
  static constexpr auto delete_fn = Delete;
};
}  // namespace detail

// The typed commands of zederi9/splice/, one line each.
#define ZEDERI9_HPP_SPLICE_COMMANDS(X)                           \
  X(sectab_splice_null_t, 0x00, splice_null)                     \
  X(sectab_splice_schedule_t, 0x04, splice_schedule)             \
  X(sectab_splice_insert_t, 0x05, splice_insert)                 \
  X(sectab_time_signal_t, 0x06, time_signal)                     \
  X(sectab_bandwidth_reservation_t, 0x07, bandwidth_reservation) \
  X(sectab_private_command_t, 0xFF, private_command)

#define ZEDERI9_HPP_COMMAND_TRAITS(record, type_, name)                                        \
  template <>                                                                                  \
  struct command_traits<record>                                                                \
      : detail::command_entry<record, type_, sectab_##name##_decode, sectab_##name##_generate, \
                              sectab_##name##_delete> {};                                      \
  namespace detail {                                                                           \
  template <>                                                                                  \
  inline void release(record* p) noexcept {                                                    \
    sectab_##name##_delete(p);                                                                 \
  }                                                                                            \
  }
ZEDERI9_HPP_SPLICE_COMMANDS(ZEDERI9_HPP_COMMAND_TRAITS)
#undef ZEDERI9_HPP_COMMAND_TRAITS

namespace detail {
#define ZEDERI9_HPP_COMMAND_RECORD(record, type_, name) , record
// Every typed command record, in splice_command_type order.
using all_command_records =
    rest_of<type_list<void ZEDERI9_HPP_SPLICE_COMMANDS(ZEDERI9_HPP_COMMAND_RECORD)>>::type;
#undef ZEDERI9_HPP_COMMAND_RECORD
}  // namespace detail
#undef ZEDERI9_HPP_SPLICE_COMMANDS

// A splice information section: its descriptors, its byte runs and its command, typed.
template <class Self>
struct table_access<sectab_sis_t, Self> : record_access<sectab_sis_t, Self> {
  // The command decoded by the C decoder of that record type, owned by the caller: null when
  // the section carries another command, is encrypted, or its command does not decode.
  template <class Command>
  owned<Command> command() const noexcept {
    return owned<Command>(command_traits<Command>::decode(this->record()));
  }
  // Makes the record carry the command (type, length and bytes); false, leaving the record
  // unchanged, when the C generator refuses it.
  template <class Command>
  bool set_command(const Command& command) const noexcept {
    return command_traits<Command>::generate(this->record(), &command);
  }
  // The command's bytes as received (empty when the record holds none).
  bytes command_bytes() const noexcept {
    return bytes(this->record()->p_splice_command, this->record()->i_splice_command_size);
  }
  // alignment_stuffing after the descriptor loop.
  bytes stuffing() const noexcept {
    return bytes(this->record()->p_stuffing, this->record()->i_stuffing_length);
  }
  // An encrypted section's enciphered bytes, splice_command_type to E_CRC_32.
  bytes encrypted() const noexcept {
    return bytes(this->record()->p_encrypted, this->record()->i_encrypted_length);
  }
};

// The typed command of a raw SIS record (see command() above).
template <class Command>
owned<Command> decode_command(const sectab_sis_t* sis) noexcept {
  return owned<Command>(command_traits<Command>::decode(sis));
}

}  // namespace zederi9

#endif
