// The orders bound to units: played on top of the driver chains of the units they name. An order is
// bound in the unit form (one id), the pair form (no single id, a list of the unit and a second
// unit) or the free form (neither). A chained order continues each unit's chain of the run and
// becomes its new end; a waited order waits in the secondary driver for the units' earlier
// commands; any other order starts behind a join of its units' (or every) primary-driver command.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/act/order.h"
#include "core/scene/driver.h"

namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::act {

using unit_ids = std::vector<gameid::UNIT_ID>;

struct binding_t {
  gameid::UNIT_ID unit = 0;
  unit_ids units;

  static binding_t of(gameid::UNIT_ID id) { return {id, {}}; }
  // The pair form when a second unit is given (non-zero), else the unit form.
  static binding_t pair(gameid::UNIT_ID id, gameid::UNIT_ID second) {
    return second != 0 ? binding_t{0, {id, second}} : of(id);
  }
  static binding_t free() { return {}; }
};

// A place in the drivers behind which the next command is pushed: a command, or a driver itself.
using position_t = std::shared_ptr<driver::has_push_t>;

class toppable_t : public base_t {
 public:
  static constexpr std::uint16_t chained = 0x0001;
  static constexpr std::uint16_t waited = 0x0100;

  explicit toppable_t(binding_t bound) : unit(bound.unit), units(std::move(bound.units)) {}
  toppable_t(binding_t bound, bool chain) : toppable_t(std::move(bound)) { flags = chain ? chained : 0; }
  // mode 2: a waited order waits for the units' primary-driver commands, else their secondary ones.
  toppable_t(binding_t bound, bool wait, std::int32_t join) : toppable_t(std::move(bound)) {
    flags = wait ? waited : 0;
    mode = join;
  }
  // The binding and flags as text: "[unit|a,b] first second join" (first: chained, second: waited,
  // join: the mode).
  std::string describe_binding() const;

  // Finds where the order starts (the unit's chain, a wait for its units, or a join), lets `step`
  // push the order's commands there and, for a chained order, records where the chains go on.
  void execute(run_context_t& run) final;
  // False when the order has nothing to show; it then pushes nothing.
  virtual bool is_needed() { return true; }
  // Pushes the order's commands behind `prior` and puts into `result` where the units' chains go
  // on: its own last command, or `prior` when it runs beside the chain. Until the presentation of
  // the order's class is built, it pushes nothing, runs beside the chain and that is noted once.
  virtual void step(position_t& result, Interface::interface_t& ui, const position_t& prior);

  gameid::UNIT_ID unit = 0;
  unit_ids units;
  std::uint16_t flags = 0;
  std::int32_t mode = 0;
  // The run's context while `step` runs, else null.
  run_context_t* context = nullptr;
  std::shared_ptr<void> node;
  std::int32_t word = 1;
};

// A battle-log line; the unit form carries its timing as a time; a highlighted line its value.
class log_t final : public toppable_t {
 public:
  log_t(binding_t bound, std::string line, double at) : toppable_t(std::move(bound)), text(std::move(line)), time(at) {}
  std::string describe() const override;
  std::string text;
  double time = 0.0;
  std::int32_t highlight = 0;
};

// The unit an order acts on, beside the units it is bound to.
class has_target_t {
 public:
  explicit has_target_t(gameid::UNIT_ID id) : target(id) {}
  gameid::UNIT_ID target;
};

// Hides the listed actors; variant picks the constructor form the presentation plays.
class hides_t final : public toppable_t {
 public:
  hides_t(binding_t bound, unit_ids hidden, int form)
      : toppable_t(std::move(bound)), ids(std::move(hidden)), variant(form) {}
  std::string describe() const override;
  unit_ids ids;
  int variant;
};

// Keeps the handles alive until the order plays, then releases them.
class discard_t final : public toppable_t {
 public:
  discard_t(binding_t bound, std::vector<std::shared_ptr<void>> held, int form)
      : toppable_t(std::move(bound)), handles(std::move(held)), variant(form) {}
  std::string describe() const override;
  std::vector<std::shared_ptr<void>> handles;
  int variant;
};

class marker_blind_t final : public toppable_t {
 public:
  marker_blind_t(binding_t bound, bool blind, bool chain) : toppable_t(std::move(bound), chain), flag(blind) {
    if (!chain) flags = waited;
  }
  std::string describe() const override;
  bool flag;
};

// Exactly the actors of the set are marked.
class marker_t final : public toppable_t {
 public:
  marker_t(binding_t bound, std::set<gameid::UNIT_ID> marked, int form)
      : toppable_t(std::move(bound)), marked_units(std::move(marked)), variant(form) {}
  std::string describe() const override;
  std::set<gameid::UNIT_ID> marked_units;
  int variant;
};

class change_aura_t final : public toppable_t {
 public:
  change_aura_t(binding_t bound, std::int32_t aura_kind, float aura_value, bool on)
      : toppable_t(std::move(bound)), kind(aura_kind), value(aura_value), flag(on) {}
  std::string describe() const override;
  std::int32_t kind;
  float value;
  bool flag;
};

// The view scope set on a target; variant 1 bound to the unit, 2 free.
class scope_t final : public toppable_t {
 public:
  scope_t(binding_t bound, std::int32_t scope_value, std::weak_ptr<void> held, bool entering, int form)
      : toppable_t(std::move(bound)), value(scope_value), target(std::move(held)), flag(entering), variant(form) {}
  std::string describe() const override;
  std::int32_t value;
  std::weak_ptr<void> target;
  bool flag;
  int variant;
};

// A made order as a shared handle at the end of the list.
using order_list = std::vector<std::shared_ptr<order_t>>;
template <class T>
void append_order(order_list& list, std::unique_ptr<T>& order) {
  list.push_back(std::shared_ptr<order_t>(std::move(order)));
}

// The pair-form log makers: the unit form passes the timing on as a time.
std::shared_ptr<log_t> new_log_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                     std::int32_t timing);
std::shared_ptr<log_t> new_log_t_for_at(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                        double time);

// The orders as text, one a line.
std::string describe_orders(const order_list& list);

}  // namespace sorvane::battle::act
