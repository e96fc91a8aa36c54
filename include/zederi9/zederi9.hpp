// zederi9: a thin, header-only C++17 layer over the C API of zederi9.h.
//
// It adds no behaviour of its own: every operation is one or a few calls of the public C
// functions. What it adds is ownership (move-only owners released with the right function),
// callbacks taking any callable, ranges over the linked lists, typed descriptor access and the
// pushing of whole buffers of packets. docs/cpp.md describes it; the C headers stay the
// reference for what each operation does.
//
// Adding a table: one table_traits specialisation in the "Tables" block below (its callback
// type and the functions it has). Adding a descriptor record: one descriptor_traits line in the
// "Descriptors" block.
#ifndef ZEDERI9_ZEDERI9_HPP
#define ZEDERI9_ZEDERI9_HPP

#include "zederi9.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L && defined(__has_include)
#if __has_include(<span>)
#include <span>
#define ZEDERI9_HPP_SPAN 1
#endif
#endif

// Exceptions thrown by user callables are caught where the C library calls the layer, and only
// there; a program built without exceptions gets plain calls.
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS)
#define ZEDERI9_HPP_EXCEPTIONS 1
#endif

namespace zederi9 {

// ---------------------------------------------------------------------------------------------
// A view of contiguous bytes (what std::span<const std::uint8_t> is in C++20).

class bytes {
 public:
  constexpr bytes() noexcept = default;
  constexpr bytes(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}
  template <std::size_t N>
  constexpr bytes(const std::uint8_t (&array)[N]) noexcept : data_(array), size_(N) {}
  // Any contiguous container of std::uint8_t: std::vector, std::array, std::span, ...
  template <class C, class = std::enable_if_t<std::is_convertible_v<
                         decltype(std::declval<const C&>().data()), const std::uint8_t*>>,
            class = decltype(std::declval<const C&>().size())>
  constexpr bytes(const C& container) noexcept
      : data_(container.data()), size_(static_cast<std::size_t>(container.size())) {}

  constexpr const std::uint8_t* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr const std::uint8_t* begin() const noexcept { return data_; }
  constexpr const std::uint8_t* end() const noexcept { return data_ + size_; }
  constexpr std::uint8_t operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Traits. table_traits<Record> describes a table by its C functions; descriptor_traits<Record>
// names the C decoder (and generator) of a descriptor record. Both are specialised below.

template <class Record>
struct table_traits {};  // not a table
template <class Record>
struct descriptor_traits;

template <class T>
class ref;
template <class T>
class owned;
template <class Node>
class list;

namespace detail {

template <class Fn>
struct signature;
template <class R, class... P>
struct signature<R (*)(P...)> {
  using result = R;
  using params = std::tuple<P...>;
  static constexpr std::size_t arity = sizeof...(P);
  template <std::size_t I>
  using param = std::tuple_element_t<I, params>;
};

template <class T, class = void>
struct has_descriptors : std::false_type {};
template <class T>
struct has_descriptors<T, std::void_t<decltype(std::declval<T&>().p_first_descriptor)>>
    : std::true_type {};

template <class T, class = void>
struct is_table : std::false_type {};
template <class T>
struct is_table<T, std::void_t<decltype(table_traits<T>::delete_fn)>> : std::true_type {};

// A table is demultiplexed when its detach function takes the subtable key.
template <class T>
constexpr bool demultiplexed() {
  return signature<std::decay_t<decltype(table_traits<T>::detach_fn)>>::arity == 3;
}

// Some decoders (SIS, ATSC STT, TDT/TOT) register under (table_id, 0) whatever extension they
// are given.
template <class T, class = void>
struct keyed_by_table_id : std::false_type {};
template <class T>
struct keyed_by_table_id<T, std::void_t<decltype(table_traits<T>::keyed_by_table_id)>>
    : std::bool_constant<table_traits<T>::keyed_by_table_id> {};

template <class T>
inline constexpr char type_id = 0;

}  // namespace detail

// What every record view and owner offers: the record, and its descriptors when it has a
// descriptor loop. Specialised for descriptors and sections; table_traits may extend it.
template <class T, class Self, bool = detail::has_descriptors<T>::value>
struct record_access {
 protected:
  T* record() const noexcept { return static_cast<const Self*>(this)->get(); }
};
template <class T, class Self>
struct record_access<T, Self, true> {
  // The descriptors of the record's loop, in wire order.
  list<sectab_descriptor_t> descriptors() const noexcept;

 protected:
  T* record() const noexcept { return static_cast<const Self*>(this)->get(); }
};

namespace detail {
template <class T, class Self, class = void>
struct access_of {
  using type = record_access<T, Self>;
};
template <class T, class Self>
struct access_of<T, Self, std::void_t<typename table_traits<T>::template access<Self>>> {
  using type = typename table_traits<T>::template access<Self>;
};
template <class T, class Self>
using access_t = typename access_of<std::remove_const_t<T>, Self>::type;
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Views, lists and owners.

// A non-owning view of one record: what the list ranges yield.
template <class T>
class ref : public detail::access_t<T, ref<T>> {
 public:
  constexpr explicit ref(T* p) noexcept : p_(p) {}
  constexpr T* get() const noexcept { return p_; }
  constexpr T& operator*() const noexcept { return *p_; }
  constexpr T* operator->() const noexcept { return p_; }
  constexpr operator T&() const noexcept { return *p_; }

 private:
  T* p_;
};

// A range over a singly linked list of the C API (linked through p_next), from its head.
template <class Node>
class list {
 public:
  class iterator {
   public:
    using value_type = ref<Node>;
    using reference = ref<Node>;
    using pointer = void;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::input_iterator_tag;  // it yields views, not references
#if __cplusplus >= 202002L
    using iterator_concept = std::forward_iterator_tag;
#endif
    constexpr iterator() noexcept = default;
    constexpr explicit iterator(Node* p) noexcept : p_(p) {}
    constexpr ref<Node> operator*() const noexcept { return ref<Node>(p_); }
    constexpr iterator& operator++() noexcept {
      p_ = p_->p_next;
      return *this;
    }
    constexpr iterator operator++(int) noexcept {
      iterator before = *this;
      p_ = p_->p_next;
      return before;
    }
    friend constexpr bool operator==(iterator a, iterator b) noexcept { return a.p_ == b.p_; }
    friend constexpr bool operator!=(iterator a, iterator b) noexcept { return a.p_ != b.p_; }

   private:
    Node* p_ = nullptr;
  };

  constexpr list() noexcept = default;
  constexpr explicit list(Node* head) noexcept : head_(head) {}
  constexpr iterator begin() const noexcept { return iterator(head_); }
  constexpr iterator end() const noexcept { return iterator(); }
  constexpr bool empty() const noexcept { return head_ == nullptr; }
  // Walks the whole list.
  constexpr std::size_t size() const noexcept {
    std::size_t n = 0;
    for (Node* p = head_; p != nullptr; p = p->p_next) ++n;
    return n;
  }
  constexpr ref<Node> front() const noexcept { return ref<Node>(head_); }
  constexpr Node* head() const noexcept { return head_; }

