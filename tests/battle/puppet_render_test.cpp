// The puppet as a render node and advancer: colour, brightness and alpha modifiers, visibility, the
// pull toward the camera, fine steps, the projected depth, registration, the shared table and the
// effect form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "puppet_fixture.h"

namespace {

using namespace puppet_test;
using colour_t = implement_t::colour_source_t;

// Checks what a puppet passes on when it is drawn and stepped: colour, scale and position to the
// figure, alpha and placing to the shadow, a sort key and a place in the core and the render list.
// Many tests set modifiers or placement, call prepare by hand, after update_toward_eye where the
// pull matters, and read what the fake figure's apply received. Modifiers are shared handles that
// count while someone holds them, so tests keep them in locals and reset them to end their effect.
class recording_shadow_t final : public sorvane::puppet::shadow_t {
 public:
  void set_position(const D3DXVECTOR3&, float) override { ++positions; }
  void set_alpha(int alpha) override { alphas.push_back(alpha); }
  void place() override { ++places; }
  int positions = 0;
  int places = 0;
  std::vector<int> alphas;
};

class PuppetRender : public puppet_test_t {
 protected:
  PuppetRender() { maker.clips = {{"STAND", 1.0}}; }
};

TEST_F(PuppetRender, ModifierListsMakeTheFigureColourAndTheDrawAlpha) {
  struct case_t {
    const char* what;
    std::vector<colour_t> colours;
    std::vector<double> brightness;
    std::vector<double> alphas;
    std::uint32_t figure_colour;
    int draw_alpha;
  };
  // Sources of one kind multiply, and the result is packed as alpha, red, green, blue with
  // rounding. Two colours give 0.5, 0.5, 1 and alpha 0.25, and 0.25 × 255 = 63.75 becomes 0x40.
  // Brightness scales the colour channels, not alpha: 200, 100, 50 at 0.5 become 100, 50, 25, that
  // is 64 32 19 in hex.
  const case_t cases[] = {
      {"none", {}, {}, {}, 0xFFFFFFFFu, 255},
      {"two colours", {{1, 0.5f, 1, 0.5f}, {0.5f, 1, 1, 0.5f}}, {}, {}, 0x408080FFu, 0x40},
      {"brightness 0.5", {{200 / 255.f, 100 / 255.f, 50 / 255.f, 1}}, {0.5}, {}, 0xFF643219u, 255},
      {"brightness 0", {{200 / 255.f, 100 / 255.f, 50 / 255.f, 1}}, {0.0}, {}, 0xFF000000u, 255},
      {"brightness product above 1", {}, {2.0, 0.75}, {}, 0xFFFFFFFFu, 255},
      {"alpha 0.5", {}, {}, {0.5}, 0x80FFFFFFu, 128},
      {"alpha product", {{1, 1, 1, 0.5f}}, {}, {0.5, 0.5}, 0x20FFFFFFu, 0x20},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.what);
    auto puppet = make("F");
    std::vector<std::shared_ptr<colour_t>> colours;
    for (const colour_t& value : c.colours) colours.push_back(std::make_shared<colour_t>(value));
    std::vector<std::shared_ptr<double>> brightness;
    for (double value : c.brightness) brightness.push_back(std::make_shared<double>(value));
    std::vector<std::shared_ptr<double>> alphas;
    // add_alpha leaves the handle to the caller; dropped here, the modifier would be gone before
    // prepare.
    for (double value : c.alphas) alphas.push_back(puppet->add_alpha(value));
    puppet->body().set_sources(colours);
    puppet->body().set_sources(implement_t::list_t::kBrightness, brightness);
    puppet->body().prepare();
    EXPECT_EQ(figure->applied_colour, c.figure_colour);
    EXPECT_EQ(puppet->body().draw_alpha(), c.draw_alpha);
    EXPECT_EQ(puppet->colour_sources().size(), c.colours.size());
    EXPECT_EQ(puppet->brightness_sources().size(), c.brightness.size());
    EXPECT_EQ(puppet->alpha_sources().size(), c.alphas.size());
  }
}

