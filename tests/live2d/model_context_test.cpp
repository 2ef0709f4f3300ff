// The model context: the deformers' update order (against plain passes), pivot evaluation and
// tables, the interpolations against a brute-force blend, and the draw-order lists an update files
// the meshes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "live2d/context/contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/context/pivot_interpolation.h"
#include "live2d/id/id.h"
#include "live2d/live2d_test_support.h"
#include "live2d/model/base_data.h"
#include "live2d/model/draw_data.h"
#include "live2d/model/model_impl.h"
#include "live2d/model/pivot_manager.h"

namespace {

using live2d_test::RuntimeTest;

// A model of one mesh whose pivot manager has `axes` parameters "A0".. of two pivots (0, 1) and
// `pivots` more of one, with the given per-combination draw orders and opacities.
l2dc::model_t one_mesh(int axes, const std::vector<int>& orders, const std::vector<float>& opacities) {
  l2dc::model_t model = live2d_test::small_model();
  l2dc::mesh_t& mesh = model.parts[0].meshes[1];
  // The axes of the small model are replaced, so the parameters named here alone drive this mesh.
  mesh.axes.clear();
  // Each axis doubles the number of combinations, so callers must pass 2^axes orders and as many
  // opacities: one entry for no axes, four for two.
  for (int a = 0; a < axes; ++a) mesh.axes.push_back({"A" + std::to_string(a), {0, 1}});
  mesh.orders = orders;
  mesh.opacities = opacities;
  // A mesh needs one shape per combination; the same three points serve for all of them, so draw
  // order and opacity are what varies.
  mesh.shapes.assign(orders.size(), {0, 0, 1, 0, 0, 1});
  return model;
}

TEST_F(RuntimeTest, DeformersAreOrderedSoTargetsComeFirstAndOrphansStayOut) {
  l2dc::model_t source = live2d_test::small_model();
  // The rotation targets the grid, so after the swap the file order is wrong for updating and the
  // context has to reorder the two.
  std::swap(source.parts[0].deformers[0], source.parts[0].deformers[1]);  // the rotation before its grid
  // After the swap, index 1 is the grid; its copy gets an ID and a target of its own, and as
  // nothing carries the target's ID it can never become ready.
  l2dc::deformer_t orphan = source.parts[0].deformers[1];
  orphan.id = "D_ORPHAN";
  orphan.target = "D_MISSING";
  source.parts[0].deformers.push_back(orphan);
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(source));
  ASSERT_NE(model, nullptr) << log_;
  live2d::ModelContext& context = *model->model_context();
  ASSERT_EQ(context.base_data_count(), 2);
  EXPECT_STREQ(context.getBaseData(0)->base_id->c_str(), "D_GRID");
  EXPECT_STREQ(context.getBaseData(1)->base_id->c_str(), "D_ROT");
  // An orphan is left out of the context altogether, so looking up its ID gives -1 although the
  // file contains it.
  EXPECT_EQ(context.base_data_index(live2d::BaseDataID::get_id("D_ORPHAN")), -1);
  delete model;
}

