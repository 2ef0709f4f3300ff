// The chant light: its rings in the frames that pass 0.4, 0.6, 0.8 and 1.0 s of a 1.2 s chant, one ring
// however many 0.2 s ticks a long frame passes but three streaks for each 0.03 s tick, the setter slots
// (the alpha kept to a byte, the position without the constructor's lowering, the rings switched off),
// and the factories' colour rows and durations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "effect/billboard.h"
#include "effect/catalogue/aria_gathering_light.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kCaster(2, 0, 3);

class AriaGatheringLight : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The rings held on layer 5: the billboards of life 0.6 (a streak lives 0.5 to 0.6, never 0.6).
  static std::size_t Rings() {
    std::size_t n = 0;
    for (CBillboard* b : Held(5))
      if (b->life == 0.6) ++n;
    return n;
  }
  static std::size_t Streaks() { return Held(5).size() - Rings(); }
};

TEST_F(AriaGatheringLight, AChantOfOnePointTwoSecondsGrowsItsRingsInTheFramesPassingPointFourToOne) {
  auto* aria = new efEffect::CAria(&kCaster, 0xFF6446u, 0xC83232u, 0xC86432u, 1.2, 4.0f);
  EXPECT_FALSE(IsSoundCueFree("ef805"));
  EXPECT_TRUE(aria->Update(0.0));
  std::vector<double> ring_times;
  std::size_t rings = 0;
  bool running = true;
  while (running) {
    running = Step(*aria, 1.0 / 60.0);
    if (Rings() != rings) ring_times.push_back(aria->time);
    rings = Rings();
  }
  EXPECT_NEAR(aria->time, 1.2, 1e-9);
  delete aria;
  ASSERT_EQ(ring_times.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_GE(ring_times[i], 0.4 + 0.2 * static_cast<double>(i) - 1e-9) << i;
    EXPECT_LT(ring_times[i], 0.4 + 0.2 * static_cast<double>(i) + 1.0 / 60.0) << i;
  }
  // Three streaks for each of the forty 0.03 s ticks up to 1.2 s.
  EXPECT_NEAR(static_cast<double>(Streaks()), 120.0, 3.0);
}

TEST_F(AriaGatheringLight, ALongFrameMakesOneRingButThreeStreaksForEveryTick) {
  efEffect::CAria aria(&kCaster, 0xFF6446u, 0xC83232u, 0xC86432u, 2.0, 4.0f);
  EXPECT_TRUE(aria.Update(0.0));
  aria.time = 0.35;
  EXPECT_TRUE(aria.Update(0.0));
  const std::size_t streaks = Streaks();
  aria.time = 0.95;
  EXPECT_TRUE(aria.Update(0.6));  // passes 0.4, 0.6 and 0.8; and twenty 0.03 s ticks
  EXPECT_EQ(Rings(), 1u);
  EXPECT_EQ(Streaks() - streaks, 60u);
}

TEST_F(AriaGatheringLight, TheSettersMoveItFadeItScaleItAndSwitchItsRings) {
  efEffect::CAria aria(&kCaster, 0xAAFF6446u, 0xC83232u, 0xC86432u, 3.0, 4.0f);
  EXPECT_FLOAT_EQ(aria.position.z, kCaster.z - 1.0f);
  EXPECT_EQ(aria.colour1, 0xFF6446u);  // the alpha byte goes
  const D3DXVECTOR3 moved(7, 1, 5);
  aria.SetPosition(&moved);
  EXPECT_EQ(aria.position, moved);  // no lowering
  for (const auto& [word, alpha] : {std::pair<std::int32_t, int>{300, 44}, {-5, 251}, {128, 128}}) {
    aria.SetParam3(std::bit_cast<std::uint32_t>(word));
    EXPECT_EQ(aria.alpha, alpha) << word;
  }
  aria.SetParam3(0);
  aria.SetParam(std::bit_cast<std::uint32_t>(0.0f));
  EXPECT_TRUE(aria.Update(0.0));
  aria.time = 0.03;
  EXPECT_TRUE(aria.Update(0.03));
  const std::vector<CBillboard*> streaks = Held(5);
  ASSERT_EQ(streaks.size(), 3u);
  for (CBillboard* b : streaks) {
    EXPECT_EQ(b->base.colour >> 24, 0u);
    EXPECT_EQ(b->base.size.x, 0.0f);
    EXPECT_EQ(b->base.size.y, 0.0f);
    EXPECT_EQ(b->base.position, moved);
  }
  aria.SetFlag(false, 0);
  aria.time = 0.9;
  EXPECT_TRUE(aria.Update(0.87));
  EXPECT_EQ(Rings(), 0u);
}

