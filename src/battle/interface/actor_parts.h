// The parts an actor carries besides its figure, each in a file of its own: the status icons
// (conditions.h), the footer (footer.h), the auras and the hover (auras.h), the fader and the marker
// record (marker.h). This header names them for the actor, which makes, replaces and drops them.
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

// The status icons (conditions.h) and the footer (footer.h).
class conditions_t;
class footer_t;

}  // namespace sorvane::Interface
