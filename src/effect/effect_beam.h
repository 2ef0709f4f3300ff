// Trail beams: the textured ribbon a flying arrow, beam or spear leaves behind. The beam keeps the last
// 129 positions of its head, ages them, lets the texture run along the ribbon and draws it as a screen
// strip whose width follows perspective and narrows with age (or, in fade mode, keeps its width and
// fades in and out). It carries head billboards that it updates itself and draws at the newest point.
#pragma once

#include <array>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

class CEffectBeam : public CEffect {
 public:
  static constexpr int kMaxPoints = 129;

  // Registered with a free slot on layer 5, with an empty trail.
  CEffectBeam(D3DCOLOR colour, bool fade_mode, double point_life, float width, float scroll);
  // Deletes the head billboards and releases the texture.
  ~CEffectBeam() override;

  // Appends a point; a full trail drops its oldest.
  void AddPoint(const D3DXVECTOR3& p);
  // Moves the newest point; nothing while the trail is empty.
  void SetHeadPoint(const D3DXVECTOR3& p);
  // Ages the points and the heads; false once every point has expired and no head is left.
  bool Update(double dt) override;
  bool Draw() override;
  // Takes a reference of the texture (null: untextured), releasing the old one.
  void SetTexture(D3DTexture* t);

  bool all_expired = false;
  int newest = -1;
  std::array<double, kMaxPoints> ages{};
  std::array<D3DXVECTOR3, kMaxPoints> points{};
  D3DCOLOR colour = 0;
  std::array<float, kMaxPoints> texture_v{};
  std::vector<CBillboard*> heads;  // owned; entries may be null
  D3DTexture* texture = nullptr;   // one counted reference
  float u0 = 0.0f, u1 = 1.0f;
  float width = 0.0f;
  double point_life = 0.0;
  float scroll = 0.0f;
  bool fade_mode = false;
  bool depth_test = true;

 private:
  // v of the newest point from the one before it: one repeat per 2 × width along the trail.
  void newest_texture_v();
  void draw_ribbon();
  void draw_heads();
};
