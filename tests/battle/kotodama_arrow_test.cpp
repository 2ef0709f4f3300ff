// The pop-ups and the arrow of the battle field: the kotodama pop-up's picture by kind, its rise,
// growth and fade over its life and its removal, and the direction arrow's ribbon (colours, head
// sample, cross-sections, indices, outline, the order of its sides along z, and the lengths for
// which no arrow is made).
#include <cmath>
#include <limits>

#include "battle/interface/arrow.h"
#include "battle/interface/arrow_shape.h"
#include "battle/interface/field_point.h"
#include "battle/interface/kotodama.h"
#include "cockpit_fixture.h"
#include "core/scene/camera_3d.h"
#include "widget/image/image_box.h"

namespace kotodama_arrow_test {

using namespace sorvane;
using namespace sorvane::Interface;

// Every pop-up picture's source rectangle is as wide as its id less 1000.
class KotodamaPopUp : public hud_test::hud_test_t {
 protected:
  KotodamaPopUp() {
    std::vector<data_test::record_t> pictures;
    for (std::int32_t id = 1014; id <= 1030; ++id)
      pictures.push_back(cockpit_test::image(id, static_cast<float>(id - 1000)));
    put_table("btImage", 64, pictures);
    layer.camera().set_viewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  }
  // The live pop-ups of the core.
  std::vector<pop_kotodama_t*> popups() {
    std::vector<pop_kotodama_t*> found;
    core.advancers().for_each([&](advancer::node_t& node) {
      if (auto* popup = dynamic_cast<pop_kotodama_t*>(&node)) found.push_back(popup);
    });
    return found;
  }
  static std::int32_t picture_id(const pop_kotodama_t& popup) {
    return 1000 + static_cast<std::int32_t>(std::lround(popup.picture->local().right - popup.picture->local().left));
  }
};

TEST_F(KotodamaPopUp, BitsTwentyToTwentyThreeOfTheKindPickThePicture) {
  struct case_t {
    std::uint32_t kind;
    std::int32_t picture;
  };
  for (const case_t c :
       {case_t{0, 1015}, case_t{0x00A00000, 1025}, case_t{0x0FF00000, 1030}, case_t{0x000FFFFF, 1015}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(kotodama_picture(c.kind), c.picture);
    cockpit.pop_kotodama(c.kind, {2, 3});
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(picture_id(*popups().front()), c.picture);
    run(2.0, 0.5);
    EXPECT_EQ(popups().size(), 1u);
    step(0.5);  // the age reaches 2.5
    EXPECT_TRUE(popups().empty());
  }
  cockpit.pop_kotodama_unit({2, 3});
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(picture_id(*popups().front()), 1014);
}

TEST_F(KotodamaPopUp, RisesGrowsAndFadesOverTheProjectedCell) {
  driver::push_into(impl.primary, ui.pop_kotodama(0x00300000, {4, 1}));
  ASSERT_EQ(popups().size(), 1u);
  pop_kotodama_t& popup = *popups().front();
  widget::image_box_t& picture = *popup.picture;
  EXPECT_EQ(picture.order().priority(), 0x7FFF8005);
  EXPECT_EQ(picture.order().sub_order(), 1.0f);
  EXPECT_FALSE(picture.round);
  const D3DXVECTOR2 anchor = layout_point(layer, popup.position);
  ASSERT_TRUE(std::isfinite(anchor.x));
  // Made: 75 above the point, a quarter size (^0.2), transparent.
  EXPECT_FLOAT_EQ(picture.position.y, anchor.y - 75.0f);
  EXPECT_NEAR(picture.scale.x, std::pow(0.25, 0.2), 1e-6);
  EXPECT_EQ(picture.alpha, 0.0);

  step(0.25);
  EXPECT_NEAR(picture.alpha, 0.871, 1e-3);
  EXPECT_NEAR(picture.scale.x, 0.891, 1e-3);
  EXPECT_FLOAT_EQ(picture.position.x, anchor.x);

  run(1.15, 0.05);  // 1.4 s
  EXPECT_NEAR(picture.position.y, anchor.y - 150.0f, 1e-3);
  EXPECT_EQ(picture.scale.x, 1.0f);
  EXPECT_EQ(picture.alpha, 1.0);
  step(0.6);
  EXPECT_NEAR(picture.position.y, anchor.y - 150.0f, 1e-3);

  // Paused sub-steps keep it as it is.
  for (int i = 0; i < 50; ++i) step(0.1, false);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_NEAR(popup.age, 2.0, 1e-9);
  step(0.375);  // 0.125 s before the end: half faded
  EXPECT_NEAR(picture.alpha, 0.5, 1e-6);
  step(0.1);
  ASSERT_EQ(popups().size(), 1u);
  step(0.03);
  EXPECT_TRUE(popups().empty());
}

TEST_F(KotodamaPopUp, AnUnsetCellShowsNowhereAndStillTimesOut) {
  cockpit.pop_kotodama_unit({std::numeric_limits<std::int32_t>::min(), 3});
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_TRUE(std::isnan(popups().front()->picture->position.x));
  run(2.5, 0.5);
  EXPECT_TRUE(popups().empty());
}

// A camera looking down at the field from the south, over a 1280x720 viewport.
arrow_view_t test_view() {
  core::camera_3d_t camera;
  camera.set_viewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  arrow_view_t view;
  view.viewport = camera.viewport();
  view.view_projection = camera.view_projection();
  view.scale = 1.0;
  return view;
}

TEST(ArrowShape, ColoursOfTheFrontAndTheBack) {
  EXPECT_EQ(arrow_front_colour(0xFFFF0000), 0x7FFF0000u);
  EXPECT_EQ(arrow_back_colour(0xFFFF0000), 0xFF7F0000u);
  EXPECT_EQ(arrow_front_colour(0x80204060), 0x40204060u);
  EXPECT_EQ(arrow_back_colour(0x80204060), 0xFF102030u);
}

TEST(ArrowShape, TheHeadStartsLateOnLongArrowsAndAtOnceOnShortOnes) {
  struct case_t {
    float length;
    float end_rise;
    int head;
  };
  for (const case_t c :
       {case_t{0.05f, 0.0f, 1}, case_t{1e-30f, 0.0f, 1}, case_t{0.0f, 0.0f, 1}, case_t{1000.0f, 0.0f, 29},
        case_t{40.0f, 0.0f, 28}, case_t{40.0f, 1.0f, 29}, case_t{20.0f, 0.0f, 26}}) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(arrow_head_sample(c.length, c.end_rise), c.head);
  }
}

TEST(ArrowShape, ThirtyTwoCrossSectionsWithAQuadBetweenEachButTheStepToTheHead) {
  const std::optional<arrow_shape_t> shape =
      build_arrow_shape(0xFFFF0000, {-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 5.0f}, 5.0f, test_view());
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->fill.size(), 64u);
  EXPECT_EQ(shape->back.size(), 64u);
  EXPECT_EQ(shape->indices.size(), 180u);
  EXPECT_EQ(shape->outline.size(), 65u);
  for (std::size_t i = 0; i < shape->fill.size(); ++i) {
    EXPECT_EQ(shape->fill[i].diffuse, 0x7FFF0000u);
    EXPECT_EQ(shape->back[i].diffuse, 0xFF7F0000u);
    EXPECT_EQ(shape->back[i].x, shape->fill[i].x);
  }
  for (const std::uint16_t index : shape->indices) EXPECT_LT(index, 64u);
  // No triangle joins the shaft's end (section K) to the head's base (section K + 1).
  const int k = shape->head;
  for (std::size_t t = 0; t < shape->indices.size(); t += 3) {
    const int low = std::min({shape->indices[t], shape->indices[t + 1], shape->indices[t + 2]}) / 2;
    const int high = std::max({shape->indices[t], shape->indices[t + 1], shape->indices[t + 2]}) / 2;
    EXPECT_EQ(high - low, 1);
    EXPECT_NE(low, k);
  }
  // The outline: the second points from the tip to the tail, then the first ones back, closed.
  EXPECT_EQ(shape->outline.front(), shape->outline.back());
  const D3DXVECTOR3 tip_second(shape->fill[63].x, shape->fill[63].y, shape->fill[63].z);
  const D3DXVECTOR3 tail_first(shape->fill[0].x, shape->fill[0].y, shape->fill[0].z);
  EXPECT_EQ(shape->outline[0], tip_second);
  EXPECT_EQ(shape->outline[32], tail_first);
  // The arc stands above the straight line halfway along.
  const float middle_y = (shape->fill[32].y + shape->fill[33].y) * 0.5f;
  EXPECT_GT(middle_y, 3.0f);
  // The head's base is three times as wide as the shaft's end.
  const auto span = [&](int section) {
    const arrow_vertex_t& a = shape->fill[static_cast<std::size_t>(2 * section)];
    const arrow_vertex_t& b = shape->fill[static_cast<std::size_t>(2 * section + 1)];
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
  };
  EXPECT_NEAR(span(k + 1) / span(k), 3.0f, 0.05f);
}

