// The effect dispatcher over recording catalogue doubles: every id runs its factories in order with
// the command's values and its constants, exactly the persistent ids hand their effect back, the
// default, the aliases and the scale defaults, and the ids made of toolkit pieces alone.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "effect/effect_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/vertex_mgr.h"
#include "effect_dispatch/dispatch_rows.h"
#include "effect_dispatch/recorded_calls.h"

namespace {

// The sample command: every field distinct.
EffectCommand Sample(int id) {
  EffectCommand c;
  c.id = id;
  c.position = D3DXVECTOR3(1, 2, 3);
  c.target = D3DXVECTOR3(4, 5, 6);
  // A negative x matters to the ids that mirror by the facing's sign.
  c.direction = D3DXVECTOR3(-2.5f, 0.25f, 0.75f);
  c.scale = 2.0f;
  c.kind = 7;
  // The number is a 32-bit word, here with the bits of the float 30, so an id that reads it as a
  // float gets 30.
  c.number = std::bit_cast<std::uint32_t>(30.0f);
  c.flag = 3;
  return c;
}

// Runs commands against catalogue doubles that write each call into one shared list. That list
// outlives a test, so it is emptied before each test and before each command.
class DispatcherEnv : public effect_fixture::EffectEnv {
 protected:
  void SetUp() override {
    EffectEnv::SetUp();
    recorded::calls().clear();
  }
  // The catalogue calls of one command.
  std::vector<recorded::call_t> Run(const EffectCommand& c, CEffect** result = nullptr) {
    recorded::calls().clear();
    CEffect* made = CreateEffectFromCommand(c);
    if (result) *result = made;
    // The effects are cleared before returning, so the pointer given back through result is for
    // comparing, not for following.
    ClearAllEffects();
    return recorded::calls();
  }
};

TEST_F(DispatcherEnv, EveryIdReachesItsFactoriesInOrderWithItsValues) {
  std::map<int, std::vector<recorded::call_t>> expected;
  // Rows are appended in table order, so the calls of an id keep the order in which they must
  // happen.
  for (const recorded::call_t& row : expected_dispatch_rows()) expected[row.id].push_back(row);
  for (int id = 1; id <= 695; ++id) {
    const std::vector<recorded::call_t> got = Run(Sample(id));
    // An id without a row gets an empty list here, which means that it must call no catalogue
    // factory at all.
    const std::vector<recorded::call_t>& want = expected[id];
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // k.
    ASSERT_EQ(got.size(), want.size()) << "id " << id;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].id, id);
      EXPECT_EQ(got[k].name, want[k].name) << "id " << id << " call " << k;
      EXPECT_EQ(got[k].text, want[k].text) << "id " << id;
      ASSERT_EQ(got[k].args.size(), want[k].args.size()) << "id " << id << " " << want[k].name;
      // The tolerance grows with the value but not below 1e-5: a wanted 270 may be off by 0.0027,
      // a wanted 0.5 by 0.00001.
      for (std::size_t a = 0; a < got[k].args.size(); ++a)
        EXPECT_NEAR(got[k].args[a], want[k].args[a], 1e-5 * std::max(1.0, std::fabs(want[k].args[a])))
            << "id " << id << " " << want[k].name << " argument " << a;
    }
  }
}

TEST_F(DispatcherEnv, ExactlyTheNinetyThreePersistentIdsHandTheirEffectBack) {
  std::set<int> returned;
  for (int id = 1; id <= 695; ++id) {
    CEffect* made = nullptr;
    Run(Sample(id), &made);
    if (made) {
      // The doubles share one answer object, so this address shows that the dispatcher handed on
      // what the factory returned.
      EXPECT_EQ(made, recorded::answer()) << id;
      returned.insert(id);
    }
  }
  EXPECT_EQ(returned.size(), 93u);
  // The count alone would let one id be swapped for another, so some are named, with close
  // neighbours such as 694 and 695 on opposite sides.
  for (int id : {96, 105, 107, 110, 127, 129, 147, 153, 156, 158, 209, 278, 283, 332, 354, 372, 402, 479, 644, 694})
    EXPECT_TRUE(returned.count(id)) << id;
  for (int id : {106, 108, 128, 148, 154, 155, 157, 211, 333, 645, 695}) EXPECT_FALSE(returned.count(id)) << id;
}

TEST_F(DispatcherEnv, IdsOutsideTheTableAndTheSmokeIdsPlayTheSmokeMarker) {
  for (int id : {0, 696, -1, 106, 108, 109, 100000}) {
    // Starts as a non-null marker, so the null below must have been written by the run. It is
    // never followed.
    CEffect* made = reinterpret_cast<CEffect*>(1);
    const auto calls = Run(Sample(id), &made);
    EXPECT_EQ(made, nullptr) << id;
    ASSERT_EQ(calls.size(), 1u) << id;
    EXPECT_EQ(calls[0].name, "SpawnEffect106");
    // The sample's position and its scale of 2 reach the smoke marker even for an id outside the
    // table.
    EXPECT_EQ(calls[0].args, (std::vector<double>{1, 2, 3, 2}));
  }
}

TEST_F(DispatcherEnv, AliasesRunTheFactoriesOfTheirIds) {
  struct row_t {
    int id;
    const char* factory;
    bool returned;
  };
  for (const row_t& r : {row_t{33, "SpawnEffect32", false},
                         {126, "SpawnEffect97", true},
                         {142, "SpawnEffect96", true},
                         {143, "SpawnEffect97", true}}) {
    CEffect* made = nullptr;
    const auto calls = Run(Sample(r.id), &made);
    ASSERT_EQ(calls.size(), 1u) << r.id;
    EXPECT_EQ(calls[0].name, r.factory) << r.id;
    EXPECT_EQ(made != nullptr, r.returned) << r.id;
  }
  // The alias must pass the same numbers too, not just call the same factory.
  EXPECT_EQ(Run(Sample(33))[0].args, Run(Sample(32))[0].args);
}

