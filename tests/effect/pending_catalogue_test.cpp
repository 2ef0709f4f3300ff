// The catalogues' pending factories as the game links them: each id with a factory not built yet
// logs one line, once, and makes nothing; ids outside the table share one line; the ids made of
// toolkit pieces alone log nothing and play.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "effect/effect_dispatcher.h"
#include "effect/effect_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/vertex_mgr.h"

namespace {

class PendingCatalogueEnv : public effect_fixture::EffectEnv {
 protected:
  void SetUp() override {
    EffectEnv::SetUp();
    sorvane::effect::reset_pending_notices();
  }
  void TearDown() override {
    sorvane::effect::reset_pending_notices();
    EffectEnv::TearDown();
  }
  static int Lines(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
  }
};

TEST_F(PendingCatalogueEnv, EachIdWithAPendingFactoryLogsOneLineOnceAndMakesNothing) {
  texture_test::LogRecorder log;
  for (int round = 0; round < 2; ++round)
    for (int id = 1; id <= 695; ++id) {
      EffectCommand c;
      c.id = id;
      EXPECT_EQ(CreateEffectFromCommand(c), nullptr) << id;
      // Nothing but the batchers of toolkit particles is in the registry.
      for (CEffect* e : sorvane::effect::registry().table)
        if (e) {
          EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
        }
      ClearAllEffects();
    }
  const std::string& text = log.text();
  EXPECT_EQ(Lines(text, "effect 12: SpawnEffect12 is not built yet"), 1);
  EXPECT_EQ(Lines(text, "effect 47: SpawnEffect46 is not built yet"), 1);
  EXPECT_EQ(Lines(text, "effect 21: efEffect::CHealing is not built yet"), 1);
  EXPECT_EQ(Lines(text, "effect 106: SpawnEffect106 is not built yet"), 1);
  EXPECT_EQ(Lines(text, "effect 2: SpawnDustPuffs is not built yet"), 1);
  EXPECT_EQ(Lines(text, "effect 568: SpawnOrbRingRed is not built yet"), 1);
  for (int id : {11, 164, 168, 172, 504}) EXPECT_EQ(Lines(text, "effect " + std::to_string(id) + ":"), 0) << id;
  // Every other id: one line.
  EXPECT_EQ(Lines(text, "effect [0-9]+: [A-Za-z0-9:]+ is not built yet"), 695 - 5);
}

TEST_F(PendingCatalogueEnv, IdsOutsideTheTableShareOneLine) {
  texture_test::LogRecorder log;
  for (int id : {0, 696, -1, 5000}) {
    EffectCommand c;
    c.id = id;
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr);
  }
  EXPECT_EQ(Lines(log.text(), "SpawnEffect106 is not built yet"), 1);
}

}  // namespace