 private:
  Node* head_ = nullptr;
};

// Any list head of the C API as a range.
template <class Node>
constexpr list<Node> as_list(Node* head) noexcept {
  return list<Node>(head);
}

template <class T, class Self>
list<sectab_descriptor_t> record_access<T, Self, true>::descriptors() const noexcept {
  return list<sectab_descriptor_t>(record()->p_first_descriptor);
}

namespace detail {
// The one release function of each kind of record.
template <class T>
inline void release(T* p) noexcept {
  table_traits<T>::delete_fn(p);
}
template <>
inline void release(sectab_psi_section_t* p) noexcept {
  sectab_DeletePSISections(p);
}
template <>
inline void release(sectab_descriptor_t* p) noexcept {
  sectab_DeleteDescriptors(p);
}
}  // namespace detail

// A move-only owner of a record the library allocated: a table (released with the table's
// delete function), a section chain (sectab_DeletePSISections) or a descriptor list
// (sectab_DeleteDescriptors). It may be null: the result of a C function that failed.
template <class T>
class owned : public detail::access_t<T, owned<T>> {
 public:
  constexpr owned() noexcept = default;
  constexpr explicit owned(T* p) noexcept : p_(p) {}
  owned(owned&& other) noexcept : p_(other.release()) {}
  owned& operator=(owned&& other) noexcept {
    reset(other.release());
    return *this;
  }
  owned(const owned&) = delete;
  owned& operator=(const owned&) = delete;
  ~owned() { reset(); }

  constexpr T* get() const noexcept { return p_; }
  constexpr T& operator*() const noexcept { return *p_; }
  constexpr T* operator->() const noexcept { return p_; }
  constexpr explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives the record up; the caller releases it with its C function.
  T* release() noexcept { return std::exchange(p_, nullptr); }
  void reset(T* p = nullptr) noexcept {
    T* old = std::exchange(p_, p);
    if (old != nullptr) detail::release(old);
  }

 private:
  T* p_ = nullptr;
};

using section_chain = owned<sectab_psi_section_t>;
using descriptor_list = owned<sectab_descriptor_t>;

// ---------------------------------------------------------------------------------------------
// Packetizing: the sections of a chain cut into 188-byte packets of one PID (packetizer.h).
// continuity_counter is the counter of the PID's next packet, and is carried on.

enum class packetize_mode : std::uint8_t {
  aligned = SECTAB_PACKETIZE_ALIGNED,  // every section starts a packet
  packed = SECTAB_PACKETIZE_PACKED     // a section starts where the previous one ends
};

// Appends the packets to out (sectab_PacketizeSections, sized first); on a result other than
// SECTAB_PACKETIZE_OK, out and the counter are as they were.
inline sectab_packetize_result_t packetize(const sectab_psi_section_t* sections,
                                           std::uint16_t pid, std::uint8_t& continuity_counter,
                                           std::vector<std::uint8_t>& out,
                                           packetize_mode mode = packetize_mode::aligned) {
  const auto m = static_cast<sectab_packetize_mode_t>(mode);
  std::size_t count = 0;
  sectab_packetize_result_t r =
      sectab_PacketizeSections(sections, pid, m, &continuity_counter, nullptr, 0, &count);
  if (r != SECTAB_PACKETIZE_OK) return r;
  const std::size_t at = out.size();
  out.resize(at + count * SECTAB_TS_PACKET_SIZE);
  r = sectab_PacketizeSections(sections, pid, m, &continuity_counter, out.data() + at, count,
                               &count);
  if (r != SECTAB_PACKETIZE_OK) out.resize(at);
  return r;
}

namespace detail {
template <class F>
struct packet_call {
  explicit packet_call(F& f) noexcept : fn(f) {}
  F& fn;
#if ZEDERI9_HPP_EXCEPTIONS
  std::exception_ptr error;
#endif
  static bool on_packet(void* data, const std::uint8_t* packet) noexcept {
    auto* call = static_cast<packet_call*>(data);
#if ZEDERI9_HPP_EXCEPTIONS
    try {
#endif
      if constexpr (std::is_same_v<std::invoke_result_t<F&, const std::uint8_t*>, bool>) {
        return call->fn(packet);
      } else {
        call->fn(packet);
        return true;
      }
#if ZEDERI9_HPP_EXCEPTIONS
    } catch (...) {
      call->error = std::current_exception();
      return false;
    }
#endif
  }
};
}  // namespace detail

// Hands each packet to on_packet(const std::uint8_t* packet), which may return false to stop
// (sectab_PacketizeSectionsToCallback). An exception it throws stops the packetizer and is
// rethrown once the C function has returned (the counter then follows the packets delivered).
template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const std::uint8_t*>>>
sectab_packetize_result_t packetize(const sectab_psi_section_t* sections, std::uint16_t pid,
                                    std::uint8_t& continuity_counter, F&& on_packet,
                                    packetize_mode mode = packetize_mode::aligned) {
  detail::packet_call<std::remove_reference_t<F>> call(on_packet);
  const sectab_packetize_result_t r = sectab_PacketizeSectionsToCallback(
      sections, pid, static_cast<sectab_packetize_mode_t>(mode), &continuity_counter,
      &detail::packet_call<std::remove_reference_t<F>>::on_packet, &call, nullptr);
#if ZEDERI9_HPP_EXCEPTIONS
  if (call.error) std::rethrow_exception(call.error);
#endif
  return r;
}

// Sections: their bytes (table_id up to the end of the CRC_32, 3 + section_length bytes) and,
// from an owner or a view, the chain from this section on.
template <class Self>
struct record_access<sectab_psi_section_t, Self, false> {
  bytes data() const noexcept {
    const sectab_psi_section_t* s = record();
    return bytes(s->p_data, std::size_t{3} + s->i_length);
  }
  bytes payload() const noexcept {
    const sectab_psi_section_t* s = record();
    return bytes(s->p_payload_start,
                 static_cast<std::size_t>(s->p_payload_end - s->p_payload_start));
  }
  list<sectab_psi_section_t> sections() const noexcept {
    return list<sectab_psi_section_t>(record());
  }
  // The packets of the chain from this section on: appended to a vector, or handed to a
  // callable (see packetize).
  template <class Out>
  sectab_packetize_result_t packetize(std::uint16_t pid, std::uint8_t& continuity_counter,
                                      Out&& out,
                                      packetize_mode mode = packetize_mode::aligned) const {
    return zederi9::packetize(record(), pid, continuity_counter, std::forward<Out>(out), mode);
  }

