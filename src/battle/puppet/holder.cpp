/*
 * Builds the concrete figure that a puppet drives through the common figure interface. Callers
 * reach the maker through one slot shared by the process; it picks a player by kind letter, while
 * effect figures have a call of their own.
 */
#include "battle/puppet/holder.h"

#include "battle/puppet/articulated_figure.h"
#include "battle/puppet/effect_figure.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/model_figure.h"
#include "battle/puppet/sprite_figure.h"

namespace sorvane::puppet {

std::unique_ptr<locater_t> playerless_t::locater(const std::shared_ptr<implement_t>&, const string_t&) {
  return nullptr;
}

std::unique_ptr<holder_t> default_figure_maker_t::make(int kind, const string_t& name, int form_flag, int model_flag,
                                                       bool model) {
  if (kind == 'S') return std::make_unique<sprite_t>(name, form_flag);
  if (kind == 'A') return std::make_unique<articulated_t>(name, form_flag);
  if (kind == 'M') return std::make_unique<model_t>(name, model_flag, model);
  // An unknown letter, and 'E' too, gets an object instead of null, so callers can use the figure
  // without testing it.
  return std::make_unique<playerless_t>();
}

std::unique_ptr<holder_t> default_figure_maker_t::make_effect(int effect_id, std::int32_t word, std::uint32_t param,
                                                              std::uint32_t param2) {
  return std::make_unique<effect_t>(effect_id, word, param, param2);
}

figure_maker_slot_t& figure_maker() {
  static figure_maker_slot_t slot;
  return slot;
}

}  // namespace sorvane::puppet
