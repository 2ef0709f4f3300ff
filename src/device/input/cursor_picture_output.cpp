/*
 * Draws the cursor table's pictures as textured quads on the Direct3D device and keeps their
 * textures in a cache keyed by picture name. LoadPicture fills the cache and decides whether a
 * type's picture and cell can be drawn; DrawPicture only reads it, so a picture that was never
 * loaded, or was released since, draws nothing. The controller calls LoadPicture when it applies a
 * type and DrawPicture on later updates.
 */
#include "device/input/cursor_picture_output.h"

#include <utility>

#include "core/log.h"
#include "device/d3d/graphic_scopes.h"
#include "platform/d3d9/error_text.h"

namespace {

// Right and bottom are exclusive: a cell 32 pixels wide at left 32 just fits a picture 64 wide.
// Left and top need no test, since CursorTable::Parse refuses negative ones.
bool CellInside(const CursorPicture& picture, const D3DTexture& texture) {
  return picture.cell.right <= texture.file_width && picture.cell.bottom <= texture.file_height;
}

}  // namespace

bool PictureCursorOutput::LoadPicture(const CursorPicture& picture) {
  auto found = textures_.find(picture.picture);
  if (found == textures_.end()) {
    D3DTexture* loaded = nullptr;
    const HRESULT hr = LoadTexture(picture.picture.c_str(), &loaded);
    // A failed load is stored too, as a null entry, so the next request neither reads the file nor
    // logs again.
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
  // A file 64 pixels high held as 32 gives 0.5, so cell rows 32 to 64 are sampled from 16 to 32.
  const float ky = texture->file_height > 0 ? static_cast<float>(texture->image_height) / texture->file_height : 1.0f;
  const RECT& c = picture.cell;
  const QuadRect source{c.left * kx, c.top * ky, c.right * kx, c.bottom * ky};
  // The size comes from the cell in file pixels, not from the source rectangle, so a reduced
  // texture still draws at full size.
  const QuadRect dest{x, y, x + (static_cast<float>(c.right - c.left) * scale),
                      y + (static_cast<float>(c.bottom - c.top) * scale)};
  sorvane::graphic::scope_2d_t states;
  sorvane::graphic::render_state_scope_t alpha_test(D3DRS_ALPHATESTENABLE, FALSE);
  sorvane::graphic::render_state_scope_t stencil(D3DRS_STENCILENABLE, FALSE);
  sorvane::graphic::render_state_scope_t scissor(D3DRS_SCISSORTESTENABLE, FALSE);
  sorvane::graphic::filter_scope_t filter(scale == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR);
  // Stage 0 tints the picture's colour and alpha by the vertex colour; stage 1 is off.
  using sorvane::graphic::texture_stage_scope_t;
  texture_stage_scope_t colour_op(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  texture_stage_scope_t colour_texture(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  texture_stage_scope_t colour_diffuse(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  texture_stage_scope_t alpha_op(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  texture_stage_scope_t alpha_texture(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  texture_stage_scope_t alpha_diffuse(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  texture_stage_scope_t second_stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  // Opaque white leaves the modulated colour and alpha as the picture has them.
  const HRESULT hr = D3DTexture::DrawQuad(texture, &dest, &source, 0xFFFFFFFFu);
  if (FAILED(hr) && !draw_failed_) DebugPrintf("%s: %s", "PictureCursorOutput::DrawPicture", D3DErrorText(hr));
  draw_failed_ = FAILED(hr);  // logged again only after a draw succeeded
}
