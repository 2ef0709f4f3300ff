// Where an articulated figure stands: its world matrix on the screen (scale, rotation about an
// automatic or given pivot, flips, screen position), its placement upright in the 3D scene from the
// projected anchor and 64-pixel probes, the update of parts, matrix and screen vertices, and the
// screen rectangle of its parts.
#include <algorithm>
#include <cmath>
#include <limits>

#include "device/d3d/d3d_application.h"
#include "sprite/articulated.h"

namespace articulated {
namespace {

constexpr float kProbe = 64.0f;

D3DXMATRIX Scaling(float x, float y) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, x, y, 1.0f);
  return m;
}

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

D3DXVECTOR3 ToScreen(const ViewCapture& view, const D3DXVECTOR3& p) {
  D3DXVECTOR3 out;
  D3DXVec3Project(&out, &p, &view.viewport, &view.combined, &view.identity, &view.identity);
  return out;
}

// The world distance from `anchor` of a screen point; NaN when the view cannot be inverted.
float WorldDistance(const ViewCapture& view, const D3DXVECTOR3& screen, const D3DXVECTOR3& anchor) {
  D3DXVECTOR3 world;
  if (!D3DXVec3Unproject(&world, &screen, &view.viewport, &view.combined, &view.identity, &view.identity))
    return std::numeric_limits<float>::quiet_NaN();
  const D3DXVECTOR3 d = world - anchor;
  return D3DXVec3Length(&d);
}

// A screen coordinate truncated to an int, kept inside the int range.
int Truncate(float x) {
  if (!(x > -2.0e9f)) return std::isnan(x) ? 0 : -2000000000;
  if (x > 2.0e9f) return 2000000000;
  return static_cast<int>(x);
}

}  // namespace

void capture_view(ViewCapture& out) {
  D3DXMatrixIdentity(&out.view);
  D3DXMatrixIdentity(&out.projection);
  D3DXMatrixIdentity(&out.identity);
  const D3DApplication* app = D3DApplication::Instance();
  if (app && app->device) {
    app->device->GetViewport(&out.viewport);
    app->device->GetTransform(D3DTS_VIEW, &out.view);
    app->device->GetTransform(D3DTS_PROJECTION, &out.projection);
  }
  out.combined = out.view * out.projection * out.identity;
}

int RemappedBlendKind(const PartBlock& parts, int kind) {
  if (parts.blendRemap && kind >= 1 && kind <= 4 && parts.blendRemap[kind - 1] != 0) return parts.blendRemap[kind - 1];
  return kind;
}

bool KindListed(const std::vector<int>& kinds, int kind) {
  return kinds.empty() || std::binary_search(kinds.begin(), kinds.end(), kind);
}

void CArticulated::PlaceIn3D(const ViewCapture& view) {
  const D3DXVECTOR3 anchor{anchorX, anchorY, anchorZ};
  const D3DXVECTOR3 p = ToScreen(view, anchor);
  const D3DXVECTOR3 above = ToScreen(view, anchor + D3DXVECTOR3{0, 1, 0});
  const D3DXVECTOR3 right{p.x + kProbe, p.y, p.z};
  const D3DXVECTOR3 down{p.x, p.y + kProbe, p.z};
  D3DXPlaneFromPoints(&figurePlane, &p, &above, &right);
  const float d1 = WorldDistance(view, right, anchor);
  const float d2 = WorldDistance(view, down, anchor);
  const float y = d2 != 0.0f ? unitY / d2 : 0.0f;
  if (y == scaleY && p.x == screenX && p.y == screenY && p.z == screenZ) return;
  scaleX = d1 != 0.0f ? unitX / d1 : 0.0f;
  scaleY = y;
  screenX = p.x, screenY = p.y, screenZ = p.z;
  transformDirty = true;
}

void CArticulated::Update(const ViewCapture* view) {
  if (mode3D && view) PlaceIn3D(*view);
  Refresh();
}

void CArticulated::Refresh() {
  if (parts.partsDirty && pack && animation) parts.Evaluate(*pack, *animation, frame);
  if (transformDirty) RebuildWorld();
  if (parts.projectionDirty) ProjectParts();
}

void CArticulated::ProjectParts() {
  FigurePlacement placement;
  placement.world = world;
  placement.screenZ = screenZ;
  placement.mode3D = mode3D;
  placement.figurePlane = figurePlane;
  parts.Project(placement);
}

void CArticulated::RebuildWorld() {
  transformDirty = false;
  D3DXMATRIX m = Scaling(scaleX, scaleY);
  if (rotation != 0.0f) {
    float e = scaleY * pivotRatio;
    if (std::isnan(pivotRatio)) {
      // Half the height of the parts drawn under the scaling alone; a figure not shown (hidden, or
      // out of the depth range) measures as a point.
      e = 0.0f;
      if (parts.visible && screenZ >= 0.0f && screenZ <= 1.0f) {
        world = m;
        ProjectParts();
        const Bounds b = PartBounds({});
        e = (b.bottom - b.top) / 2.0f;
        m = Scaling(scaleX, scaleY);
      }
    }
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, rotation);
    m = m * Translation(0, e, 0) * turn * Translation(0, -e, 0);
  }
  if (flipH) m = m * Scaling(-1, 1);
  if (flipV) m = m * Scaling(1, -1);
  world = m * Translation(screenX, screenY, screenZ);
  parts.projectionDirty = true;
}

Bounds CArticulated::PartBounds(const std::vector<int>& kinds) const {
  bool any = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const PartState* state : parts.drawList) {
    if (state->part->type != SsPartKind::kNormal) continue;
    if (!KindListed(kinds, RemappedBlendKind(parts, state->blendKind))) continue;
    const int count = state->hasCentre ? 5 : 4;
    for (int i = 0; i < count; ++i) {
      const int x = Truncate(state->vertices[i].x), y = Truncate(state->vertices[i].y);
      if (!any) {
        left = right = x, top = bottom = y;
        any = true;
        continue;
      }
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (!any) {
    left = right = Truncate(screenX);
    top = bottom = Truncate(screenY);
  }
  return {static_cast<float>(left) + 0.5f, static_cast<float>(top) + 0.5f, static_cast<float>(right) + 0.5f,
          static_cast<float>(bottom) + 0.5f};
}

Bounds CArticulated::GetBounds(const ViewCapture* view, const std::vector<int>& kinds) {
  const Bounds start{screenX, screenY, screenX, screenY};
  if (!parts.visible) return start;
  if (mode3D) {
    ViewCapture captured;
    if (!view) {
      capture_view(captured);
      view = &captured;
    }
    PlaceIn3D(*view);
  }
  if (!(screenZ >= 0.0f && screenZ <= 1.0f)) return start;
  Refresh();
  return PartBounds(kinds);
}

}  // namespace articulated