TEST_F(DispatcherEnv, AScaleOfZeroTakesTheIdsOwnDefault) {
  struct row_t {
    int id;
    std::size_t argument;  // position in the recorded numbers
    double scale;
  };
  // In the first row, 63 is sent with scale 0 and its seventh recorded number must be 5.
  for (const row_t& r :
       {row_t{63, 6, 5}, {541, 4, 6}, {654, 6, 3}, {611, 0, 6}, {615, 0, 5}, {607, 6, 5}, {609, 4, 6}}) {
    EffectCommand c = Sample(r.id);
    c.scale = 0.0f;
    const auto calls = Run(c);
    ASSERT_FALSE(calls.empty()) << r.id;
    EXPECT_EQ(calls[0].args[r.argument], r.scale) << r.id;
  }
  // Other ids pass the 0 on.
  EffectCommand c = Sample(12);
  c.scale = 0.0f;
  EXPECT_EQ(Run(c)[0].args[3], 0.0);
}

TEST_F(DispatcherEnv, FixedAnglesAndDelaysArePassedWhole) {
  // 454's angle is 0.7 pi to the float; the charges of 491 and 564 start 0.1 i seconds late.
  EXPECT_EQ(Run(Sample(454))[0].args[4], static_cast<double>(static_cast<float>(0.7 * std::numbers::pi)));
  for (int id : {491, 564}) {
    const auto calls = Run(Sample(id));
    ASSERT_EQ(calls.size(), 8u) << id;
    // The comparison is exact, so a delay narrowed to float on the way, such as 0.1, would fail.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)].args[4], 0.1 * i) << id << " " << i;
  }
}

TEST_F(DispatcherEnv, TheDelayedSkillOf344WaitsValueSeconds) {
  // The answer object is shared between tests, so its clock is set to 0 before the delay is read
  // from it.
  recorded::answer()->time = 0.0;
  CEffect* made = reinterpret_cast<CEffect*>(1);
  Run(Sample(344), &made);
  EXPECT_EQ(made, nullptr);
  // The sample's number holds the bits of 30.0f, and a wait is a negative clock.
  EXPECT_DOUBLE_EQ(recorded::answer()->time, -30.0);
}

TEST_F(DispatcherEnv, TheMirroredAngleOf204FollowsTheDirectionsSign) {
  EffectCommand c = Sample(204);
  c.number = std::bit_cast<std::uint32_t>(-90.0f);
  c.direction.x = 1.0f;
  // Facing the positive side, −90 degrees comes out as 270. Facing the other way the sign turns
  // and it comes out as 90.
  EXPECT_NEAR(Run(c)[0].args[4], 270.0 * M_PI / 180.0, 1e-5);
  c.direction.x = -1.0f;
  EXPECT_NEAR(Run(c)[0].args[4], 90.0 * M_PI / 180.0, 1e-5);
}

// The cut-ins mirror by the facing's sign, so a facing just below 0 reaches them whole.
TEST_F(DispatcherEnv, TheCutInsTakeTheFacingWhole) {
  struct row_t {
    int id;
    std::size_t at;  // the facing's place among the arguments
  };
  for (const row_t& r : {row_t{406, 3}, {585, 3}, {652, 2}})
    for (const float facing : {-0.5f, -2.5f, 1e30f}) {
      EffectCommand c = Sample(r.id);
      c.direction.x = facing;
      const auto calls = Run(c);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].args[r.at], static_cast<double>(facing)) << r.id << " " << facing;
    }
}

TEST_F(DispatcherEnv, IdsOfToolkitPiecesAloneMakeTheirParticles) {
  struct row_t {
    int id;
    std::size_t particles;  // billboards held by the layer-5 batcher
  };
  // 11: 16 sparks + 2 flashes of 3 + 1 + 1 rings; 164: 12 streaks + 6 + 2; 168: 4 + 6 streaks;
  // 172 and 504: 16 sparks + 3.
  for (const row_t& r : {row_t{11, 24}, {164, 20}, {168, 10}, {172, 19}, {504, 19}}) {
    recorded::calls().clear();
    // Called directly and not through Run, which would clear the effects before their particles
    // could be counted.
    EXPECT_EQ(CreateEffectFromCommand(Sample(r.id)), nullptr);
    // These ids build their pieces without a catalogue factory, so the list must stay empty.
    EXPECT_TRUE(recorded::calls().empty()) << r.id;
    // The layer's batcher must exist before its count is read.
    ASSERT_NE(vertex_managers()[5], nullptr) << r.id;
    EXPECT_EQ(vertex_managers()[5]->held(), r.particles) << r.id;
    ClearAllEffects();
  }
}

TEST_F(DispatcherEnv, PlayEffectAtSendsTheIdAtThePositionWithScaleOne) {
  recorded::calls().clear();
  PlayEffectAt(12, D3DXVECTOR3(7, 8, 9));
  ASSERT_EQ(recorded::calls().size(), 1u);
  // The caller gives only an id and a position; the 1 at the end is the scale filled in for it.
  EXPECT_EQ(recorded::calls()[0].args, (std::vector<double>{7, 8, 9, 1}));
  ClearAllEffects();
}

}  // namespace
