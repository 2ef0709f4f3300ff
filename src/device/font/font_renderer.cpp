/*
 * Turns laid-out text quads into triangles and draws them with as few draws as their textures
 * allow. DrawTextQuads saves the stage-0 states, gathers the quads of one glyph page at all
 * origins, has SyncPageTexture bring that page's texture up to date, draws the batch, and ends
 * with the icons before restoring the states. TextDrawScope does the same saving and restoring
 * around a group of such calls.
 */
#include "device/font/font_renderer.h"

#include <cmath>

#include "device/d3d/d3d_application.h"
#include "device/font/user_icon.h"
#include "platform/d3d9/device.h"

namespace sorvane::font {

HRESULT SyncPageTexture(IDirect3DDevice9* device, GlyphPage& page) {
  // A texture can be used only with the device that made it, so one from another device is dropped
  // and made again below.
  if (page.texture != nullptr && page.texture->Device() != device) page.texture.reset();
  if (page.texture == nullptr) {
    const UINT size = static_cast<UINT>(page.size);
    IDirect3DTexture9* made = nullptr;
    const HRESULT hr = device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made);
    if (FAILED(hr)) return hr;
    page.texture = CountedRef<IDirect3DTexture9>::Adopt(made);
    // A new texture holds none of the page yet, so the whole page is marked for upload. This must
    // come before the test for an empty dirty area.
    page.dirty = RECT{0, 0, page.size, page.size};
  }
  if (page.dirty.right <= page.dirty.left || page.dirty.bottom <= page.dirty.top) return D3D_OK;
  const RECT area = page.dirty;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // The source steps by the full page width and the destination by the dirty width. On a
    // 256-pixel page, an area at left 10, top 2 starts at 2 * 256 + 10 = 522.
    const std::uint8_t* src = &page.coverage[static_cast<std::size_t>(area.top + row) * page.size + area.left];
    std::uint8_t* dst = &rgba[static_cast<std::size_t>(row) * width * 4];
    for (int col = 0; col < width; ++col) {
      // White leaves the vertex colour unchanged when the two are multiplied; the glyph's shape is
      // carried by alpha alone.
      dst[col * 4 + 0] = 255;
      dst[col * 4 + 1] = 255;
      dst[col * 4 + 2] = 255;
      dst[col * 4 + 3] = src[col];
    }
  }
  const HRESULT hr = page.texture->UpdateFromRGBA(0, &area, rgba.data(), static_cast<UINT>(width * 4));
  // The dirty area is cleared only after a successful upload, so a failed one is tried again at
  // the next sync.
  if (SUCCEEDED(hr)) page.dirty = RECT{0, 0, 0, 0};
  return hr;
}

void AppendQuadVertices(const TextQuad& quad, float origin_x, float origin_y, float z, float tex_width,
                        float tex_height, std::vector<TextVertex>* out) {
  // Pre-transformed vertices address pixel centres at whole numbers: corners half a pixel up-left
  // map texels onto pixels one to one.
  const float xs[4] = {quad.left, quad.right, quad.left, quad.right};
  const float ys[4] = {quad.top, quad.top, quad.bottom, quad.bottom};
  const float us[4] = {quad.src_left, quad.src_right, quad.src_left, quad.src_right};
  const float vs[4] = {quad.src_top, quad.src_top, quad.src_bottom, quad.src_bottom};
  const float c = quad.angle != 0 ? std::cos(quad.angle) : 1.0f;
  const float s = quad.angle != 0 ? std::sin(quad.angle) : 0.0f;
  TextVertex corner[4];
  for (int i = 0; i < 4; ++i) {
    float x = xs[i];
    float y = ys[i];
    // The turn happens before the origin is added, so the pivot is in the run's own coordinates.
    // With y pointing down, a quarter turn (pi / 2) takes a point 10 to the right of the pivot to
    // 10 below it.
    if (quad.angle != 0) {
      const float rx = x - quad.pivot_x;
      const float ry = y - quad.pivot_y;
      x = quad.pivot_x + rx * c - ry * s;
      y = quad.pivot_y + rx * s + ry * c;
    }
    corner[i] = TextVertex{origin_x + x - 0.5f, origin_y + y - 0.5f, z, 1.0f, quad.colour,
                           us[i] / tex_width,   vs[i] / tex_height};
  }
  // Corners 0 to 3 are top-left, top-right, bottom-left and bottom-right. Both triangles run
  // clockwise on screen, so culling treats them alike.
  static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
  for (int index : kOrder) out->push_back(corner[index]);
}

