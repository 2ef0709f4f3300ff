// Drawing a sprite's current frame inside the 3D scene: each part becomes a screen quad at the
// projected anchor, sized by perspective, whose vertex depths come from world points so that the
// figure sorts against the field and the other figures. Flat parts stand as one depth slope; upright
// parts stand above the anchor height and lie on the ground below it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "platform/d3dx9_math.h"
#include "sprite/sprite.h"

namespace {

struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct WorldVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
constexpr DWORD kWorldVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

constexpr float kPi = 3.14159265358979f;

int PartBlend(int sprite_blend, int texture_blend) {
  return (sprite_blend == 5 || texture_blend == 2 || texture_blend == 3) ? texture_blend : sprite_blend;
}

// A world point taken to the screen: pixel x, y (divided), depth z ÷ w and w.
struct Projected {
  float x, y, depth, w;
};

Projected Project(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
  D3DXVECTOR4 out;
  D3DXVec3Transform(&out, &p, &m);
  return {out.x / out.w, out.y / out.w, out.z / out.w, out.w};
}

bool InDepthRange(const D3DVIEWPORT9& viewport, float depth) {
  return depth >= viewport.MinZ && depth <= viewport.MaxZ;
}

// Whether a quad lies wholly beside the target's viewport (a pixel's margin for the half-pixel shift
// of the pixel centres): nothing of it would be drawn, so its draw is left out. A floor of figures
// then costs draws only for those on the screen.
bool OutsideViewport(const ScreenVertex* v, int count, const D3DVIEWPORT9& target) {
  float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, v[i].x), right = std::max(right, v[i].x);
    top = std::min(top, v[i].y), bottom = std::max(bottom, v[i].y);
  }
  const auto x0 = static_cast<float>(target.X), y0 = static_cast<float>(target.Y);
  const float x1 = x0 + static_cast<float>(target.Width), y1 = y0 + static_cast<float>(target.Height);
  return right < x0 - 1.0f || left > x1 + 1.0f || bottom < y0 - 1.0f || top > y1 + 1.0f;
}

void Transform(ScreenVertex* v, int count, const D3DXMATRIX& m) {
  for (int i = 0; i < count; ++i) {
    const D3DXVECTOR3 p(v[i].x, v[i].y, 0.0f);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    v[i].x = out.x;
    v[i].y = out.y;
  }
}

// The normal lit parts face with: towards the eye without lights, else against the weighted half
// vectors of the enabled lights that reach the anchor.
D3DXVECTOR3 LitNormal(IDirect3DDevice9* device, const D3DXVECTOR3& anchor, const D3DXVECTOR3& to_eye) {
  struct Gathered {
    float weight;
    D3DXVECTOR3 half;
  };
  std::vector<Gathered> lights;
  for (DWORD slot = 0; slot < 8; ++slot) {
    BOOL enabled = FALSE;
    D3DLIGHT9 light{};
    if (FAILED(device->GetLightEnable(slot, &enabled)) || !enabled) continue;
    if (FAILED(device->GetLight(slot, &light))) continue;
    float factor = 1.0f;
    D3DXVECTOR3 direction(light.Direction.x, light.Direction.y, light.Direction.z);
    if (light.Type != D3DLIGHT_DIRECTIONAL) {
      const D3DXVECTOR3 from(light.Position.x, light.Position.y, light.Position.z);
      direction = anchor - from;
      const float d = D3DXVec3Length(&direction);
      if (d > light.Range) continue;
      factor = 1.0f / (light.Attenuation0 + light.Attenuation1 * d + light.Attenuation2 * d * d);
      if (!(factor > 0.0f)) continue;
    }
    const float largest = std::max({light.Diffuse.r, light.Diffuse.g, light.Diffuse.b});
    const float smallest = std::min({light.Diffuse.r, light.Diffuse.g, light.Diffuse.b});
    const float brightness = (largest + smallest) * 0.5f;
    if (!(brightness > 0.0f)) continue;
    D3DXVec3Normalize(&direction, &direction);
    const D3DXVECTOR3 away = -to_eye;
    D3DXVECTOR3 half = (direction - away) * 0.5f + away;
    D3DXVec3Normalize(&half, &half);
    lights.push_back({brightness * factor, half});
  }
  if (lights.empty()) return to_eye;
  std::stable_sort(lights.begin(), lights.end(),
                   [](const Gathered& a, const Gathered& b) { return a.weight > b.weight; });
  D3DXVECTOR3 vector = lights[0].half;
  float weight = lights[0].weight;
  for (std::size_t i = 1; i < lights.size(); ++i) {
    const float t = lights[i].weight / weight * 0.5f;
    if (!(weight > 0.0f) || !(t > 0.0f)) break;
    weight += (lights[i].weight - weight) * t;
    vector = vector + (lights[i].half - vector) * t;
    D3DXVec3Normalize(&vector, &vector);
  }
  return -vector;
}

