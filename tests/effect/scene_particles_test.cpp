// Scene particles: emissions by kind, rate and speed, the prewarm, textures by name, the camera and
// field of view, the singleton under the scenario's run mask, and the six script functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "effect/draw_recorder.h"
#include "effect/effect_runtime.h"
#include "effect/scene_particle_budget.h"
#include "effect/scene_particles.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

class SceneEnv : public effect_fixture::RecordingEffectEnv {
 protected:
  void SetUp() override {
    RecordingEffectEnv::SetUp();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
    SceneResetInfo();
    scene_camera() = scene_camera_t{};
    scene_fov() = 0.0f;
  }
  void TearDown() override {
    SceneRelease();
    SetScriptFunctionRegistrar(nullptr);
    RecordingEffectEnv::TearDown();
  }
  // Runs a statement under pcall: "ok" or the error message.
  std::string Lua(const std::string& statement) {
    if (!host_.state) {
      UseScriptFunctionSet();
      EXPECT_TRUE(host_.Open());
    }
    const std::string chunk =
        "local ok, e = pcall(function() " + statement + " end)\nlast_error = ok and 'ok' or tostring(e)";
    EXPECT_TRUE(host_.DoBuffer(chunk.data(), chunk.size(), "=test"));
    lua_getglobal(host_.state, "last_error");
    std::string value = lua_tostring(host_.state, -1);
    lua_pop(host_.state, 1);
    return value;
  }
  static std::size_t Alive() {
    std::size_t n = 0;
    if (CSceneMgr* m = CSceneMgr::Current())
      for (CBillboard* p : m->particles) n += p && (p->flags & CBillboard::kRegistered) ? 1 : 0;
    return n;
  }

  LuaState host_;
};

TEST_F(SceneEnv, FirefliesStartWithFiftyStepsInTheAirAndTheirOwnPicture) {
  ASSERT_EQ(Lua("_SceneSetInfo(1, 1, 1, 1, '') _SceneExec(true)"), "ok");
  CSceneMgr* m = CSceneMgr::Current();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->emissions, 50u);  // one a step: the manager's own time stays 0
  EXPECT_EQ(m->time, 0.0);
  EXPECT_EQ(scene_settings().texture, "firefly");
  EXPECT_EQ(scene_settings().top, 20.0f);
  EXPECT_EQ(scene_settings().bottom, -20.0f);
  EXPECT_EQ(m->update_mask, sorvane::effect::kScenarioMask);
  EXPECT_EQ(m->draw_mask, sorvane::effect::kScenarioMask);
  EXPECT_EQ(m->layer, 5);
  for (CBillboard* p : m->particles) {
    EXPECT_EQ(p->tracks[kTrackPosition].callback, tween_vec3_ballistic);
    EXPECT_EQ(p->tracks[kTrackAlpha].callback, tween_float_attack_release);
    EXPECT_GE(p->base.colour >> 24, 160u);
  }
}

TEST_F(SceneEnv, PrewarmCountsFollowTheKindAndAnOtherKindMakesNothing) {
  const struct {
    int kind;
    std::size_t made;
  } cases[] = {{0, 300}, {1, 50}, {2, 300}, {3, 200}, {5, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SceneRelease();
    SceneSetInfo(c.kind, 1.0f, 1.0f, 1.0, nullptr);
    SceneExec(true);
    ASSERT_NE(CSceneMgr::Current(), nullptr);
    EXPECT_EQ(CSceneMgr::Current()->emissions, c.made) << c.kind;
    CSceneMgr::Current()->Update(0.1);
    if (c.made == 0) {
      EXPECT_TRUE(CSceneMgr::Current()->particles.empty()) << c.kind;
    }
  }
}

TEST_F(SceneEnv, TexturesByName) {
  const struct {
    int kind;
    const char* given;
    const char* used;
  } cases[] = {{0, "*snow", "ball_02"}, {1, nullptr, "firefly"}, {3, "", "ball_02"}, {0, "flake", "flake"}};
  for (const auto& c : cases) {
    SceneSetInfo(c.kind, 1.0f, 1.0f, 1.0, c.given);
    EXPECT_EQ(scene_settings().texture, c.used);
  }
}

TEST_F(SceneEnv, SpeedZeroNegativeOrNaNRatesEmitNothingAndAHugeRateAtMostTheBudgetAnUpdate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float speed;
    double rate;
    std::size_t made;
  } cases[] = {{0.0f, 1.0, 0}, {nan, 1.0, 0},           {1.0f, -1.0, 0},
               {1.0f, 0.0, 0}, {1.0f, std::nan(""), 0}, {1.0f, 1e9, kMaxSceneEmissions}};
  for (const auto& c : cases) {
    SceneRelease();
    SceneSetInfo(0, c.speed, 1.0f, c.rate, nullptr);
    SceneExec(false);
    CSceneMgr* m = CSceneMgr::Current();
    m->time = 0.1;
    m->Update(0.1);
    EXPECT_EQ(m->emissions, c.made) << c.speed << " " << c.rate;
  }
}

