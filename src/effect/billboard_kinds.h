// The billboard kinds beside the screen-facing quad: a quad in screen pixels (C2DPlane), a quad in
// world space (CPrimitive), a world triangle (CTriangle), the cell-animated quads (CBBSprite,
// CPRSprite) with their FrameAnimation, and the quad that leaves after-images (CBBAfter).
#pragma once

#include <cstdint>

#include "effect/billboard.h"

// A cell animation over a texture laid out as a grid.
struct FrameAnimation {
  int mode = 0;  // 0: cell 0 after the end; 1: loop; 2: hold the last cell
  double duration = 1.0;
  float cell_width = 1.0f, cell_height = 1.0f;  // fractions of the texture rectangle
  std::uint32_t columns = 1;
  std::uint32_t rows = 1;  // not read
  std::uint32_t count = 1;
  std::uint32_t first = 0;
  ease_curve_t curve = ease_linear;
};

// The cell shown at `age` (0..count − 1).
std::uint32_t PickAnimationFrame(const FrameAnimation& animation, double age);
// Maps the animation's cell at `age` into the billboard's current texture rectangle.
void ApplyAnimationFrame(const FrameAnimation& animation, double age, BillboardRect* rect);

// A quad in screen pixels: the position is (x, y, depth), the size pixel half-extents; never culled.
class C2DPlane : public CBillboard {
 public:
  using CBillboard::CBillboard;
  int WriteVertices(void* out) override;

  bool projected = false;  // always false as built
};

// A screen-facing quad stepping through the cells of its texture.
class CBBSprite : public CBillboard {
 public:
  CBBSprite(const FrameAnimation& animation, const BillboardDesc& desc, int layer, double life);
  bool Update(double dt) override;

  FrameAnimation animation;
};

// A screen-facing quad that leaves a still copy of itself every `interval` seconds, each living
// `image_life` seconds.
class CBBAfter : public CBillboard {
 public:
  using CBillboard::CBillboard;
  bool Update(double dt) override;
  virtual bool EmitAfterImage();

  double interval = 0.0;
  double image_life = 0.0;
};

// A quad in world space: it lies in its own XZ plane, turned by its axis and angle, or (face flag)
// stretched along the axis as a ribbon turned toward the camera.
class CPrimitive : public CBillboard {
 public:
  using CBillboard::CBillboard;
  bool DrawSingle() override;
  int WriteVertices(void* out) override;
  DWORD GetFVF() const override { return kWorldVertexFvf; }
  UINT GetStride() const override { return sizeof(WorldVertex); }

  D3DXVECTOR3 axis{0, 1, 0};
  bool orient = false;  // turn the quad's up direction onto the axis
  bool face = false;    // a ribbon along the axis facing the camera

 protected:
  // The world matrix of the quad.
  D3DXMATRIX WorldMatrix() const;
};

// A world quad on layer 2 stepping through the cells of its texture.
class CPRSprite : public CPrimitive {
 public:
  CPRSprite(const FrameAnimation& animation, const BillboardDesc& desc, const D3DXVECTOR3& axis, double life);
  bool Update(double dt) override;

  FrameAnimation animation;
};

// A world triangle with its own corners, corner texture offsets and corner colours, projected to the
// screen; written as four vertices (the last one repeating the third).
class CTriangle : public CBillboard {
 public:
  using CBillboard::CBillboard;
  bool Update(double dt) override { return CBillboard::Update(dt); }
  bool DrawSingle() override;
  int WriteVertices(void* out) override;

  D3DXVECTOR3 corners[3]{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // relative to the position
  D3DXVECTOR2 corner_uv[3]{{0, 0}, {0, 0}, {0, 0}};
  D3DCOLOR corner_colours[3]{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  bool orient = false;
  D3DXVECTOR3 axis{0, 1, 0};
};

// The rotation about +Y by the angle followed by the rotation turning +Y onto the axis.
D3DXQUATERNION* rotation_onto_axis(D3DXQUATERNION* out, float angle, const D3DXVECTOR3& axis);
// Its two halves, for a caller that keeps the turn while the axis stays: the rotation turning +Y onto
// the axis, and the rotation about +Y by the angle followed by that turn.
D3DXQUATERNION* turn_onto_axis(D3DXQUATERNION* out, const D3DXVECTOR3& axis);
D3DXQUATERNION* spin_then_turn(D3DXQUATERNION* out, float angle, const D3DXQUATERNION& onto);
