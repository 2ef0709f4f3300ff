/*
 * Routes each allocation to the holder selected last, at first the ordinary one.
 */
#include "live2d/memory/memory_param.h"

#include "live2d/memory/memory_holder.h"
#include "live2d/ut_debug.h"

namespace live2d {

MemoryParam::MemoryParam(AMemoryHolder* main, AMemoryHolder* gpu) : current_(main), main_(main), gpu_(gpu) {}

AMemoryHolder* MemoryParam::getMemoryHolder(int type) const {
  if (type == 0) return main_;
  if (type == 1) {
    if (gpu_) return gpu_;
    UtDebug::println("memoryHolderGPU is NULL , but selected :: %d @MemoryParam#getMemoryHolder()", type);
    return main_;
  }
  UtDebug::println("alloc type not implmented :: %d @MemoryParam#getMemoryHolder()", type);
  return main_;
}

// The type is kept as given even when the lookup falls back, so type 1 without a graphics holder
// still reads back as 1.
int MemoryParam::set_alloc_type(int type) {
  const int old = type_;
  type_ = type;
  current_ = getMemoryHolder(type);
  return old;
}

void* MemoryParam::allocate(std::size_t size) { return current_->allocate(size, alignment_); }

}  // namespace live2d
