// The runtime's front: start and end in and out of order, the error code and clock, strings, and a
// model's parameter and part operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "live2d/context/model_context.h"
#include "live2d/live2d_test_support.h"
#include "live2d/model/draw_data.h"
#include "live2d/type/ld_string.h"
#include "live2d/ut_debug.h"

namespace {

using live2d::LDString;
using live2d_test::RuntimeTest;

// Checks the runtime's basic services one by one: string hashing, the count of starts and ends,
// the error code and clock, and a model's parameters, parts and draw data. The start count, error
// code, clock and draw order range are global, so a test that changes them has to leave them
// usable for the next. RuntimeTest supplies a started runtime and a captured log, while the
// RuntimeStart tests do without it because one of them needs a runtime that isn't started.
TEST_F(RuntimeTest, StringsHashTheirSignedBytesAndCompareByLengthHashAndBytes) {
  EXPECT_EQ(LDString("a").hash(), 97);
  // The later byte carries the factor 31, so "ab" gives 97 + 3038 = 3135. Weighting the first byte
  // instead would give 3105.
  EXPECT_EQ(LDString("ab").hash(), 97 + 98 * 31);
  // The byte 0xff counts as -1. That value is the hash of a cleared string, as the end of this
  // test shows, so a real sum of -1 is moved out of its way.
  EXPECT_EQ(LDString::calc_hash("\xff", 1), -2) << "a sum of −1 becomes −2";
  // 0xe9 is 233, or 233 - 256 = -23 as a signed byte.
  EXPECT_EQ(LDString("\xe9").hash(), -23);
  LDString built("x");
  built.append("yz", 2);
  EXPECT_TRUE(built.equals(LDString("xyz")));
  EXPECT_TRUE(built.equals("xyz"));
  EXPECT_FALSE(LDString("abc").equals(LDString("abd")));
  LDString dashes("ab");
  // This form takes a count and a character, the one above a text and its length.
  dashes.append(3, '-');
  EXPECT_STREQ(dashes.c_str(), "ab---");
  EXPECT_EQ(dashes.length(), 5);
  // Appending must leave the same hash as building the text in one go, or equals() would tell
  // equal strings apart.
  EXPECT_EQ(dashes.hash(), LDString::calc_hash("ab---", 5));
  EXPECT_STREQ(LDString("ab").concat("cd").c_str(), "abcd");
  dashes.clear();
  EXPECT_EQ(dashes.length(), 0);
  EXPECT_EQ(dashes.hash(), -1);
}

// The fixture has already started the runtime once, so the init() here is the second.
TEST_F(RuntimeTest, ASecondStartOnlyCountsAndReports) {
  // The error count runs on across tests, so only the increase is compared.
  const int errors = live2d::UtDebug::error_count();
  live2d::Live2D::init(nullptr);
  EXPECT_EQ(live2d::Live2D::init_count(), 2);
  EXPECT_NE(log_.find("Live2D::init() skipped , already initialized."), std::string::npos);
  EXPECT_EQ(live2d::UtDebug::error_count(), errors + 1);
  live2d::Live2D::dispose();
  EXPECT_NE(log_.find("Live2D::dispose() skipped , init count:1."), std::string::npos);
  // The inner dispose() merely takes back the inner init(); the fixture's own start still stands
  // for its teardown.
  EXPECT_EQ(live2d::Live2D::init_count(), 1);
}

// Loading a model has to leave the range at least 400 to 600, and a restart must not narrow it
// again.
TEST_F(RuntimeTest, TheDrawOrderRangeStaysWideThroughARestart) {
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(live2d_test::small_model()));
  ASSERT_NE(model, nullptr) << log_;
  delete model;
  ASSERT_LE(live2d::IDrawData::total_min_order(), 400);
  ASSERT_GE(live2d::IDrawData::total_max_order(), 600);
  live2d::Live2D::dispose();
  // Started again so that the fixture's teardown finds a running runtime. The model is deleted
  // before the dispose() above.
  live2d::Live2D::init(&allocator_);
  EXPECT_LE(live2d::IDrawData::total_min_order(), 400);
  EXPECT_GE(live2d::IDrawData::total_max_order(), 600);
}

TEST(RuntimeStart, ADisposeWithoutAStartReports) {
  std::string log;
  // The listener writes to a local string by reference, so it has to be removed before the test
  // returns.
  const int listener = sorvane::AddLogListener([&](std::string_view text) { log += text; });
  // Takes the count from 0 to -1, which the init() below brings back to 0.
  live2d::Live2D::dispose();
  EXPECT_NE(log.find("Live2D::dispose() skipped , already disposed."), std::string::npos);
  live2d::Live2D::init(nullptr);  // back to zero from −1: refused as a wrong count
  EXPECT_NE(log.find("Live2D::init() skipped , wrong init count."), std::string::npos);
  EXPECT_EQ(live2d::Live2D::init_count(), 0);
  sorvane::RemoveLogListener(listener);
}

