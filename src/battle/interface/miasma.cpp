/*
 * Fades a full-screen picture toward the opacity configured for a level. show_miasma finds or
 * creates the overlay and passes the level to set_level, which sets the target and the moving
 * flag; advance then rolls the opacity and apply hands it to the picture, until the target is
 * reached.
 */
#include "battle/interface/miasma.h"

#include <cmath>
#include <cstdint>

#include "battle/interface/cockpit.h"
#include "core/scene/core.h"
#include "data/bt_config.h"
#include "widget/image/image_box.h"

namespace sorvane::Interface {

miasma_t::miasma_t(core::core_t& core) {
  opacity.set(0, false);
  picture = std::make_shared<widget::image_box_t>(picture_id, D3DXVECTOR2{640.0f, 360.0f}, 1.0f, 0.0);
  picture->order().set_priority(2);
  picture->order().set_sub_order(1.0f);
  core.draws().push_derived(picture);
  // Taking a shared pointer to itself inside the constructor relies on creation through
  // pre_shared::make_shared, as show_miasma does.
  const std::shared_ptr<miasma_t> self = shared_from_this();
  core.advancers().push_derived(self);
  core.suicides().adopt_derived(self);
}

miasma_t::~miasma_t() = default;

void miasma_t::set_level(int level, bool at_once) {
  const int count = battle::bt_config_int(level_count_entry, 0);
  const int last = count - 1 < 0 ? 0 : count - 1;
  // Compared unsigned, so that a negative level also takes the last one.
  const int index = static_cast<std::uint32_t>(level) >= static_cast<std::uint32_t>(last) ? last : level;
  // With 4 levels the last index is 3, so level 2 reads entry 51 + 4 = 55, while level -1 or 9
  // reads entry 57.
  const double value = battle::bt_config_double(first_opacity_entry + 2u * static_cast<unsigned>(index), 0.0);
  opacity.set(static_cast<std::int32_t>(value * 255.0), at_once);
  moving = true;
  if (at_once) apply();
}

void miasma_t::apply() {
  const auto shown = static_cast<std::int32_t>(opacity.shown);
  const double alpha = shown / 255.0;
  if (picture->alpha != alpha) picture->set_alpha(alpha);
  moving = shown != opacity.target;
}

bool miasma_t::advance(const advancer::step_t& step) {
  if (!step.running || !moving) return true;
  opacity.step(step.dt * 0.2);
  apply();
  return true;
}

void cockpit_t::show_miasma(int level, bool at_once) {
  std::shared_ptr<miasma_t> current = miasma.lock();
  if (!current) {
    current = pre_shared::make_shared<miasma_t>(*core);
    miasma = current;
  }
  current->set_level(level, at_once);
}

}  // namespace sorvane::Interface
