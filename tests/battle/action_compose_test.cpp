// The composer of an action's presentation on the recording double over a hand-stepped core: every
// figure's animation has fixed times (kinds 1, 3, 5 and 7 at 0.1, 0.3, 0.5 and 1.0 s), so that the
// camera, the turn, the user's animation, the sounds, the remarks and the barriers the action
// leaves can be timed; a probe sub-order reads the timing record the sub-orders are given.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "app/settings/main_settings.h"
#include "battle/act/action.h"
#include "battle/act/stage.h"
#include "motion_fixture.h"

namespace {

namespace act = sorvane::battle::act;
using sorvane::driver::push;

// Times on the double are those of the sub-step that started the command: the action's start and
// its parallel timeline each take a step to begin, and a wait may end a step after its time.
constexpr double compose_tolerance = 0.035;
constexpr std::int32_t no_turn_motion = 0x23000005;

// Keeps the timing record the composer hands its sub-orders.
class timing_probe_t final : public act::suborder_t {
 public:
  explicit timing_probe_t(act::timing_t* out) : out_(out) {}
  void execute(sorvane::Interface::interface_t&, act::stage_t&, const act::timing_t& timing) override {
    *out_ = timing;
  }
  void execute_at(sorvane::Interface::interface_t&, const std::shared_ptr<sorvane::driver::node_t>&) override {}
  double moment(const act::timing_t&) const override { return 0.0; }
  std::string describe() const override { return "timing probe"; }

 private:
  act::timing_t* out_;
};

class Compose : public battle_test::motion_test_t {
 protected:
  Compose() {
    act::warp_counter() = 0;
    set_anime(0.1, 0.3, 0.5, 1.0);
    ui.top = {1.0f, 4.0f};
  }

  void set_anime(double l, double h, double d, double total) {
    ui.anime.l = l;
    ui.anime.h = h;
    ui.anime.d_prime = d;
    ui.anime.total = total;
  }

  // The use of the unit with a skill record whose bytes are given as (offset, value) pairs.
  act::action_t& use(sorvane::battle::unit::unit_t& user, std::uint8_t flags,
                     std::initializer_list<std::pair<int, std::uint8_t>> bytes = {}, std::int32_t warp = 0) {
    skill_ = data_test::record_t(84, 0x22000001);
    for (const auto& [offset, value] : bytes) skill_.set<std::uint8_t>(offset, value);
    const act::user_t record(user, 0, 0);
    action = std::make_unique<act::action_t>(record, warp, flags, sorvane::data::skill_record_t(skill_.bytes().data()),
                                             nullptr);
    action->user->direction = user.dir;
    action->push_owned(std::make_unique<timing_probe_t>(&composed));
    return *action;
  }

  void compose_and_run(double seconds) {
    action->compose(context);
    run(seconds);
  }
  // Lets the next action start by itself, not behind the barriers the last one left.
  void forget_barriers() {
    context.barrier.reset();
    context.secondary_barrier.reset();
  }

  // The time at which the barrier lets a command behind it start.
  double released_at(const act::position_t& barrier, double seconds) {
    auto node = std::dynamic_pointer_cast<sorvane::driver::node_t>(barrier);
    EXPECT_TRUE(node);
    if (!node) return NAN;
    sorvane::driver::push_into(impl.secondary, node);
    push(node, ui.footer(0, "released"));
    run(seconds);
    return time_of("footer 0 released");
  }

  act::timing_t composed;

 private:
  data_test::record_t skill_{84, 0x22000001};
};

TEST_F(Compose, ThePlayersBasicAttackWithoutAMotionEntry) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& foe = *unit_at(4, 3);
  use(player, 0x3);
  act::subject_t& hit = target(foe, 2);
  act::add_stat_change(hit, 20.0, 12.0, 0, 20.0, -8.0);
  action->compose(context);
  const double barrier = released_at(context.barrier, 1.5);
  const std::string foe_id = std::to_string(foe.id()), player_id = std::to_string(player.id());

