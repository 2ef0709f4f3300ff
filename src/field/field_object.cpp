/*
 * Joins the field's maps with the effects, listed objects and trail drawn around them. Update
 * advances models and effects by one scaled step and may copy the back buffer for the trail.
 * DrawField sets up viewport, camera, projection, lights and fog, installs a stage hook in the
 * shared field render state and starts the field drawing, which calls back into HandleStage
 * between categories; there the objects and effect layers are drawn. DrawTrail then lays the
 * latest copy over the result. Load replaces the loaded maps, while AddMesh adds to them.
 */
#include "field/field_object.h"

#include <cmath>
#include <memory>

#include "device/d3d/d3d_application.h"
#include "device/object/d3d_object.h"
#include "field/field_define.h"
#include "field/field_effects.h"
#include "field/field_renderer.h"
#include "field/model_object.h"
#include "field/scene_field_define.h"
#include "sprite/sprite.h"

namespace tolvenn {
namespace {

using namespace sorvane::field;

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// Draws the table's entries of effect layer n under every mask.
void DrawLayerEntries(int layer) {
  SetCurrentEffectLayer(layer);
  SetEffectDrawMask(-1);
  DrawEffectRange(field_effects()->entry_count());
}

// Effect layer n with the world transform kept around it, when the table holds live effects.
void DrawLayer(IDirect3DDevice9* d, int layer) {
  if (!EffectTableHoldsLive()) return;
  UpdateEffectView();
  D3DMATRIX world;
  const bool kept = SUCCEEDED(d->GetTransform(D3DTS_WORLD, &world));
  DrawLayerEntries(layer);
  if (kept) d->SetTransform(D3DTS_WORLD, &world);
}

// A layer drawn under texture stage 0's MODULATE2X colour operation.
void DrawLayerDoubled(IDirect3DDevice9* d, int layer) {
  DWORD op = D3DTOP_MODULATE;
  const bool kept = SUCCEEDED(d->GetTextureStageState(0, D3DTSS_COLOROP, &op));
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  DrawLayer(d, layer);
  if (kept) d->SetTextureStageState(0, D3DTSS_COLOROP, op);
}

// Every listed object draws one pass of owner layer 1.
void DrawObjects(int pass, bool shadows) {
  auto& list = ObjectList();
  // The size is read again each turn, so an object that a Draw appends to the list joins the same
  // pass.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ObjectHandle object = list[i];
    if (!object) continue;
    object->Draw(pass, 1);
    if (shadows) object->DrawShadow();
  }
}

// Stage 9: the opaque and alpha-tested halves of the objects around the first effect layers.
void DrawSolidStage(IDirect3DDevice9* d) {
  DWORD z = 0, z_write = 0, alpha_test = 0, alpha_ref = 0, fog = 0;
  d->GetRenderState(D3DRS_ZENABLE, &z);
  d->GetRenderState(D3DRS_ZWRITEENABLE, &z_write);
  d->GetRenderState(D3DRS_ALPHATESTENABLE, &alpha_test);
  d->GetRenderState(D3DRS_ALPHAREF, &alpha_ref);
  d->GetRenderState(D3DRS_FOGENABLE, &fog);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  DrawEffectLayer(0, -1);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRS_ALPHAREF, 0x60);
  DrawObjects(0, false);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
  d->SetRenderState(D3DRS_ZENABLE, z);
  d->SetRenderState(D3DRS_ZWRITEENABLE, z_write);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, alpha_test);
  d->SetRenderState(D3DRS_ALPHAREF, alpha_ref);
  DrawObjects(1, false);
  if ((EffectLayerLive(2) || EffectLayerLive(3)) && EffectTableHoldsLive()) {
    D3DMATRIX world;
    const bool kept = SUCCEEDED(d->GetTransform(D3DTS_WORLD, &world));
    UpdateEffectView();
    DrawLayerEntries(2);
    UpdateEffectView();
    DrawLayerEntries(3);
    if (kept) d->SetTransform(D3DTS_WORLD, &world);
  }
  // Fog comes back last, so that pass 1 of the objects and layers 2 and 3 still start with it off.
  d->SetRenderState(D3DRS_FOGENABLE, fog);
}