 protected:
  sectab_psi_section_t* record() const noexcept { return static_cast<const Self*>(this)->get(); }
};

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
// Tables. Each specialisation names the table's callback type and C functions:
//   callback      the table callback type (void (*)(void*, Record*))
//   new_fn        Record* (*)(header fields...)          (absent for decode-only tables)
//   delete_fn     void (*)(Record*)
//   attach_fn     bool (*)(sectab_t*, keys..., callback, void*)
//   detach_fn     void (*)(sectab_t*) for a table attached directly,
//                 void (*)(sectab_t*, uint8_t, uint16_t) under the demultiplexer
//   gather_fn     the gather function, for tables attached directly
//   generate_fn   sectab_psi_section_t* (*)(sectab_t*, Record*, limits...)  (when it has one)
//   keyed_by_table_id  true when the decoder registers under (table_id, 0) whatever extension
//                 it is given (SIS, ATSC STT, TDT/TOT)
//   access<Self>  the named lists of the record (optional)

// Attached directly to a handle.

template <>
struct table_traits<sectab_pat_t> {
  using callback = sectab_pat_callback;
  static constexpr auto new_fn = &sectab_pat_new;
  static constexpr auto delete_fn = &sectab_pat_delete;
  static constexpr auto attach_fn = &sectab_pat_attach;
  static constexpr auto detach_fn = &sectab_pat_detach;
  static constexpr auto gather_fn = &sectab_pat_sections_gather;
  static constexpr auto generate_fn = &sectab_pat_sections_generate;
  template <class Self>
  struct access : record_access<sectab_pat_t, Self> {
    list<sectab_pat_program_t> programs() const noexcept {
      return list<sectab_pat_program_t>(this->record()->p_first_program);
    }
  };
};

template <>
struct table_traits<sectab_pmt_t> {
  using callback = sectab_pmt_callback;
  static constexpr auto new_fn = &sectab_pmt_new;
  static constexpr auto delete_fn = &sectab_pmt_delete;
  static constexpr auto attach_fn = &sectab_pmt_attach;
  static constexpr auto detach_fn = &sectab_pmt_detach;
  static constexpr auto gather_fn = &sectab_pmt_sections_gather;
  static constexpr auto generate_fn = &sectab_pmt_sections_generate;
  template <class Self>
  struct access : record_access<sectab_pmt_t, Self> {
    list<sectab_pmt_es_t> streams() const noexcept {
      return list<sectab_pmt_es_t>(this->record()->p_first_es);
    }
  };
};

template <>
struct table_traits<sectab_cat_t> {
  using callback = sectab_cat_callback;
  static constexpr auto new_fn = &sectab_cat_new;
  static constexpr auto delete_fn = &sectab_cat_delete;
  static constexpr auto attach_fn = &sectab_cat_attach;
  static constexpr auto detach_fn = &sectab_cat_detach;
  static constexpr auto gather_fn = &sectab_cat_sections_gather;
  static constexpr auto generate_fn = &sectab_cat_sections_generate;
};

template <>
struct table_traits<sectab_rst_t> {
  using callback = sectab_rst_callback;
  static constexpr auto new_fn = &sectab_rst_new;
  static constexpr auto delete_fn = &sectab_rst_delete;
  static constexpr auto attach_fn = &sectab_rst_attach;
  static constexpr auto detach_fn = &sectab_rst_detach;
  static constexpr auto gather_fn = &sectab_rst_sections_gather;
  static constexpr auto generate_fn = &sectab_rst_sections_generate;
  template <class Self>
  struct access : record_access<sectab_rst_t, Self> {
    list<sectab_rst_event_t> events() const noexcept {
      return list<sectab_rst_event_t>(this->record()->p_first_event);
    }
  };
};

// Under the demultiplexer.

template <>
struct table_traits<sectab_sdt_t> {
  using callback = sectab_sdt_callback;
  static constexpr auto new_fn = &sectab_sdt_new;
  static constexpr auto delete_fn = &sectab_sdt_delete;
  static constexpr auto attach_fn = &sectab_sdt_attach;
  static constexpr auto detach_fn = &sectab_sdt_detach;
  static constexpr auto generate_fn = &sectab_sdt_sections_generate;
  template <class Self>
  struct access : record_access<sectab_sdt_t, Self> {
    list<sectab_sdt_service_t> services() const noexcept {
      return list<sectab_sdt_service_t>(this->record()->p_first_service);
    }
  };
};

template <>
struct table_traits<sectab_eit_t> {
  using callback = sectab_eit_callback;
  static constexpr auto new_fn = &sectab_eit_new;
  static constexpr auto delete_fn = &sectab_eit_delete;
  static constexpr auto attach_fn = &sectab_eit_attach;
  static constexpr auto detach_fn = &sectab_eit_detach;
  static constexpr auto generate_fn = &sectab_eit_sections_generate;
  template <class Self>
  struct access : record_access<sectab_eit_t, Self> {
    list<sectab_eit_event_t> events() const noexcept {
      return list<sectab_eit_event_t>(this->record()->p_first_event);
    }
  };
};

template <>
struct table_traits<sectab_nit_t> {
  using callback = sectab_nit_callback;
  static constexpr auto new_fn = &sectab_nit_new;
  static constexpr auto delete_fn = &sectab_nit_delete;
  static constexpr auto attach_fn = &sectab_nit_attach;
  static constexpr auto detach_fn = &sectab_nit_detach;
  static constexpr auto generate_fn = &sectab_nit_sections_generate;
  template <class Self>
  struct access : record_access<sectab_nit_t, Self> {
    list<sectab_nit_ts_t> transport_streams() const noexcept {
      return list<sectab_nit_ts_t>(this->record()->p_first_ts);
    }
  };
};

template <>
struct table_traits<sectab_bat_t> {
  using callback = sectab_bat_callback;
  static constexpr auto new_fn = &sectab_bat_new;
  static constexpr auto delete_fn = &sectab_bat_delete;
  static constexpr auto attach_fn = &sectab_bat_attach;
  static constexpr auto detach_fn = &sectab_bat_detach;
  static constexpr auto generate_fn = &sectab_bat_sections_generate;
  template <class Self>
  struct access : record_access<sectab_bat_t, Self> {
    list<sectab_bat_ts_t> transport_streams() const noexcept {
      return list<sectab_bat_ts_t>(this->record()->p_first_ts);
    }
  };
};

template <>
struct table_traits<sectab_tot_t> {
  using callback = sectab_tot_callback;
  static constexpr auto new_fn = &sectab_tot_new;
  static constexpr auto delete_fn = &sectab_tot_delete;
  static constexpr auto attach_fn = &sectab_tot_attach;
  static constexpr auto detach_fn = &sectab_tot_detach;
  static constexpr auto generate_fn = &sectab_tot_sections_generate;
  static constexpr bool keyed_by_table_id = true;
};

template <>
struct table_traits<sectab_sis_t> {
  using callback = sectab_sis_callback;
  static constexpr auto new_fn = &sectab_sis_new;
  static constexpr auto delete_fn = &sectab_sis_delete;
  static constexpr auto attach_fn = &sectab_sis_attach;
  static constexpr auto detach_fn = &sectab_sis_detach;
  static constexpr auto generate_fn = &sectab_sis_sections_generate;
  static constexpr bool keyed_by_table_id = true;
};

template <>
struct table_traits<sectab_atsc_mgt_t> {
  using callback = sectab_atsc_mgt_callback;
  static constexpr auto new_fn = &sectab_atsc_NewMGT;
  static constexpr auto delete_fn = &sectab_atsc_DeleteMGT;
  static constexpr auto attach_fn = &sectab_atsc_AttachMGT;
  static constexpr auto detach_fn = &sectab_atsc_DetachMGT;
  template <class Self>
  struct access : record_access<sectab_atsc_mgt_t, Self> {
    list<sectab_atsc_mgt_table_t> tables() const noexcept {
      return list<sectab_atsc_mgt_table_t>(this->record()->p_first_table);
    }
  };
};

template <>
struct table_traits<sectab_atsc_vct_t> {
  using callback = sectab_atsc_vct_callback;
  static constexpr auto new_fn = &sectab_atsc_NewVCT;
  static constexpr auto delete_fn = &sectab_atsc_DeleteVCT;
  static constexpr auto attach_fn = &sectab_atsc_AttachVCT;
  static constexpr auto detach_fn = &sectab_atsc_DetachVCT;
  template <class Self>
  struct access : record_access<sectab_atsc_vct_t, Self> {
    list<sectab_atsc_vct_channel_t> channels() const noexcept {
      return list<sectab_atsc_vct_channel_t>(this->record()->p_first_channel);
    }
  };
};

template <>
struct table_traits<sectab_atsc_stt_t> {
  using callback = sectab_atsc_stt_callback;
  static constexpr auto new_fn = &sectab_atsc_NewSTT;
  static constexpr auto delete_fn = &sectab_atsc_DeleteSTT;
  static constexpr auto attach_fn = &sectab_atsc_AttachSTT;
  static constexpr auto detach_fn = &sectab_atsc_DetachSTT;
  static constexpr bool keyed_by_table_id = true;
};

template <>
struct table_traits<sectab_atsc_eit_t> {
  using callback = sectab_atsc_eit_callback;
  static constexpr auto new_fn = &sectab_atsc_NewEIT;
  static constexpr auto delete_fn = &sectab_atsc_DeleteEIT;
  static constexpr auto attach_fn = &sectab_atsc_AttachEIT;
  static constexpr auto detach_fn = &sectab_atsc_DetachEIT;
  template <class Self>
  struct access : record_access<sectab_atsc_eit_t, Self> {
    list<sectab_atsc_eit_event_t> events() const noexcept {
      return list<sectab_atsc_eit_event_t>(this->record()->p_first_event);
    }
  };
};

template <>
struct table_traits<sectab_atsc_ett_t> {
  using callback = sectab_atsc_ett_callback;
  static constexpr auto new_fn = &sectab_atsc_NewETT;
  static constexpr auto delete_fn = &sectab_atsc_DeleteETT;
  static constexpr auto attach_fn = &sectab_atsc_AttachETT;
  static constexpr auto detach_fn = &sectab_atsc_DetachETT;
  template <class Self>
  struct access : record_access<sectab_atsc_ett_t, Self> {
    // extended_text_message as transmitted.
    bytes text() const noexcept {
      return bytes(this->record()->p_etm_data, this->record()->i_etm_length);
    }
  };
};

namespace detail {
template <class... T>
struct type_list {};
// The tables that attach directly to a handle: how the layer recognises, by its gather
// function, a decoder attached through the C API, to detach it.
using direct_tables = type_list<sectab_pat_t, sectab_pmt_t, sectab_cat_t, sectab_rst_t>;
}  // namespace detail

namespace detail {
template <class T, std::size_t... I, class... Fields>
owned<T> make_from(std::index_sequence<I...>, Fields... fields) noexcept {
  using sig = signature<std::decay_t<decltype(table_traits<T>::new_fn)>>;
  return owned<T>(table_traits<T>::new_fn(static_cast<typename sig::template param<I>>(fields)...));
}
}  // namespace detail

// A new table record from its header fields (the table's new function); null when out of
// memory.
template <class T, class... Fields>
owned<T> make(Fields... fields) noexcept {
  using sig = detail::signature<std::decay_t<decltype(table_traits<T>::new_fn)>>;
  static_assert(sizeof...(Fields) == sig::arity, "make<T>: give every header field of T's new");
  return detail::make_from<T>(std::index_sequence_for<Fields...>{}, fields...);
}

// ---------------------------------------------------------------------------------------------
// Descriptors. One line per decoded record: the record, its C decoder and, when it has one,
// its C generator.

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

// clang-format off
template <> struct descriptor_traits<sectab_aac_dr_t> : detail::codec<sectab_aac_dr_t, &sectab_DecodeAACDr, &sectab_GenAACDr> {};
template <> struct descriptor_traits<sectab_ac3_audio_dr_t> : detail::codec<sectab_ac3_audio_dr_t, &sectab_DecodeAc3AudioDr> {};
template <> struct descriptor_traits<sectab_association_tag_dr_t> : detail::codec<sectab_association_tag_dr_t, &sectab_DecodeAssociationTagDr> {};
template <> struct descriptor_traits<sectab_astream_dr_t> : detail::codec<sectab_astream_dr_t, &sectab_DecodeAStreamDr, &sectab_GenAStreamDr> {};
template <> struct descriptor_traits<sectab_bouquet_name_dr_t> : detail::codec<sectab_bouquet_name_dr_t, &sectab_DecodeBouquetNameDr, &sectab_GenBouquetNameDr> {};
template <> struct descriptor_traits<sectab_ca_identifier_dr_t> : detail::codec<sectab_ca_identifier_dr_t, &sectab_DecodeCAIdentifierDr, &sectab_GenCAIdentifierDr> {};
template <> struct descriptor_traits<sectab_cable_deliv_sys_dr_t> : detail::codec<sectab_cable_deliv_sys_dr_t, &sectab_DecodeCableDelivSysDr, &sectab_GenCableDelivSysDr> {};
template <> struct descriptor_traits<sectab_caption_service_dr_t> : detail::codec<sectab_caption_service_dr_t, &sectab_DecodeCaptionServiceDr> {};
template <> struct descriptor_traits<sectab_carousel_id_dr_t> : detail::codec<sectab_carousel_id_dr_t, &sectab_DecodeCarouselIdDr> {};
template <> struct descriptor_traits<sectab_component_dr_t> : detail::codec<sectab_component_dr_t, &sectab_DecodeComponentDr, &sectab_GenComponentDr> {};
template <> struct descriptor_traits<sectab_ca_dr_t> : detail::codec<sectab_ca_dr_t, &sectab_DecodeCADr, &sectab_GenCADr> {};
template <> struct descriptor_traits<sectab_content_dr_t> : detail::codec<sectab_content_dr_t, &sectab_DecodeContentDr, &sectab_GenContentDr> {};
template <> struct descriptor_traits<sectab_content_id_dr_t> : detail::codec<sectab_content_id_dr_t, &sectab_DecodeContentIdDr> {};
template <> struct descriptor_traits<sectab_copyright_dr_t> : detail::codec<sectab_copyright_dr_t, &sectab_DecodeCopyrightDr, &sectab_GenCopyrightDr> {};
template <> struct descriptor_traits<sectab_country_availability_dr_t> : detail::codec<sectab_country_availability_dr_t, &sectab_DecodeCountryAvailability, &sectab_GenCountryAvailabilityDr> {};
template <> struct descriptor_traits<sectab_cuei_dr_t> : detail::codec<sectab_cuei_dr_t, &sectab_DecodeCUEIDr, &sectab_GenCUEIDr> {};
template <> struct descriptor_traits<sectab_data_broadcast_id_dr_t> : detail::codec<sectab_data_broadcast_id_dr_t, &sectab_DecodeDataBroadcastIdDr> {};
template <> struct descriptor_traits<sectab_ds_alignment_dr_t> : detail::codec<sectab_ds_alignment_dr_t, &sectab_DecodeDSAlignmentDr, &sectab_GenDSAlignmentDr> {};
template <> struct descriptor_traits<sectab_default_authority_dr_t> : detail::codec<sectab_default_authority_dr_t, &sectab_DecodeDefaultAuthorityDr> {};
template <> struct descriptor_traits<sectab_extended_channel_name_dr_t> : detail::codec<sectab_extended_channel_name_dr_t, &sectab_ExtendedChannelNameDr> {};
template <> struct descriptor_traits<sectab_extended_event_dr_t> : detail::codec<sectab_extended_event_dr_t, &sectab_DecodeExtendedEventDr, &sectab_GenExtendedEventDr> {};
template <> struct descriptor_traits<sectab_frequency_list_dr_t> : detail::codec<sectab_frequency_list_dr_t, &sectab_DecodeFrequencyListDr> {};
template <> struct descriptor_traits<sectab_hierarchy_dr_t> : detail::codec<sectab_hierarchy_dr_t, &sectab_DecodeHierarchyDr, &sectab_GenHierarchyDr> {};
template <> struct descriptor_traits<sectab_iso639_dr_t> : detail::codec<sectab_iso639_dr_t, &sectab_DecodeISO639Dr, &sectab_GenISO639Dr> {};
template <> struct descriptor_traits<sectab_linkage_dr_t> : detail::codec<sectab_linkage_dr_t, &sectab_DecodeLinkageDr, &sectab_GenLinkageDr> {};
template <> struct descriptor_traits<sectab_local_time_offset_dr_t> : detail::codec<sectab_local_time_offset_dr_t, &sectab_DecodeLocalTimeOffsetDr, &sectab_GenLocalTimeOffsetDr> {};
template <> struct descriptor_traits<sectab_lcn_dr_t> : detail::codec<sectab_lcn_dr_t, &sectab_DecodeLCNDr> {};
template <> struct descriptor_traits<sectab_max_bitrate_dr_t> : detail::codec<sectab_max_bitrate_dr_t, &sectab_DecodeMaxBitrateDr, &sectab_GenMaxBitrateDr> {};
template <> struct descriptor_traits<sectab_mx_buff_utilization_dr_t> : detail::codec<sectab_mx_buff_utilization_dr_t, &sectab_DecodeMxBuffUtilizationDr, &sectab_GenMxBuffUtilizationDr> {};
template <> struct descriptor_traits<sectab_network_name_dr_t> : detail::codec<sectab_network_name_dr_t, &sectab_DecodeNetworkNameDr, &sectab_GenNetworkNameDr> {};
template <> struct descriptor_traits<sectab_nvod_reference_dr_t> : detail::codec<sectab_nvod_reference_dr_t, &sectab_DecodeNVODReferenceDr, &sectab_GenNVODReferenceDr> {};
template <> struct descriptor_traits<sectab_parental_rating_dr_t> : detail::codec<sectab_parental_rating_dr_t, &sectab_DecodeParentalRatingDr, &sectab_GenParentalRatingDr> {};
template <> struct descriptor_traits<sectab_pdc_dr_t> : detail::codec<sectab_pdc_dr_t, &sectab_DecodePDCDr, &sectab_GenPDCDr> {};
template <> struct descriptor_traits<sectab_private_data_dr_t> : detail::codec<sectab_private_data_dr_t, &sectab_DecodePrivateDataDr, &sectab_GenPrivateDataDr> {};
template <> struct descriptor_traits<sectab_registration_dr_t> : detail::codec<sectab_registration_dr_t, &sectab_DecodeRegistrationDr, &sectab_GenRegistrationDr> {};
template <> struct descriptor_traits<sectab_sat_deliv_sys_dr_t> : detail::codec<sectab_sat_deliv_sys_dr_t, &sectab_DecodeSatDelivSysDr, &sectab_GenSatDelivSysDr> {};
template <> struct descriptor_traits<sectab_service_dr_t> : detail::codec<sectab_service_dr_t, &sectab_DecodeServiceDr, &sectab_GenServiceDr> {};
template <> struct descriptor_traits<sectab_service_list_dr_t> : detail::codec<sectab_service_list_dr_t, &sectab_DecodeServiceListDr, &sectab_GenServiceListDr> {};
template <> struct descriptor_traits<sectab_service_location_dr_t> : detail::codec<sectab_service_location_dr_t, &sectab_DecodeServiceLocationDr> {};
template <> struct descriptor_traits<sectab_short_event_dr_t> : detail::codec<sectab_short_event_dr_t, &sectab_DecodeShortEventDr, &sectab_GenShortEventDr> {};
template <> struct descriptor_traits<sectab_stream_identifier_dr_t> : detail::codec<sectab_stream_identifier_dr_t, &sectab_DecodeStreamIdentifierDr, &sectab_GenStreamIdentifierDr> {};
template <> struct descriptor_traits<sectab_stuffing_dr_t> : detail::codec<sectab_stuffing_dr_t, &sectab_DecodeStuffingDr, &sectab_GenStuffingDr> {};
template <> struct descriptor_traits<sectab_subtitling_dr_t> : detail::codec<sectab_subtitling_dr_t, &sectab_DecodeSubtitlingDr, &sectab_GenSubtitlingDr> {};
template <> struct descriptor_traits<sectab_system_clock_dr_t> : detail::codec<sectab_system_clock_dr_t, &sectab_DecodeSystemClockDr, &sectab_GenSystemClockDr> {};
template <> struct descriptor_traits<sectab_target_bg_grid_dr_t> : detail::codec<sectab_target_bg_grid_dr_t, &sectab_DecodeTargetBgGridDr, &sectab_GenTargetBgGridDr> {};
template <> struct descriptor_traits<sectab_teletext_dr_t> : detail::codec<sectab_teletext_dr_t, &sectab_DecodeTeletextDr, &sectab_GenTeletextDr> {};
template <> struct descriptor_traits<sectab_terr_deliv_sys_dr_t> : detail::codec<sectab_terr_deliv_sys_dr_t, &sectab_DecodeTerrDelivSysDr, &sectab_GenTerrDelivSysDr> {};
template <> struct descriptor_traits<sectab_time_shifted_event_dr_t> : detail::codec<sectab_time_shifted_event_dr_t, &sectab_DecodeTimeShiftedEventDr, &sectab_GenTimeShiftedEventDr> {};
template <> struct descriptor_traits<sectab_time_shifted_service_dr_t> : detail::codec<sectab_time_shifted_service_dr_t, &sectab_DecodeTimeShiftedServiceDr, &sectab_GenTimeShiftedServiceDr> {};
template <> struct descriptor_traits<sectab_vbi_data_dr_t> : detail::codec<sectab_vbi_data_dr_t, &sectab_DecodeVBIDataDr, &sectab_GenVBIDataDr> {};
template <> struct descriptor_traits<sectab_vstream_dr_t> : detail::codec<sectab_vstream_dr_t, &sectab_DecodeVStreamDr, &sectab_GenVStreamDr> {};
template <> struct descriptor_traits<sectab_vwindow_dr_t> : detail::codec<sectab_vwindow_dr_t, &sectab_DecodeVWindowDr, &sectab_GenVWindowDr> {};
// clang-format on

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

// ---------------------------------------------------------------------------------------------
// Buffers of packets.

// The size of the units that carry one 188-byte packet: plain transport stream, 192 bytes
// with a 4-byte prefix (time-stamped streams), 204 bytes with 16 trailing bytes (Reed-Solomon
// parity); detect finds it from the sync bytes.
enum class packet_size : std::uint8_t { detect, ts188, m2ts192, rs204 };

struct push_result {
  std::size_t packets = 0;   // 188-byte packets handed on
  std::size_t skipped = 0;   // bytes passed over to find the sync bytes again
  std::size_t consumed = 0;  // bytes used up; the rest begins an incomplete packet: give it
                             // again, in front of the next bytes
  packet_size size = packet_size::detect;  // what was used (detect: no packet found)
};

namespace detail {

inline constexpr std::size_t packet_bytes = 188;
inline constexpr std::uint8_t sync_byte = 0x47;

struct unit_shape {
  std::size_t unit;
  std::size_t prefix;
  packet_size size;
};
inline constexpr unit_shape unit_shapes[] = {
    {188, 0, packet_size::ts188}, {204, 0, packet_size::rs204}, {192, 4, packet_size::m2ts192}};

constexpr const unit_shape* shape_of(packet_size size) noexcept {
  for (const unit_shape& s : unit_shapes)
    if (s.size == size) return &s;
  return nullptr;
}
constexpr const unit_shape* shape_of_unit(int unit) noexcept {
  for (const unit_shape& s : unit_shapes)
    if (static_cast<int>(s.unit) == unit) return &s;
  return nullptr;
}

// Walks the 188-byte packets of a buffer. on_packet(const std::uint8_t*) returns false to
// stop after that packet. A unit is taken only when all of it is in the buffer. Once locked,
// each unit's sync byte is expected one unit further on; at the start of the buffer and after
// a lost sync byte, packets are found by the library's sync rule (sectab_packet_sync,
// zederi9/packet_sync.h). Reads nothing outside the buffer.
template <class OnPacket>
push_result scan(bytes buffer, packet_size wanted, OnPacket&& on_packet) {
  const std::uint8_t* d = buffer.data();
  const std::size_t n = buffer.size();
  push_result r;
  const unit_shape* shape = shape_of(wanted);
  std::size_t pos = 0;     // first byte not yet accounted for
  std::size_t search = 0;  // where to look for a sync byte when not locked
  bool locked = false;
  std::size_t next = 0;  // the sync byte expected when locked

  auto hold = [&](std::size_t at) {
    if (at < pos) at = pos;
    r.skipped += at - pos;
    r.consumed = at;
  };
  while (true) {
    std::size_t c = 0;
    if (locked) {
      if (next < n && d[next] != sync_byte) {
        locked = false;
        search = next - shape->unit + 1;  // a short packet hides the next sync byte in it
        continue;
      }
      if (next >= n || n - next < shape->unit - shape->prefix) {
        hold(next - shape->prefix);
        break;
      }
      c = next;
    } else {
      std::size_t at = 0;
      int unit = 0;
      const sectab_packet_sync_result_t found =
          sectab_packet_sync(d + search, n - search, shape ? static_cast<int>(shape->unit) : 0,
                             &at, &unit);
      if (found == SECTAB_PACKET_SYNC_NONE) {
        hold(n);
        break;
      }
      c = search + at;
      if (found == SECTAB_PACKET_SYNC_MORE) {
        const std::size_t prefix = shape ? shape->prefix : 0;
        hold(c >= prefix ? c - prefix : 0);
        break;
      }
      shape = shape_of_unit(unit);
      locked = true;
    }
    const std::size_t start = c >= shape->prefix ? c - shape->prefix : 0;
    if (start > pos) r.skipped += start - pos;
    pos = c + shape->unit - shape->prefix;
    r.consumed = pos;
    r.size = shape->size;
    ++r.packets;
    next = c + shape->unit;
    if (!on_packet(d + c)) break;
  }
  return r;
}

}  // namespace detail

// Calls f(const std::uint8_t* packet) for each 188-byte packet of the buffer (see push).
template <class F>
push_result for_each_packet(bytes buffer, packet_size size, F&& f) {
  return detail::scan(buffer, size, [&](const std::uint8_t* packet) {
    f(packet);
    return true;
  });
}

// The PID of a 188-byte packet.
constexpr std::uint16_t packet_pid(const std::uint8_t* packet) noexcept {
  return static_cast<std::uint16_t>(((packet[1] & 0x1F) << 8) | packet[2]);
}


// ---------------------------------------------------------------------------------------------
// The handle.

class handle_ref;

namespace detail {

struct state;

// A user callable that the C library calls back through a plain function and a data pointer.
struct binding {
  enum class kind : std::uint8_t { message, error, new_subtable, direct, subtable };
  kind what;
  std::uint32_t key = 0;             // subtable: table_id << 16 | extension, as registered
  const void* table_type = nullptr;  // direct and subtable: which table
  state* owner;
  binding* next = nullptr;
  void (*destroy)(binding*) noexcept;
  binding(kind k, state* st, void (*d)(binding*) noexcept) noexcept
      : what(k), owner(st), destroy(d) {}
};

template <class F>
struct bound final : binding {
  F fn;
  template <class G>
  bound(kind k, state* st, G&& g)
      : binding(k, st, [](binding* b) noexcept { delete static_cast<bound*>(b); }),
        fn(std::forward<G>(g)) {}
};

template <class F, class G>
bound<F>* make_binding(binding::kind k, state* st, G&& g) {
  return new (std::nothrow) bound<F>(k, st, std::forward<G>(g));
}

struct state {
  sectab_t* handle = nullptr;
  binding* message = nullptr;
  binding* error = nullptr;
  void (*error_call)(binding*, std::exception_ptr) = nullptr;
  binding* tables = nullptr;  // direct, subtable and new-subtable bindings, newest first
  // What the layer attached last: the decoder, its gather function and its detach function.
  const sectab_decoder_t* attached = nullptr;
  sectab_gather_cb attached_gather = nullptr;
  void (*attached_detach)(sectab_t*) = nullptr;
#if ZEDERI9_HPP_EXCEPTIONS
  std::exception_ptr pending;
#endif