  // The camera goes to the player at once, the figure turns and plays "ATTACK0" for kind 7.
  EXPECT_NEAR(time_of("end_regard"), 0.0, compose_tolerance);
  EXPECT_NEAR(time_of("camera_point 3 3 4 4"), 0.0, compose_tolerance);
  EXPECT_NEAR(time_of("turn_actor " + player_id + " 2 0 0"), 0.0, compose_tolerance);
  EXPECT_NEAR(time_of("passive " + player_id + " ATTACK0 1 1"), 0.0, compose_tolerance);
  // The result at the hit time (kind 4 = 0.5); the barrier ends at kind 7 of the main timeline.
  EXPECT_NEAR(time_of("hp_effect_between 4 3 5 4 4 3 5 4 " + foe_id), 0.5, compose_tolerance);
  EXPECT_NEAR(barrier, 1.0, compose_tolerance);
  EXPECT_FALSE(context.camera_pending);
  EXPECT_EQ(composed.kind1_time, 0.1);
  EXPECT_EQ(composed.kind3_time, 0.3);
  EXPECT_EQ(composed.kind4_time, 0.5);
  EXPECT_EQ(composed.kind5_time, 0.5);
  EXPECT_EQ(composed.kind7_time, 1.0);
  EXPECT_EQ(composed.follow_time, 0.5);
  ASSERT_EQ(action->subjects.size(), 1u);
  EXPECT_EQ(action->subjects[0], &hit);
}

TEST_F(Compose, AComputerUnitsSkillFramesUserAndTargetsAndLeavesTheCameraPending) {
  auto& foe = *unit_at(3, 3);
  auto& player = *unit_at(5, 3, battle_test::small_kind, 0x1, 2);
  use(foe, 0x3, {{82, 0x02}, {83, 0x20}});
  target(player, 2);
  compose_and_run(1.5);
  const std::string foe_id = std::to_string(foe.id());

  // The sphere over (3, 2, 3) and (5, 2, 3): its centre's grid point (4, 3) at height 2.
  EXPECT_NEAR(time_of("camera_to_value 4:3 2"), 0.0, compose_tolerance);
  // Both timelines start 0.3 s later.
  EXPECT_NEAR(time_of("turn_actor " + foe_id + " 4 1 0"), 0.3, compose_tolerance);
  EXPECT_NEAR(time_of("passive " + foe_id), 0.3, compose_tolerance);
  EXPECT_TRUE(context.camera_pending);
  EXPECT_EQ(context.camera_point.x0, 5);  // the player's cells after the action
  EXPECT_EQ(context.camera_point.y0, 3);
}

TEST_F(Compose, WithoutFramingTheSkillOnlyEndsTheRegardAndStillWaits) {
  auto& foe = *unit_at(3, 3);
  auto& player = *unit_at(5, 3, battle_test::small_kind, 0x1, 2);
  use(foe, 0x3, {{82, 0x02}, {83, 0x20}}).camera_framing = false;  // the player has passive 29
  target(player, 2);
  compose_and_run(1.5);

  EXPECT_NEAR(time_of("end_regard"), 0.0, compose_tolerance);
  EXPECT_TRUE(std::isnan(time_of("camera_to_value")));
  EXPECT_TRUE(std::isnan(time_of("camera_point")));
  EXPECT_NEAR(time_of("turn_actor"), 0.3, compose_tolerance);
  EXPECT_TRUE(context.camera_pending);
}

TEST_F(Compose, AUseWithoutATurnHasNoTimingAndItsOwnSound) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  use(player, 0x3).motion_id = no_turn_motion;
  compose_and_run(0.5);

  EXPECT_TRUE(std::isnan(time_of("turn_actor")));
  EXPECT_NEAR(time_of("play_se ef014 1"), 0.0, compose_tolerance);
  EXPECT_EQ(composed.kind1_time, 0.0);
  EXPECT_EQ(composed.kind2_time, 0.0);
  EXPECT_EQ(composed.kind3_time, 0.0);
  EXPECT_EQ(composed.kind7_time, 0.0);
  // The hit falls just after kind 3.
  EXPECT_EQ(composed.kind5_time, std::nextafter(0.0, 1.0));
  EXPECT_EQ(composed.kind4_time, composed.kind5_time);
}

