/*
 * Holds the program's one set of slots, built on first call.
 */
#include "battle/services/battle_services.h"

namespace sorvane::battle {

battle_services_t& battle_services() {
  static battle_services_t services;
  return services;
}

}  // namespace sorvane::battle