  state() noexcept = default;
  state(const state&) = delete;
  state& operator=(const state&) = delete;
  ~state() { release_all(); }

  bool has_pending() const noexcept {
#if ZEDERI9_HPP_EXCEPTIONS
    return static_cast<bool>(pending);
#else
    return false;
#endif
  }

  // Runs a user callable where the C library called the layer. An exception goes to the
  // error hook or, without one, is kept to be rethrown when the C call has returned; while one
  // is kept, no further user callable runs.
  template <class Fn>
  void guard(Fn&& fn) noexcept {
    if (has_pending()) return;
#if ZEDERI9_HPP_EXCEPTIONS
    try {
      fn();
    } catch (...) {
      fail(std::current_exception());
    }
#else
    fn();
#endif
  }

  void fail(std::exception_ptr e) noexcept {
#if ZEDERI9_HPP_EXCEPTIONS
    if (error != nullptr) {
      try {
        error_call(error, e);
        return;
      } catch (...) {
        e = std::current_exception();
      }
    }
    if (!pending) pending = std::move(e);
#else
    (void)e;
#endif
  }

  void rethrow_pending() {
#if ZEDERI9_HPP_EXCEPTIONS
    if (pending) std::rethrow_exception(std::exchange(pending, nullptr));
#endif
  }
  void drop_pending() noexcept {
#if ZEDERI9_HPP_EXCEPTIONS
    pending = nullptr;
#endif
  }

