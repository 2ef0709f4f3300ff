// Actor auras: effects that keep appearing around an actor's figure while the aura lives (rings of
// orbs pulsing out at a fixed period, or one resident effect following the figure), and the hover
// of floating actors. Each is a per-frame node of the battle core that the actor owns through its
// slot; dropping the handle ends it, and it does nothing once its actor is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "battle/interface/actor.h"
#include "core/scene/advancer.h"
#include "data/effect_records.h"
#include "platform/d3dx9_math.h"

class CEffect;

namespace sorvane::Interface {

// Where an aura stands on its actor's figure and how large it is.
class aura_anchor_t {
 public:
  // From the aura's btSingly entry (its scale, or the figure width times its scale factor, and its
  // extra pull toward the eye), or without one from the figure width alone.
  aura_anchor_t(const std::shared_ptr<actor_t>& actor, const std::optional<data::singly_record_t>& entry);

  // 0 when the actor is gone; -1 when the figure's alpha is 0.25 or less; else 1 with the figure's
  // position pulled toward the eye and the scale (drawn scale x × factor / 1.75) shrunk with it.
  // The alpha is written whenever the actor is there.
  int locate(D3DXVECTOR3& position, float& scale, double& alpha) const;

  std::weak_ptr<actor_t> actor;
  float factor;
  float eye_offset;
};

class base_aura_t : public advancer::node_t {
 public:
  base_aura_t() = default;
  base_aura_t(const base_aura_t&) = delete;
  base_aura_t& operator=(const base_aura_t&) = delete;
};

class aura_t : public base_aura_t {
 public:
  aura_t(const std::shared_ptr<actor_t>& actor, std::int32_t key);
  aura_anchor_t anchor;
};

// An aura that spawns at once and then once per period while the figure is visible enough; the
// countdown is reset to the period, so at most one spawn happens per step.
class pulse_aura_t : public aura_t {
 public:
  pulse_aura_t(const std::shared_ptr<actor_t>& actor, std::int32_t key, float amplitude, double period);
  bool advance(const advancer::step_t& step) override;
  virtual void spawn(const D3DXVECTOR3& position, float size) = 0;

  float amplitude;
  double period;
  double countdown = 0.0;
};

class smoke_aura_t final : public pulse_aura_t {
 public:
  smoke_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude) : pulse_aura_t(actor, 32, amplitude, 0.1) {}
  void spawn(const D3DXVECTOR3& position, float size) override;
};
class watery_aura_t final : public pulse_aura_t {
 public:
  watery_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude) : pulse_aura_t(actor, 35, amplitude, 0.1) {}
  void spawn(const D3DXVECTOR3& position, float size) override;
};
class smoke2_aura_t final : public pulse_aura_t {
 public:
  smoke2_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude) : pulse_aura_t(actor, 36, amplitude, 0.1) {}
  void spawn(const D3DXVECTOR3& position, float size) override;
};
class red_aura_t final : public pulse_aura_t {
 public:
  red_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude) : pulse_aura_t(actor, 38, amplitude, 0.075) {}
  void spawn(const D3DXVECTOR3& position, float size) override;
};

// Orb rings of one colour of the ring colour table (Colour) for the btSingly key Key; <0, 0> is
// the common base.
template <int Colour, int Key>
class pulse2_aura_t;

template <>
class pulse2_aura_t<0, 0> : public pulse_aura_t {
 public:
  pulse2_aura_t(const std::shared_ptr<actor_t>& actor, std::int32_t key, float amplitude, int colour)
      : pulse_aura_t(actor, key, amplitude, 0.3), colour(colour) {}
  void spawn(const D3DXVECTOR3& position, float size) override;
  int colour;
};

template <int Colour, int Key>
class pulse2_aura_t final : public pulse2_aura_t<0, 0> {
 public:
  pulse2_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude)
      : pulse2_aura_t<0, 0>(actor, Key, amplitude, Colour) {}
};

class pre_resident_aura_t : public aura_t {
 public:
  using aura_t::aura_t;
};

// One effect of btSingly entry 37 made at the figure and kept there: its alpha follows the figure,
// its position and size while the figure is visible. An effect the registry does not update is
// advanced by the aura itself.
class resident_aura_t : public pre_resident_aura_t {
 public:
  static constexpr std::int32_t key = 37;
  resident_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude);
  ~resident_aura_t() override;
  bool advance(const advancer::step_t& step) override;

  std::optional<data::singly_record_t> entry;
  float amplitude;
  std::unique_ptr<CEffect> effect;
  bool registered = false;
};

class twinkle_aura_t final : public resident_aura_t {
 public:
  using resident_aura_t::resident_aura_t;
};

// The hover of a floating actor: its offset height swings between 0.1 and 2.1 units, 2π s a swing.
class actor_t::floating_t final : public advancer::node_t {
 public:
  explicit floating_t(const std::shared_ptr<actor_t>& actor) : actor(actor) {}
  floating_t(const floating_t&) = delete;
  floating_t& operator=(const floating_t&) = delete;
  bool advance(const advancer::step_t& step) override;

  std::weak_ptr<actor_t> actor;
  double total = 0.0;
};

// The aura of a kind (1 to 7) at the actor, registered in the core; null for other kinds.
std::shared_ptr<base_aura_t> make_aura(core::core_t& core, int kind, const std::shared_ptr<actor_t>& actor,
                                       float parameter);

}  // namespace sorvane::Interface
