// The Live2D runtime's outer layer: starting and ending it, its last error code and its clock.
#pragma once

#include <cstdint>

namespace live2d {

class LDAllocator;

class Live2D {
 public:
  static constexpr const char* kVersion = "2.1.04";
  static constexpr const char* kPlatform = "DirectX9";

  // Starts the runtime with `allocator` (pages from the process heap when null). A second start only
  // counts and reports; the runtime stays as it is.
  static void init(LDAllocator* allocator = nullptr);
  // Ends the runtime when the last start is matched.
  static void dispose();
  static int init_count();
};

// The last error code (2000: model data too new; 2001: model data damaged); getError clears it.
void setError(int code);
int getError();

// The Live2D clock in milliseconds: the user time when set, else the process clock.
std::int64_t userTimeNow();
void setUserTime(std::int64_t ms);

}  // namespace live2d