  void link(binding* b) noexcept {
    b->next = tables;
    tables = b;
  }
  template <class Pred>
  void release_if(Pred pred) noexcept {
    for (binding** at = &tables; *at != nullptr;) {
      binding* b = *at;
      if (pred(*b)) {
        *at = b->next;
        b->destroy(b);
      } else {
        at = &b->next;
      }
    }
  }
  void release_all() noexcept {
    release_if([](const binding&) { return true; });
    if (message != nullptr) message->destroy(std::exchange(message, nullptr));
    if (error != nullptr) error->destroy(std::exchange(error, nullptr));
  }
  void remember(void (*detach)(sectab_t*)) noexcept {
    attached = handle->p_decoder;
    attached_gather = handle->p_decoder != nullptr ? handle->p_decoder->pf_gather : nullptr;
    attached_detach = detach;
  }
};

// The plain functions the C library calls back.
template <class F>
void on_message(sectab_t* h, int level, const char* text) noexcept {
  auto* st = static_cast<state*>(h->p_user_data);
  if (st == nullptr || st->message == nullptr) return;
  auto* b = static_cast<bound<F>*>(st->message);
  st->guard([&] { b->fn(level, text); });
}

template <class T, class F>
void on_table(void* data, T* table) noexcept {
  owned<T> owner(table);  // released here unless the callable keeps it
  auto* b = static_cast<bound<F>*>(data);
  b->owner->guard([&] { b->fn(std::move(owner)); });
}

template <class F>
void on_new_subtable(sectab_t* h, std::uint8_t table_id, std::uint16_t extension,
                     void* data) noexcept;

template <class F>
void on_error(binding* b, std::exception_ptr e) {
  static_cast<bound<F>*>(b)->fn(std::move(e));
}

// The detach function for a decoder attached through the C API: the demultiplexer or one of
// the tables attached directly, recognised by its gather function.
using detach_fn = void (*)(sectab_t*);
template <class... T>
detach_fn detach_for(sectab_gather_cb gather, type_list<T...>) noexcept {
  detach_fn found = nullptr;
  ((gather == table_traits<T>::gather_fn ? (found = table_traits<T>::detach_fn, 0) : 0), ...);
  return found;
}
inline detach_fn detach_for(const sectab_decoder_t* decoder) noexcept {
  if (decoder->pf_gather == &sectab_Demux) return &sectab_DetachDemux;
  return detach_for(decoder->pf_gather, direct_tables{});
}

template <class T>
constexpr std::uint32_t subtable_key(std::uint8_t table_id, std::uint16_t extension) noexcept {
  const std::uint16_t ext = keyed_by_table_id<T>::value ? std::uint16_t{0} : extension;
  return (std::uint32_t{table_id} << 16) | ext;
}

}  // namespace detail

// A non-owning view of a handle made by zederi9::handle: every operation of the layer. The
// new-subtable callable receives one. A view must not outlive its handle.
//
// Exceptions thrown by the callables given to the layer never cross the C library: each is
// caught where the library called the layer. With an error hook (on_error), the hook receives
// it and the C call goes on. Without one, the first is kept, no further callable of this
// handle runs until the C call returns (tables delivered meanwhile are released), and the
// layer call that made the C call (push, push_packet, attach, detach, generate) rethrows it
// then; push stops after the packet during which it was thrown.
class handle_ref {
 public:
  // The C handle, for calls of the C API. The layer keeps its state in p_user_data.
  sectab_t* get() const noexcept { return st_->handle; }
  // True when a decoder is attached.
  bool attached() const noexcept { return sectab_decoder_present(st_->handle); }
  int level() const noexcept { return st_->handle->i_msg_level; }
  void set_level(int level) noexcept { st_->handle->i_msg_level = level; }

