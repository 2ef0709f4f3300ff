/*
 * Builds the default look of a 3D scene, lets a file override it, and turns the stored values into
 * a view matrix and Direct3D 9 render states. The step methods change the camera and perspective
 * in place. The view and the fog range are worked out from the camera as it stands, so stepping
 * must come first for a frame to show the new position. Fade is multiplied in on the way to the
 * device and not stored back.
 */
#include "field/field_define.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "app/files/file_access.h"
#include "app/shell/screen_geometry.h"
#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "field/field_extend.h"

namespace {

DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

D3DCOLORVALUE Scaled(const D3DCOLORVALUE& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

}  // namespace

SFieldDefine::SFieldDefine() {
  constexpr float lowest = std::numeric_limits<float>::lowest();
  constexpr float highest = std::numeric_limits<float>::max();
  // lowest() is the most negative float, so the look-at position is unbounded; min() would be the
  // smallest positive one. Yaw spans a full turn, pitch 20 to 40 degrees.
  camera_min = {lowest, lowest, lowest, 0.0f, 0.349066f, 80.0f};
  camera_max = {highest, highest, highest, 6.283185f, 0.698132f, 240.0f};
  perspective.values = {0.19635f, static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight), 1.0f, 2000.0f};
  D3DLIGHT9& sun = lights[0];
  sun.Type = D3DLIGHT_DIRECTIONAL;
  sun.Diffuse = {0.7f, 0.7f, 0.7f, 1.0f};
  sun.Direction = {1.0f, 1.0f, 1.0f};
}

bool SFieldDefine::Load(const std::string& path) {
  if (!LocateFileW(path)) return false;
  CFieldExtend reader(this);
  return reader.Load(path);
}

bool SFieldDefine::StepCamera(const sorvane::graphic::raw_camera_t& target, double dt, double step) {
  return sorvane::graphic::step_toward(camera.values.data(), target.values.data(), camera_speed.data(), 6, dt, step);
}

bool SFieldDefine::StepPerspective(const sorvane::graphic::_FLDPERS& target, double dt, double step) {
  return sorvane::graphic::step_toward(perspective.values.data(), target.values.data(), perspective_speed.data(), 4, dt,
                                       step);
}

void SFieldDefine::CameraEye(D3DXVECTOR3* out) const { *out = sorvane::graphic::camera_eye(camera); }

void SFieldDefine::UpdateCamera() const {
  D3DXVECTOR3 eye;
  CameraEye(&eye);
  D3DXVECTOR3 at(camera.values[0] + camera_offset[0], camera.values[1] + camera_offset[1],
                 camera.values[2] + camera_offset[2]);
  // Offset and shake move only the look-at point; the eye stays put, so the view swings instead of
  // sliding. fabs keeps the random range in order for a negative shake.
  if (camera_shake != 0.0f) {
    const float s = std::fabs(camera_shake);
    at.x += sorvane::Xorshift::shared_uniform_float({-s, s});
    at.y += sorvane::Xorshift::shared_uniform_float({-s, s});
    at.z += sorvane::Xorshift::shared_uniform_float({-s, s});
  }
  D3D_SetViewMatrix(eye, at, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
}

void SFieldDefine::ApplyLights() const {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  IDirect3DDevice9* device = app->device;
  bool any = false;
  for (const std::int32_t enabled : light_enabled) any = any || enabled != 0;
  device->SetRenderState(D3DRS_LIGHTING, any ? TRUE : FALSE);
  if (!any) return;
  for (DWORD i = 0; i < kLights; ++i) {
    if (light_enabled[i] != 0) {
      // Fades a copy: scaling lights[i] itself would compound the fade on every call.
      D3DLIGHT9 light = lights[i];
      if (fade != 1.0f) {
        light.Diffuse = Scaled(light.Diffuse, fade);
        light.Ambient = Scaled(light.Ambient, fade);
      }
      device->SetLight(i, &light);
    }
    device->LightEnable(i, light_enabled[i] != 0 ? TRUE : FALSE);
  }
}

std::uint32_t FadeColor(std::uint32_t color, float fade) {
  if (fade == 1.0f) return color;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float value = static_cast<float>((color >> shift) & 0xFFu) / 255.0f * fade;
    std::uint32_t channel;
    if (value >= 1.0f) {
      channel = 255;
    } else if (!(value > 0.0f)) {
      // The negated test also sends a NaN here, ahead of a cast that could not convert it.
      channel = 0;
    } else {
      // Adding 0.5 before floor rounds to nearest: 0xFF804020 at fade 0.5 gives 0x80402010, alpha
      // being scaled like the colours.
      channel = static_cast<std::uint32_t>(std::floor(value * 255.0f + 0.5f));
    }
    out |= channel << shift;
  }
  return out;
}

void SFieldDefine::ApplyAmbient() const {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  app->device->SetRenderState(D3DRS_AMBIENT, FadeColor(ambient, fade));
}

void SFieldDefine::ApplyFog() const {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  IDirect3DDevice9* device = app->device;
  device->SetRenderState(D3DRS_FOGENABLE, fog_enabled != 0 ? TRUE : FALSE);
  if (fog_enabled == 0) return;
  // Vertex fog is tried first and table fog is the fallback when the device refuses it; the other
  // mode is set to none so that only one is asked for.
  if (FAILED(device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR))) {
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
  } else {
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
  }
  device->SetRenderState(D3DRS_FOGCOLOR, fog_color);
  device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  float start = fog_start;
  float end = fog_end;
  if (fog_offset != 0.0f) {
    // The fog follows the camera: its range moves as far as the camera stands from the offset.
    const float shift = camera.distance() - fog_offset;
    // With distance 120 and offset 100, a range of 50 to 300 becomes 70 to 320. A camera nearer
    // than the offset pulls the range in, but neither end drops below 0.
    start = std::fmax(start + shift, 0.0f);
    end = std::fmax(end + shift, 0.0f);
  }
  // SetRenderState takes a DWORD, so the float's bits are passed; a plain conversion would send
  // the integer 70 for 70.0.
  device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
  device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
}
