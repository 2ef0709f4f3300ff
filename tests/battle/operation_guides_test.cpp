// The operation-guide registry through a real Lua state: _BTL_SetOperationGuide opens, cross-fades
// and closes guides, BTL_IsOperationGuide reports them, the scenario screen's drawing steps and
// draws them from the oldest and drops the finished ones, and the game-data reset hides and clears.
// The guide tables are stand-ins with the guide table's fade state that fade by the program clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "adv/layers/operation_guide_layer.h"
#include "app/clock/clock.h"
#include "battle/interface/operation_guides.h"
#include "data/state_fixture.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

using namespace sorvane;

// A guide table's fade state, fading in when made with a period above 1/60 s and fading out once
// closed; every drawing is written to the shared list under the table's name.
struct test_table_t {
  test_table_t(std::string name, double period, std::shared_ptr<std::vector<std::string>> drawn)
      : name(std::move(name)), drawn(std::move(drawn)) {
    fading = period > Interface::no_fade_period;
    fade_rate = fading ? 1.0 / period : DBL_MAX;
    alpha = fading ? 0.0 : 1.0;
  }
  bool fade_step(double dt) {
    if (fading && dt > 0.0) {
      if (shown) {
        alpha += fade_rate * dt;
        if (alpha >= 1.0) alpha = 1.0, fading = false;
      } else {
        alpha -= fade_rate * dt;
        if (alpha <= 0.0) alpha = 0.0, fading = false;
      }
    }
    return shown || fading;
  }
  bool step() {
    const double now = ReadClock();
    if (std::isnan(last_time)) last_time = std::nextafter(now, -DBL_MAX);
    const double dt = now - last_time;
    last_time = now;
    return fade_step(dt);
  }
  void draw() { drawn->push_back(name); }

  std::string name;
  std::shared_ptr<std::vector<std::string>> drawn;
  bool fading = false;
  bool shown = true;
  double fade_rate = 0.0;
  double alpha = 0.0;
  double last_time = std::numeric_limits<double>::quiet_NaN();
};

class operation_guides_test_t : public data_test::state_test_t {
 protected:
  void SetUp() override {
    Interface::install_operation_guides();
    Interface::operation_guide_maker() = [this](float placement, double period) {
      placements.push_back(placement);
      auto table = std::make_shared<test_table_t>("guide " + std::to_string(tables.size() + 1), period, drawn);
      tables.push_back(table);
      return std::make_shared<Interface::guide_of_t<test_table_t>>(table);
    };
    UseScriptFunctionSet();
    ASSERT_TRUE(host.Open());
  }
  void TearDown() override {
    Interface::remove_operation_guides();
    Interface::operation_guide_maker() = nullptr;
    SetScriptFunctionRegistrar(nullptr);
  }

  void Run(const std::string& code) { ASSERT_TRUE(host.DoBuffer(code.data(), code.size(), "=test")) << code; }
  bool is_open() {
    Run("open = BTL_IsOperationGuide()");
    lua_getglobal(host.state, "open");
    const bool open = lua_toboolean(host.state, -1) != 0;
    lua_pop(host.state, 1);
    return open;
  }
  // One frame of the scenario screen at the given clock time.
  void frame(double at) {
    set_clock(at);
    OperationGuideLayerSlot()->DrawOperationGuides();
  }

  LuaState host;
  std::shared_ptr<std::vector<std::string>> drawn = std::make_shared<std::vector<std::string>>();
  std::vector<std::shared_ptr<test_table_t>> tables;
  std::vector<float> placements;
};

TEST_F(operation_guides_test_t, AnEmptyRegistryHasNoOpenGuide) {
  EXPECT_FALSE(is_open());
  frame(1.0);
  EXPECT_TRUE(drawn->empty());
  Run("_BTL_SetOperationGuide(false, 0.5, 0.5)");
  EXPECT_TRUE(Interface::operation_guides().empty());
}

