/*
 * Writes each order as one line: its name, its binding, then its fields. The optional words appear
 * only when their flag is set.
 */
#include "battle/act/state_orders.h"

#include "battle/act/unit_suborders.h"

namespace sorvane::battle::act {

// The footer's name is quoted, so an empty one still shows as a pair of quotes before the HP, as
// in "" 30/50 0.
std::string modify_actor_t::describe() const {
  return "modify_actor " + describe_binding() + " " + std::to_string(target) + " " + rect_text(area) + " actor " +
         std::to_string(actor_id) + " scale " + number_text(scale) + (special ? " special" : "") +
         (disguise_only ? " disguise" : "") + " marker " + std::to_string(marker) + " footer \"" + footer.text + "\" " +
         number_text(footer.hp) + "/" + number_text(footer.max_hp) + " " + std::to_string(footer.dying);
}

std::string change_tp_t::describe() const {
  return "change_tp " + describe_binding() + " " + std::to_string(tp) + "/" + std::to_string(max_tp);
}

// The token is left out of the line; only the target, mode and fading are told.
std::string hide_t::describe() const {
  return "hide " + describe_binding() + " " + std::to_string(target) + " mode " + std::to_string(mode) +
         (fading ? " fading" : "");
}

std::string show_t::describe() const { return "show " + describe_binding() + " " + std::to_string(target); }

std::string waited_discard_t::describe() const {
  return "waited_discard " + describe_binding() + " " + number_text(seconds);
}

}  // namespace sorvane::battle::act
