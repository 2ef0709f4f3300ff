// SFieldDefine: how a 3D field is looked at and lit — background image, colour and form, the sky
// plane, glare, the camera with its limits, speeds and offset, the perspective, eight lights, the
// ambient colour, fog, shadow and shadow map. The constructor gives the defaults; a field definition
// file (read by CFieldExtend) changes what its keywords name. The owners ease the camera and the
// perspective toward their targets every frame and hand the definition to the device before drawing.
// Angles are radians, colours 32-bit ARGB.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/scene/camera.h"
#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"

struct SFieldDefine {
  // Background forms.
  enum background_form_t : std::int32_t { kFormFlat = 0, kFormPipe = 1, kFormSphere = 2, kFormLandscape = 3 };
  static constexpr int kLights = 8;

  SFieldDefine();

  // 1. Background image and its horizontal and vertical texture scales.
  std::string background_image;
  float background_scale_u = 1.0f;
  float background_scale_v = 1.0f;
  // 2.-4. Background colour, form and the value of the landscape form.
  std::uint32_t background_color = 0;
  std::int32_t background_form = kFormFlat;
  float background_form_value = 0.0f;
  // 5. The sky plane: texture, half width, height, half depth, texture repeat, two scroll speeds.
  std::string sky_image;
  float sky_half_width = 1000.0f;
  float sky_height = 100.0f;
  float sky_half_depth = 1000.0f;
  float sky_repeat = 9.0f;
  float sky_scroll_u = 0.0f;
  float sky_scroll_v = 0.0f;
  // 6. Glare: a direction count of 0 means none.
  std::int32_t glare_directions = 0;
  std::int32_t glare_steps = 0;
  float glare_length = 0.0f;
  float glare_intensity = 0.0f;
  float glare_reblend = 0.0f;
  // 7. Half-width of the random shake of the look-at point (the owner's).
  float camera_shake = 0.0f;
  // 8.-10. Camera limits for the owners that move it, and the speed of each camera value; the layout
  // of the camera record (x, y, z, yaw, pitch, distance).
  std::array<float, 6> camera_min;
  std::array<float, 6> camera_max;
  std::array<float, 6> camera_speed{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  // 11. Added to the look-at point.
  std::array<float, 3> camera_offset{};
  // 12. The speed of each perspective value.
  std::array<float, 4> perspective_speed{1.0f, 1.0f, 1.0f, 1.0f};
  // 13.-14. The camera and the perspective (field of view, aspect, near, far).
  sorvane::graphic::raw_camera_t camera;
  sorvane::graphic::_FLDPERS perspective;
  // 15.-16. Eight lights; only light 0 is described by the file.
  std::array<std::int32_t, kLights> light_enabled{};
  std::array<D3DLIGHT9, kLights> lights{};
  // 17.-22. Ambient colour, specular, fog; the fog offset is the owner's.
  std::uint32_t ambient = 0xFF000000u;
  std::int32_t specular = 0;
  std::int32_t fog_enabled = 0;
  std::uint32_t fog_color = 0;
  float fog_start = 0.0f;
  float fog_end = 0.0f;
  float fog_offset = 0.0f;
  // 23.-24. Shadow values; shadow map strength (0: no shadow map) and bias.
  std::array<float, 3> shadow{0.0f, 0.0f, 0.1f};
  float shadow_map_strength = 0.0f;
  float shadow_map_bias = 0.0f;
  // 25. Multiplies the lights, the ambient colour and the background colour (the owner's).
  float fade = 1.0f;

  // Reads a field definition file on top of what the definition holds. False, the definition
  // untouched, when the file does not exist; otherwise whether the file was accepted (what it set
  // before an error stays).
  bool Load(const std::string& path);
  // Moves the camera toward `target` by `dt` seconds in steps of `step` (0: at once, false); true
  // while a value is still more than 0.01 from its target.
  bool StepCamera(const sorvane::graphic::raw_camera_t& target, double dt, double step);
  // The same for the perspective with the perspective speeds.
  bool StepPerspective(const sorvane::graphic::_FLDPERS& target, double dt, double step);
  // The eye of the camera: `distance` behind the look-at point, raised by the pitch, turned by the yaw.
  void CameraEye(D3DXVECTOR3* out) const;
  // Sets the device's view from the eye to the look-at point plus the offset, shaken by the shake.
  void UpdateCamera() const;
  // Lighting on when a light is enabled; each enabled light set into the device (its diffuse and
  // ambient colours times the fade), every light switched as its flag says.
  void ApplyLights() const;
  // The ambient render state: the ambient colour times the fade.
  void ApplyAmbient() const;
  // The fog render states: linear fog, range based, start and end moved with the camera distance
  // when a fog offset is set.
  void ApplyFog() const;
};

// The ambient colour scaled by a fade: each channel c/255 × fade, 255 at 1 or more, 0 at 0 or less,
// else rounded to the nearest step.
std::uint32_t FadeColor(std::uint32_t color, float fade);
