// The drawing context seen by the widgets: transforming points by the context's shared matrix
// (copied for the identity instance), its decomposition into scale and translation, and the cached
// pose that frame-like widgets and menus re-lay themselves for.
#pragma once

#include "core/scene/draw.h"
#include "platform/d3dx9_math.h"

namespace sorvane::widget {

bool is_identity(const draw::context_t& context);
D3DXVECTOR3 transform_point(const draw::context_t& context, const D3DXVECTOR3& point);
D3DXVECTOR2 transform_point(const draw::context_t& context, const D3DXVECTOR2& point);

// Scale, rotation and translation of the context's transform (the identity instance gives scale 1,
// no rotation, no translation); false when it cannot be decomposed.
bool decompose(const draw::context_t& context, D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation);

// The scale and translation a widget was last laid out for (rotation is ignored).
struct context_pose_t {
  D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 translation{0.0f, 0.0f, 0.0f};

  // Decomposes the context; true when that succeeded and the pose changed (it is then stored). A
  // failed decomposition keeps the stored pose.
  bool update(const draw::context_t& context);
};

// A rectangle laid out in pixels under a pose: whole-number width, height and corner (halves to even).
struct pixel_rect_t {
  float width = 0.0f, height = 0.0f, x = 0.0f, y = 0.0f;
};
pixel_rect_t pixel_rect(const context_pose_t& pose, float left, float top, float right, float bottom);

}  // namespace sorvane::widget
