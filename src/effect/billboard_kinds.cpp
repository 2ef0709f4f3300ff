/*
 * Gives the further kinds of billboard their behaviour on top of CBillboard: planes in pixels,
 * frame-animated sprites, emitters of after-images, and quads and triangles placed in the world.
 * The Update overrides run CBillboard::Update first for the tracks and the end of life, then add
 * their own step. An axis and angle become a quaternion and then a world matrix, which the world
 * kinds apply to corners laid out around the origin. Quads in the world leave projection to the
 * device; the other kinds write finished screen vertices.
 */
#include "effect/billboard_kinds.h"

#include <cmath>
#include <new>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_view.h"
#include "field/vector_math.h"

// With 4 frames, x = 0.5 gives trunc(5 * 0.5) = 2, and everything from 0.6 up gives 3: the first
// three frames take a fifth of the pass each and the last one two fifths. No frames, or a duration
// that is not positive, gives 0.
std::uint32_t PickAnimationFrame(const FrameAnimation& animation, double age) {
  const std::uint32_t count = animation.count;
  if (count == 0 || !(animation.duration > 0.0)) return 0;
  const double x = animation.curve(age / animation.duration);
  if (x > 1.0) {
    // Mode 1 repeats on the fraction of x: with 4 frames, 1.3 gives trunc(0.3 * 3.5) = 1. The
    // factor stays below 4, so the last frame is reached but shows half as long as the others.
    if (animation.mode == 1) {
      const double cell = std::trunc((x - std::floor(x)) * (count - 0.5));
      // An infinite x makes the fraction NaN, which fails this comparison and gives frame 0
      // instead of an undefined cast.
      return cell < count ? static_cast<std::uint32_t>(cell) : 0;
    }
    // Past the end, mode 2 holds the last frame and the remaining modes go back to the first.
    return animation.mode == 2 ? count - 1 : 0;
  }
  // A NaN from the curve fails the test above and is caught here.
  if (!(x > 0.0)) return 0;
  const double cell = std::trunc((count + 1) * x);
  return cell < count - 1 ? static_cast<std::uint32_t>(cell) : count - 1;
}

void ApplyAnimationFrame(const FrameAnimation& animation, double age, BillboardRect* rect) {
  // Frame 3 with `first` 2 is cell 5; in 4 columns that is column 1 of row 1. A column count of 0
  // is taken as 1, which keeps the division defined.
  const std::uint32_t c = PickAnimationFrame(animation, age) + animation.first;
  const std::uint32_t columns = animation.columns ? animation.columns : 1;
  const float cu = static_cast<float>(c % columns) * animation.cell_width;
  const float cv = static_cast<float>(c / columns) * animation.cell_height;
  // The cells divide the given rectangle, not the whole picture. The copy is needed because u0 and
  // v0 are overwritten before u1 and v1 are worked out from them.
  const BillboardRect r = *rect;
  const float du = r.u1 - r.u0, dv = r.v1 - r.v0;
  rect->u0 = r.u0 + cu * du;
  rect->v0 = r.v0 + cv * dv;
  rect->u1 = r.u0 + (cu + animation.cell_width) * du;
  rect->v1 = r.v0 + (cv + animation.cell_height) * dv;
}

D3DXQUATERNION* turn_onto_axis(D3DXQUATERNION* out, const D3DXVECTOR3& axis) {
  static const D3DXVECTOR3 up(0, 1, 0);
  D3DXVECTOR3 unit;
  // The axis may have any length but zero, as only its direction is used.
  D3DXVec3Normalize(&unit, &axis);
  D3DXVECTOR3 turn_axis;
  float turn = 0.0f;
  axis_angle_between(&turn_axis, &turn, up, unit);
  return D3DXQuaternionRotationAxis(out, &turn_axis, turn);
}

