// The trap markers: their emission rates whatever the frame rate, the colours by opacity, the black
// marker's white rings on layer 6, the domes and their fade in the vertices, a suspended or paused
// marker, a new scale, the most opaque word held to 255, a scale that is not a number, and every id of
// this batch run to its end leaving the registry, the live counts and the textures' references as
// they were.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "device/texture/d3d_texture.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/trap_markers.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"

namespace {

const D3DXVECTOR3 kTrapCell(1, 0, 2);

// What one marker made, by piece.
struct trap_made_t {
  std::vector<CBillboard*> shadows, rings, waves, sparks, crosses;
  std::size_t domes = 0;
};

class TrapMarkers : public effect_fixture::CatalogueEnv {
 protected:
  static efEffect::CTrap* Marker(int id, float scale = 1.0f) {
    auto* trap = dynamic_cast<efEffect::CTrap*>(Play(id, kTrapCell, scale));
    EXPECT_NE(trap, nullptr) << id;
    return trap;
  }
  // Runs the marker by hand for the seconds at the step (its first update of 0 first).
  static void Run(efEffect::CTrap& trap, double seconds, double dt) {
    if (trap.time == 0.0) trap.Update(0.0);
    const auto steps = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < steps; ++i) {
      trap.time += dt;
      trap.Update(dt);
    }
  }
  static trap_made_t Made(int marker_layer = 5) {
    trap_made_t m;
    m.shadows = Held(2);
    for (CBillboard* b : Held(marker_layer)) {
      if (dynamic_cast<CPrimitive*>(b)) {
        (b->life == 0.5 ? m.rings : m.waves).push_back(b);
      } else if (b->layer == marker_layer && b->life == 1.4) {
        m.sparks.push_back(b);
      }
    }
    for (CBillboard* b : Held(5))
      if (!dynamic_cast<CPrimitive*>(b) && b->life != 1.4) m.crosses.push_back(b);
    m.domes = Registered<CEffectModel>().size();
    return m;
  }
};

TEST_F(TrapMarkers, AMarkerMakesItsPiecesAtTheSameRatesAt60And30FramesASecond) {
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0}) {
    efEffect::CTrap* trap = Marker(478);
    ASSERT_NE(trap, nullptr);
    // Three seconds and a half step; a multiple that the summed steps reach a rounding short of comes
    // a frame later, so a count may lag by one.
    Run(*trap, 3.0 + dt / 2.0, dt);
    const trap_made_t m = Made();
    EXPECT_NEAR(static_cast<double>(m.shadows.size()), 15.0, 1.0) << dt;
    EXPECT_NEAR(static_cast<double>(m.rings.size()), 30.0, 1.0) << dt;
    EXPECT_EQ(m.sparks.size(), m.rings.size()) << dt;
    EXPECT_NEAR(static_cast<double>(m.waves.size()), 5.0, 1.0) << dt;
    EXPECT_TRUE(m.crosses.empty());
    EXPECT_EQ(m.domes, 0u);
    for (const CBillboard* ring : m.rings) {
      EXPECT_TRUE(ring->depth_test);
      EXPECT_FLOAT_EQ(ring->tracks[kTrackAngle].a[0], ring->base.angle + 0.2f);
    }
    delete trap;
    ClearAllEffects();
  }
}

TEST_F(TrapMarkers, TheOpacityScalesTheColoursOfRingsWavesSparksAndDomes) {
  for (const int id : {478, 479}) {
    efEffect::CTrap* trap = Marker(id);
    ASSERT_NE(trap, nullptr);
    trap->SetParam3(128);
    Run(*trap, 1.0, 0.05);
    const trap_made_t m = Made();
    ASSERT_FALSE(m.rings.empty());
    EXPECT_EQ(m.rings[0]->base.colour, id == 479 ? 0x0FFFFFFFu : 0x1EFFFFFFu);
    if (id == 478) {
      ASSERT_FALSE(m.waves.empty());
      EXPECT_EQ(m.waves[0]->base.colour, 0x23FFFFFFu);
      EXPECT_EQ(m.sparks[0]->base.colour, 0x1EFFFFFFu);
    } else {
      // Two domes on the first step and two more each half second.
      EXPECT_EQ(m.domes, 6u);
      EXPECT_TRUE(m.waves.empty());
      EXPECT_TRUE(m.sparks.empty());
      EXPECT_EQ(Registered<CEffectModel>()[0]->inner_colour, 0x1EFFFFFFu);
      EXPECT_EQ(Registered<CEffectModel>()[0]->outer_colour, 0x00FFFFFFu);
    }
    EXPECT_EQ(m.shadows[0]->base.colour, 0x78000000u);
    delete trap;
    ClearAllEffects();
  }
}

// A dome fades from its first ring (round its pole) to its last (below the rim) in the vertices it
// draws, through its life.
TEST_F(TrapMarkers, EachDomeFadesFromItsFirstRingToItsLastInItsVertices) {
  efEffect::CTrap* trap = Marker(479);
  ASSERT_NE(trap, nullptr);
  Run(*trap, 0.05, 0.05);
  const auto domes = Registered<CEffectModel>();
  ASSERT_EQ(domes.size(), 2u);
  for (CEffectModel* dome : domes)
    for (const double age : {0.1, 0.5, 0.9}) {
      dome->time = age;
      ASSERT_TRUE(dome->Update(0.0));
      const ModelVertex* v = dome->model.LockVertices();
      const UINT n = dome->model.vertex_count();
      const D3DCOLOR first = v[0].colour >> 24, middle = v[n / 2].colour >> 24, last = v[n - 1].colour >> 24;
      dome->model.UnlockVertices();
      // The marker's 0x64 at 0.6 is 60 at full strength; the alpha track scales it over the life.
      EXPECT_GT(first, 0u) << age;
      EXPECT_LE(first, 60u) << age;
      EXPECT_EQ(last, 0u) << age;
      EXPECT_GT(middle, last) << age;
      EXPECT_LT(middle, first) << age;
    }
  delete trap;
}

