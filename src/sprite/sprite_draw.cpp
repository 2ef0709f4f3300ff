// Drawing a sprite's current frame in 2D: each part of the frame as a screen quad, or as a rotated
// strip of two triangles when the part or the sprite turns; blend factors chosen per part.
#include <cmath>

#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "platform/d3dx9_math.h"
#include "sprite/sprite.h"

namespace {

// Member order and sizes must follow kScreenVertexFvf, since DrawPrimitiveUP reads the array by
// that format with sizeof(ScreenVertex) as stride. XYZRHW marks the positions as already on the
// screen, so no world, view or projection matrix touches them.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The blend mode a part draws with: the texture's own for the sprite's mode 5 and for the texture
// modes 2 and 3, else the sprite's.
int PartBlend(int sprite_blend, int texture_blend) {
  // Sprite mode 4 over a texture of mode 2 gives 2, over a texture of mode 1 it gives 4.
  return (sprite_blend == 5 || texture_blend == 2 || texture_blend == 3) ? texture_blend : sprite_blend;
}

// Modes outside 2 to 4 fall through to ordinary alpha blending. The factors stay set on the device
// after the call.
void SetBlend(IDirect3DDevice9* device, int mode) {
  DWORD source = D3DBLEND_SRCALPHA, dest = D3DBLEND_INVSRCALPHA;
  switch (mode) {
    case 2:
      source = D3DBLEND_SRCALPHA, dest = D3DBLEND_ONE;
      break;
    case 3:
      // Darkens: the target is multiplied by one minus the source colour, so black texels leave it
      // unchanged and white ones turn it black.
      source = D3DBLEND_ZERO, dest = D3DBLEND_INVSRCCOLOR;
      break;
    case 4:
      source = D3DBLEND_ZERO, dest = D3DBLEND_INVDESTCOLOR;
      break;
    default:
      break;
  }
  device->SetRenderState(D3DRS_SRCBLEND, source);
  device->SetRenderState(D3DRS_DESTBLEND, dest);
}

// Expects exactly four corners. Depth goes in as zero and the result's z is dropped, so the
// vertices keep their own z and rhw, and a yaw or pitch shows only as a narrower or lower quad
// without perspective.
void Transform(ScreenVertex* v, const D3DXMATRIX& m) {
  for (int i = 0; i < 4; ++i) {
    const D3DXVECTOR3 p(v[i].x, v[i].y, 0.0f);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    v[i].x = out.x;
    v[i].y = out.y;
  }
}

}  // namespace