// Dense scenes a script may ask for are met whole, with no notice: 2,000 drops of rain in one slow
// frame of 0.1 s at rate 100, and about 12,000 flakes in the air after the prewarm at rate 40 (they
// live 25 s or more). The budget is what one request of the effects may hold at once.
TEST_F(SceneEnv, DenseScenesBelowTheBudgetAreMetWhole) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&logged](std::string_view text) { logged += text; });
  const struct {
    int kind;
    double rate;
    bool prewarm;
    std::size_t at_least;
  } cases[] = {{3, 100.0, false, 1999}, {0, 40.0, true, 11900}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    SceneRelease();
    SceneSetInfo(c.kind, 1.0f, 1.0f, c.rate, nullptr);
    SceneExec(c.prewarm);
    CSceneMgr* m = CSceneMgr::Current();
    ASSERT_NE(m, nullptr);
    if (!c.prewarm) {
      m->time = 0.1;
      m->Update(0.1);
    }
    EXPECT_GE(m->emissions, c.at_least);
    EXPECT_EQ(Alive(), m->emissions);
  }
  EXPECT_EQ(logged.find("scene particles:"), std::string::npos) << logged;
  sorvane::RemoveLogListener(listener);
}

// A script's rate of 1e140 with the prewarm: the emissions of each step are capped, and the live
// particles stop at the scene's budget, said once in the log; the dead ones are rebuilt again later.
TEST_F(SceneEnv, AHugeRateFillsTheBudgetOnceAndNoFurther) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&logged](std::string_view text) { logged += text; });
  for (int kind : {0, 2}) {  // flakes and embers live long enough to fill it
    SCOPED_TRACE(kind);
    logged.clear();
    SceneRelease();
    ASSERT_EQ(Lua("_SceneSetInfo(" + std::to_string(kind) + ", 1, 1, 1e140, '') _SceneExec(true)"), "ok");
    CSceneMgr* m = CSceneMgr::Current();
    ASSERT_NE(m, nullptr);
    EXPECT_LE(m->particles.size(), kMaxSceneParticles);
    EXPECT_LE(Alive(), kMaxSceneParticles);
    EXPECT_GE(m->emissions, kMaxSceneEmissions);
    const std::string notice = "scene particles: " + std::to_string(kMaxSceneParticles) + " live at once";
    ASSERT_NE(logged.find(notice), std::string::npos) << logged;
    EXPECT_EQ(logged.find(notice, logged.find(notice) + 1), std::string::npos) << logged;
  }
  sorvane::RemoveLogListener(listener);
}

