// The level, curse and appraisal effects with their shared miss roll, and the effects that change
// the party's belongings once per use: refining the worn piece, appending to the worn weapon and
// burning one piece of the remains group; and the recall of a valet behind the unit ahead of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "battle/act/action.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/context.h"
#include "battle/logic/target.h"
#include "battle/text/bt_text.h"
#include "core/little_endian.h"
#include "core/random/xorshift.h"
#include "data/items/item_prices.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "log_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using data_test::armour;
using data_test::sword;

constexpr std::int32_t level_cinder = 0x21000062;   // of the remains group
constexpr std::int32_t level_ember = 0x21000063;    // of the remains group too
constexpr std::int32_t level_growing = 0x01000210;  // an enemy whose base HP follows the table below

// An enemy whose base maximum HP at each level comes from a table.
class level_table_enemy_t final : public unit::enemy_unit_t {
 public:
  using unit::enemy_unit_t::enemy_unit_t;
  double base_max_hp() const override {
    const auto found = base.find(level());
    return found == base.end() ? 10.0 : found->second;
  }
  double max_hp() const override { return base_max_hp(); }
  std::map<int, double> base;
};

// A row of the type with the given parameters, the rest unset.
effect_row_t level_row(std::int32_t type, std::initializer_list<std::int32_t> params = {}, float rate = NAN) {
  effect_row_t row{};
  make_builtin_record(row, type, false);
  int i = 0;
  for (const std::int32_t p : params) sorvane::write_le<std::int32_t>(row.data() + 32 + 4 * i++, p);
  if (!std::isnan(rate)) sorvane::write_le<float>(row.data() + 52, rate);
  return row;
}

class LevelEffects : public battle_test::log_test_t {
 protected:
  LevelEffects() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777218": "Kobold", "16777472": "Slime", "553648144": "Sword",
             "553648160": "Armour", "553648225": "Cinder", "553648226": "Ember", "553648129": "Potion" }
      "2": { "3": "<unit> rises.", "4": "<unit> falls.", "104": "<item> is cursed.", "105": "<unit> is stuck.",
             "106": "<item> is freed.", "107": "<unit> is freed.", "110": "<item> burns.", "131": "<item> is known.",
             "132": "<item> +<num>.", "133": "<item> gains.", "134": "<item> becomes <item2>.",
             "187": "Nothing stuck.", "188": "<item> holds.", "189": "Nothing unknown.", "190": "No luck." }
    })"));
    add_unit(data_test::unit(level_cinder, 6).set<std::int32_t>(8, remains_group).set<std::int32_t>(24, 9));
    add_unit(data_test::unit(level_ember, 6).set<std::int32_t>(8, remains_group).set<std::int32_t>(24, 9));
    add_unit(data_test::unit(level_growing, 2).set<float>(44, 10.0f));
  }

  // Runs the row's object once for the user on the target: the hit state given, the step before
  // (when the class has one) and the per-target step; the object is kept for further questions.
  bool run(const effect_row_t& row, const std::shared_ptr<unit::unit_t>& user_unit,
           const std::shared_ptr<unit::unit_t>& target_unit, std::int32_t hit = 2, context_t* context = nullptr) {
    user = std::make_unique<target_t>(user_unit);
    target = std::make_unique<target_t>(target_unit);
    target->side = (target_unit->type & 0xFF00u) != 0 ? 1 : 0;
    kept_row = row;  // the object reads its record for as long as it is kept
    object = make_action(order, *user, context, effect_record_t(kept_row.data()), {});
    targets = {target.get()};
    bool done = false;
    if (auto* before = dynamic_cast<has_global_before_compute_t*>(object.get()))
      done = before->global_before_compute(targets);
    act::subject_t& subject = object->subject_of(*target_unit);
    subject.hit = hit;
    return object->execute(subject, *target, targets) || done;
  }
  bool hits() { return dynamic_cast<has_is_hit_t&>(*object).is_hit(*target); }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& so : order.suborders()) {
      const std::string text = so->describe();
      if (text.find("log") != std::string::npos) out.push_back(text);
    }
    return out;
  }
  std::vector<sorvane::data::item_t>& items() { return sorvane::data::belongings().get_mutable().items; }

  act::action_t order;
  std::unique_ptr<target_t> user;
  std::unique_ptr<target_t> target;
  std::unique_ptr<action_t> object;
  effect_row_t kept_row{};
  target_list targets;
};

