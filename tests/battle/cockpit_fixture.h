// A battle core with the interface's cockpit for the head-up display tests: an in-memory data
// folder with the btImage records the drawers look up, sub-steps run one at a time as the core runs
// them (removed nodes released at the end of the step), and readers of what the drawers show.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/interface/cockpit.h"
#include "battle/interface/implement.h"
#include "data/data_fixture.h"
#include "interface_fixture.h"
#include "vlib/vdl_writer.h"
#include "widget/image/image_box.h"
#include "widget/text/image_text.h"

namespace cockpit_test {

// A btImage record whose source rectangle is `width` wide and 10 high.
inline data_test::record_t image(std::int32_t id, float width) {
  data_test::record_t r(64, id);
  r.set<float>(8, 0.0f).set<float>(12, 0.0f).set<float>(16, 0.0f).set<float>(20, 0.0f);
  r.set<float>(24, width).set<float>(28, 10.0f);
  return r;
}

// The fraction of its range an image gauge fills, clamped to 0 .. 1.
inline double fill(const sorvane::widget::image_gauge_t& gauge) {
  if (gauge.high == gauge.low) return 1.0;
  const double f = (gauge.value - gauge.low) / (gauge.high - gauge.low);
  return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
}

class cockpit_test_t : public data_test::data_test_t {
 protected:
  cockpit_test_t() {
    put_table("btImage", 64,
              {image(1000, 20), image(1011, 40), image(1231, 4), image(1232, 100), image(1233, 4), image(1234, 100)});
  }
  ~cockpit_test_t() override { impl.cockpit.reset(); }

  // btConfig with entry 40 (the deviltry percentage base) set.
  void put_percent_base(int base) {
    vdl::writer_t config(vdl::writer_t::root_t::array);
    for (int i = 0; i < 40; ++i) config.put_int(0);
    config.put_int(base);
    put("btConfig", config.close());
    sorvane::battle::bt_config_t::instance().reset();
  }

  void step(double dt = 1.0 / 60.0) {
    sorvane::advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = true;
    core.suicides().begin_step();
    core.advancers().advance_all(s);
    core.suicides().end_step();
    core.suicides().release_removed();
  }
  void run(double seconds, double dt = 1.0 / 60.0) {
    for (double t = 0.0; t < seconds - 1e-9; t += dt) step(dt);
  }

  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  sorvane::Interface::interface_notices_t notices;
  sorvane::Interface::battle_interface_t ui{core, layer, scope, nullptr, notices};
  sorvane::Interface::implement_t& impl = *ui.impl;
  sorvane::Interface::cockpit_t& cockpit = *impl.cockpit;
};

}  // namespace cockpit_test
