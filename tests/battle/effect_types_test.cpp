// Every effect type of the class table against a recording presentation: each type makes an object
// of its class (the others none), and the object's stages run over a small party and an enemy on a
// floor without throwing and without leaving a NaN HP behind. The sample game's own rows of the
// regroup and the short effects make their classes too.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <typeindex>

#include "battle/act/action.h"
#include "battle/actions/effect_classes.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "data/record_tables.h"
#include "floor_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

using battle_test::race;

// The class each type makes.
const std::map<int, std::type_index>& effect_type_classes() {
  // Numbers left out, such as 0, 1, 10, 12 and 33, are expected to make nothing. A type added to
  // the factory needs its row here too, or the test's null check fails for it.
  static const std::map<int, std::type_index> table{
      {2, typeid(attack_t)},
      {3, typeid(repair_t)},
      {4, typeid(condition_t)},
      {5, typeid(refresh_t)},
      {6, typeid(balloon_t)},
      {7, typeid(warp_t)},
      {8, typeid(level_t)},
      {9, typeid(curse_t)},
      {11, typeid(capture_t)},
      {13, typeid(call_t)},
      {14, typeid(refine_t)},
      {15, typeid(append_t)},
      {16, typeid(detector_t)},
      {17, typeid(retreat_t)},
      {18, typeid(cremation_t)},
      {19, typeid(remove_t)},
      {20, typeid(dash_t)},
      {21, typeid(knockback_t)},
      {22, typeid(combine_t)},
      {23, typeid(oust_t)},
      {24, typeid(mutant_t)},
      {25, typeid(rev_log_t)},
      {26, typeid(down_mtg_t)},
      {27, typeid(forget_map_t)},
      {28, typeid(inflict_t)},
      {29, typeid(forget_item_t)},
      {30, typeid(hit_t)},
      {31, typeid(alert_t)},
      {32, typeid(drop_items_t)},
      {34, typeid(sacrifice_t)},
      {35, typeid(add_zone_t)},
      {36, typeid(appraise_t)},
      {37, typeid(steal_t)},
      {38, typeid(req_step_t)},
      {41, typeid(e_summon_t)},
      {42, typeid(absorb_t)},
      {47, typeid(greed_t)},
      {49, typeid(swap_t)},
      {51, typeid(walk_t)},
      {52, typeid(dealert_t)},
      {53, typeid(recall_t)},
      {54, typeid(restorative_t)},
      {55, typeid(repos_valet_t)},
      {56, typeid(loss_t)},
      {58, typeid(add_tp_t)},
      {59, typeid(add_trap_t)},
      {61, typeid(copy_conditions_t)},
      {62, typeid(take_t)},
      {63, typeid(add_trap_fr_t)},
      {65, typeid(usage_rate_t)},
      {66, typeid(add_trap_ex_t)},
      {67, typeid(jamming_t)},
      {68, typeid(drop_equip_t)},
      {69, typeid(message_t)},
      {70, typeid(unequip_t)},
  };
  return table;
}

