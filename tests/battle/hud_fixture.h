// Fixture of the head-up display tests: the battle's interface over a hand-stepped core (as in the
// interface tests) with its cockpit, sub-steps run one at a time as the core runs them (removed
// nodes released at the end of the step), and an in-memory data folder for the battle texts and
// the battle configuration.
#pragma once

#include <map>
#include <string>

#include "battle/interface/cockpit.h"
#include "battle/text/bt_text.h"
#include "data/data_fixture.h"
#include "interface_fixture.h"
#include "vdlc/vdl_text.h"

namespace hud_test {

class hud_test_t : public data_test::data_test_t {
 protected:
  hud_test_t() { sorvane::battle::bt_text_reset(); }

  ~hud_test_t() override {
    impl.cockpit.reset();
    sorvane::battle::bt_text_reset();
  }

  // One running sub-step of the core (a paused one with running false).
  void step(double dt = 0.1, bool running = true) {
    sorvane::advancer::step_t s;
    s.dt = dt;
    s.running_dt = running ? dt : 0.0;
    s.running = running;
    s.front = running;
    core.suicides().begin_step();
    core.advancers().advance_all(s);
    core.suicides().end_step();
    core.suicides().release_removed();
  }
  // Sub-steps of dt for the given seconds.
  void run(double seconds, double dt = 0.1) {
    for (double t = 0.0; t < seconds - 1e-9; t += dt) step(dt);
  }
  // The log window's title text (btText group 0, id 32).
  void put_title(const std::string& title) {
    put("btText", vdlc::compile(R"(document { "0": { "32": ")" + title + R"(" } })"));
    sorvane::battle::bt_text_reset();
  }
  // btConfig with the given entries (the others 0).
  void put_config(const std::map<unsigned, double>& entries) {
    vdl::writer_t config(vdl::writer_t::root_t::array);
    const unsigned size = entries.empty() ? 0 : entries.rbegin()->first + 1;
    for (unsigned i = 0; i < size; ++i) {
      const auto found = entries.find(i);
      if (found == entries.end())
        config.put_int(0);
      else if (found->second == static_cast<int>(found->second))
        config.put_int(static_cast<int>(found->second));
      else
        config.put_double(found->second);
    }
    put("btConfig", config.close());
    sorvane::battle::bt_config_t::instance().reset();
  }

  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  sorvane::Interface::battle_interface_t ui{core, layer, scope, nullptr};
  sorvane::Interface::implement_t& impl = *ui.impl;
  sorvane::Interface::cockpit_t& cockpit = *impl.cockpit;
};

inline sorvane::basic_string_t<char> text(const std::string& s) { return sorvane::basic_string_t<char>::create(s); }

}  // namespace hud_test
