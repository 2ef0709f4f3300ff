// The cockpit: the rolling numbers, the valet gauges' relocation (one per sub-step), their removal
// and refill from the dungeon's current-valet slot, the deviltry points (also under the loss), the
// exclamation mark, and the hunger that the TP operation hands the unit's actor.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "actor_fixture.h"
#include "app/files/file_roots.h"
#include "battle/interface/dp_drawer.h"
#include "battle/interface/mp_drawer.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/portraits.h"
#include "battle/interface/rolling_value.h"
#include "battle/interface/status_drawers.h"
#include "battle/interface/valet_relocater.h"
#include "battle/interface/vl_drawer.h"
#include "cockpit_fixture.h"
#include "core/pre_shared.h"
#include "data/deviltry.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"

namespace {

using namespace sorvane;
using namespace sorvane::Interface;
using cockpit_test::cockpit_test_t;

// Here set() returns true when the shown number changes at once and false when it does not. A
// fresh value takes its first number directly. A later number starts a roll that step() carries
// on, unless the second argument asks for a jump.
TEST(RollingValue, SetAndStepFollowTheDistance) {
  rolling_value_t first;
  EXPECT_TRUE(first.set(25, false));
  EXPECT_EQ(first.shown, 25.0);
  EXPECT_FALSE(first.moving);
  rolling_value_t smallest;
  // The lowest 32-bit integer is the exception to the first-number rule: a fresh value does not
  // report it as shown.
  EXPECT_FALSE(smallest.set(INT32_MIN, false));

  rolling_value_t gap;
  gap.set(0, false);
  EXPECT_FALSE(gap.set(100, false));
  EXPECT_TRUE(gap.step(1.0 / 60.0));
  // One 60th of a second covers 7.906 of the 100, a speed of about 474 per second at this
  // distance.
  EXPECT_NEAR(gap.shown, 7.906, 0.001);

  rolling_value_t jump;
  jump.set(0, false);
  EXPECT_TRUE(jump.set(40, true));
  EXPECT_EQ(jump.shown, 40.0);
  // The step after a jump still returns true although the number is already at 40, and only then
  // is moving known to be off. A caller that redraws on true thus gets one more pass.
  EXPECT_TRUE(jump.step(0.01));
  EXPECT_FALSE(jump.moving);

  rolling_value_t small;
  small.set(0, false);
  small.set(1, false);
  // Writing shown directly puts the roll half a unit from its target. One millisecond must then
  // land on exactly 1.0 rather than creep towards it, and the step after that reports nothing left
  // to do.
  small.shown = 0.5;
  EXPECT_TRUE(small.step(0.001));
  EXPECT_EQ(small.shown, 1.0);
  EXPECT_FALSE(small.moving);
  EXPECT_FALSE(small.step(0.001));
}

// In order: party id, level 5, turn 0 of 10, whether to skip the slide, HP 30 of 40.
valet_cockpit_t valet(std::int32_t id, bool at_once = false) { return {id, 5, 0, 10, at_once, 30.0, 40.0}; }

TEST_F(cockpit_test_t, ValetsAddedInOneSubStepRelocateOnceAndAtOnceWins) {
  cockpit.add_valet(valet(3));
  // The cockpit keeps only a weak pointer to the relocater. Holding a strong one here keeps the
  // object alive after it has run, so the later comparisons can tell whether a second one was
  // made.
  const std::shared_ptr<valet_relocater_t> first = cockpit.relocater.lock();
  cockpit.add_valet(valet(1, true));
  // This valet asks for a slide, but the request of valet 1 before it stands: once set, at_once
  // holds for the whole shared relocation.
  cockpit.add_valet(valet(2));
  EXPECT_EQ(cockpit.relocater.lock(), first);
  EXPECT_TRUE(first->at_once);
  ASSERT_NE(cockpit.find_valet(1), nullptr);
  // The gauge exists as soon as it is added, but it waits outside its row until the relocation
  // runs. The deviltry gauge is not made before then either.
  EXPECT_EQ(cockpit.find_valet(1)->translation(), D3DXVECTOR2(-300.0f, -100.0f));
  EXPECT_TRUE(cockpit.dp.expired());

  step();
  EXPECT_FALSE(first->pending);
  EXPECT_FALSE(first->owned());
  // None is in the party: ordered by id, each placed in its row at once.
  for (const std::int32_t id : {1, 2, 3}) {
    const vl_drawer_t* gauge = cockpit.find_valet(id);
    ASSERT_NE(gauge, nullptr);
    // Rows are 26 apart and the first is at 78. The ids 1 to 3 happen to equal the row numbers
    // here, so valet 2 stands at 52 + 52 = 104.
    EXPECT_EQ(gauge->translation(), D3DXVECTOR2(0.0f, 52.0f + 26.0f * static_cast<float>(id))) << id;
    EXPECT_EQ(gauge->move(), nullptr);
  }
  ASSERT_FALSE(cockpit.dp.expired());
  EXPECT_EQ(cockpit.dp.lock()->translation(), D3DXVECTOR2(0.0f, 50.0f));
  EXPECT_EQ(cockpit.dp.lock()->sign, -1);
  EXPECT_EQ(cockpit.dp.lock()->value.target, 0);

  // A live gauge changes in place without a relocation.
  cockpit.add_valet({2, 9, 0, 10, false, 20.0, 50.0});
  // The pointer would lock to a different object if this call had started a new relocation.
  EXPECT_EQ(cockpit.relocater.lock(), first);
  EXPECT_EQ(cockpit.find_valet(2)->level, 9);
  EXPECT_EQ(cockpit.find_valet(2)->hp_max, 50);
}

TEST_F(cockpit_test_t, ASlidingValetEntersFromTheLeft) {
  cockpit.add_valet(valet(4));
  step();
  vl_drawer_t* gauge = cockpit.find_valet(4);
  ASSERT_NE(gauge, nullptr);
  // The first step only puts the gauge at the left end of its row; the slide starts with the next
  // one. Valet 4 gets y 78, the first row, because rows follow the order of the listed gauges and
  // not the id itself.
  EXPECT_EQ(gauge->translation(), D3DXVECTOR2(-300.0f, 78.0f));
  step();
  EXPECT_GT(gauge->translation().x, -300.0f);
  run(3.0);
  EXPECT_EQ(gauge->translation(), D3DXVECTOR2(0.0f, 78.0f));
  EXPECT_EQ(gauge->move(), nullptr);
}

TEST_F(cockpit_test_t, EraseValetSlidesOutOrLeavesAtOnce) {
  cockpit.add_valet(valet(1, true));
  cockpit.add_valet(valet(2, true));
  step();
  cockpit.link_valet_unit(501, 1, true);
  // Weak pointers let the test see when each gauge is really destroyed, which for the sliding one
  // is later than its removal from the cockpit's list.
  std::weak_ptr<vl_drawer_t> sliding = cockpit.valets[1];
  std::weak_ptr<vl_drawer_t> instant = cockpit.valets[2];
  EXPECT_EQ(cockpit.find_valet_by_unit(501), sliding.lock().get());

  cockpit.erase_valet(1, false);
  cockpit.erase_valet(2, true);
  // Erasing a valet twice, or erasing id 0, must be harmless.
  cockpit.erase_valet(2, true);
  cockpit.erase_valet(0, true);
  // Both lookups forget the valet immediately, by id and by unit, even while its gauge is still
  // sliding out. Code that runs during the slide can therefore no longer reach the gauge.
  EXPECT_EQ(cockpit.find_valet(1), nullptr);
  EXPECT_EQ(cockpit.find_valet_by_unit(501), nullptr);
  EXPECT_TRUE(cockpit.valets_by_unit.empty());
  step();
  EXPECT_TRUE(instant.expired());
  ASSERT_FALSE(sliding.expired());
  // After one step the gauge is between its row at 0 and the outside position at -300, so it is
  // still alive and moving.
  EXPECT_LT(sliding.lock()->translation().x, 0.0f);
  EXPECT_GT(sliding.lock()->translation().x, -300.0f);
  run(3.0);
  EXPECT_TRUE(sliding.expired());
}

TEST_F(cockpit_test_t, LinkedValetTurnsActiveAndRestsWithARefill) {
  constexpr std::int32_t id = 7;
  cockpit.add_valet({id, 5, 0, 10, true, 30.0, 40.0});
  step();
  vl_drawer_t* gauge = cockpit.find_valet(id);
  ASSERT_NE(gauge, nullptr);
  EXPECT_TRUE(gauge->resting);
  EXPECT_EQ(gauge->hp_text, nullptr);
  EXPECT_EQ(gauge->turn_group->opacity, 1.0);

  cockpit.link_valet_unit(900, id, true);
  EXPECT_FALSE(gauge->resting);
  ASSERT_NE(gauge->hp_text, nullptr);
  // Linking a unit builds the HP text, which a resting gauge does not have, and hides the turn
  // group in exchange.
  EXPECT_EQ(gauge->hp_text->shown_number(), 30u);
  EXPECT_EQ(gauge->turn_group->opacity, 0.0);
  EXPECT_EQ(gauge->turn.target, 0);

  // A unit without a gauge changes nothing.
  cockpit.link_valet_unit(901, 0, true);
  EXPECT_FALSE(gauge->resting);

  // The dungeon's current valet with HP refills from the slot: turn 3 of 5 (signed 10-bit fields).
  data::set_valet_hp(id, 25.0);
  data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
  // The slot is shared state outside the fixture's cockpit, so it is copied here and put back
  // right after the call that reads it.
  const data::dung2_t::valet_slot_t saved = slot;
  slot.id = id;
  // The turn sits above the low ten bits and the maximum within them: 3 * 1024 + 5 = 3077 is read
  // as turn 3 of 5.
  slot.packed = (3u << 10) | 5u;
  slot.previous = 0;
  // Linking unit 900 to id 0 removes its link, which sends the gauge back to rest and triggers the
  // refill.
  cockpit.link_valet_unit(900, 0, true);
  slot = saved;
  EXPECT_TRUE(gauge->resting);
  EXPECT_EQ(gauge->turn_max, 5);
  EXPECT_EQ(gauge->turn.target, 3);
  EXPECT_EQ(gauge->hp.target, 0);
  EXPECT_EQ(cockpit.find_valet_by_unit(900), nullptr);
}

TEST_F(cockpit_test_t, DeviltryPointsStayWithinTheCap) {
  auto gauge = pre_shared::make_shared<dp_drawer_t>(core, 1.0);
  info::devilinf_t information(0, 0);
  // The highest threshold is deliberately not the last entry: the cap must be the maximum of the
  // list, 100, and not the final 60.
  information.levels = {{30, 1}, {60, 2}, {100, 3}, {60, 4}};
  EXPECT_TRUE(gauge->rebuild(information));
  // Rebuilding from the same information reports no change.
  EXPECT_FALSE(gauge->rebuild(information));
  // The cockpit does not own the gauge through this pointer, so the local variable has to outlive
  // the loop below.
  cockpit.dp = gauge;
  EXPECT_EQ(gauge->cap, 100);

  struct row_t {
    std::int32_t value;
    std::int32_t shown;
  };
  for (const row_t row : {row_t{150, 100}, row_t{-5, 0}, row_t{45, 45}}) {
    cockpit.change_dp(row.value, true);
    // The cockpit keeps the number as given and only the gauge limits it: 150 stays 150 in
    // dp_value but shows as 100, and -5 shows as 0.
    EXPECT_EQ(cockpit.dp_value, row.value);
    EXPECT_EQ(gauge->value.target, row.shown) << row.value;
  }
}

TEST_F(cockpit_test_t, TheExclamationMarkLivesOneSecond) {
  cockpit.pop_exclamation({3, 4});
  // Finds the mark by its draw priority and type. The returned pointer is built on an empty owner,
  // so it does not keep the box alive; look the mark up again after each step instead of storing
  // the result.
  const auto find_mark = [&] {
    std::shared_ptr<widget::image_box_t> found;
    core.draws().for_each([&](draw::node_t& node) {
      if (node.order().priority() == 0x7fff8004)
        if (auto* box = dynamic_cast<widget::image_box_t*>(&node))
          found = std::shared_ptr<widget::image_box_t>(std::shared_ptr<void>(), box);
    });
    return found;
  };
  ASSERT_NE(find_mark(), nullptr);
  EXPECT_EQ(find_mark()->alpha, 0.0);
  step(0.05);
  EXPECT_NEAR(find_mark()->alpha, 0.5, 1e-9);
  EXPECT_FLOAT_EQ(find_mark()->scale.x, 0.25f);
  step(0.2);
  EXPECT_EQ(find_mark()->alpha, 1.0);
  // The steps add up to 0.05 + 0.2 + 0.75 = 1 second, at which the mark must be gone.
  run(0.75, 0.05);
  EXPECT_EQ(find_mark(), nullptr);
}

}  // namespace