namespace {

struct StageState {
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};

// The stage-0 states text sets, in the order they are saved.
constexpr D3DTEXTURESTAGESTATETYPE kTextStageStates[6] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                          D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};

HRESULT DrawBatch(IDirect3DDevice9* device, IDirect3DTexture9* texture, const std::vector<TextVertex>& vertices) {
  if (vertices.empty()) return D3D_OK;
  device->SetTexture(0, texture);
  // Three vertices make a triangle, so two quads give 12 vertices and a count of 4.
  return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                 sizeof(TextVertex));
}

}  // namespace

HRESULT DrawTextQuads(IDirect3DDevice9* device, GlyphPages& pages, const D3DFont_UserIcon* icons,
                      const std::vector<TextQuad>& quads, const D3DXVECTOR2* origins, int origin_count, float z) {
  if (device == nullptr) return E_FAIL;
  if (quads.empty() || origin_count <= 0) return D3D_OK;

  StageState saved[6] = {};
  for (int i = 0; i < 6; ++i) {
    saved[i].type = kTextStageStates[i];
    device->GetTextureStageState(0, saved[i].type, &saved[i].value);
  }
  SetTextureTimesDiffuse(device);
  device->SetFVF(kTextVertexFvf);

  HRESULT result = D3D_OK;
  // Kept between calls so its storage is reused; it must be cleared before each batch. One buffer
  // per thread keeps concurrent callers apart.
  static thread_local std::vector<TextVertex> vertices;
  // Glyphs, one draw per page, then icons on top.
  for (int page = 0; page < static_cast<int>(pages.Count()); ++page) {
    vertices.clear();
    const float size = static_cast<float>(pages.Page(page).size);
    for (int o = 0; o < origin_count; ++o) {
      for (const TextQuad& quad : quads) {
        if (quad.page == page) AppendQuadVertices(quad, origins[o].x, origins[o].y, z, size, size, &vertices);
      }
    }
    // Pages this text does not use are skipped before the sync, so their pending changes wait
    // until a draw needs them.
    if (vertices.empty()) continue;
    HRESULT hr = SyncPageTexture(device, pages.Page(page));
    if (SUCCEEDED(hr)) hr = DrawBatch(device, pages.Page(page).texture, vertices);
    // A failed page does not stop the others, and the states are still restored at the end. The
    // caller gets the last failure.
    if (FAILED(hr)) result = hr;
  }
  // The sheet's size divides the icon texture coordinates, hence the test for positive dimensions.
  if (icons != nullptr && icons->sheet.texture != nullptr && icons->sheet.texture_width > 0 &&
      icons->sheet.texture_height > 0) {
    vertices.clear();
    for (int o = 0; o < origin_count; ++o) {
      for (const TextQuad& quad : quads) {
        if (quad.page == kIconPage) {
          AppendQuadVertices(quad, origins[o].x, origins[o].y, z, static_cast<float>(icons->sheet.texture_width),
                             static_cast<float>(icons->sheet.texture_height), &vertices);
        }
      }
    }
    const HRESULT hr = DrawBatch(device, icons->sheet.texture, vertices);
    if (FAILED(hr)) result = hr;
  }
  for (const StageState& state : saved) device->SetTextureStageState(0, state.type, state.value);
  return result;
}

TextDrawScope::TextDrawScope(IDirect3DDevice9* device) : device_(device) {
  if (device_ == nullptr) return;
  // The states must be read before SetTextureTimesDiffuse changes them. A DrawTextQuads call
  // inside the scope saves the text states set here and writes the same values back.
  for (int i = 0; i < 6; ++i) device_->GetTextureStageState(0, kTextStageStates[i], &saved_[i]);
  SetTextureTimesDiffuse(device_);
  device_->SetFVF(kTextVertexFvf);
}

TextDrawScope::~TextDrawScope() {
  // A scope made with a null device saved nothing, so it has nothing to restore.
  if (device_ == nullptr) return;
  for (int i = 0; i < 6; ++i) device_->SetTextureStageState(0, kTextStageStates[i], saved_[i]);
}

}  // namespace sorvane::font
