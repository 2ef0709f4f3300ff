// LDObject: the base of the Live2D runtime's classes. Its objects are allocated through a memory
// parameter (the runtime's global one when none is given) and freed through the page that the word
// before the block names (memory_system.h), whichever holder handed them out.
#pragma once

#include <cstddef>

namespace live2d {

class MemoryParam;

class LDObject {
 public:
  LDObject() = default;
  LDObject(const LDObject&) = default;
  LDObject& operator=(const LDObject&) = default;
  virtual ~LDObject() = default;

  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, MemoryParam* memory);
  static void operator delete(void* block);
  static void operator delete(void* block, MemoryParam* memory);
};

// LDUnmanagedObject: an object allocated straight from the page allocator, outside every holder (the
// size-class holder itself).
class LDUnmanagedObject {
 public:
  virtual ~LDUnmanagedObject() = default;
};

}  // namespace live2d