// The update order is that of passes over the deformers in file order, each taking every one whose
// target is the base or one taken before it, until a pass takes nothing; shown against such passes
// on random arrangements with shared IDs, chains against the file order, self-targets, cycles and
// missing targets.
TEST_F(RuntimeTest, TheDeformerOrderIsThatOfPassesTakingThoseWhoseTargetIsTaken) {
  // The fixed seed makes every run produce the same 300 arrangements, so a failing round number
  // can be reproduced.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    std::vector<std::string> ids(n), targets(n);
    // Drawing n IDs from n + 1 names makes duplicates common, which tests that a target is met by
    // any taken deformer with that ID.
    for (int i = 0; i < n; ++i) ids[i] = "D" + std::to_string(random() % (n + 1));
    for (int i = 0; i < n; ++i) {
      const int pick = static_cast<int>(random() % (n + 3));
      // Picks below n name an ID in use, possibly the deformer's own; n is the base; n + 1 and n +
      // 2 draw a name at random, which may belong to no deformer. With n = 4, pick runs from 0 to
      // 6.
      targets[i] = pick < n ? ids[pick] : pick == n ? "DST_BASE" : "D" + std::to_string(random() % (n + 1));
    }
    std::vector<int> passes;
    std::vector<bool> taken(n, false);
    // Runs until a whole pass adds nothing. Deformers that target themselves, sit in a cycle or
    // lack a target never become ready, so they drop out and the loop still ends.
    for (bool added = true; added;) {
      added = false;
      for (int i = 0; i < n; ++i) {
        bool ready = targets[i] == "DST_BASE";
        // passes already includes those taken earlier in the same pass, so a chain that follows
        // file order finishes in one pass, while a chain against it needs one pass per link.
        for (int j : passes) ready = ready || ids[j] == targets[i];
        if (taken[i] || !ready) continue;
        taken[i] = added = true;
        passes.push_back(i);
      }
    }
    l2dc::model_t source = live2d_test::small_model();
    // Copied before the list is cleared, since it is the template for each generated deformer.
    const l2dc::deformer_t rotation = source.parts[0].deformers[1];
    source.parts[0].deformers.clear();
    for (int i = 0; i < n; ++i) {
      l2dc::deformer_t deformer = rotation;
      deformer.id = ids[i];
      deformer.target = targets[i];
      source.parts[0].deformers.push_back(deformer);
    }
    // The small model's own deformers are gone, so the meshes are attached to the base to keep
    // them from naming a missing target.
    for (l2dc::mesh_t& mesh : source.parts[0].meshes) mesh.target = "DST_BASE";
    live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(source));
    ASSERT_NE(model, nullptr) << log_;
    const auto& in_file = model->getModelImpl()->parts[0]->base_data;
    std::vector<int> order;
    for (int k = 0; k < model->model_context()->base_data_count(); ++k) {
      const live2d::IBaseData* data = model->model_context()->getBaseData(k);
      // Deformers are matched by pointer, because shared IDs could not tell two of them apart; the
      // result is the file index, the same unit that passes holds.
      order.push_back(static_cast<int>(std::find(in_file.begin(), in_file.end(), data) - in_file.begin()));
    }
    EXPECT_EQ(order, passes) << "round " << round;
    delete model;
  }
}

TEST_F(RuntimeTest, PivotEvaluationFindsThePivotWeightAndWhetherTheValueIsOutside) {
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(live2d_test::small_model()));
  ASSERT_NE(model, nullptr) << log_;
  live2d::ModelContext& context = *model->model_context();
  // Between two pivots the weight is the distance from the lower one over the gap: 5 lies between
  // 0 and 10 and gives pivot 1, weight 0.5; -2.5 lies between -10 and 0 and gives pivot 0, weight
  // 0.75. Values within a small tolerance of a pivot, such as 0.00005 and 9.99995, snap to it with
  // weight 0.
  live2d::PivotManager& manager = *context.draw_data(1)->pivot_manager;  // PARAM_X: −10, 0, 10
  struct case_t {
    float value;
    int pivot;
    float weight;
    bool outside;
  };
  for (const case_t c : {case_t{0.00005f, 1, 0, false},
                         {-10, 0, 0, false},
                         {5, 1, 0.5f, false},
                         {-2.5f, 0, 0.75f, false},
                         {10, 2, 0, false},
                         {9.99995f, 2, 0, false}}) {
    model->setParamFloat("PARAM_X", c.value);
    bool outside = false;
    const int interpolating = manager.calcPivotValue(context, &outside);
    EXPECT_EQ(manager.pivots[0]->pivot_index, c.pivot) << c.value;
    EXPECT_FLOAT_EQ(manager.pivots[0]->weight, c.weight) << c.value;
    // The return value counts the parameters that need blending; a value on a pivot adds nothing
    // to it.
    EXPECT_EQ(interpolating, c.weight != 0 ? 1 : 0) << c.value;
    EXPECT_EQ(outside, c.outside) << c.value;
  }
  // Beyond the defined range only a parameter made on first use can go: a new axis past its pivots.
  live2d::ParamPivots beyond;
  const float pivots[] = {0, 1};
  beyond.param_id = live2d::ParamID::get_id("FREE");
  beyond.pivot_count = 2;
  beyond.pivots = pivots;
  live2d::PivotManager free_axis;
  free_axis.pivots.push_back(&beyond);
  model->setParamFloat("FREE", 7);
  bool outside = false;
  // Outside its pivots the axis holds the nearest end pivot instead of extrapolating, so nothing
  // interpolates: 7 takes pivot 1 and -3 takes pivot 0.
  EXPECT_EQ(free_axis.calcPivotValue(context, &outside), 0);
  EXPECT_EQ(beyond.pivot_index, 1) << "the last pivot";
  EXPECT_TRUE(outside);
  model->setParamFloat("FREE", -3);
  // Reset so that the second check cannot pass on the flag left by the first.
  outside = false;
  free_axis.calcPivotValue(context, &outside);
  EXPECT_EQ(beyond.pivot_index, 0);
  EXPECT_TRUE(outside);
  delete model;
}

