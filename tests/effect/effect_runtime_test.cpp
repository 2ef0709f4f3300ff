// The effect runtime as the game reaches it: the free functions forward to the runtime in the slot;
// while none is built the null runtime makes and registers nothing and says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/log.h"
#include "effect/recording_effect_runtime.h"

namespace {

// Calls the effect runtime's free functions, first with no runtime built and then with a recording
// one in the slot. Without a runtime, calls that make an effect answer null, nothing registers,
// and one notice goes to the log, where the fixture's listener collects it. The recording runtime
// lives as a local of each test, keeps the commands and calls it gets, and hands back whatever
// effect the test stored in `made` under the command's id. Effects must go before that local does,
// as they leave its registry on the way out.
class test_effect_t final : public CEffect {
 public:
  using CEffect::CEffect;
  bool Update(double) override { return true; }
};

class NullEffectRuntime : public ::testing::Test {
 protected:
  NullEffectRuntime() {
    // The listener holds `this`, so the destructor must remove it before the log text it writes to
    // is gone.
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_.append(text); });
  }
  ~NullEffectRuntime() override { sorvane::RemoveLogListener(listener_); }
  int notices() const {
    int n = 0;
    // Each search starts one character past the last hit, so a notice is counted once and the loop
    // ends when none is left.
    for (std::size_t at = log_.find("no effect runtime in this run"); at != std::string::npos;
         at = log_.find("no effect runtime in this run", at + 1))
      ++n;
    return n;
  }
  std::string log_;
  int listener_ = 0;
};

TEST_F(NullEffectRuntime, EveryCallAnswersAsAnAbsentRuntimeAndTheNoticeComesOnce) {
  ASSERT_FALSE(sorvane::effect::effect_runtime().built());
  // The notice comes once per process, not per test. If an earlier test has already caused it,
  // this one must see none, so the state is noted before the first call.
  const bool noted_before = sorvane::effect::effect_runtime().null_object().notice.noted();
  const D3DXVECTOR3 at(1, 2, 3);
  EffectCommand command;
  command.id = 12;
  EXPECT_EQ(CreateEffectFromCommand(command), nullptr);
  EXPECT_EQ(PlayEffectAt(96, at), nullptr);
  EXPECT_TRUE(UpdateAllEffects(0.1));
  UpdateEffectView();
  EXPECT_EQ(RestoreEffectLights(), S_OK);
  EXPECT_EQ(SpawnSmokePuff(at, 0xA0F0F0F0u, 1.0f, nullptr), nullptr);
  SpawnDustPuffs(at, 1.0f);
  SpawnSmokeAt(at, 1.0f);
  EXPECT_EQ(SpawnOrbRing(at, 1.0f, 0x3CC85032u, 0, 5, 1.0), nullptr);
  SpawnOrbRingRed(at, 1.0f, 1.2f);
  SpawnOrbRingBlue(at, 1.0f, 1.2f);
  SpawnOrbRingBlueDouble(at, 1.0f, 0.7f);
  SpawnEffect571(at, 1.0f, 0.7f);
  SpawnOrbRingColored(at, 4, 1.0f, 1.0f);

  // Nothing registers: the effect stays out of a registry that does not exist.
  test_effect_t effect(16, 0.0, 1);
  EXPECT_EQ(effect.slot, -1);
  EXPECT_EQ(effect.flags & CEffect::kRegistered, 0u);
  EXPECT_FALSE(EffectRegistryContains(&effect));
  EXPECT_EQ(notices(), noted_before ? 0 : 1) << log_;
}