  // Attaches the decoder of table T, with the table's keys, then a callable taking owned<T>:
  //   attach<sectab_pat_t>(f)                       attach<sectab_pmt_t>(program_number, f)
  //   attach<sectab_sdt_t>(table_id, extension, f)  (under the demultiplexer)
  // False when the C attach function refuses or memory runs out.
  template <class T, class... Args>
  bool attach(Args&&... args) {
    static_assert(detail::is_table<T>::value, "attach<T>: T is not a table record");
    static_assert(sizeof...(Args) >= 1, "attach<T>(keys..., callable)");
    auto all = std::forward_as_tuple(std::forward<Args>(args)...);
    return attach_table<T>(all, std::make_index_sequence<sizeof...(Args) - 1>{});
  }

  // Attaches the subtable demultiplexer. The callable is called for a section that no
  // subtable decoder claims, as f(handle_ref, table_id, extension) or f(table_id, extension),
  // and may attach a decoder for it.
  template <class F>
  bool attach_demux(F&& on_new_subtable) {
    using Fn = std::decay_t<F>;
    static_assert(std::is_invocable_v<Fn&, handle_ref, std::uint8_t, std::uint16_t> ||
                      std::is_invocable_v<Fn&, std::uint8_t, std::uint16_t>,
                  "attach_demux: the callable takes (handle_ref, table_id, extension) or "
                  "(table_id, extension)");
    auto* b = detail::make_binding<Fn>(detail::binding::kind::new_subtable, st_,
                                       std::forward<F>(on_new_subtable));
    if (b == nullptr) return false;
    const bool ok = sectab_AttachDemux(st_->handle, &detail::on_new_subtable<Fn>, b);
    settle(b, ok, &sectab_DetachDemux);
    return ok;
  }
  // Attaches the demultiplexer without a new-subtable callback.
  bool attach_demux() {
    const bool ok = sectab_AttachDemux(st_->handle, nullptr, nullptr);
    if (ok) st_->remember(&sectab_DetachDemux);
    st_->rethrow_pending();
    return ok;
  }

