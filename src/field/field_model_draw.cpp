/*
 * Runs one drawing pass over the field's models as a fixed sequence of categories, setting blend,
 * depth and cull states for them. DrawFieldModel builds a pass object and Run drives it: stencil
 * marks, then the opaque categories (three sub-passes when shadows are on), then the blended ones,
 * and last the faded subsets. Between categories a hook may stop the pass by returning 0. The
 * object records the shadow pass in progress and the changed filters, so that its destructor
 * tidies up after an early return too.
 */
#include "field/field_model_draw.h"

#include <algorithm>

#include "device/d3d/d3d_application.h"
#include "field/field_map.h"
#include "field/material_extend.h"
#include "field/model.h"
#include "field/shadow_map.h"

namespace {

namespace flag = material_flag;

constexpr std::uint32_t kReflectPass = 0x20;
constexpr std::uint32_t kUnderPass = field_flag::kUnderWater;
// These two bits serve twice: in the state's flags they switch the shadow sub-passes on, and in
// the pass mask they are set while such a sub-pass is open, which is how the hook can tell it from
// the scene.
constexpr std::uint32_t kCasterPass = field_flag::kShadowCaster;
constexpr std::uint32_t kReceiverPass = field_flag::kShadowReceiver;

// Plain subsets and fading ones; the fading ones alone; the "@clip", "@poket" and plain ones.
constexpr std::uint32_t kMaskDrawn = flag::kPlain | flag::kTrans;
constexpr std::uint32_t kMaskTrans = flag::kTrans;
constexpr std::uint32_t kMaskClip = flag::kClip;
constexpr std::uint32_t kMaskPocket = flag::kPocket;
constexpr std::uint32_t kMaskPlain = flag::kPlain;

// One pass of the model drawing: the device, the map, the remembered filters and the shadow pass in
// progress, so that a stop by the hook leaves nothing open.
class model_pass_t {
 public:
  model_pass_t(IDirect3DDevice9* device, CFieldMap* map) : device_(device), map_(map), state_(GetFieldRenderState()) {
    // A reflection mirrors the scene and so turns the winding of its triangles, hence the opposite
    // cull mode.
    cull_ = (state_.pass_mask & kReflectPass) ? D3DCULL_CW : D3DCULL_CCW;
  }
  // Closes in the reverse order of opening: first the caster or receiver pass, with its bit taken
  // out of the shared pass mask, then the shadow work as a whole. The filters are written only if
  // Run has read them, since the zeros they start with would otherwise reach the device.
  ~model_pass_t() {
    if (open_ == kCasterPass) {
      state_.pass_mask &= ~kCasterPass;
      state_.shadow_map->EndCasterPass();
    } else if (open_ == kReceiverPass) {
      state_.pass_mask &= ~kReceiverPass;
      state_.shadow_map->EndPass();
    }
    if (shadow_begun_) state_.shadow_map->Finish();
    if (filters_kept_) SetSamplerFilters(0, 1, min_, mag_, anisotropy_);
  }
  model_pass_t(const model_pass_t&) = delete;
  model_pass_t& operator=(const model_pass_t&) = delete;

  bool Run();

