// The element-coloured hit factories: the element kinds' rows (7 as 2 for id 5 only, 0 and others the
// default, a kind outside 0 to 7 with a line), id 6's sizes whatever the scale, the flurry of 455, the
// update mask of what 10 and 5 make, the hit stamps' mark angle and 589's down hit, and a request that
// is not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/element_coloured_hit_factories.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"

namespace {

// Plays the hit effects by id through the catalogue and inspects what each call left behind:
// billboards in layers 2 and 5, found by their exact colour, and registered objects such as
// combos, gatherings and waiting sound cues. Delays are read from negative ages and times, so a
// piece with age −0.28 starts 0.28 s later. Since pieces are told apart by colour alone, a test
// that plays several effects clears between them. Log notices and started cues outlive a single
// call, which is why the fixture resets them around each test.
const D3DXVECTOR3 kElementHit(-2, 1, 1);

class ElementHits : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::catalogue::reset_kind_notices();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    // The effects and cues go before the base class takes down the environment they were made in.
    // Cues left in the map would still read as started in a later IsSoundCueFree check.
    ClearAllEffects();
    clear_sound_cue_map();
    sorvane::effect::catalogue::reset_kind_notices();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  // The whole ARGB value must match, so a piece with the same tint but another alpha is left out.
  // Results come layer by layer, 2 before 5, not in order of creation.
  static std::vector<CBillboard*> OfColour(std::uint32_t colour) {
    std::vector<CBillboard*> out;
    for (int layer : {2, 5})
      for (CBillboard* b : Held(layer))
        if (b->base.colour == colour) out.push_back(b);
    return out;
  }
};

TEST_F(ElementHits, KindSevenIsKindTwoForTheCombosOnlyAndKindsOutsideTheTableTakeTheDefaultWithALine) {
  struct row_t {
    int kind;
    std::uint32_t combo_ring, combo_streak;  // id 5
    std::uint32_t ring;                      // id 6
    std::uint32_t streak;                    // id 461
    bool logged;
  };
  // Kind 7 gives id 5 a blue row of its own but gives ids 6 and 461 the same values as kind 0.
  // Kinds 0 and 9 share their colours and differ only in the log line.
  for (const row_t& r : {row_t{7, 0x646464C8u, 0x783232C8u, 0x64FFFFFFu, 0xF0C83232u, false},
                         {0, 0x46A0A0A0u, 0x54808080u, 0x64FFFFFFu, 0xF0C83232u, false},
                         {9, 0x46A0A0A0u, 0x54808080u, 0x64FFFFFFu, 0xF0C83232u, true},
                         {3, 0x5064FA14u, 0x60145014u, 0x5064FA14u, 0xF0145014u, false},
                         {5, 0x78643296u, 0x9028143Cu, 0x78643296u, 0xF050283Cu, false}}) {
    texture_test::LogRecorder log;
    Play(5, kElementHit, 1.0f, 0, 0, r.kind);
    auto* combo = Only<efEffect::CCombo>();
    ASSERT_TRUE(combo) << r.kind;
    EXPECT_EQ(combo->ring_colour, r.combo_ring) << r.kind;
    EXPECT_EQ(combo->streak_colour, r.combo_streak) << r.kind;
    ClearAllEffects();
    Play(6, kElementHit, 1.0f, 0, 0, r.kind);
    // Id 6 makes four rings in the element's colour and two that are white for every kind. When
    // the element's colour is the default white, all six match.
    EXPECT_EQ(OfColour(r.ring).size(), r.ring == 0x64FFFFFFu ? 6u : 4u) << r.kind;
    ClearAllEffects();
    Play(461, kElementHit, 1.0f, 0, 0, r.kind);
    EXPECT_EQ(OfColour(r.streak).size(), 12u) << r.kind;  // the streaks; the rings take it halved
    ClearAllEffects();
    for (int id : {5, 6, 461})
      EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ": kind") != std::string::npos, r.logged)
          << id << " " << r.kind << log.text();
    // A notice is given once until it is reset, so without this a later row could miss its line.
    sorvane::effect::catalogue::reset_kind_notices();
  }
}

TEST_F(ElementHits, Id6IgnoresTheScaleItsRingsFortyAndEightyAndItsGatheringsForty) {
  Play(6, kElementHit, 5.0f, 0, 0, 2);
  const std::vector<CBillboard*> rings = OfColour(0x646464C8u);
  ASSERT_EQ(rings.size(), 4u);
  // The first value of the size track is the size the ring grows to. A scale of 5 was asked for,
  // so any use of it would show here as 200.
  for (const CBillboard* b : rings) EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 40.0f);
  const std::vector<CBillboard*> wide = OfColour(0x64FFFFFFu);
  ASSERT_EQ(wide.size(), 2u);
  for (const CBillboard* b : wide) EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 80.0f);
  std::vector<double> late;
  // A negative age is time still to wait. Sorting makes the check independent of creation order;
  // the result is two pairs, 0 and 0.08, then 0.1 and 0.18.
  for (const CBillboard* b : rings) late.push_back(-b->age);
  std::sort(late.begin(), late.end());
  EXPECT_NEAR(late[0], 0.0, 1e-9);
  EXPECT_NEAR(late[1], 0.08, 1e-9);
  EXPECT_NEAR(late[2], 0.1, 1e-9);
  EXPECT_NEAR(late[3], 0.18, 1e-9);
  const auto gathers = Registered<efEffect::CConcentrate>();
  ASSERT_EQ(gathers.size(), 2u);
  for (const efEffect::CConcentrate* g : gathers) {
    EXPECT_FLOAT_EQ(g->length, 40.0f);
    EXPECT_EQ(g->colour, 0x786464C8u);
  }
  // The order of the two gatherings is not fixed here, so the smaller time picks the later one,
  // which starts with the second pair of rings.
  EXPECT_DOUBLE_EQ(std::min(gathers[0]->time, gathers[1]->time), -0.1);
}