  // Detaches the subtable decoder of table T for this key. False, without calling the C
  // detach function, when the layer attached another table's decoder under this key.
  template <class T>
  bool detach(std::uint8_t table_id, std::uint16_t extension) {
    static_assert(detail::demultiplexed<T>(), "detach<T>(key) is for demultiplexed tables");
    const std::uint32_t key = detail::subtable_key<T>(table_id, extension);
    const void* type = &detail::type_id<T>;
    for (const detail::binding* b = st_->tables; b != nullptr; b = b->next)
      if (b->what == detail::binding::kind::subtable && b->key == key && b->table_type != type)
        return false;
    table_traits<T>::detach_fn(st_->handle, table_id, extension);
    st_->release_if([&](const detail::binding& b) {
      return b.what == detail::binding::kind::subtable && b.key == key && b.table_type == type;
    });
    st_->rethrow_pending();
    return true;
  }

  // Detaches whatever is attached: a table decoder, or the demultiplexer with every subtable
  // decoder under it, whether the layer or the C API attached it.
  void detach() {
    detach_quietly();
    st_->rethrow_pending();
  }

  // Sets the hook that receives the exceptions thrown by this handle's callables (replacing
  // an earlier one). False when memory runs out.
  template <class F>
  bool on_error(F&& hook) {
    using Fn = std::decay_t<F>;
    static_assert(std::is_invocable_v<Fn&, std::exception_ptr>,
                  "on_error: the hook takes a std::exception_ptr");
    auto* b = detail::make_binding<Fn>(detail::binding::kind::error, st_, std::forward<F>(hook));
    if (b == nullptr) return false;
    if (st_->error != nullptr) st_->error->destroy(st_->error);
    st_->error = b;
    st_->error_call = &detail::on_error<Fn>;
    return true;
  }

  // Pushes every 188-byte packet of a buffer, in order, with sectab_packet_push. The units
  // may be 188, 192 or 204 bytes long (packet_size, or detect); bytes that break the sync are
  // skipped until the sync bytes line up again. Nothing is allocated. An incomplete unit at
  // the end is left: push_result::consumed says where it starts.
  push_result push(bytes buffer, packet_size size = packet_size::detect) {
    sectab_t* h = st_->handle;
    const detail::state* st = st_;
    const push_result r = detail::scan(buffer, size, [h, st](const std::uint8_t* packet) {
      sectab_packet_push(h, packet);
      return !st->has_pending();
    });
    st_->rethrow_pending();
    return r;
  }
#if ZEDERI9_HPP_SPAN
  template <std::size_t Extent>
  push_result push(std::span<const std::uint8_t, Extent> buffer,
                   packet_size size = packet_size::detect) {
    return push(bytes(buffer.data(), buffer.size()), size);
  }
#endif
  // Pushes one 188-byte packet: sectab_packet_push.
  bool push_packet(const std::uint8_t* packet) {
    const bool taken = sectab_packet_push(st_->handle, packet);
    st_->rethrow_pending();
    return taken;
  }

