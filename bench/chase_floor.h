// The battle of the chase benchmarks: a 60 x 60 floor (a single room of 56 x 55 cells) with the player
// in a corner and enemies of the sample game spread over the room: twenty in a 5 x 4 grid, or any
// other number in the squarest grid that holds them.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"

namespace bench {

struct chase_floor_t {
  std::shared_ptr<sorvane::battle::system_t> battle;
  std::shared_ptr<sorvane::battle::unit::player_unit_t> player;
  std::vector<std::shared_ptr<sorvane::battle::unit::enemy_unit_t>> enemies;
};

// Needs the sample's data files (UseSampleDataFiles).
inline chase_floor_t MakeChaseFloor(int enemy_count = 20) {
  chase_floor_t made;
  made.battle = sorvane::battle::make_battle(false, false);
  sorvane::battle::system_t& battle = *made.battle;
  battle.stratum = std::make_unique<sorvane::stratum::stratum_t>();
  battle.stratum->make_single_room_floor({56, 55}, nullptr, nullptr);
  const auto make = [&battle](std::uint32_t type, int x, int z) {
    sorvane::battle::unit::unit_make_t m;
    m.owner = &battle;
    m.id = battle.next_object_id();
    m.record = sorvane::data::find_unit_record(0x01000100);
    m.type = type;
    m.x = x;
    m.z = z;
    return m;
  };
  made.player = std::make_shared<sorvane::battle::unit::player_unit_t>(make(0x1u, 4, 4));
  battle.insert_unit(made.player);
  // Twenty keep the grid the figures were first taken on; other counts fill the room from (8, 8).
  const int columns = enemy_count == 20 ? 5 : static_cast<int>(std::ceil(std::sqrt(enemy_count)));
  const int rows = (enemy_count + columns - 1) / columns;
  const int first = enemy_count == 20 ? 10 : 8;
  const int step_x = enemy_count == 20 ? 9 : 48 / columns;
  const int step_z = enemy_count == 20 ? 10 : 46 / rows;
  for (int i = 0; i < enemy_count; ++i) {
    auto enemy = std::make_shared<sorvane::battle::unit::enemy_unit_t>(
        make(0x100u, first + (i % columns) * step_x, first + (i / columns) * step_z));
    battle.insert_unit(enemy);
    made.enemies.push_back(enemy);
  }
  return made;
}

}  // namespace bench
