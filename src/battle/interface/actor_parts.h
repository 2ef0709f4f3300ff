// The parts an actor carries besides its figure: the status icons and the footer (the auras, the
// hover, the fader and the marker record have their own files). The actor makes, replaces and drops
// them; what each shows on the field is filled in by the actor parts' own components, and until
// then each part is only kept.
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

}  // namespace sorvane::Interface