TEST(ArrowShape, PointsCloseTogetherGiveAOneSampleShaftAndCoincidingOnesNoArrow) {
  const std::optional<arrow_shape_t> close =
      build_arrow_shape(0xFFFF0000, {1.0f, 0.0f, 1.0f}, {1.05f, 0.0f, 1.0f}, 0.0f, test_view());
  ASSERT_TRUE(close);
  EXPECT_EQ(close->head, 1);
  EXPECT_EQ(close->fill.size(), 64u);
  EXPECT_EQ(close->indices.size(), 180u);
  EXPECT_FALSE(build_arrow_shape(0xFFFF0000, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, 3.75f, test_view()));
  EXPECT_FALSE(build_arrow_shape(0xFFFF0000, {1.0f, 0.0f, 1.0f}, {1.0f + 1e-30f, 0.0f, 1.0f}, 3.75f, test_view()));
  EXPECT_FALSE(build_arrow_shape(0xFFFF0000, {0.0f, 0.0f, 0.0f}, {1e-30f, 0.0f, 0.0f}, 3.75f, test_view()));
  EXPECT_FALSE(build_arrow_shape(0xFFFF0000, {std::nanf(""), 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, 3.75f, test_view()));
  // A camera with no viewport unprojects to no finite point.
  EXPECT_FALSE(build_arrow_shape(0xFFFF0000, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 3.75f, arrow_view_t{}));
}

TEST(ArrowShape, AlongZTheSidesFollowWorldXAndTheDirection) {
  for (const float dz : {20.0f, -20.0f}) {
    SCOPED_TRACE(dz);
    const std::optional<arrow_shape_t> shape =
        build_arrow_shape(0xFFFF0000, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, dz}, 3.75f, test_view());
    ASSERT_TRUE(shape);
    for (std::size_t i = 0; i < shape->fill.size(); i += 2) {
      if (dz > 0.0f)
        EXPECT_LE(shape->fill[i].x, shape->fill[i + 1].x) << i;
      else
        EXPECT_GE(shape->fill[i].x, shape->fill[i + 1].x) << i;
    }
  }
}

class ArrowMaker : public interface_test::interface_test_t {};

TEST_F(ArrowMaker, TheInterfaceMakesRedArrowsThatOnlyTheCallerHolds) {
  layer.camera().set_viewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  std::shared_ptr<arrow_t> arrow = ui.arrow({-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 3.75f);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->back_colour, 0xFF7F0000u);
  EXPECT_EQ(arrow->fill.front().diffuse, 0x7FFF0000u);
  EXPECT_EQ(arrow->sort_key(), 1.0f);
  int listed = 0;
  impl.figures.for_each([&](render::node_t& node) { listed += &node == arrow.get() ? 1 : 0; });
  EXPECT_EQ(listed, 1);
  arrow.reset();
  listed = 0;
  impl.figures.for_each([&](render::node_t&) { ++listed; });
  EXPECT_EQ(listed, 0);
  // Lengths 0 and 1e-30: no arrow, and nothing in the render list.
  EXPECT_EQ(ui.arrow({3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.0f}, 3.75f), nullptr);
  EXPECT_EQ(ui.arrow({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1e-30f}, 3.75f), nullptr);
}

}  // namespace kotodama_arrow_test
