/*
 * Identifies the chosen element and has the acting item spent on it, or refuses with -1.
 */
#include "camp/appraise_menu.h"

namespace sorvane::camp {

int appraise_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t& state, bool) const {
  data::item_t* target = element();
  if (!acting.valid() || target == nullptr) {
    play_cue("se003");
    return -1;
  }
  // Copied before identifying, so a refusal can restore it.
  const data::item_t before = *target;
  target->set_identified(true);
  return consume_on_element(state, before);
}

}  // namespace sorvane::camp