  // The sections of a table (its sections_generate function, with the table's limits after
  // the table: generate(pat, max_programs_per_section)); null when generation failed.
  template <class T, class... Limits, class = std::enable_if_t<detail::is_table<T>::value>>
  section_chain generate(T& table, Limits... limits) {
    using sig = detail::signature<std::decay_t<decltype(table_traits<T>::generate_fn)>>;
    static_assert(sig::arity == 2 + sizeof...(Limits), "generate: give the table's limits");
    section_chain chain = generate_with<T>(table, std::index_sequence_for<Limits...>{}, limits...);
    st_->rethrow_pending();
    return chain;
  }
  template <class T, class... Limits>
  section_chain generate(const owned<T>& table, Limits... limits) {
    return generate(*table.get(), limits...);
  }

 protected:
  explicit handle_ref(detail::state* st) noexcept : st_(st) {}

  void detach_quietly() noexcept {
    sectab_t* h = st_->handle;
    if (const sectab_decoder_t* d = h->p_decoder) {
      void (*fn)(sectab_t*) = nullptr;
      if (d == st_->attached && d->pf_gather == st_->attached_gather) fn = st_->attached_detach;
      if (fn == nullptr) fn = detail::detach_for(d);
      if (fn != nullptr) fn(h);
    }
    if (h->p_decoder == nullptr) {
      st_->release_if([](const detail::binding&) { return true; });
      st_->attached = nullptr;
      st_->attached_gather = nullptr;
      st_->attached_detach = nullptr;
    }
  }

  detail::state* st_;

 private:
  template <class F>
  friend void detail::on_new_subtable(sectab_t*, std::uint8_t, std::uint16_t, void*) noexcept;

  void settle(detail::binding* b, bool ok, detail::detach_fn detach_with) {
    if (ok) {
      st_->link(b);
      if (detach_with != nullptr) st_->remember(detach_with);
    } else {
      b->destroy(b);
    }
    st_->rethrow_pending();
  }

  template <class T, class Tuple, std::size_t... I>
  bool attach_table(Tuple& all, std::index_sequence<I...>) {
    using traits = table_traits<T>;
    using sig = detail::signature<std::decay_t<decltype(traits::attach_fn)>>;
    static_assert(sig::arity == sizeof...(I) + 3,
                  "attach<T>: give the table's keys, then the callable");
    static_assert(
        std::is_same_v<typename sig::template param<sig::arity - 2>, typename traits::callback>,
        "table_traits: attach_fn does not take the table's callback type");
    constexpr std::size_t last = sizeof...(I);
    using Arg = std::tuple_element_t<last, Tuple>;
    using Fn = std::decay_t<Arg>;
    static_assert(std::is_invocable_v<Fn&, owned<T>>, "attach<T>: the callable takes owned<T>");
    constexpr bool demux = detail::demultiplexed<T>();
    auto* b = detail::make_binding<Fn>(
        demux ? detail::binding::kind::subtable : detail::binding::kind::direct, st_,
        std::forward<Arg>(std::get<last>(all)));
    if (b == nullptr) return false;
    b->table_type = &detail::type_id<T>;
    if constexpr (demux) {
      static_assert(sizeof...(I) >= 2, "a demultiplexed table's keys begin with the subtable key");
      b->key = detail::subtable_key<T>(static_cast<std::uint8_t>(std::get<0>(all)),
                                       static_cast<std::uint16_t>(std::get<1>(all)));
    }
    typename traits::callback callback = &detail::on_table<T, Fn>;
    const bool ok = traits::attach_fn(
        st_->handle, static_cast<typename sig::template param<I + 1>>(std::get<I>(all))...,
        callback, b);
    if constexpr (demux) {
      settle(b, ok, nullptr);
    } else {
      settle(b, ok, traits::detach_fn);
    }
    return ok;
  }

  template <class T, std::size_t... I, class... Limits>
  section_chain generate_with(T& table, std::index_sequence<I...>, Limits... limits) {
    using sig = detail::signature<std::decay_t<decltype(table_traits<T>::generate_fn)>>;
    return section_chain(table_traits<T>::generate_fn(
        st_->handle, &table, static_cast<typename sig::template param<I + 2>>(limits)...));
  }
};

// The owner of a C handle (sectab_new / sectab_delete), move-only. Its destructor detaches
// whatever is attached, then deletes the handle. Operations need a handle that is not empty
// (moved from or default-constructed).
class handle : public handle_ref {
 public:
  handle() noexcept : handle_ref(nullptr) {}

  // A handle whose messages up to level go to on_message(int level, const char* text); the
  // text is valid only during the call. Empty when memory runs out.
  template <class F, class = std::enable_if_t<
                         std::is_invocable_v<std::decay_t<F>&, int, const char*>>>
  static std::optional<handle> create(F&& on_message, int level = SECTAB_MSG_ERROR) {
    using Fn = std::decay_t<F>;
    auto* st = new (std::nothrow) detail::state();
    if (st == nullptr) return std::nullopt;
    handle h(st);  // owns st from here on
    st->message = detail::make_binding<Fn>(detail::binding::kind::message, st,
                                           std::forward<F>(on_message));
    if (st->message == nullptr) return std::nullopt;
    if (!h.open(&detail::on_message<Fn>, level)) return std::nullopt;
    return std::optional<handle>(std::move(h));
  }
  // A handle that delivers no message.
  static std::optional<handle> create() {
    auto* st = new (std::nothrow) detail::state();
    if (st == nullptr) return std::nullopt;
    handle h(st);
    if (!h.open(nullptr, SECTAB_MSG_NONE)) return std::nullopt;
    return std::optional<handle>(std::move(h));
  }

  handle(handle&& other) noexcept : handle_ref(std::exchange(other.st_, nullptr)) {}
  handle& operator=(handle&& other) noexcept {
    if (this != &other) {
      close();
      st_ = std::exchange(other.st_, nullptr);
    }
    return *this;
  }
  ~handle() { close(); }

  explicit operator bool() const noexcept { return st_ != nullptr; }

 private:
  explicit handle(detail::state* st) noexcept : handle_ref(st) {}

  bool open(sectab_message_cb on_message, int level) noexcept {
    st_->handle = sectab_new(on_message, level);
    if (st_->handle == nullptr) return false;
    st_->handle->p_user_data = st_;
    return true;
  }

  // Exceptions thrown by callables while the handle closes are dropped (or go to the hook).
  void close() noexcept {
    if (st_ == nullptr) return;
    if (st_->handle != nullptr) {
      detach_quietly();
      sectab_delete(st_->handle);
    }
    delete std::exchange(st_, nullptr);
  }
};

namespace detail {
template <class F>
void on_new_subtable(sectab_t*, std::uint8_t table_id, std::uint16_t extension,
                     void* data) noexcept {
  auto* b = static_cast<bound<F>*>(data);
  b->owner->guard([&] {
    if constexpr (std::is_invocable_v<F&, handle_ref, std::uint8_t, std::uint16_t>) {
      b->fn(handle_ref(b->owner), table_id, extension);
    } else {
      b->fn(table_id, extension);
    }
  });
}
}  // namespace detail

}  // namespace zederi9

#endif