 private:
  void Set(D3DRENDERSTATETYPE s, DWORD v) { device_->SetRenderState(s, v); }
  DWORD Get(D3DRENDERSTATETYPE s) const {
    DWORD v = 0;
    device_->GetRenderState(s, &v);
    return v;
  }
  void PassCull() { Set(D3DRS_CULLMODE, cull_); }
  void Blend(DWORD source, DWORD destination) {
    Set(D3DRS_SRCBLEND, source);
    Set(D3DRS_DESTBLEND, destination);
  }
  // Limits the filters to linear (2): anisotropic (3) becomes 2, while point (1) stays 1. min_ and
  // mag_ keep their full values for RestoreFilters, which gives stages 0 and 1 alike what Run read
  // from stage 0.
  void ClampFilters() { SetSamplerFilters(0, 1, std::min<DWORD>(min_, 2), std::min<DWORD>(mag_, 2), 0); }
  void RestoreFilters() { SetSamplerFilters(0, 1, min_, mag_, anisotropy_); }
  bool Hook(int stage) { return !state_.hook || state_.hook(stage, state_.pass_mask, map_) != 0; }
  void Draw(int category, std::uint32_t mask) { CModel::DrawCategory(category, kModelAllLayers, mask, map_); }
  void DrawSorted(int category, std::uint32_t mask) {
    CModel::DrawCategorySorted(0, category, kModelAllLayers, mask, map_);
  }
  static bool HasLayer(int category) { return CModel::TopLayer(category) >= 0; }
  void StencilMarks();
  // One sub-pass of the opaque categories: 0 the scene, 1 the shadow casters, 2 the receivers.
  bool OpaquePass(int r);
  // The states of the additive and subtractive categories keep fog (or not), specular and lighting.
  struct light_states_t {
    DWORD fog, specular, lighting;
  };
  light_states_t KeepLight() const { return {Get(D3DRS_FOGENABLE), Get(D3DRS_SPECULARENABLE), Get(D3DRS_LIGHTING)}; }
  void RestoreLight(const light_states_t& l) {
    Set(D3DRS_FOGENABLE, l.fog);
    Set(D3DRS_SPECULARENABLE, l.specular);
    Set(D3DRS_LIGHTING, l.lighting);
  }

