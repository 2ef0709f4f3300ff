// The cockpit's drawers under test: the head-up display fixture with the btImage records the drawers
// look up, and readers of what the drawers show.
#pragma once

#include <cstdint>
#include <vector>

#include "data/data_fixture.h"
#include "hud_fixture.h"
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

// The head-up display fixture with the btImage records the drawers look up, stepped at 60 Hz.
class cockpit_test_t : public hud_test::hud_test_t {
 protected:
  cockpit_test_t() {
    put_table("btImage", 64,
              {image(1000, 20), image(1011, 40), image(1231, 4), image(1232, 100), image(1233, 4), image(1234, 100)});
  }

  // btConfig with entry 40 (the deviltry percentage base) set.
  void put_percent_base(int base) { put_config({{40, base}}); }

  void step(double dt = 1.0 / 60.0) { hud_test_t::step(dt); }
  void run(double seconds, double dt = 1.0 / 60.0) { hud_test_t::run(seconds, dt); }
};

}  // namespace cockpit_test
