// CLayer: a picture on the scenario screen (a scene picture, a stand picture, a colour plate or a
// capture of the screen): a plane with timed actions, a shake, a texture scroll, a mosaic size and
// the rule-image coordinates of a transition.
#pragma once

#include "adv/layers/action_subject.h"
#include "device/plane/d3d_plane.h"

class CLayer : public D3DPlane, public ActionSubject {
 public:
  CLayer() = default;

  float PositionX() const override { return x; }
  float PositionY() const override { return y; }
  void SetPosition(float px, float py) override;

  // Stretches the whole back buffer into the whole of the layer's texture, linear filtered.
  HRESULT GrabBackBuffer();

  float scroll_u = 0.0f, scroll_v = 0.0f;  // texture coordinates per second
  int rule_pending = 0;                    // > 0: the rule coordinates must be rebuilt; -1 once done
  int mosaic = 0;                          // block size in pixels; 1 or less = off
  float plate_width = 0.0f, plate_height = 0.0f;
  float size_factor = 1.0f;

 protected:
  ~CLayer() override = default;
  void ApplyAction(LayerAction& a, double p, bool capture) override;
  void AfterMove() override { z = 0.0f; }
  void SetRowPriority(int priority) override;
  float ShakeOffset(float amplitude, std::uint32_t r) const override;
  void FinishStep(double dt) override;

 private:
  void Scroll(double dt);
};

using CLayerRef = CountedRef<CLayer>;

// The offset of a shake for pictures and models: r mod ⌊|amplitude|·100⌋ hundredths (0 when that
// product truncates to 0).
float FineShakeOffset(float amplitude, std::uint32_t r);
// Blend factors of the blend-action numbers 0..4 (source, destination); false for other numbers.
bool BlendOfAction(int number, DWORD* source, DWORD* destination);
// The colour `start` moved towards `target` by p, byte by byte.
std::uint32_t LerpColor(std::uint32_t start, std::uint32_t target, double p);
