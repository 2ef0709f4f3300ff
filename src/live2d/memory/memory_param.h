// MemoryParam: names the memory holder an allocation goes to: one for ordinary memory (type 0) and
// one, which may be missing, for graphics data (type 1). Every object and array of the runtime is
// allocated through one.
#pragma once

#include <cstddef>

#include "live2d/memory/ld_object.h"

namespace live2d {

class AMemoryHolder;

class MemoryParam : public LDObject {
 public:
  // Blocks are aligned for pointers and doubles on every build.
  static constexpr std::size_t kAlignment = alignof(double) > alignof(void*) ? alignof(double) : alignof(void*);

  MemoryParam(AMemoryHolder* main, AMemoryHolder* gpu);

  // The holder of an allocation type; a missing type-1 holder or an unknown type is reported and
  // answered with the type-0 holder.
  AMemoryHolder* getMemoryHolder(int type) const;
  // Switches to the holder of `type`; returns the type before.
  int set_alloc_type(int type);
  int alloc_type() const { return type_; }

  void* allocate(std::size_t size);
  AMemoryHolder* main_holder() const { return main_; }
  AMemoryHolder* gpu_holder() const { return gpu_; }

 private:
  AMemoryHolder* current_;
  int type_ = 0;
  std::size_t alignment_ = kAlignment;
  AMemoryHolder* main_;
  AMemoryHolder* gpu_;
};

// Switches a parameter to another allocation type for one scope.
class alloc_type_scope_t {
 public:
  alloc_type_scope_t(MemoryParam* memory, int type) : memory_(memory), old_(memory->set_alloc_type(type)) {}
  ~alloc_type_scope_t() { memory_->set_alloc_type(old_); }
  alloc_type_scope_t(const alloc_type_scope_t&) = delete;
  alloc_type_scope_t& operator=(const alloc_type_scope_t&) = delete;

 private:
  MemoryParam* memory_;
  int old_;
};

}  // namespace live2d
