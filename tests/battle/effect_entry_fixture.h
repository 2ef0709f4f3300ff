// The effect tests' surroundings: the actor registry's fixture on a 20 x 20 floor, btEffect and
// btSingly rows built field by field, the recording effect runtime, and nodes run by the primary
// driver at once.
#pragma once

#include <cstdint>
#include <memory>

#include "actor_registry_fixture.h"
#include "core/scene/driver.h"
#include "effect/recording_effect_runtime.h"
#include "stratum/grid.h"

namespace effect_entry_test {

using namespace sorvane;

// A btEffect row: key, effect id, flags, scale 1 and the four times; the rest 0.
struct effect_row_t {
  std::int32_t key = 0;
  std::int32_t effect = 0;
  std::uint8_t flags_a = 0;
  std::uint8_t flags_b = 0;
  std::uint8_t flags_c = 0;
  float number = 0.0f;
  double travel = 0.0;
  double time1 = 0.0;
  double time2 = 0.0;
  double time3 = 0.0;
  float scale = 1.0f;

  data_test::record_t record() const {
    data_test::record_t r(92, key);
    r.set<std::int32_t>(4, effect).set<std::uint8_t>(8, flags_a).set<std::uint8_t>(9, flags_b);
    r.set<std::uint8_t>(10, flags_c).set<float>(12, scale).set<float>(52, number);
    r.set<double>(60, travel).set<double>(68, time1).set<double>(76, time2).set<double>(84, time3);
    return r;
  }
};

inline data_test::record_t singly_row(std::int32_t key, std::int32_t effect, float height, float scale) {
  data_test::record_t r(32, key);
  r.set<std::int32_t>(4, effect).set<float>(8, height).set<float>(12, scale);
  return r;
}

class effect_test_t : public actor_test::registry_test_t {
 protected:
  effect_test_t() { stratum::set_floor_size(20, 20); }
  ~effect_test_t() override { stratum::set_floor_size(0, 0); }

  void put_effects(const std::vector<effect_row_t>& rows) {
    std::vector<data_test::record_t> records;
    for (const effect_row_t& row : rows) records.push_back(row.record());
    put_table("btEffect", 92, records);
  }
  // Runs the node in the primary driver now.
  std::shared_ptr<driver::node_t> reach(const Interface::node_ptr& node) {
    return driver::push_into(impl.primary, node);
  }

  effect_test::recording_effect_runtime_t effects;
};

}  // namespace effect_entry_test
