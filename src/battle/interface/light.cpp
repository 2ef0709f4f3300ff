/*
 * Fades a Direct3D light into a slot of the layer, holds it, and fades it out once its owner is
 * gone. add_light picks the slot, shows the light once and hands the node to the core's advancers
 * and suicides. From then on advance moves it through the values of phase_: -1 fading in, 0
 * holding, 1 fading out. current_ is what the layer receives, and target_ holds the bright end of
 * the fade.
 */
#include "battle/interface/light.h"

#include <cmath>

#include "battle/interface/implement.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "core/scene/suicider.h"

namespace sorvane::Interface {
namespace {

constexpr int kLightSlots = 8;

bool same(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The colour at share t of the way from `from` to `to`, per channel.
D3DCOLORVALUE blend(const D3DCOLORVALUE& from, const D3DCOLORVALUE& to, double t) {
  if (same(from, to)) return to;
  const auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

void set_colours(D3DLIGHT9& light, const D3DLIGHT9& from, const D3DLIGHT9& to, double t) {
  light.Diffuse = blend(from.Diffuse, to.Diffuse, t);
  light.Specular = blend(from.Specular, to.Specular, t);
  light.Ambient = blend(from.Ambient, to.Ambient, t);
}

// Only the colours go to zero; type, position and range stay, so both ends of a fade describe the
// same light.
D3DLIGHT9 dark(const D3DLIGHT9& light) {
  D3DLIGHT9 out = light;
  out.Diffuse = out.Specular = out.Ambient = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
  return out;
}

class light_t final : public advancer::node_t, public suicider::node_t, public suicider::has_on_suicide {
 public:
  light_t(implement_t& impl, int slot, std::weak_ptr<void> owner, const D3DLIGHT9& light, double fade_in,
          double fade_out)
      : impl_(impl),
        slot_(slot),
        owner_(std::move(owner)),
        target_(light),
        current_(light),
        fade_in_(fade_in),
        fade_out_(fade_out) {
    // Without a fade-in the light starts in the hold at full colour, so advance does not divide by
    // a zero fade_in_.
    if (fade_in_ > 0.0)
      current_ = dark(light);
    else
      phase_ = 0;
  }

  void show() {
    repair_position();
    impl_.layer.set_light(slot_, current_);
  }

  bool advance(const advancer::step_t& step) override {
    if (!step.running || !owned()) return true;
    if (!owner_.expired()) {
      // The hold returns before show, so a position taken from the eye stays where the last show
      // put it.
      if (phase_ != -1) return true;
      elapsed_ += step.running_dt;
      if (fade_in_ <= elapsed_) {
        phase_ = 0;
        current_ = target_;
      } else {
        set_colours(current_, dark(target_), target_, elapsed_ / fade_in_);
      }
    } else {
      if (phase_ != 1) {
        // The fade-out starts from what is shown now: an owner lost halfway through the fade-in
        // leaves a half-bright light that darkens without a jump. The copy also takes over a
        // repaired position, so a point light stops following the eye here.
        target_ = current_;
        elapsed_ = 0.0;
        phase_ = 1;
      }
      elapsed_ += step.running_dt;
      // Tested before the division below, so a fade_out_ of zero ends the light at once; the
      // return keeps it from being shown again.
      if (fade_out_ <= elapsed_) {
        suicide();
        return true;
      }
      set_colours(current_, target_, dark(target_), elapsed_ / fade_out_);
    }
    if (owned()) show();
    return true;
  }

  // The slot is freed when the light has faded out; at the battle's teardown the layer may already
  // be gone, and its slots with it.
  void on_suicide(bool by_teardown) override {
    if (!by_teardown) impl_.layer.clear_light(slot_);
  }

  const D3DLIGHT9& current() const { return current_; }

 private:
  // A point light with NaN position components sits at the camera's eye in those components.
  void repair_position() {
    if (target_.Type != D3DLIGHT_POINT) return;
    const D3DXVECTOR3 eye = impl_.layer.camera().eye();
    // The NaN is looked for in target_, because current_ was already overwritten by an earlier
    // show; this way the eye is read anew at each show of the fade-in.
    if (std::isnan(target_.Position.x)) current_.Position.x = eye.x;
    if (std::isnan(target_.Position.y)) current_.Position.y = eye.y;
    if (std::isnan(target_.Position.z)) current_.Position.z = eye.z;
  }

  implement_t& impl_;
  int slot_;
  std::weak_ptr<void> owner_;
  D3DLIGHT9 target_;
  D3DLIGHT9 current_;
  double fade_in_;
  double fade_out_;
  double elapsed_ = 0.0;
  int phase_ = -1;
};

}  // namespace

void add_light(implement_t& impl, const std::shared_ptr<void>& owner, const D3DLIGHT9& light, double fade_in,
               double fade_out) {
  if (!owner) return;
  int slot = 0;
  while (slot < kLightSlots && impl.layer.light_in_use(slot)) ++slot;
  if (slot == kLightSlots) return;
  auto node = std::make_shared<light_t>(impl, slot, owner, light, fade_in, fade_out);
  node->show();
  impl.core.advancers().push(std::shared_ptr<advancer::node_t>(node));
  impl.core.suicides().add(std::shared_ptr<suicider::node_t>(node));
}

}  // namespace sorvane::Interface
