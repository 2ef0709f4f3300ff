// Range effects: where each effect of a btSingly entry stands over an area, how large it is, and at
// which sound levels its copies are made.
#include <climits>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "actor_registry_fixture.h"
#include "battle/interface/range_effects.h"
#include "device/sound/sound_levels.h"
#include "effect/recording_effect_runtime.h"
#include "stratum/rect_differs.h"

namespace {

using namespace sorvane;
using stratum::cell_rect_t;

// Each test asks the interface for a node that makes the effects of one table entry over some
// cells, pushes it into the primary driver, and reads what a recording runtime was asked to
// create. The fixture supplies the entries, one per way of choosing height, scale or sound, along
// with a floor size and two known sound levels. Height and scale come from the entry itself, from
// the volume of a unit or from a random spot. The sound levels are changed only around the spawn,
// so they are read both during a creation and after it.
constexpr std::int32_t kHeight = 1;    // height 3.0, no scale
constexpr std::int32_t kFactor = 2;    // height_factor 0.5, scale_factor 0.5
constexpr std::int32_t kRandom = 3;    // both heights NaN, scale 2.0
constexpr std::int32_t kSilent = 4;    // sound flags 0x03
constexpr std::int32_t kHalf = 5;      // sound flags 0x02
constexpr std::int32_t kBomb = 6;      // the bomb-removal mark
constexpr std::int32_t kThrowing = 7;  // silent; the effect the test makes throw
constexpr int kEffect = 11;
constexpr int kThrowingEffect = 99;

// A row is 32 bytes with the effect at 4, four floats from 8 to 20 and the sound flags at 28. A
// NaN float means the entry does not use that value.
data_test::record_t singly_row(std::int32_t key, std::int32_t effect, float height, float scale, float height_factor,
                               float scale_factor, std::uint8_t sound = 0) {
  data_test::record_t r(32, key);
  r.set<std::int32_t>(4, effect).set<float>(8, height).set<float>(12, scale).set<float>(16, height_factor);
  r.set<float>(20, scale_factor).set<float>(24, 0.0f).set<std::uint8_t>(28, sound);
  return r;
}

class range_effects_test_t : public actor_test::registry_test_t {
 protected:
  range_effects_test_t() {
    // The floor size is global state that the destructor sets back to zero.
    stratum::set_floor_size(20, 20);
    const float nan = actor_test::kNan;
    // The kFactor row also carries a plain height of 1.0 and a scale of 9.0, so its results show
    // that the factors win over them.
    put_table(
        "btSingly", 32,
        {singly_row(kHeight, kEffect, 3.0f, nan, nan, nan), singly_row(kFactor, kEffect, 1.0f, 9.0f, 0.5f, 0.5f),
         singly_row(kRandom, kEffect, nan, 2.0f, nan, nan), singly_row(kSilent, kEffect, 3.0f, nan, nan, nan, 0x03),
         singly_row(kHalf, kEffect, 3.0f, nan, nan, nan, 0x02), singly_row(kBomb, 0x10000, 3.0f, nan, nan, nan),
         singly_row(kThrowing, kThrowingEffect, 3.0f, nan, nan, nan, 0x01)});
    // The two levels differ from each other, so mixing them up or failing to restore one would
    // show.
    se_volume_level = 9000;
    voice_volume_level = 8000;
  }
  ~range_effects_test_t() override { stratum::set_floor_size(0, 0); }

  void run(const Interface::node_ptr& node) {
    // A null node ends only this helper, not the calling test; the checks that follow there still
    // run.
    ASSERT_TRUE(node);
    // The creations are recorded by the time this returns, so the tests can read them on their
    // next line.
    driver::push_into(impl.primary, node);
  }
  const std::vector<EffectCommand>& creates() const { return runtime.commands; }

