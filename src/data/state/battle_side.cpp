#include "data/state/battle_side.h"

#include <utility>

namespace sorvane::data {
namespace {

battle_side_t& side() {
  static battle_side_t instance;
  return instance;
}

}  // namespace

void set_battle_side(battle_side_t answers) { side() = std::move(answers); }

bool battle_running() { return side().running && side().running(); }

bool save_battle(vdl::writer_t& object) { return battle_running() && side().save && side().save(object); }

}  // namespace sorvane::data
