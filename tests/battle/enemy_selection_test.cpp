// The enemies' order kept from one selection to the next within a turn, against a full selection made
// afresh after each change a turn can bring between two selections: the order is kept only when the
// enemies that acted led it and nothing it reads changed, and is then the full selection's order.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/turn/enemy_selection.h"
#include "battle/turn/side_lists.h"
#include "data/record_tables.h"

namespace {

using namespace sorvane::battle;
using logic::enemy_facts_t;
using logic::enemy_selection_t;
using cell = sorvane::horizontal_t<int>;

// A kind whose enemies are ordered by their distance to the actor (ordering class 1).
constexpr std::int32_t near_foe = 0x01000310;
constexpr int enemy_side = 2;

class EnemySelection : public battle_test::ai_test_t {
 public:
  EnemySelection() {
    add_unit(data_test::unit(near_foe, 2).set<float>(44, 30.0f).set<std::int32_t>(16, 1));
    sorvane::data::reset_record_tables();
  }
  // A battle of one room with the player at (2, 2) and six enemies, no two side by side, at the
  // squared distances 4, 5, 17, 29, 49 and 68 from it; the lists and selections of a new turn.
  void fresh() {
    kept.reset();  // its list of changed units goes with the old battle
    battle = make();
    floor({"############", "#1111111111#", "#1111111111#", "#1111111111#", "#1111111111#", "############"});
    hero = put_player({2, 2});
    foes.clear();
    for (const cell at : {cell{9, 2}, cell{4, 2}, cell{7, 4}, cell{1, 4}, cell{6, 1}, cell{10, 4}})
      foes.push_back(put_enemy(at, near_foe));
    lists = {};
    acted.clear();
    kept.emplace();
  }

  std::vector<std::int32_t> select(enemy_selection_t& selection) {
    const std::vector<logic::side_unit_t>& list = lists.of_side(*battle, enemy_side, acted);
    std::vector<std::int32_t> ids;
    for (const enemy_facts_t& facts :
         selection.select(*battle, *hero, list, lists.generation(), lists.enemies_marked(), false))
      ids.push_back(facts.entry->id);
    return ids;
  }
  void act(std::int32_t id) {
    acted.insert(id);
    lists.acted(id);
  }
  unit::unit_t& by_id(std::int32_t id) { return *battle->find_unit(id); }
  void leave_map(std::int32_t id) { battle->units.erase(id); }

  std::shared_ptr<unit::player_unit_t> hero;
  std::vector<std::shared_ptr<unit::enemy_unit_t>> foes;
  logic::side_lists_t lists;
  std::set<std::int32_t> acted;
  std::optional<enemy_selection_t> kept;
};

struct change_t {
  std::string name;
  // Given the order of the selection before, changes the battle as the actions between selections may.
  std::function<void(EnemySelection&, const std::vector<std::int32_t>&)> change;
  bool kept;
};

TEST_F(EnemySelection, TheKeptOrderIsTheFullSelectionsOrderAfterEachChange) {
  const std::vector<change_t> changes = {
      {"the leader acted", [](EnemySelection& t, const auto& order) { t.act(order[0]); }, true},
      {"the two leaders acted",
       [](EnemySelection& t, const auto& order) {
         t.act(order[1]);
         t.act(order[0]);
       },
       true},
      {"one behind the leader acted", [](EnemySelection& t, const auto& order) { t.act(order[2]); }, false},
      {"the last stepped next to the actor",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.by_id(order.back()).x = 3;
         t.by_id(order.back()).z = 3;
       },
       false},
      {"a waiting enemy turned",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.by_id(order[3]).dir = 2;
       },
       false},
      {"a waiting enemy's side bits changed",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         unit::unit_t& waiting = t.by_id(order[4]);
         waiting.type = waiting.type ^ 0x100u;
       },
       false},
      {"a waiting enemy took another record",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.by_id(order[4]).set_record(sorvane::data::find_unit_record(battle_test::ai_foe), false);
       },
       false},
      {"a waiting enemy moved without a step",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         logic::ai_of(t.by_id(order[5])).moved.set(t.by_id(order[5]), true);
       },
       false},
      {"a waiting enemy without the passive was given a passive-28 count, which its test clears",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         logic::ai_of(t.by_id(order[5])).passive28_count.set(t.by_id(order[5]), 3);
       },
       true},
      {"the actor moved",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.hero->x = 8;
         t.hero->z = 3;
       },
       false},
      {"a waiting enemy skips its turn",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         logic::ai_of(t.by_id(order[2])).skip_turn.set(t.by_id(order[2]), true);
       },
       false},
      {"the leader acted and left the map",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.leave_map(order[0]);
       },
       true},
      {"a waiting enemy left the map",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.leave_map(order[1]);
       },
       false},
      {"two waiting enemies at one distance from the actor",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.by_id(order[2]).x = 5;  // (5, 3) and (5, 1) are both 10 from (2, 2): the party breaks the tie
         t.by_id(order[2]).z = 3;
         t.by_id(order[3]).x = 5;
         t.by_id(order[3]).z = 1;
       },
       false},
      {"two waiting enemies side by side in the actor's room",
       [](EnemySelection& t, const auto& order) {
         t.act(order[0]);
         t.by_id(order[2]).x = 6;
         t.by_id(order[2]).z = 3;
         t.by_id(order[3]).x = 7;
         t.by_id(order[3]).z = 3;
       },
       false},
  };
  for (const change_t& c : changes) {
    SCOPED_TRACE(c.name);
    fresh();
    EnemySelection& t = *this;
    const std::vector<std::int32_t> before = t.select(*kept);
    ASSERT_EQ(before.size(), foes.size());
    c.change(t, before);
    const std::vector<std::int32_t> after = t.select(*kept);
    enemy_selection_t full;
    EXPECT_EQ(after, t.select(full));
    EXPECT_EQ(kept->kept(), c.kept);
    // A selection after a kept one keeps again when nothing changed, and a fresh one agrees.
    const std::vector<std::int32_t> again = t.select(*kept);
    EXPECT_EQ(again, after);
    enemy_selection_t anew;
    EXPECT_EQ(again, t.select(anew));
  }
}

}  // namespace
