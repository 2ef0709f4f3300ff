// Model figures over a fake model: the turn toward the direction, cross-fades and the set brought
// back when the one before barely started, counted plays, the world matrix and alpha handed to the
// model; and the locaters of model frames, which outlive their puppet harmlessly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle/puppet/locater.h"
#include "battle/puppet/model_figure.h"
#include "fake_model.h"
#include "puppet_fixture.h"

namespace puppet_test {
namespace {

using sorvane::puppet::figure_model_t;
using sorvane::puppet::model_t;
constexpr float kPi = std::numbers::pi_v<float>;

float gap(float from, float to) { return std::remainder(to - from, 2.0f * kPi); }

class ModelFigure : public puppet_test_t {
 protected:
  ModelFigure() {
    loader.model.sets = {{"A", 0.6}, {"B", 1.0}, {"C", 2.0}};
    fake_frame_t body{"Body", translation(0, 1, 0), {{"Bone_Head", translation(1, 2, 3), {}}}};
    loader.model.root.children = {{"Headgear", translation(0, 5, 0), {}}, body};
  }
  model_t make_model(bool fast_turn = true) { return model_t(text("unit\\m01"), 3, fast_turn); }

  fake_model_loader_t loader;
};

TEST_F(ModelFigure, TheModelLoadsFromItsFolderWithTheOption) {
  model_t figure = make_model();
  ASSERT_NE(figure.model(), nullptr);
  EXPECT_NE(loader.paths.back().find("unit"), std::string::npos);
  EXPECT_EQ(loader.options.back(), 3);
  // The figure takes the shown and advancing bits off the model it loaded.
  EXPECT_EQ(figure.model()->flags() & 3, 0);
  EXPECT_TRUE(figure.fine_steps());
  EXPECT_DOUBLE_EQ(figure.length(text("b")), 1.0);
  EXPECT_DOUBLE_EQ(figure.directed_length(text("C")), 2.0);
  EXPECT_EQ(figure.length(text("D")), 0.0);

  loader.refuse = true;
  model_t empty = make_model();
  EXPECT_EQ(empty.model(), nullptr);
  EXPECT_FALSE(empty.play(text("A"), false));
  EXPECT_EQ(empty.length(text("A")), 0.0);
  EXPECT_EQ(empty.locater(nullptr, text("head")), nullptr);
  empty.advance(0.1);
  empty.apply({}, D3DXVECTOR3(1, 2, 3), 1, 1, 0, 0xFFFFFFFF);
}

TEST_F(ModelFigure, TurningApproachesWithoutOvershootAndSnapsWithinATenthOfADegree) {
  struct Case {
    bool fast;
    float rate;
    int snap_step;  // the first step at which the angle is the direction
  };
  // The gap shrinks by 1 - 0.02 × rate a step: π × 0.8^n falls under 0.1° at n = 34; π × 0.9^n at 72.
  for (const Case& c : {Case{true, 10.0f, 34}, Case{false, 5.0f, 72}}) {
    SCOPED_TRACE(c.rate);
    model_t figure = make_model(c.fast);
    EXPECT_EQ(figure.turn_rate(), c.rate);
    figure.direction = 0.0f;
    figure.advance(0.02);  // the first advance takes the direction as it is
    EXPECT_EQ(figure.current_angle(), 0.0f);
    figure.direction = kPi;
    float last_gap = std::fabs(gap(0.0f, kPi));
    int snapped = 0;
    for (int step = 1; step <= 100 && !snapped; ++step) {
      figure.advance(0.02);
      const float now = std::fabs(gap(figure.current_angle(), kPi));
      EXPECT_LT(now, last_gap) << "step " << step;  // always closer, never past it
      last_gap = now;
      if (figure.current_angle() == figure.direction) snapped = step;
    }
    EXPECT_EQ(snapped, c.snap_step);
    figure.invalidate();
    EXPECT_TRUE(std::isnan(figure.current_angle()));
    figure.direction = 1.0f;
    figure.advance(0.02);
    EXPECT_EQ(figure.current_angle(), 1.0f);  // after an invalidate the next advance snaps
  }
}

TEST_F(ModelFigure, ASetStartedTooSoonBringsBackTheLastOneThatPlayedAWhile) {
  model_t figure = make_model();
  fake_model_t& model = *loader.last;
  ASSERT_TRUE(figure.play(text("a"), false));  // set names are upper-cased
  figure.advance(0.5);
  ASSERT_TRUE(figure.play(text("B"), false));  // A played 0.5 s: fade 0.9 × min(1, 0.5), at most 0.25
  figure.advance(0.05);
  ASSERT_TRUE(figure.play(text("C"), false));  // B played 0.05 s: A comes back at 0.5 s and fades out
  const std::vector<fake_model_t::started_t> expected{{0, 0.0}, {1, 0.25}, {0, 0.0}, {2, 0.9 * (0.6 - 0.5)}};
  ASSERT_EQ(model.started.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(model.started[i].set, expected[i].set) << i;
    EXPECT_NEAR(model.started[i].fade, expected[i].fade, 1e-12) << i;
  }
  EXPECT_EQ(figure.clip(), 2);
  // A was put back at the time it had played before C began.
  EXPECT_NEAR(model.advances[model.advances.size() - 2], 0.5, 1e-12);

  // A name the model does not have stops the figure.
  EXPECT_FALSE(figure.play(text("NONE"), false));
  EXPECT_FALSE(figure.playing);
}

TEST_F(ModelFigure, CountedPlaysStopAtTheirLastEnd) {
  model_t figure = make_model();
  fake_model_t& model = *loader.last;
  // 2.5 s into three loops of the 1 s set B: from 0.5 s, one more end.
  ASSERT_TRUE(figure.play_count(text("B"), 2.5, 3));
  EXPECT_EQ(figure.remaining(), 1);
  EXPECT_NEAR(model.current_time(), 0.5, 1e-12);
  EXPECT_EQ(model.track_flags() & figure_model_t::kStopAtEnd, 0u);
  figure.advance(0.4);
  EXPECT_TRUE(figure.playing);
  figure.advance(0.2);
  EXPECT_FALSE(figure.playing);
  EXPECT_NE(model.track_flags() & figure_model_t::kStopAtEnd, 0u);
  EXPECT_EQ(model.flags() & figure_model_t::kAdvancing, 0);

  // No loops left: the set holds at its end at once, and the start still answers played.
  EXPECT_TRUE(figure.play_count(text("B"), 7.0, 2));
  EXPECT_FALSE(figure.playing);
  EXPECT_NE(model.track_flags() & figure_model_t::kStopAtEnd, 0u);

  // Looping plays loop.
  ASSERT_TRUE(figure.play_from(text("B"), 3.25));
  EXPECT_NEAR(model.current_time(), 0.25, 1e-12);
  figure.advance(1.0);
  EXPECT_TRUE(figure.playing);
}

TEST_F(ModelFigure, ApplyPlacesTheModelAndHandsItTheAlpha) {
  model_t figure = make_model();
  fake_model_t& model = *loader.last;
  figure.direction = kPi / 2;
  figure.advance(0.0);
  figure.apply({}, D3DXVECTOR3(10, 0, 5), 2.0f, 3.0f, 0.0f, 0x80FFFFFF);
  // scaling (2, 3, 2) × turn by angle + π × translation: the model's +z faces -x.
  D3DXVECTOR3 tip(0, 1, 1), out;
  D3DXVec3TransformCoord(&out, &tip, &model.world);
  EXPECT_NEAR(out.x, 10 - 2, 1e-5);
  EXPECT_NEAR(out.y, 3, 1e-5);
  EXPECT_NEAR(out.z, 5, 1e-5);
  EXPECT_EQ(model.alphas, std::vector<int>{0x80});
  const std::size_t advances = model.advances.size();
  figure.apply({}, D3DXVECTOR3(10, 0, 5), 2.0f, 3.0f, 0.0f, 0x80FFFFFF);
  EXPECT_EQ(model.advances.size(), advances);  // nothing changed: no update
  figure.apply({}, D3DXVECTOR3(10, 0, 5), 2.0f, 3.0f, 0.0f, 0xFFFFFFFF);
  EXPECT_EQ(model.alphas, (std::vector<int>{0x80, 0xFF}));
  EXPECT_EQ(model.advances.size(), advances + 1);
  EXPECT_EQ(model.advances.back(), 0.0);

  class no_lift_t final : public sorvane::puppet::render_param_t {
   public:
    bool has_lift() const override { return false; }
    sorvane::puppet::lift_transform_t lift_transform() const override { return {}; }
  } param;
  figure.draw({}, 200, param);
  EXPECT_EQ(model.flags() & figure_model_t::kVisible, figure_model_t::kVisible);
  figure.draw({}, 0, param);
  EXPECT_EQ(model.flags() & figure_model_t::kVisible, 0);
}

class ModelLocater : public ModelFigure {
 protected:
  ModelLocater() { sorvane::puppet::figure_maker().Use(nullptr); }
  ~ModelLocater() override { sorvane::puppet::figure_maker().Use(&maker); }
};

TEST_F(ModelLocater, FramesAreFoundByTheEndOfTheirNameAndForgottenWithThePuppet) {
  document(R"(document { M: { F: { ".l": ["head", "gear", "wing"] } }, S: { F: { ".l": ["head"] } } })");
  auto puppet = std::make_unique<puppet_t>(context, 'M', text("F"), 1.0f, false, false);
  auto head = puppet->body().locater_by_index(0);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->position(), D3DXVECTOR3(1, 2, 3));  // Bone_Head, not Headgear
  EXPECT_EQ(head->direction(), D3DXVECTOR3(0, 0, -1));
  D3DXVECTOR3 scale, translation;
  D3DXQUATERNION rotation;
  EXPECT_TRUE(head->decompose(scale, rotation, translation));
  EXPECT_EQ(translation, D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(puppet->body().locater_by_index(1)->position(), D3DXVECTOR3(0, 5, 0));  // Headgear
  EXPECT_EQ(puppet->body().locater_by_index(2), nullptr);                           // no frame ends with "wing"
  EXPECT_EQ(puppet->body().locater_by_index(3), nullptr);                           // past the names
  EXPECT_EQ(puppet->body().locater_by_index(-1), nullptr);                          // before them

  puppet.reset();
  EXPECT_EQ(head->position(), D3DXVECTOR3(0, 0, 0));
  EXPECT_FALSE(head->decompose(scale, rotation, translation));
  EXPECT_EQ(scale, D3DXVECTOR3(1, 1, 1));
  EXPECT_EQ(rotation, D3DXQUATERNION(0, 0, 0, 1));
  EXPECT_EQ(translation, D3DXVECTOR3(0, 0, 0));

  // A sprite puppet never gives a locater, so it hangs no shadow under one.
  puppet_t sprite(context, 'S', text("F"), 1.0f, false, false);
  EXPECT_EQ(sprite.body().locater_by_index(0), nullptr);
}

}  // namespace
}  // namespace puppet_test
