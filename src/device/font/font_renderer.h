// The thin drawing step of text: laid-out quads become pre-transformed, coloured, textured triangles
// (FVF XYZRHW | DIFFUSE | TEX1) drawn from user memory, one draw per texture. Glyph pages are made
// into textures and refreshed where they changed. Blending is the caller's (the states in force);
// texture stage 0 is set to modulate texture and diffuse (colour and alpha) for the draw and put
// back; the stage-0 texture and the vertex format are left as the text set them.
#pragma once

#include <vector>

#include "device/font/glyph_pages.h"
#include "device/font/text_layout.h"
#include "platform/d3dx9_math.h"

struct D3DFont_UserIcon;
class IDirect3DDevice9;

namespace sorvane::font {

struct TextVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
constexpr DWORD kTextVertexFvf = 0x144;  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1

// Makes the page's texture on `device` (or remakes it for another device) and uploads what changed.
HRESULT SyncPageTexture(IDirect3DDevice9* device, GlyphPage& page);

// Appends the two triangles of a quad moved to `origin` (rotated about its pivot), with texture
// coordinates from its source rectangle over a texture of tex_width × tex_height.
void AppendQuadVertices(const TextQuad& quad, float origin_x, float origin_y, float z, float tex_width,
                        float tex_height, std::vector<TextVertex>* out);

// Draws the quads once at each origin.
HRESULT DrawTextQuads(IDirect3DDevice9* device, GlyphPages& pages, const D3DFont_UserIcon* icons,
                      const std::vector<TextQuad>& quads, const D3DXVECTOR2* origins, int origin_count, float z);

// Sets texture stage 0 and the vertex format as text draws them for the scope's life and puts the
// stage back after: text runs drawn inside change no state between them, so the device sends them
// to the GPU together (one submission for a row or a page of text rather than several a run).
class TextDrawScope {
 public:
  explicit TextDrawScope(IDirect3DDevice9* device);
  ~TextDrawScope();
  TextDrawScope(const TextDrawScope&) = delete;
  TextDrawScope& operator=(const TextDrawScope&) = delete;

 private:
  IDirect3DDevice9* device_;
  DWORD saved_[6] = {};
};

}  // namespace sorvane::font
