/*
 * Builds the direction arrow from the camera's present view and draws it as a two-coloured ribbon
 * with an outline. make() takes a snapshot of the viewport, matrix and display scale, has the
 * shape computed from it and hands the finished vertices to the arrow. Each draw then reuses those
 * world points under the current camera, with scopes that put the device state back afterwards.
 */
#include "battle/interface/arrow.h"

#include "app/shell/screen_geometry.h"
#include "battle/interface/implement.h"
#include "core/scene/camera_3d.h"
#include "core/scene/has_3d.h"
#include "device/d3d/graphic_scopes.h"
#include "device/line/d3dx_line.h"
#include "device/texture/texture_scope.h"

namespace sorvane::Interface {
namespace {

constexpr DWORD ribbon_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr float outline_width = 1.5f;

// A screen scale that is zero or negative counts as 1, so the ribbon and its outline keep a width.
double display_scale() { return ScreenScale > 0.0 ? ScreenScale : 1.0; }

void draw_ribbon(IDirect3DDevice9& device, const std::vector<arrow_vertex_t>& vertices,
                 const std::vector<std::uint16_t>& indices) {
  device.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                static_cast<UINT>(indices.size() / 3), indices.data(), D3DFMT_INDEX16, vertices.data(),
                                sizeof(arrow_vertex_t));
}

}  // namespace

std::shared_ptr<arrow_t> arrow_t::make(D3DCOLOR colour, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float height,
                                       const core::camera_3d_t& camera) {
  arrow_view_t view;
  view.viewport = camera.viewport();
  view.view_projection = camera.view_projection();
  view.scale = display_scale();
  std::optional<arrow_shape_t> shape = build_arrow_shape(colour, from, to, height, view);
  if (!shape) return nullptr;
  return std::make_shared<arrow_t>(colour, std::move(*shape), camera, view.scale);
}

arrow_t::arrow_t(D3DCOLOR colour, arrow_shape_t shape, const core::camera_3d_t& camera, double scale)
    : render::node_t(1.0f),
      fill(std::move(shape.fill)),
      back(std::move(shape.back)),
      indices(std::move(shape.indices)),
      outline(std::move(shape.outline)),
      line({static_cast<float>(scale) * outline_width}),
      back_colour(arrow_back_colour(colour)),
      camera_(camera) {}

void arrow_t::draw(const render::pass_context_t& context) {
  if (context.pass != render_pass) return;
  IDirect3DDevice9* device = graphic::current_device();
  if (!device || fill.empty()) return;
  // Only depth is cleared: the field's picture stays, yet nothing drawn earlier can hide the
  // ribbon, and the depth test below sorts the ribbon against itself alone.
  device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  {
    graphic::fvf_keeper_t fvf(ribbon_fvf);
    graphic::texture_scope_t texture(nullptr, 0);
    // DrawIndexedPrimitiveUP leaves the index buffer and stream 0 unset, so both bindings are kept
    // here and restored when the block ends.
    graphic::indices_scope_t kept_indices;
    graphic::stream_scope_t kept_stream;
    graphic::blend_scope_t blend(graphic::default_blend_ex);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    graphic::world_scope_t world(identity);
    graphic::render_state_scope_t blending(D3DRS_ALPHABLENDENABLE, TRUE);
    graphic::render_state_scope_t alpha_test(D3DRS_ALPHATESTENABLE, FALSE);
    graphic::render_state_scope_t depth(D3DRS_ZENABLE, D3DZB_TRUE);
    graphic::render_state_scope_t depth_write(D3DRS_ZWRITEENABLE, TRUE);
    graphic::render_state_scope_t depth_test(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    graphic::render_state_scope_t fog(D3DRS_FOGENABLE, FALSE);
    graphic::render_state_scope_t lighting(D3DRS_LIGHTING, FALSE);
    {
      // Both draws use the same triangles; the cull mode decides which facing shows, the back
      // colour first and the front colour second. This scope also undoes the direct SetRenderState
      // between them.
      graphic::render_state_scope_t cull(D3DRS_CULLMODE, D3DCULL_CW);
      draw_ribbon(*device, back, indices);
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
      draw_ribbon(*device, fill, indices);
    }
    if (ID3DXLine* outline_line = line.line(0)) {
      graphic::render_state_scope_t no_depth(D3DRS_ZENABLE, D3DZB_FALSE);
      outline_line->Begin();
      // The outline holds world points and is projected with the camera as it is at this draw, so
      // the camera must outlive the arrow.
      outline_line->DrawTransform(outline.data(), static_cast<DWORD>(outline.size()), &camera_.view_projection(),
                                  back_colour);
      outline_line->End();
    }
  }
}

std::shared_ptr<arrow_t> implement_t::make_arrow(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float height) {
  std::shared_ptr<arrow_t> arrow = arrow_t::make(arrow_t::battle_colour, from, to, height, layer.camera());
  if (arrow) figures.push(std::shared_ptr<render::node_t>(arrow));
  return arrow;
}

}  // namespace sorvane::Interface
