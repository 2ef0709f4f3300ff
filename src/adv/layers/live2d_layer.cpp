#include "adv/layers/live2d_layer.h"

#include <cmath>

#include "adv/layers/layer_list.h"
#include "adv/layers/picture_layer.h"

bool CLive2DModel::Load(const char*, int) { return false; }
bool CLive2DModel::CopyFrom(const CLive2DModel&) { return false; }
void CLive2DModel::SetMotion(const std::string&, int, bool) {}

void CL2DModel::ApplyAlpha(LayerAction& a, double p, bool capture, int target) {
  if (capture) a.SetStart(static_cast<float>(std::lround(GetAlpha() * 255.0f)), 0.0f);
  SetAlpha(static_cast<float>(((target - a.s1()) * p + a.s1()) / 255.0));
}

void CL2DModel::ApplyAction(LayerAction& a, double p, bool capture) {
  switch (a.type) {
    case kActionPivot: {
      if (capture) a.SetStart(pivot_x, pivot_y);
      const float nx = Lerp(a.s1(), a.f1(), p), ny = Lerp(a.s2(), a.f2(), p);
      if (a.duration == 0.0) {
        base_x += nx - pivot_x;
        base_y += ny - pivot_y;
        x += nx - pivot_x;
        y += ny - pivot_y;
      }
      pivot_x = nx;
      pivot_y = ny;
      break;
    }
    case kActionAlpha:
      ApplyAlpha(a, p, capture, a.i1());
      break;
    case kActionScale:
      if (capture) a.SetStart(scale_x, scale_y);
      scale_x = Lerp(a.s1(), a.f1(), p);
      scale_y = Lerp(a.s2(), a.f2(), p);
      break;
    case kActionRotate:
      if (capture) a.SetStart(rotation * 57.295776f, 0.0f);
      rotation = Lerp(a.s1(), a.f1(), p) * 0.017453292f;
      break;
    case kActionPattern:
      SetMotion(a.text, a.i1(), capture);
      drawn = false;
      break;
    case kActionColor:
      // A colour on a model fades it to the colour's alpha byte (the packed colour itself is no
      // alpha).
      ApplyAlpha(a, p, capture, static_cast<int>(a.value1 >> 24));
      break;
    default:
      break;
  }
}

void CL2DModel::SetRowPriority(int priority) { SetPriorityOfObject(this, priority); }

float CL2DModel::ShakeOffset(float amplitude, std::uint32_t r) const { return FineShakeOffset(amplitude, r); }
