// What the saved game state asks of the battle system, which sits above the data model: whether a
// battle is running and the battle's own save. The battle system installs its answers when it
// exists; until then no battle runs and no "battle" member is written.
#pragma once

#include <functional>

#include "vlib/vdl_writer.h"

namespace sorvane::data {

struct battle_side_t {
  // True while a battle process holds a battle system.
  std::function<bool()> running;
  // Writes the running battle's members into the root object of the writer; false when nothing
  // was written.
  std::function<bool(vdl::writer_t& object)> save;
};

// Installs the answers (an empty record: no battle).
void set_battle_side(battle_side_t side);

bool battle_running();
// The battle's save into a fresh document; false when no battle runs or it wrote nothing.
bool save_battle(vdl::writer_t& object);

}  // namespace sorvane::data
