// A handle holding one reference on a counted object (a device object, a texture, a plane, a font, a
// sound): copying adds a reference, destroying or rebinding drops the one held. Lookups that return
// bare pointers take no reference; this is the safe form to keep. Like Direct3D's own smart pointers
// it reads as the bare pointer it holds, so code that only looks at a bound object needs no change.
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
  // Holds `object` (with a reference of its own) in place of what it held.
  void Rebind(T* object) { *this = Share(object); }
  // Gives up the reference to the caller.
  T* release() { return std::exchange(object_, nullptr); }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  operator T*() const { return object_; }  // NOLINT(google-explicit-constructor)

 private:
  T* object_ = nullptr;
};
