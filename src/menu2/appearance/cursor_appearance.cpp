// Cursor appearances.
#include "menu2/appearance/cursor_appearance.h"

#include <cmath>

#include "device/d3d/graphic_scopes.h"
#include "menu2/scope/draw_state_scope.h"

namespace menu2 {

void CCursorAppearance::SetSize(float w, float h) {
  // Setting the same size again causes no rebuild, and a rebuild already pending is kept.
  if (w != size[0] || h != size[1]) changed = true;
  size[0] = w, size[1] = h;
}

CStandardCursorAppearance::CStandardCursorAppearance() {
  CAdvancables::Add(this);
  // Fills the vertex colours, which start with alpha 0; a cursor dimmed before its first Draw
  // would otherwise stay invisible.
  Reset();
}

std::shared_ptr<CStandardCursorAppearance> CStandardCursorAppearance::Make() {
  return std::make_shared<CStandardCursorAppearance>();
}

void CStandardCursorAppearance::SetBar(float x0, float y0, float x1, float y1) {
  vertices_[0] = {x0, y0, 0, 1, 0};
  vertices_[1] = {x1, y0, 0, 1, 0};
  vertices_[2] = {x1, y1, 0, 1, 0};
  vertices_[3] = {x0, y1, 0, 1, 0};
}

void CStandardCursorAppearance::Update() {
  // The half-pixel shift matches Direct3D 9's pixel centres: a width of 100 runs from −0.5 to
  // 99.5.
  SetBar(-0.5f, -0.5f, Round(size[0]) - 0.5f, Round(size[1]) - 0.5f);
  changed = false;
}

void CStandardCursorAppearance::Reset() {
  time = 0.0;
  // A state outside 0 to 2 falls back to the first colour. With the time at 0 the pulse restarts
  // at full strength.
  const D3DCOLOR c = colors[state >= 0 && state < 3 ? state : 0];
  for (auto& v : vertex_colors_) v = c;
}

D3DCOLOR CStandardCursorAppearance::PulseColor() const {
  const D3DCOLOR c = colors[state >= 0 && state < 3 ? state : 0];
  if ((c >> 24) == 0) return c;
  // Draw stops refreshing the vertex colours while dimmed, so the bar holds the strength it had
  // when the pulse stopped.
  if (dimmed) return vertex_colors_[0];
  // At time 0.5 an alpha of 255 becomes 255 × |cos 1| ≈ 138; it first reaches zero at π/4.
  return ColorWithAlpha(c, static_cast<float>(c >> 24) / 255.0f * static_cast<float>(std::fabs(std::cos(2.0 * time))));
}

void CStandardCursorAppearance::Draw(const SDrawParam& param) {
  if (param.alpha <= 0.0f) return;
  const D3DCOLOR c = colors[state >= 0 && state < 3 ? state : 0];
  if ((c >> 24) == 0) return;
  if (!dimmed)
    for (auto& v : vertex_colors_) v = PulseColor();
  if ((vertex_colors_[0] >> 24) == 0) return;
  IDirect3DDevice9* d = sorvane::graphic::current_device();
  if (!d) return;
  render_state_saver_t dest(D3DRS_DESTBLEND, destBlend);
  fvf_scope_t fvf(kColorFvf);
  texture_scope_t no_texture(nullptr);
  // Works on a copy, so the stored corners stay in local pixels and the stored colours stay free
  // of the parameter's alpha.
  SColorVertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = vertices_[i];
    v[i].color = param.Multiply(vertex_colors_[i]);
  }
  param.TransformVertices(v, 4);
  d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(SColorVertex));
}

}  // namespace menu2
