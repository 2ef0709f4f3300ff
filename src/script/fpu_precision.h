// Holds the floating-point precision at 53 bits around a call into Lua.
//
// The game sets the x87 precision control before every call into Lua and again after it, so that a
// script sees the same double arithmetic whatever native code changed before. On x86-64 (and every
// other target this program builds for) doubles are computed in SSE registers at 53 bits already
// and the x87 control word is not used for them, so the guard has nothing to switch; it stays at
// the call sites to mark where precision matters. It is trivially destructible on purpose: Lua
// reports errors with longjmp, which may pass over a guard.
#pragma once

class FpuPrecisionGuard {
 public:
  FpuPrecisionGuard() noexcept {}
  FpuPrecisionGuard(const FpuPrecisionGuard&) = delete;
  FpuPrecisionGuard& operator=(const FpuPrecisionGuard&) = delete;
};
