// What the battle scene node reaches of the developer console. That part is not built yet: the
// console still runs the escape test of an escapable battle.
#include "battle/scene/main.h"

namespace sorvane::battle {

bool main_t::console(inputter::state_t& state) {
  escape_test(state);
  return false;
}

}  // namespace sorvane::battle
