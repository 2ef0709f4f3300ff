// The three fixed-skill keys: each uses its skill through the battle's query object as the camp's
// skill menu would, or refuses with "se003" when the skill has no record or cannot be used now.
#include "battle/io/battle_io.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "data/record_tables.h"

namespace sorvane::battle {

bool main_t::use_fixed_skill(inputter::state_t& state, std::int32_t skill_id) {
  const data::skill_record_t skill = data::find_skill_record_by_id(skill_id);
  if (skill && skill.id() == skill_id) {
    io_t io = io_t::over(*system);
    if (io.skill_available(skill) && io.use_skill(skill, &state) != camp::io_t::not_possible) {
      state.fresh = 0;
      return true;
    }
  }
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se003", 1.0));
  return false;
}

}  // namespace sorvane::battle
