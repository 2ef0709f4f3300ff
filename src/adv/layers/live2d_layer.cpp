/*
 * Applies timed layer actions to a Live2D model and keeps the device's transforms intact around
 * its drawing. On a capture step the model's present value is stored in the action, and the value
 * is then interpolated from that stored start, so the capture has to come first. The drawn flag
 * ties the parts together: a pattern action clears it, the screen's row drawing sets it, and
 * CatchUpLive2DModels looks for rows where it is still false.
 */
#include "adv/layers/live2d_layer.h"

#include <cmath>

#include "adv/layers/layer_list.h"
#include "adv/layers/picture_layer.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/framework/l2d_view_matrix.h"

namespace {

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

}  // namespace

live2d_projection_scope_t::live2d_projection_scope_t() {
  if (IDirect3DDevice9* d = Device()) {
    // The transforms must be read before live2d_set_projection replaces them, since the destructor
    // writes these copies back.
    d->GetTransform(D3DTS_WORLD, &world_);
    d->GetTransform(D3DTS_VIEW, &view_);
    d->GetTransform(D3DTS_PROJECTION, &projection_);
  }
  live2d_set_projection();
}

live2d_projection_scope_t::~live2d_projection_scope_t() {
  if (IDirect3DDevice9* d = Device()) {
    d->SetTransform(D3DTS_WORLD, &world_);
    d->SetTransform(D3DTS_VIEW, &view_);
    d->SetTransform(D3DTS_PROJECTION, &projection_);
  }
}

void CatchUpLive2DModels(bool skipping) {
  Live2DManager* manager = Live2DManager::Instance();
  if (!manager || !skipping) return;
  bool undrawn = false;
  for (const LayerEntry& row : Layers()) undrawn = undrawn || (row.model && !row.model->drawn);
  if (!undrawn) return;
  // The manager's own speed is set aside so that it cannot alter the length of the step, and is
  // put back afterwards.
  const double speed = manager->speed;
  manager->speed = 1.0;
  live2d_advance(1.0);
  manager->speed = speed;
}

void CL2DModel::LookAt(float cursor_x, float cursor_y) {
  const live2d::framework::L2DViewMatrix* view = live2d::framework::L2DViewMatrix::current();
  if (!view) return;
  float vx = 0.0f, vy = 0.0f;
  // The view works from the game rectangle's corner: with GameRect.left at 100, a cursor at 700
  // goes in as 600.
  view->device_to_screen(cursor_x - static_cast<float>(GameRect.left), cursor_y - static_cast<float>(GameRect.top), &vx,
                         &vy);
  setDrag(vx, vy);
}

void CL2DModel::ApplyAlpha(LayerAction& a, double p, bool capture, int target) {
  if (capture) a.SetStart(static_cast<float>(std::lround(GetAlpha() * 255.0f)), 0.0f);
  // Interpolation runs on the 0..255 scale and is divided back: from alpha 1.0 (start 255) to
  // target 0, p = 0.5 gives 127.5 / 255 = 0.5.
  SetAlpha(static_cast<float>(((target - a.s1()) * p + a.s1()) / 255.0));
}

void CL2DModel::ApplyAction(LayerAction& a, double p, bool capture) {
  switch (a.type) {
    case kActionPivot: {
      if (capture) a.SetStart(origin_x, origin_y);
      const float nx = Lerp(a.s1(), a.f1(), p), ny = Lerp(a.s2(), a.f2(), p);
      // An immediate pivot change moves the position and its base by the same amount as the pivot;
      // a timed one moves the pivot alone. Repeating the step with the same values adds nothing,
      // because the difference is then zero.
      if (a.duration == 0.0) {
        base_x += nx - origin_x;
        base_y += ny - origin_y;
        x += nx - origin_x;
        y += ny - origin_y;
      }
      origin_x = nx;
      origin_y = ny;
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
      // The capture flag serves as `restart`, so later steps of the same action leave the running
      // motion alone.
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
