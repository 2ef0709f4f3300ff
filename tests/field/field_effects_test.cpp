// The effect runtime as the field reaches it, while no runtime is in place: one log line however
// often it is asked, no effect and no live layer, and sounds played at once.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "device/sound/sound_levels.h"
#include "field/field_effects.h"
#include "sprite/sprite_test_support.h"

namespace {

using namespace sorvane::field;

TEST(FieldEffects, TheNullRuntimeLogsOnceAndHoldsNoEffect) {
  std::string log;
  const int listener = sorvane::AddLogListener([&](std::string_view t) { log += t; });
  SetDebugLog(true);
  null_field_effects_t runtime;
  field_effects_slot_t& slot = field_effects();
  slot.Use(&runtime);
  for (int round = 0; round < 3; ++round) {
    UpdateEffectView();
    EXPECT_EQ(RestoreEffectLights(), S_OK);
    UpdateAllEffects(1.0 / 60);
    SetCurrentEffectLayer(2);
    SetEffectDrawMask(-1);
    DrawEffectRange(10);
    DrawEffectLayer(5, -1);
    ClearEffectViewMark();
    ClearAllEffects();
    EXPECT_FALSE(EffectTableHoldsLive());
    for (int layer = 1; layer <= 8; ++layer) EXPECT_FALSE(EffectLayerLive(layer)) << layer;
  }
  slot.Use(nullptr);
  sorvane::RemoveLogListener(listener);
  EXPECT_EQ(log, "no effect runtime in this run\r\n");
  EXPECT_TRUE(runtime.notice.noted());
}

class FieldEffectSound : public sprite_test::SpriteEnv {};

TEST_F(FieldEffectSound, TheNullRuntimePlaysACueAtOnce) {
  WriteSound("se001");
  const int level = SeVolumeLevel;
  SeVolumeLevel = 10000;
  // Even a delayed cue plays at once: the delays are the runtime's.
  EXPECT_EQ(PlayEffectSound("se001", 100, 0.5), S_OK);
  EXPECT_EQ(sounds_->SoundCount(), 1u);
  EXPECT_NE(PlayEffectSound("missing", 100, 0.0), S_OK);
  EXPECT_EQ(sounds_->SoundCount(), 1u);
  // No sound while the sound-effect level is 0; the cue counts as played.
  SeVolumeLevel = 0;
  EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 1);
  EXPECT_EQ(sounds_->SoundCount(), 1u);
  SeVolumeLevel = level;
}

}  // namespace