TEST_F(Compose, AThrowOfFourCellsAtPaceOneHalfFliesForOnePointTwoOneSeconds) {
  put("btMotion", vdlc::compile(R"(document { "587202563": { "0": ["THROW"] } })"));
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& stone = *unit_at(3, 3);
  auto& foe = *unit_at(7, 3);
  use(player, 0x3);
  target(foe, 2);
  action->throw_record = std::make_unique<act::throw_t>();
  act::throw_t& flight = *action->throw_record;
  flight.unit = stone.id();
  flight.distance = 4.0f;
  flight.pace = 0.5f;
  flight.from = {3, 3};
  flight.landing = flight.rest = {7, 3};
  compose_and_run(2.0);

  const double seconds = std::pow(3.0, 2.0 / 3.0) * 0.5 + 0.17;
  EXPECT_NEAR(seconds, 1.2100, 0.0001);
  EXPECT_EQ(composed.aux_time, seconds);
  EXPECT_EQ(composed.kind2_time, 0.1);  // the release keeps the old kind 1
  const double hit = 0.1 + seconds;
  EXPECT_EQ(composed.kind1_time, hit);
  EXPECT_EQ(composed.kind3_time, hit);
  EXPECT_EQ(composed.kind5_time, std::nextafter(hit, 2.0));
  EXPECT_GT(composed.kind6_time, hit);
  EXPECT_EQ(composed.kind7_time, composed.kind6_time);
  EXPECT_EQ(composed.follow_time, composed.kind5_time - hit + 0.1);
  EXPECT_NEAR(time_of("passive " + std::to_string(player.id()) + " THROW"), 0.0, compose_tolerance);
  EXPECT_NEAR(time_of("set_actor_height " + std::to_string(stone.id()) + " 3"), 0.1, compose_tolerance);
  EXPECT_NEAR(time_of("fly " + std::to_string(stone.id()) + " 7,3 1.21"), 0.1, compose_tolerance);
}

TEST_F(Compose, OnlyTheLastUseOfASequenceKeepsAHitAfterTheEnd) {
  set_anime(0.1, 0.3, 1.2, 1.0);
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& foe = *unit_at(4, 3);
  for (const auto& [flags, kind5] : {std::pair<std::uint8_t, double>{0x1, 1.0}, {0x3, 1.2}}) {
    forget_barriers();
    use(player, flags);
    target(foe, 2);
    action->compose(context);
    EXPECT_EQ(composed.kind5_time, kind5) << int{flags};
  }
  // The last one's hit unit stays busy until kind 5.
  EXPECT_NEAR(released_at(context.barrier, 1.6), 1.2, compose_tolerance);
}

TEST_F(Compose, AUserWhoseTargetsAllMissedSaysLineThreeAtKindSix) {
  add_unit(data_test::unit(0x01000202, 2).set<std::uint8_t>(70, 0x20));
  auto& player = *unit_at(3, 3, 0x01000202, 0x1, 2);
  auto& first = *unit_at(4, 3);
  auto& second = *unit_at(2, 3);
  use(player, 0x3);
  target(first, 0);
  target(second, 0);
  compose_and_run(1.5);
  EXPECT_NEAR(time_of("speak_subject 16777730 0 3 0"), 1.0, compose_tolerance);

  // One target hit: no remark.
  actors.timeline.clear();
  forget_barriers();
  use(player, 0x3);
  target(first, 2);
  target(second, 0);
  compose_and_run(1.5);
  EXPECT_TRUE(std::isnan(time_of("speak_subject 16777730 0 3")));
}

TEST_F(Compose, AValetsActionHoldsTheSecondaryBarrierAfterItsFollowTime) {
  set_anime(0.1, 0.3, 0.8, 1.0);
  auto& valet = *unit_at(3, 3, battle_test::small_kind, 0x2, 2);
  auto& foe = *unit_at(4, 3);
  use(valet, 0x3);
  target(foe, 2);
  action->compose(context);
  EXPECT_NEAR(released_at(context.secondary_barrier, 1.5), 1.2, compose_tolerance);  // follow 0.8 + 0.4

  // With a warp: 0.005 s after the follow time.
  forget_barriers();
  actors.timeline.clear();
  act::action_t& warping = use(valet, 0x3, {}, 7);
  target(foe, 2);
  const double start = actors.now;
  warping.compose(context);
  EXPECT_NEAR(released_at(context.secondary_barrier, 1.5) - start, 0.805, compose_tolerance);

  // An enemy's action leaves none.
  forget_barriers();
  use(foe, 0x3);
  action->compose(context);
  EXPECT_FALSE(context.secondary_barrier);
}

TEST_F(Compose, HoldingTheSkipKeyIsRefusedUntilAfterTheActionUnlessSkippingIsAllowed) {
  sorvane::settings::MainSettings& values = sorvane::settings::MainSettingValues();
  const DWORD saved = values.Get("BtlSkipEnable");
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  for (const DWORD allowed : {0u, 1u}) {
    values.Set("BtlSkipEnable", allowed);
    forget_barriers();
    use(player, 0x3);
    action->compose(context);
    run(0.1);
    EXPECT_EQ(core.state().hold_front_alive(), allowed == 0) << allowed;
    run(1.0);  // 1.1 s
    EXPECT_EQ(core.state().hold_front_alive(), allowed == 0) << allowed;
    run(0.2);  // past max(kind 7, kind 5) + 0.2
    EXPECT_FALSE(core.state().hold_front_alive()) << allowed;
  }
  values.Set("BtlSkipEnable", saved);
}

