// The query object the camp's start and the battle's screens make over the running battle.
#include "battle/commands/battle_process.h"
#include "battle/io/battle_io.h"
#include "battle/scene/main.h"
#include "battle/system/system.h"

namespace sorvane::battle {

std::shared_ptr<io_t> make_battle_io() {
  system_t* battle = running_battle();
  if (battle == nullptr) return nullptr;
  const std::shared_ptr<main_t> node = battle->main();
  if (!node) return nullptr;
  return std::make_shared<io_t>(battle->pre_shared::enable_pre_shared_from_this<system_t>::shared_from_this(), node);
}

}  // namespace sorvane::battle
