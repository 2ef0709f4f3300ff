// LDVector: the runtime's growable array, allocated through a memory parameter. Appending to a full
// vector grows it to 10 entries when empty and to twice its capacity otherwise; removing an entry
// shifts the later ones down.
#pragma once

#include <new>
#include <utility>

#include "live2d/memory/memory_system.h"

namespace live2d {

template <class T>
class LDVector {
 public:
  explicit LDVector(MemoryParam* memory = nullptr) : memory_(memory) {}
  LDVector(const LDVector&) = delete;
  LDVector& operator=(const LDVector&) = delete;
  ~LDVector() {
    destroy_items();
    memory::free(items_);
  }

  int size() const { return count_; }
  int capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }
  T& operator[](int i) { return items_[i]; }
  const T& operator[](int i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  MemoryParam* memory_param() const { return memory_; }
  // Allocates through `memory` from now on; only while the vector holds no storage.
  void use_memory(MemoryParam* memory) {
    if (!items_) memory_ = memory;
  }

  void push_back(T value) {
    if (count_ == capacity_) grow_to(capacity_ == 0 ? 10 : capacity_ * 2);
    ::new (items_ + count_) T(std::move(value));
    ++count_;
  }

  // Room for `capacity` entries without growing.
  void reserve(int capacity) {
    if (capacity > capacity_) grow_to(capacity);
  }

  // `count` entries: new ones are `value`, surplus ones are dropped.
  void resize(int count, const T& value = T()) {
    reserve(count);
    while (count_ < count) ::new (items_ + count_++) T(value);
    while (count_ > count) items_[--count_].~T();
  }

  void erase(int index) {
    for (int i = index; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
    items_[--count_].~T();
  }

  void clear() { destroy_items(); }

 private:
  void grow_to(int capacity) {
    // T is often a pointer: the vector stores the pointers themselves.
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(capacity);  // NOLINT(bugprone-sizeof-expression)
    T* items = static_cast<T*>(memory::allocate(bytes, memory_));
    for (int i = 0; i < count_; ++i) {
      ::new (items + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    memory::free(items_);
    items_ = items;
    capacity_ = capacity;
  }

  void destroy_items() {
    while (count_ > 0) items_[--count_].~T();
  }

  T* items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  MemoryParam* memory_;
};

}  // namespace live2d
