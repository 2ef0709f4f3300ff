#include "battle/act/order_run.h"

#include "battle/services/interface.h"

namespace sorvane::battle::act {

// An order with nothing to show (a class that does not override execute) builds nothing.
void order_t::execute(run_context_t&) {}

// A toppable order with nothing to show pushes nothing and runs beside its units' chains.
void toppable_t::step(position_t& result, Interface::interface_t&, const position_t& prior) { result = prior; }

namespace {

// Where an order starts when nothing of the run continues there: behind a wait in the secondary
// driver for the units' earlier commands, behind a join of their (or every) primary-driver command,
// or in the secondary driver itself.
position_t start_of(Interface::interface_t& ui, std::uint16_t flags, std::int32_t mode, gameid::UNIT_ID unit,
                    const unit_ids& units) {
  const bool has_units = unit != 0 || !units.empty();
  if ((flags & toppable_t::waited) != 0 && has_units) {
    // The order waits in the secondary driver for a token that goes once the units' earlier
    // commands of the chosen driver have ended.
    auto token = std::make_shared<int>(0);
    position_t prior = driver::push(ui.secondary_driver(), ui.wait_watch(token));
    const bool primary = mode == 2;
    const Interface::node_ptr join = units.empty()
                                         ? (primary ? ui.join_actor_primary(unit) : ui.join_actor_secondary(unit))
                                         : (primary ? ui.join_actors_primary(units) : ui.join_actors_secondary(units));
    driver::push(join, ui.discard(std::move(token)));
    return prior;
  }
  if (unit != 0) return ui.join_actor_primary(unit);
  if (!units.empty()) return ui.join_actors_primary(units);
  if ((flags & toppable_t::waited) != 0) return ui.secondary_driver();
  return ui.join_primary();
}

// The start of an order whose result the run does not keep, made when its step first pushes behind
// it. The wait or join an order starts behind ends a drive step after it was made; an order that
// shows nothing (a valet gauge without a valet, say) then leaves none of its own in the drivers,
// which would keep the battle presenting, and the player waiting, for that step.
class deferred_start_t final : public driver::has_push_t {
 public:
  deferred_start_t(Interface::interface_t& ui, std::uint16_t flags, std::int32_t mode, gameid::UNIT_ID unit,
                   unit_ids units)
      : ui_(&ui), flags_(flags), mode_(mode), unit_(unit), units_(std::move(units)) {}

  std::shared_ptr<driver::node_t> push(std::shared_ptr<driver::node_t> node) override {
    if (!start_) start_ = start_of(*ui_, flags_, mode_, unit_, units_);
    return driver::push(start_, std::move(node));
  }

