// C allocation for everything that crosses the API: records are released with free().
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zd {

// A zero-filled record (fields a caller never set read as 0).
template <class T>
T* zeroed() noexcept {
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// n zero-filled records in one block, released with one free().
template <class T>
T* zeroed_array(size_t n) noexcept {
  return static_cast<T*>(std::calloc(n, sizeof(T)));
}

// A plain allocation, for records whose every field is set at creation.
template <class T>
T* plain() noexcept {
  return static_cast<T*>(std::malloc(sizeof(T)));
}

// Copies n bytes, n known to be small (a descriptor's payload). Given a bounded length, the
// compiler inlines the copy as a string instruction whose start-up costs more than the copy of a
// few dozen bytes; hiding the bound keeps the call to the C library's copy, which is fast at
// every size.
inline void copy_bytes(void* dst, const void* src, size_t n) noexcept {
#if defined(__GNUC__)
  asm("" : "+r"(n));
#endif
  std::memcpy(dst, src, n);
}

// Appends node at the tail of a list linked through p_next; lists keep stream order.
template <class T>
void append_tail(T*& head, T* node) noexcept {
  T** link = &head;
  while (*link != nullptr) link = &(*link)->p_next;
  *link = node;
}

// The link where the next element of a list goes. Appending many elements in a row (a decoder
// filling a table) walks the list once, where append_tail walks it for each element.
template <class T>
class TailLink {
 public:
  explicit TailLink(T*& head) noexcept : link_(&head) { advance(); }
  void append(T* node) noexcept {
    *link_ = node;
    advance();
  }

 private:
  void advance() noexcept {
    while (*link_ != nullptr) link_ = &(*link_)->p_next;
  }
  T** link_;
};

// Releases every element of a list linked through p_next, after release_contents(element)
// has released what the element owns.
template <class T, class F>
void free_list(T* head, F&& release_contents) noexcept {
  while (head != nullptr) {
    T* next = head->p_next;
    release_contents(head);
    std::free(head);
    head = next;
  }
}

template <class T>
void free_list(T* head) noexcept {
  free_list(head, [](T*) {});
}

struct CFree {
  void operator()(void* p) const noexcept { std::free(p); }
};

// Owns a C allocation until release().
template <class T>
using unique_c = std::unique_ptr<T, CFree>;

}  // namespace zd
