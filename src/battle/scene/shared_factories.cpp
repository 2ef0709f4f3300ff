/*
 * Each call allocates a fresh object under shared ownership, so two holders share state only when
 * one returned pointer is passed on.
 */
#include "battle/scene/shared_factories.h"

namespace sorvane::battle {

std::shared_ptr<data::overlapable_t::overlap_t> make_overlap(std::int16_t code) {
  return std::make_shared<data::overlapable_t::overlap_t>(
      data::overlapable_t::overlap_t{code, data::overlapable_t::idle});
}

std::shared_ptr<std::array<std::shared_ptr<void>, 4>> make_slot_array() {
  return std::make_shared<std::array<std::shared_ptr<void>, 4>>();
}

}  // namespace sorvane::battle