int StageHookEntry(int stage, std::uint32_t pass_mask, CFieldMap* map) {
  // The hook is a plain function, so the object travels in the context; with the context cleared
  // the drawing simply goes on.
  auto* field = static_cast<CFieldObj*>(GetFieldRenderState().hook_context);
  return field ? field->HandleStage(stage, pass_mask, map) : 1;
}

}  // namespace

// Enlarges the quad by the zoom about an anchor given as fractions of its size. Width 800, zoom
// 1.1 and anchor 0.5 give k = 0.1, left −40 and right 840, so 880 across; with anchor 0 the left
// edge stays at 0 and the right one moves to 880.
QuadRect TrailQuad(float width, float height, float zoom, float anchor_x, float anchor_y) {
  const float k = zoom - 1.0f;
  return {-k * width * anchor_x, -k * height * anchor_y, width + k * width * (1.0f - anchor_x),
          height + k * height * (1.0f - anchor_y)};
}

CFieldObj::CFieldObj() : CObject("tolvenn::CFieldObj") { body.kind = SObjectBody::kField; }

CFieldObj::~CFieldObj() {
  // Another field object may have installed itself since, so the hook is taken out only if it is
  // this object's; left in place it would call a destroyed object.
  FieldRenderState& state = GetFieldRenderState();
  if (state.hook_context == this) {
    state.hook = nullptr;
    state.hook_context = nullptr;
  }
}

void CFieldObj::Unload() {
  maps_.clear();
  // The next CaptureTrail makes the texture anew at the back buffer size of that time.
  capture_.reset();
}

// The old maps go before the new mesh is tried, so a failed load leaves the object without maps,
// and Update and DrawField then return at once.
bool CFieldObj::Load(const char* path) {
  Unload();
  auto map = CountedRef<CFieldMap>::Adopt(new CFieldMap);
  CModel* model = LoadSceneMesh(*map, path, true, &FieldDefine(), nullptr, false);
  if (!model) return false;
  if (model->object && model->object->Controller()) model->object->SetAnimation(0, 0.0);
  maps_.push_back(std::move(map));
  return true;
}

// Resets the shared definition before the read and again after a failed one, so false means
// default values and not a half-read file.
bool CFieldObj::LoadFieldDefinition(const char* path) {
  SFieldDefine& define = FieldDefine();
  define = SFieldDefine();
  std::string full = SceneMeshPath(path);
  // The mesh's folder and name, with "_env" and the extension "txt".
  const std::size_t slash = full.find_last_of("/\\");
  const std::size_t dot = full.rfind('.');
  // Only a dot after the last slash starts the extension: "a/town.x" gives "a/town_env.txt", and
  // "a.b/town" gives "a.b/town_env.txt".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) full.resize(dot);
  // A path such as "a/.x" is cut to "a/", has no name left and is refused.
  if (full.empty() || (slash != std::string::npos && slash + 1 >= full.size())) return false;
  if (define.Load(full + "_env.txt")) return true;
  define = SFieldDefine();
  return false;
}

CountedRef<CFieldMap> CFieldObj::AddMesh(const char* path, const D3DXMATRIX* matrix) {
  auto map = CountedRef<CFieldMap>::Adopt(new CFieldMap);
  if (!LoadSceneMesh(*map, path, false, &FieldDefine(), matrix, false)) return {};
  maps_.push_back(map);
  return map;
}