D3DXQUATERNION* spin_then_turn(D3DXQUATERNION* out, float angle, const D3DXQUATERNION& onto) {
  if (angle == 0.0f) {
    *out = onto;
    return out;
  }
  static const D3DXVECTOR3 up(0, 1, 0);
  D3DXQUATERNION spin;
  D3DXQuaternionRotationAxis(&spin, &up, angle);
  // D3DX applies the left factor first: the spin happens while the axis is still +Y, and the turn
  // then carries it onto the final axis. In the other order the spin would be about the world's
  // +Y.
  return D3DXQuaternionMultiply(out, &spin, &onto);
}

D3DXQUATERNION* rotation_onto_axis(D3DXQUATERNION* out, float angle, const D3DXVECTOR3& axis) {
  D3DXQUATERNION onto;
  turn_onto_axis(&onto, axis);
  return spin_then_turn(out, angle, onto);
}

namespace {

D3DXMATRIX transformation(const D3DXQUATERNION* rotation, const D3DXVECTOR3& position) {
  D3DXMATRIX m;
  if (rotation)
    D3DXMatrixRotationQuaternion(&m, rotation);
  else
    D3DXMatrixIdentity(&m);
  // D3DX multiplies row vectors, so the translation sits in the fourth row, which the rotation
  // leaves free.
  m._41 = position.x;
  m._42 = position.y;
  m._43 = position.z;
  return m;
}

// The world matrix of a quad or triangle turned by an angle about an axis (orient: about +Y, then
// +Y onto the axis), or only moved.
D3DXMATRIX turned_matrix(float angle, bool orient, const D3DXVECTOR3& axis, const D3DXVECTOR3& position) {
  D3DXQUATERNION q;
  // With `orient` the axis is where +Y ends up, so the turn is needed even at angle 0. Without it
  // the axis is only what the angle turns about, and angle 0 needs no rotation.
  if (orient) return transformation(rotation_onto_axis(&q, angle, axis), position);
  if (angle != 0.0f) return transformation(D3DXQuaternionRotationAxis(&q, &axis, angle), position);
  return transformation(nullptr, position);
}

}  // namespace

int C2DPlane::WriteVertices(void* out) {
  const D3DXVECTOR3& p = current.position;
  // The position and size are pixels already, so nothing is projected: 1/w is 1 and the fog value
  // is 0.
  WriteScreenCorners(static_cast<ScreenVertex*>(out), screen_point_t{p.x, p.y, p.z, 1.0f}, current.size.x,
                     current.size.y, 0);
  return 4;
}

CBBSprite::CBBSprite(const FrameAnimation& frames, const BillboardDesc& desc, int layer_number, double life_seconds)
    : CBillboard(life_seconds, desc, layer_number), animation(frames) {}

bool CBBSprite::Update(double dt) {
  // ApplyAnimationFrame cuts a cell out of the current rectangle. Without this reset, each update
  // would cut a cell out of the previous cell; a rect track may still write its own value before
  // the cut.
  current.rect = base.rect;
  if (!CBillboard::Update(dt)) return false;
  ApplyAnimationFrame(animation, age, &current.rect);
  return true;
}

bool CBBAfter::Update(double dt) {
  if (!CBillboard::Update(dt)) return false;
  // One image per update at most, however many intervals the step crossed.
  if (CountEffectTicks(interval, age, dt) != 0) return EmitAfterImage();
  return true;
}

bool CBBAfter::EmitAfterImage() {
  const double own_life = life;
  // The copy takes its life from this object, so the image's life is lent to it for the copy and
  // put back at once, before any return.
  life = image_life;
  // The cast makes the image a plain CBillboard, so it does not emit images of its own.
  auto* image = new (std::nothrow) CBillboard(static_cast<const CBillboard&>(*this));
  life = own_life;
  if (!image) return true;
  // The copied pointer carries no reference yet, while the image's destructor will release one.
  if (image->texture) image->texture->AddRef();
  // The image is in no batcher yet, and with kOwnerKept cleared it is deleted when it finishes, as
  // nobody else holds it.
  image->flags &= ~(kRegistered | kOwnerKept);
  image->age = 0.0;
  image->overrun_mask = 0;
  image->slot = -1;
  // On null the image has already been deleted and must not be touched. Otherwise it loses its
  // position track and stays where it was left, while its other tracks start over across its own
  // life.
  if (RegisterBillboard(image)) {
    image->current.position = current.position;
    image->tracks[kTrackPosition] = BillboardTrack{};
  }
  return true;
}