// A party of two and one foe in a single battle. The shared pointers keep the three units alive
// even when an effect takes them out of the battle's own map.
class EffectTypes : public battle_test::battle_test_t {
 protected:
  // The battle member is already made when this body runs. The race's row and the player's
  // variable are set before place_units, because the units are made from them.
  EffectTypes() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    sorvane::data::set_int_var(0, data_test::player_id);
    // A 7 by 7 floor whose border is '#', leaving a 5 by 5 inside. The units at (3, 3), (2, 3) and
    // (3, 2) stand well within it, next to one another.
    battle_test::put_floor(*battle,
                           {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
    place_units();
  }
  // The player, a valet beside it and a foe, made anew: units read their rows from the tables as
  // loaded when they are made, so a test that reloads them places the units again.
  void place_units() {
    // Without this the units of an earlier call would stay in the battle beside the new ones.
    battle->units.clear();
    hero = std::make_shared<unit::player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    hero->x = 3;
    hero->z = 3;
    battle->insert_unit(hero);
    // The callback sets the cell before the valet is made, and front() takes the one valet asked
    // for.
    valet = battle_test::add_party_valets(*battle, 1, [](int, unit::unit_make_t& m) {
              m.x = 2;
              m.z = 3;
            }).front();
    auto m = battle_test::make_of(*battle, race, 0x100);
    m.x = 3;
    m.z = 2;
    foe = std::make_shared<unit::enemy_unit_t>(m);
    battle->insert_unit(foe);
  }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::valet_unit_t> valet;
  std::shared_ptr<unit::enemy_unit_t> foe;
};

TEST_F(EffectTypes, EveryTypeMakesItsClassAndItsStagesRun) {
  // The loop runs one past the table's last type, 70, so that 71 is checked to make nothing as
  // well.
  for (int type = 0; type <= 71; ++type) {
    act::action_t order;
    order.user.emplace(*hero, 0, 0);
    order.system = battle.get();
    // The record is built from these zeroed bytes, which are declared in the loop so that nothing
    // carries over from the type before.
    effect_row_t bytes{};
    make_builtin_record(bytes, type, false);
    const effect_record_t record(bytes.data());
    target_t user(hero);
    // owned holds the targets' lifetime, while targets lists the same objects as the plain
    // pointers the stages take. Both must outlive the calls below.
    std::vector<std::unique_ptr<target_t>> owned;
    target_list targets;
    for (const std::shared_ptr<unit::unit_t>& unit :
         std::initializer_list<std::shared_ptr<unit::unit_t>>{foe, valet, hero}) {
      owned.push_back(target_t::make_for(unit));
      targets.push_back(owned.back().get());
    }
    const std::unique_ptr<action_t> made = make_action(order, user, nullptr, record, {});
    const auto expected = effect_type_classes().find(type);
    // A type without a row must give null, and there is then no object whose stages could run.
    if (expected == effect_type_classes().end()) {
      EXPECT_EQ(made, nullptr) << "type " << type;
      continue;
    }
    ASSERT_NE(made, nullptr) << "type " << type;
    // typeid gives the dynamic class for a reference to a polymorphic object; applied to the
    // pointer it would name the pointer's own type.
    const action_t& object = *made;
    EXPECT_EQ(std::type_index(typeid(object)), expected->second) << "type " << type;
    // The stages run in a fixed order: the global one before, then the hit test and execute for
    // each target, then the global one after. The casts skip a stage whose interface the class
    // does not have.
    EXPECT_NO_THROW({
      if (auto* before = dynamic_cast<has_global_before_compute_t*>(made.get())) before->global_before_compute(targets);
      for (target_t* target : targets) {
        act::subject_t& subject = made->subject_of(target->unit());
        if (auto* hit = dynamic_cast<has_is_hit_t*>(made.get())) hit->is_hit(*target);
        // Set after is_hit, whose result is ignored, so execute runs with the same hit value for
        // every target whatever the test decided.
        subject.hit = 2;
        made->execute(subject, *target, targets);
      }
      if (auto* after = dynamic_cast<has_global_after_compute_t*>(made.get())) after->global_after_compute(targets, 2);
    }) << "type "
       << type;
    // The units are shared by all the types, so HP changes add up over the loop, and a NaN is
    // reported at the first type that leaves one. Empty entries of the map are passed over.
    for (const auto& [id, unit] : battle->units) {
      if (unit) {
        EXPECT_FALSE(std::isnan(unit->hp())) << "type " << type;
      }
    }
  }
}

TEST_F(EffectTypes, TheSampleRowsOfTheRegroupAndTheShortEffectsMakeTheirClasses) {
  // The order matters: the sample data is chosen, the record tables are reset, and then the units
  // are made again from the new rows.
  use_sample_game_data();
  sorvane::data::reset_record_tables();
  place_units();
  const std::map<std::int32_t, std::type_index> rows{
      {0x22001400, typeid(repos_valet_t)}, {0x22001401, typeid(repos_valet_t)}, {0x22001402, typeid(absorb_t)},
      {0x22001403, typeid(sacrifice_t)},   {0x22001404, typeid(message_t)},     {0x22001405, typeid(rev_log_t)},
      {0x22001406, typeid(req_step_t)},    {0x22001407, typeid(combine_t)},
  };
  // The order has neither user nor system here, unlike in the test above, because the objects are
  // made but their stages are not run.
  act::action_t order;
  target_t user(hero);
  for (const auto& [id, made_class] : rows) {
    const sorvane::data::skill_record_t row = sorvane::data::find_skill_record_by_id(id);
    // Stops the test at a missing row, before an effect record is built from it.
    ASSERT_TRUE(row) << std::hex << id;
    const std::unique_ptr<action_t> made = make_action(order, user, nullptr, effect_record_t(row), {});
    ASSERT_NE(made, nullptr) << std::hex << id;
    const action_t& object = *made;
    EXPECT_EQ(std::type_index(typeid(object)), made_class) << std::hex << id;
  }
  // The drain's factor and its use of the damage dealt.
  const effect_record_t drain(sorvane::data::find_skill_record_by_id(0x22001402));
  // The row's first parameter is read as a float, 0.5, while the second is left unset.
  EXPECT_EQ(drain.fparam(0), 0.5f);
  EXPECT_EQ(drain.param(1), unset_param);
  EXPECT_EQ(effect_record_t(sorvane::data::find_skill_record_by_id(0x22001401)).param(0), saved_formation_id);
}

}  // namespace