TEST_F(PuppetRender, ReleasedModifiersEndAndTheLastOneFreesItsList) {
  auto puppet = make("F");
  auto half = puppet->add_alpha(0.5);
  auto quarter = puppet->add_alpha(0.5);
  puppet->body().prepare();
  EXPECT_FLOAT_EQ(puppet->body().alpha(), 0.25f);
  quarter.reset();
  puppet->body().prepare();
  EXPECT_FLOAT_EQ(puppet->body().alpha(), 0.5f);
  half.reset();
  puppet->body().prepare();
  EXPECT_FLOAT_EQ(puppet->body().alpha(), 1.0f);
  EXPECT_EQ(puppet->body().draw_alpha(), 255);
  EXPECT_TRUE(puppet->alpha_sources().empty());

  // The copies a rebuilt figure takes keep the modifiers alive on the new puppet.
  auto kept = puppet->add_alpha(0.5);
  auto copies = puppet->alpha_sources();
  auto rebuilt = make("F");
  rebuilt->body().set_sources(implement_t::list_t::kAlpha, copies);
  rebuilt->body().prepare();
  EXPECT_EQ(rebuilt->body().draw_alpha(), 128);
}

TEST_F(PuppetRender, AnInvisibleFigureTouchesNeitherFigureNorShadow) {
  auto puppet = make("F");
  auto shadow = std::make_shared<recording_shadow_t>();
  puppet->body().attach_shadow(shadow);
  auto hidden = puppet->add_alpha(0.0);
  // This puppet has not yet been seen, so even the first frame at alpha 0 is skipped; the extra
  // frame at 0 comes after a visible one.
  for (int i = 0; i < 3; ++i) puppet->body().prepare();
  EXPECT_EQ(figure->applies, 0);
  EXPECT_EQ(shadow->positions, 0);
  EXPECT_EQ(shadow->places, 0);
  EXPECT_EQ(puppet->body().draw_alpha(), 0);
  EXPECT_FALSE(puppet->body().visible());

  hidden.reset();
  puppet->body().prepare();
  EXPECT_EQ(figure->applies, 1);
  EXPECT_EQ(shadow->alphas, std::vector<int>({255}));
  EXPECT_EQ(shadow->places, 1);

  // Fading out: the frame that reaches 0 still goes to the figure and the shadow (not placed).
  auto gone = puppet->add_alpha(0.0);
  puppet->body().prepare();
  EXPECT_EQ(figure->applies, 2);
  EXPECT_EQ(shadow->alphas, std::vector<int>({255, 0}));
  EXPECT_EQ(shadow->places, 1);
  // The frame before was at 0 as well, so nothing is passed on. Without the one extra frame the
  // shadow would keep its last alpha of 255.
  puppet->body().prepare();
  EXPECT_EQ(figure->applies, 2);
}

TEST_F(PuppetRender, TowardEyeTakesTheLargestLiveSource) {
  struct case_t {
    const char* what;
    std::vector<float> sources;
    float base;
    float override_value;
    float amount;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN stands for a value not set. The order of choice is the largest source that is not NaN,
  // floored at 0 so that −1 gives 0; with none left, the document's xP; without that, the base.
  const case_t cases[] = {
      {"0.5 and 2.0", {0.5f, 2.0f}, nan, nan, 2.0f},  {"-1 alone", {-1.0f}, nan, nan, 0.0f},
      {"NaN skipped", {nan, 0.25f}, nan, nan, 0.25f}, {"none: base", {}, 3.0f, nan, 3.0f},
      {"only NaN: base", {nan}, 3.0f, nan, 3.0f},     {"none: override", {}, 3.0f, 4.0f, 4.0f},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.what);
    std::string doc = "document { S: { F: { stand: { xA: [[8, \"STAND\"]]";
    if (!std::isnan(c.override_value)) doc += ", xP: " + std::to_string(c.override_value);
    // Each pass can replace the document because its puppet dies at the end of the pass, which
    // frees the shared table for a new load.
    document(doc + " } } } }");
    auto puppet = make("F");
    std::vector<std::shared_ptr<float>> handles;
    for (float value : c.sources) handles.push_back(puppet->push_toward_eye(value));
    puppet->body().set_toward_eye(c.base, nan);
    puppet->body().update_toward_eye();
    EXPECT_FLOAT_EQ(puppet->body().toward_eye_amount(), c.amount);
    handles.clear();
    // No update is called by hand here: the step has to refresh the amount after the handles are
    // gone.
    step(*puppet, 0.01);
    EXPECT_FLOAT_EQ(puppet->body().toward_eye_amount(), puppet->body().toward_eye_effective());
  }
}

