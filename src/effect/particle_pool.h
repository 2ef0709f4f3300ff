// The memory of particles and effects: a frame makes and ends them by the hundred, so the blocks of
// the ended ones are kept by size and handed to the next ones made, rather than going back to the
// heap each time. CBillboard and CEffect take their memory from here through particle_pooled_t (and so
// does every kind made from them). A sanitizer build uses the heap directly, so that it still sees
// every block's life.
#pragma once

#include <cstddef>
#include <new>

namespace sorvane::effect {

// A block of `size` bytes aligned as operator new aligns: a kept one of that size, else a new one.
// Throws std::bad_alloc as operator new does.
void* take_particle_block(std::size_t size);
// The same, null when there is no memory.
void* try_take_particle_block(std::size_t size) noexcept;
// Gives back a block from take_particle_block of that size (null: nothing).
void give_particle_block(void* block, std::size_t size) noexcept;
// Gives back a block whose size is not known (a constructor that threw after a nothrow new): the
// heap takes it back.
void drop_particle_block(void* block) noexcept;

// A base whose kinds are made and deleted in the particle pool's blocks.
struct particle_pooled_t {
  static void* operator new(std::size_t size) { return take_particle_block(size); }
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return try_take_particle_block(size); }
  static void operator delete(void* block, std::size_t size) noexcept { give_particle_block(block, size); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { drop_particle_block(block); }
};

}  // namespace sorvane::effect
