// The rules engine's two ways into the battle's answers to the camp menus: whether the belonging at
// an index may be carried by an item action, and the preparation of that action (action code -1).
// Each asks a query object made over the battle and its scene node (the node may be absent); making
// it counts as one action.
#pragma once

#include <cstdint>
#include <memory>

namespace sorvane::battle {

class system_t;

// An item action made ready: the user, the floor object thrown for the item, the action skill, the
// item's own action skill and the presentation chain the action continues. The skills are their
// btSkill rows.
struct prepared_item_action_t {
  std::shared_ptr<void> user;
  std::shared_ptr<void> thrown;
  const void* action_skill = nullptr;
  const void* item_skill = nullptr;
  std::shared_ptr<void> chain;
};

bool io_item_check(system_t& battle, std::int32_t index);
bool io_item_command(system_t& battle, std::int32_t index, prepared_item_action_t& out);

}  // namespace sorvane::battle
