// A run of orders on the recording interface: every order executes in list order against one
// context, empty entries are skipped, toppable orders ask for their joins when their step first
// pushes behind them (one that shows nothing asks for none, unless its start becomes the unit's
// position), and the context is finished also when an order throws. An order whose presentation
// is not built builds nothing and that is noted once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/act/order_run.h"
#include "battle/act/toppable.h"
#include "battle/services/battle_services.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::act;

// What the run asked of the orders' steps and the context each step saw.
struct step_record_t {
  std::vector<std::string> lines;
  std::vector<const run_context_t*> contexts;
};

// An order (bound to unit 7 unless given) that records its step, shows a log line of its name
// behind the prior position when asked, and runs beside the chain.
class recording_order_t final : public toppable_t {
 public:
  recording_order_t(step_record_t& record, std::string name, bool shows, binding_t bound = binding_t::of(7),
                    std::uint16_t order_flags = 0)
      : toppable_t(std::move(bound)), record_(record), name_(std::move(name)), shows_(shows) {
    flags = order_flags;
  }
  std::string describe() const override { return "order " + name_; }
  void step(position_t& result, sorvane::Interface::interface_t& ui, const position_t& prior) override {
    record_.lines.push_back("step " + describe());
    record_.contexts.push_back(context);
    if (shows_) sorvane::driver::push(prior, ui.log(name_));
    result = prior;
  }

 private:
  step_record_t& record_;
  std::string name_;
  bool shows_;
};

// An order that leaves a camera point pending, then fails.
class failing_order_t final : public order_t {
 public:
  void execute(run_context_t& context) override {
    context.camera_pending = true;
    context.camera_point = {4, 5, 6, 7};
    throw std::runtime_error("broken order");
  }
};

class OrderRun : public ::testing::Test {
 protected:
  std::shared_ptr<toppable_t> log(const std::string& text) {
    return std::make_shared<recording_order_t>(presenter, text, true);
  }

  step_record_t presenter;
  battle_test::recording_interface_t ui;
};

TEST_F(OrderRun, OrdersPlayInListOrderInOneContext) {
  const auto first = log("first"), second = log("second");
  run_orders(ui, {first, nullptr, second});
  EXPECT_EQ(presenter.lines, (std::vector<std::string>{"step " + first->describe(), "step " + second->describe()}));
  ASSERT_EQ(presenter.contexts.size(), 2u);
  EXPECT_NE(presenter.contexts[0], nullptr);
  EXPECT_EQ(presenter.contexts[0], presenter.contexts[1]);
  EXPECT_EQ(first->context, nullptr);  // only while the step runs
  // Each order of a unit without flags starts behind a join of the unit's primary commands, asked
  // for when its step first pushes there.
  EXPECT_EQ(*ui.calls,
            (std::vector<std::string>{"log first", "join_actor_primary 7", "behind_join_actor_primary log first",
                                      "log second", "join_actor_primary 7", "behind_join_actor_primary log second"}));
}

// An order that shows nothing leaves no join or wait of its own in the drivers, in every form but
// the chained one, whose start becomes the unit's position in the run.
TEST_F(OrderRun, AnOrderThatShowsNothingAsksForNoJoinOrWait) {
  const struct {
    const char* what;
    binding_t bound;
    std::uint16_t flags;
    std::vector<std::string> calls;
  } cases[] = {
      {"unit", binding_t::of(7), 0, {}},
      {"unit, waited", binding_t::of(7), toppable_t::waited, {}},
      {"pair, waited", binding_t::pair(7, 8), toppable_t::waited, {}},
      {"free", binding_t::free(), 0, {}},
      {"unit, chained", binding_t::of(7), toppable_t::chained, {"join_actor_primary 7"}},
  };
  for (const auto& c : cases) {
    ui.calls->clear();
    presenter.lines.clear();
    run_orders(ui, {std::make_shared<recording_order_t>(presenter, "silent", false, c.bound, c.flags)});
    EXPECT_EQ(presenter.lines, (std::vector<std::string>{"step order silent"})) << c.what;
    EXPECT_EQ(*ui.calls, c.calls) << c.what;
  }
}

TEST_F(OrderRun, AnEmptyListIsFinishedAndAsksNothing) {
  run_orders(ui, {});
  EXPECT_TRUE(presenter.lines.empty());
  EXPECT_TRUE(ui.calls->empty());
}

TEST_F(OrderRun, AFailingOrderEndsTheRunButTheRunIsFinished) {
  const order_list orders{log("first"), std::make_shared<failing_order_t>(), log("never")};
  EXPECT_THROW(run_orders(ui, orders), std::runtime_error);
  EXPECT_EQ(presenter.lines, (std::vector<std::string>{"step " + orders[0]->describe()}));
  // The camera point the failing order left is still applied: behind a join of the primary driver
  // the regard ends, then the camera moves.
  EXPECT_EQ(*ui.calls, (std::vector<std::string>{
                           "log first", "join_actor_primary 7", "behind_join_actor_primary log first", "join_primary",
                           "camera_point_default 4,5", "end_regard", "behind_join_primary end_regard"}));
}

TEST(OrderRunWithoutPresentation, BuildsNothing) {
  battle_test::recording_interface_t ui;
  run_orders(ui, {});
  run_orders(ui, {std::make_shared<order_t>()});
  EXPECT_TRUE(ui.calls->empty());
}

}  // namespace