TEST_F(LevelEffects, ALevelChangeStopsAtOneAndMissesWhereItCannotChange) {
  // -5 on a level-3 valet gives level 1 and the falling line.
  const auto valet = battle_test::add_party_valets(*battle, 1).front();
  sorvane::data::valets_mutable()[valet->valet_id].level.level = 3;
  const auto hero = add_player();
  EXPECT_TRUE(run(level_row(8, {-5, 4, 9}), hero, valet));
  EXPECT_EQ(valet->level(), 1);
  ASSERT_FALSE(order.suborders().empty());
  EXPECT_NE(order.suborders().back()->describe().find("Kobold[] falls."), std::string::npos)
      << order.suborders().back()->describe();

  // Misses: a class change of 0, a fall at level 1, the player, a record out of the level effects.
  struct miss_t {
    const char* what;
    effect_row_t row;
    bool on_player;
  };
  const auto foe = add_enemy();
  for (const miss_t& m : {miss_t{"no change for an enemy", level_row(8, {3, 0, 3}), false},
                          miss_t{"a fall at level 1", level_row(8, {-1, -1, -1}), false},
                          miss_t{"the player", level_row(8, {1, 1, 1}), true}}) {
    run(m.row, hero, m.on_player ? std::shared_ptr<unit::unit_t>(hero) : std::shared_ptr<unit::unit_t>(foe));
    EXPECT_FALSE(hits()) << m.what;
  }
}

TEST_F(LevelEffects, ARiseAddsTheWholeGainOfTheBaseMaximum) {
  auto grower = std::make_shared<level_table_enemy_t>(battle_test::make_of(*battle, level_growing, 0x100));
  battle->insert_unit(grower);
  grower->base = {{1, 40.6}, {2, 42.1}, {3, 43.0}};
  grower->set_hp(30.0, false);
  const auto hero = add_player();
  EXPECT_TRUE(run(level_row(8, {0, 1, 0}), hero, grower));
  EXPECT_EQ(grower->level(), 2);
  EXPECT_DOUBLE_EQ(grower->hp(), 32.0);  // floor 42.1 - floor 40.6 = 2
  // 42.1 -> 43.0 gains 1.
  EXPECT_TRUE(run(level_row(8, {0, 1, 0}), hero, grower));
  EXPECT_DOUBLE_EQ(grower->hp(), 33.0);
  // A hit state below 2 changes nothing.
  EXPECT_FALSE(run(level_row(8, {0, 1, 0}), hero, grower, 1));
  EXPECT_EQ(grower->level(), 3);
}

TEST_F(LevelEffects, TheMissRollAtOneHalfMissesFromAHalfOnOnTheSidesStream) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  for (const bool enemy_target : {false, true}) {
    const int stream = enemy_target ? 5 : 4;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      sorvane::data::dungeon().get_mutable().stream(stream) = seed;
      std::uint32_t expected = seed;
      const double drawn = sorvane::Xorshift::xorshift_t<32>::draw(expected) / 2147483648.0;
      const effect_row_t row = level_row(36, {}, 0.5f);
      object = make_action(order, *std::make_unique<target_t>(hero), nullptr, effect_record_t(row.data()), {});
      target_t t(enemy_target ? std::shared_ptr<unit::unit_t>(foe) : std::shared_ptr<unit::unit_t>(hero));
      t.side = enemy_target ? 1 : 0;
      EXPECT_EQ(roll_effect_rate(*object, t), drawn >= 0.5 ? 1 : 0) << seed;
      EXPECT_EQ(sorvane::data::dungeon().get().streams[stream - 1], expected);
      EXPECT_EQ(sorvane::data::dungeon().get().streams[(enemy_target ? 4 : 5) - 1] != 0, true);
    }
  }
  // Unset or 1 never misses, 0 always; neither draws.
  sorvane::data::dungeon().get_mutable().stream(4) = 9;
  target_t t(hero);
  for (const auto& [rate, miss] : std::vector<std::pair<float, int>>{{NAN, 0}, {1.0f, 0}, {0.0f, 1}, {-2.0f, 1}}) {
    const effect_row_t row = level_row(36, {}, rate);
    object = make_action(order, t, nullptr, effect_record_t(row.data()), {});
    EXPECT_EQ(roll_effect_rate(*object, t), miss) << rate;
  }
  EXPECT_EQ(sorvane::data::dungeon().get().streams[3], 9u);
}

