// The object type of the dump's records: nlohmann's insertion-ordered map, given room for
// eight members at its first insertion. A record is a tree of small objects built member by
// member; growing each from one slot moved (and, the keys being const, copied) every member
// two or three times, most of the cost of building a record.
#pragma once

#include <nlohmann/json.hpp>

namespace zddump {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct RecordMap : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
  using Base::Base;
  using typename Base::iterator;
  using typename Base::key_compare;
  using typename Base::key_type;
  using Base::operator[];

  std::pair<iterator, bool> emplace(const key_type& key, T&& t) {
    room();
    return Base::emplace(key, std::forward<T>(t));
  }
  template <
      class KeyType,
      nlohmann::detail::enable_if_t<
          nlohmann::detail::is_usable_as_key_type<key_compare, key_type, KeyType>::value, int> = 0>
  std::pair<iterator, bool> emplace(KeyType&& key, T&& t) {
    room();
    return Base::emplace(std::forward<KeyType>(key), std::forward<T>(t));
  }
  T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
  template <
      class KeyType,
      nlohmann::detail::enable_if_t<
          nlohmann::detail::is_usable_as_key_type<key_compare, key_type, KeyType>::value, int> = 0>
  T& operator[](KeyType&& key) {
    return emplace(std::forward<KeyType>(key), T{}).first->second;
  }

 private:
  void room() {
    if (this->capacity() == 0) this->reserve(8);
  }
};

// Empties a record leaves first. nlohmann's destructor takes a tree apart without recursion by
// moving the members of every object and array it meets onto a new heap stack; emptied from
// the leaves up, each object is already empty when it is destroyed and no stack is made.
template <class J>
void dismantle(J& j) {
  if (!j.is_structured()) return;
  for (J& child : j)
    if (child.is_structured()) dismantle(child);
  j.clear();
}

}  // namespace zddump