  effect_test::recording_effect_runtime_t runtime;
};

const cell_rect_t kCell{4, 4, 5, 5};
const cell_rect_t kOtherCell{8, 4, 9, 5};

TEST_F(range_effects_test_t, HeightAndScaleModesFollowTheEntry) {
  add(7, actor_test::kRecord, {8, 4});  // volume {4, 6}: width 4 and height 6 at scale 1
  struct case_t {
    std::int32_t key;
    gameid::UNIT_ID unit;
    float y;
    float scale;
  };
  // With factors of 0.5 the default volume gives height 0.5 x 7.5 = 3.75 and scale 0.5 x 2.5 =
  // 1.25, while actor 7's volume of 4 by 6 gives 3.0 and 2.0.
  const case_t cases[] = {
      {kHeight, 7, 3.0f, 1.0f},    // absolute height whatever the unit; no scale: 1
      {kFactor, 0, 3.75f, 1.25f},  // no unit: the default volume {2.5, 7.5}
      {kFactor, 7, 3.0f, 2.0f},    // the actor's volume
      {kFactor, 42, 3.75f, 1.25f}  // an unknown unit: the default volume
  };
  for (const case_t& c : cases) {
    // The recorder keeps adding to its list, so each case starts it afresh.
    runtime.commands.clear();
    run(ui.range_effect_one(c.key, kCell, c.unit, kOtherCell));
    ASSERT_EQ(creates().size(), 1u) << c.key;
    const EffectCommand& made = creates()[0];
    // The effect stands over the target rectangle; the source, kCell, has no part in the position
    // in these modes.
    const D3DXVECTOR3 centre = stratum::center_to_world(kOtherCell);
    EXPECT_EQ(made.id, kEffect);
    EXPECT_FLOAT_EQ(made.position.x, centre.x);
    EXPECT_FLOAT_EQ(made.position.z, centre.z);
    EXPECT_FLOAT_EQ(made.position.y, c.y) << c.key << " " << c.unit;
    EXPECT_FLOAT_EQ(made.scale, c.scale) << c.key << " " << c.unit;
    EXPECT_EQ(made.number, 0u);
    EXPECT_EQ(made.target, D3DXVECTOR3(0, 0, 0));
  }
}

TEST_F(range_effects_test_t, RandomSpotsStandBesideTheCentreOnTheSourceSide) {
  // The same rectangle: around −z; another source: around the direction back to it (−x here).
  struct case_t {
    cell_rect_t source;
    float toward;  // the yaw the spots spread around
  };
  const D3DXVECTOR3 centre = stratum::center_to_world(kOtherCell);
  const D3DXVECTOR3 from = stratum::center_to_world(kCell);
  // Yaw is atan2(x, z), so 0 looks along +z and pi along -z. Adding pi to the yaw from source to
  // target turns it back towards the source.
  const case_t cases[] = {{kOtherCell, std::numbers::pi_v<float>},
                          {kCell, std::atan2(centre.x - from.x, centre.z - from.z) + std::numbers::pi_v<float>}};
  for (const case_t& c : cases) {
    // The spot is random, so each source is tried fifty times against the limits of distance,
    // angle and height.
    for (int i = 0; i < 50; ++i) {
      runtime.commands.clear();
      run(ui.range_effect_one(kRandom, c.source, 0, kOtherCell));
      ASSERT_EQ(creates().size(), 1u);
      const D3DXVECTOR3 p = creates()[0].position;
      const float dx = p.x - centre.x;
      const float dz = p.z - centre.z;
      EXPECT_NEAR(std::hypot(dx, dz), 1.75f, 1e-4f);
      float off = std::atan2(dx, dz) - c.toward;
      // Two yaws can lie close together on either side of the wrap: -3.0 less pi is about -6.14,
      // which the remainder folds to about 0.14.
      off = std::remainder(off, 2.0f * std::numbers::pi_v<float>);
      // The limit is about 95 degrees to either side, so a spot may fall slightly past the line
      // through the centre.
      EXPECT_LE(std::abs(off), 1.6580628f + 1e-4f);
      EXPECT_GE(p.y, 1.0f);
      EXPECT_LT(p.y, 6.0f);
      EXPECT_FLOAT_EQ(creates()[0].scale, 2.0f);
    }
  }
}

TEST_F(range_effects_test_t, EveryTargetGetsItsEffectInOrderAndUnsetCornersStillAsk) {
  const cell_rect_t unset;  // INT_MIN corners: NaN coordinates
  run(ui.range_effect(kFactor, kCell, {}, {kCell, kOtherCell, unset}));
  ASSERT_EQ(creates().size(), 3u);
  EXPECT_FLOAT_EQ(creates()[0].position.x, stratum::center_to_world(kCell).x);
  EXPECT_FLOAT_EQ(creates()[1].position.x, stratum::center_to_world(kOtherCell).x);
  for (const EffectCommand& made : creates()) {
    // This holds for the unset rectangle too, because the height comes from the default volume and
    // not from the corners.
    EXPECT_FLOAT_EQ(made.position.y, 3.75f);
    EXPECT_FLOAT_EQ(made.scale, 1.25f);
  }
  EXPECT_TRUE(std::isnan(creates()[2].position.x));
  EXPECT_TRUE(std::isnan(creates()[2].position.z));
}

TEST_F(range_effects_test_t, NothingWithoutEntryOrTargets) {
  // No row has key 404. A node still comes back in both cases, since run insists on one, but it
  // makes no call at all.
  run(ui.range_effect(404, kCell, {}, {kCell}));
  run(ui.range_effect(kHeight, kCell, {}, {}));
  EXPECT_TRUE(runtime.calls.empty());
}

TEST_F(range_effects_test_t, SoundFlagsChooseTheLevelsOfTheSpawn) {
  // Levels seen by the effect runtime at its creation, and the calls after it.
  struct case_t {
    std::int32_t key;
    int se;
    int voice;
    bool batch;
  };
  // Flag 0x02 alone halves the levels; with 0x01 set as well, as in 0x03, silence wins.
  const case_t cases[] = {{kHeight, 9000, 8000, false},
                          {kSilent, 0, 0, true},
                          {kHalf, CalcSeVolumeLevel(50.0), CalcVoiceVolumeLevel(50.0), true}};
  for (const case_t& c : cases) {
    runtime.calls.clear();
    int seen_se = -1;
    int seen_voice = -1;
    // The levels are restored before run returns, so they have to be caught from inside the
    // creation.
    runtime.on_create = [&] {
      seen_se = se_volume_level;
      seen_voice = voice_volume_level;
    };
    run(ui.range_effect(c.key, kCell, {}, {kCell, kOtherCell}));
    EXPECT_EQ(seen_se, c.se) << c.key;
    EXPECT_EQ(seen_voice, c.voice) << c.key;
    std::vector<std::string> what;
    for (const auto& call : runtime.calls) what.push_back(call.what);
    const std::vector<std::string> plain{"create", "create"};
    // With sound flags set, the effects of all targets are made first, then the view, lights and
    // update calls follow once for the whole batch.
    const std::vector<std::string> batch{"create", "create", "update_view", "restore_lights", "update_all"};
    EXPECT_EQ(what, c.batch ? batch : plain) << c.key;
    EXPECT_EQ(se_volume_level, 9000);
    EXPECT_EQ(voice_volume_level, 8000);
  }
}

TEST_F(range_effects_test_t, LevelsComeBackWhenTheSpawnThrows) {
  runtime.on_create = [&] {
    // The command is recorded before this hook is called, so back() is the effect being created.
    if (runtime.commands.back().id == kThrowingEffect) throw std::runtime_error("effect");
  };
  // Building the node makes no effect yet; the throw comes when it is pushed, so only the push
  // stands inside the expectation.
  auto node = ui.range_effect_one(kThrowing, kCell, 0, kCell);
  EXPECT_THROW(driver::push_into(impl.primary, node), std::runtime_error);
  // The entry silences its spawn, so these values show that the levels are put back while the
  // exception passes through.
  EXPECT_EQ(se_volume_level, 9000);
  EXPECT_EQ(voice_volume_level, 8000);
}

TEST_F(range_effects_test_t, TheBombMarkFlashesInsteadOfAnEffect) {
  const std::size_t advancers = core.advancers().live_count();
  run(ui.range_effect(kBomb, kCell, {}, {kCell}));
  EXPECT_TRUE(creates().empty());
  // The flash shows up as one more live advancer, which is why the count was taken before the run.
  EXPECT_EQ(core.advancers().live_count(), advancers + 1);
}

TEST_F(range_effects_test_t, AnErasedActorVanishesInSmokeAtItsBase) {
  // The position is copied before the actor is erased. The first and last of the sixteen calls
  // keep its x and y and lie 3.3 and 6.65 before it in z.
  const D3DXVECTOR3 at = add(7, actor_test::kRecord, {8, 4})->base_position();
  run(ui.erase_actors_effect(7, 0));
  ASSERT_EQ(runtime.calls.size(), 16u);
  EXPECT_EQ(runtime.calls.front().position, D3DXVECTOR3(at.x, at.y, at.z - 3.3f));
  EXPECT_EQ(runtime.calls.back().position, D3DXVECTOR3(at.x, at.y, at.z - 6.65f));
  runtime.calls.clear();
  run(ui.erase_actors_effect(8, 0));  // no actor: nothing
  EXPECT_TRUE(runtime.calls.empty());
}

TEST(quad_int_differs_test, AnyOfTheFourValues) {
  const cell_rect_t a{1, 2, 3, 4};
  EXPECT_FALSE(quad_int_differs(a, cell_rect_t{1, 2, 3, 4}));
  // Each rectangle changes a single value, so leaving any one of the four out of the comparison
  // would fail here.
  const std::vector<cell_rect_t> others{{0, 2, 3, 4}, {1, 0, 3, 4}, {1, 2, 0, 4}, {1, 2, 3, 0}};
  for (const cell_rect_t& b : others) EXPECT_TRUE(quad_int_differs(a, b));
}

}  // namespace
