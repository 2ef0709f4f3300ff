/*
 * Keeps the Live2D runtime, its clock and the shared render targets in step with the Direct3D
 * device. The free functions find their state through the one registered manager and the file's
 * targets, and most return quietly when there is no manager. The view has to be measured before
 * the targets can be made, since their size comes from it; releasing the targets forgets the size,
 * so that the next projection measures again. Around a device reset the listener gives up the mask
 * surface and fetches it again.
 */
#include "live2d/app/live2d_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "live2d/app/live2d_model.h"
#include "live2d/app/live2d_platform.h"
#include "live2d/framework/l2d_view_matrix.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "platform/d3dx9_math.h"

namespace {

using live2d::framework::L2DViewMatrix;

// The runtime gets this object's address at init, so it has to outlive the runtime; hence the
// static storage.
MyLive2DAllocator allocator;
Live2DManager* instance = nullptr;
std::unique_ptr<PlatformManager> platform;

// The render targets every model shares.
struct render_targets_t {
  int width = 0, height = 0;  // 0 = not measured yet
  D3DTexture* mask = nullptr;
  // Level 0 of the mask texture, with a reference of its own that has to be released apart from
  // the texture's.
  IDirect3DSurface9* mask_surface = nullptr;
  D3DTexture* offscreen = nullptr;
  // Holds a reference between live2d_begin_offscreen and live2d_end_offscreen.
  IDirect3DSurface9* saved_target = nullptr;
  D3DVIEWPORT9 saved_viewport{};
  // Stays set when the device objects are released; live2d_shutdown clears it with the rest of the
  // struct.
  bool failed = false;
};
render_targets_t targets;
void (*owner_release)() = nullptr;

IDirect3DDevice9* current_device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

void release_mask_surface() {
  if (targets.mask_surface) targets.mask_surface->Release();
  targets.mask_surface = nullptr;
}

// Takes the pointer by reference and nulls it, so deleting twice does no harm.
void delete_texture(D3DTexture*& texture) {
  if (texture) texture->Release();
  texture = nullptr;
}

void remove_reset_listener() {
  if (D3DApplication* app = D3DApplication::Instance())
    app->RemoveDeviceResetListener(live2d_on_device_reset, L2DViewMatrix::current());
}

// Hands the mask target to the runtime (or takes it back with nulls).
// A render-target texture of the format, or the error: a device that cannot make the format says so
// before anything is made, as creating it would fail.
HRESULT make_target(D3DTexture** out, D3DFORMAT format) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return E_FAIL;
  if (const HRESULT usable = app->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format); FAILED(usable))
    return usable;
  const HRESULT hr = CreateEmptyTexture(out, static_cast<UINT>(targets.width), static_cast<UINT>(targets.height), 1,
                                        D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT);
  // A success that left no texture is turned into an error, so callers may use the texture after a
  // success without checking it.
  if (SUCCEEDED(hr) && (!*out || !(*out)->texture)) return E_FAIL;
  return hr;
}

void give_mask_to_runtime() {
  live2d::Live2DModelD3D::setMaskSurface(targets.mask_surface);
  live2d::Live2DModelD3D::setMaskTexture(targets.mask ? targets.mask->texture.get() : nullptr);
}

}  // namespace

Live2DManager::Live2DManager() {
  // Set before live2d_init, which finds the manager through Instance() and would do nothing
  // without it.
  instance = this;
  live2d::Live2D::init(&allocator);
  platform = std::make_unique<PlatformManager>();
  live2d::framework::set_platform_manager(platform.get());
  live2d_init();
}

Live2DManager::~Live2DManager() {
  // live2d_shutdown works through Instance(), so the pointer is cleared after it.
  if (!shut_down) live2d_shutdown();
  if (instance == this) instance = nullptr;
}

Live2DManager* Live2DManager::Instance() { return instance; }

namespace {
std::unique_ptr<Live2DManager> program_manager;
}  // namespace

void start_live2d_manager() { program_manager = std::make_unique<Live2DManager>(); }

void stop_live2d_manager() {
  live2d_shutdown();
  program_manager.reset();
}

std::vector<CLive2DModel*>& live2dModelList() {
  static std::vector<CLive2DModel*> list;
  return list;
}

// Calling it again starts over: the old device objects and the listed models go while the old
// matrix still exists, then the matrix is made anew and the clock returns to 0. The result is 0 on
// each path, also without a manager.
int live2d_init() {
  Live2DManager* m = Live2DManager::Instance();
  if (!m) return 0;
  if (m->view_matrix) {
    live2d_release_device_objects();
    delete m->view_matrix;
  }
  m->view_matrix = new L2DViewMatrix();
  m->total_time = 0;
  m->speed = 1;
  live2d::setUserTime(0);
  return 0;
}

