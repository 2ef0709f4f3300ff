#include "device/input/cursor_picture_output.h"

#include <iterator>
#include <utility>

#include "core/log.h"
#include "device/d3d/graphic_scopes.h"
#include "platform/d3d9/error_text.h"

namespace {

// Texture stage 0 as the cursor needs it, the picture's colour and alpha tinted by the vertex colour,
// and stage 1 off; the old values go back at the end.
class cursor_stage_scope_t {
 public:
  cursor_stage_scope_t() {
    IDirect3DDevice9* d = sorvane::graphic::current_device();
    if (!d) return;
    for (auto& s : states_) {
      s.saved = SUCCEEDED(d->GetTextureStageState(s.stage, s.type, &s.old));
      d->SetTextureStageState(s.stage, s.type, s.value);
    }
  }
  ~cursor_stage_scope_t() {
    IDirect3DDevice9* d = sorvane::graphic::current_device();
    if (!d) return;
    for (auto it = std::rbegin(states_); it != std::rend(states_); ++it)
      if (it->saved) d->SetTextureStageState(it->stage, it->type, it->old);
  }
  cursor_stage_scope_t(const cursor_stage_scope_t&) = delete;
  cursor_stage_scope_t& operator=(const cursor_stage_scope_t&) = delete;

 private:
  struct state_t {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
    DWORD old = 0;
    bool saved = false;
  };
  state_t states_[7] = {
      {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
      {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
      {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
  };
};

bool CellInside(const CursorPicture& picture, const D3DTexture& texture) {
  return picture.cell.right <= texture.file_width && picture.cell.bottom <= texture.file_height;
}

}  // namespace

bool PictureCursorOutput::LoadPicture(const CursorPicture& picture) {
  auto found = textures_.find(picture.picture);
  if (found == textures_.end()) {
    D3DTexture* loaded = nullptr;
    const HRESULT hr = LoadTexture(picture.picture.c_str(), &loaded);
    found = textures_.emplace(picture.picture, D3DTextureRef::Adopt(SUCCEEDED(hr) ? loaded : nullptr)).first;
    if (!found->second)
      ErrorPrintf("The cursor picture \"%s\" of cursor type %d could not be loaded; the system pointer shows instead.",
                  picture.picture.c_str(), picture.type);
  }
  const D3DTexture* texture = found->second.get();
  if (!texture) return false;
  if (CellInside(picture, *texture)) return true;
  if (cells_reported_.emplace(picture.type, picture.picture).second)
    ErrorPrintf(
        "The cell of cursor type %d lies outside its picture \"%s\" (%d x %d); the system pointer shows "
        "instead.",
        picture.type, picture.picture.c_str(), texture->file_width, texture->file_height);
  return false;
}

void PictureCursorOutput::DrawPicture(const CursorPicture& picture, float x, float y, float scale) {
  auto found = textures_.find(picture.picture);
  if (found == textures_.end() || !found->second) return;
  D3DTexture* texture = found->second.get();
  if (!texture->texture) return;  // during a device reset: nothing to sample
  // The cell is given in the picture file's pixels; the texture may hold it reduced.
  const float kx = texture->file_width > 0 ? static_cast<float>(texture->image_width) / texture->file_width : 1.0f;
  const float ky = texture->file_height > 0 ? static_cast<float>(texture->image_height) / texture->file_height : 1.0f;
  const RECT& c = picture.cell;
  const QuadRect source{c.left * kx, c.top * ky, c.right * kx, c.bottom * ky};
  const QuadRect dest{x, y, x + (static_cast<float>(c.right - c.left) * scale),
                      y + (static_cast<float>(c.bottom - c.top) * scale)};
  sorvane::graphic::scope_2d_t states;
  sorvane::graphic::render_state_scope_t alpha_test(D3DRS_ALPHATESTENABLE, FALSE);
  sorvane::graphic::render_state_scope_t stencil(D3DRS_STENCILENABLE, FALSE);
  sorvane::graphic::render_state_scope_t scissor(D3DRS_SCISSORTESTENABLE, FALSE);
  sorvane::graphic::filter_scope_t filter(scale == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR);
  cursor_stage_scope_t stages;
  const HRESULT hr = D3DTexture::DrawQuad(texture, &dest, &source, 0xFFFFFFFFu);
  if (FAILED(hr) && !draw_failed_) DebugPrintf("%s: %s", "PictureCursorOutput::DrawPicture", D3DErrorText(hr));
  draw_failed_ = FAILED(hr);  // logged again only after a draw succeeded
}