TEST_F(RuntimeTest, TwoInterpolatingParametersMakeFourCornersAndTheEndMarks) {
  // Axes A0 (0, 1) and A1 (0, 1): strides 1 and 2.
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(one_mesh(2, {1, 2, 3, 4}, {0, 0, 0, 0})));
  ASSERT_NE(model, nullptr) << log_;
  live2d::ModelContext& context = *model->model_context();
  live2d::PivotManager& manager = *context.draw_data(1)->pivot_manager;
  model->setParamFloat("A0", 0.25f);
  model->setParamFloat("A1", 0.5f);
  bool outside = false;
  // This call must come first: it stores each axis's pivot index and weight, which
  // calcPivotIndexies then expands into the table of corners.
  const int n = manager.calcPivotValue(context, &outside);
  ASSERT_EQ(n, 2);
  manager.calcPivotIndexies(context.pivot_table(), context.pivot_weights(), n);
  const std::uint16_t* table = context.pivot_table();
  // Both axes sit on pivot 0, so the corners are 0 plus stride 1 for A0, stride 2 for A1, or both:
  // 0, 1, 2, 3. The first axis varies fastest.
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[1], 1);
  EXPECT_EQ(table[2], 2);
  EXPECT_EQ(table[3], 3);
  // The table ends with 0xFFFF after its four corners and the weights with -1 after their two
  // entries, so both arrays need one slot more than their content.
  EXPECT_EQ(table[4], 0xFFFF);
  EXPECT_FLOAT_EQ(context.pivot_weights()[0], 0.25f);
  EXPECT_FLOAT_EQ(context.pivot_weights()[1], 0.5f);
  EXPECT_EQ(context.pivot_weights()[2], -1);
  delete model;
}

TEST_F(RuntimeTest, InterpolationsMatchABruteForceBlendForUpToSevenParameters) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0, 1);
  // n = 0 covers the case without blending, where the single corner is the result.
  for (int n = 0; n <= 7; ++n) {
    const int corners = 1 << n;
    std::vector<int> orders(corners);
    std::vector<float> values(corners);
    for (int c = 0; c < corners; ++c) {
      orders[c] = static_cast<int>(unit(random) * 1000);
      values[c] = unit(random);
    }
    live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(one_mesh(n, orders, values)));
    ASSERT_NE(model, nullptr) << n << log_;
    live2d::ModelContext& context = *model->model_context();
    // Seven axes need 128 corners plus the end mark, 129 entries.
    ASSERT_GE(context.pivot_table_size(), corners + 1) << "tables sized for the largest manager";
    std::vector<float> t(n);
    for (int a = 0; a < n; ++a) {
      // Values from 0.05 to 0.95 stay clear of both pivots, so no axis snaps and the count of
      // interpolating axes must be exactly n.
      t[a] = 0.05f + 0.9f * unit(random);
      model->setParamFloat(("A" + std::to_string(a)).c_str(), t[a]);
    }
    live2d::PivotManager& manager = *context.draw_data(1)->pivot_manager;
    bool outside = false;
    const int interpolating = manager.calcPivotValue(context, &outside);
    ASSERT_EQ(interpolating, n);
    manager.calcPivotIndexies(context.pivot_table(), context.pivot_weights(), interpolating);
    double expected = 0;
    double expected_order = 0;
    for (int c = 0; c < corners; ++c) {
      double weight = 1;
      // Bit a of c says whether corner c uses pivot 1 of axis a, in the same order as the table's
      // strides. With t = {0.25, 0.5}, corner 1 weighs 0.25 * 0.5 = 0.125 and corner 0 weighs 0.75
      // * 0.5 = 0.375; the weights of all corners sum to 1.
      for (int a = 0; a < n; ++a) weight *= (c >> a) & 1 ? t[a] : 1 - t[a];
      expected += values[c] * weight;
      expected_order += orders[c] * weight;
    }
    EXPECT_NEAR(live2d::interpolate_float(context, n, values.data()), expected, 1e-4) << n;
    // The int blend truncates at every step: within one of the exact blend per step.
    EXPECT_NEAR(live2d::interpolate_int(context, n, orders.data()), expected_order, n + 1.0) << n;
    float point[2];
    std::vector<std::vector<float>> meshes(corners);
    std::vector<const float*> mesh_pointers(corners);
    for (int c = 0; c < corners; ++c) {
      // The second coordinate is twice the first, so mixing the two up would show; its tolerance
      // below is doubled to match.
      meshes[c] = {values[c], 2 * values[c]};
      mesh_pointers[c] = meshes[c].data();
    }
    live2d::interpolate_points_by(
        context, n, 1, [&mesh_pointers](int c) { return mesh_pointers[c]; }, point, 0, 2);
    EXPECT_NEAR(point[0], expected, 1e-4) << n;
    EXPECT_NEAR(point[1], 2 * expected, 2e-4) << n;
    delete model;
  }
}