TEST_F(ElementHits, TheFlurryOf455HitsFirstAtThePointThenFourTimesAtTheScalesDistanceTheLastAt028) {
  const float s = 2.0f;
  Play(455, kElementHit, s);
  const std::vector<CBillboard*> spikes = OfColour(0xA0C85032u);
  ASSERT_EQ(spikes.size(), 5u);
  std::size_t at_point = 0;
  double last = 0.0;
  for (const CBillboard* b : spikes) {
    // The offset sorts the five spikes: one on the point with no delay, the others exactly one
    // scale, here 2, away.
    const D3DXVECTOR3 off = b->base.position - kElementHit;
    const float d = D3DXVec3Length(&off);
    if (d < 1e-5f) {
      ++at_point;
      EXPECT_NEAR(b->age, 0.0, 1e-9);
    } else {
      EXPECT_NEAR(d, s, 1e-4f);
    }
    last = std::max(last, -b->age);
  }
  EXPECT_EQ(at_point, 1u);
  EXPECT_NEAR(last, 0.28, 1e-9);
  std::vector<double> cues;
  for (CSoundEffect* cue : Registered<CSoundEffect>())
    if (cue->cue == "sb020") cues.push_back(-cue->time);
  // Four cues wait in the registry, and the longest wait equals the last spike's 0.28 s, so sound
  // and picture end on the same hit.
  ASSERT_EQ(cues.size(), 4u);
  EXPECT_NEAR(*std::max_element(cues.begin(), cues.end()), 0.28, 1e-9);
}

TEST_F(ElementHits, Id10MakesItsShowerUnderUpdateMaskTwoAndId5OnlyItsCombo) {
  Play(10, kElementHit, 1.0f);
  // The global flag must be down again when Play returns, while the objects made by that call keep
  // mask 2 in their own field.
  EXPECT_FALSE(g_effectMask2Flag);
  const auto combos = Registered<efEffect::CCombo>();
  ASSERT_EQ(combos.size(), 2u);
  for (const efEffect::CCombo* c : combos) EXPECT_EQ(c->update_mask, 2u);
  // The alpha byte 0x78 is 120, which is 0.6 × 200. The check for an empty list matters because
  // the loop after it would pass without testing anything.
  const std::vector<CBillboard*> shower = OfColour(0x78C86432u);  // rising from 0.6 of the alpha
  ASSERT_FALSE(shower.empty());
  for (const CBillboard* b : shower) EXPECT_EQ(b->update_mask, 2u);
  EXPECT_FALSE(IsSoundCueFree("ef082"));
  ClearAllEffects();
  Play(5, kElementHit, 1.0f, 0, 0, 1);
  EXPECT_FALSE(g_effectMask2Flag);
  auto* combo = Only<efEffect::CCombo>();
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->update_mask, 2u);
  for (const CBillboard* b : Held(5)) EXPECT_EQ(b->update_mask, 2u) << "a piece of the combo";
}

TEST_F(ElementHits, TheHitStampsDrawTheirMarkAtTheWordsAngleAnd589AtZeroBeforeItsDownHit) {
  struct row_t {
    int id;
    float angle;
    std::uint32_t glow;
  };
  for (const row_t& r : {row_t{13, 0.0f, 0x8C5A5AE6u},
                         {14, 1.25f, 0x8C5A5AE6u},
                         {15, -0.5f, 0xA0C85032u},
                         {16, 2.0f, 0xA0C85032u},
                         {589, 0.0f, 0xA0C85032u}}) {
    // The angle travels as the bits of a float inside an integer word. Id 589 is sent 1.0 and must
    // still draw at 0, which shows that it ignores the word.
    Play(r.id, kElementHit, 1.0f, std::bit_cast<std::uint32_t>(r.id == 589 ? 1.0f : r.angle));
    const std::vector<CBillboard*> spikes = OfColour(r.glow);
    ASSERT_EQ(spikes.size(), 1u) << r.id;
    EXPECT_FLOAT_EQ(spikes[0]->base.angle, r.angle) << r.id;
    // Ids 13 and 14 share a glow colour, as do 15, 16 and 589, so a leftover spike would break the
    // count of one.
    ClearAllEffects();
  }
  Play(454, kElementHit, 1.0f);
  const std::vector<CBillboard*> green = OfColour(0x8C32C832u);
  ASSERT_EQ(green.size(), 1u);
  EXPECT_FLOAT_EQ(green[0]->base.angle, static_cast<float>(0.7 * std::numbers::pi));
  EXPECT_FALSE(IsSoundCueFree("sb021"));
}

TEST_F(ElementHits, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {13, 14, 15, 16}) {
    texture_test::LogRecorder log;
    // Here the position and scale are good and only the angle word is NaN, so the line names the
    // facing; the second loop spoils the position instead.
    Play(id, kElementHit, 1.0f, std::bit_cast<std::uint32_t>(nan));
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a facing"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
  for (int id : {5, 6, 9, 10, 17, 455, 461, 464, 605, 634, 635}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, nan, 0), 1.0f);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // A combo is a registered object rather than a held billboard, so it needs a check of its own.
    EXPECT_TRUE(Registered<efEffect::CCombo>().empty()) << id;
  }
}

}  // namespace
