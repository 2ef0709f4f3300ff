// The battle-log line order of the after-turn message batch: when the orders play it, it waits its
// delay (none by default) and then shows the line, tagged with the action serial of its batch and
// tied to its unit. It runs in the secondary driver, beside the chains of the units.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/act/toppable.h"
#include "core/basic_string.h"

namespace sorvane::battle {

namespace unit {
class unit_t;
}

// A unit as the log lines name it: its id and a reference that does not keep it alive.
struct unit_ref_t {
  std::int32_t id = 0;
  std::weak_ptr<unit::unit_t> unit;
};

namespace act {

class serial_log_t final : public toppable_t {
 public:
  serial_log_t(std::uint64_t serial, basic_string_t<char> text, unit_ref_t unit);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;

  std::uint64_t serial;
  basic_string_t<char> text;
  unit_ref_t unit_ref;
  double delay = 0.0;
};

}  // namespace act
}  // namespace sorvane::battle
