/*
 * Sets up the runtime's heaps and routes operator new and delete of its objects into them. An
 * allocation goes to the parameter given, or to the global one, and on to that parameter's current
 * holder; a free needs the address alone, since the page header names the owner. The heaps hang on
 * one static state, so start must run before anything is allocated without a parameter, and end
 * after the last such block is freed.
 */
#include "live2d/memory/memory_system.h"

#include <cstdlib>
#include <new>

#include "live2d/memory/ld_allocator.h"
#include "live2d/memory/memory_holder.h"
#include "live2d/memory/memory_holder_tmp.h"
#include "live2d/memory/memory_param.h"

namespace live2d {
namespace {

class heap_allocator_t : public LDAllocator {
 public:
  void* allocate_page(std::size_t size, int) override { return std::malloc(size); }
  void free_page(void* memory, int) override { std::free(memory); }
};

struct memory_state_t {
  LDAllocator* allocator = nullptr;
  MemoryHolderTmp* tmp = nullptr;
  MemoryHolderSocket* socket = nullptr;
  MemoryParam* global = nullptr;
  MemoryHolderFixed* static_holder = nullptr;
  MemoryParam* static_param = nullptr;
};
memory_state_t state;

}  // namespace

LDAllocator& heap_allocator() {
  static heap_allocator_t allocator;
  return allocator;
}

namespace memory {

void start(LDAllocator* allocator) {
  state.allocator = allocator ? allocator : &heap_allocator();
  state.allocator->start();
  state.tmp = MemoryHolderTmp::create(kAllocMain, "global-tmp");
  // The socket and the global parameter come from the size-class holder itself.
  state.socket = ::new (state.tmp->allocate(sizeof(MemoryHolderSocket))) MemoryHolderSocket(state.tmp);
  state.global = ::new (state.tmp->allocate(sizeof(MemoryParam))) MemoryParam(state.socket, nullptr);
  // Plain new works from here on, as it falls back to state.global; these two objects therefore
  // lie in the size-class holder.
  state.static_holder = new MemoryHolderFixed(kAllocMain, "global-static", 4096);
  state.static_param = new MemoryParam(state.static_holder, nullptr);
}

// Takes things down in reverse: what lies in the size-class holder goes before the holder itself,
// and the allocator is cleared last because destroy still returns pages through it.
void end() {
  if (!state.allocator) return;
  delete state.static_param;
  state.static_param = nullptr;
  MemoryParam* global = state.global;
  MemoryHolderSocket* socket = state.socket;
  state.global = nullptr;
  global->~MemoryParam();
  state.tmp->free(page_of_block(global), global);
  delete state.static_holder;
  state.static_holder = nullptr;
  socket->~MemoryHolderSocket();
  state.tmp->free(page_of_block(socket), socket);
  state.socket = nullptr;
  MemoryHolderTmp::destroy(state.tmp);
  state.tmp = nullptr;
  state.allocator->end();
  state.allocator = nullptr;
}

bool started() { return state.allocator != nullptr; }

LDAllocator& allocator() { return state.allocator ? *state.allocator : heap_allocator(); }
MemoryParam* global_param() { return state.global; }
MemoryParam* static_param() { return state.static_param; }

void* allocate(std::size_t size, MemoryParam* memory) {
  if (!memory) memory = state.global;
  if (!memory) throw std::bad_alloc();  // the runtime is not started
  return memory->allocate(size);
}

void free(void* block) {
  if (!block) return;
  page_header_base_t* page = page_of_block(block);
  // A block of a fixed holder has no owner here and stays put until that holder is cleared or
  // deleted.
  if (page->size_class_owner) page->size_class_owner->free(page, block);
}

MemoryParam* make_fixed_param(const char* name, const char* gpu_name, std::size_t page_size) {
  auto* main = new MemoryHolderFixed(kAllocMain, name, page_size);
  auto* gpu = gpu_name ? new MemoryHolderFixed(kAllocGpu, gpu_name, page_size) : nullptr;
  return new MemoryParam(main, gpu);
}

void delete_fixed_param(MemoryParam* memory) {
  if (!memory) return;
  // Both holders are read before the parameter that names them is deleted.
  AMemoryHolder* main = memory->main_holder();
  AMemoryHolder* gpu = memory->gpu_holder();
  delete memory;
  delete gpu;
  delete main;
}

}  // namespace memory

void* LDObject::operator new(std::size_t size) { return memory::allocate(size, nullptr); }
void* LDObject::operator new(std::size_t size, MemoryParam* memory) { return memory::allocate(size, memory); }
void LDObject::operator delete(void* block) { memory::free(block); }
// Called by the language when a constructor throws in new (memory) T, so that the block is handed
// back.
void LDObject::operator delete(void* block, MemoryParam*) { memory::free(block); }

}  // namespace live2d
