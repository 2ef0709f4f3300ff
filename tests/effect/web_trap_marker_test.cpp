// The web trap: the marker's fade once its owner ends it (and only then), its shadow drawn darkening
// the floor, the sprung web's burst, and the swirl count of the blue burst read from a duration word.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/web_trap_marker.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"

namespace {

// Drives the trap marker by hand: Set makes it, SetParam3(0) tells it to end, and Step moves its
// clock until Update returns false. The marker's three parts are the shadow, the web and the ring,
// in that order, and the tests read their sizes, alphas and draw calls by index. The sprung web
// and the blue burst are only played, and their pieces are counted on layer 5. The test that holds
// a marker deletes it, since nothing here takes it away when Update says it is over.
const D3DXVECTOR3 kCell(1, 0, 2);

class WebTrap : public effect_fixture::CatalogueEnv {
 protected:
  // Plays 278 and hands the marker to the test, which must delete it. A failed check in here does
  // not stop the caller, so callers assert the pointer again before using it.
  static efEffect::CSetTrap* Set(float scale = 1.0f) {
    CEffect* made = Play(278, kCell, scale);
    auto* trap = dynamic_cast<efEffect::CSetTrap*>(made);
    EXPECT_NE(trap, nullptr);
    return trap;
  }
  // The clock moves before Update sees the same dt. The result is Update's own: false once the
  // effect is over.
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
  // A waiting sound has a negative time, so a delay of 1.0 matches a time of −1.0, where the sum
  // is 0.
  static int DelayedCues(const std::string& cue, double delay) {
    int n = 0;
    for (CSoundEffect* s : Registered<CSoundEffect>())
      if (s->cue == cue && std::abs(s->time + delay) < 1e-9) ++n;
    return n;
  }
};

TEST_F(WebTrap, EndedAtOnceItFadesForHalfASecondWhileItsFlashesAndLateCueStillCome) {
  efEffect::CSetTrap* trap = Set();
  ASSERT_TRUE(trap);
  EXPECT_TRUE(trap->flags & CEffect::kRegistered);
  EXPECT_EQ(trap->layer, 5);
  ASSERT_EQ(trap->parts.size(), 3u);
  EXPECT_EQ(trap->parts[0]->layer, 6);
  // The order to end comes before the first update, so the marker never had a frame of its own.
  trap->SetParam3(0);
  EXPECT_TRUE(trap->Update(0.0));
  int steps = 0;
  while (Step(*trap, 0.125)) ++steps;
  EXPECT_EQ(steps, 3);  // gone on the fourth step of 0.125 s
  EXPECT_NEAR(trap->fade_time, 0.5, 1e-12);
  // The marker is deleted before the count, which shows that the flashes do not depend on it.
  delete trap;
  // The two flashes wait out their second on their own, and so does the cue.
  const auto flashes = Held(5);
  ASSERT_EQ(flashes.size(), 2u);
  for (const CBillboard* f : flashes) {
    // Only the marker was stepped, so the flashes still have their whole second to wait.
    EXPECT_DOUBLE_EQ(f->age, -1.0);
    EXPECT_DOUBLE_EQ(f->life, 1.0);
    EXPECT_EQ(f->base.colour, efEffect::CSetTrap::kWebColour);
  }
  EXPECT_EQ(DelayedCues("ef107", 1.0), 1);
  EXPECT_FALSE(IsSoundCueFree("ef109b"));
  EXPECT_FALSE(IsSoundCueFree("ef075"));
}

TEST_F(WebTrap, HalfWayThroughTheFadeTheShadowAndTheWebHaveHalfTheirAlpha) {
  efEffect::CSetTrap* trap = Set(2.0f);
  ASSERT_TRUE(trap);
  trap->Update(0.0);
  Step(*trap, 1.0);
  // Grown in after 0.3 s: the shadow the scale, the web 0.8 and the ring 1.2 of it.
  EXPECT_FLOAT_EQ(trap->parts[0]->current.size.x, 2.0f);
  EXPECT_FLOAT_EQ(trap->parts[1]->current.size.x, 1.6f);
  EXPECT_FLOAT_EQ(trap->parts[2]->current.size.y, 2.4f);
  trap->SetParam3(0);
  // 0.25 s of the 0.5 s fade leaves half of each alpha: 50 is 0x32 and 100 is 0x64. The other
  // colour bytes stay as they were.
  Step(*trap, 0.25);
  EXPECT_EQ(trap->parts[0]->current.colour, 0x32FFFFFFu);  // trunc(100 × 0.5)
  EXPECT_EQ(trap->parts[1]->current.colour, 0x646464C8u);  // trunc(200 × 0.5)
  EXPECT_EQ(trap->parts[2]->base.colour, 0x646464C8u);
  // Past the parts' own two seconds the fade still reaches them.
  Step(*trap, 1.0);
  // The clock is now at 2.25 s and the fade has run out. Another zero does not start it afresh, so
  // even a step of no length reports the end.
  trap->SetParam3(0);
  EXPECT_FALSE(Step(*trap, 0.0));
  EXPECT_EQ(trap->parts[1]->current.colour >> 24, 0u);
  delete trap;
}

TEST_F(WebTrap, OnlyZeroEndsItASecondZeroLetsTheFadeRunOnAndTheRunMaskHoldsBoth) {
  efEffect::CSetTrap* trap = Set();
  ASSERT_TRUE(trap);
  trap->Update(0.0);
  // 100 steps of 0.1 s make 10 s, far past the parts' own two seconds, and the marker still runs.
  for (int i = 0; i < 100; ++i) {
    trap->SetParam3(255);  // the opacity an aura passes every frame
    ASSERT_TRUE(Step(*trap, 0.1));
  }
  // A duration of 0 means that no fade has begun.
  EXPECT_EQ(trap->fade_duration, 0.0);
  trap->SetParam3(0);
  Step(*trap, 0.3);
  trap->SetParam3(0);
  // Had the second zero restarted the fade, this would be 0 and the last step below would not end
  // it.
  EXPECT_NEAR(trap->fade_time, 0.3, 1e-12);
  {
    // While this object lives the run mask is 0, so even 5 s leave the fade where it was. The
    // scope must close before the next step, where 0.3 + 0.2 reaches 0.5 s.
    sorvane::effect::run_mask_scope_t paused(0);
    EXPECT_TRUE(Step(*trap, 5.0));
    EXPECT_NEAR(trap->fade_time, 0.3, 1e-12);
  }
  EXPECT_FALSE(Step(*trap, 0.2));
  delete trap;

  // Held from the start, the parts do not grow either.
  efEffect::CSetTrap* held = Set();
  ASSERT_TRUE(held);
  {
    sorvane::effect::run_mask_scope_t paused(0);
    held->Update(0.0);
    Step(*held, 1.0);
    EXPECT_EQ(held->parts[1]->current.size.x, 0.0f);
  }
  delete held;
}

TEST_F(WebTrap, TheShadowDarkensTheFloorAndTheBlendIsPutBack) {
  efEffect::CSetTrap* trap = Set();
  ASSERT_TRUE(trap);
  trap->Update(0.0);
  Step(*trap, 0.5);
  // A known blend is set first, so that the draws after the shadow can show it was put back.
  device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  draws.clear();
  EXPECT_TRUE(trap->Draw());
  ASSERT_EQ(draws.size(), 3u);
  // Zero for the source and one minus the source colour for the floor: the brighter the shadow's
  // picture, the darker the floor under it.
  EXPECT_EQ(draws[0].src_blend, static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(draws[0].dest_blend, static_cast<DWORD>(D3DBLEND_INVSRCCOLOR));
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(draws[i].src_blend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draws[i].dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
  }
  delete trap;
}

TEST_F(WebTrap, AMissingWebPictureLeavesTheWebUntexturedAfterTheDevicesLine) {
  // The recorder must be there before the marker is made, since the picture is looked for during
  // its making.
  texture_test::LogRecorder log;
  efEffect::CSetTrap* trap = Set();
  ASSERT_TRUE(trap);
  EXPECT_NE(log.text().find("picture file not found"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("s_spiderweb"), std::string::npos) << log.text();
  EXPECT_EQ(trap->parts[1]->texture, nullptr);
  trap->Update(0.0);
  Step(*trap, 0.5);
  draws.clear();
  EXPECT_TRUE(trap->Draw());
  EXPECT_EQ(draws.size(), 3u);
  delete trap;
}

TEST_F(WebTrap, TheSprungWebFlashesAndThrowsSixWebsATenthApart) {
  Play(279, kCell, 2.0f);
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 8u);
  // The first two pieces are the flashes, 0.8 and 1.2 times the scale of 2.
  EXPECT_FLOAT_EQ(held[0]->base.size.x, 1.6f);
  EXPECT_FLOAT_EQ(held[1]->base.size.x, 2.4f);
  for (std::size_t i = 2; i < 8; ++i) {
    // The webs start at 0, 0.1 and so on up to 0.5 s, the last being piece 7.
    EXPECT_DOUBLE_EQ(held[i]->age, -0.1 * static_cast<double>(i - 2));
    EXPECT_FLOAT_EQ(held[i]->tracks[kTrackSize].a[0], 3.0f);
    EXPECT_EQ(held[i]->base.colour, 0x646464C8u);
  }
  for (const char* cue : {"ef107", "ef075b", "ef098", "ef103"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

TEST_F(WebTrap, TheBlueBurstMakesASwirlATenthOfItsDurationBoundedAndTwentySparks) {
  struct row_t {
    float duration;
    std::size_t swirls;
    bool logged;
  };
  // The fraction is dropped: 0.35 s gives 3 and 102.45 s gives 1024, still inside the bound. A
  // value over the bound is cut to it and logged, NaN gives none and is logged, and a negative
  // duration gives none in silence.
  for (const row_t& r : {row_t{0.05f, 0, false},
                         {0.35f, 3, false},
                         {std::numeric_limits<float>::quiet_NaN(), 0, true},
                         {102.45f, 1024, false},
                         {1e12f, static_cast<std::size_t>(sorvane::effect::catalogue::kMostPiecesAtOnce), true},
                         {std::numeric_limits<float>::infinity(),
                          static_cast<std::size_t>(sorvane::effect::catalogue::kMostPiecesAtOnce), true},
                         {-2.0f, 0, false}}) {
    texture_test::LogRecorder log;
    clear_sound_cue_map();
    // The command's number is a 32-bit word holding the float's bits; converting the value instead
    // would turn 0.35 into 0.
    Play(280, kCell, 1.0f, std::bit_cast<std::uint32_t>(r.duration));
    std::size_t swirls = 0, sparks = 0;
    // Both kinds share layer 5 and are told apart by type: the swirls are CPrimitive, the rest are
    // sparks.
    for (const CBillboard* b : Held(5)) (dynamic_cast<const CPrimitive*>(b) ? swirls : sparks) += 1;
    EXPECT_EQ(swirls, r.swirls) << r.duration;
    EXPECT_EQ(sparks, 20u) << r.duration;
    EXPECT_FALSE(IsSoundCueFree("ef600"));
    EXPECT_EQ(log.text().find("effect 280: swirl count") != std::string::npos, r.logged) << log.text();
    ClearAllEffects();
  }
}

}  // namespace
