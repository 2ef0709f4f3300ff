// The effect view: everything effects need to project their own vertices — the view-projection
// matrix, the viewport mapping, the screen scale, the camera's direction and angles — and a copy of
// the device's fog settings so that pre-transformed vertices can carry the fog factor the device would
// compute. Every path that draws effects refreshes it first; DrawEffectLayer marks it stale after.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

// The fog part, also captured by the field renderer on its own copy.
struct effect_fog_t {
  bool enabled = false;           // every fog state below was read
  std::uint32_t mode_state = 0;   // the render state the mode came from (FOGVERTEXMODE or FOGTABLEMODE)
  std::uint32_t mode = 0;         // 0 none, 1 EXP, 2 EXP2, 3 LINEAR
  float start_or_density = 0.0f;  // FOGDENSITY (modes 1, 2) or FOGSTART (mode 3)
  float end = 0.0f;               // FOGEND (mode 3)
  D3DCOLOR colour = 0;
};

struct EffectView {
  int valid = 0;  // 1 once UpdateEffectView has run
  effect_fog_t fog;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  D3DXVECTOR3 direction{0, 0, 1};  // unit, eye to look-at
  D3DXVECTOR3 side{1, 0, 0};       // up × direction, not normalised
  float distance = 0.0f;
  D3DXMATRIX view_projection;
  float screen_scale = 0.0f;  // pixels per world unit at view depth 1
  float half_width = 0.0f, half_height = 0.0f;
  float x_offset = 0.0f, y_offset = 0.0f;
  D3DTexture* texture = nullptr;  // a texture the view holds (one reference), released by ClearAllEffects
};

// The program's one view.
EffectView& effect_view();

// Fog, viewport mapping and camera from the device and the application; valid = 1.
void UpdateEffectView(EffectView* view);
// The device's fog states; a failed read leaves fog disabled.
void CaptureEffectFog(effect_fog_t* fog);
// The screen scale of the application's projection and viewport as they are now.
float current_screen_scale();
// The camera part from the application's eye, look-at, up, view and projection and viewport.
void UpdateEffectCamera(EffectView* view);
// The application's camera direction (eye to look-at) as it is now: the application recomputes it
// whenever the view changes, so it may be newer than the view's copy. (0, 0, 1) without an application.
D3DXVECTOR3 camera_view_direction();
// The colour with the fog factor at clip-space depth w in its alpha byte; other modes keep the colour.
D3DCOLOR ComputeFogFactor(const effect_fog_t& fog, float depth, D3DCOLOR colour);
// Releases the view's texture completely (every reference it has).
void release_view_texture(EffectView* view);
