/*
 * Applies a drawing context's transform to points, splits it into scale, rotation and translation,
 * and lays out pixel rectangles from the result. An identity context takes a shortcut throughout.
 * A widget keeps a context_pose_t, calls update with the current context, and passes the pose to
 * pixel_rect.
 */
#include "widget/base/context_pose.h"

#include "core/numbers.h"

namespace sorvane::widget {

bool is_identity(const draw::context_t& context) {
  // Compares the pointers, not the matrix contents; a missing transform also counts as identity.
  return !context.transform || context.transform == graphic::identity_matrix();
}

D3DXVECTOR3 transform_point(const draw::context_t& context, const D3DXVECTOR3& point) {
  if (is_identity(context)) return point;
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &point, context.transform.get());
  return out;
}

D3DXVECTOR2 transform_point(const draw::context_t& context, const D3DXVECTOR2& point) {
  if (is_identity(context)) return point;
  D3DXVECTOR2 out;
  D3DXVec2TransformCoord(&out, &point, context.transform.get());
  return out;
}

bool decompose(const draw::context_t& context, D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation) {
  if (is_identity(context)) {
    *scale = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    D3DXQuaternionIdentity(rotation);
    *translation = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return true;
  }
  return draw::has_bone_t::decompose(*context.transform, scale, rotation, translation);
}

bool context_pose_t::update(const draw::context_t& context) {
  D3DXVECTOR3 s, t;
  D3DXQUATERNION r;
  if (!decompose(context, &s, &r, &t)) return false;
  // The comparison is exact. A fresh pose equals the identity pose, so a first update under an
  // identity context returns false.
  if (s.x == scale.x && s.y == scale.y && s.z == scale.z && t.x == translation.x && t.y == translation.y &&
      t.z == translation.z)
    return false;
  scale = s;
  translation = t;
  return true;
}

pixel_rect_t pixel_rect(const context_pose_t& pose, float left, float top, float right, float bottom) {
  const D3DXVECTOR3& s = pose.scale;
  const D3DXVECTOR3& t = pose.translation;
  // Size is rounded apart from the corner, so moving the rectangle never changes it: edges 0.4 and
  // 1.6 at scale 1 give width 1.
  return pixel_rect_t{round_half_even((right - left) * s.x), round_half_even((bottom - top) * s.y),
                      round_half_even(s.x * left + t.x), round_half_even(s.y * top + t.y)};
}

}  // namespace sorvane::widget
