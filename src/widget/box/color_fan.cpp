/*
 * Turns three to eight corners into screen vertices on the stack and draws them in one call;
 * without a device or with another count it draws nothing.
 */
#include "widget/box/color_fan.h"

#include "core/numbers.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/texture_scope.h"
#include "menu2/appearance/draw_param.h"
#include "widget/base/context_pose.h"

namespace sorvane::widget {

void draw_color_fan(const draw::context_t& context, const D3DXVECTOR3* corners, const D3DCOLOR* colors, int count) {
  IDirect3DDevice9* device = graphic::current_device();
  if (!device || count < 3 || count > 8) return;
  menu2::SColorVertex vertices[8];
  for (int i = 0; i < count; ++i) {
    D3DXVECTOR3 p = transform_point(context, corners[i]);
    if (context.round_to_pixels) p.x = round_half_even(p.x), p.y = round_half_even(p.y);
    // Direct3D 9 has pixel centres at whole coordinates, so the shift has to follow the rounding.
    vertices[i] = menu2::SColorVertex{p.x - 0.5f, p.y - 0.5f, 0.0f, 1.0f, colors[i]};
  }
  graphic::fvf_keeper_t fvf(menu2::kColorFvf);
  graphic::texture_scope_t texture(nullptr, 0);
  // A fan has two triangles fewer than corners: six corners make four.
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(count - 2), vertices, sizeof(menu2::SColorVertex));
}

}  // namespace sorvane::widget
