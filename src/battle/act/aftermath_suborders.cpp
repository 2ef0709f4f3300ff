#include "battle/act/aftermath_suborders.h"

#include "battle/act/unit_suborders.h"

namespace sorvane::battle::act {

std::string shake_so::describe() const {
  return "shake " + number_text(first) + " " + number_text(second) + " " + std::to_string(flag) + " " +
         number_text(last);
}

std::string dead_to_hide_like_so::describe() const {
  return "dead_to_hide_like " + std::to_string(unit) + " record " + std::to_string(record_id) + " " +
         std::to_string(flag_a) + " " + std::to_string(flag_b);
}

}  // namespace sorvane::battle::act