TEST_F(PuppetRender, AFigureThatAsksForFineStepsGetsStepsOfAtMostTwoHundredths) {
  struct case_t {
    bool fine;
    double step;
    std::vector<double> figure_steps;
  };
  // The step is cut into equal parts, as few as keep each within 0.02: 0.05 / 0.02 = 2.5 goes up
  // to 3 parts of about 0.0167, not 0.02, 0.02 and 0.01. A step of exactly 0.02 stays whole.
  const case_t cases[] = {
      {true, 0.05, {0.05 / 3, 0.05 / 3, 0.05 / 3}},
      {true, 0.02, {0.02}},
      {false, 0.05, {0.05}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + (c.fine ? " fine" : ""));
    maker.fine = c.fine;
    auto puppet = make("F");
    step(*puppet, c.step);
    ASSERT_EQ(figure->advances.size(), c.figure_steps.size());
    for (std::size_t i = 0; i < c.figure_steps.size(); ++i) EXPECT_DOUBLE_EQ(figure->advances[i], c.figure_steps[i]);
  }
}

TEST_F(PuppetRender, AnInactiveStepDoesNothing) {
  auto puppet = make("F");
  sorvane::advancer::step_t paused;
  paused.dt = 0.5;
  puppet->body().advance(paused);
  EXPECT_TRUE(figure->advances.empty());
}

TEST_F(PuppetRender, PlacementScaleAndThePullTowardTheEye) {
  D3DApplication app;
  app.eye = D3DXVECTOR3(0, 0, -20);
  auto puppet = make("F");
  puppet->body().base_position = D3DXVECTOR3(0, 0, 0);
  puppet->body().offset = D3DXVECTOR3(1, 2, 3);
  puppet->body().scale_x = 2.0f;
  puppet->body().scale_y = 0.5f;
  // Base scale 1: drawn x 2, y 0.5; toward-eye 0 pulls nothing.
  auto none = puppet->push_toward_eye(0.0f);
  puppet->body().update_toward_eye();
  puppet->body().prepare();
  // The x scale also applies to z: (1, 2, 3) becomes (1 × 2, 2 × 0.5, 3 × 2).
  EXPECT_EQ(figure->applied_position, D3DXVECTOR3(2, 1, 6));
  EXPECT_FLOAT_EQ(figure->applied_scale_x, 2.0f);
  EXPECT_FLOAT_EQ(figure->applied_scale_y, 0.5f);
  // 6 × 0.5 − 2 × 0.5 = 2 world units toward the eye.
  auto pull = puppet->push_toward_eye(6.0f);
  puppet->body().update_toward_eye();
  puppet->body().prepare();
  const D3DXVECTOR3 p = figure->applied_position;
  // 2² + 1² + (6 + 20)² = 681, a distance of about 26.1. Moving 2 nearer leaves about 24.1, and
  // the scales shrink by the same ratio, about 0.923, so the figure keeps its size on screen.
  const float before = std::sqrt(681.0f);  // from (2, 1, 6) to the eye
  EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + (p.z + 20) * (p.z + 20)), before - 2, 1e-4f);
  EXPECT_NEAR(figure->applied_scale_x, 2.0f * (before - 2) / before, 1e-5f);
  EXPECT_NEAR(figure->applied_scale_y, 0.5f * (before - 2) / before, 1e-5f);
}