void live2d_shutdown() {
  Live2DManager* m = Live2DManager::Instance();
  if (!m || m->shut_down) return;
  // Set first, so that a second call, such as the one from the destructor, returns at once.
  m->shut_down = true;
  live2d::framework::set_platform_manager(nullptr);
  platform.reset();
  if (m->view_matrix) {
    live2d_release_device_objects();
    delete m->view_matrix;
    m->view_matrix = nullptr;
  }
  // Also drops the failed mark, so a manager made later tries to create the targets again.
  targets = render_targets_t{};
  live2d::setUserTime(-1);
  // Last, because the models and device objects released above still belong to the runtime.
  live2d::Live2D::dispose();
}

void live2d_advance(double dt) {
  Live2DManager* m = Live2DManager::Instance();
  if (!m || !m->view_matrix || dt == 0) return;
  // The time is summed as seconds in a double and cut to milliseconds just for the runtime, so
  // fractions are not lost from frame to frame. At speed 2 a frame of 0.016 s adds 0.032 s, and
  // the clock moves from 0 to 32 ms.
  m->total_time += m->speed * dt;
  live2d::setUserTime(static_cast<std::int64_t>(m->total_time * 1000));
  std::vector<CLive2DModel*>& list = live2dModelList();
  const std::size_t count = list.size();
  // The count is taken before the loop, so a model added by an update waits for the next frame;
  // the second test stops the loop when the list has become shorter.
  for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Update();
}

void live2d_set_projection() {
  Live2DManager* m = Live2DManager::Instance();
  IDirect3DDevice9* device = current_device();
  if (!m || !m->view_matrix || !device) return;
  live2d::Live2DModelD3D::setDevice(device);
  live2d_setup_view(static_cast<int>(GameRect.right - GameRect.left), static_cast<int>(GameRect.bottom - GameRect.top),
                    ScreenWidth, ScreenHeight);
  const L2DViewMatrix& v = *m->view_matrix;
  D3DXMATRIX projection, identity;
  D3DXMatrixOrthoOffCenterLH(&projection, v.screen_left, v.screen_right, v.screen_bottom, v.screen_top, -1, 1);
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetTransform(D3DTS_VIEW, &identity);
  // The world is the identity at this point, so the product is the view matrix itself.
  device->MultiplyTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(v.get_array()));
}

void live2d_setup_view(int w, int h, int tw, int th) {
  Live2DManager* m = Live2DManager::Instance();
  if (!m || !m->view_matrix) return;
  // Already measured: later sizes are ignored until live2d_release_device_objects sets both back
  // to 0.
  if (targets.width != 0 && targets.height != 0) return;
  if (w == 0) w = ScreenWidth;
  if (h == 0) h = ScreenHeight;
  const D3DApplication* app = D3DApplication::Instance();
  targets.width = tw != 0 ? tw : app ? static_cast<int>(app->back_buffer_width) : 0;
  targets.height = th != 0 ? th : app ? static_cast<int>(app->back_buffer_height) : 0;
  if (tw == 0) tw = w;
  if (th == 0) th = h;
  if (w == 0) return;
  L2DViewMatrix& v = *m->view_matrix;
  // Each target pixel is 2 / w units wide and high, so nothing is stretched. With a picture of 800
  // × 600 and targets of 1600 × 1200, k is 2, the screen runs from -2 to 2 across and from -1.5 to
  // 1.5 upwards. The device matrix then gets a translation of (-400, -300) and a scale of (0.005,
  // -0.005); the minus turns pixel rows, which count downwards, into upward units.
  const float k = static_cast<float>(tw) / static_cast<float>(w);
  v.screen_left = -k;
  v.screen_right = k;
  v.screen_top = static_cast<float>(th) / static_cast<float>(w);
  v.screen_bottom = -static_cast<float>(th) / static_cast<float>(w);
  v.device_to_screen_matrix.identity();
  v.device_to_screen_matrix.multTranslate(-static_cast<float>(w) / 2, -static_cast<float>(h) / 2);
  v.device_to_screen_matrix.multScale(2 * k / static_cast<float>(w), -2 * k / static_cast<float>(w));
}

HRESULT live2d_create_device_objects() {
  // Not measured yet. The 1 is not negative and so no failure: live2d_offscreen_texture returns
  // null this time but may try again later.
  if (targets.width == 0 || targets.height == 0) return 1;
  // Taken out first, so that making the targets again does not register the listener twice. It is
  // added back at the end, once both targets exist.
  remove_reset_listener();
  release_mask_surface();
  delete_texture(targets.mask);
  delete_texture(targets.offscreen);
  HRESULT hr = make_target(&targets.mask, D3DFMT_A8);
  if (FAILED(hr)) {
    DebugPrintf("live2d createDevice: MaskTexture create error.");
    delete_texture(targets.mask);
    return hr;
  }
  hr = targets.mask->texture->GetSurfaceLevel(0, &targets.mask_surface);
  if (FAILED(hr)) {
    DebugPrintf("live2d createDevice: MaskSurface create error.");
    return hr;
  }
  SetD3DObjectName(targets.mask, "Live2D Mask");
  live2d::Live2DModelD3D::setDevice(current_device());
  give_mask_to_runtime();
  hr = make_target(&targets.offscreen, D3DFMT_A8R8G8B8);
  if (FAILED(hr)) {
    DebugPrintf("live2d createDevice: OffscreenTexture create error.");
    delete_texture(targets.offscreen);
    return hr;
  }
  SetD3DObjectName(targets.offscreen, "Live2D Offscreen");
  if (D3DApplication* app = D3DApplication::Instance())
    app->AddDeviceResetListener(live2d_on_device_reset, L2DViewMatrix::current());
  return hr;
}

