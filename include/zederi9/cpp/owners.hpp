// zederi9 C++ layer: byte views, the traits the other headers specialise, views of records,
// ranges over the C API's linked lists and move-only owners. Included by zederi9.hpp.
#ifndef ZEDERI9_CPP_OWNERS_HPP
#define ZEDERI9_CPP_OWNERS_HPP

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

#include "../zederi9.h"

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
  template <class C,
            class = std::enable_if_t<std::is_convertible_v<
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
// names the C decoder (and generator) of a descriptor record. Both are made from the lists, in
// tables.hpp and descriptors.hpp.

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

// A list of types; rest_of drops its first (a list built by a macro starts with void).
template <class... T>
struct type_list {};
template <class List>
struct rest_of;
template <class First, class... T>
struct rest_of<type_list<First, T...>> {
  using type = type_list<T...>;
};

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

}  // namespace zederi9

#endif