TEST_F(Compose, TheWarpCounterCountsConsecutiveWarpingActions) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  std::vector<std::int32_t> sequences;
  for (const std::int32_t warp : {7, 7, 0}) {
    act::action_t& made = use(player, 0x3, {}, warp);
    made.compose(context);
    sequences.push_back(made.warp ? made.warp->sequence : -1);
  }
  EXPECT_EQ(sequences, (std::vector<std::int32_t>{0, 1, -1}));
  EXPECT_EQ(act::warp_counter(), 0);
}

// The warp a use makes for its user takes its route from the user's record when it is composed:
// from the cells it stood on to those the rules moved it to, both facing its direction, and the
// run's release of the token brings it in; a route already given stays.
TEST_F(Compose, AWarpingUseRunsFromTheCellsItLeftToTheCellsItWasMovedTo) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 6);
  act::action_t& warping = use(player, 0x3, {}, 7);
  warping.user->cells_after = {8, 2, 9, 3};
  ASSERT_TRUE(warping.warp);
  EXPECT_FALSE(warping.warp->route);
  warping.compose(context);
  const auto& route = warping.warp->route;
  ASSERT_TRUE(route);
  EXPECT_EQ(route->origin, (sorvane::horizontal_t<int>{3, 3}));
  EXPECT_EQ(route->departure_direction, 6);
  EXPECT_EQ(route->destination, (sorvane::horizontal_t<int>{8, 2}));
  EXPECT_EQ(route->arrival_direction, 6);
  EXPECT_TRUE(warping.warp->arrive);
  EXPECT_EQ(warping.warp->unit, player.id());

  forget_barriers();
  act::action_t& given = use(player, 0x3, {}, 7);
  const auto own = std::make_shared<sorvane::Interface::warp_route_t>();
  given.warp->route = own;
  given.compose(context);
  EXPECT_EQ(given.warp->route, own);
  EXPECT_FALSE(given.warp->arrive);
}

TEST_F(Compose, AnActionThatAsksForItIsKeptByTheBattleUntilTheNext) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  const act::user_t user(player, 0, 0);
  data_test::record_t plain(84, 0x22000001);
  data_test::record_t noted(84, 0x22000002);
  noted.set<std::uint8_t>(77, 0x10);

  act::action_t::make(user, 0, 0x3, sorvane::data::skill_record_t(plain.bytes().data()), nullptr);
  EXPECT_EQ(battle->current_action, nullptr);
  std::weak_ptr<act::action_t> first =
      act::action_t::make(user, 0, 0x3, sorvane::data::skill_record_t(noted.bytes().data()), nullptr);
  EXPECT_FALSE(first.expired());  // the battle's registration holds it
  EXPECT_EQ(battle->current_action, first.lock());
  act::action_t::make(user, 0, 0x3, sorvane::data::skill_record_t(plain.bytes().data()), nullptr);
  EXPECT_EQ(battle->current_action, first.lock());  // an action that does not ask leaves it
  const auto second = act::action_t::make(user, 0, 0x3, sorvane::data::skill_record_t(noted.bytes().data()), nullptr);
  EXPECT_EQ(battle->current_action, second);
  EXPECT_TRUE(first.expired());
}

TEST(ActionHelpers, SequenceFlagsKeepTheOtherBits) {
  EXPECT_EQ(act::set_sequence_flags(0x00, 0, 0), 0x01);
  EXPECT_EQ(act::set_sequence_flags(0x00, 1, 0), 0x03);
  EXPECT_EQ(act::set_sequence_flags(0x00, 3, 1), 0x07);
  EXPECT_EQ(act::set_sequence_flags(0x80, 2, 2), 0x81);  // only bit 0 of each argument counts
}

// The world-space direction: +z north, +x east, -z south; no direction for a zero or NaN vector; a
// vector exactly half-way between two directions (2.5 eighths) takes the even one.
TEST(ActionHelpers, DirectionFromAWorldVector) {
  const struct {
    D3DXVECTOR3 v;
    int want;
  } cases[] = {{{0, 0, 1}, 0}, {{1, 5, 0}, 2},  {{0, 0, -2}, 4},   {{-1, 0, 0}, 6},
               {{1, 0, 1}, 1}, {{0, 3, 0}, -1}, {{NAN, 0, 1}, -1}, {{1, 0, -0x1.a8279cp-2f}, 2}};
  for (const auto& c : cases) EXPECT_EQ(act::dir_from_world(c.v), c.want) << c.v.x << "," << c.v.z;
}

}  // namespace
