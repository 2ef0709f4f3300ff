// The runtime's memory: the installed page allocator, the "global-tmp" size-class holder with the
// global memory parameter over it (used wherever none is given), and the "global-static" holder with
// the static parameter. Started and ended by the runtime's start-up (live2d.h).
#pragma once

#include <cstddef>

namespace live2d {

class LDAllocator;
class MemoryParam;

namespace memory {

void start(LDAllocator* allocator);
void end();
bool started();

LDAllocator& allocator();
MemoryParam* global_param();
MemoryParam* static_param();

// A block of `size` bytes through `memory` (the global parameter when null); throws std::bad_alloc
// when there is no memory.
void* allocate(std::size_t size, MemoryParam* memory);
// Frees a block of any holder by its address (null does nothing).
void free(void* block);

// The fixed holders the runtime's objects make for themselves: names (ordinary and graphics memory)
// and page size.
struct holder_kind_t {
  const char* name;
  const char* gpu_name;  // none when the object keeps no graphics data
  std::size_t page_size;
};
constexpr holder_kind_t kIdMemory{"ID", nullptr, 2048};
constexpr holder_kind_t kJsonMemory{"Json-B", nullptr, 2048};
constexpr holder_kind_t kMotionQueueMemory{"MotionQueueManager", nullptr, 2048};
constexpr holder_kind_t kHairMemory{"PhysicsHair-A", nullptr, 1024};
constexpr holder_kind_t kMotionMemory{"Live2DMotion", nullptr, 8192};
constexpr holder_kind_t kModelImplMemory{"ModelImpl", "ModelImpl-GPU", 8192};
constexpr holder_kind_t kModelContextMemory{"ModelContext", "ModelContext-GPU", 8192};

// A parameter over two new fixed holders of `page_size` bytes, named `name` and `gpu_name` (types 0
// and 1), and its release with the holders and all they hold.
MemoryParam* make_fixed_param(const char* name, const char* gpu_name, std::size_t page_size);
inline MemoryParam* make_fixed_param(const holder_kind_t& kind) {
  return make_fixed_param(kind.name, kind.gpu_name, kind.page_size);
}
void delete_fixed_param(MemoryParam* memory);

// A parameter over fixed holders of its own for the life of an object: declared before the
// members allocated through it, so that it goes after them.
class owned_param_t {
 public:
  explicit owned_param_t(const holder_kind_t& kind) : param(make_fixed_param(kind)) {}
  ~owned_param_t() { delete_fixed_param(param); }
  owned_param_t(const owned_param_t&) = delete;
  owned_param_t& operator=(const owned_param_t&) = delete;

  MemoryParam* const param;
};

}  // namespace memory
}  // namespace live2d