  IDirect3DDevice9* device_;
  CFieldMap* map_;
  FieldRenderState& state_;
  DWORD cull_;
  DWORD min_ = 0, mag_ = 0, anisotropy_ = 0;
  bool filters_kept_ = false;
  bool shadow_begun_ = false;
  std::uint32_t open_ = 0;  // the shadow pass begun and not yet ended
};

// The test passes where the stencil holds 0 and raises it to 1; a second mark over the same pixel
// then finds 1, fails and keeps it. Overlapping marks therefore still leave exactly 1, the
// reference OpaquePass tests for. Pixels must hold 0 beforehand for this to work.
void model_pass_t::StencilMarks() {
  const DWORD shade = Get(D3DRS_SHADEMODE);
  Set(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  // With depth off a mark counts even behind nearer geometry, and it leaves no depth that would
  // hide what is drawn through the window.
  Set(D3DRS_ZENABLE, FALSE);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  Set(D3DRS_STENCILENABLE, TRUE);
  Set(D3DRS_STENCILREF, 0);
  Set(D3DRS_STENCILMASK, 0xFFFFFFFF);
  Set(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
  Set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  Set(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
  Set(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  Set(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  ClampFilters();
  // The marks write no colour: blended as ZERO / ONE.
  Set(D3DRS_ALPHABLENDENABLE, TRUE);
  Blend(D3DBLEND_ZERO, D3DBLEND_ONE);
  Draw(kBlendCopy, kMaskClip);
  Set(D3DRS_ALPHABLENDENABLE, FALSE);
  RestoreFilters();
  Set(D3DRS_SHADEMODE, shade);
  Set(D3DRS_ZENABLE, TRUE);
  Set(D3DRS_ZWRITEENABLE, TRUE);
  Set(D3DRS_STENCILENABLE, FALSE);
}

// Draws largely the same categories under another pass mask for each r. False means that the hook
// stopped the pass; a shadow step that fails returns true, so Run goes on without that shadow.
bool model_pass_t::OpaquePass(int r) {
  FieldShadowMap* shadow = state_.shadow_map.get();
  PassCull();
  Set(D3DRS_ALPHABLENDENABLE, FALSE);
  Set(D3DRS_ALPHATESTENABLE, FALSE);
  Blend(D3DBLEND_ONE, D3DBLEND_ZERO);
  if (r == 1) {
    ClampFilters();
    // A light that cannot be fitted this frame (or a pass that cannot begin) skips the shadows.
    if (FAILED(shadow->SetUpLightView())) return true;
    shadow_begun_ = true;
    if (FAILED(shadow->BeginCasterPass())) return true;
    open_ = kCasterPass;
    state_.pass_mask |= kCasterPass;
  } else if (r == 2) {
    if (!shadow_begun_ || FAILED(shadow->BeginReceiverPass())) return true;
    open_ = kReceiverPass;
    state_.pass_mask |= kReceiverPass;
  }
  if (state_.flags & flag::kPocket) {
    if (r == 1) {
      Draw(kBlendCopy, kMaskPocket);
    } else {
      // Seen only through the windows the "@clip" marks left.
      Set(D3DRS_STENCILENABLE, TRUE);
      Set(D3DRS_STENCILREF, 1);
      Set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
      Set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
      if (r == 0) {
        Set(D3DRS_ALPHABLENDENABLE, TRUE);
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        Draw(kBlendCopy, kMaskPocket);
        Set(D3DRS_ALPHABLENDENABLE, FALSE);
        Blend(D3DBLEND_ONE, D3DBLEND_ZERO);
      } else {
        Draw(kBlendCopy, kMaskPocket);
      }
      Set(D3DRS_STENCILENABLE, FALSE);
    }
  }
  Draw(kBlendCopy, kMaskDrawn);
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  Set(D3DRS_ALPHATESTENABLE, TRUE);
  if (HasLayer(kBlendMask)) {
    if (r == 0) ClampFilters();
    Draw(kBlendMask, kMaskDrawn);
    if (r == 0) RestoreFilters();
  }
  Draw(kBlendAnti, kMaskDrawn);
  PassCull();
  // Called in each sub-pass that gets this far, with the shadow bit in the mask for the casters
  // and receivers. A stop here leaves the open shadow pass to the destructor.
  if (!Hook(kBlendCopy)) return false;
  if (r == 0) {
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    Set(D3DRS_ALPHABLENDENABLE, TRUE);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
    DrawSorted(kBlendCopyA, kMaskDrawn);
    Set(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  if (HasLayer(kBlendCopyM)) {
    Set(D3DRS_ALPHATESTENABLE, TRUE);
    if (r == 0) ClampFilters();
    Draw(kBlendCopyM, kMaskDrawn);
    if (r == 0) RestoreFilters();
    Set(D3DRS_ALPHATESTENABLE, FALSE);
  }
  if (r == 1 && (state_.flags & flag::kTrans)) {
    // The fading "@trans" subsets cast shadows too.
    PassCull();
    // The alpha test stands in for blending here: a texel either casts or does not.
    Set(D3DRS_ALPHATESTENABLE, TRUE);
    DrawSorted(kBlendAlpha, kMaskTrans);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
  }
  if (r == 1) {
    state_.pass_mask &= ~kCasterPass;
    open_ = 0;
    shadow->EndCasterPass();
  } else if (r == 2) {
    state_.pass_mask &= ~kReceiverPass;
    open_ = 0;
    shadow->EndPass();
  }
  return true;
}

// Categories inherit states from the blocks before them, so moving a block means checking what it
// relies on. Depth writing is on up to kBlendStep and switched off from kBlendAlpha0, so that
// blended surfaces are hidden by solid ones but do not hide each other, unless a subset sets its
// own depth states.
bool model_pass_t::Run() {
  PassCull();
  if (!Hook(kFieldStageBegin)) return false;
  device_->GetSamplerState(0, D3DSAMP_MINFILTER, &min_);
  device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &mag_);
  device_->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &anisotropy_);
  filters_kept_ = true;
  Set(D3DRS_ZWRITEENABLE, TRUE);
  Set(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  Set(D3DRS_ALPHABLENDENABLE, FALSE);
  Set(D3DRS_ALPHATESTENABLE, FALSE);

  if (state_.flags & flag::kClip) StencilMarks();

  FieldShadowMap* shadow = state_.shadow_map.get();
  const bool shadows = shadow && (state_.flags & (field_flag::kShadowCaster | field_flag::kShadowReceiver)) &&
                       !(state_.pass_mask & (kReflectPass | kUnderPass));
  if (shadows) {
    D3DLIGHT9 light{};
    device_->GetLight(0, &light);
    shadow->SetLight(light);
  }
  for (int r = 0; r < (shadows ? 3 : 1); ++r)
    if (!OpaquePass(r)) return false;
  if (shadows) {
    // The states follow the shadow passes also when the light could not be fitted, so the
    // translucent categories after them blend.
    if (shadow_begun_) {
      shadow_begun_ = false;
      shadow->Finish();
    }
    // These are the states sub-pass 0 leaves when it runs alone, so the categories below start
    // alike with shadows and without.
    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    Set(D3DRS_ALPHABLENDENABLE, TRUE);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  }

  Draw(kBlendStep, kMaskDrawn);
  if (!Hook(kBlendStep)) return false;

  // The limited filters stay to the end of the pass; the destructor puts the full ones back.
  ClampFilters();
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  DrawSorted(kBlendAlpha0, kMaskDrawn);
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  if (!Hook(kBlendAlpha0)) return false;

  light_states_t light = KeepLight();
  Set(D3DRS_SPECULARENABLE, FALSE);
  Set(D3DRS_LIGHTING, FALSE);
  // Adds source × alpha to the target: a colour of 200 at alpha 0.5 adds 100. The sum does not
  // depend on the order, so the draw needs no sorting.
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  Draw(kBlendAdd0, kMaskDrawn);
  // The hook runs under the category's unlit states; its answer is kept so that they are restored
  // before a stop.
  const bool add0 = Hook(kBlendAdd0);
  RestoreLight(light);
  if (!add0) return false;

  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  Blend(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
  if (HasLayer(kBlendMulti)) Draw(kBlendMulti, kMaskDrawn);
  if (!Hook(kBlendMulti)) return false;

  light = KeepLight();
  // Fog would mix its colour into black texels, which should leave the target unchanged, and so
  // darken the area they cover.
  Set(D3DRS_FOGENABLE, FALSE);
  Set(D3DRS_SPECULARENABLE, FALSE);
  Set(D3DRS_LIGHTING, FALSE);
  Blend(D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
  Draw(kBlendSub, kMaskDrawn);
  const bool sub = Hook(kBlendSub);
  RestoreLight(light);
  if (!sub) return false;

  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  DrawSorted(kBlendAlpha, kMaskPlain);
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  if (!Hook(kBlendAlpha)) return false;

  if (HasLayer(kBlendAnti)) {
    // The texels below the alpha reference, blended.
    Set(D3DRS_ALPHATESTENABLE, TRUE);
    Set(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    Draw(kBlendAnti, kMaskDrawn);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
    Set(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  }

  DrawSorted(kBlendAlpha2, kMaskDrawn);
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  if (!Hook(kBlendAlpha2)) return false;

  light = KeepLight();
  Set(D3DRS_FOGENABLE, FALSE);
  Set(D3DRS_SPECULARENABLE, FALSE);
  Set(D3DRS_LIGHTING, FALSE);
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  Draw(kBlendAdd, kMaskDrawn);
  const bool add = Hook(kBlendAdd);
  RestoreLight(light);
  if (!add) return false;

  Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  DrawSorted(kBlendAlpha3, kMaskDrawn);
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  if (!Hook(kBlendAlpha3)) return false;

  if (state_.flags & flag::kTrans) {
    const int passes = shadows ? 2 : 1;
    for (int k = 0; k < passes; ++k) {
      if (k == 1) {
        // The faded walls receive the shadows as well.
        if (FAILED(shadow->SetUpLightView())) break;
        // From here Finish is due, also when BeginReceiverPass fails and the loop breaks; the
        // destructor then calls it.
        shadow_begun_ = true;
        if (FAILED(shadow->BeginReceiverPass())) break;
        open_ = kReceiverPass;
        state_.pass_mask |= kReceiverPass;
      }
      PassCull();
      if (k == 0) Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
      DrawSorted(kBlendAlpha, kMaskTrans);
      Set(D3DRS_ALPHATESTENABLE, FALSE);
      if (k == 1) {
        state_.pass_mask &= ~kReceiverPass;
        open_ = 0;
        shadow->EndPass();
        shadow_begun_ = false;
        shadow->Finish();
      }
    }
  }
  return true;
}

}  // namespace

void SetSamplerFilters(DWORD first_stage, DWORD last_stage, DWORD min_filter, DWORD mag_filter, DWORD max_anisotropy) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  for (DWORD stage = first_stage; stage <= last_stage; ++stage) {
    app->device->SetSamplerState(stage, D3DSAMP_MINFILTER, min_filter);
    app->device->SetSamplerState(stage, D3DSAMP_MAGFILTER, mag_filter);
    app->device->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, max_anisotropy);
  }
}

int DrawFieldModel(CFieldMap* map) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return 0;
  // The pass object lives to the end of this function, so its destructor runs on both outcomes.
  // Without a device the answer is 0 as well.
  model_pass_t pass(app->device, map);
  return pass.Run() ? 1 : 0;
}
