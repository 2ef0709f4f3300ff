// The overlays of the cockpit: the scope's hole sizes and layout, its kinds and watches and its
// colour; the loss both ways at once; the alert's blink and sirens and the sound fader that fades
// them out; the miasma's opacity per level.
#include <cmath>

#include "battle/interface/alert.h"
#include "battle/interface/footer.h"
#include "battle/interface/loss.h"
#include "battle/interface/miasma.h"
#include "battle/interface/scope.h"
#include "battle/interface/sound_fader.h"
#include "device/sound/direct_sound.h"
#include "hud_fixture.h"
#include "menu2/menu2_fixture.h"
#include "widget/image/image_box.h"

namespace {

using namespace sorvane;
using hud_test::hud_test_t;
using Interface::scope_t;

class hud_overlays_test_t : public hud_test_t {
 protected:
  std::shared_ptr<scope_t> scope_now() { return cockpit.scope_overlay.lock(); }
};

TEST_F(hud_overlays_test_t, TheHoleOfEachKindSitsOnWholePixelsAndItsEdgesReachTheViewport) {
  const struct {
    int kind;
    float left, right, top, bottom;
  } cases[] = {
      // kind 0: 640 ± 80 across, 0.43 × 720 = 309.6 ± 80 down.
      {0, 559.5f, 719.5f, 229.5f, 389.5f},
      // kind 2: 200 × 1.1 = 220 across, 200 × 0.966 = 193.2 down around 0.465 × 720 = 334.8.
      {2, 419.5f, 859.5f, 141.5f, 527.5f},
      // kind 4: 416 across, 288 down around the centre; kind 7 draws the same hole, kind -1 kind 0's.
      {4, 223.5f, 1055.5f, 71.5f, 647.5f},
      {7, 223.5f, 1055.5f, 71.5f, 647.5f},
      {-1, 559.5f, 719.5f, 229.5f, 389.5f},
  };
  for (const auto& c : cases) {
    auto scope = pre_shared::make_shared<scope_t>(core, impl, c.kind, true);
    const auto& v = scope->vertices;
    EXPECT_EQ(v[5].x, c.left) << c.kind;
    EXPECT_EQ(v[6].x, c.right) << c.kind;
    EXPECT_EQ(v[5].y, c.top) << c.kind;
    EXPECT_EQ(v[9].y, c.bottom) << c.kind;
    // The outer columns and rows lie on the viewport's edges; the picture spans the hole.
    EXPECT_EQ(v[0].x, -0.5f);
    EXPECT_EQ(v[15].x, 1279.5f);
    EXPECT_EQ(v[0].y, -0.5f);
    EXPECT_EQ(v[15].y, 719.5f);
    EXPECT_EQ(v[5].u, 0.0f);
    EXPECT_EQ(v[6].u, 1.0f);
    EXPECT_EQ(v[9].v, 1.0f);
    EXPECT_EQ(v[4].v, 0.0f);
  }
  // 18 triangles over the 3 × 3 cells, row by row.
  const auto& indices = Interface::scope_indices();
  EXPECT_EQ((std::vector<int>(indices.begin(), indices.begin() + 6)), (std::vector<int>{0, 1, 5, 5, 4, 0}));
  EXPECT_EQ((std::vector<int>(indices.end() - 6, indices.end())), (std::vector<int>{10, 11, 15, 15, 14, 10}));
}

TEST_F(hud_overlays_test_t, AScopeIsReusedForItsKindAsGivenAndStaysWhileAnyWatchLives) {
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  cockpit.scope(7, first, false);
  std::weak_ptr<scope_t> seven = scope_now();
  cockpit.scope(7, second, false);
  EXPECT_EQ(scope_now(), seven.lock());  // the same kind as passed: one scope, two watches
  EXPECT_EQ(seven.lock()->watches.size(), 2u);
  step(0.1);
  EXPECT_NEAR(seven.lock()->alpha, 0.3, 1e-9);  // fading in at 3 per second
  first.reset();
  run(0.5);
  EXPECT_EQ(seven.lock()->alpha, 1.0);
  second.reset();
  step(0.2);
  ASSERT_FALSE(seven.expired());
  EXPECT_NEAR(seven.lock()->alpha, 0.4, 1e-9);
  run(0.2);
  EXPECT_TRUE(seven.expired());  // faded out within a third of a second

  // Kind 4 draws what kind 7 draws, but a request with kind 4 makes a new scope; the old one fades.
  auto watch = std::make_shared<int>(3);
  cockpit.scope(7, watch, true);
  std::weak_ptr<scope_t> old = scope_now();
  cockpit.scope(4, watch, true);
  EXPECT_NE(scope_now(), old.lock());
  EXPECT_TRUE(old.lock()->watches.empty());
  run(0.4);
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(scope_now()->alpha, 1.0);
  // A paused sub-step changes nothing.
  watch.reset();
  step(0.1, false);
  EXPECT_EQ(scope_now()->alpha, 1.0);
}

TEST_F(hud_overlays_test_t, TheScopeColourIsSixtyHexAtFullOpacityAndTruncatedBelow) {
  const struct {
    double opacity;
    D3DCOLOR colour;
  } cases[] = {{1.0, 0x60000000}, {0.5, 0x30000000}, {0.999, 0x5F000000}, {0.0, 0}, {0.01, 0}, {2.0, 0xC0000000}};
  for (const auto& c : cases) EXPECT_EQ(scope_t::colour_at(c.opacity), c.colour) << c.opacity;
}

TEST_F(hud_overlays_test_t, TheScopeDrawsItsGridInOneCallWithItsColourAndRestoresTheDevice) {
  std::vector<menu2_test::DrawRecord> draws;
  D3DApplication app;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 1280;
  pp.BackBufferHeight = 720;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  ASSERT_EQ(app.CreateDevice(std::make_unique<menu2_test::RecordingBackend>(&draws), pp), D3D_OK);
  IDirect3DDevice9* device = app.device;
  device->SetFVF(D3DFVF_XYZ);
  auto watch = std::make_shared<int>(0);
  cockpit.scope(0, watch, true);
  draw::context_t context;
  context.alpha = 0.5;
  scope_now()->draw(context);
  ASSERT_EQ(draws.size(), 1u);
  const menu2_test::DrawRecord& drawn = draws.front();
  EXPECT_EQ(drawn.type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(drawn.primitives, 18u);
  EXPECT_EQ(drawn.fvf, 0x144u);
  EXPECT_EQ(drawn.min_filter, static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(drawn.colors, std::vector<DWORD>(16, 0x30000000));
  EXPECT_EQ(drawn.positions[5], (std::pair<float, float>{559.5f, 229.5f}));
  DWORD fvf = 0;
  device->GetFVF(&fvf);
  EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZ));
  // Without a regarded actor the hole follows the kept one, which stands at the focus: the copy
  // is made and the laid-out grid drawn.
  EXPECT_TRUE(scope_now()->moved);
  // An opacity whose alpha byte is 0 draws nothing.
  context.alpha = 0.01;
  scope_now()->draw(context);
  EXPECT_EQ(draws.size(), 1u);
}

TEST_F(hud_overlays_test_t, TheLossIsShownAndHiddenAtOnceOnTheNextRunningSubStep) {
  cockpit.show_loss(false, true);  // nothing to hide
  EXPECT_TRUE(cockpit.loss.expired());
  cockpit.show_loss(true, true);
  std::weak_ptr<Interface::loss_t> loss = cockpit.loss;
  ASSERT_FALSE(loss.expired());
  EXPECT_TRUE(Interface::gauges_suppressed());
  step(0.01, false);
  EXPECT_GT(loss.lock()->value, 0.0);
  step(0.01);
  EXPECT_EQ(loss.lock()->value, 0.0);

  cockpit.show_loss(false, true);
  EXPECT_FALSE(Interface::gauges_suppressed());
  EXPECT_LT(loss.lock()->value, 1.0);
  step(0.01);
  EXPECT_TRUE(loss.expired());

  // Shown slowly it takes half a second; a show during the hiding turns it back.
  cockpit.show_loss(true, false);
  run(0.3);
  EXPECT_NEAR(cockpit.loss.lock()->value, 0.4, 1e-9);
  cockpit.show_loss(false, false);
  run(0.1);
  EXPECT_NEAR(cockpit.loss.lock()->value, 0.6, 1e-9);
  cockpit.show_loss(true, false);
  run(0.3);
  EXPECT_NEAR(cockpit.loss.lock()->value, 0.0, 1e-9);
  EXPECT_TRUE(Interface::gauges_suppressed());
}

class alert_test_t : public hud_overlays_test_t {
 protected:
  alert_test_t() {
    DirectSound::Create(DirectSound::Output::kNone);
    saved_ = Interface::alert_t::siren_player();
    Interface::alert_t::siren_player() = [this](const std::string& cue, float volume) {
      sirens.push_back(cue + "@" + std::to_string(clock));
      (void)volume;
      auto pcm = std::make_shared<audio::pcm_buffer_t>();
      pcm->samples.assign(44100 * 2 * 60, 0);
      Interface::sound_fader::sound_list_t started;
      started.push_back(CountedRef<DSSound>::Adopt(DirectSound::Get()->CreateSound(pcm)));
      started.back()->Play(false);
      return started;
    };
  }
  ~alert_test_t() override {
    Interface::alert_t::siren_player() = saved_;
    core.suicides().clear();
    while (Interface::sound_fader::list_count() != 0) Interface::sound_fader::tick();
    DirectSound::Destroy();
  }
  void tick_for(double seconds, double dt = 0.25) {
    for (double t = 0.0; t < seconds; t += dt) {
      clock += dt;
      step(dt);
    }
  }
  double clock = 0.0;
  std::vector<std::string> sirens;
  Interface::alert_t::siren_player_t saved_;
};

TEST_F(alert_test_t, TheSirenSoundsTwoSecondsAfterTheAlertStartsThenEveryTwelveSeconds) {
  cockpit.show_alert(true);
  cockpit.show_alert(true);  // on twice: one alert
  std::weak_ptr<Interface::alert_t> alert = cockpit.alert;
  tick_for(30.0);
  EXPECT_EQ(sirens, (std::vector<std::string>{"sc700@2.000000", "sc700@14.000000", "sc700@26.000000"}));
  EXPECT_EQ(alert.lock()->sounds.size(), 3u);
  EXPECT_EQ(cockpit.alert.lock(), alert.lock());
}

TEST_F(alert_test_t, TheAlertBlinksAndOnceOffFinishesItsCycleAndGoes) {
  cockpit.show_alert(true);
  auto alert = cockpit.alert.lock();
  const struct {
    double until;
    int phase;
    double alpha;
  } cycle[] = {{0.5, 0, 0.5 / 0.75}, {0.75, 1, 1.0}, {1.25, 2, 1.0}, {2.0, 2, 0.5}, {2.75, 3, 0.0}, {4.25, 0, 0.0}};
  for (const auto& c : cycle) {
    tick_for(c.until - clock);
    EXPECT_EQ(alert->phase, c.phase) << c.until;
    EXPECT_NEAR(alert->alpha, c.alpha, 1e-9) << c.until;
    EXPECT_NEAR(alert->picture->alpha, c.alpha, 1e-9) << c.until;
  }
  // Off during the fade-in: it completes it, skips the hold, fades out and goes at the pause.
  std::weak_ptr<Interface::alert_t> weak = alert;
  alert.reset();
  cockpit.show_alert(false);
  tick_for(0.75);
  EXPECT_EQ(weak.lock()->phase, 1);
  tick_for(0.25);
  EXPECT_EQ(weak.lock()->phase, 2);
  // On again during the fade-out re-arms the same alert, the siren due in two seconds.
  cockpit.show_alert(true);
  EXPECT_EQ(cockpit.alert.lock(), weak.lock());
  EXPECT_TRUE(weak.lock()->active);
  EXPECT_EQ(weak.lock()->siren_due, 2.0);
  cockpit.show_alert(false);
  tick_for(3.0);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(sirens.size(), 1u);  // the first siren at 2 s only
}

TEST_F(alert_test_t, TheFaderTakesATenthOfTheAmplitudePerTickAndStopsTheSirenAtTheEleventh) {
  cockpit.show_alert(true);
  tick_for(2.0);
  ASSERT_EQ(sirens.size(), 1u);
  CountedRef<DSSound> siren = cockpit.alert.lock()->sounds.front();
  cockpit.show_alert(false);
  EXPECT_TRUE(cockpit.alert.lock()->sounds.empty());
  EXPECT_NE(Interface::sound_fader::timer(), 0u);
  std::vector<long> volumes;
  for (int i = 0; i < 10; ++i) {
    Interface::sound_fader::tick();
    volumes.push_back(siren->GetVolume());
  }
  EXPECT_EQ(volumes.front(), -151);
  EXPECT_EQ(volumes[1], -320);
  EXPECT_EQ(volumes.back(), -8989);
  EXPECT_TRUE(siren->IsPlaying());
  Interface::sound_fader::tick();
  EXPECT_FALSE(siren->IsPlaying());
  EXPECT_EQ(Interface::sound_fader::list_count(), 0u);
  EXPECT_EQ(Interface::sound_fader::timer(), 0u);
}

TEST_F(hud_overlays_test_t, TheMiasmaTakesItsLevelsOpacityAndTheLastLevelAboveTheCount) {
  put_config({{49, 3}, {51, 0.2}, {53, 0.4}, {55, 0.6}});
  const struct {
    int level;
    int shown;
  } cases[] = {{0, 51}, {1, 102}, {2, 153}, {3, 153}, {9, 153}, {-1, 153}};
  for (const auto& c : cases) {
    cockpit.show_miasma(c.level, true);
    auto miasma = cockpit.miasma.lock();
    ASSERT_TRUE(miasma);
    EXPECT_EQ(miasma->opacity.target, c.shown) << c.level;
    EXPECT_EQ(miasma->picture->alpha, c.shown / 255.0) << c.level;
    EXPECT_FALSE(miasma->moving);
  }
  // Not at once: it rolls down to the new opacity and stops there.
  cockpit.show_miasma(0, false);
  auto miasma = cockpit.miasma.lock();
  step(0.1);
  EXPECT_GT(miasma->picture->alpha, 51 / 255.0);
  EXPECT_LT(miasma->picture->alpha, 153 / 255.0);
  run(5.0);
  EXPECT_EQ(miasma->picture->alpha, 51 / 255.0);
  EXPECT_FALSE(miasma->moving);

  // Without configured levels every level takes entry 51.
  put_config({{51, 0.2}});
  cockpit.show_miasma(4, true);
  EXPECT_EQ(miasma->opacity.target, 51);
}

}  // namespace

namespace {

TEST_F(hud_overlays_test_t, TheSampleGameHasThreeMiasmaLevelsAndTheOverlayPictures) {
  use_sample_game_data();
  sorvane::battle::bt_config_t::instance().reset();
  const int shown[] = {51, 102, 153, 153};
  for (int level = 0; level < 4; ++level) {
    cockpit.show_miasma(level, true);
    EXPECT_EQ(cockpit.miasma.lock()->opacity.target, shown[level]) << level;
  }
  for (const std::int32_t id : {sorvane::Interface::alert_t::picture_id, sorvane::Interface::miasma_t::picture_id})
    EXPECT_TRUE(sorvane::data::find_image_record(id)) << id;
  EXPECT_EQ(log().find("error"), std::string::npos) << log();
}

}  // namespace
