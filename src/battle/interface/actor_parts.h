// The parts an actor carries besides its figure: the auras by kind, the floating motion and the
// field marker record (the fader, the status icons and the footer have their own files). The actor makes,
// replaces and drops them; what each shows on the field is filled in by the actor parts' own
// components, and until then each part is only kept (the marker record keeps its kind, cell and
// visibility state).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/actor_informer.h"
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

// The status icons (conditions.h) and the footer (footer.h).
class conditions_t;
class footer_t;

// The unit's marker on the field: its kind (an object's record forces 3), its cell, whether the
// actor was lit at once, and the handles while which it stays hidden.
class marker_t {
 public:
  static constexpr std::int32_t object_kind = 3;
  marker_t(std::int32_t kind, gameid::UNIT_ID unit, const data::actor_record_t& record)
      : kind(record && record.has(data::actor_record_t::object) ? object_kind : kind), unit(unit) {}
  void place(horizontal_t<int> at) { cell = at; }
  void ignite() { ignited = true; }
  void hide_while(const std::shared_ptr<void>& handle) { hiders.push_back(handle); }
  // The radar leaves the unit out while a live reference is on this stack; expired references are
  // popped from its top first.
  void push_watcher(const std::weak_ptr<void>& watcher) {
    while (!radar_holds.empty() && radar_holds.back().expired()) radar_holds.pop_back();
    radar_holds.push_back(watcher);
  }
  // Hidden while one of its handles lives.
  bool hidden() const {
    for (const auto& h : hiders)
      if (!h.expired()) return true;
    return false;
  }

  // True when no radar hold lives (expired holds are dropped from the back first): only then may
  // the radar draw the unit.
  bool radar_free() {
    while (!radar_holds.empty() && radar_holds.back().expired()) radar_holds.pop_back();
    return radar_holds.empty();
  }

  std::int32_t kind;
  gameid::UNIT_ID unit;
  horizontal_t<int> cell{0, 0};
  bool ignited = false;
  std::vector<std::weak_ptr<void>> hiders;
  // Whether the marker is drawn (the markers' update sets it), and the handles that keep the unit
  // off the radar while one lives.
  std::uint8_t shown = 0;
  std::vector<std::weak_ptr<void>> radar_holds;
};

}  // namespace sorvane::Interface