// Also deletes the models, so no pointer to one may be used afterwards. The size returns to 0,
// which makes the next live2d_setup_view measure again.
void live2d_release_device_objects() {
  targets.width = targets.height = 0;
  remove_reset_listener();
  release_mask_surface();
  delete_texture(targets.mask);
  // Both mask pointers are null by now, so this takes the mask away from the runtime.
  give_mask_to_runtime();
  delete_texture(targets.offscreen);
  // The runtime lets go of the device's render target it keeps from its first draw also when the
  // targets were never made (a refused format draws straight): the device may go before the runtime
  // ends, and a target kept past it would be released into a device that is gone.
  live2d::Live2DModelD3D::deviceLostD3D();
  live2d::Live2DModelD3D::deviceResetD3D();
  live2d_clear_models();
}

void set_live2d_model_owner_release(void (*release)()) { owner_release = release; }

void live2d_clear_models() {
  if (owner_release) owner_release();
  std::vector<CLive2DModel*>& list = live2dModelList();
  // Each destructor takes its model out of the list.
  while (!list.empty()) delete list.front();
  list.shrink_to_fit();
}

void live2d_on_device_reset(int phase, BOOL, void*) {
  if (phase == 0)
    live2d_before_reset();
  else
    live2d_after_reset();
}

void live2d_before_reset() {
  // Direct3D 9 refuses to reset a device while default-pool resources are still referenced, so the
  // surface goes here. The mask's texture object is kept, and live2d_after_reset takes a new
  // surface from it.
  release_mask_surface();
  live2d::Live2DModelD3D::setMaskSurface(nullptr);
  live2d::Live2DModelD3D::deviceLostD3D();
  for (CLive2DModel* model : live2dModelList())
    if (auto* data = dynamic_cast<live2d::Live2DModelD3D*>(model->live2d_model())) data->releaseDeviceResources();
}

void live2d_after_reset() {
  // Without a mask the runtime still takes its own device objects back: the models then draw
  // without clipping rather than not at all.
  if (!targets.mask || !targets.mask->texture) {
    DebugPrintf("live2d deviceReset: is not MaskTexture.");
  } else if (FAILED(targets.mask->texture->GetSurfaceLevel(0, &targets.mask_surface))) {
    targets.mask_surface = nullptr;
    DebugPrintf("live2d deviceReset: MaskSurface create error.");
  }
  live2d::Live2DModelD3D::deviceResetD3D();
  give_mask_to_runtime();
}

void live2d_begin_offscreen() {
  IDirect3DDevice9* device = current_device();
  if (!targets.offscreen || !targets.offscreen->texture || !device) return;
  // Saved before the target changes, because setting a render target in Direct3D 9 resets the
  // viewport to the whole target. It is put back after each switch.
  device->GetViewport(&targets.saved_viewport);
  // A reference left from a begin without an end is released here rather than overwritten.
  if (targets.saved_target) targets.saved_target->Release();
  targets.saved_target = nullptr;
  device->GetRenderTarget(0, &targets.saved_target);
  D3D_SetRenderTarget(targets.offscreen->texture.get());
  // Clears to transparent black, so that pixels the model does not cover keep alpha 0.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  D3D_SetViewport(targets.saved_viewport);
}

void live2d_end_offscreen() {
  IDirect3DDevice9* device = current_device();
  if (!targets.offscreen || !device) return;
  device->SetRenderTarget(0, targets.saved_target);
  // GetRenderTarget added this reference; the device holds its own once the target is set.
  if (targets.saved_target) targets.saved_target->Release();
  targets.saved_target = nullptr;
  D3D_SetViewport(targets.saved_viewport);
}

// Makes the targets on first use. A failure is remembered, so the creation is not repeated on each
// draw.
D3DTexture* live2d_offscreen_texture() {
  if (targets.failed) return nullptr;
  if (targets.offscreen) return targets.offscreen;
  if (live2d_create_device_objects() >= 0) return targets.offscreen;
  targets.failed = true;
  return nullptr;
}

bool live2d_render_targets_failed() { return targets.failed; }
int live2d_target_width() { return targets.width; }
int live2d_target_height() { return targets.height; }
