// LDMap: the runtime's map, a vector of key-value pairs searched from the first by key equality.
// Looking a key up for writing appends a pair with an empty value when the key is missing. Deleting
// a map destroys its pairs and keys, not what its values point to.
#pragma once

#include <utility>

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
  explicit LDMap(MemoryParam* memory = nullptr) : pairs_(memory) {}

  // The value slot of `key`, made empty when missing.
  V& operator[](const K& key) {
    if (V* value = find(key)) return *value;
    pairs_.push_back(LDPair<K, V>{K(key, pairs_.memory_param()), V()});
    return pairs_[pairs_.size() - 1].second;
  }

  V* find(const K& key) {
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
  LDVector<LDPair<K, V>> pairs_;
};

}  // namespace live2d
