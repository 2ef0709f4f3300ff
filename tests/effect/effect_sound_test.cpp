// Effect sounds: the 0.05 s rule, delayed cues, the level arithmetic and the volume an effect's
// update plays its cues at.
#include <gtest/gtest.h>

#include <vector>

#include "device/sound/direct_sound.h"
#include "device/sound/ds_sound.h"
#include "device/sound/sound_levels.h"
#include "device/sound_test_support.h"
#include "effect/effect_fixture.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"

namespace {

using effect_fixture::counting_effect_t;

class EffectSounds : public effect_fixture::EffectEnv {
 protected:
  void SetUp() override {
    effect_fixture::EffectEnv::SetUp();
    sounds_ = DirectSound::Create(DirectSound::Output::kNone);
    WriteFile("sound/ef026.wav", sound_test::make_wave(sound_test::constant(441, 1000)));
    level_ = SeVolumeLevel;
    SeVolumeLevel = 10000;
  }
  void TearDown() override {
    SeVolumeLevel = level_;
    DirectSound::Destroy();
    effect_fixture::EffectEnv::TearDown();
  }
  // The volumes of the sounds playing now, oldest first.
  std::vector<LONG> Volumes() {
    std::vector<LONG> out;
    for (DSSound* s : sounds_->Sounds()) {
      out.push_back(s->GetVolume());
      s->Release();
    }
    return out;
  }

  DirectSound* sounds_ = nullptr;
  int level_ = 0;
};

TEST_F(EffectSounds, ACueStartsOncePerFiftyMilliseconds) {
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), S_OK);
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), 1);  // the same frame: blocked, counted as played
  EXPECT_EQ(Volumes().size(), 1u);
  UpdateAllEffects(0.03);
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), 1);  // 0.03 s aged: still blocked
  UpdateAllEffects(0.07);
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), S_OK);
  EXPECT_EQ(Volumes().size(), 2u);
  // Clearing forgets the cue: it plays again at once.
  ClearAllEffects();
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), S_OK);
  EXPECT_EQ(Volumes().size(), 3u);
}

TEST_F(EffectSounds, ADelayedCueWaitsInTheRegistryAndFiresOnce) {
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0.5), 1);
  EXPECT_EQ(sorvane::effect::live_count(16), 1);
  for (int frame = 0; frame < 3; ++frame) UpdateAllEffects(0.125);
  EXPECT_TRUE(Volumes().empty());
  UpdateAllEffects(0.125);  // 0.5 s of updates: it plays and leaves
  EXPECT_EQ(Volumes().size(), 1u);
  EXPECT_EQ(sorvane::effect::live_count(16), 0);
  // Blocked when the same cue started within the previous 0.05 s.
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), S_OK);
  PlayEffectSound("ef026", 100, 0.015625);
  UpdateAllEffects(0.03125);
  EXPECT_EQ(Volumes().size(), 2u);
  EXPECT_EQ(sorvane::effect::live_count(16), 0);
}

TEST_F(EffectSounds, LevelsAreTruncatedProductsClampedToFullLevel) {
  struct row_t {
    int sound_level;
    int effect_volume;
    int volume;
    LONG played;
  };
  const std::vector<row_t> rows = {
      {5000, 100, 95, 4750 - 10000},
      {10000, 150, 100, 0},  // above 100 % of the effect-sound volume: full level
      {10000, 100, 50, -5000},
      {3333, 33, 77, (33 * 77 / 100) * 3333 / 100 - 10000},
  };
  for (const row_t& r : rows) {
    ClearAllEffects();
    SeVolumeLevel = r.sound_level;
    sorvane::effect::registry().sound_volume = r.effect_volume;
    ASSERT_EQ(PlayEffectSound("ef026", r.volume, 0), S_OK);
    EXPECT_EQ(Volumes().back(), r.played) << r.sound_level << " " << r.effect_volume << " " << r.volume;
  }
  sorvane::effect::registry().sound_volume = 100;
  // Silence: the cue counts as played and nothing sounds.
  ClearAllEffects();
  const std::size_t before = Volumes().size();
  SeVolumeLevel = 0;
  EXPECT_EQ(PlayEffectSound("ef026", 100, 0), 1);
  EXPECT_EQ(Volumes().size(), before);
}

TEST_F(EffectSounds, AnEffectMadeAtHalfVolumePlaysItsCuesAtHalfVolume) {
  sorvane::effect::registry().sound_volume = 50;
  auto* effect = new counting_effect_t(16, 0.0, 1);
  sorvane::effect::registry().sound_volume = 100;
  effect->on_update = [](counting_effect_t& e) {
    PlayEffectSound("ef026", 100, 0);
    e.finish = true;
  };
  UpdateAllEffects(0.1);
  ASSERT_EQ(Volumes().size(), 1u);
  EXPECT_EQ(Volumes().back(), -5000);
  EXPECT_EQ(sorvane::effect::registry().sound_volume, 100);
  // A delayed cue made under 50 % keeps it.
  ClearAllEffects();
  sorvane::effect::registry().sound_volume = 50;
  PlayEffectSound("ef026", 100, 0.1);
  sorvane::effect::registry().sound_volume = 100;
  UpdateAllEffects(0.1);
  EXPECT_EQ(Volumes().back(), -5000);
}

}  // namespace
