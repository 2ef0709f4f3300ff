#include "battle/act/order_run.h"

#include "battle/services/interface.h"

namespace sorvane::battle::act {

// An order with nothing to show (a class that does not override execute) builds nothing.
void order_t::execute(run_context_t&) {}

// A toppable order with nothing to show pushes nothing and runs beside its units' chains.
void toppable_t::step(position_t& result, Interface::interface_t&, const position_t& prior) { result = prior; }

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
    if ((flags & waited) != 0 && has_units) {
      // The order waits in the secondary driver for a token that goes once the units' earlier
      // commands of the chosen driver have ended.
      auto token = std::make_shared<int>(0);
      prior = driver::push(ui.secondary_driver(), ui.wait_watch(token));
      const bool primary = mode == 2;
      const Interface::node_ptr join =
          units.empty() ? (primary ? ui.join_actor_primary(unit) : ui.join_actor_secondary(unit))
                        : (primary ? ui.join_actors_primary(units) : ui.join_actors_secondary(units));
      driver::push(join, ui.discard(std::move(token)));
    } else if (unit != 0) {
      prior = ui.join_actor_primary(unit);
    } else if (!units.empty()) {
      prior = ui.join_actors_primary(units);
    } else if ((flags & waited) != 0) {
      prior = ui.secondary_driver();
    } else {
      prior = ui.join_primary();
    }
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
