// hash_slots_t: an open-addressing index of positions in a list kept elsewhere, by the hash of the
// entry's key, so that a lookup by key costs about one comparison instead of a walk of the list
// (model files can hold tens of thousands of IDs, parameters and JSON keys). The owner says what a
// position's key hashes to and whether it is the key sought; the slots live in a memory parameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "live2d/type/ld_vector.h"

namespace live2d {

class hash_slots_t {
 public:
  explicit hash_slots_t(MemoryParam* memory = nullptr) : slots_(memory) {}
  hash_slots_t(const hash_slots_t&) = delete;
  hash_slots_t& operator=(const hash_slots_t&) = delete;

  static std::size_t hash_text(std::string_view text) { return std::hash<std::string_view>{}(text); }
  static std::size_t hash_pointer(const void* pointer) {
    auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(x ^ (x >> 31));
  }

  // The position whose key `matches` (a test of a position), or −1.
  template <class Matches>
  int find(std::size_t hash, Matches matches) const {
    if (slots_.empty()) return -1;
    const std::size_t mask = static_cast<std::size_t>(slots_.size()) - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const int position = slots_[static_cast<int>(at)];
      if (position < 0) return -1;
      if (matches(position)) return position;
    }
  }

  // Indexes `position` under `hash`; a position already indexed whose key `matches` is replaced
  // by it. `hash_of` gives the hash of an indexed position when the slots grow.
  template <class Matches, class HashOf>
  void set(std::size_t hash, int position, Matches matches, HashOf hash_of) {
    if ((count_ + 1) * 2 > slots_.size()) grow(hash_of);
    const std::size_t mask = static_cast<std::size_t>(slots_.size()) - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      int& slot = slots_[static_cast<int>(at)];
      if (slot < 0) {
        slot = position;
        ++count_;
        return;
      }
      if (matches(slot)) {
        slot = position;
        return;
      }
    }
  }

  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  template <class HashOf>
  void grow(HashOf hash_of) {
    const int size = slots_.empty() ? 16 : slots_.size() * 2;
    LDVector<int> old(slots_.memory_param());
    for (const int position : slots_) old.push_back(position);
    slots_.clear();
    slots_.resize(size, -1);
    const std::size_t mask = static_cast<std::size_t>(size) - 1;
    for (const int position : old) {
      if (position < 0) continue;
      std::size_t at = hash_of(position) & mask;
      while (slots_[static_cast<int>(at)] >= 0) at = (at + 1) & mask;
      slots_[static_cast<int>(at)] = position;
    }
  }

  LDVector<int> slots_;
  int count_ = 0;
};

}  // namespace live2d
