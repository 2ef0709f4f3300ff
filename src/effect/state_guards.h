// Device-state guards: each changes one render, sampler or texture-stage state (stage 0) and puts the
// value it read back on Restore. A guard whose read failed stays empty (state 0x7FFFFFFF): it changes
// nothing and restores nothing. Users restore their guards in the reverse order of setting.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"

inline constexpr std::uint32_t kEmptyGuard = 0x7FFFFFFF;

struct D3DRenderStateGuard {
  std::uint32_t state = kEmptyGuard;
  std::uint32_t saved = 0;

  void Set(D3DRENDERSTATETYPE render_state, DWORD value);
  void Restore();
};

struct D3DSamplerStateGuard {
  std::uint32_t stage = 0;
  std::uint32_t state = kEmptyGuard;
  std::uint32_t saved = 0;

  void Set(D3DSAMPLERSTATETYPE sampler_state, DWORD value);
  void Restore();
};

struct D3DTextureStageStateGuard {
  std::uint32_t stage = 0;
  std::uint32_t state = kEmptyGuard;
  std::uint32_t saved = 0;

  void Set(D3DTEXTURESTAGESTATETYPE stage_state, DWORD value);
  void Restore();
};

// The states of a picture drawn over the screen: colour MODULATE on stage 0, blending by the source's
// alpha, no depth test and no depth writes; Restore puts them back in the reverse order.
struct screen_overlay_states_t {
  D3DTextureStageStateGuard colour_op;
  D3DRenderStateGuard src_blend, dest_blend, z_enable, z_write;

  void Set();
  void Restore();
};
