#include "memory_limit.h"

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> allocation_failed{false};

}  // namespace

// A sanitizer has allocation functions of its own, which these would stand in front of before it is
// ready.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

void Note(const void* block, std::size_t size) {
  if (!block && size > 0) allocation_failed.store(true, std::memory_order_relaxed);
}

}  // namespace

// The C library's allocation functions, watched: every allocation of the program (operator new's
// too) comes through them, and only a failed one is noted.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
  void* block = __libc_malloc(size);
  Note(block, size);
  return block;
}

void* calloc(std::size_t count, std::size_t size) {
  void* block = __libc_calloc(count, size);
  Note(block, count * size);
  return block;
}

void* realloc(void* old, std::size_t size) {
  void* block = __libc_realloc(old, size);
  Note(block, size);
  return block;
}
}
#endif

namespace fuzz_driver {

bool HoldAddressSpace(std::size_t bytes) {
  const rlimit held{bytes, bytes};
  if (setrlimit(RLIMIT_AS, &held) == 0) return true;
  std::perror("fuzz driver: setrlimit");
  return false;
}

bool TakeAllocationFailure() { return allocation_failed.exchange(false, std::memory_order_relaxed); }

}  // namespace fuzz_driver