TEST(RuntimeStart, TheErrorCodeIsClearedWhenReadAndTheUserTimeLeadsTheClock) {
  live2d::setError(2001);
  EXPECT_EQ(live2d::getError(), 2001);
  // Reading resets the code, so a caller who needs it twice must keep the first answer.
  EXPECT_EQ(live2d::getError(), 0);
  live2d::setUserTime(123456);
  EXPECT_EQ(live2d::userTimeNow(), 123456);
  // -1 ends the user's time, and the clock runs by itself again.
  live2d::setUserTime(-1);
  EXPECT_GE(live2d::userTimeNow(), 0);
}

TEST_F(RuntimeTest, ParameterOperationsBlendByTheirWeightThroughTheContext) {
  // No model data is loaded, so the parameters are created by name when first set.
  auto* model = new live2d::Live2DModelD3D();
  model->setParamFloat("P", 4, 0.25f);
  // A weight blends the old and new values: 0 * 0.75 + 4 * 0.25 = 1.
  EXPECT_FLOAT_EQ(model->getParamFloat("P"), 1);
  model->setParamFloat("P", 2);
  model->multParamFloat("P", 0.5f, 0.5f);
  // The weight applies to the factor's distance from 1: 2 * (1 + (0.5 - 1) * 0.5) = 1.5.
  EXPECT_FLOAT_EQ(model->getParamFloat("P"), 1.5f);
  model->setParamFloat("P", 2);
  model->addToParamFloat("P", 1, 0.5f);
  EXPECT_FLOAT_EQ(model->getParamFloat("P"), 2.5f);
  model->setParamFloat("P", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(model->getParamFloat("P"), 0) << "NaN is stored as 0";
  model->setParamFloat("NEW", 2e6f);
  EXPECT_EQ(model->getParamFloat("NEW"), 1000000) << "a parameter made on first use spans ±1000000";
  model->saveParam();
  model->setParamFloat("P", 9);
  model->loadParam();
  // P was 0 from the NaN when it was saved, so loading discards the 9.
  EXPECT_EQ(model->getParamFloat("P"), 0);
  EXPECT_EQ(model->getCanvasWidth(), 0) << "no model data yet";
  EXPECT_EQ(model->getModelImpl(), model->getModelImpl()) << "the empty model data is made once and kept";
  delete model;
  EXPECT_EQ(live2d::ALive2DModel::live_count(), 0);
}

TEST_F(RuntimeTest, PartOpacitiesStartFromVisibilityAndUnknownPartsAreIgnored) {
  l2dc::model_t source = live2d_test::small_model();
  l2dc::part_t hidden;
  hidden.id = "PARTS_HIDDEN";
  hidden.visible = false;
  source.parts.push_back(hidden);
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(source));
  ASSERT_NE(model, nullptr) << log_;
  EXPECT_EQ(model->getPartsOpacity(0), 1);
  // The hidden part comes after the small model's single part, hence index 1, and starts at 0
  // because it isn't visible.
  EXPECT_EQ(model->getPartsOpacity(1), 0);
  model->setPartsOpacity("PARTS_HIDDEN", 0.5f);
  model->setPartsOpacity("PARTS_NONE", 0.25f);
  EXPECT_EQ(model->getPartsOpacity(1), 0.5f);
  EXPECT_EQ(model->getCanvasWidth(), 640);
  EXPECT_EQ(model->getCanvasHeight(), 480);
  const std::vector<std::uint8_t> again = l2dc::write_model(live2d_test::small_model());
  // Loads new data into the same model object; 0 means success.
  ASSERT_EQ(model->loadModel_exe(again.data(), static_cast<int>(again.size())), 0);
  EXPECT_EQ(model->model_context()->param_count(), 2) << "a rebuild starts from an empty parameter table";
  EXPECT_EQ(model->model_context()->parts_count(), 1) << "the new data's parts";
  model->setParamFloat("PARAM_X", 50);
  EXPECT_EQ(model->getParamFloat("PARAM_X"), 10) << "clamped to the defined range";
  EXPECT_EQ(model->getParamFloat("PARAM_Y"), 1) << "the defined default";
  delete model;
}

TEST_F(RuntimeTest, DrawDataOutOfRangeIsReportedAndAnsweredWithNull) {
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(live2d_test::small_model()));
  ASSERT_NE(model, nullptr) << log_;
  EXPECT_EQ(model->draw_data_index("M_B"), 1);
  // An unknown name is answered with -1, which isn't a valid index to pass on to draw_data().
  EXPECT_EQ(model->draw_data_index("M_NONE"), -1);
  EXPECT_NE(model->draw_data(1), nullptr);
  // The model has draw data 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(model->draw_data(2), nullptr);
  EXPECT_NE(log_.find("out of range ModelDrawContext@getBaseData()"), std::string::npos);
  int count = 0;
  const std::uint16_t* indices = model->index_array(0, &count);
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(indices[2], 2);
  EXPECT_EQ(model->index_array(5, &count), nullptr);
  EXPECT_EQ(model->model_context()->getBaseData(2), nullptr);
  // A parameter index out of range reads as 0 and is logged, so the value alone doesn't reveal the
  // mistake.
  EXPECT_EQ(model->model_context()->getParamFloat(99), 0);
  EXPECT_NE(log_.find("out of range ModelDrawContext@getParamFloat()"), std::string::npos);
  delete model;
}

}  // namespace
