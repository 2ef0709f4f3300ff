// Fixture of the battle scene node's screen and floor-event tests: a small walled floor with the
// player, the key table at its defaults, a fresh battle result, and the node made over the battle
// with the recording interface.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "ai_fixture.h"
#include "battle/keys/key_table.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "data/state/player_records.h"

namespace battle_test {

class scene_test_t : public ai_test_t {
 protected:
  scene_test_t() {
    floor({"#######", "#11111#", "#11111#", "#11111#", "#######"});
    sorvane::data::KEYCFG::instance().set_defaults();
    sorvane::data::reset_latest_result();
    sorvane::battle::state_dirty() = 0;
    set_clock(10.0);
    input.active = input.top = input.accepting = true;
    input.fresh = 1;
  }
  ~scene_test_t() override { battle->suicides().clear(); }

  recording_interface_t& ui() { return static_cast<recording_interface_t&>(*battle->interface); }
  std::size_t count_calls(const std::string& call) const {
    const auto& calls = *maker.calls;
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  bool called_with_prefix(const std::string& prefix) const {
    const auto& calls = *maker.calls;
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
  std::shared_ptr<sorvane::battle::main_t> make_node() {
    node = sorvane::battle::make_main(*battle);
    return node;
  }

  sorvane::inputter::state_t input;
  std::shared_ptr<sorvane::battle::main_t> node;
};

}  // namespace battle_test
