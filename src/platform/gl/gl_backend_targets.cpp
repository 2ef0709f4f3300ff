/*
 * Makes the GL storage of surfaces and runs the work on whole targets: attaching, clearing,
 * copying, reading back and presenting. Draws go to fbo_draw_, while copies and read-backs attach
 * their surfaces to fbo_read_ and fbo_blit_ and bind fbo_draw_ again afterwards. Clears, copies,
 * read-backs and presents flush first, so held-back draws land before them. GL state they disturb
 * is either put back at once or marked for ApplyState, in the state's dirty mask when one is at
 * hand and otherwise in pending_dirty_.
 */
#include "platform/gl/gl_backend_impl.h"

#include <SDL_log.h>

#include <algorithm>

#include "platform/d3d9/format.h"
#include "platform/gl/gl_translate.h"

namespace gl {

bool GlBackend::CreateSurface(IDirect3DSurface9& surface) {
  Flush();
  const auto& d = surface.Desc();
  // Depth surfaces get 24-bit depth with 8-bit stencil whatever their Direct3D format, so
  // ApplyTargets asks that format whether stencil counts.
  if (surface.Kind() == SurfaceKind::kDepthStencil) {
    GLuint rb = 0;
    f_.GenRenderbuffers(1, &rb);
    f_.BindRenderbuffer(GL_RENDERBUFFER, rb);
    f_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(d.Width),
                           static_cast<GLsizei>(d.Height));
    surface.backend_handle = rb;
  } else {
    const TexelFormat tf = TexelFormatOf(d.Format);
    GLuint name = 0;
    f_.GenTextures(1, &name);
    BindScratch(GL_TEXTURE_2D, name);
    f_.TexImage2D(GL_TEXTURE_2D, 0, tf.internal, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), 0,
                  tf.format, tf.type, nullptr);
    // The texture has one level; without this limit GL's default mipmapped minifying filter would
    // find it incomplete.
    f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    surface.backend_handle = name;
  }
  return f_.GetError() == GL_NO_ERROR;
}

void GlBackend::DestroySurface(IDirect3DSurface9& surface) {
  if (!surface.backend_handle) return;
  // Held-back draws may still use the surface, so they go out before its name is deleted.
  Flush();
  GLuint name = surface.backend_handle;
  if (surface.Kind() == SurfaceKind::kDepthStencil)
    f_.DeleteRenderbuffers(1, &name);
  else
    f_.DeleteTextures(1, &name);
  surface.backend_handle = 0;
}

// Attaches to the framebuffer bound at `target`, so the caller binds it first. A texture's level
// is attached through its container's GL texture, since the surface has no storage of its own.
void GlBackend::AttachColor(GLenum target, const IDirect3DSurface9& surface) {
  if (surface.Kind() == SurfaceKind::kTextureLevel) {
    f_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, FaceTarget(*surface.Container(), surface.Face()),
                            surface.Container()->backend_handle, static_cast<GLint>(surface.Level()));
  } else {
    f_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.backend_handle, 0);
  }
}

void GlBackend::ApplyTargets(DeviceState& s) {
  if (!(s.dirty & d3d9::kDirtyTargets)) return;
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  // With no render target, the previous attachment, its size and its channel flags stay as they
  // were.
  if (s.render_target) {
    AttachColor(GL_FRAMEBUFFER, *s.render_target);
    target_has_alpha_ = FormatHasAlpha(s.render_target->Desc().Format);
    target_has_colour_ = FormatHasColour(s.render_target->Desc().Format);
    target_width_ = s.render_target->Desc().Width;
    target_height_ = s.render_target->Desc().Height;
  }
  // A renderbuffer of 0 detaches the previous depth surface.
  f_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                             s.depth_stencil ? s.depth_stencil->backend_handle : 0);
  target_has_depth_ = s.depth_stencil != nullptr;
  target_has_stencil_ = s.depth_stencil && d3d9::StencilBits(s.depth_stencil->Desc().Format) > 0;
  f_.DrawBuffer(GL_COLOR_ATTACHMENT0);
  // Clear also comes here outside ApplyState, so the targets bit is cleared on its own. The added
  // groups are set again for the new target: its attachments decide the depth and stencil tests,
  // its format the colour mask and its size the scissor clamp.
  s.dirty &= ~d3d9::kDirtyTargets;
  s.dirty |= d3d9::kDirtyRaster | d3d9::kDirtyDepth | d3d9::kDirtyStencil | d3d9::kDirtyViewport | d3d9::kDirtyScissor;
}

