// The services the battle calls in the subsystems around it, one slot per interface: the battle
// interface (with the actors), the camp, and the 3D layer with the script scope. Each slot holds its
// null object until the part that owns the interface puts its own in place; the interface slot holds
// the battle's own interface.
#pragma once

#include "battle/interface/battle_interface.h"
#include "battle/services/null_services.h"
#include "core/service_slot.h"

namespace sorvane::battle {

struct battle_services_t {
  ServiceSlot<Interface::interface_maker_t, Interface::battle_interface_maker_t> interfaces;
  ServiceSlot<camp::camp_service_t, null_camp_t> camp;
  ServiceSlot<scene_parts_maker_t, null_scene_parts_maker_t> scene_parts;
};

battle_services_t& battle_services();

}  // namespace sorvane::battle
