// LDMap: the runtime's map, a vector of key-value pairs in the order added, looked up by key
// equality (the first equal key; keys are unique, as only a missing key adds a pair).
// Looking a key up for writing appends a pair with an empty value when the key is missing. Deleting
// a map destroys its pairs and keys, not what its values point to.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "live2d/type/hash_slots.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

template <class K, class V>
struct LDPair {
  K first;
  V second;
};

template <class K, class V>
class LDMap {
 public:
  explicit LDMap(MemoryParam* memory = nullptr) : pairs_(memory), index_(memory) {}

  // The value slot of `key`, made empty when missing.
  V& operator[](const K& key) {
    if (V* value = find(key)) return *value;
    pairs_.push_back(LDPair<K, V>{K(key, pairs_.memory_param()), V()});
    if (pairs_.size() > kLinearSize) {
      // Past a few keys the pairs are indexed by their keys' text, so that a map of many keys
      // (a JSON object) is filled in linear time.
      const auto hash_of = [this](int i) { return hash_key(pairs_[i].first); };
      const auto matches_none = [](int) { return false; };
      for (int i = indexed_; i < pairs_.size(); ++i) index_.set(hash_of(i), i, matches_none, hash_of);
      indexed_ = pairs_.size();
    }
    return pairs_[pairs_.size() - 1].second;
  }

  V* find(const K& key) {
    if (indexed_ > 0) {
      const int i = index_.find(hash_key(key), [&](int position) { return pairs_[position].first == key; });
      return i >= 0 ? &pairs_[i].second : nullptr;
    }
    for (LDPair<K, V>& pair : pairs_) {
      if (pair.first == key) return &pair.second;
    }
    return nullptr;
  }

  int size() const { return pairs_.size(); }
  LDPair<K, V>* begin() { return pairs_.begin(); }
  LDPair<K, V>* end() { return pairs_.end(); }
  const LDPair<K, V>* begin() const { return pairs_.begin(); }
  const LDPair<K, V>* end() const { return pairs_.end(); }

 private:
  static constexpr int kLinearSize = 8;

  static std::size_t hash_key(const K& key) {
    return hash_slots_t::hash_text(std::string_view(key.c_str(), static_cast<std::size_t>(key.length())));
  }

  LDVector<LDPair<K, V>> pairs_;
  hash_slots_t index_;
  int indexed_ = 0;  // pairs indexed so far (none while the map is small)
};

}  // namespace live2d
