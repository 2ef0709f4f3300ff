/*
 * Turns each HP order into one line of text: a keyword, the binding's text, then the order's own
 * fields, with flags shown as words only when set.
 */
#include "battle/act/hp_orders.h"

#include "battle/act/unit_suborders.h"

namespace sorvane::battle::act {
namespace {

// Every entry brings its own leading space, so an empty list adds nothing; ids 4 and 7, both of
// kind 2, give " 4:2 7:2".
std::string entries_text(const std::vector<unit::list_entry_t>& entries) {
  std::string text;
  for (const unit::list_entry_t& entry : entries)
    text += " " + std::to_string(entry.id) + ":" + std::to_string(entry.kind);
  return text;
}

}  // namespace

std::string change_hp_t::describe() const {
  return "change_hp " + describe_binding() + " " + number_text(from) + "->" + number_text(to) + "/" + number_text(max) +
         " total " + std::to_string(total) + (dying ? " dying" : "") + " at " + number_text(delay) + " cause " +
         std::to_string(cause.kind);
}

std::string pop_hp_t::describe() const {
  return "pop_hp " + describe_binding() + " " + std::to_string(amount) + (loss ? " loss" : "") + " at " +
         number_text(time);
}

std::string speak_t::describe() const { return "speak " + describe_binding() + entries_text(entries); }

std::string se_speak_t::describe() const {
  return "se_speak " + describe_binding() + " " + sound + entries_text(entries);
}

}  // namespace sorvane::battle::act