HRESULT GlBackend::Clear(DeviceState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) {
  Flush();
  ++stats_.clears;
  // Changes left by copies and presents join the state's own here, so that the next ApplyState
  // repairs them.
  s.dirty |= pending_dirty_;
  pending_dirty_ = 0;
  if (s.dirty & d3d9::kDirtyTargets) ApplyTargets(s);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    const Vec4 c = ColorToVec4(color);
    // A target without alpha is cleared to an alpha of 1, so its storage holds opaque texels.
    f_.ClearColor(c.v[0], c.v[1], c.v[2], target_has_alpha_ ? c.v[3] : 1.0f);
    const GLboolean colour = target_has_colour_ ? GL_TRUE : GL_FALSE;
    // GL clears obey the write masks, so the masks of the buffers being cleared are opened first,
    // whatever the render state holds.
    f_.ColorMask(colour, colour, colour, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) && target_has_depth_) {
    f_.ClearDepth(std::clamp(z, 0.0f, 1.0f));
    f_.DepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) && target_has_stencil_) {
    f_.ClearStencil(static_cast<GLint>(stencil & 0xFF));
    f_.StencilMask(0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // The cleared area: each rectangle (or the viewport) inside the viewport and the scissor rectangle.
  const D3DVIEWPORT9& v = s.viewport;
  RECT area{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
            static_cast<LONG>(v.Y + v.Height)};
  if (s.render[D3DRS_SCISSORTESTENABLE]) {
    area.left = std::max(area.left, s.scissor.left), area.top = std::max(area.top, s.scissor.top);
    area.right = std::min(area.right, s.scissor.right), area.bottom = std::min(area.bottom, s.scissor.bottom);
  }
  // A GL clear ignores the viewport, so the scissor test carries the area even when the state has
  // it off.
  SetScissorGl(true);
  // With no rectangles the loop runs once over the whole area. With a 640x480 viewport at the
  // origin and no scissor, a rectangle from x 600 to 700 clears 600 to 640.
  const DWORD n = count ? count : 1;
  for (DWORD i = 0; i < n && mask; ++i) {
    RECT r = area;
    if (count) {
      r.left = std::max(r.left, rects[i].x1), r.top = std::max(r.top, rects[i].y1);
      r.right = std::min(r.right, rects[i].x2), r.bottom = std::min(r.bottom, rects[i].y2);
    }
    // A rectangle outside the area gives an empty or negative size, which glScissor would reject
    // when negative.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    f_.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    f_.Clear(mask);
  }
  // The masks, the scissor test and its rectangle now hold the clear's values; the next ApplyState
  // puts back the state's.
  s.dirty |= d3d9::kDirtyRaster | d3d9::kDirtyScissor | d3d9::kDirtyDepth | d3d9::kDirtyStencil;
  return D3D_OK;
}

HRESULT GlBackend::StretchRect(IDirect3DSurface9& source, const RECT& sr, IDirect3DSurface9& dest, const RECT& dr,
                               D3DTEXTUREFILTERTYPE filter) {
  Flush();
  // Empties GL's error queue, so that the check at the end speaks for this copy alone.
  while (f_.GetError() != GL_NO_ERROR) {
  }
  f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
  AttachColor(GL_READ_FRAMEBUFFER, source);
  f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_blit_);
  AttachColor(GL_DRAW_FRAMEBUFFER, dest);
  // A blit is cut by the scissor test, so the test goes off and then back to what it was.
  const bool scissor = scissor_on_;
  SetScissorGl(false);
  f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f_.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
                     filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
  SetScissorGl(scissor);
  // GL_FRAMEBUFFER binds both the read and the draw side, which undoes both bindings above.
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  pending_dirty_ |= d3d9::kDirtyRaster;  // the colour mask goes back at the next draw
  return f_.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

// `rgba` must hold width * height * 4 bytes; the rows arrive without padding, in the order they
// are stored.
HRESULT GlBackend::ReadSurface(IDirect3DSurface9& surface, std::uint8_t* rgba) {
  Flush();
  while (f_.GetError() != GL_NO_ERROR) {
  }
  const auto& d = surface.Desc();
  f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
  AttachColor(GL_READ_FRAMEBUFFER, surface);
  f_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  f_.ReadPixels(0, 0, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  // Formats without alpha read back as opaque: for a 2x1 surface, bytes 3 and 7 become 255.
  if (!FormatHasAlpha(d.Format))
    for (std::size_t i = 3; i < static_cast<std::size_t>(d.Width) * d.Height * 4; i += 4) rgba[i] = 255;
  return f_.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlBackend::Present(IDirect3DSurface9& back_buffer) {
  Flush();
  ++stats_.presents;
  int w = 0, h = 0;
  if (hooks_.window) hooks_.window->DrawableSize(&w, &h);
  // Without a window, or with one of zero size, nothing is drawn, yet the call still succeeds.
  if (w > 0 && h > 0) {
    const auto& d = back_buffer.Desc();
    const bool same = static_cast<int>(d.Width) == w && static_cast<int>(d.Height) == h;
    const bool scissor = scissor_on_;
    SetScissorGl(false);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A surface of its own is a whole 2D texture: drawn. A texture's level presents by a blit.
    const bool whole = back_buffer.Kind() != SurfaceKind::kTextureLevel;
    std::string error;
    if (whole && present_.Draw(back_buffer.backend_handle, w, h, !same, &error)) {
      // The present draws with its own program, so the backend's vertex array is bound again and
      // program_ is forgotten, which makes the next fixed-function draw select its program anew.
      f_.BindVertexArray(vao_);
      program_ = {};
      pending_dirty_ |= d3d9::kDirtyBlend | d3d9::kDirtyDepth | d3d9::kDirtyStencil | d3d9::kDirtyRaster |
                        d3d9::kDirtyViewport | d3d9::kDirtyClipPlanes;
    } else {
      if (!error.empty())
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "the present's program does not build, a blit presents: %s",
                     error.c_str());
      // Rows are stored top first; the window's framebuffer has its first row at the bottom.
      f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
      AttachColor(GL_READ_FRAMEBUFFER, back_buffer);
      f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      // The destination's y runs from h down to 0, which flips the image: with h at 480, the first
      // stored row ends at y 480, the window's top.
      f_.BlitFramebuffer(0, 0, static_cast<GLint>(d.Width), static_cast<GLint>(d.Height), 0, h, w, 0,
                         GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
      pending_dirty_ |= d3d9::kDirtyRaster;
    }
    SetScissorGl(scissor);
    f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  }
  if (hooks_.window) hooks_.window->Swap();
  return D3D_OK;
}

}  // namespace gl
