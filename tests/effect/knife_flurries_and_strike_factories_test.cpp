// Knife flurries and strike factories: the flurries' counts and intervals from the command's words
// (read as floats, truncated and bounded), the last slash of a flurry, the streaks of 389, the thrust's
// size and its large chips in the x-y plane, the spinning blow's sparks and the god-power strike's and
// knife slashes' pending pieces, and a request that is not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fire_storm_and_god_power.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue/knife_flurries_and_strike_factories.h"
#include "effect/catalogue/knife_skill_and_rotate_blow.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

// Plays knife and strike effects by id and reads the outcome from what they leave registered. A
// slash is recognised by its pair of flashes in one colour, its cue and its knife; a piece that
// has not started yet carries a negative age or time whose size is its delay. A flurry's count and
// interval arrive as the bits of floats in two command words. Held effects, the cue map and the
// notice about unknown ids outlive a single test, so the fixture clears them afterwards, and loops
// that make effects clear them before the next row.
const D3DXVECTOR3 kFlurryPoint(-1, 0, 4);

class KnifeFlurries : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    // A fresh start keeps an id met in an earlier test from deciding what this one finds in the
    // log.
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    // The effects go before the base fixture is torn down, while what it set up still stands.
    ClearAllEffects();
    clear_sound_cue_map();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  // The delays of the flurry's later "ef908" cues (the first plays at once), in order.
  static std::vector<double> LateCues() {
    std::vector<double> out;
    for (CSoundEffect* cue : Registered<CSoundEffect>())
      if (cue->cue == "ef908") out.push_back(-cue->time);
    // Sorting lets front() be the first interval and back() the start of the last slash, whatever
    // order the cues were registered in.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The slashes of a flurry: two "hit1" flashes each.
  static std::size_t Slashes() { return HeldOfColour(0xA06464C8u) / 2; }
};

