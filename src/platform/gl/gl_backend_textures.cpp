/*
 * Gives each Direct3D texture a GL texture, linked through backend_handle, where 0 means there is
 * none. CreateTexture allocates every level of every face without contents, and UploadTexture
 * later copies rectangles out of the surfaces' memory. Upload, mip generation and destruction
 * return early on a zero handle. All four call Flush() before their first GL call, and the three
 * that bind do so through BindScratch.
 */
#include "platform/gl/gl_backend_impl.h"

#include <cstring>
#include <vector>

#include "platform/d3d9/format.h"
#include "platform/gl/gl_translate.h"

namespace gl {

// The unit is selected first because BindTexture acts on the active unit. The scratch unit stays
// active afterwards.
void GlBackend::BindScratch(GLenum target, GLuint texture) {
  f_.ActiveTexture(GL_TEXTURE0 + kScratchUnit);
  f_.BindTexture(target, texture);
}

bool GlBackend::CreateTexture(IDirect3DBaseTexture9& texture) {
  Flush();
  const TexelFormat tf = TexelFormatOf(texture.Format());
  const GLenum target = TargetOf(texture);
  GLuint name = 0;
  f_.GenTextures(1, &name);
  BindScratch(target, name);
  for (UINT face = 0; face < texture.FaceCount(); ++face) {
    for (UINT i = 0; i < texture.GetLevelCount(); ++i) {
      const auto& d = texture.Surface(face, i)->Desc();
      f_.TexImage2D(FaceTarget(texture, face), static_cast<GLint>(i), tf.internal, static_cast<GLsizei>(d.Width),
                    static_cast<GLsizei>(d.Height), 0, tf.format, tf.type, nullptr);
    }
  }
  // GL's default maximum level is 1000, which would leave a shorter chain incomplete for mipmapped
  // filters. Four levels give 3.
  f_.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.GetLevelCount()) - 1);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_R, tf.swizzle[0]);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_G, tf.swizzle[1]);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_B, tf.swizzle[2]);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_A, tf.swizzle[3]);
  texture.backend_handle = name;
  if (f_.GetError() != GL_NO_ERROR) {
    f_.DeleteTextures(1, &name);
    texture.backend_handle = 0;
    return false;
  }
  return true;
}

void GlBackend::DestroyTexture(IDirect3DBaseTexture9& texture) {
  if (!texture.backend_handle) return;
  Flush();
  GLuint name = texture.backend_handle;
  f_.DeleteTextures(1, &name);
  // GL may hand the freed name out again, so a leftover entry could be mistaken for the new
  // texture.
  for (GLuint& b : bound_textures_)
    if (b == name) b = 0;
  texture.backend_handle = 0;
}

void GlBackend::UploadTexture(IDirect3DBaseTexture9& texture, UINT face, UINT level, const RECT& area) {
  if (!texture.backend_handle) return;
  Flush();
  IDirect3DSurface9* s = texture.Surface(face, level);
  const TexelFormat tf = TexelFormatOf(texture.Format());
  const UINT bpp = d3d9::FormatBytes(texture.Format());
  BindScratch(TargetOf(texture), texture.backend_handle);
  // Counted in texels: src points inside a full-width level, so GL must step by the level's width
  // rather than the area's.
  GLint row_length = static_cast<GLint>(s->Desc().Width);
  const std::uint8_t* src =
      s->Memory().data() + static_cast<std::size_t>(area.top) * s->Pitch() + static_cast<std::size_t>(area.left) * bpp;
  if (tf.alpha_bytes) {
    // One alpha byte a texel in memory, four channels in GL: the area widened to (0, 0, 0, alpha).
    const auto w = static_cast<std::size_t>(area.right - area.left),
               h = static_cast<std::size_t>(area.bottom - area.top);
    scratch_texels_.assign(w * h * 4, 0);
    // With w = 3, the texel at x = 2, y = 1 writes byte (1 * 3 + 2) * 4 + 3 = 23.
    for (std::size_t y = 0; y < h; ++y)
      for (std::size_t x = 0; x < w; ++x) scratch_texels_[(y * w + x) * 4 + 3] = src[y * s->Pitch() + x];
    src = scratch_texels_.data();
    row_length = static_cast<GLint>(w);
  }
  f_.PixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  f_.TexSubImage2D(FaceTarget(texture, face), static_cast<GLint>(level), area.left, area.top, area.right - area.left,
                   area.bottom - area.top, tf.format, tf.type, src);
  // Unpack state is global to the context; 0 makes later uploads use their own width again.
  f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlBackend::GenerateMips(IDirect3DBaseTexture9& texture) {
  if (!texture.backend_handle) return;
  Flush();
  BindScratch(TargetOf(texture), texture.backend_handle);
  f_.GenerateMipmap(TargetOf(texture));
}

}  // namespace gl
