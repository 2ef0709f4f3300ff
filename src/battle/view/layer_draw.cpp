// One frame of the battle's 3D layer: the core's view, the lights, ambient colour and fog on the
// device, then the floor drawn by the field renderer with the battle's stages in its hook.
#include "battle/view/layer_implement.h"

#include "app/shell/screen_geometry.h"
#include "battle/view/scene_stages.h"
#include "device/d3d/d3d_application.h"
#include "field/field_effects.h"
#include "field/field_map.h"
#include "field/field_renderer.h"

namespace sorvane::battle::view {
namespace {

render::container_t* hooked_figures = nullptr;

int stage_hook(int stage, std::uint32_t pass_mask, CFieldMap* /*map*/) {
  return hooked_figures ? battle::run_scene_stage(stage, pass_mask, *hooked_figures) : 1;
}

}  // namespace

void implement_t::apply_view(const D3DVIEWPORT9& viewport) {
  D3D_SetViewport(viewport);
  // The eye and focus are kept for the field's reflection; the view itself is the camera's (with its
  // shake), the one the battle projects its markers with.
  D3D_SetViewMatrix(camera_->eye(), camera_->current_camera().focus(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
  if (D3DApplication* app = D3DApplication::Instance()) {
    app->view = camera_->view();
    app->device->SetTransform(D3DTS_VIEW, &app->view);
  }
  const graphic::_FLDPERS& p = camera_->current_perspective();
  D3D_SetProjectionMatrix(p.fov(), p.aspect(), p.near_plane(), p.far_plane());
  apply_lights();
  const SFieldDefine& define = floor_->define();
  define.ApplyAmbient();
  if (D3DApplication* app = D3DApplication::Instance())
    app->device->SetRenderState(D3DRS_SPECULARENABLE, define.specular != 0 ? TRUE : FALSE);
  define.ApplyFog();
  D3D_UpdateScreenMatrices();
}

// The floor's own lights (its definition's) take the first device lights, the layer's slots in use
// follow in slot order while device lights remain; the rest are switched off.
void implement_t::apply_lights() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  IDirect3DDevice9* d = app->device;
  const SFieldDefine& define = floor_->define();
  DWORD next = 0;
  const auto add = [&](const D3DLIGHT9& light) {
    d->SetLight(next, &light);
    d->LightEnable(next, TRUE);
    ++next;
  };
  for (int i = 0; i < SFieldDefine::kLights; ++i) {
    if (define.light_enabled[static_cast<std::size_t>(i)] == 0) continue;
    D3DLIGHT9 light = define.lights[static_cast<std::size_t>(i)];
    light.Diffuse = {light.Diffuse.r * define.fade, light.Diffuse.g * define.fade, light.Diffuse.b * define.fade,
                     light.Diffuse.a};
    light.Ambient = {light.Ambient.r * define.fade, light.Ambient.g * define.fade, light.Ambient.b * define.fade,
                     light.Ambient.a};
    add(light);
  }
  for (const light_slot_t& slot : slots_) {
    if (slot.in_use && next < SFieldDefine::kLights) add(slot.light);
  }
  d->SetRenderState(D3DRS_LIGHTING, next > 0 ? TRUE : FALSE);
  for (DWORD i = next; i < SFieldDefine::kLights; ++i) d->LightEnable(i, FALSE);
}

// The game's rectangle on the screen, where the head-up display lies too; the camera projects with it.
D3DVIEWPORT9 implement_t::frame_viewport() const {
  if (GameRect.right > GameRect.left && GameRect.bottom > GameRect.top)
    return {static_cast<DWORD>(GameRect.left),
            static_cast<DWORD>(GameRect.top),
            static_cast<DWORD>(GameRect.right - GameRect.left),
            static_cast<DWORD>(GameRect.bottom - GameRect.top),
            0.0f,
            1.0f};
  return camera_->viewport();
}

D3DXVECTOR3 implement_t::pick_ground(const POINT& screen) const {
  return graphic::pick_ground_point(screen, frame_viewport(), camera_->view_projection());
}

void implement_t::draw_scene(render::container_t& figures) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  // The floor and figures are sampled with filtering on the first two stages, as a field's scene
  // object draws its field: the 2D drawing before it leaves point sampling behind.
  SetTextureFilter(1, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
  camera_->set_viewport(frame_viewport());
  const D3DVIEWPORT9 viewport = camera_->viewport();
  apply_view(viewport);
  figures.prepare_all();
  field::UpdateEffectView();
  field::RestoreEffectLights();

  // Without any field model the renderer draws only the background: the stages run after it.
  CFieldMap* map = floor_->first_map();
  const bool hooked = map || !CFieldMap::List().empty();
  FieldRenderState& state = GetFieldRenderState();
  state.hook = hooked ? &stage_hook : nullptr;
  state.hook_context = this;
  hooked_figures = &figures;
  const RECT rect{static_cast<LONG>(viewport.X), static_cast<LONG>(viewport.Y),
                  static_cast<LONG>(viewport.X + viewport.Width), static_cast<LONG>(viewport.Y + viewport.Height)};
  DrawField(nullptr, &floor_->define(), &rect, map);
  hooked_figures = nullptr;
  state.hook = nullptr;
  state.hook_context = nullptr;
  D3D_SetViewport(viewport);
  if (!hooked) battle::run_scene_stages(figures);
  battle::finish_scene();
  field::ClearEffectViewMark();
}

}  // namespace sorvane::battle::view