namespace {

using namespace sorvane;
using namespace sorvane::Interface;
using cockpit_test::cockpit_test_t;

TEST_F(cockpit_test_t, PortraitsComeFromTheActorRecord) {
  // A game folder with the plain portrait of picture 16 only (the sample's, as built).
  char pattern[] = "/tmp/sorvane_portraits_XXXXXX";
  const std::filesystem::path base = mkdtemp(pattern);
  std::filesystem::create_directories(base / "bmp" / "battle");
  std::filesystem::copy_file(std::filesystem::path(SORVANE_BINARY_DIR) / "game" / "bmp" / "battle" / "ch016.png",
                             base / "bmp" / "battle" / "ch016.png");
  sorvane::files::SetFileRoots({base, base / "user", base / "config"});
  data_test::record_t actor(96, 0x01000010);
  // The picture number is read from offset 8 of the record; 16 becomes the three-digit "ch016".
  actor.set<std::int32_t>(8, 16);
  // An actor whose picture the game folder does not have shows none, resting or not.
  data_test::record_t unpictured(96, 0x01000012);
  unpictured.set<std::int32_t>(8, 999);
  put_table("btActor", 96, {actor, unpictured});
  // This id has no record in the table, unlike 0x01000012 below, which has a record but no picture
  // file. Both give a null portrait.
  EXPECT_EQ(make_portrait(0x01000011, 1.0, {0.0f, 0.0f}), nullptr);
  EXPECT_EQ(make_valet_portrait(0x01000011, true), nullptr);
  EXPECT_EQ(make_portrait(0x01000012, 1.0, {0.0f, 0.0f}), nullptr);
  EXPECT_EQ(make_valet_portrait(0x01000012, true), nullptr);
  EXPECT_EQ(make_valet_portrait(0x01000012, false), nullptr);
  const auto plain = make_portrait(0x01000010, 0.5, {4.0f, 6.0f});
  ASSERT_NE(plain, nullptr);
  // The dot in the searched text matters: it rules out a file name with a letter after the number.
  EXPECT_NE(plain->texture()->path().find("ch016."), std::string::npos) << plain->texture()->path();
  EXPECT_EQ(plain->alpha, 0.5);
  EXPECT_EQ(plain->position, D3DXVECTOR2(4.0f, 6.0f));
  // No "m" picture: the resting portrait is the plain one.
  const auto resting = make_valet_portrait(0x01000010, true);
  ASSERT_NE(resting, nullptr);
  EXPECT_NE(resting->texture()->path().find("ch016."), std::string::npos) << resting->texture()->path();
  // The file roots are global, so they are reset before the folder they point to is deleted.
  sorvane::files::SetFileRoots({});
  std::filesystem::remove_all(base);
}

TEST_F(cockpit_test_t, TheGaugeOperationsReachTheCockpitWhenTheirNodesRun) {
  pc_gauge_t gauge;
  gauge.values = {10.0, 1, 5};
  gauge.maxima = {20.0, 3, 10};
  const node_ptr add = ui.add_pc_gauge(gauge);
  // Making the operation changes nothing; the cockpit is touched only when the driver runs the
  // node.
  EXPECT_EQ(cockpit.pc, nullptr);
  driver::push_into(impl.primary, add);
  driver::push_into(impl.primary, ui.add_valet_cockpit({4, 2, 0, 10, true, 8.0, 16.0}));
  driver::push_into(impl.primary, ui.refresh_valets(300, 4, 1));
  driver::push_into(impl.primary, ui.update_valet(true));
  ASSERT_NE(cockpit.pc, nullptr);
  ASSERT_NE(cockpit.find_valet_by_unit(300), nullptr);
  EXPECT_FALSE(cockpit.find_valet(4)->resting);
  // No step has run yet: the update operation with at_once places the gauge in its row by itself.
  EXPECT_EQ(cockpit.find_valet(4)->translation(), D3DXVECTOR2(0.0f, 78.0f));

  // A maximum of 0 is raised to 1 and a negative value is shown as 0.
  driver::push_into(impl.primary, ui.change_pc_hp(-4.0, 0.0, 1));
  driver::push_into(impl.primary, ui.change_valet_hp(300, 99.0, 16.0, 0));
  // Unit 301 has no gauge. If this reached valet 4, the target checked below would be 1 and not
  // 16, the limit applied to the 99 above.
  driver::push_into(impl.primary, ui.change_valet_hp(301, 1.0, 16.0, 0));
  driver::push_into(impl.primary, ui.change_mp(3, 3));
  driver::push_into(impl.primary, ui.change_tp(0, 10, 10));
  driver::push_into(impl.primary, ui.change_dp(20, true));
  step();
  EXPECT_EQ(cockpit.pc->hp_max, 1);
  EXPECT_EQ(cockpit.pc->hp.shown, 0.0);
  EXPECT_EQ(cockpit.find_valet(4)->hp.target, 16);
  EXPECT_EQ(cockpit.mp->pips.size(), 3u);
  // The TP gauge counts in percent, so 10 of 10 is 100.
  EXPECT_EQ(cockpit.tp->value.target, 100);
  EXPECT_EQ(cockpit.dp_value, 20);
}

TEST_F(cockpit_test_t, ACaptionCommandKeepsItsOwnerUntilTheCommandGoes) {
  auto owner = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = owner;
  // The owner is moved in, leaving the test with only the weak pointer, so its life now depends on
  // the command alone.
  node_ptr command = ui.caption("Look!", std::move(owner), false);
  driver::push_into(impl.primary, command);
  step();
  EXPECT_FALSE(watched.expired());
  command.reset();
  step();
  EXPECT_TRUE(watched.expired());
}

// The TP operation also tells the unit's actor whether it is hungry: below the threshold (btConfig
// 24) the actor loops its HUNGRY motion, at or above it (or with no ratio, 0 of 0) the motion stops.
// There is no TP gauge here: the hunger does not need one.
TEST_F(cockpit_test_t, TheTpOperationStartsAndStopsTheUnitsHungryMotionAtTheThreshold) {
  put_config({{24, 0.25}});
  const auto actor = actor_test::make_actor(impl, 900);
  impl.insert_actor(actor);
  ASSERT_EQ(cockpit.tp, nullptr);
  struct row_t {
    int value;
    int maximum;
    bool hungry;
  };
  // The rows run in order on one actor, so the motion is started and stopped repeatedly. 25 of 100
  // equals the threshold and is not hungry, while 24 is. The last row leaves the actor hungry for
  // the check after the loop.
  for (const row_t row : {row_t{50, 100, false}, row_t{20, 100, true}, row_t{25, 100, false}, row_t{24, 100, true},
                          row_t{0, 0, false}, row_t{0, 100, true}}) {
    const node_ptr node = ui.change_tp(900, row.value, row.maximum);
    driver::push_into(impl.primary, node);
    EXPECT_EQ(actor->hunger != nullptr, row.hungry) << row.value << "/" << row.maximum;
    if (actor->hunger) {
      EXPECT_EQ(actor->hunger->name.str(), "HUNGRY");
    }
  }
  // Another unit's TP leaves this actor's hunger as it is.
  driver::push_into(impl.primary, ui.change_tp(901, 100, 100));
  EXPECT_NE(actor->hunger, nullptr);
}

// A deviltry gauge made while the loss shows takes the loss's opacity (and keeps it once the loss
// has settled); without a loss it is whole.
TEST_F(cockpit_test_t, ADeviltryGaugeMadeUnderTheLossTakesItsOpacity) {
  struct row_t {
    const char* what;
    std::function<void()> loss;
    double opacity;
  };
  // Each loss runs for 0.25 seconds before the gauge is made, by which time the gradual one has
  // reached half opacity.
  const row_t rows[] = {
      {"no loss", [] {}, 1.0},
      {"a loss shown at once", [&] { cockpit.show_loss(true, true); }, 0.0},
      {"a loss under way", [&] { cockpit.show_loss(true, false); }, 0.5},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.what);
    row.loss();
    run(0.25, 0.05);
    // Flushing the relocation is what creates the deviltry gauge.
    cockpit.flush_relocation(true, true);
    const std::shared_ptr<dp_drawer_t> gauge = cockpit.dp.lock();
    ASSERT_NE(gauge, nullptr);
    EXPECT_NEAR(gauge->loss_alpha, row.opacity, 1e-9);
    run(0.1, 0.05);
    // Only the settled loss is checked again, since the gradual one is still changing the opacity
    // during this run.
    if (row.opacity == 0.0) {
      EXPECT_EQ(gauge->loss_alpha, 0.0);
    }
    // The next row makes its gauge anew, under its own loss.
    cockpit.show_loss(false, true);
    run(0.1, 0.05);
    // The old gauge has to be gone before the next row, or the flush would find it instead of
    // making a new one.
    gauge->suicide();
    step();
  }
}

