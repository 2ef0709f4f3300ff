#include "effect/particle_pool.h"

#include <array>
#include <new>
#include <vector>

namespace sorvane::effect {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kGrain = 16;          // block sizes are kept in steps of this
constexpr std::size_t kLargestKept = 2048;  // larger blocks come and go through the heap
constexpr std::size_t kKeptPerSize = 8192;  // beyond this many of one size, the heap takes them back

// The kept blocks of one thread, by size step. Never destroyed: a particle may end after the
// program's other statics are gone. Each thread keeps its own, so no lock is needed; a block made
// on one thread and ended on another is kept by the second.
struct kept_blocks_t {
  std::array<std::vector<void*>, kLargestKept / kGrain + 1> by_step;
};

kept_blocks_t& kept_blocks() {
  thread_local kept_blocks_t* kept = new kept_blocks_t();
  return *kept;
}

std::size_t step_of(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* take_particle_block(std::size_t size) {
  if (kKeepBlocks && size <= kLargestKept) {
    const std::size_t step = step_of(size);
    std::vector<void*>& kept = kept_blocks().by_step[step];
    if (!kept.empty()) {
      void* block = kept.back();
      kept.pop_back();
      return block;
    }
    return ::operator new(step* kGrain);
  }
  return ::operator new(size);
}

void* try_take_particle_block(std::size_t size) noexcept {
  try {
    return take_particle_block(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void drop_particle_block(void* block) noexcept { ::operator delete(block); }

void give_particle_block(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (kKeepBlocks && size <= kLargestKept) {
    const std::size_t step = step_of(size);
    std::vector<void*>& kept = kept_blocks().by_step[step];
    if (kept.size() < kKeptPerSize) {
      try {
        kept.push_back(block);
        return;
      } catch (const std::bad_alloc&) {
        // No room to keep it: the heap takes it back.
      }
    }
    ::operator delete(block);
    return;
  }
  ::operator delete(block);
}

}  // namespace sorvane::effect
