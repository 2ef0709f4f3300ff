/*
 * Draws a batch of shadow triangles straight from its vertex and index arrays in one call. Scope
 * objects set the device state beforehand and restore it on return, even when the draw fails.
 * Pictures are loaded on first use and cached by path until the drawer is uninstalled.
 */
#include "device/d3d/round_shadow_draw.h"

#include <map>
#include <memory>
#include <string>

#include "core/log.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/file_texture.h"
#include "device/texture/texture_scope.h"

namespace sorvane::graphic {

namespace {

// One picture per path, kept while the drawer is installed: released with it, before the device goes.
std::map<std::string, std::shared_ptr<file_texture_t>>& shadow_textures() {
  static std::map<std::string, std::shared_ptr<file_texture_t>> textures;
  return textures;
}

const std::shared_ptr<file_texture_t>& shadow_texture(const std::string& path) {
  // A new path gets an empty pointer here, which the next line fills; later calls find it set and
  // load nothing.
  std::shared_ptr<file_texture_t>& texture = shadow_textures()[path];
  if (!texture) texture = std::make_shared<file_texture_t>(path);
  return texture;
}

}  // namespace

void draw_round_shadow(const core::ROUND_SHADOW::shadow_t& batch) {
  IDirect3DDevice9* d = current_device();
  // An empty batch leaves before any state is changed or picture loaded.
  if (!d || batch.indices().empty()) return;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  world_scope_t world(identity);
  fvf_keeper_t fvf(core::ROUND_SHADOW::fvf);
  texture_scope_t texture(shadow_texture(batch.texture_path()), 0);
  blend_scope_t blend(default_blend_ex);
  render_state_scope_t blending(D3DRS_ALPHABLENDENABLE, TRUE);
  render_state_scope_t lighting(D3DRS_LIGHTING, FALSE);
  render_state_scope_t z_write(D3DRS_ZWRITEENABLE, FALSE);
  // Three indices make one triangle, so 12 indices draw 4; being 16-bit, they reach vertices up to
  // 65535.
  const HRESULT hr = d->DrawIndexedPrimitiveUP(
      D3DPT_TRIANGLELIST, 0, static_cast<UINT>(batch.vertices().size()), static_cast<UINT>(batch.indices().size() / 3),
      batch.indices().data(), D3DFMT_INDEX16, batch.vertices().data(), sizeof(core::ROUND_SHADOW::vertex_t));
  if (FAILED(hr))
    DebugPrintf("ROUND_SHADOW::shadow_t: the shadows could not be drawn (0x%08x).", static_cast<unsigned>(hr));
}

void install_round_shadow_drawer() { core::ROUND_SHADOW::shadow_t::set_drawer(draw_round_shadow); }

void uninstall_round_shadow_drawer() {
  // The drawer goes first, so no later batch can fill the cache again.
  core::ROUND_SHADOW::shadow_t::set_drawer(nullptr);
  shadow_textures().clear();
}

}  // namespace sorvane::graphic