TEST_F(KnifeFlurries, TheWordsZeroGive229SixSlashesSixHundredthsApartAnd230SixteenThreeApart) {
  struct row_t {
    int id;
    std::size_t slashes;
    double interval;
  };
  // A zero word reads as 0.0f, which is below one slash, so both the count and the interval fall
  // back to the defaults of the id.
  for (const row_t& r : {row_t{229, 6, 0.06}, {246, 6, 0.06}, {230, 16, 0.03}, {378, 16, 0.03}}) {
    Play(r.id, kFlurryPoint, 1.0f, 0, 0);
    EXPECT_EQ(Slashes(), r.slashes) << r.id;
    const std::vector<double> late = LateCues();
    // The first cue is not in the list, so N slashes leave N - 1 late ones. The last is due at 5 *
    // 0.06 = 0.30 s for 229 and at 15 * 0.03 = 0.45 s for 230.
    ASSERT_EQ(late.size(), r.slashes - 1) << r.id;
    EXPECT_NEAR(late.back(), static_cast<double>(r.slashes - 1) * r.interval, 1e-6) << r.id;
    EXPECT_NEAR(late.front(), r.interval, 1e-6) << r.id;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(KnifeFlurries, ACountWordIsTruncatedTheDefaultBelowOneAndAtMostWhatARequestHoldsWithALine) {
  struct row_t {
    float word;
    std::size_t slashes;
    bool logged;
  };
  // A count of 2.9 is cut to 2 and -1 quietly takes the default of 6. NaN also takes the default
  // but logs a line, and 1e9 is held to kMostFlurrySlashes with a line. The 65 passes unchanged.
  for (const row_t& r : {row_t{2.9f, 2, false},
                         {-1.0f, 6, false},
                         {std::numeric_limits<float>::quiet_NaN(), 6, true},
                         {65.0f, 65, false},
                         {1e9f, static_cast<std::size_t>(kMostFlurrySlashes), true}}) {
    texture_test::LogRecorder log;
    // The words carry the bit patterns of floats, so a plain integer conversion would hand over a
    // different number.
    Play(229, kFlurryPoint, 1.0f, std::bit_cast<std::uint32_t>(r.word), std::bit_cast<std::uint32_t>(0.1f));
    EXPECT_EQ(Slashes(), r.slashes) << r.word;
    // Compared as equal and not just as found, so a line for an accepted count fails the test too.
    EXPECT_EQ(log.text().find("effect 229: a slash count") != std::string::npos, r.logged) << log.text();
    const std::vector<double> late = LateCues();
    if (!late.empty()) {
      EXPECT_NEAR(late.back(), static_cast<double>(r.slashes - 1) * 0.1, 1e-5) << r.word;
    }
    ClearAllEffects();
    clear_sound_cue_map();
  }
  // An interval word that is not finite takes the default, with a line.
  texture_test::LogRecorder log;
  // The count of 3 is valid and is kept, so just the interval falls back to 0.03 s: two late cues,
  // the last at 2 * 0.03 = 0.06 s.
  Play(230, kFlurryPoint, 1.0f, std::bit_cast<std::uint32_t>(3.0f),
       std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()));
  EXPECT_NE(log.text().find("effect 230: a slash interval"), std::string::npos) << log.text();
  ASSERT_EQ(LateCues().size(), 2u);
  EXPECT_NEAR(LateCues().back(), 0.06, 1e-6);
}

TEST_F(KnifeFlurries, TheLastSlashOfAFlurryOfNStartsAtNMinusOneIntervalsWithItsCue) {
  for (const auto& [n, interval] : {std::pair{5, 0.25f}, {1, 0.5f}, {12, 0.01f}}) {
    SpawnEffect66(kFlurryPoint, n, 2.0f, 0, interval);
    std::vector<double> flashes;
    for (const CBillboard* b : Held(5))
      if (b->base.colour == 0xA06464C8u) flashes.push_back(-b->age);
    // Counts flashes directly, because the halving in Slashes() would hide an odd one.
    ASSERT_EQ(flashes.size(), static_cast<std::size_t>(2 * n));
    // Each slash's second flash is 0.05 s behind its first.
    EXPECT_NEAR(*std::max_element(flashes.begin(), flashes.end()), (n - 1) * static_cast<double>(interval) + 0.05,
                1e-6);
    const std::vector<double> late = LateCues();
    ASSERT_EQ(late.size(), static_cast<std::size_t>(n - 1));
    // A flurry of one slash has no late cue, and back() on an empty vector is undefined.
    if (n > 1) {
      EXPECT_NEAR(late.back(), (n - 1) * static_cast<double>(interval), 1e-6);
    }
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(KnifeFlurries, Id389IsTwentyFourSlashesWithStreaksWhere66HasNone) {
  texture_test::LogRecorder log;
  // Streaks come 16 to a slash, so 389 leaves 24 * 16 = 384 of them. 66 and 207 share the slash
  // but must leave none in that colour.
  for (const auto& [id, slashes, streaks] : {std::tuple{389, 24u, 24u * 16u}, {66, 16u, 0u}, {207, 16u, 0u}}) {
    Play(id, kFlurryPoint, 1.0f);
    EXPECT_EQ(Slashes(), slashes) << id;
    EXPECT_EQ(HeldOfColour(0x786464C8u), streaks) << id;
    // Each slash has its knife.
    EXPECT_EQ(Registered<efEffect::CKnifeSkill>().size(), slashes) << id;
    ClearAllEffects();
    clear_sound_cue_map();
  }
  EXPECT_EQ(log.text().find("is not built yet"), std::string::npos);
}

TEST_F(KnifeFlurries, TheThrustOf62IsSizeFifteenAnd192TheScaleItsLargeChipsInTheXYPlane) {
  // Both ids are played at scale 3, yet 62 keeps its own size of 15 while 192 takes the scale. The
  // expected stab widths are therefore 7.5 and 1.5.
  for (const auto& [id, size] : {std::pair{62, 15.0f}, {192, 3.0f}}) {
    Play(id, kFlurryPoint, 3.0f, 0, 0, 0, 1.5707964f);  // along +x
    auto* stab = Only<efEffect::CHitThrust2>();
    ASSERT_TRUE(stab) << id;
    EXPECT_FLOAT_EQ(stab->stab.width, 0.5f * size) << id;
    EXPECT_NEAR(stab->stab.direction.x, 1.0f, 1e-6f);
    std::size_t small = 0, large = 0;
    for (const CBillboard* b : Held(5)) {
      if (b->base.colour != 0xC8F08C46u) continue;
      // Both kinds of chip share one colour, so the size separates them. At size 15 a chip wider
      // than 0.75 counts as large and may reach 3.
      if (b->base.size.x > 0.05f * size) {
        ++large;
        EXPECT_LE(b->base.size.x, 0.2f * size + 1e-5f);
        EXPECT_EQ(b->base.position, kFlurryPoint);
        // The flight's target keeps the z of the point the chip starts from, which is what holds
        // it in the x-y plane although the thrust runs along +x.
        EXPECT_FLOAT_EQ(b->tracks[kTrackPosition].a[2], kFlurryPoint.z) << "a large chip leaves the x-y plane";
      } else {
        ++small;
        // Round the thrust's axis (+x): in the y-z plane at 0.6 sizes.
        EXPECT_NEAR(b->base.position.x, kFlurryPoint.x, 1e-4f);
        const D3DXVECTOR3 off = b->base.position - kFlurryPoint;
        EXPECT_NEAR(D3DXVec3Length(&off), 0.6f * size, 1e-3f);
      }
    }
    EXPECT_EQ(small, 12u);
    EXPECT_EQ(large, 12u);
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(KnifeFlurries, TheSpinningBlowRaisesFortySparksAndFortyStreaksAndWaitsForItsBlow) {
  texture_test::LogRecorder log;
  for (int id : {188, 258}) {
    Play(id, kFlurryPoint, 2.0f);
    std::size_t sparks = 0, streaks = 0;
    for (const CBillboard* b : Held(5)) {
      const auto* upright = dynamic_cast<const CPrimitive*>(b);
      // Other billboards on the layer are skipped: only primitives with face set are taken for
      // sparks or streaks.
      if (!upright || !upright->face) continue;
      // The blow's pieces may be held back by 0.8 s at most, with a little room for rounding.
      EXPECT_GE(b->age, -0.8 - 1e-9);
      EXPECT_GT(b->tracks[kTrackPosition].a[1], kFlurryPoint.y);
      // The alpha is masked off before comparing, since for the streaks it is fixed only by a
      // lower bound, 0.6 * 255 = 153.
      if ((b->base.colour & 0xFFFFFFu) == 0xC83232u) ++sparks;
      if ((b->base.colour & 0xFFFFFFu) == 0xC85032u) {
        ++streaks;
        EXPECT_GE(b->base.colour >> 24, 153u);  // 0.6 of full
      }
    }
    EXPECT_EQ(sparks, 40u) << id;
    EXPECT_EQ(streaks, 40u) << id;
    EXPECT_EQ(LateCues().size(), 0u);
    ClearAllEffects();
    clear_sound_cue_map();
  }
  EXPECT_EQ(log.text().find("is not built yet"), std::string::npos);
}

TEST_F(KnifeFlurries, TheGodPowerStrikePlaysItsGodPowerAndABadRequestLogsItsIdAndMakesNothing) {
  texture_test::LogRecorder log;
  Play(193, kFlurryPoint, 1.0f);
  EXPECT_EQ(Registered<efEffect::CGodPower>().size(), 1u);
  EXPECT_EQ(log.text().find("effect 193:"), std::string::npos) << log.text();
  // The strike played above must be gone first, or HeldEverywhere() would count it against the bad
  // requests below.
  ClearAllEffects();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {62, 192, 193}) {
    // A new recorder for each id ties the logged line to that request and not to an earlier one.
    texture_test::LogRecorder bad;
    Play(id, kFlurryPoint, 1.0f, 0, 0, 0, nan);
    EXPECT_NE(bad.text().find("effect " + std::to_string(id) + ": a facing"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
  // Here the facing is left out and the position is NaN in x alone, so a single bad coordinate has
  // to be enough to refuse the request.
  for (int id : {66, 188, 207, 229, 230, 389}) {
    texture_test::LogRecorder bad;
    Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f);
    EXPECT_NE(bad.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
}

}  // namespace