TEST_F(operation_guides_test_t, ANewGuideCrossFadesWithTheOpenOne) {
  Run("_BTL_SetOperationGuide(true, 0.3, 0)");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_TRUE(is_open());
  EXPECT_EQ(tables[0]->alpha, 1.0);  // no fade: shown at once
  frame(0.0);
  Run("_BTL_SetOperationGuide(true, 0/0, 0.5)");  // NaN placement goes to the table as it is
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_TRUE(std::isnan(placements[1]));
  EXPECT_FALSE(tables[0]->shown);
  EXPECT_TRUE(tables[0]->fading);
  EXPECT_EQ(tables[0]->fade_rate, 2.0);
  EXPECT_TRUE(std::isnan(tables[0]->last_time));
  EXPECT_TRUE(tables[1]->shown);
  EXPECT_TRUE(is_open());

  frame(1.0);  // both clocks start
  frame(1.25);
  EXPECT_NEAR(tables[0]->alpha, 0.5, 1e-9);
  EXPECT_NEAR(tables[1]->alpha, 0.5, 1e-9);
  // Drawn from the oldest, the newest on top.
  EXPECT_EQ(*drawn, (std::vector<std::string>{"guide 1", "guide 1", "guide 2", "guide 1", "guide 2"}));
  drawn->clear();
  // The old guide's fade ends in this pass: it is dropped without being drawn.
  frame(1.5);
  EXPECT_EQ(*drawn, std::vector<std::string>{"guide 2"});
  EXPECT_EQ(Interface::operation_guides().size(), 1u);
  EXPECT_EQ(tables[1]->alpha, 1.0);
}

TEST_F(operation_guides_test_t, APeriodOfOneSixtiethHidesAtOnce) {
  Run("_BTL_SetOperationGuide(true, 0.55, 0.5)");
  Run("_BTL_SetOperationGuide(false, 0.55, 1/60)");
  EXPECT_FALSE(is_open());
  EXPECT_FALSE(tables[0]->fading);
  EXPECT_EQ(tables[0]->alpha, 0.0);
  EXPECT_EQ(tables[0]->fade_rate, DBL_MAX);
  EXPECT_EQ(Interface::operation_guides().size(), 1u);  // until the next drawing
  frame(2.0);
  EXPECT_TRUE(Interface::operation_guides().empty());
  EXPECT_TRUE(drawn->empty());
}

TEST_F(operation_guides_test_t, RetimingWithZeroClosesAllAndEmptyEntriesGoAtTheNextDrawing) {
  Run("_BTL_SetOperationGuide(true, 0.55, 0)");
  Interface::register_operation_guide(std::shared_ptr<Interface::operation_guide_t>());
  Run("_BTL_SetOperationGuide(true, 0.55, 0)");
  EXPECT_EQ(Interface::operation_guides().size(), 3u);
  Interface::operation_guide_retime(0.0);  // as the battle's start and release do
  EXPECT_FALSE(is_open());
  frame(1.0);
  EXPECT_TRUE(Interface::operation_guides().empty());
}

TEST_F(operation_guides_test_t, TheGameDataResetHidesAndClears) {
  Run("_BTL_SetOperationGuide(true, 0.55, 0.5)");
  std::weak_ptr<test_table_t> table = tables[0];
  tables.clear();
  data::reset_game_data();
  EXPECT_TRUE(Interface::operation_guides().empty());
  EXPECT_TRUE(table.expired());
  EXPECT_FALSE(is_open());
}

TEST_F(operation_guides_test_t, WithoutTheTableOnlyTheOpenGuidesClose) {
  Run("_BTL_SetOperationGuide(true, 0.55, 0)");
  Interface::operation_guide_maker() = nullptr;
  Run("_BTL_SetOperationGuide(true, 0.55, 0.5)");
  EXPECT_EQ(Interface::operation_guides().size(), 1u);
  EXPECT_FALSE(is_open());
}

}  // namespace