TEST_F(TrapMarkers, TheBlackMarkerDrawsWhiteRingsOnLayer6WithLighterShadows) {
  efEffect::CTrap* trap = Marker(472);
  ASSERT_NE(trap, nullptr);
  EXPECT_EQ(trap->colour, 0x78FFFFFFu);
  EXPECT_EQ(trap->marker_layer, 6);
  Run(*trap, 1.0, 0.05);
  const trap_made_t m = Made(6);
  ASSERT_FALSE(m.rings.empty());
  EXPECT_EQ(m.rings[0]->layer, 6);
  EXPECT_EQ(m.rings[0]->base.colour, 0x48FFFFFFu);
  EXPECT_EQ(m.shadows[0]->base.colour, 0x3C000000u);
  EXPECT_EQ(m.sparks.size(), m.rings.size());
  // A colour set later keeps the layer and is not turned white.
  trap->SetParam2(0x50000000u);
  EXPECT_EQ(trap->colour, 0x50000000u);
  delete trap;
}

TEST_F(TrapMarkers, OpacityZeroOrAPauseMakesNothingAndAWordPast255CountsAs255) {
  efEffect::CTrap* trap = Marker(478);
  ASSERT_NE(trap, nullptr);
  trap->SetParam3(0);
  Run(*trap, 1.0, 0.05);
  EXPECT_EQ(HeldEverywhere(), 0u);
  trap->SetParam3(300);
  EXPECT_EQ(trap->opacity, 255);
  trap->SetParam3(std::bit_cast<std::uint32_t>(-5));
  EXPECT_EQ(trap->opacity, 0);
  trap->SetParam3(300);
  Run(*trap, 0.1, 0.05);
  ASSERT_FALSE(Made().rings.empty());
  EXPECT_EQ(Made().rings[0]->base.colour, 0x3CFFFFFFu);
  const std::size_t before = HeldEverywhere();
  const double time = trap->time;
  trap->time += 0.5;
  EXPECT_TRUE(trap->Update(0.0));
  EXPECT_EQ(HeldEverywhere(), before);
  EXPECT_DOUBLE_EQ(trap->time, time + 0.5);
  delete trap;
}

TEST_F(TrapMarkers, ANewScaleSizesOnlyTheLaterPiecesAndCrossesTwinkleOnLayer5) {
  efEffect::CTrap* trap = Marker(473, 1.0f);
  ASSERT_NE(trap, nullptr);
  Run(*trap, 0.2, 0.05);
  const std::size_t early = Made().rings.size();
  trap->SetParam(std::bit_cast<std::uint32_t>(2.0f));
  Run(*trap, 0.2, 0.05);
  const trap_made_t m = Made();
  ASSERT_GT(m.rings.size(), early);
  for (std::size_t i = 0; i < m.rings.size(); ++i) EXPECT_FLOAT_EQ(m.rings[i]->base.size.x, i < early ? 0.9f : 1.8f);
  ASSERT_FALSE(m.crosses.empty());
  for (const CBillboard* cross : m.crosses) {
    EXPECT_EQ(cross->base.colour, 0x00505050u);
    EXPECT_EQ(cross->tracks[kTrackAlpha].curve, &ease_abs_sin10);
  }
  trap->SetParam(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()));
  EXPECT_FLOAT_EQ(trap->scale, 2.0f);
  delete trap;
}

TEST_F(TrapMarkers, APositionOrScaleThatIsNotANumberMakesNoMarkerWithALine) {
  texture_test::LogRecorder log;
  EXPECT_EQ(Play(469, kTrapCell, std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(Play(479, D3DXVECTOR3(0, std::numeric_limits<float>::infinity(), 0)), nullptr);
  EXPECT_TRUE(Registered<efEffect::CTrap>().empty());
  EXPECT_NE(log.text().find("effect 469: a position or scale that is not a finite number"), std::string::npos);
}

// Every id of the pop-ups, markers, talismans, capture and pan run through the registry until
// nothing lives: the kept markers deleted after 5 s.
TEST_F(TrapMarkers, EveryIdOfTheBatchRunsToItsEndAndLeavesNothingBehind) {
  for (const char* name : {"ball_02", "ball_03", "s_ring0", "circle_02", "circle_04", "cross_00", "cross_01",
                           "effect06", "fuda", "frypan", "bt_number", "bt_miss", "B_lvup", "circle_11", "hit2"})
    WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  D3DTexture* held = nullptr;
  ASSERT_TRUE(LoadEffectTexture(&held, "ball_03"));
  const UINT references = held->RefCount();
  std::vector<int> ids{95, 586, 640, 641, 642};
  for (int id = 469; id <= 479; ++id) ids.push_back(id);
  for (int id = 682; id <= 690; ++id) ids.push_back(id);
  for (const int id : ids) {
    CEffect* kept = Play(id, kTrapCell, 1.0f, std::bit_cast<std::uint32_t>(1.0f), 0, 3);
    EXPECT_EQ(kept != nullptr, id >= 469 && id <= 479) << id;
    if (kept) kept->Register(1);
    for (int frame = 0; frame < 150; ++frame) UpdateAllEffects(1.0 / 30.0);
    delete kept;
    for (int frame = 0; frame < 150; ++frame) UpdateAllEffects(1.0 / 30.0);
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    for (int layer = 0; layer < 16; ++layer) EXPECT_EQ(sorvane::effect::live_count(layer), 0) << id << " " << layer;
    EXPECT_EQ(held->RefCount(), references) << id;
  }
  held->Release();
}

}  // namespace
