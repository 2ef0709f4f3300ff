// Leaving the battle by an exit: the unit plays its leaving motion (named exits), the battle result
// becomes 4 with the exit's type when no result is set yet, and the battle's scene node ends. The
// scenario script reads the result and the type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/scene/driver.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class ltrap_t;
}

// The question of a named exit: battle text 42 with the trap's name put in its one "%s" (any other
// "%" stays as it is written).
std::string named_exit_question(const unit::ltrap_t& trap);

struct exit_proceed_t {
  system_t* battle;
  std::int32_t type;  // the exit trap's type
  bool named;
  std::int32_t unit_id;  // the leaving unit, 0 none

  // The leaving motion goes behind the join.
  void proceed(const std::shared_ptr<driver::has_push_t>& join) const;
};

}  // namespace sorvane::battle
