/*
 * Starts and ends the runtime by a counter, and holds the last error code and the clock. Only the
 * init() that raises the counter from 0 to 1 starts anything, and only the dispose() that returns
 * it to 0 shuts down. Memory starts first and ends last, since the other parts allocate from it.
 */
#include "live2d/live2d.h"

#include <chrono>
#include <cstdio>

#include "live2d/draw/draw_param_d3d.h"
#include "live2d/id/id.h"
#include "live2d/io/byte_buffer.h"
#include "live2d/json/value.h"
#include "live2d/memory/memory_system.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

int init_counter = 0;
int last_error = 0;
bool version_printed = false;
std::int64_t user_time = -1;

// Counts from the first call, not from process start.
std::int64_t process_clock_ms() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void Live2D::init(LDAllocator* allocator) {
  const int before = init_counter++;
  if (init_counter > 1) {
    UtDebug::error("Live2D::init() skipped , already initialized.");
    return;
  }
  // A surplus dispose() leaves the counter at -1. The next init() only brings it back to 0, and
  // the one after that starts the runtime.
  if (before < 0) {
    UtDebug::error("Live2D::init() skipped , wrong init count.");
    return;
  }
  memory::start(allocator);
  if (!version_printed) {
    version_printed = true;
    UtDebug::println("Live2D version %s for %s", kVersion, kPlatform);
    std::fflush(stdout);
  }
  start_ids();
  ByteBuffer::record_host_byte_order();
  make_json_statics();
}

void Live2D::dispose() {
  --init_counter;
  if (init_counter > 0) {
    UtDebug::println("Live2D::dispose() skipped , init count:%d.", init_counter);
    return;
  }
  if (init_counter < 0) {
    UtDebug::error("Live2D::dispose() skipped , already disposed.");
    return;
  }
  DrawParam_D3D::release_shared();
  release_ids();
  delete_json_statics();
  memory::end();
}

int Live2D::init_count() { return init_counter; }

void setError(int code) { last_error = code; }

int getError() {
  const int code = last_error;
  last_error = 0;
  return code;
}

// -1 stands for "no user time", so setting it returns to the process clock.
std::int64_t userTimeNow() { return user_time != -1 ? user_time : process_clock_ms(); }
void setUserTime(std::int64_t ms) { user_time = ms; }

}  // namespace live2d
