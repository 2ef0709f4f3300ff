// A run of orders: every order executes in list order against one context over the Interface, empty
// entries are skipped, and the run is finished also when an order throws. Without the presentation
// the run plays nothing and logs once that it is missing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/act/order_run.h"
#include "battle/act/toppable.h"
#include "battle/services/battle_services.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::act;

// Records what the run asked of the presentation, one line per step.
class recording_presenter_t final : public order_presenter_t {
 public:
  void execute(order_t& order, run_context_t& context) override {
    lines.push_back(order.describe());
    contexts.push_back(&context);
  }
  void finish(run_context_t& context) override {
    lines.emplace_back("finish");
    contexts.push_back(&context);
  }
  std::vector<std::string> lines;
  std::vector<const run_context_t*> contexts;
};

// An order that fails while it plays.
class failing_order_t final : public order_t {
 public:
  void execute(run_context_t&) override { throw std::runtime_error("broken order"); }
};

class OrderRun : public ::testing::Test {
 protected:
  OrderRun() { battle_services().orders.Use(&presenter); }
  ~OrderRun() override { battle_services().orders.Use(nullptr); }

  std::shared_ptr<order_t> log(const std::string& text) { return std::make_shared<log_t>(binding_t::of(7), text, 0.0); }

  recording_presenter_t presenter;
  battle_test::recording_interface_t ui;
};

TEST_F(OrderRun, OrdersPlayInListOrderInOneContext) {
  const order_list orders{log("first"), nullptr, log("second")};
  run_orders(ui, orders);
  ASSERT_EQ(presenter.lines, (std::vector<std::string>{orders[0]->describe(), orders[2]->describe(), "finish"}));
  ASSERT_EQ(presenter.contexts.size(), 3u);
  EXPECT_EQ(presenter.contexts[0], presenter.contexts[1]);
  EXPECT_EQ(presenter.contexts[1], presenter.contexts[2]);
  EXPECT_TRUE(ui.calls->empty());  // the run itself asks the Interface nothing
}

TEST_F(OrderRun, AnEmptyListIsStillFinished) {
  run_orders(ui, {});
  EXPECT_EQ(presenter.lines, (std::vector<std::string>{"finish"}));
}

TEST_F(OrderRun, AFailingOrderEndsTheRunButTheRunIsFinished) {
  const order_list orders{log("first"), std::make_shared<failing_order_t>(), log("never")};
  EXPECT_THROW(run_orders(ui, orders), std::runtime_error);
  EXPECT_EQ(presenter.lines, (std::vector<std::string>{orders[0]->describe(), "finish"}));
}

TEST(OrderRunWithoutPresentation, PlaysNothingAndNotesIt) {
  auto& slot = battle_services().orders;
  ASSERT_FALSE(slot.built());
  null_order_presenter_t missing;  // a fresh notice, so the test does not depend on earlier runs
  slot.Use(&missing);
  battle_test::recording_interface_t ui;
  run_orders(ui, {});
  EXPECT_FALSE(missing.notice.noted());  // nothing to play, nothing missed
  run_orders(ui, {std::make_shared<log_t>(binding_t::free(), "line", 0.0)});
  EXPECT_TRUE(missing.notice.noted());
  EXPECT_TRUE(ui.calls->empty());
  slot.Use(nullptr);
}

}  // namespace
