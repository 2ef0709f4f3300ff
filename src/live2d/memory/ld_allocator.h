// LDAllocator: the page allocator the Live2D runtime takes all of its memory from. The runtime never
// allocates object by object from the general heap: it asks for pages here and carves them up in its
// memory holders (memory_holder.h). The type says what the memory is for and is only passed through.
#pragma once

#include <cstddef>

namespace live2d {

// Allocation types.
constexpr int kAllocMain = 0;  // ordinary memory
constexpr int kAllocGpu = 1;   // memory meant for graphics data (the "GPU" holders)

class LDAllocator {
 public:
  virtual ~LDAllocator() = default;
  // A page of `size` bytes, aligned for any object; null when there is no memory.
  virtual void* allocate_page(std::size_t size, int type) = 0;
  virtual void free_page(void* memory, int type) = 0;
  // Called once when the runtime starts and once when it stops.
  virtual void start() {}
  virtual void end() {}
};

// The allocator used when none is installed: pages straight from the process heap.
LDAllocator& heap_allocator();

}  // namespace live2d