TEST_F(RuntimeTest, AnUpdateFilesMeshesByDrawOrderInFileOrderAndClearsTheUpdatedFlags) {
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(live2d_test::small_model()));
  ASSERT_NE(model, nullptr) << log_;
  live2d::ModelContext& context = *model->model_context();
  // A freshly loaded context asks for setup until the first update has run.
  EXPECT_TRUE(context.require_setup());
  model->update();  // PARAM_X at 0: both meshes at order 500
  EXPECT_FALSE(context.require_setup());
  // The range is the runtime's: models read earlier in the process may have widened it.
  const int least = live2d::IDrawData::total_min_order();
  EXPECT_LE(least, 400);
  EXPECT_GE(live2d::IDrawData::total_max_order(), 600);
  // One slot per draw order from the least to the greatest, both included, so an order is looked
  // up at order - least.
  ASSERT_EQ(context.order_first().size(), static_cast<std::size_t>(live2d::IDrawData::total_max_order() - least + 1));
  // Each slot heads a chain linked by mesh index: at order 500 first gives mesh 0, next leads to
  // mesh 1, and last is mesh 1 so that another mesh can be appended in file order. 0xFFFF ends a
  // chain and marks an empty slot.
  EXPECT_EQ(context.order_first()[500 - least], 0);
  EXPECT_EQ(context.order_next()[0], 1);
  EXPECT_EQ(context.order_last()[500 - least], 1);
  EXPECT_EQ(context.order_next()[1], 0xFFFF);
  EXPECT_EQ(context.order_first()[400 - least], 0xFFFF);
  EXPECT_FLOAT_EQ(context.draw_context(0)->interpolated_opacity, 1);

  model->setParamFloat("PARAM_X", -5);  // halfway to 400 and opacity 0
  const int index = context.getParamIndex(live2d::ParamID::get_id("PARAM_X"));
  // Setting a value does not by itself leave the flag raised, so it reads false both before and
  // after the update.
  EXPECT_FALSE(context.is_param_updated(index));
  model->update();
  // -5 is midway between the pivots -10 (order 400, opacity 0) and 0 (order 500, opacity 1), hence
  // 450 and 0.5.
  EXPECT_EQ(context.draw_context(1)->interpolated_draw_order, 450);
  EXPECT_FLOAT_EQ(context.draw_context(1)->interpolated_opacity, 0.5f);
  // Mesh 0 heads the slot, so it has moved to 450 as well and still precedes mesh 1.
  EXPECT_EQ(context.order_first()[450 - least], 0);
  EXPECT_FALSE(context.is_param_updated(index)) << "cleared after the update";
  delete model;
}

TEST_F(RuntimeTest, TheSampleCharacterLoadsBuildsAndMovesItsMeshesWithItsParameters) {
  const std::vector<std::uint8_t> bytes = live2d_test::sample_model_data();
  live2d::Live2DModelD3D* model = live2d_test::load(bytes);
  ASSERT_NE(model, nullptr) << log_;
  live2d::ModelContext& context = *model->model_context();
  // These counts, and the orders and opacities below, describe the sample character and have to
  // change along with its data.
  EXPECT_EQ(context.parts_count(), 4);
  EXPECT_EQ(context.base_data_count(), 4);
  EXPECT_EQ(context.draw_data_count(), 13);
  // Read before any update, so the zero opacities come from the loaded data itself.
  EXPECT_EQ(model->getPartsOpacity(2), 0) << "the hidden arms";
  EXPECT_EQ(model->getPartsOpacity(3), 0);
  model->update();
  const int eye = model->draw_data_index("M_EYE_L");
  // Fatal on failure, because a negative index must not reach draw_context below.
  ASSERT_GE(eye, 0);
  EXPECT_FLOAT_EQ(context.draw_context(eye)->interpolated_opacity, 1);
  EXPECT_EQ(context.draw_context(eye)->interpolated_draw_order, 520);
  EXPECT_EQ(model->getParamFloat("PARAM_EYE_L_OPEN"), 1);
  // 45 lies beyond the parameter's maximum, so the stored value is clamped to 30.
  model->setParamFloat("PARAM_ANGLE_X", 45);
  EXPECT_EQ(model->getParamFloat("PARAM_ANGLE_X"), 30);
  model->update();
  // Runs the update with a parameter at its limit; a pivot lookup that went outside its range
  // would leave this message in the log.
  EXPECT_EQ(log_.find("out of range"), std::string::npos) << log_;
  delete model;
}

}  // namespace