// A pool at its budget refuses every emission, emitting nothing and keeping its particles, until an
// advance finds some dead; the next emissions then rebuild those in place, the first dead first
// (their slots are their draw order), and the pool is full again once they are taken.
TEST_F(SceneEnv, AFullPoolRefusesUntilADeathAndRebuildsTheFirstDeadFirst) {
  SceneSetInfo(0, 1.0f, 1.0f, 1e9, nullptr);  // flakes live 25 s or more
  SceneExec(false);
  CSceneMgr* m = CSceneMgr::Current();
  m->time = 0.1;
  m->Update(0.1);
  ASSERT_EQ(m->particles.size(), kMaxSceneParticles);
  ASSERT_EQ(m->emissions, kMaxSceneEmissions);
  const std::vector<CBillboard*> pool = m->particles;
  // Full: a further update of as many emissions emits none.
  m->Update(0.1);
  EXPECT_EQ(m->emissions, kMaxSceneEmissions);
  EXPECT_EQ(m->particles, pool);
  EXPECT_EQ(Alive(), kMaxSceneParticles);

  // Three particles reach their end in the next advance; its emissions come before it, and are refused.
  const std::size_t dying[] = {7, 500, kMaxSceneParticles - 1};
  for (std::size_t i : dying) m->particles[i]->age = m->particles[i]->life;
  m->Update(0.1);
  EXPECT_EQ(m->emissions, kMaxSceneEmissions);
  EXPECT_EQ(Alive(), kMaxSceneParticles - 3);

  // Two emissions an update at rate 1: the first two dead first, then the last one, then nothing.
  SceneSetInfo(0, 1.0f, 1.0f, 1.0, nullptr);
  const struct {
    std::uint64_t emitted;
    std::size_t alive;
    std::vector<std::size_t> rebuilt;
  } steps[] = {{2, kMaxSceneParticles - 1, {7, 500}},
               {3, kMaxSceneParticles, {kMaxSceneParticles - 1}},
               {3, kMaxSceneParticles, {}}};
  for (const auto& step : steps) {
    m->Update(0.1);  // time 0.1, step 0.1: two ticks of 0.05
    EXPECT_EQ(m->emissions, kMaxSceneEmissions + step.emitted);
    EXPECT_EQ(Alive(), step.alive);
    EXPECT_EQ(m->particles, pool);  // rebuilt in place, nothing appended
    for (std::size_t i : step.rebuilt) EXPECT_DOUBLE_EQ(m->particles[i]->age, 0.1) << i;
  }
}

TEST_F(SceneEnv, DeadParticlesAreRebuiltInPlace) {
  SceneSetInfo(3, 1.0f, 1.0f, 1.0, nullptr);  // rain lives (100 / v) · 0.01 ≤ 1.25 s
  SceneExec(false);
  CSceneMgr* m = CSceneMgr::Current();
  for (int i = 1; i <= 40; ++i) {
    m->time = 0.05 * i;
    m->Update(0.05);
  }
  const std::size_t pool = m->particles.size();
  EXPECT_LT(pool, 300u);  // 400 emitted over 2 s, the dead ones reused
  EXPECT_LT(Alive(), pool + 1);
}