void CFieldObj::Update(double dt) {
  if (!(flags & object_flag::kUpdated) || maps_.empty()) return;
  // Models, effects and the trail share this scaled step: a speed of 0.5 runs them at half pace.
  const double step = speed * dt;
  FieldDefine().camera_shake = camera_shake;

  CModel::global_clock += step;
  const auto& all = CFieldMap::List();
  CModel::AdvanceAll(step, all.empty() ? nullptr : all.front());
  CModel::UpdateSlotMaxima();
  UpdateEffectView();
  RestoreEffectLights();
  UpdateAllEffects(step);
  ClearEffectViewMark();

  if (trail_alpha > 0.0f) CaptureTrail(step);
}

void CFieldObj::CaptureTrail(double step) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  if (!capture_) {
    D3DTexture* texture = nullptr;
    // StretchRect can fill a texture only if it is a render target, and a render target must live
    // in the default pool.
    if (FAILED(CreateEmptyTexture(&texture, app->back_buffer_width, app->back_buffer_height, 1, D3DUSAGE_RENDERTARGET,
                                  app->back_buffer_format, D3DPOOL_DEFAULT)) ||
        !texture)
      return;  // no trail this frame
    capture_ = D3DTextureRef::Adopt(texture);
  }
  capture_clock_ += step;
  // Copies only in a step that crosses a sixtieth of a second. From 0 in steps of 1/144 s the
  // clock × 60 goes 0.42, 0.83, 1.25: the first two steps copy nothing and the third does.
  if (std::floor(capture_clock_ * 60.0) - std::floor((capture_clock_ - step) * 60.0) <= 0.0) return;
  if (!capture_->texture) return;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(app->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return;
  IDirect3DSurface9* level = nullptr;
  if (SUCCEEDED(capture_->texture->GetSurfaceLevel(0, &level))) {
    // The flag is set only after a successful copy; DrawTrail waits for it and clears it, so a
    // copy is shown at most once.
    if (SUCCEEDED(app->device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_LINEAR)))
      draw_flags |= field_draw_flag::kCaptured;
    level->Release();
  }
  back->Release();
}

int CFieldObj::StageHook(int, std::uint32_t, CFieldMap*) { return 1; }

// Answers 1 on every path, so a field object never stops the pass; a 0 from StageHook merely skips
// the drawing below for this stage.
int CFieldObj::HandleStage(int stage, std::uint32_t pass_mask, CFieldMap* map) {
  // The shadow-map passes draw no objects.
  if (pass_mask & 0x30000000u) return 1;
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* d = Device();
  if (!d) return 1;
  // Objects and effects start from an identity world transform, since the last model drawn may
  // have left its own; the application's world is put back at the end.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  d->SetTransform(D3DTS_WORLD, &identity);
  if (StageHook(stage, pass_mask, map) != 0) {
    switch (stage) {
      case 8:
        if (EffectLayerLive(1)) {
          DrawLayer(d, 1);
          DrawLayer(d, 1);
        }
        break;
      case 9:
        DrawSolidStage(d);
        break;
      case 12:
        if (EffectLayerLive(4)) {
          DrawLayerDoubled(d, 4);
          DrawLayer(d, 4);
        }
        break;
      case 13:
        DrawObjects(2, false);
        if (EffectLayerLive(5) || EffectLayerLive(3)) {
          DrawLayerDoubled(d, 5);
          DrawLayer(d, 3);
        }
        break;
      case 14:
        DrawObjects(3, true);
        if (EffectLayerLive(6)) DrawLayer(d, 6);
        break;
      case 15:
        SetTwoDStatesAfterField(d);
        if (EffectLayerLive(8)) DrawLayer(d, 8);
        break;
      default:
        break;
    }
  }
  d->SetTransform(D3DTS_WORLD, &app->world);
  return 1;
}

