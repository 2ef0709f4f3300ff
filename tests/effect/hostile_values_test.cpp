// Every effect id played with hostile command values (no size, words that are not numbers, the
// largest and infinite values, negative ones), each run a few frames through the registry and drawn,
// then one long frame, and cleared: nothing may ask for more pieces than a frame can hold, nothing
// may crash or read past its arrays (the sanitizer builds run this too), and a strike whose delay is
// not a number ends like any other.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>

#include "effect/catalogue/refused_input.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct hostile_t {
  const char* name;
  float scale;
  std::uint32_t value;
  std::uint32_t flag;
  int kind;
  float direction;
};

// The value sets: what a broken btEffect row or a script can hand the dispatcher (a row's number is
// held to ±1e6, its scale to ±1000).
const hostile_t kHostile[] = {
    {"zero", 0.0f, bits(0.0f), 0, 0, 0.0f},
    {"not a number", 1.0f, bits(kNaN), bits(kNaN), 0, 0.0f},
    {"largest row", 1000.0f, bits(1.0e6f), bits(1.0e6f), INT_MAX, 1.0e6f},
    {"infinite", 1.0f, bits(kInf), bits(-kInf), INT_MIN, -kInf},
    {"negative", -5.0f, bits(-1.0e6f), 0xFFFFFFFFu, -1, -1.0f},
};

// More registered effects and held billboards than any id makes in a few frames.
constexpr std::size_t kMostPieces = 20000;

class HostileEffectValues : public effect_fixture::CatalogueEnv {
 protected:
  // The sweep meets every id's once-only notices: the next test starts without them.
  void TearDown() override {
    sorvane::effect::catalogue::reset_kind_notices();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  // The registered effects other than the layers' batchers.
  static std::size_t Running() {
    std::size_t n = 0;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e && !dynamic_cast<CVertexMgr*>(e)) ++n;
    return n;
  }
  // Runs the registry a frame of dt and draws every layer.
  static void Frame(double dt) {
    UpdateAllEffects(dt);
    for (int layer = 0; layer < sorvane::effect::kEffectLayers; ++layer)
      DrawEffectLayer(layer, sorvane::effect::kAllMask);
  }
  // Plays the id with the values; a persistent effect handed back is kept in the table, as its
  // callers keep it running.
  static void Play(int id, const hostile_t& h) {
    EffectCommand c;
    c.id = id;
    c.position = D3DXVECTOR3(1.0f, 0.0f, 2.0f);
    c.target = D3DXVECTOR3(6.0f, 0.0f, -3.0f);
    c.scale = h.scale;
    c.number = h.value;
    c.flag = h.flag;
    c.kind = h.kind;
    c.direction = D3DXVECTOR3(h.direction, 0.0f, 1.0f);
    if (CEffect* kept = CreateEffectFromCommand(c); kept && !EffectRegistryContains(kept)) kept->Register(1);
  }
};

TEST_F(HostileEffectValues, EveryIdMakesABoundedNumberOfPiecesAndRunsAndDrawsSafely) {
  for (const hostile_t& h : kHostile)
    for (int id = 1; id <= 695; ++id) {
      Play(id, h);
      Frame(0.0);
      for (int f = 0; f < 3; ++f) Frame(1.0 / 30.0);
      Frame(1.0);
      EXPECT_LT(Running(), kMostPieces) << id << " " << h.name;
      EXPECT_LT(HeldEverywhere(), kMostPieces) << id << " " << h.name;
      ClearAllEffects();
    }
}

// A strike whose delay is not a number (or is infinite) strikes at once and is gone a few seconds
// later, as a strike of delay 0 is, instead of holding its pieces for good.
TEST_F(HostileEffectValues, AStrikeWithADelayThatIsNotANumberEndsLikeOneWithout) {
  for (const int id : {102, 127, 342, 343, 659})
    for (const float delay : {kNaN, kInf, 0.0f}) {
      hostile_t h{"delay", 3.0f, bits(delay), 0, 0, 0.0f};
      Play(id, h);
      Frame(0.0);
      for (int f = 0; f < 120; ++f) Frame(0.05);
      // The persistent strikes of 102 and 127 end by themselves too.
      EXPECT_EQ(Running(), 0u) << id << " " << delay;
      EXPECT_EQ(HeldEverywhere(), 0u) << id << " " << delay;
      ClearAllEffects();
    }
}

}  // namespace