TEST_F(LevelEffects, CurseAndAppraisalMissWhenThereIsNothingToDo) {
  const auto hero = add_player();
  items() = {data_test::items_test_t::make(sword), data_test::items_test_t::make(data_test::potion, 2)};
  // Item mode with nothing stuck anywhere misses at the hit test, and says so.
  EXPECT_FALSE(run(level_row(9, {0}, 1.0f), hero, hero));
  EXPECT_FALSE(hits());
  EXPECT_EQ(lines().back().find("Nothing stuck.") != std::string::npos, true) << lines().back();
  // Appraisal of one item with everything identified misses; of everything succeeds without lines.
  EXPECT_FALSE(run(level_row(36, {}, 1.0f), hero, hero));
  EXPECT_FALSE(hits());
  const std::size_t before = order.suborders().size();
  EXPECT_TRUE(run(level_row(36), hero, hero));
  EXPECT_EQ(order.suborders().size(), before);
}

TEST_F(LevelEffects, ACurseSticksEveryWornPieceAndFreesOneStuckPieceByItsRoll) {
  const auto hero = add_player();
  items() = {worn(sword, hero->record_id()), worn(armour, hero->record_id()),
             data_test::items_test_t::make(data_test::potion)};
  EXPECT_TRUE(run(level_row(9, {1}), hero, hero));
  EXPECT_TRUE(items()[0].is_cursed());
  EXPECT_TRUE(items()[1].is_cursed());
  EXPECT_EQ(check_curse(*hero, *hero, effect_record_t(level_row(9, {1}).data())), check_result::no_gain);
  EXPECT_EQ(check_curse(*hero, *hero, effect_record_t(level_row(9, {0}).data())), check_result::use);
  EXPECT_EQ(check_curse(*hero, *add_enemy(), effect_record_t(level_row(9, {1}).data())), check_result::use);
  // One stuck piece freed, drawn on the index stream.
  sorvane::data::dungeon().get_mutable().stream(6) = 12345;
  std::uint32_t state = 12345;
  const std::uint32_t index = sorvane::Xorshift::xorshift_t<32>::uniform_below_in(state, 2);
  EXPECT_TRUE(run(level_row(9, {0}, 1.0f), hero, hero));
  EXPECT_FALSE(items()[index].is_cursed());
  EXPECT_TRUE(items()[1 - index].is_cursed());
  EXPECT_EQ(sorvane::data::dungeon().get().streams[5], state);
}

// A recalled valet lands behind the player, the unit ahead of it in the party chain, and joins the
// units whose place the use takes in after its step.
TEST_F(LevelEffects, ARecalledValetLandsBehindTheUnitAheadAndCountsAsMoved) {
  battle_test::put_floor(
      *battle,
      {{"##########", "#11111111#", "#11111111#", "#11111111#", "#11111111#", "#11111111#", "##########"}, {}});
  const auto hero = add_player();
  hero->x = 3;
  hero->z = 3;
  hero->dir = 2;  // facing east: behind it lies the west
  const auto valets = battle_test::add_party_valets(*battle, 1, [](int, unit::unit_make_t& m) {
    m.x = 8;
    m.z = 5;
  });
  displaced_units().clear();
  EXPECT_TRUE(run(level_row(53), valets[0], valets[0]));
  EXPECT_EQ(std::max(std::abs(valets[0]->x - hero->x), std::abs(valets[0]->z - hero->z)), 1);
  ASSERT_EQ(displaced_units().size(), 1u);
  EXPECT_EQ(displaced_units().front(), valets[0]);
  displaced_units().clear();
}

class RefineEffects : public LevelEffects {};

TEST_F(RefineEffects, RefiningStopsAtTheCapAndShowsTheRiseOnly) {
  const auto hero = add_player();
  sorvane::data::item_t blade = worn(sword, hero->record_id());
  blade.set_refinement(97);
  items() = {data_test::items_test_t::make(sword), blade};
  EXPECT_TRUE(run(level_row(14, {5, 7}), hero, hero));
  EXPECT_EQ(items()[1].refinement(), 99);
  EXPECT_EQ(items()[0].refinement(), 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].find("+2."), std::string::npos) << lines()[0];
  // A fall adds no line; a kind the user does not wear is refused.
  EXPECT_TRUE(run(level_row(14, {-10, 7}), hero, hero));
  EXPECT_EQ(items()[1].refinement(), 89);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_FALSE(run(level_row(14, {1, 8}), hero, hero));
}

