// Fixture of the AI tests: a battle on a floor drawn as text, the player, enemies and valets put on
// its cells, and AI turns run with a recording action chooser (every attempt noted, the result given
// by the test).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/ai_turn.h"
#include "battle/ai/warpable.h"
#include "battle/logic/range_table.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_operations.h"
#include "battle/scene/main.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace battle_test {

constexpr std::int32_t ai_foe = 0x01000300;

// Gives the battle a scene node holding a pending relocation (the scene is locked), which the caller
// keeps; unlocked, the battle has no scene node.
inline std::shared_ptr<sorvane::battle::main_t> locked_scene_of(sorvane::battle::system_t& battle, bool locked) {
  battle.scene_link.reset();
  if (!locked) return nullptr;
  auto node = std::make_shared<sorvane::battle::main_t>(battle);
  node->relocation = std::make_unique<sorvane::battle::main_t::relocation_t>();
  battle.scene_link = node;
  return node;
}

class ai_test_t : public battle_test_t {
 protected:
  ai_test_t() {
    add_unit(data_test::unit(ai_foe, 2).set<float>(44, 30.0f));
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
  }

  void floor(std::vector<std::string> rows, std::vector<std::vector<sorvane::horizontal_t<int>>> exits = {}) {
    put_floor(*battle, {std::move(rows), std::move(exits)});
  }
  std::shared_ptr<sorvane::battle::unit::player_unit_t> put_player(sorvane::horizontal_t<int> at) {
    return add_unit_of<sorvane::battle::unit::player_unit_t>(*battle, data_test::player_id, 0x1,
                                                             [at](sorvane::battle::unit::unit_make_t& m) {
                                                               m.x = at.x;
                                                               m.z = at.y;
                                                             });
  }
  std::shared_ptr<sorvane::battle::unit::enemy_unit_t> put_enemy(sorvane::horizontal_t<int> at,
                                                                 std::int32_t race = ai_foe) {
    return add_unit_of<sorvane::battle::unit::enemy_unit_t>(*battle, race, 0x100,
                                                            [at](sorvane::battle::unit::unit_make_t& m) {
                                                              m.x = at.x;
                                                              m.z = at.y;
                                                            });
  }
  std::vector<std::shared_ptr<sorvane::battle::unit::valet_unit_t>> put_valets(
      const std::vector<sorvane::horizontal_t<int>>& at) {
    auto valets =
        add_party_valets(*battle, static_cast<int>(at.size()), [&at](int i, sorvane::battle::unit::unit_make_t& m) {
          m.x = at[static_cast<std::size_t>(i)].x;
          m.z = at[static_cast<std::size_t>(i)].y;
        });
    for (const auto& valet : valets) battle->party_slot[valet->id()] = valet->valet;
    return valets;
  }

  // One AI turn of the unit against the target through the recording chooser.
  int turn(sorvane::battle::unit::unit_t& unit, const std::shared_ptr<sorvane::battle::unit::unit_t>& target, int mode,
           int budget, bool may_act = true, bool may_move = true) {
    sorvane::battle::logic::ai_request_t request{orders, context, unit, mode, target, budget, may_act, may_move};
    request.chooser = &chooser;
    return (unit.type & 0x2u) != 0 ? sorvane::battle::logic::valet_ai(request)
                                   : sorvane::battle::logic::enemy_ai(request);
  }

  void lock_scene(bool locked) {
    locked_scene.reset();
    locked_scene = locked_scene_of(*battle, locked);
  }

  std::shared_ptr<sorvane::battle::system_t> battle = make();
  std::shared_ptr<sorvane::battle::main_t> locked_scene;
  sorvane::battle::act::order_list orders;
  sorvane::battle::logic::ai_step_context_t context;
  // What the chooser answers, and a note per attempt: the keep-facing flag, the unit's alert then and
  // the facing of the warp in progress (-1 for a plain placement).
  int chooser_result = 0;
  struct attempt_t {
    bool keep_facing = false;
    std::int32_t alert = 0;
    std::int32_t warp_facing = -1;
  };
  std::vector<attempt_t> attempts;
  sorvane::battle::logic::action_chooser_t chooser =
      [this](sorvane::battle::unit::unit_t& unit, sorvane::battle::unit::unit_t*, int,
             sorvane::battle::logic::warpable_t& placement, bool keep_facing, sorvane::battle::act::order_list&,
             sorvane::battle::logic::ai_step_context_t&) {
        attempts.push_back({keep_facing, sorvane::battle::logic::ai_of(unit).alert,
                            placement.has_locate() ? placement.second.number : -1});
        return chooser_result;
      };
};

// The AI tests whose enemies strike: the foe's master record holds one skill that hits the cell ahead
// (a plain hit on the other side), with the names and damage lines of the text table; the enemy
// reseed counter starts at 0, so that runs from the same seeds agree.
class striking_foes_test_t : public ai_test_t {
 protected:
  static constexpr std::int32_t strike = 0x10000031;

  striking_foes_test_t() {
    sorvane::battle::logic::reseed_counter() = 0;
    sorvane::battle::bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777218": "Kobold", "16777984": "Slime" }
      "2": { "23": "<unit> takes <num> damage.", "4": "<unit> falls." }
    })"));
    put("btRange", vdlc::compile(R"(document {
      "570425345": { "1": [0, [0,-1], [1,-1]] }
      "570425585": { "1": [0, [0,0]] }
    })"));
    sorvane::data::reset_range_table();
    data_test::record_t master(128, ai_foe);
    master.set(8, strike).set<std::int16_t>(12, 1).set<std::int16_t>(14, 99).set<float>(16, 100.0f);
    put_table("btMaster", 128, {master});
    put_table("btSkill", 84,
              {data_test::record_t(84, strike)
                   .set<std::int32_t>(12, 0x22000001)
                   .set<std::int32_t>(28, 30)
                   .set<std::uint8_t>(80, 0x20)});
    sorvane::data::reset_record_tables();
  }
  ~striking_foes_test_t() override {
    sorvane::battle::bt_text_reset();
    sorvane::data::reset_range_table();
  }
};

}  // namespace battle_test
