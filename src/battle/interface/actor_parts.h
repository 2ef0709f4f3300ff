// The parts an actor carries besides its figure: the status icons, the footer and the field marker
// record (the auras, the hover and the fader have their own files). The actor makes, replaces and
// drops them; what each shows on the field is filled in by the actor parts' own components, and
// until then each part is only kept (the marker record keeps its kind, cell and visibility state).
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

class base_aura_t;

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