void CFieldObj::DrawField(const RECT* rect, D3DTexture* target) {
  D3DApplication* app = D3DApplication::Instance();
  if (!(flags & object_flag::kDrawn) || maps_.empty() || !app || !app->device) return;
  IDirect3DDevice9* d = app->device;
  SFieldDefine& define = FieldDefine();

  SetTextureFilter(1, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
  D3DVIEWPORT9 viewport{0, 0, app->back_buffer_width, app->back_buffer_height, 0.0f, 1.0f};
  if (rect)
    viewport = {static_cast<DWORD>(rect->left),
                static_cast<DWORD>(rect->top),
                static_cast<DWORD>(rect->right - rect->left),
                static_cast<DWORD>(rect->bottom - rect->top),
                0.0f,
                1.0f};
  D3D_SetViewport(viewport);

  if (!(draw_flags & field_draw_flag::kKeepView)) define.UpdateCamera();
  if (!(draw_flags & field_draw_flag::kKeepProjection)) {
    // The aspect follows the viewport: 1280 by 720 gives 1.78. A height of 0 keeps the former
    // aspect instead of dividing by it.
    if (viewport.Height > 0)
      define.perspective.values[1] = static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height);
    D3D_SetProjectionMatrix(define.perspective.fov(), define.perspective.aspect(), define.perspective.near_plane(),
                            define.perspective.far_plane());
  }
  if (!(draw_flags & field_draw_flag::kKeepLights)) define.ApplyLights();
  if (!(draw_flags & field_draw_flag::kKeepAmbient)) define.ApplyAmbient();
  if (!(draw_flags & field_draw_flag::kKeepSpecular))
    d->SetRenderState(D3DRS_SPECULARENABLE, define.specular != 0 ? TRUE : FALSE);
  if (!(draw_flags & field_draw_flag::kKeepFog)) define.ApplyFog();
  D3D_UpdateScreenMatrices();

  // Sprites may be drawn again in this field.
  ISprite::AdvanceAll(0.0);

  // A rectangle that does not start at the corner leaves the rest of the target black.
  if (rect && (rect->left != 0 || rect->top != 0)) {
    D3D_SetRenderTarget(target ? target->texture.get() : nullptr);
    D3DVIEWPORT9 whole{0, 0, app->back_buffer_width, app->back_buffer_height, 0.0f, 1.0f};
    if (target) whole.Width = static_cast<DWORD>(target->width), whole.Height = static_cast<DWORD>(target->height);
    d->SetViewport(&whole);
    // Clear reaches no further than the viewport, so that is widened to the whole target first and
    // narrowed again afterwards.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->SetViewport(&viewport);
  }

  if (!CFieldMap::List().empty()) {
    UpdateEffectView();
    RestoreEffectLights();
    FieldRenderState& state = GetFieldRenderState();
    // Installed at each draw, since another field object may have put itself there in between; it
    // stays in place afterwards until replaced or taken out by the destructor.
    state.hook = StageHookEntry;
    state.hook_context = this;
    ::DrawField(target, &define, rect, nullptr);
    ClearEffectViewMark();
  } else {
    D3D_SetRenderTarget(nullptr);
    d->SetViewport(&viewport);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }

  SetTwoDStatesAfterField(d);
  D3D_SetViewport(viewport);
  DrawTrail();
}

void CFieldObj::DrawTrail() {
  if (!capture_ || !(trail_alpha > 0.0f) || !(draw_flags & field_draw_flag::kCaptured)) return;
  // The limit of 1 keeps the value within the top byte; a trail alpha of 0.5 gives 127.5, cut to
  // 127, and the colour 0x7FFFFFFF.
  const float alpha = std::fmin(trail_alpha, 1.0f) * 255.0f;
  const QuadRect quad = TrailQuad(static_cast<float>(capture_->width), static_cast<float>(capture_->height), trail_zoom,
                                  trail_anchor_x, trail_anchor_y);
  D3DTexture::DrawQuad(capture_.get(), &quad, nullptr, (static_cast<D3DCOLOR>(alpha) << 24) | 0xFFFFFFu);
  draw_flags &= ~field_draw_flag::kCaptured;
}

int CEffFieldObj::StageHook(int, std::uint32_t, CFieldMap*) { return 1; }

}  // namespace tolvenn