void ISprite::Draw(bool set_blend) {
  // Reset ahead of the early return, so a sprite that cannot draw does not keep the rectangle of
  // an earlier call.
  rect_ = SpriteRect{};
  D3DApplication* app = D3DApplication::Instance();
  if (!data_ || !app || !app->device) {
    drawn_ = 1;
    return;
  }
  IDirect3DDevice9* device = app->device;
  const float depth = (flags & sprite_flag::kDepth2D) ? z : 0.0f;
  const bool mirror_x = flags & sprite_flag::kMirrorX, mirror_y = flags & sprite_flag::kMirrorY;
  const bool mipmap = sorvane::settings::MainSettingValues().GetInt("MipMap") != 0;
  // Choosing the blend factors means drawing blended.
  if (set_blend) device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // The pivot is fixed by the first part of the frame and reused for the rest, so that the sprite
  // turns as one piece.
  bool have_pivot = false;
  float pivot_x = x, pivot_y = 0.0f;

  for (const SpritePart& part : data_->parts) {
    if (part.frame != frame_) continue;
    // No bounds check here: the index has to be below the texture count, which ReadSpriteFileImage
    // enforces for the parts it reads.
    const SpriteData::Texture& texture = data_->textures[part.texture];
    if (set_blend) SetBlend(device, PartBlend(blend, texture.blend));

    const float w = static_cast<float>(part.right - part.left), h = static_cast<float>(part.bottom - part.top);
    float src_left = static_cast<float>(part.left), src_right = static_cast<float>(part.right);
    float src_top = static_cast<float>(part.top), src_bottom = static_cast<float>(part.bottom);
    float ox = static_cast<float>(part.x), oy = static_cast<float>(part.y);
    // Swapping the source edges flips the picture, and the new offset reflects its place about the
    // anchor. With w = 20 and ox = -5 the part spans -5 to 15; mirrored, ox becomes -15 and it
    // spans -15 to 5.
    if (mirror_x) std::swap(src_left, src_right), ox = -w - ox;
    if (mirror_y) std::swap(src_top, src_bottom), oy = -h - oy;
    const QuadRect quad{x + scale_x * ox, y + scale_y * oy, x + scale_x * (ox + w), y + scale_y * (oy + h)};

    // A filter of 0 leaves the sampler's current filter in force.
    if (filter != 0) SetTextureFilter(0, static_cast<DWORD>(filter), static_cast<DWORD>(filter));
    DWORD saved_mip = D3DTEXF_NONE;
    device->GetSamplerState(0, D3DSAMP_MIPFILTER, &saved_mip);
    const DWORD mip =
        (mipmap && filter > 1) ? ((flags & sprite_flag::kPointMip) ? D3DTEXF_POINT : D3DTEXF_LINEAR) : D3DTEXF_NONE;
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, mip);

    if (!have_pivot) {
      have_pivot = true;
      // NaN stands for no given height and picks the first part's vertical centre. Otherwise the
      // height counts upwards while screen y grows downwards: y = 200, scale_y = 2 and a height of
      // 30 give 140, or 260 when mirrored.
      pivot_y = std::isnan(pivot_height) ? (quad.top + quad.bottom) * 0.5f
                                         : y + scale_y * (mirror_y ? pivot_height : -pivot_height);
    }

    const bool part_turns = part.rotation[0] != 0.0f || part.rotation[1] != 0.0f || part.rotation[2] != 0.0f;
    if (!part_turns && rotation == 0.0f) {
      // DrawQuad gets its depth through the shared QuadDepth, so the old value must return for the
      // quads drawn after this one.
      const float saved_depth = QuadDepth;
      QuadDepth = depth;
      const QuadRect source{src_left, src_top, src_right, src_bottom};
      D3DTexture::DrawQuad(texture.texture, &quad, &source, color);
      QuadDepth = saved_depth;
    } else {
      // These vertices need texture coordinates as fractions of the texture size; the fallback of
      // 1 avoids dividing by zero when the texture is missing or has no size.
      const float tw = texture.texture && texture.texture->width ? static_cast<float>(texture.texture->width) : 1.0f;
      const float th = texture.texture && texture.texture->height ? static_cast<float>(texture.texture->height) : 1.0f;
      ScreenVertex v[4] = {
          {quad.left, quad.top, depth, 1.0f, color, src_left / tw, src_top / th},
          {quad.right, quad.top, depth, 1.0f, color, src_right / tw, src_top / th},
          {quad.left, quad.bottom, depth, 1.0f, color, src_left / tw, src_bottom / th},
          {quad.right, quad.bottom, depth, 1.0f, color, src_right / tw, src_bottom / th},
      };
      // The part turns about its own centre first and the sprite's rotation follows. The centre
      // comes from the unturned quad, so the two steps cannot trade places.
      if (part_turns) {
        const float cx = (quad.left + quad.right) * 0.5f, cy = (quad.top + quad.bottom) * 0.5f;
        const float yaw = mirror_y ? -part.rotation[1] : part.rotation[1];
        const float pitch = mirror_x ? part.rotation[0] : -part.rotation[0];
        // One mirror reverses the sense of the roll, two cancel out.
        const float roll = (mirror_x == mirror_y) ? -part.rotation[2] : part.rotation[2];
        D3DXMATRIX to, turn, back;
        D3DXMatrixTranslation(&to, -cx, -cy, 0.0f);
        D3DXMatrixRotationYawPitchRoll(&turn, yaw, pitch, roll);
        D3DXMatrixTranslation(&back, cx, cy, 0.0f);
        Transform(v, to * turn * back);
      }
      if (rotation != 0.0f) {
        D3DXMATRIX to, turn, back;
        D3DXMatrixTranslation(&to, -pivot_x, -pivot_y, 0.0f);
        D3DXMatrixRotationZ(&turn, rotation);
        D3DXMatrixTranslation(&back, pivot_x, pivot_y, 0.0f);
        Transform(v, to * turn * back);
      }
      // Pixel centres sit on whole coordinates, as for the quads.
      for (ScreenVertex& corner : v) corner.x -= 0.5f, corner.y -= 0.5f;
      D3D_SetTexture(0, texture.texture ? texture.texture->texture.get() : nullptr);
      device->SetFVF(kScreenVertexFvf);
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
    }
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, saved_mip);

    // The rectangle grows by the corners before any turn.
    rect_.left = std::min(rect_.left, static_cast<int>(std::min(quad.left, quad.right)));
    // A negative scale reverses a quad's edges, hence the inner min and max. The casts cut towards
    // zero, so an edge at 10.9 counts as 10.
    rect_.top = std::min(rect_.top, static_cast<int>(std::min(quad.top, quad.bottom)));
    rect_.right = std::max(rect_.right, static_cast<int>(std::max(quad.left, quad.right)));
    rect_.bottom = std::max(rect_.bottom, static_cast<int>(std::max(quad.top, quad.bottom)));
  }
  drawn_ = 1;
}
