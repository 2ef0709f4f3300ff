#include "battle/view/scene_stages.h"

#include "battle/puppet/ground_shadow.h"
#include "battle/puppet/layer_passes.h"
#include "device/d3d/graphic_scopes.h"
#include "field/field_effects.h"
#include "field/field_renderer.h"

namespace sorvane::battle {
namespace {

constexpr int kEffectMask = -1;  // every effect's draw mask

// The render states the figures are drawn under, put back afterwards for the field's next category:
// depth on, no lighting or culling, the texture's alpha modulated, blended over what is there.
class figure_states_t {
 public:
  figure_states_t()
      : z_(D3DRS_ZENABLE, TRUE),
        lighting_(D3DRS_LIGHTING, FALSE),
        cull_(D3DRS_CULLMODE, D3DCULL_NONE),
        source_(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        destination_(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA) {
    IDirect3DDevice9* d = graphic::current_device();
    if (d && SUCCEEDED(d->GetTextureStageState(0, D3DTSS_ALPHAOP, &alpha_op_))) {
      kept_ = true;
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
  }
  ~figure_states_t() {
    IDirect3DDevice9* d = graphic::current_device();
    if (kept_ && d) d->SetTextureStageState(0, D3DTSS_ALPHAOP, alpha_op_);
  }
  figure_states_t(const figure_states_t&) = delete;
  figure_states_t& operator=(const figure_states_t&) = delete;

 private:
  graphic::render_state_scope_t z_, lighting_, cull_, source_, destination_;
  DWORD alpha_op_ = D3DTOP_MODULATE;
  bool kept_ = false;
};

// The render passes first to last; the round shadows' batch before them when asked.
void draw_passes(render::container_t& figures, int first, int last, bool shadows = false) {
  const figure_states_t states;
  // Drawn (or not) once a frame, the batch moves to a new stamp for next frame's shadows.
  if (shadows) {
    if (const auto& batch = puppet::ground_shadow_t::batch()) batch->draw();
  }
  for (int pass = first; pass <= last; ++pass) figures.draw_all(render::pass_context_t{pass, 0});
}

void draw_effects(int layer) { field::DrawEffectLayer(layer, kEffectMask); }

}  // namespace

int run_scene_stage(int stage, std::uint32_t pass_mask, render::container_t& figures) {
  IDirect3DDevice9* d = graphic::current_device();
  if (pass_mask != 0 || !d) return 1;
  D3DApplication* app = D3DApplication::Instance();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  d->SetTransform(D3DTS_WORLD, &identity);
  switch (stage) {
    case kSolidStage:
      draw_passes(figures, 1, 1, true);
      draw_effects(0);
      break;
    case kAlphaStage:
      draw_effects(6);
      draw_passes(figures, 2, 4);
      break;
    case kLastAlphaStage:
      draw_effects(2);
      draw_passes(figures, 5, 6);
      draw_effects(5);
      draw_passes(figures, puppet::kLastPass, puppet::kLastPass);
      break;
    default:
      break;
  }
  d->SetTransform(D3DTS_WORLD, app ? &app->world : &identity);
  return 1;
}

void run_scene_stages(render::container_t& figures) {
  for (const int stage : {kSolidStage, kAlphaStage, kLastAlphaStage}) run_scene_stage(stage, 0, figures);
}

void finish_scene() {
  IDirect3DDevice9* d = graphic::current_device();
  if (!d) return;
  SetTwoDStatesAfterField(d);
  if (field::EffectLayerLive(8)) draw_effects(8);
}

}  // namespace sorvane::battle