// A screen box grown point by point; a point not finite spoils it.
struct Box {
  float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  bool finite = true;
  void Add(float x, float y) {
    finite = finite && std::isfinite(x) && std::isfinite(y);
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  void Grow(float by) {
    finite = finite && std::isfinite(by);
    left -= by, right += by, top -= by, bottom += by;
  }
};

}  // namespace

bool ISprite::BesideViewport() const {
  D3DApplication* app = D3DApplication::Instance();
  if (!data_ || !app || !app->device) return false;
  const D3DXVECTOR3 anchor(offset[0] + x, offset[1] + y, offset[2] + z);
  const Projected at = Project(app->screen_matrix, anchor);
  if (!(at.w > 0.0f) || !std::isfinite(at.x) || !std::isfinite(at.y)) return false;
  const float s = app->screen_scale / at.w / pixels_per_unit;
  const bool mirror_x = flags & sprite_flag::kMirrorX, mirror_y = flags & sprite_flag::kMirrorY;
  // Offsets from the anchor on the screen. The anchor itself belongs to the box: the split quad's
  // middle row runs through it.
  Box box;
  box.Add(0.0f, 0.0f);
  for (const SpritePart& part : data_->parts) {
    if (part.frame != frame_) continue;
    const float w = static_cast<float>(part.right - part.left), h = static_cast<float>(part.bottom - part.top);
    if (w == 0.0f || h == 0.0f) continue;
    // The quad's edges as Draw3D takes them: from the anchor by the part's offset (mirrored about
    // the anchor), in pixels of the scaled source.
    float x0 = static_cast<float>(part.x), x1 = x0 + w, y0 = static_cast<float>(part.y), y1 = y0 + h;
    if (mirror_x) x0 = -x0, x1 = -x1;
    if (mirror_y) y0 = -y0, y1 = -y1;
    x0 *= s * scale_x, x1 *= s * scale_x, y0 *= s * scale_y, y1 *= s * scale_y;
    const bool part_turns = part.rotation[0] != 0.0f || part.rotation[1] != 0.0f || part.rotation[2] != 0.0f;
    if (!part_turns && part.scale[0] == 1.0f && part.scale[1] == 1.0f) {
      box.Add(x0, y0), box.Add(x1, y1);
      continue;
    }
    if (!std::isfinite(part.rotation[0] + part.rotation[1] + part.rotation[2])) return false;
    // Scaled and turned about its centre, no corner leaves the circle of the half diagonal times the
    // larger scale.
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float reach =
        std::hypot(x1 - x0, y1 - y0) * 0.5f * std::max(std::fabs(part.scale[0]), std::fabs(part.scale[1]));
    box.Add(cx - reach, cy - reach), box.Add(cx + reach, cy + reach);
  }
  if (rotation != 0.0f) {
    if (!std::isfinite(rotation)) return false;
    // Turned about a pivot inside the box (a part's centre, or the given height above the anchor),
    // every point stays within the box's diagonal of it.
    if (!std::isnan(pivot_height)) box.Add(0.0f, s * scale_y * (mirror_y ? pivot_height : -pivot_height));
    box.Grow(std::hypot(box.right - box.left, box.bottom - box.top));
  }
  // Draw3D leaves out a part a pixel beside the viewport; a further pixel and a little more for
  // rounding between the two ways of reckoning.
  box.Grow(2.0f + 1e-3f * (std::fabs(at.x) + std::fabs(at.y) + (box.right - box.left) + (box.bottom - box.top)));
  if (!box.finite) return false;
  D3DVIEWPORT9 target = app->viewport;
  app->device->GetViewport(&target);
  const auto vx0 = static_cast<float>(target.X), vy0 = static_cast<float>(target.Y);
  const float vx1 = vx0 + static_cast<float>(target.Width), vy1 = vy0 + static_cast<float>(target.Height);
  return at.x + box.right < vx0 || at.x + box.left > vx1 || at.y + box.bottom < vy0 || at.y + box.top > vy1;
}

