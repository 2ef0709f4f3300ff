/*
 * Keeps one process-wide atomic counter, raised by one per change, so threads can compare
 * generations without a lock.
 */
#include "app/files/content_generation.h"

#include <atomic>

namespace sorvane::files {
namespace {

std::atomic<std::uint64_t> g_generation{0};

}  // namespace

std::uint64_t ContentGeneration() { return g_generation.load(std::memory_order_acquire); }

void NoteContentChanged() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace sorvane::files