namespace {

// The rotation turning +Z onto `to_dir` and then +Y onto `to_up` (a unit vector perpendicular to
// it), as rotation_between_frames makes it. Its rows are the images of X, Y and Z, so they are
// written as they stand; the two frames where the turn of +Y has no axis of its own (the direction
// almost −Z, or +Y turned almost onto −`to_up`) go through rotation_between_frames, which chooses one.
void ribbon_frame(D3DXMATRIX* out, const D3DXVECTOR3& to_dir, const D3DXVECTOR3& to_up) {
  constexpr float kNearlyOpposite = -0.999f;
  // The short form below holds for unit vectors only; a zero or NaN vector fails here and takes
  // the general way.
  auto unit = [](const D3DXVECTOR3& v) { return std::fabs(D3DXVec3LengthSq(&v) - 1.0f) < 1e-3f; };
  if (unit(to_dir) && unit(to_up) && to_dir.z > kNearlyOpposite) {
    // +Y after the shortest turn of +Z onto the direction.
    const float k = 1.0f / (1.0f + to_dir.z);
    // For the direction (0, 1, 0) k is 1 and this gives (0, 0, -1): the turn taking +Z to +Y takes
    // +Y to -Z. The test on z above keeps 1 + z away from zero.
    const D3DXVECTOR3 up(-to_dir.x * to_dir.y * k, 1.0f - to_dir.y * to_dir.y * k, -to_dir.y);
    if (D3DXVec3Dot(&up, &to_up) > kNearlyOpposite) {
      D3DXVECTOR3 x;
      // X is Y × Z, which keeps the handedness of the axes; two perpendicular unit vectors need no
      // normalising after it.
      D3DXVec3Cross(&x, &to_up, &to_dir);
      D3DXMatrixIdentity(out);
      const D3DXVECTOR3 rows[3] = {x, to_up, to_dir};
      for (int r = 0; r < 3; ++r) {
        out->m[r][0] = rows[r].x;
        out->m[r][1] = rows[r].y;
        out->m[r][2] = rows[r].z;
      }
      return;
    }
  }
  rotation_between_frames(out, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0), to_dir, to_up);
}

}  // namespace

D3DXMATRIX CPrimitive::WorldMatrix() const {
  const D3DXVECTOR3& position = current.position;
  // A facing quad has its z extent along the axis, and its normal, +Y, is turned to a
  // perpendicular worked out from the direction to the eye. The angle and `orient` play no part.
  if (face) {
    const D3DApplication* app = D3DApplication::Instance();
    const D3DXVECTOR3 eye = app ? app->eye : D3DXVECTOR3(0, 0, 0);
    D3DXVECTOR3 unit_axis, d = eye - position, across;
    D3DXVec3Normalize(&unit_axis, &axis);
    D3DXVec3Normalize(&d, &d);
    perpendicular_unit(&across, unit_axis, d);
    D3DXMATRIX m;
    ribbon_frame(&m, unit_axis, across);
    m._41 = position.x;
    m._42 = position.y;
    m._43 = position.z;
    return m;
  }
  return turned_matrix(current.angle, orient, axis, position);
}