TEST(EffectRuntimeSlot, CallsReachTheRuntimeInTheSlotWithTheirArguments) {
  effect_test::recording_effect_runtime_t runtime;
  const D3DXVECTOR3 at(1, 2, 3);
  test_effect_t persistent(5, 0.0);
  runtime.made[96] = &persistent;
  EXPECT_EQ(PlayEffectAt(96, at), &persistent);
  ASSERT_EQ(runtime.commands.size(), 1u);
  const EffectCommand& sent = runtime.commands[0];
  EXPECT_EQ(sent.id, 96);
  EXPECT_EQ(sent.position, at);
  // PlayEffectAt fills in just the id and the position; these and the checks below hold the other
  // fields to their defaults.
  EXPECT_EQ(sent.scale, 1.0f);
  EXPECT_EQ(sent.start_time, 0.0);
  EXPECT_EQ(sent.target, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(sent.kind, 0);
  EXPECT_EQ(sent.number, 0u);
  EXPECT_EQ(sent.flag, 0u);

  SpawnSmokeAt(at, 0.5f);
  SpawnDustPuffs(at, 0.25f);
  SpawnOrbRingColored(at, 3, 2.0f, 0.7f);
  // The three spawns follow one earlier entry, so they sit at indices 1 to 3 in the order of the
  // calls.
  ASSERT_EQ(runtime.calls.size(), 4u);
  EXPECT_EQ(runtime.calls[1].what, "smoke_at");
  EXPECT_FLOAT_EQ(runtime.calls[1].size, 0.5f);
  EXPECT_EQ(runtime.calls[2].what, "dust_puffs");
  EXPECT_EQ(runtime.calls[3].what, "orb_ring_colored");
  EXPECT_EQ(runtime.calls[3].number, 3);
  EXPECT_FLOAT_EQ(runtime.calls[3].extra, 0.7f);
}

// An effect its requester does not keep: one handed back outside the registry would never run nor
// end, and goes at once; one in the registry stays there until it ends.
TEST(EffectRuntimeSlot, AnUnkeptEffectOutsideTheRegistryIsDeletedAndARegisteredOneStays) {
  class counted_t final : public CEffect {
   public:
    counted_t(bool& gone, int mode) : CEffect(5, 0.0, mode), gone_(gone) {}
    ~counted_t() override { gone_ = true; }
    bool Update(double) override { return true; }

   private:
    bool& gone_;
  };
  effect_test::recording_effect_runtime_t runtime;
  // The effects keep references to these flags and write to them when destroyed, so the flags must
  // outlive them.
  bool outside_gone = false, registered_gone = false;
  runtime.made[665] = new counted_t(outside_gone, 0);
  auto* registered = new counted_t(registered_gone, 1);
  runtime.made[96] = registered;
  EffectCommand command;
  // 665 hands back an unregistered effect, 96 a registered one, and 12 has no entry in `made`;
  // each of the three commands still reaches the runtime.
  for (const int id : {665, 96, 12}) {
    command.id = id;
    start_effect(command);
  }
  EXPECT_EQ(runtime.commands.size(), 3u);
  EXPECT_TRUE(outside_gone);
  EXPECT_FALSE(registered_gone);
  EXPECT_TRUE(EffectRegistryContains(registered));
  // Done by hand while the runtime still lives, because the effect's destructor has to leave its
  // registry.
  delete registered;
}

TEST(EffectRuntimeSlot, RegisteringAndLeavingTheRegistry) {
  effect_test::recording_effect_runtime_t runtime;
  test_effect_t kept(5, 0.0);
  EXPECT_FALSE(EffectRegistryContains(&kept));
  EXPECT_FALSE(EffectRegistryContains(nullptr));
  kept.Register(1);
  kept.flags |= CEffect::kOwnerKept;
  EXPECT_TRUE(EffectRegistryContains(&kept));
  EXPECT_EQ(kept.slot, 0);
  kept.Register(1);  // already registered: nothing
  // The next free slot is still 1, so the second Register took none.
  EXPECT_EQ(runtime.next_slot, 1);
  kept.Unregister();
  EXPECT_FALSE(EffectRegistryContains(&kept));
  // Unregister clears the registered bit and leaves the owner's bit alone.
  EXPECT_EQ(kept.flags, CEffect::kOwnerKept);
  kept.Unregister();  // not registered: nothing
  // Two calls of Unregister but one release: a second release would give the same slot back twice.
  EXPECT_EQ(std::count_if(runtime.calls.begin(), runtime.calls.end(),
                          [](const effect_test::effect_call_t& c) { return c.what == "release"; }),
            1);

  test_effect_t refused(5, 0.0, 7);
  EXPECT_EQ(refused.slot, -1);
  EXPECT_EQ(refused.flags, 0u);
  {
    // The inner block ends this effect's life while the runtime is still there, and its destructor
    // alone must empty the registry again.
    test_effect_t made(16, -0.5, 1);
    EXPECT_TRUE(EffectRegistryContains(&made));
    EXPECT_EQ(made.time, -0.5);
  }
  EXPECT_TRUE(runtime.registered.empty());
}

}  // namespace
