// The interface's actor registry for actor tests: a btActor table of plain records (a figure without
// a player) in the game data, the battle's interface over a hand-stepped core, actors added through
// the registry, nodes run on the primary driver, and the live alpha factors of a figure.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "battle/interface/actor.h"
#include "data/data_fixture.h"
#include "interface_fixture.h"

namespace actor_test {

using namespace sorvane;

inline constexpr std::int32_t kRecord = 0x01000001;
inline constexpr std::int32_t kOther = 0x01000002;
inline constexpr std::int32_t kFreeTurn = 0x01000003;
inline constexpr std::int32_t kAuras = 0x01000004;
inline constexpr std::int32_t kNanWidth = 0x01000005;
// A look picked by its start motion, as a floor item's is.
inline constexpr std::int32_t kStartMotion = 0x01000006;
inline constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

inline data_test::record_t actor_row(std::int32_t id, std::uint8_t flags = 0, float width = 4.0f) {
  data_test::record_t r(96, id);
  r.set<std::int32_t>(4, 'Z').set<float>(56, 1.0f).set<float>(76, width).set<float>(80, 6.0f);
  r.set<std::uint8_t>(92, flags);
  return r;
}

class registry_test_t : public data_test::data_test_t {
 protected:
  registry_test_t() {
    put_table("btActor", 96,
              {actor_row(kRecord), actor_row(kOther), actor_row(kFreeTurn, 0x08), actor_row(kAuras, 0x20),
               actor_row(kNanWidth, 0, kNan), actor_row(kStartMotion).set<std::uint32_t>(36, 0x62726568)});
  }
  std::shared_ptr<Interface::actor_t> add(gameid::UNIT_ID unit, std::int32_t record = kRecord,
                                          horizontal_t<int> cell = {0, 0}, int direction = 4, int size = 1) {
    auto init = std::make_shared<Interface::unit_actor_init_t>(unit, record, 1, 1.0, 1, cell);
    init->direction = direction;
    init->size = size;
    return impl.add_actor(init);
  }
  void step(double dt) {
    advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = true;
    core.suicides().begin_step();
    core.advancers().advance_all(s);
    core.suicides().end_step();
    core.suicides().release_removed();
  }
  // Runs the node on the primary driver: one step of no time reaches it.
  void run(const std::shared_ptr<driver::node_t>& node) {
    driver::push_into(impl.primary, node);
    step(0.0);
  }
  // The live alpha factors of the actor's figure.
  static std::vector<double> alphas(const Interface::actor_t& actor) {
    std::vector<double> out;
    for (const auto& a : actor.figure().alpha_sources()) out.push_back(*a);
    return out;
  }

  core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  Interface::battle_interface_t ui{core, layer, scope, nullptr};
  Interface::implement_t& impl = *ui.impl;
};

}  // namespace actor_test
