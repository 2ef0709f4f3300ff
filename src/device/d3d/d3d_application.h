// D3DApplication: the program's one drawing device and what the game keeps beside it — the
// back-buffer size and formats, the device's capabilities, the saved world/view/projection
// transforms, camera and viewport, the screen matrices — and the helpers the game calls by name
// (D3D_SetRenderTarget, D3D_SetTexture, D3D_ColorFill, ...). Device resets run the registered
// listeners before (phase 0) and after (phase 1).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// Called with phase 0 before a device reset and phase 1 after it; `ok` tells (in phase 1) whether
// the reset succeeded.
using DeviceResetCallback = void (*)(int phase, BOOL ok, void* user);

class D3DApplication {
 public:
  D3DApplication();
  ~D3DApplication();
  D3DApplication(const D3DApplication&) = delete;
  D3DApplication& operator=(const D3DApplication&) = delete;

  // The instance the helpers below work on (the latest one made and not yet destroyed), or null.
  static D3DApplication* Instance();

  // Makes the device over a backend; the present parameters give the back buffer and depth buffer.
  HRESULT CreateDevice(std::unique_ptr<d3d9::DeviceBackend> backend, const D3DPRESENT_PARAMETERS& params);
  // Takes over a device made elsewhere (a window's); adds no reference.
  HRESULT AttachDevice(IDirect3DDevice9* device);
  void ReleaseDevice();

  // Resets the device (with new present parameters, or the current ones), calling every listener
  // with phase 0 before and phase 1 after, in the order they were added.
  HRESULT Reset(const D3DPRESENT_PARAMETERS* params = nullptr);
  // Once a frame: a device that is lost and can be reset is reset. True when drawing may go on.
  bool CheckDevice();

  // Whether the device can make a resource of the type in the format for the usage, with this
  // adapter, device type and back-buffer format: D3D_OK, or D3DERR_NOTAVAILABLE (D3DERR_INVALIDCALL
  // without a device).
  HRESULT CheckDeviceFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) const;

  void AddDeviceResetListener(DeviceResetCallback callback, void* user);
  // 1 when the pair was found (and removed), 0 otherwise.
  int RemoveDeviceResetListener(DeviceResetCallback callback, void* user);

  IDirect3DDevice9* device = nullptr;
  UINT adapter = 0;
  D3DDEVTYPE device_type = D3DDEVTYPE_HAL;
  D3DPRESENT_PARAMETERS present{};
  UINT back_buffer_width = 0;
  UINT back_buffer_height = 0;
  D3DFORMAT back_buffer_format = D3DFMT_UNKNOWN;
  D3DFORMAT depth_stencil_format = D3DFMT_UNKNOWN;
  DWORD raster_caps = 0;
  DWORD vertex_shader_version = 0;
  DWORD pixel_shader_version = 0;
  DWORD max_active_lights = 0;
  bool shader_enable = true;  // the "ShaderEnable" setting

  // Kept copies of what was last set.
  D3DXMATRIX world, view, projection;
  D3DXVECTOR3 eye{0, 0, 0}, look_at{0, 0, 1}, up{0, 1, 0};
  D3DXVECTOR3 view_direction{0, 0, 1};
  float near_plane = 1.0f;
  float far_plane = 1000.0f;
  D3DVIEWPORT9 viewport{};
  bool has_screen_matrix = false;
  D3DXMATRIX screen_matrix, inverse_screen_matrix;  // world to screen pixels (view * projection * viewport)
  float screen_scale = 1.0f;                        // pixels per world unit at depth 1

 private:
  void ReadDeviceInfo();
  struct Listener {
    DeviceResetCallback callback;
    void* user;
  };
  std::vector<Listener> listeners_;
  D3DApplication* previous_ = nullptr;
};

// The 2D quad depth: z of the textured quads the texture drawer draws; callers set and restore it.
extern float QuadDepth;

// Makes the top surface of `texture` render target 0 (null: the back buffer) and puts back the saved
// viewport.
HRESULT D3D_SetRenderTarget(IDirect3DTexture9* texture);
// Sets (or clears) the texture of a stage; a failure is logged as "D3D_SetTexture: <error>".
HRESULT D3D_SetTexture(DWORD stage, IDirect3DTexture9* texture);
// Fills a rectangle (null: the whole back buffer) with an untextured quad of that colour, blended by
// the blend states in force.
HRESULT D3D_ColorFill(const RECT* rect, D3DCOLOR color);
HRESULT D3D_ColorFillRect(const RECT& rect, D3DCOLOR color);
// Stores eye, look-at point and up vector, builds the left-handed look-at view, keeps and sets it.
void D3D_SetViewMatrix(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up);
// Left-handed perspective projection: field of view (radians, vertical), aspect, near and far.
void D3D_SetProjectionMatrix(float fov, float aspect, float near_plane, float far_plane);
HRESULT D3D_SetViewport(const D3DVIEWPORT9& viewport);
// Recomputes the view direction, the screen matrix (view * projection * viewport) and its inverse.
void D3D_UpdateScreenMatrices();
// Texture stage 0: colour and alpha are the texture's times the diffuse colour's.
void SetTextureTimesDiffuse(IDirect3DDevice9* device);
// Sets MINFILTER and MAGFILTER of samplers 0..last_stage.
void SetTextureFilter(DWORD last_stage, DWORD min_filter, DWORD mag_filter);
// 2 to the power n; a negative n gives 1 / 2^|n| truncated (0 for n < 0).
int Pow2(int n);
// "ShaderEnable" is on and the device offers vertex (pixel) shader 2.0 or later.
bool CanUseVertexShader2();
bool CanUsePixelShader2();
