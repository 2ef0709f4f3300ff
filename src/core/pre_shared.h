// Objects that can hand out shared handles to themselves while they are still being constructed.
//
// The maker allocates one block holding the control block and the storage for the object, so a
// weak reference to the object exists before its constructor runs. A class that derives from
// enable_pre_shared_from_this<T> picks that reference up in its base constructor; from then on
// shared_from_this() works, also inside the rest of its own constructor. When the constructor
// throws, the block is marked unconstructed: handles handed out meanwhile keep only the block alive,
// and the deleter frees it without destroying an object that never existed.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorvane::pre_shared {

namespace detail {

// Storage of one object and whether its constructor completed.
template <class T>
struct _block_t {
  bool constructed = false;
  alignas(T) unsigned char storage[sizeof(T)];
  T* object() { return std::launder(reinterpret_cast<T*>(storage)); }
};

// Destroys the object only when its constructor completed; always frees the block.
template <class T>
struct _deleter_t {
  void operator()(_block_t<T>* block) const {
    if (block->constructed) {
      block->object()->~T();
    }
    delete block;
  }
};

// The weak self reference of a pre-shared object, typed void so that one base serves all types.
class _has_weak_this_t {
 public:
  // A handle to the object; empty when the object is not owned by a shared pointer or once released.
  std::shared_ptr<void> shared_from_this() const { return weak_this_.lock(); }
  std::weak_ptr<void> weak_from_this() const { return weak_this_; }

 protected:
  _has_weak_this_t();
  _has_weak_this_t(const _has_weak_this_t&) : _has_weak_this_t() {}
  _has_weak_this_t& operator=(const _has_weak_this_t&) { return *this; }
  ~_has_weak_this_t() = default;

 private:
  std::weak_ptr<void> weak_this_;
};

// Objects under construction by a maker on this thread: the storage range and its weak handle.
struct _pending_t {
  const unsigned char* begin;
  const unsigned char* end;
  std::weak_ptr<void> weak;
};

inline std::vector<_pending_t>& _pending() {
  thread_local std::vector<_pending_t> pending;
  return pending;
}

// The base constructor finds the maker entry whose storage contains it (the innermost one first).
inline _has_weak_this_t::_has_weak_this_t() {
  auto& pending = _pending();
  const auto* self = reinterpret_cast<const unsigned char*>(this);
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (self >= it->begin && self < it->end) {
      weak_this_ = it->weak;
      return;
    }
  }
}

// Keeps the maker's entry registered for exactly the duration of the constructor.
class _pending_scope_t {
 public:
  _pending_scope_t(const void* storage, std::size_t size, std::weak_ptr<void> weak) {
    const auto* begin = static_cast<const unsigned char*>(storage);
    _pending().push_back({begin, begin + size, std::move(weak)});
    depth_ = _pending().size();
  }
  ~_pending_scope_t() { _pending().resize(depth_ - 1); }
  _pending_scope_t(const _pending_scope_t&) = delete;
  _pending_scope_t& operator=(const _pending_scope_t&) = delete;

 private:
  std::size_t depth_;
};

template <class U>
std::true_type _derives_std_weak_this(const std::enable_shared_from_this<U>*);
std::false_type _derives_std_weak_this(...);
template <class T>
using _has_std_weak_this = decltype(_derives_std_weak_this(static_cast<T*>(nullptr)));

}  // namespace detail

// Base of a class whose objects can hand out shared handles to themselves in their constructor.
template <class T>
class enable_pre_shared_from_this : public detail::_has_weak_this_t {
 public:
  // A handle may be taken while T's other bases are still being built (a base given the object's
  // own handle in T's initialiser list). The cast below is then only the fixed offset of this base
  // within T, which no T member is read through before T is built; the sanitizer's check of the
  // dynamic type, which is not set yet at that point, is left out for it.
  __attribute__((no_sanitize("vptr"))) std::shared_ptr<T> shared_from_this() const {
    std::shared_ptr<void> owner = detail::_has_weak_this_t::shared_from_this();
    if (!owner) {
      return {};
    }
    return std::shared_ptr<T>(std::move(owner), const_cast<T*>(static_cast<const T*>(this)));
  }
  std::weak_ptr<T> weak_from_this() const { return shared_from_this(); }

 protected:
  enable_pre_shared_from_this() = default;
  ~enable_pre_shared_from_this() = default;
};

// Makes a T inside a pre-made block. Handles taken inside the constructor share that block.
// When T also derives from std::enable_shared_from_this, its weak self is assigned right after
// construction (it then follows the returned handle; the pre-shared weak self follows the block).
template <class T, class... Args>
std::shared_ptr<T> make_shared(Args&&... args) {
  using block_t = detail::_block_t<T>;
  std::shared_ptr<block_t> block(new block_t, detail::_deleter_t<T>{});
  T* object = block->object();
  std::shared_ptr<T> handle(block, object);
  {
    detail::_pending_scope_t scope(block->storage, sizeof(T), std::weak_ptr<void>(handle));
    ::new (static_cast<void*>(block->storage)) T(std::forward<Args>(args)...);
  }
  block->constructed = true;
  if constexpr (detail::_has_std_weak_this<T>::value) {
    // A second owner whose release drops the block reference; it assigns the standard weak self.
    return std::shared_ptr<T>(object, [keep = std::move(handle)](T*) mutable { keep.reset(); });
  } else {
    return handle;
  }
}

}  // namespace sorvane::pre_shared