int CPrimitive::WriteVertices(void* out) {
  const D3DXVECTOR2& size = current.size;
  const D3DXVECTOR2& pivot = current.pivot;
  const float left = -(pivot.x + 1.0f) * size.x, right = (1.0f - pivot.x) * size.x;
  // The quad lies in the plane y = 0, and the picture's top edge is at +z: size.y 2 runs from 2 to
  // -2 with pivot 0, and from 4 to 0 with pivot 1.
  const float near_z = (pivot.y + 1.0f) * size.y, far_z = -(1.0f - pivot.y) * size.y;
  const D3DXVECTOR3 local[4] = {{left, 0, near_z}, {right, 0, near_z}, {left, 0, far_z}, {right, 0, far_z}};
  const D3DXMATRIX world = WorldMatrix();
  float su = 1.0f, sv = 1.0f;
  TextureScale(&su, &sv);
  const BillboardRect& r = current.rect;
  const float uv[4][2] = {
      {r.u0 * su, r.v0 * sv}, {r.u1 * su, r.v0 * sv}, {r.u0 * su, r.v1 * sv}, {r.u1 * su, r.v1 * sv}};
  const D3DCOLOR diffuse = DrawnColour();
  auto* v = static_cast<WorldVertex*>(out);
  for (int i = 0; i < 4; ++i) {
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &local[i], &world);
    // The device projects these vertices, so there is no culling here, and the specular colour
    // carries no fog factor.
    v[i] = WorldVertex{p.x, p.y, p.z, diffuse, 0, uv[i][0], uv[i][1]};
  }
  return 4;
}

bool CPrimitive::DrawSingle() {
  WorldVertex v[4];
  if (WriteVertices(v) == 0) return false;
  return DrawUserPrimitive(D3DPT_TRIANGLESTRIP, 2, v);
}

CPRSprite::CPRSprite(const FrameAnimation& frames, const BillboardDesc& desc, const D3DXVECTOR3& axis_vector,
                     double life_seconds)
    : CPrimitive(life_seconds, desc, 2), animation(frames) {
  // The axis belongs to the base class, so it cannot go in this constructor's initialiser list.
  axis = axis_vector;
}

bool CPRSprite::Update(double dt) {
  // Reset for the same reason as in CBBSprite::Update.
  current.rect = base.rect;
  if (!CBillboard::Update(dt)) return false;
  ApplyAnimationFrame(animation, age, &current.rect);
  return true;
}

int CTriangle::WriteVertices(void* out) {
  const EffectView& view = effect_view();
  const D3DXMATRIX world = turned_matrix(current.angle, orient, axis, current.position);
  const D3DXMATRIX m = world * view.view_projection;
  D3DXVECTOR4 p[3];
  for (int i = 0; i < 3; ++i) {
    D3DXVec3Transform(&p[i], &corners[i], &m);
    // One corner nearer than the near plane drops the whole triangle, as nothing is clipped here.
    // The test runs over all three before `out` is touched.
    if (p[i].z < 0.0f) return 0;
  }
  float su = 1.0f, sv = 1.0f;
  TextureScale(&su, &sv);
  const D3DCOLOR alpha = current.colour >> 24;
  auto* v = static_cast<ScreenVertex*>(out);
  for (int i = 0; i < 3; ++i) {
    const float rhw = 1.0f / p[i].w;
    // The billboard's alpha scales each corner's: 128 and 128 give 16384 / 255 = 64. The rest of
    // the colour is the corner's own. Premultiplying has to follow, as it uses the combined alpha.
    D3DCOLOR diffuse = (corner_colours[i] & 0xFFFFFFu) | (((corner_colours[i] >> 24) * alpha / 255) << 24);
    if (layer == 6) diffuse = PremultiplyAlpha(diffuse);
    const D3DCOLOR specular = view.fog.enabled ? ComputeFogFactor(view.fog, p[i].w, 0) : 0;
    // Only the rectangle's origin counts; each corner's own coordinates are added to it unscaled.
    v[i] = ScreenVertex{(p[i].x * rhw + view.x_offset) * view.half_width,
                        (view.y_offset - p[i].y * rhw) * view.half_height,
                        p[i].z * rhw,
                        rhw,
                        diffuse,
                        specular,
                        current.rect.u0 * su + corner_uv[i].x,
                        current.rect.v0 * sv + corner_uv[i].y};
  }
  // The repeated corner fills the place of a quad's fourth vertex; drawn as a strip, the second
  // triangle has no area.
  v[3] = v[2];
  return 4;
}

bool CTriangle::DrawSingle() {
  // Room for four, because WriteVertices writes the repeated corner too, though the list draws
  // only the first three.
  ScreenVertex v[4];
  if (WriteVertices(v) == 0) return false;
  return DrawUserPrimitive(D3DPT_TRIANGLELIST, 1, v);
}
