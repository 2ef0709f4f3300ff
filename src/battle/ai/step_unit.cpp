// One step of a unit: confusion and veering on the dungeon record's move streams, the move itself,
// the stop of a player's step where something comes into view, and the move order.
#include <array>
#include <memory>

#include "app/settings/main_settings.h"
#include "battle/act/move.h"
#include "battle/ai/ai_movement.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/placement.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {

namespace {

constexpr int confusion_passive = 26;
constexpr int veering_passive = 43;

bool is_direction(int direction) { return direction >= 0 && direction < 8; }

// Confusion: a step lost (-2), a random direction other than the facing that the floor allows, or
// the requested one when none does. Draws on both move streams.
int confused_direction(const unit::unit_t& unit, int direction) {
  if (stream_chance(dungeon_stream::move_second, bt_config_double(31, 0.5))) return -2;
  const int start = stream_uniform(dungeon_stream::move_second, 0, 7);
  for (int i = 0; i < 8; ++i) {
    const int d = (start + i) % 8;
    if (d != unit.dir && step_ok(unit, d, 0)) return d;
  }
  return direction;
}

// Veering to one side or the other; a valet only veers onto cells beside the player.
int veered_direction(unit::unit_t& unit, int direction, int kind) {
  if (!is_direction(direction)) return direction;
  if (kind != 1 && !stream_chance(dungeon_stream::move_first, 0.5)) return direction;
  const int side = stream_chance(dungeon_stream::move_second, 0.5) ? -1 : 1;
  const std::shared_ptr<unit::player_unit_t> hero = (unit.type & 0x2u) != 0 ? player(*unit.owner()) : nullptr;
  for (const int d : {stratum::rotate_dir(direction, side), stratum::rotate_dir(direction, -side)}) {
    if (!step_ok(unit, d, 0)) continue;
    if (hero && !is_adjacent(translated(unit.area(), stratum::dir_offset(d)), hero->area())) continue;
    return d;
  }
  return direction;
}

// The band of cells that comes into view ahead of an area after a step in the direction.
stratum::cell_rect_t band_ahead(const stratum::cell_rect_t& a, int direction) {
  switch (direction) {
    case 0:
      return {a.x0 - 1, a.y0 - 1, a.x1 + 1, a.y1};
    case 1:
      return {a.x0 + 1, a.y0 - 1, a.x1 + 1, a.y1 - 1};
    case 2:
      return {a.x0, a.y0 - 1, a.x1 + 1, a.y1 + 1};
    case 3:
      return {a.x0 + 1, a.y0 + 1, a.x1 + 1, a.y1 + 1};
    case 4:
      return {a.x0 - 1, a.y0, a.x1 + 1, a.y1 + 1};
    case 5:
      return {a.x0 - 1, a.y0 + 1, a.x1 - 1, a.y1 + 1};
    case 6:
      return {a.x0 - 1, a.y0 - 1, a.x1, a.y1 + 1};
    case 7:
      return {a.x0 - 1, a.y0 - 1, a.x1 - 1, a.y1 - 1};
    default:
      return {a.x0, a.y0, a.x0, a.y0};
  }
}

stratum::cell_rect_t grown(const stratum::cell_rect_t& a) { return {a.x0 - 1, a.y0 - 1, a.x1 + 1, a.y1 + 1}; }

// An enemy-side unit with HP left whose area meets either grown area.
bool enemy_near(const unit::unit_t& enemy, const stratum::cell_rect_t& now, const stratum::cell_rect_t& before) {
  return enemy_flags(enemy) != 0 && enemy.hp() >= 1.0 &&
         (areas_overlap(enemy.area(), now) || areas_overlap(enemy.area(), before));
}

// Whether the player's step stops: a floor object under it or coming into view ahead, or an enemy
// beside where it stood or now stands (the remembered one first).
bool player_step_stops(system_t& battle, const stratum::cell_rect_t& before, const stratum::cell_rect_t& now,
                       int direction) {
  if (battle.lowers.any_in(now)) return true;
  if (battle.lowers.any_match(band_ahead(now, direction), stops_player_step)) return true;
  const stratum::cell_rect_t a = grown(now);
  const stratum::cell_rect_t b = grown(before);
  std::weak_ptr<unit::unit_t>& memory = remembered_enemy();
  if (const std::shared_ptr<unit::unit_t> known = memory.lock(); known && enemy_near(*known, a, b)) return true;
  memory.reset();
  return battle.any_unit([&](unit::unit_t& other) {
    if (!enemy_near(other, a, b)) return false;
    remember_last_step(other);
    return true;
  });
}

}  // namespace

bool stops_player_step(const unit::lower_t& lower) {
  const auto* trap = dynamic_cast<const unit::ltrap_t*>(&lower);
  return trap == nullptr || !trap->ext;
}

std::weak_ptr<unit::unit_t>& remembered_enemy() {
  static std::weak_ptr<unit::unit_t> memory;
  return memory;
}

void remember_last_step(unit::unit_t& unit) { remembered_enemy() = unit.weak_unit(); }

bool step_unit(act::order_list& orders, unit::unit_t& unit, int kind, int direction, bool no_veer) {
  system_t& battle = *unit.owner();
  const bool is_player = (unit.type & 0x1u) != 0;
  int chosen = direction;
  if (!no_veer && unit.has_passive(confusion_passive) && (!is_player || !battle.main_flag()) &&
      stream_chance(dungeon_stream::move_first, bt_config_double(30, 0.5))) {
    chosen = confused_direction(unit, direction);
    if (chosen == -2) return true;
  } else if (unit.has_passive(veering_passive) && kind != 2) {
    chosen = veered_direction(unit, direction, kind);
  }

  const stratum::cell_rect_t before = unit.area();
  if (is_direction(chosen)) {
    const horizontal_t<int> offset = stratum::dir_offset(chosen);
    unit.dir = chosen;
    unit.x += offset.x;
    unit.z += offset.y;
  }

  bool stop = false;
  std::int32_t order_kind = kind != 0 ? 1 : 0;
  gameid::UNIT_ID regard = 0;
  if (is_player) {
    if (settings::MainSettingValues().GetInt("BtlSkipEnable") == 0)
      stop = player_step_stops(battle, before, unit.area(), chosen);
    order_kind = battle.main_flag() ? 2 : 0;
    if (battle.main_flag()) stop = false;
    regard = unit.id();
  }
  orders.push_back(std::make_shared<act::move_t>(unit, stop, regard, order_kind));
  return true;
}

}  // namespace sorvane::battle::logic