TEST_F(PuppetRender, TheLiftIsRecordedWhileSetAndPulledByLiftAndTowardEye) {
  D3DApplication app;
  app.eye = D3DXVECTOR3(0, 0, -10);
  auto puppet = make("F");
  EXPECT_FALSE(puppet->body().has_lift());
  // The first argument is the base, left unset so that the default of 1 applies; the second is the
  // lift.
  puppet->body().set_toward_eye(std::numeric_limits<float>::quiet_NaN(), 2.0f);
  puppet->body().update_toward_eye();
  puppet->body().prepare();
  ASSERT_TRUE(puppet->body().has_lift());
  const auto lifted = puppet->body().lift_transform();
  // (2 + toward-eye 1) × 1 − 0 = 3 units nearer: distance 10 becomes 7.
  EXPECT_NEAR(lifted.position.z, -3.0f, 1e-5f);
  EXPECT_NEAR(lifted.scale_x, 0.7f, 1e-5f);
  puppet->body().set_toward_eye(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
  puppet->body().prepare();
  EXPECT_FALSE(puppet->body().has_lift());
}

TEST_F(PuppetRender, TheSortKeyIsTheProjectedDepth) {
  D3DApplication app;
  // With this depth range and the other settings of app left as built, the projected depth equals
  // the z of the position, 0.25.
  app.viewport = {0, 0, 100, 100, 0.0f, 1.0f};
  auto puppet = make("F");
  puppet->body().base_position = D3DXVECTOR3(0, 0, 0.25f);
  // The counter is not tied to this puppet, so the test compares against its value here. It goes
  // up when the key changes; the second prepare yields the same depth and must not ask for another
  // sort.
  const std::uint32_t before = sorvane::render::resort_counter();
  puppet->body().prepare();
  EXPECT_FLOAT_EQ(puppet->body().sort_key(), 0.25f);
  EXPECT_EQ(sorvane::render::resort_counter(), before + 1);
  puppet->body().prepare();
  EXPECT_EQ(sorvane::render::resort_counter(), before + 1);
}

TEST_F(PuppetRender, APuppetJoinsTheCoreAndTheRenderListUnlessToldNotTo) {
  auto joined = make("F");
  EXPECT_EQ(core.advancers().live_count(), 1u);
  EXPECT_EQ(render_list.live_count(), 1u);
  EXPECT_EQ(joined->body().priority(), 0x7FFFFFFA);
  // The closing true keeps this puppet out of both lists; the fixture's make passes false.
  puppet_t apart(context, 'S', text("F"), 1.0f, false, true);
  EXPECT_EQ(core.advancers().live_count(), 1u);
  EXPECT_EQ(render_list.live_count(), 1u);
  joined.reset();
  EXPECT_EQ(core.advancers().live_count(), 0u);
}

TEST_F(PuppetRender, TheTableIsSharedWhilePuppetsLiveAndLoadedAgainAfterTheLast) {
  document(R"(document { S: { F: { stand: [[8, "STAND"]] } } })");
  auto a = make("F");
  auto b = make("F");
  EXPECT_EQ(reads("btPuppet"), 1);
  EXPECT_EQ(&a->body().entry(), &b->body().entry());
  // Both have to go: one remaining puppet would keep the table, and c would not cause a second
  // read.
  a.reset();
  b.reset();
  auto c = make("F");
  EXPECT_EQ(reads("btPuppet"), 2);
}

TEST_F(PuppetRender, AnEffectPuppetUsesTheEntryOfItsIdAndRequestsNothing) {
  document(R"(document { E: { ".EFFECT_12": { ".l": "spot", glow: [[8, "GLOW"]] } } })");
  // The id 12 picks the entry .EFFECT_12 of section E. No idle motion is requested, so the fake's
  // call list stays empty, unlike for a puppet made by name.
  puppet_t effect(context, 12, 7, 1.0f, 1u, 2u, false);
  EXPECT_EQ(maker.made_kinds.back(), 'E');
  EXPECT_EQ(maker.made_names.back(), "12");
  EXPECT_EQ(effect.body().kind(), 'E');
  ASSERT_EQ(effect.body().entry().locaters.size(), 1u);
  EXPECT_EQ(effect.body().entry().locaters[0].str(), "spot");
  EXPECT_EQ(effect.body().current_request(), nullptr);
  EXPECT_TRUE(maker.last->calls.empty());
}

TEST_F(PuppetRender, TheFigureIsMadeWithTheEntrysFlags) {
  document(R"(document { s: { F: { stand: [[8, "STAND"]] } }, m: { F: { stand: [[8, "STAND"]] } } })");
  // Kind 'S' finds section s and kind 'M' section m; the first flag is set for the one and the
  // second for the other.
  auto sprite = make("F", 'S');
  EXPECT_EQ(maker.made_flags.back(), std::make_pair(1, 0));
  auto model = make("F", 'M');
  EXPECT_EQ(maker.made_flags.back(), std::make_pair(0, 1));
  auto unknown = make("F", 'Q');
  EXPECT_EQ(maker.made_kinds.back(), 'Q');
}

TEST_F(PuppetRender, FiguresWithoutTheirPlayersAnswerNothing) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&logged](std::string_view t) { logged.append(t); });
  // With no maker registered the puppets build their own figures. The fixture's make does not fit
  // here, as it would read maker.last, which this maker has not set.
  sorvane::puppet::figure_maker().Use(nullptr);
  for (int kind : {'Q', 'S', 'M', 'A'}) {
    SCOPED_TRACE(static_cast<char>(kind));
    puppet_t puppet(context, kind, text("F"), 1.0f, false, false);
    // Neither BASIC nor STAND can start: both requests are let go and nothing runs.
    EXPECT_EQ(puppet.body().current_request(), nullptr);
    EXPECT_EQ(puppet.body().run(), nullptr);
    EXPECT_EQ(puppet.body().figure().directed_length(text("STAND")), 0.0);
    EXPECT_EQ(puppet.body().figure().locater(puppet.shared_body(), text("head")), nullptr);
    step(puppet, 0.1);
    puppet.body().prepare();
  }
  // The SpriteStudio figure's project does not exist, and the player says so.
  sorvane::RemoveLogListener(listener);
  EXPECT_NE(logged.find("Articulated project load error."), std::string::npos);
  sorvane::puppet::figure_maker().Use(&maker);
}

}  // namespace
