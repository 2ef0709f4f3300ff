// Fixture of the battle-log tests: a battle with a player, a valet and an enemy, a btText table whose
// messages say which id they are, and a btMaster row that grants the player and the valet skills by
// level.
#pragma once

#include <memory>
#include <string>

#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/containers.h"
#include "vdlc/vdl_text.h"

namespace battle_test {

constexpr std::int32_t slime = 0x01000100;
constexpr std::int32_t skill_a = 0x10000001;
constexpr std::int32_t skill_b = 0x10000002;
constexpr std::int32_t skill_c = 0x10000003;

class log_test_t : public battle_test_t {
 protected:
  log_test_t() {
    sorvane::battle::bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777218": "Kobold", "16777472": "Slime",
             "268435457": "Fire", "268435458": "Ice", "268435459": "Wind" }
      "2": { "1": "<unit> casts a spell.", "3": "<unit> rises.", "4": "<unit> falls.", "5": "<unit> learns <skill>.",
             "33": "<unit> gains <num> exp.", "229": "<unit> gave <num> exp.",
             "251": "<unit> gains <num> youriki.", "273": "<unit> drops <num> coins.",
             "283": "<unit> feels different." }
    })"));
    add_unit(data_test::unit(slime, 2));
    // Skills by level for the player and the first valet: Fire from 1, Ice from 3, Wind from 5.
    for (const std::int32_t race : {data_test::player_id, data_test::valet_a}) {
      data_test::record_t master(128, race);
      const struct {
        std::int32_t skill;
        std::int16_t first, last;
      } entries[] = {{skill_a, 1, 99}, {skill_b, 3, 99}, {skill_c, 5, 99}};
      for (int i = 0; i < 3; ++i)
        master.set(8 + 12 * i, entries[i].skill).set(12 + 12 * i, entries[i].first).set(14 + 12 * i, entries[i].last);
      masters_.push_back(master);
    }
    put_table("btMaster", 128, masters_);
  }
  ~log_test_t() override { sorvane::battle::bt_text_reset(); }

  std::shared_ptr<sorvane::battle::unit::player_unit_t> add_player() {
    auto p = std::make_shared<sorvane::battle::unit::player_unit_t>(make_of(*battle, data_test::player_id, 0x1));
    battle->insert_unit(p);
    return p;
  }
  std::shared_ptr<sorvane::battle::unit::valet_unit_t> add_valet() {
    sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
    auto m = make_of(*battle, data_test::valet_a, 0x2);
    m.valet_place = 1;
    auto v = std::make_shared<sorvane::battle::unit::valet_unit_t>(m);
    battle->insert_unit(v);
    return v;
  }
  std::shared_ptr<sorvane::battle::unit::enemy_unit_t> add_enemy() {
    auto e = std::make_shared<sorvane::battle::unit::enemy_unit_t>(make_of(*battle, slime, 0x100));
    battle->insert_unit(e);
    return e;
  }

  std::shared_ptr<sorvane::battle::system_t> battle = make();

 private:
  std::vector<data_test::record_t> masters_;
};

}  // namespace battle_test