TEST_F(SceneEnv, TheCameraTurnsOverItsDurationOrJumps) {
  SceneSetCamera(0.0, 10.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(scene_camera().from[0], 10.0f * 0.017453292f);
  SceneSetCamera(2.0, 90.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(scene_camera().from[0], 10.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(scene_camera().to[0], 1.5707963f);
  SceneSetInfo(4, 1.0f, 1.0f, 1.0, nullptr);
  SceneExec(false);
  CSceneMgr::Current()->Update(1.5);
  EXPECT_DOUBLE_EQ(scene_camera().elapsed, 1.5);
  CSceneMgr::Current()->Update(1.5);
  EXPECT_DOUBLE_EQ(scene_camera().elapsed, 2.0);
  ASSERT_EQ(Lua("_SceneSetCamera(0, 45, 0, 0)"), "ok");
  EXPECT_FLOAT_EQ(scene_camera().from[0], scene_camera().to[0]);
  EXPECT_EQ(scene_camera().elapsed, 0.0);
}

TEST_F(SceneEnv, FieldOfViewAndAreaFromScripts) {
  ASSERT_EQ(Lua("_SceneSetFov(90)"), "ok");
  EXPECT_FLOAT_EQ(scene_fov(), 1.5707963f);
  ASSERT_EQ(Lua("_SceneSetFov(0)"), "ok");
  EXPECT_EQ(scene_fov(), 0.0f);
  ASSERT_EQ(Lua("_SceneSetArea(30, 10, -5)"), "ok");
  EXPECT_EQ(scene_settings().half_width, 30.0f);
  EXPECT_EQ(scene_settings().half_depth, 30.0f);
  EXPECT_EQ(scene_settings().top, 10.0f);
  EXPECT_EQ(scene_settings().bottom, -5.0f);
  EXPECT_NE(Lua("_SceneSetInfo('x', 1, 1, 1, nil)").find("error in function '_SceneSetInfo'."), std::string::npos);
  EXPECT_NE(Lua("_SceneExec(1)").find("error in function '_SceneExec'."), std::string::npos);
  EXPECT_NE(Lua("_SceneSetArea(1, 2)").find("error in function '_SceneSetArea'."), std::string::npos);
}

TEST_F(SceneEnv, DrawingUsesItsOwnCameraAndPutsTheApplicationsBack) {
  SceneSetInfo(0, 1.0f, 1.0f, 1.0, nullptr);
  SceneExec(true);
  CSceneMgr* m = CSceneMgr::Current();
  const D3DXMATRIX view = app_->view, projection = app_->projection;
  // Look straight down onto the flakes falling around the origin.
  SceneSetCamera(0.0, 0.0f, 90.0f, 0.0f);
  ASSERT_TRUE(m->Draw());
  ASSERT_FALSE(draws.empty());
  std::size_t vertices = 0;
  for (const auto& d : draws) {
    EXPECT_TRUE(d.indexed);
    EXPECT_LE(d.vertex_count, 1024u);
    EXPECT_EQ(d.fvf, kScreenVertexFvf);
    vertices += d.vertex_count;
  }
  EXPECT_GT(vertices, 0u);
  EXPECT_EQ(std::memcmp(&app_->view, &view, sizeof view), 0);
  EXPECT_EQ(std::memcmp(&app_->projection, &projection, sizeof projection), 0);
  // Not visible: nothing drawn.
  draws.clear();
  m->visible = false;
  m->Draw();
  EXPECT_TRUE(draws.empty());
}

TEST_F(SceneEnv, TheManagerIsOneAndMovesUnderTheScenariosRunMask) {
  ASSERT_EQ(Lua("_SceneSetInfo(1, 1, 1, 1, nil) _SceneExec(false)"), "ok");
  CSceneMgr* m = CSceneMgr::Current();
  ASSERT_EQ(Lua("_SceneExec(false)"), "ok");
  EXPECT_EQ(CSceneMgr::Current(), m);
  auto* other = new effect_fixture::counting_effect_t(5, 0.0, 1);
  UpdateAllEffects(0.0);  // the first update of each is a step of 0
  {
    sorvane::effect::run_mask_scope_t scope(sorvane::effect::kScenarioMask);
    UpdateAllEffects(0.5);
  }
  EXPECT_DOUBLE_EQ(m->time, 0.5);
  EXPECT_EQ(other->time, 0.0);
  EXPECT_FALSE(m->particles.empty());
  ASSERT_EQ(Lua("_SceneRelease()"), "ok");
  EXPECT_EQ(CSceneMgr::Current(), nullptr);
  ASSERT_EQ(Lua("_SceneRelease() _SceneExec(false)"), "ok");
  EXPECT_NE(CSceneMgr::Current(), nullptr);
  delete other;
}

}  // namespace

// The first script function to touch the particle settings starts them from the reset values, once:
// settings left behind before it (kind 2, a texture, a rate and an area) are gone, and what it sets
// stands; a later touch keeps what stands. Each case runs in a fresh process, where nothing has
// touched the settings yet.
TEST(SceneSettingsFirstTouchDeathTest, StartsFromTheResetValuesOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct first_touch_t {
    const char* name;
    void (*touch)();
    float half_width, top;
    int kind;
  };
  const first_touch_t cases[] = {
      {"area", [] { scene_set_area(30.0f, 10.0f, -5.0f); }, 30.0f, 10.0f, 4},
      {"info", [] { SceneSetInfo(7, 1.0f, 2.0f, 0.5, "snow"); }, 0.0f, 0.0f, 7},
  };
  for (const first_touch_t& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          scene_settings_t& s = scene_settings();
          s.kind = 2;
          s.texture = "left behind";
          s.rate = 9.0;
          s.half_width = s.half_depth = s.top = 5.0f;
          c.touch();
          const bool reset = s.kind == c.kind && s.half_width == c.half_width && s.half_depth == c.half_width &&
                             s.top == c.top &&
                             (c.kind == 7 ? s.rate == 0.5 && s.texture == "snow" : s.rate == 0.0 && s.texture.empty());
          // A second touch changes only what it sets.
          s.kind = 2;
          scene_set_area(1.0f, 1.0f, -1.0f);
          std::exit(reset && s.kind == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}