 private:
  Interface::interface_t* ui_;
  std::uint16_t flags_;
  std::int32_t mode_;
  gameid::UNIT_ID unit_;
  unit_ids units_;
  position_t start_;
};

}  // namespace

void toppable_t::execute(run_context_t& run) {
  if (!is_needed()) return;
  Interface::interface_t& ui = *run.interface;
  position_t prior;
  const bool has_units = unit != 0 || !units.empty();
  bool from_map = false;
  if (has_units && (flags & chained) != 0) {
    from_map = true;
    // Only the single id continues a recorded chain.
    if (const auto found = run.last_nodes.find(unit); found != run.last_nodes.end()) prior = found->second;
  }
  if (!prior) {
    if (unit != 0 && !units.empty()) {
      units.push_back(unit);
      unit = 0;
    }
    // A chained order's start may become the units' recorded position: it is made now.
    if (from_map)
      prior = start_of(ui, flags, mode, unit, units);
    else
      prior = std::make_shared<deferred_start_t>(ui, flags, mode, unit, units);
  }
  position_t result;
  context = &run;
  struct reset_t {
    run_context_t*& field;
    ~reset_t() { field = nullptr; }
  } reset{context};
  step(result, ui, prior);
  if (!from_map || !result) return;
  if (unit != 0) run.last_nodes[unit] = result;
  for (const gameid::UNIT_ID id : units) run.last_nodes[id] = result;
}

void run_context_t::finish() {
  if (camera_pending) flush_camera(interface->join_primary());
  if (warp_token) release_warp(interface->join_primary());
  warp_token.reset();
  moved_units.clear();
  busy_node.reset();
  barrier.reset();
  secondary_barrier.reset();
  last_nodes.clear();
}

bool run_context_t::flush_camera(const position_t& after) {
  if (!camera_pending) return false;
  camera_pending = false;
  Interface::node_ptr camera = interface->camera_point_default(camera_point);
  Interface::node_ptr end_regard = interface->end_regard();
  driver::push(driver::push(after, std::move(end_regard)), std::move(camera));
  return true;
}

bool run_context_t::release_warp(const position_t& after) {
  if (!warp_token) return false;
  driver::push(after, interface->discard_shared(warp_token));
  warp_token.reset();
  return true;
}

void run_context_t::warp(const position_t& after, gameid::UNIT_ID id,
                         const std::shared_ptr<Interface::warp_t>& destination) {
  release_warp(after);
  if (!destination) return;
  if (!warp_token) warp_token = std::make_shared<int>(0);
  driver::push(after, interface->warp(id, destination, warp_token));
  warped = true;
}

void run_context_t::settle_unit(position_t& output, gameid::UNIT_ID id, bool continued, bool secondary,
                                position_t position) {
  if (!continued) {
    const position_t& wall = secondary && secondary_barrier ? secondary_barrier : barrier;
    auto wall_node = std::dynamic_pointer_cast<driver::node_t>(wall);
    if (wall_node) {
      driver::push(position, wall_node);
      // Each unit goes on from a stopper of its own that also waits for its start.
      auto own = std::make_shared<driver::stopper_t>();
      if (auto start = std::dynamic_pointer_cast<driver::node_t>(position)) own->add(start);
      position = driver::push(wall, own);
    }
  }
  last_nodes[id] = position;
  output = std::move(position);
}

void run_context_t::begin_move(position_t& output, gameid::UNIT_ID id) {
  const bool seen = moved_units.count(id) != 0;
  const gameid::UNIT_ID previous = busy_kind == 1 ? 0 : busy_unit;
  busy_kind = 1;
  busy_unit = id;
  chain_key = 0;
  busy_node.reset();
  moved_units.insert(id);
  position_t start;
  if (seen || force_primary != 0) {
    force_primary = 0;
    start = interface->join_pair_primary(id, previous);
  } else {
    // Waits in the primary driver until the two units' secondary-driver commands have ended.
    Interface::node_ptr join = interface->join_pair_secondary(id, previous);
    start = driver::push(interface->primary_driver(), interface->wait_watch(join));
  }
  settle_unit(output, id, false, false, std::move(start));
}

void run_context_t::begin_action(position_t& output, gameid::UNIT_ID user, const std::vector<gameid::UNIT_ID>& targets,
                                 std::int32_t key, bool secondary) {
  position_t prior;
  if (key != 0 && key == chain_key && busy_kind == 2) prior = busy_node.lock();
  const gameid::UNIT_ID previous = busy_unit;
  const bool continued = static_cast<bool>(prior);
  busy_kind = 2;
  busy_unit = user;
  chain_key = key;
  busy_node.reset();
  moved_units.clear();
  if (!prior) {
    if (secondary) {
      prior = interface->join_actor_secondary(user);
    } else if (force_primary != 0) {
      prior = interface->join_unit_records_primary(user, previous, targets);
    } else {
      Interface::node_ptr join = interface->join_unit_records_secondary(user, previous, targets);
      prior = driver::push(interface->primary_driver(), interface->wait_watch(join));
    }
  }
  force_primary = 0;
  busy_node = prior;
  settle_unit(output, user, continued, secondary, std::move(prior));
}

void run_orders(Interface::interface_t& ui, const std::vector<std::shared_ptr<order_t>>& orders) {
  run_context_t context(&ui);
  try {
    for (const std::shared_ptr<order_t>& order : orders)
      if (order) order->execute(context);
  } catch (...) {
    context.finish();
    throw;
  }
  context.finish();
}

}  // namespace sorvane::battle::act