// The valet gauge operations find the gauge by the valet's unit or by its party id: a linked unit
// and a listed id reach it, an unlinked unit, an unlisted id and id 0 change nothing.
TEST_F(cockpit_test_t, AValetGaugeIsFoundByItsUnitOrByItsPartyId) {
  struct row_t {
    const char* name;
    // A function rather than a finished node, so that each operation is made after the gauge has
    // been reset for its row.
    std::function<node_ptr()> operation;
    bool reaches;
  };
  const row_t rows[] = {
      {"HP by unit", [&] { return ui.change_valet_hp(300, 9.0, 16.0, 0); }, true},
      {"HP by an unlinked unit", [&] { return ui.change_valet_hp(301, 9.0, 16.0, 0); }, false},
      {"HP by id", [&] { return ui.change_valet_hp_at(4, 9.0, 16.0); }, true},
      {"HP by id 0", [&] { return ui.change_valet_hp_at(0, 9.0, 16.0); }, false},
      {"level by unit", [&] { return ui.change_valet_level(300, 7); }, true},
      {"level by id", [&] { return ui.change_valet_level_at(4, 7); }, true},
      {"level by an unlisted id", [&] { return ui.change_valet_level_at(5, 7); }, false},
      {"turn by id", [&] { return ui.change_valet_turn(4, 30, 60); }, true},
      {"turn by unit", [&] { return ui.show_valet_turn(300, 30, 60); }, true},
      {"turn by an unlinked unit", [&] { return ui.show_valet_turn(4, 30, 60); }, false},
  };
  driver::push_into(impl.primary, ui.add_valet_cockpit({4, 2, 0, 10, true, 8.0, 16.0}));
  driver::push_into(impl.primary, ui.refresh_valets(300, 4, 1));
  vl_drawer_t* gauge = cockpit.find_valet(4);
  ASSERT_NE(gauge, nullptr);
  for (const row_t& row : rows) {
    // The reset values 8, 2 and 0 differ from the 9, 7 and 30 the operations write, so a change in
    // one field is enough to prove that the gauge was reached.
    gauge->hp.target = 8;
    gauge->level = 2;
    gauge->turn.target = 0;
    // The unlinked-unit turn row passes 4, which is a listed party id but not a linked unit, so it
    // also proves that the two kinds of key are not mixed.
    const node_ptr node = row.operation();
    EXPECT_EQ(gauge->hp.target, 8) << row.name << ": nothing before the node runs";
    driver::push_into(impl.primary, node);
    const bool changed = gauge->hp.target == 9 || gauge->level == 7 || gauge->turn.target == 30;
    EXPECT_EQ(changed, row.reaches) << row.name;
  }
}

}  // namespace

namespace {

using cockpit_test::cockpit_test_t;

TEST_F(cockpit_test_t, APendingRelocationOutlivingTheCockpitDoesNothing) {
  cockpit.add_valet({5, 1, 0, 10, false, 4.0, 8.0});
  const std::weak_ptr<sorvane::Interface::valet_relocater_t> pending = cockpit.relocater;
  impl.cockpit.reset();
  // The relocater survives the cockpit, so something else still owns it. Its pending flag must be
  // cleared by then, because the next step still visits it before letting it go.
  ASSERT_FALSE(pending.expired());
  EXPECT_FALSE(pending.lock()->pending);
  step();
  EXPECT_TRUE(pending.expired());
}

}  // namespace
