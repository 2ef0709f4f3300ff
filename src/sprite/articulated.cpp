#include "sprite/articulated.h"

namespace articulated {

maker_slot_t& maker() {
  static maker_slot_t slot;
  return slot;
}

std::shared_ptr<CArticulated> CArticulated::Create(const char* project) { return maker()->create(project); }

}  // namespace articulated
