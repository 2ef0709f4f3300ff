#include "battle/act/toppable.h"

namespace sorvane::battle::act {
namespace {

std::string ids_text(const unit_ids& ids) {
  std::string text;
  for (const gameid::UNIT_ID id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

}  // namespace

std::string toppable_t::describe_binding() const {
  std::string text = "[" + (units.empty() ? std::to_string(unit) : std::to_string(unit) + "|" + ids_text(units)) + "]";
  if ((flags & chained) != 0) text += " first";
  if ((flags & waited) != 0) text += " second";
  if (mode != 0) text += " join " + std::to_string(mode);
  return text;
}

std::string log_t::describe() const { return "log " + describe_binding() + " " + text; }

std::string hides_t::describe() const {
  return "hides " + describe_binding() + " " + ids_text(ids) + " v" + std::to_string(variant);
}

std::string discard_t::describe() const {
  return "discard " + describe_binding() + " " + std::to_string(handles.size()) + " v" + std::to_string(variant);
}

std::string marker_blind_t::describe() const {
  return "marker_blind " + describe_binding() + " " + std::to_string(flag);
}

std::string marker_t::describe() const {
  return "marker " + describe_binding() + " " + ids_text(unit_ids(marked_units.begin(), marked_units.end())) + " v" +
         std::to_string(variant);
}

std::string change_aura_t::describe() const {
  return "change_aura " + describe_binding() + " " + std::to_string(kind) + " " + std::to_string(value);
}

std::string scope_t::describe() const {
  return "scope " + describe_binding() + " " + std::to_string(value) + " " + std::to_string(flag) + " v" +
         std::to_string(variant);
}

std::shared_ptr<log_t> new_log_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                     std::int32_t timing) {
  return new_log_t_for_at(unit, second, text, static_cast<double>(timing));
}

std::shared_ptr<log_t> new_log_t_for_at(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                        double time) {
  return std::make_shared<log_t>(binding_t::pair(unit, second), text, time);
}

std::string describe_orders(const order_list& list) {
  std::string text;
  for (const auto& order : list) text += order->describe() + "\n";
  return text;
}

}  // namespace sorvane::battle::act
