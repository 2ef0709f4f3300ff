// What the saved game state asks of the battle system, which sits above the data model: whether a
// battle is running and the battle's own save. The battle system puts its answers in the slot when it
// starts; until then no battle runs and no "battle" member is written (the true answers of a data
// model without a battle system, so nothing is noted).
#pragma once

#include "core/service_slot.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {

class battle_side_t {
 public:
  virtual ~battle_side_t() = default;
  // True while a battle process holds a battle system.
  virtual bool running() = 0;
  // Writes the running battle's members into the root object of the writer; false when nothing
  // was written.
  virtual bool save(vdl::writer_t& object) = 0;
};

class no_battle_side_t : public battle_side_t {
 public:
  bool running() override { return false; }
  bool save(vdl::writer_t&) override { return false; }
};

ServiceSlot<battle_side_t, no_battle_side_t>& battle_side();

bool battle_running();
// The battle's save into a fresh document; false when no battle runs or it wrote nothing.
bool save_battle(vdl::writer_t& object);

}  // namespace sorvane::data