void ISprite::Draw3D(int pass) {
  // Nothing of a frame beside the viewport would be drawn: it costs no set-up and no vertices.
  if (BesideViewport()) {
    drawn_ = 1;
    return;
  }
  Draw3DInView(pass);
}

void ISprite::Draw3DInView(int pass) {
  D3DApplication* app = D3DApplication::Instance();
  if (!data_ || !app || !app->device || (color >> 24) == 0) {
    drawn_ = 1;
    return;
  }
  IDirect3DDevice9* device = app->device;
  const D3DXMATRIX& screen = app->screen_matrix;
  const D3DVIEWPORT9& viewport = app->viewport;
  const bool lit = flags & sprite_flag::kLit;
  const bool upright = flags & (sprite_flag::kUpright | sprite_flag::kUprightGround);
  const bool cull_depth = !(flags & sprite_flag::kNoDepthCull);
  const bool mirror_x = flags & sprite_flag::kMirrorX, mirror_y = flags & sprite_flag::kMirrorY;
  const D3DXVECTOR3 anchor(offset[0] + x, offset[1] + y, offset[2] + z);

  D3DMATERIAL9 saved_material{};
  D3DXVECTOR3 normal(0, 0, -1);
  D3DVIEWPORT9 lit_viewport{};
  D3DXMATRIX lit_projection, lit_view, lit_world;
  if (lit) {
    device->GetMaterial(&saved_material);
    device->GetViewport(&lit_viewport);
    device->GetTransform(D3DTS_PROJECTION, &lit_projection);
    device->GetTransform(D3DTS_VIEW, &lit_view);
    device->GetTransform(D3DTS_WORLD, &lit_world);
    const float k = light / 255.0f;
    D3DMATERIAL9 material{};
    material.Diffuse = {((color >> 16) & 0xFF) * k, ((color >> 8) & 0xFF) * k, (color & 0xFF) * k,
                        (color >> 24) / 255.0f};
    material.Ambient = material.Diffuse;
    device->SetMaterial(&material);
    D3DXVECTOR3 to_eye = app->eye - anchor;
    D3DXVec3Normalize(&to_eye, &to_eye);
    normal = LitNormal(device, anchor, to_eye);
  }
  const bool mipmap = sorvane::settings::MainSettingValues().GetInt("MipMap") != 0;
  DWORD saved_mip = D3DTEXF_NONE, saved_cull = D3DCULL_CCW;
  device->GetSamplerState(0, D3DSAMP_MIPFILTER, &saved_mip);
  device->GetRenderState(D3DRS_CULLMODE, &saved_cull);
  device->SetSamplerState(
      0, D3DSAMP_MIPFILTER,
      (mipmap && filter > 1) ? ((flags & sprite_flag::kPointMip) ? D3DTEXF_POINT : D3DTEXF_LINEAR) : D3DTEXF_NONE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  D3DVIEWPORT9 target = viewport;
  device->GetViewport(&target);

  const D3DXVECTOR3 pulled = anchor - app->view_direction * camera_pull;
  const float k1 = depth_step * 0.15f;
  bool have_pivot = false;
  float pivot_x = 0.0f, pivot_y = 0.0f;
  int index = -1;
  for (const SpritePart& part : data_->parts) {
    if (part.frame != frame_) continue;
    ++index;
    const SpriteData::Texture& texture = data_->textures[part.texture];
    const bool in_pass = pass == 5 ? texture.blend < 5 : PartBlend(blend, texture.blend) == pass;
    if (!in_pass) continue;

    const Projected at = Project(screen, anchor);
    if (cull_depth && !InDepthRange(viewport, at.depth)) continue;

    const float w = static_cast<float>(part.right - part.left), h = static_cast<float>(part.bottom - part.top);
    if (w == 0.0f || h == 0.0f) continue;
    float a = -static_cast<float>(part.x) / w - 0.5f, b = -static_cast<float>(part.y) / h - 0.5f;
    float src_left = static_cast<float>(part.left), src_right = static_cast<float>(part.right);
    float src_top = static_cast<float>(part.top), src_bottom = static_cast<float>(part.bottom);
    if (mirror_x) std::swap(src_left, src_right), a = -a;
    if (mirror_y) std::swap(src_top, src_bottom), b = -b;

    // Depth points.
    const float k2 = static_cast<float>(index) * -1.75f * depth_step;
    const float height = h / pixels_per_unit * scale_y;
    const float top = pulled.y - height * (-b - 0.5f);
    const float bottom = pulled.y - height * (0.5f - b);
    Projected first{}, second{}, third{};
    float t = 1.0f;
    if (!upright) {
      first = Project(screen, D3DXVECTOR3(pulled.x, pulled.y + top, pulled.z + top * k1 + k2));
      second = Project(screen, D3DXVECTOR3(pulled.x, pulled.y + bottom, pulled.z + bottom * k1 + k2));
      if (cull_depth && (!InDepthRange(viewport, first.depth) || !InDepthRange(viewport, second.depth))) continue;
    } else {
      D3DXVECTOR3 points[3] = {
          {pulled.x, top, pulled.z},
          {pulled.x, pulled.y, pulled.z},
          {pulled.x, pulled.y, pulled.z - (1.0f - std::fabs(app->view_direction.y)) * kPi * (pulled.y - bottom)},
      };
      if (part.scale[0] != 1.0f || part.scale[1] != 1.0f) {
        const float width = w / pixels_per_unit * scale_x;
        const float cx = pulled.x - a * width, cy = pulled.y + b * height;
        for (D3DXVECTOR3& p : points) {
          p.x = cx + (p.x - cx) * part.scale[0];
          p.y = cy + (p.y - cy) * part.scale[1];
        }
      }
      t = (pulled.y - top) / (bottom - top);
      Projected* out[3] = {&first, &second, &third};
      for (int i = 0; i < 3; ++i) {
        const D3DXVECTOR3& p = points[i];
        *out[i] = Project(screen, D3DXVECTOR3(p.x, p.y, p.z + p.y * k1 + k2));
      }
      // A part reaching outside the depth range is left out, as a flat one is.
      if (cull_depth && (!InDepthRange(viewport, first.depth) || !InDepthRange(viewport, second.depth) ||
                         !InDepthRange(viewport, third.depth)))
        continue;
    }

    // Screen quad.
    const float s = app->screen_scale / at.w / pixels_per_unit;
    const float left = at.x + (-a - 0.5f) * s * w * scale_x, right = at.x + (0.5f - a) * s * w * scale_x;
    const float quad_top = at.y + (-b - 0.5f) * s * h * scale_y, quad_bottom = at.y + (0.5f - b) * s * h * scale_y;
    const bool part_turns = part.rotation[0] != 0.0f || part.rotation[1] != 0.0f || part.rotation[2] != 0.0f;
    const bool transformed = part_turns || part.scale[0] != 1.0f || part.scale[1] != 1.0f || rotation != 0.0f;
    if (rotation != 0.0f && !have_pivot) {
      have_pivot = true;
      pivot_x = at.x;
      pivot_y = std::isnan(pivot_height) ? (quad_top + quad_bottom) * 0.5f
                                         : at.y + s * scale_y * (mirror_y ? pivot_height : -pivot_height);
    }

    const float tw = texture.texture && texture.texture->width ? static_cast<float>(texture.texture->width) : 1.0f;
    const float th = texture.texture && texture.texture->height ? static_cast<float>(texture.texture->height) : 1.0f;
    const float u0 = src_left / tw, u1 = src_right / tw, v0 = src_top / th, v1 = src_bottom / th;
    ScreenVertex v[6];
    int count = 4;
    const bool split = upright && !transformed && t < 1.0f;
    if (split) {
      const float rhw = 1.0f / second.w, vt = v0 + (v1 - v0) * t;
      v[0] = {left, quad_top, first.depth, rhw, color, u0, v0};
      v[1] = {right, quad_top, first.depth, rhw, color, u1, v0};
      v[2] = {left, at.y, second.depth, rhw, color, u0, vt};
      v[3] = {right, at.y, second.depth, rhw, color, u1, vt};
      v[4] = {left, quad_bottom, third.depth, rhw, color, u0, v1};
      v[5] = {right, quad_bottom, third.depth, rhw, color, u1, v1};
      count = 6;
    } else {
      const float rhw = 1.0f / first.w;
      v[0] = {left, quad_top, first.depth, rhw, color, u0, v0};
      v[1] = {right, quad_top, first.depth, rhw, color, u1, v0};
      v[2] = {left, quad_bottom, second.depth, rhw, color, u0, v1};
      v[3] = {right, quad_bottom, second.depth, rhw, color, u1, v1};
    }
    if (transformed) {
      if (part_turns || part.scale[0] != 1.0f || part.scale[1] != 1.0f) {
        const float cx = (left + right) * 0.5f, cy = (quad_top + quad_bottom) * 0.5f;
        const float yaw = mirror_y ? -part.rotation[1] : part.rotation[1];
        const float pitch = mirror_x ? part.rotation[0] : -part.rotation[0];
        const float roll = (mirror_x == mirror_y) ? -part.rotation[2] : part.rotation[2];
        D3DXMATRIX to, grow, turn, back;
        D3DXMatrixTranslation(&to, -cx, -cy, 0.0f);
        D3DXMatrixScaling(&grow, part.scale[0], part.scale[1], 1.0f);
        D3DXMatrixRotationYawPitchRoll(&turn, yaw, pitch, roll);
        D3DXMatrixTranslation(&back, cx, cy, 0.0f);
        Transform(v, count, to * grow * turn * back);
      }
      if (rotation != 0.0f) {
        D3DXMATRIX to, turn, back;
        D3DXMatrixTranslation(&to, -pivot_x, -pivot_y, 0.0f);
        D3DXMatrixRotationZ(&turn, rotation);
        D3DXMatrixTranslation(&back, pivot_x, pivot_y, 0.0f);
        Transform(v, count, to * turn * back);
      }
    }
    // The ground clamp: the bottom row is held on the ground plane through the anchor where the
    // ground lies nearer than the bottom point (the row's own depth in the split quad; a single quad's
    // bottom row has the anchor point's, which the ground between the two leaves alone).
    if ((flags & sprite_flag::kUprightGround) && app->has_screen_matrix && anchor.y < app->eye.y) {
      const D3DXPLANE ground(0.0f, 1.0f, 0.0f, -anchor.y);
      float nearest = INFINITY;
      for (int i = count - 2; i < count; ++i) {
        const D3DXVECTOR3 on_screen(v[i].x, v[i].y, v[i].z);
        D3DXVECTOR3 world(0, 0, 0), hit(0, 0, 0);
        D3DXVec3TransformCoord(&world, &on_screen, &app->inverse_screen_matrix);
        if (!D3DXPlaneIntersectLine(&hit, &ground, &app->eye, &world)) continue;
        nearest = std::min(nearest, Project(screen, hit).depth);
      }
      if (nearest < third.depth) v[count - 2].z = v[count - 1].z = nearest;
    }

    if (OutsideViewport(v, count, target)) continue;
    D3D_SetTexture(0, texture.texture ? texture.texture->texture.get() : nullptr);
    if (!lit) {
      device->SetFVF(kScreenVertexFvf);
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, count - 2, v, sizeof(ScreenVertex));
      continue;
    }
    // Lit parts lie in the plane facing the screen at the anchor's depth, shaded by the scene's lights.
    WorldVertex world[6];
    for (int i = 0; i < count; ++i) {
      const D3DXVECTOR3 on_screen(v[i].x, v[i].y, at.depth);
      D3DXVECTOR3 p(0, 0, 0);
      D3DXVec3Unproject(&p, &on_screen, &lit_viewport, &lit_projection, &lit_view, &lit_world);
      world[i] = {p.x, p.y, p.z, normal.x, normal.y, normal.z, v[i].u, v[i].v};
    }
    device->SetFVF(kWorldVertexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, count - 2, world, sizeof(WorldVertex));
  }

  device->SetRenderState(D3DRS_CULLMODE, saved_cull);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, saved_mip);
  if (lit) device->SetMaterial(&saved_material);
  drawn_ = 1;
}