// The new level is the raised one but never above the cap (btConfig 9, bounded): a level beyond the
// cap comes down to it, and a fall has no floor.
TEST_F(RefineEffects, RefiningNeverLeavesALevelAboveTheCap) {
  const struct {
    const char* name;
    const char* cap;
    std::int32_t before, delta, after;
  } cases[] = {
      {"a huge cap is bounded", "2147483647", 9990, 100, 9999},
      {"a level beyond the cap comes down to it", "99", 150, 1, 99},
      {"a fall from beyond the cap too", "99", 150, -1, 99},
      {"a fall below the negated cap", "99", -95, -10, -105},
  };
  const auto hero = add_player();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put("btConfig", vdlc::compile(std::string("document [ 15 50 1 1 0 100 99 99 99999999 ") + c.cap + " ]"));
    sorvane::battle::bt_config_t::instance().reset();
    sorvane::data::clear_build_up_cost_table();
    sorvane::data::item_t blade = worn(sword, hero->record_id());
    blade.set_refinement(c.before);
    items() = {blade};
    run(level_row(14, {c.delta, 7}), hero, hero);
    EXPECT_EQ(items()[0].refinement(), c.after);
  }
  sorvane::data::clear_build_up_cost_table();
}

// Equal items share a group: the single piece in use is its own group and never burns, whatever
// the stack of its kind beside it.
TEST_F(RefineEffects, CremationSparesTheSinglePieceInUseBesideAStackOfItsKind) {
  const auto hero = add_player();
  context_t used(nullptr, nullptr, nullptr, {}, false);
  used.item = data_test::items_test_t::make(level_cinder, 1);
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    items() = {data_test::items_test_t::make(level_cinder, 3), data_test::items_test_t::make(level_cinder, 1)};
    sorvane::data::dungeon().get_mutable().stream(2) = seed * 2654435761u;
    EXPECT_TRUE(run(level_row(18, {}, 1.0f), hero, hero, 2, &used));
    ASSERT_EQ(items().size(), 2u) << seed;
    EXPECT_EQ(items()[0].count(), 2) << seed;
    EXPECT_EQ(items()[1].count(), 1) << seed;
  }
}

// An item used from the belongings is found by its entry: its last piece never burns, whether the
// index still points at it or the list moved under the use.
TEST_F(RefineEffects, CremationSparesTheLastPieceOfABelongingInUse) {
  const auto hero = add_player();
  std::array<std::uint8_t, 84> bytes{};
  std::memcpy(bytes.data(), &level_cinder, sizeof level_cinder);
  const sorvane::data::skill_record_t cinder(bytes.data());
  for (const std::int32_t index : {0, 5}) {
    SCOPED_TRACE(index);
    items() = {data_test::items_test_t::make(level_cinder, 1)};
    context_t used = context_t::make_with_target(0, &cinder, index);
    EXPECT_TRUE(run(level_row(18, {}, 1.0f), hero, hero, 2, &used));
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].count(), 1);
  }
}

TEST_F(RefineEffects, CremationSparesTheLastPieceInUseAndWeighsStacksByCount) {
  const auto hero = add_player();
  // The only piece is the item being used: nothing burns.
  items() = {data_test::items_test_t::make(level_cinder, 1)};
  context_t used(nullptr, nullptr, nullptr, {}, false);
  used.item = data_test::items_test_t::make(level_cinder, 1);
  EXPECT_TRUE(run(level_row(18, {}, 1.0f), hero, hero, 2, &used));
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0].count(), 1);
  // Without the use it burns.
  EXPECT_TRUE(run(level_row(18, {}, 1.0f), hero, hero));
  EXPECT_TRUE(items().empty());

  // A stack of 3 and a single piece: the stack is drawn three times as often.
  int stack_burnt = 0;
  constexpr int runs = 400;
  for (std::uint32_t seed = 1; seed <= runs; ++seed) {
    items() = {data_test::items_test_t::make(level_cinder, 3), data_test::items_test_t::make(level_ember, 1)};
    sorvane::data::dungeon().get_mutable().stream(2) = seed * 2654435761u;
    std::uint32_t state = seed * 2654435761u;
    const double u = sorvane::Xorshift::xorshift_t<32>::draw(state) / 2147483648.0 * 4.0;
    EXPECT_TRUE(run(level_row(18, {}, 1.0f), hero, hero));
    const bool stack = items().size() == 2 && items()[0].count() == 2;
    EXPECT_EQ(stack, u <= 3.0) << seed;
    stack_burnt += stack ? 1 : 0;
  }
  EXPECT_NEAR(stack_burnt / static_cast<double>(runs), 0.75, 0.06);
  // Only the player burns; a chance of 0 never does.
  items() = {data_test::items_test_t::make(level_cinder, 1)};
  EXPECT_TRUE(run(level_row(18, {}, 1.0f), add_enemy(), hero));
  EXPECT_TRUE(run(level_row(18, {}, 0.0f), hero, hero));
  EXPECT_EQ(items().size(), 1u);
}

}  // namespace
