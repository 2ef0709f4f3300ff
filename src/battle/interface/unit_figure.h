// A unit's flat figure for the preparation screens outside the battle: its sprite animation of the
// btActor record placed on the 1280 × 720 layout (letterboxed onto the screen), scaled by the
// record, drawn by the screen's core and, for records that float, bobbing gently.
#pragma once

#include <cstdint>
#include <memory>

#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "platform/d3dx9_math.h"

class ISprite;

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

// What a screen holds of a unit's figure.
class puppet_t {
 public:
  puppet_t() = default;
  puppet_t(const puppet_t&) = delete;
  puppet_t& operator=(const puppet_t&) = delete;
  virtual ~puppet_t() = default;
  // The figure's opacity, 0 to 1 (rounded to the colour's alpha byte).
  virtual void set_alpha(double alpha) = 0;
  virtual void draw() = 0;
};

// The sprite figure that interface_t::load_puppet makes: the race's sprite record's animation,
// registered with the core for drawing (and, with the record's flag 4, bobbing); a sprite file that
// does not load gives a figure without a sprite that is never registered.
class unit_sprite_t final : public puppet_t, public draw::node_t, public advancer::node_t {
 public:
  unit_sprite_t(draw::priority_id priority, ISprite* sprite, float x, float y, float layout_scale);
  ~unit_sprite_t() override;

  void set_alpha(double alpha) override;
  void draw() override;
  // draw::node_t
  void draw(draw::context_t& context) override;
  // advancer::node_t: the bob, on steps that carry time.
  bool advance(const advancer::step_t& step) override;

  ISprite* sprite() const { return sprite_; }

 private:
  ISprite* sprite_;
  float base_x_;
  float base_y_;
  float layout_scale_;
  double time_ = 0.0;
};

}  // namespace sorvane::Interface
