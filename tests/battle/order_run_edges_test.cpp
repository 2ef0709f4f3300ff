// The edges of an order run on the battle's own interface over a hand-stepped core, one table: each
// case builds its orders (or drives the run's context as the composer does), steps the core and
// releases held actor commands, and compares the timing log of the actors' double, with a few state
// lines, against what the run must build.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "actor_fixture.h"
#include "battle/act/order_run.h"
#include "battle/act/stage.h"
#include "battle/act/suborder.h"
#include "order_run_fixture.h"

namespace {

using battle_test::order_bench_t;
using battle_test::probe_order_t;
using sorvane::battle::act::binding_t;
using sorvane::battle::act::order_t;
using sorvane::battle::act::position_t;
using sorvane::battle::act::run_context_t;
using sorvane::battle::act::run_orders;
using sorvane::battle::act::stage_t;
using sorvane::battle::act::timing_suborder_t;
using sorvane::battle::act::timing_t;
using sorvane::battle::act::toppable_t;
using lines_t = std::vector<std::string>;

// With neither the chained nor the waited flag set, an order takes the run's default path.
constexpr std::uint16_t none = 0;

// Returns the base pointer so that the result can stand beside nullptr in an order list. The name
// ends up in the log line, which is how a case tells its orders apart.
std::shared_ptr<order_t> probe(binding_t bound, std::uint16_t flags, const std::string& name, std::int32_t mode = 0) {
  return std::make_shared<probe_order_t>(std::move(bound), flags, mode, name);
}

std::string flag_line(const std::string& what, bool value) { return what + ": " + (value ? "yes" : "no"); }

// A sub-order that keeps the wait node it is given.
class wait_keeper_t final : public timing_suborder_t<0> {
 public:
  using timing_suborder_t<0>::timing_suborder_t;
  // Called through execute() with the wait node the stage picked for this sub-order's kind.
  // Keeping the pointer lets the test compare nodes by identity, which equal times alone would not
  // prove.
  void execute_at(sorvane::Interface::interface_t&, const std::shared_ptr<sorvane::driver::node_t>& node) override {
    at = node;
  }
  std::string describe() const override { return "wait_keeper"; }
  // Stays empty until execute_at runs, so a comparison of two keepers must also check that one of
  // them is set.
  std::shared_ptr<sorvane::driver::node_t> at;
};

// Each row gets its own bench and returns lines by value, so nothing in the result refers to the
// bench after it is gone.
struct edge_t {
  const char* edge;
  std::function<lines_t(order_bench_t&)> run;
  // Compared as a whole, so an extra, missing or reordered command fails as well as a wrong time.
  // "0.20 primary footer 5 one" reads: started with the clock at 0.20, after two sub-steps, in the
  // primary driver, for unit 5, by the order named "one".
  lines_t expected;
};

TEST(OrderRunEdges, TheRunBuildsWhatEachEdgeAsks) {
  // Declared before the table because the warp case captures it by reference. Its 9 and 0 come
  // back at the end of the logged warp lines.
  const auto away = std::make_shared<sorvane::Interface::warp_t>(sorvane::Interface::warp_t{9, 0});
  const edge_t edges[] = {
      {"an empty order vector builds and finishes a context and pushes nothing",
       [](order_bench_t& b) {
         run_orders(b.ui, {});
         b.step();
         return lines_t{"running " + std::to_string(b.impl.primary->running_count()) + " " +
                        std::to_string(b.impl.secondary->running_count())};
       },
       {"running 0 0"}},
      {"empty pointers are skipped, the other orders execute in order",
       [](order_bench_t& b) {
         // Neither a nor b has units or flags, and both start in the first sub-step although a is
         // never released: unflagged orders of one run do not wait for each other.
         run_orders(b.ui, {probe(binding_t::free(), none, "a"), nullptr, probe(binding_t::free(), none, "b")});
         b.step();
         return b.actors.timeline;
       },
       {"0.10 primary footer 0 a", "0.10 primary footer 0 b"}},
      {"a chained order without a recorded position joins its unit's primary commands; the next one continues "
       "from it",
       [](order_bench_t& b) {
         // Held before the run is built, so the join made for "one" has a command of unit 5 to
         // wait for.
         b.hold(b.impl.primary, 5, "pre");
         run_orders(b.ui, {probe(binding_t::of(5), toppable_t::chained, "one"),
                           probe(binding_t::of(5), toppable_t::chained, "two")});
         b.step();
         // Released at 0.10, but the join needs another sub-step to pass, so "one" is logged at
         // 0.20.
         b.actors.release("footer 5 pre");
         b.step();
         b.step();
         // "two" is pushed directly behind "one", so it starts inside this release with no further
         // step. The clock already stands at 0.30 from the third sub-step, which gives the logged
         // time.
         b.actors.release("footer 5 one");
         return b.actors.timeline;
       },
       {"0.00 primary footer 5 pre", "0.20 primary footer 5 one", "0.30 primary footer 5 two"}},
      {"a chained order naming its units by the vector never continues a chain but records its end for each",
       [](order_bench_t& b) {
         // The binding of b has unit 0 and the vector {5, 6}. The probe names its footer after the
         // single unit, so b is logged as "footer 0 b".
         run_orders(b.ui, {probe(binding_t::of(5), toppable_t::chained, "a"),
                           probe(binding_t{0, {5, 6}}, toppable_t::chained, "b"),
                           probe(binding_t::of(6), toppable_t::chained, "c")});
         b.step();  // b does not wait for a, which stays held
         b.step();
         // c belongs to unit 6 alone and finds the end that b recorded for that unit. It starts on
         // this release at 0.20; had it not waited for b, it would have started at 0.10 with the
         // others.
         b.actors.release("footer 0 b");
         return b.actors.timeline;
       },
       {"0.10 primary footer 5 a", "0.10 primary footer 0 b", "0.20 primary footer 6 c"}},
      {"a single id and a vector: the id joins the vector before the join",
       [](order_bench_t& b) {
         b.hold(b.impl.primary, 7, "pre");
         // The pointer is kept because the run rewrites the order's binding, which is read back
         // below.
         auto order = std::make_shared<probe_order_t>(binding_t{7, {5}}, none, 0, "x");
         run_orders(b.ui, {order});
         b.step();
         b.actors.release("footer 7 pre");
         b.step();
         lines_t lines = b.actors.timeline;
         // Unit 7 is appended to {5}, giving {5, 7}, and the single id becomes 0. The start at
         // 0.20, after the release of unit 7's command, shows that the join was made with 7
         // already in the vector.
         lines.push_back("unit " + std::to_string(order->unit) + " units " + std::to_string(order->units.size()) +
                         " last " + std::to_string(order->units.back()));
         return lines;
       },
       {"0.00 primary footer 7 pre", "0.20 primary footer 0 x", "unit 0 units 2 last 7"}},
      {"a waited order without units is queued in the secondary driver directly",
       [](order_bench_t& b) {
         // No step follows: the command starts while the run is being built, hence the time 0.00.
         run_orders(b.ui, {probe(binding_t::free(), toppable_t::waited, "w")});
         return b.actors.timeline;
       },
       {"0.00 secondary footer 0 w"}},
      {"a waited order with units: mode 2 waits for their primary commands, any other mode for their secondary "
       "ones",
       [](order_bench_t& b) {
         // One held command in each driver for the same unit, released one after the other, tells
         // the two modes apart.
         b.hold(b.impl.primary, 5, "p");
         b.hold(b.impl.secondary, 5, "s");
         run_orders(b.ui, {probe(binding_t::of(5), toppable_t::waited, "m2", 2),
                           probe(binding_t::of(5), toppable_t::waited, "m0", 0)});
         b.step();
         b.actors.release("footer 5 p");
         b.step();
         // m2 now runs in the secondary driver for unit 5 and is never released, yet m0 starts at
         // 0.30: m0 waits for what was there when the run was built, not for m2.
         b.actors.release("footer 5 s");
         b.step();
         return b.actors.timeline;
       },
       {"0.00 primary footer 5 p", "0.00 secondary footer 5 s", "0.20 secondary footer 5 m2",
        "0.30 secondary footer 5 m0"}},
      {"an order with no units and no flags starts behind a join of every primary command",
       [](order_bench_t& b) {
         b.hold(b.impl.primary, 9, "p");
         // Stays held to the end; f starts all the same, so the join covers the primary driver
         // only.
         b.hold(b.impl.secondary, 8, "beside");
         run_orders(b.ui, {probe(binding_t::free(), none, "f")});
         b.step();
         b.actors.release("footer 9 p");
         b.step();
         return b.actors.timeline;
       },
       {"0.00 primary footer 9 p", "0.00 secondary footer 8 beside", "0.20 primary footer 0 f"}},
      {"timing kinds: 8 is kind 7 + 1/30 s, 0 and kinds outside 1 to 8 the start; equal times share a wait node",
       [](order_bench_t& b) {
         const timing_t timing(0.1, 0.2, 0.3, 0.7, 0.0);
         lines_t lines;
         for (const int kind : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
           char line[48];
           std::snprintf(line, sizeof line, "kind %d: %.6f", kind, timing.time_of(kind));
           lines.emplace_back(line);
         }
         // The printed line is rounded to six decimals, so the sum is also compared exactly,
         // written as the same double expression.
         lines.push_back(flag_line("kind 8 exact", timing.time_of(8) == 0.7 + 1.0 / 30.0));
         stage_t stage(b.impl, sorvane::driver::push_into(b.impl.primary, nullptr));
         wait_keeper_t six(6), seven(7), eight(8);
         // Kinds 6 and 7 both give 0.7 and must receive one node; kind 8 gives 0.7 + 0.033333 =
         // 0.733333 and needs its own.
         for (wait_keeper_t* sub : {&six, &seven, &eight}) sub->execute(b.ui, stage, timing);
         // The check for a set pointer keeps two empty nodes from passing as shared.
         lines.push_back(flag_line("6 and 7 share", six.at && six.at == seven.at));
         lines.push_back(flag_line("8 apart", eight.at && eight.at != seven.at));
         return lines;
       },
       {"kind -1: 0.000000", "kind 0: 0.000000", "kind 1: 0.100000", "kind 2: 0.000000", "kind 3: 0.200000",
        "kind 4: 0.300000", "kind 5: 0.300000", "kind 6: 0.700000", "kind 7: 0.700000", "kind 8: 0.733333",
        "kind 9: 0.000000", "kind 8 exact: yes", "6 and 7 share: yes", "8 apart: yes"}},
      {"two presentations of one action key share their start and skip the barrier; key 0 waits for it",
       [](order_bench_t& b) {
         b.hold(b.impl.primary, 1, "barrier");
         run_context_t run(&b.ui);
         position_t first, second, third;
         run.begin_action(first, 5, {6}, 3, false);
         // Set between the two calls with key 3, so the second call meets a barrier that the first
         // did not.
         run.barrier = b.impl.primary->join_all();  // the barrier the first action leaves
         run.begin_action(second, 5, {6}, 3, false);
         sorvane::driver::push(second, b.ui.footer(5, "second"));
         run.begin_action(third, 5, {6}, 0, false);
         sorvane::driver::push(third, b.ui.footer(5, "third"));
         run.finish();
         b.step();
         b.step();
         // "second" already started at 0.10 with the barrier held. "third" needs this release at
         // 0.20 and two more sub-steps, hence 0.40, and does not wait for "second", which stays
         // held.
         b.actors.release("footer 1 barrier");
         b.step();
         b.step();
         lines_t lines = b.actors.timeline;
         lines.push_back(flag_line("shared start", first && first == second));
         return lines;
       },
       {"0.00 primary footer 1 barrier", "0.10 primary footer 5 second", "0.40 primary footer 5 third",
        "shared start: yes"}},
      {"two warps: the first token goes when the second warp's start is reached, the second after the run's "
       "primary commands",
       [&away](order_bench_t& b) {
         const auto a = b.hold(b.impl.primary, 1, "a");
         const auto second_start = b.hold(b.impl.primary, 2, "b");
         b.hold(b.impl.secondary, 3, "beside");
         run_context_t run(&b.ui);
         run.warp(a, 5, away);
         // A weak pointer watches the token without prolonging its life; the next warp puts its
         // own token in the run's member.
         const std::weak_ptr<int> first = run.warp_token;
         run.warp(second_start, 6, away);
         const std::weak_ptr<int> second = run.warp_token;
         run.finish();
         lines_t states;
         // Both warp commands start here at 0.10 while a and b are still held, so the positions
         // passed to warp do not delay the commands themselves.
         b.step();
         b.actors.release("footer 1 a");
         states.push_back(flag_line("a ended, first token held", !first.expired()));
         b.actors.release("footer 2 b");
         states.push_back(flag_line("b ended, first token held", !first.expired()));
         states.push_back(flag_line("b ended, second token held", !second.expired()));
         b.step();
         // The run object is still in scope here, so it must have given up its own reference for
         // the token to be gone. The held secondary command does not keep the token alive.
         states.push_back(flag_line("primary joined, second token held", !second.expired()));
         lines_t lines = b.actors.timeline;
         lines.insert(lines.end(), states.begin(), states.end());
         return lines;
       },
       {"0.00 primary footer 1 a", "0.00 primary footer 2 b", "0.00 secondary footer 3 beside",
        "0.10 primary warp 5 9 0", "0.10 primary warp 6 9 0", "a ended, first token held: yes",
        "b ended, first token held: no", "b ended, second token held: yes", "primary joined, second token held: no"}},
      {"a pending camera point is applied after every primary command of the run: the regard ends, the camera moves",
       [](order_bench_t& b) {
         b.hold(b.impl.primary, 1, "p");
         // This local pointer keeps the actor alive, so an expired regard below means that it was
         // cleared, not that the actor was destroyed.
         const auto regarded = actor_test::make_actor(b.impl, 5);
         b.impl.regarded = regarded;
         // Taken before the run, as the reference for both state lines; a move counts when x or z
         // differs.
         const D3DXVECTOR3 before = b.layer.camera().view_target();
         run_context_t run(&b.ui);
         run.camera_pending = true;
         run.camera_point = {2, 2, 4, 4};
         run.finish();
         lines_t lines;
         const auto state = [&] {
           const D3DXVECTOR3 now = b.layer.camera().view_target();
           lines.push_back(flag_line("regarded", !b.impl.regarded.expired()) + ", " +
                           flag_line("camera moved", now.x != before.x || now.z != before.z));
         };
         b.step();
         state();
         b.actors.release("footer 1 p");
         b.step();
         state();
         lines.push_back(flag_line("still pending", run.camera_pending));
         return lines;
       },
       {"regarded: yes, camera moved: no", "regarded: no, camera moved: yes", "still pending: no"}},
  };
  for (const edge_t& edge : edges) {
    SCOPED_TRACE(edge.edge);
    // A new bench for each row starts the clock at 0 and leaves no held commands from the row
    // before.
    order_bench_t bench;
    EXPECT_EQ(edge.run(bench), edge.expected);
  }
}

}  // namespace
