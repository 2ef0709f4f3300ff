// The parts an actor carries besides its figure: the auras by kind, the status icons, the footer
// and the floating motion (the fader and the marker record have their own files). The actor makes,
// replaces and drops them; what each shows on the field is filled in by the actor parts' own
// components, and until then each part is only kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/actor_informer.h"
#include "battle/interface/marker.h"
#include "stratum/horizontal.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class actor_t;

// An aura at an actor, made with the battle core and a handle of its actor.
class aura_t {
 public:
  aura_t(core::core_t& core, std::weak_ptr<actor_t> actor) : core(&core), actor(std::move(actor)) {}
  aura_t(const aura_t&) = delete;
  aura_t& operator=(const aura_t&) = delete;
  virtual ~aura_t() = default;
  core::core_t* core;
  std::weak_ptr<actor_t> actor;
};

class smoke_aura_t final : public aura_t {
  using aura_t::aura_t;
};
class watery_aura_t final : public aura_t {
  using aura_t::aura_t;
};
class smoke2_aura_t final : public aura_t {
  using aura_t::aura_t;
};
class twinkle_aura_t final : public aura_t {
  using aura_t::aura_t;
};
class red_aura_t final : public aura_t {
  using aura_t::aura_t;
};
template <int Effect, int Picture>
class pulse2_aura_t final : public aura_t {
  using aura_t::aura_t;
};

// A pulse aura attached to the figure; re-attached when the figure is rebuilt.
class pulse_aura_t {
 public:
  virtual ~pulse_aura_t() = default;
  virtual void attach(const std::shared_ptr<actor_t>& actor) = 0;
};

// The floating motion of a figure whose record floats.
class floating_t {
 public:
  floating_t(core::core_t& core, std::weak_ptr<actor_t> actor) : core(&core), actor(std::move(actor)) {}
  core::core_t* core;
  std::weak_ptr<actor_t> actor;
};

// The status icons of the unit's conditions.
class conditions_t {
 public:
  conditions_t(core::core_t& core, std::weak_ptr<actor_t> actor, std::vector<std::int32_t> list)
      : core(&core), actor(std::move(actor)), list(std::move(list)) {}
  void set(std::vector<std::int32_t> conditions) { list = std::move(conditions); }
  core::core_t* core;
  std::weak_ptr<actor_t> actor;
  std::vector<std::int32_t> list;
};

// The footer of gauges under the figure.
class footer_t {
 public:
  virtual ~footer_t() = default;
};

}  // namespace sorvane::Interface
