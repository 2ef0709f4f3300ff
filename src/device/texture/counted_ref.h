// A handle holding one reference on a counted device-layer object (a texture, a plane): copying
// adds a reference, destroying drops it. Lookups that return bare pointers take no reference; this
// is the safe form to keep.
#pragma once

#include <utility>

template <class T>
class CountedRef {
 public:
  CountedRef() = default;
  // Takes over a reference the caller already holds.
  static CountedRef Adopt(T* object) {
    CountedRef r;
    r.object_ = object;
    return r;
  }
  // Adds a reference of its own.
  static CountedRef Share(T* object) {
    if (object) object->AddRef();
    return Adopt(object);
  }
  CountedRef(const CountedRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  CountedRef(CountedRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  CountedRef& operator=(CountedRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~CountedRef() { reset(); }

  void reset() {
    if (T* o = std::exchange(object_, nullptr)) o->Release();
  }
  // Gives up the reference to the caller.
  T* release() { return std::exchange(object_, nullptr); }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};