TEST_F(AriaGatheringLight, TheFactoriesTakeTheirColourRowAndDurationAndHandTheChantBack) {
  struct row_t {
    int id;
    float value;
    float flag;
    int kind;
    D3DCOLOR first, second, third;
    double duration;
  };
  for (const row_t& r : {row_t{129, 3.9f, 0.0f, 0, 0x64F064u, 0x64F064u, 0x32C832u, 1.2},
                         {332, 7.0f, 2.5f, 0, 0x5FBEFFu, 0x6464C8u, 0x3232C8u, 2.5},
                         {129, 9.0f, 0.5f, 0, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0.5},
                         {644, 2.0f, 0.0f, 1, 0xFF6446u, 0xC83232u, 0xC86432u, 2.0},
                         {644, 0.0f, 0.0f, 0, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0.0}}) {
    CEffect* made =
        Play(r.id, kCaster, 2.0f, std::bit_cast<std::uint32_t>(r.value), std::bit_cast<std::uint32_t>(r.flag), r.kind);
    auto* aria = dynamic_cast<efEffect::CAria*>(made);
    ASSERT_NE(aria, nullptr) << r.id;
    EXPECT_EQ(aria->colour1, r.first) << r.id;
    EXPECT_EQ(aria->colour2, r.second) << r.id;
    EXPECT_EQ(aria->colour3, r.third) << r.id;
    EXPECT_FLOAT_EQ(static_cast<float>(aria->duration), static_cast<float>(r.duration)) << r.id;
    EXPECT_FLOAT_EQ(aria->radius_base, 1.5f) << r.id;
    delete aria;
  }
  // A duration of 0 ends in the first update, after its cue.
  auto* brief = dynamic_cast<efEffect::CAria*>(Play(644, kCaster, 1.0f));
  ASSERT_NE(brief, nullptr);
  EXPECT_FALSE(brief->Update(0.0));
  delete brief;
}

TEST_F(AriaGatheringLight, ADurationThatIsNotANumberCountsZeroWithALine) {
  texture_test::LogRecorder log;
  const float nan = std::nanf("");
  auto* aria = dynamic_cast<efEffect::CAria*>(Play(644, kCaster, 1.0f, std::bit_cast<std::uint32_t>(nan)));
  ASSERT_NE(aria, nullptr);
  EXPECT_EQ(aria->duration, 0.0);
  EXPECT_TRUE(log.Contains("effect 644: a duration"));
  delete aria;
}

TEST_F(AriaGatheringLight, OnlyASecondWordOfZeroGivesTheDefaultDuration) {
  // Minus zero is a word of its own: a chant of no time that ends in its first update; a word that is
  // not a number counts zero with a line rather than falling back to the default.
  texture_test::LogRecorder log;
  for (const std::uint32_t word : {0x80000000u, std::bit_cast<std::uint32_t>(std::nanf(""))}) {
    auto* aria = dynamic_cast<efEffect::CAria*>(Play(129, kCaster, 1.0f, std::bit_cast<std::uint32_t>(2.0f), word));
    ASSERT_NE(aria, nullptr) << word;
    EXPECT_EQ(aria->duration, 0.0) << word;
    EXPECT_FALSE(aria->Update(0.0)) << word;
    delete aria;
  }
  EXPECT_TRUE(log.Contains("effect 129: a duration"));
}

}  // namespace
