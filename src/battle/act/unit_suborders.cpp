/*
 * Turns sub-orders into single lines of text, each starting with the name of the step and followed
 * by the stored values. The describe methods only read their own fields and push nothing to the
 * interface. They share small helpers for id lists, numbers and rectangles, so the same kind of
 * value reads the same in different lines. Optional words such as "late" or "held" appear only
 * when their field is set, and flags print as 0 or 1.
 */
#include "battle/act/unit_suborders.h"

#include <cstdio>

namespace sorvane::battle::act {
namespace {

// Each id brings its own leading space, so the result can be joined straight to a word: 3 and 8
// give " 3 8", and an empty list adds nothing.
std::string ids_text(const std::vector<std::int32_t>& ids) {
  std::string text;
  for (const std::int32_t id : ids) text += " " + std::to_string(id);
  return text;
}

}  // namespace

// NaN is caught first because the C library may print it with a sign. "%g" keeps six significant
// digits, so 100.0 reads "100" but 1234567 reads "1.23457e+06"; close large values can look equal.
std::string number_text(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string rect_text(const cell_rect_t& area) {
  return "(" + std::to_string(area.x0) + "," + std::to_string(area.y0) + "," + std::to_string(area.x1) + "," +
         std::to_string(area.y1) + ")";
}

std::string show_hp_t::describe() const {
  return "show_hp " + std::to_string(unit) + " side " + std::to_string(side) + " " + number_text(hp) + "/" +
         number_text(max_hp) + " footer " + std::to_string(footer_kind) + (at_start ? " start" : "");
}

std::string show_levelup_t::describe() const {
  return "show_levelup " + std::to_string(unit) + " side " + std::to_string(side) + " " + rect_text(area) + " level " +
         std::to_string(level) + " " + number_text(hp) + "/" + number_text(max_hp) + " footer " +
         std::to_string(footer_kind) + " effect " + std::to_string(effect_count) + " " + std::to_string(effect_flag);
}

std::string show_valet_turn_t::describe() const {
  return "show_valet_turn " + std::to_string(valet) + " " + std::to_string(turn) + "/" + std::to_string(turn_max);
}

std::string show_consumed_t::describe() const {
  // The marker value would otherwise show up as a huge negative number. With only mp 5 and max_mp
  // 20 set, the line has "hp nan/nan mp 5/20 tp unset/unset dp unset".
  auto value = [](std::int32_t v) { return v == unset_value ? std::string("unset") : std::to_string(v); };
  return "show_consumed " + std::to_string(unit) + " hp " + number_text(hp) + "/" + number_text(max_hp) + " mp " +
         value(mp) + "/" + value(max_mp) + " tp " + value(tp) + "/" + value(max_tp) + " dp " + value(dp) +
         (speech ? " speech" : "");
}

std::string singly_so::describe() const {
  // Only the target is written, so a source changed on its own does not show.
  return "singly " + std::to_string(effect) + " " + std::to_string(target.unit) + " " + rect_text(target.area) + " " +
         number_text(delay) + (late ? " late" : "");
}

std::string actor_condition_so::describe() const {
  std::string line = "actor_condition " + std::to_string(unit) + ids_text(conditions) + " marks";
  for (const auto& [id, value] : marks) line += " " + std::to_string(id) + ":" + number_text(value);
  // Both words can appear together; moment() then goes by `last` and ignores `late`.
  if (late) line += " late";
  if (last) line += " last";
  return line;
}

std::string begin_hug_so::describe() const {
  return "begin_hug " + std::to_string(unit) + " " + std::to_string(partner) + " " + std::to_string(flag);
}

std::string end_hug_so::describe() const {
  return "end_hug " + std::to_string(unit) + " (" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ") " +
         std::to_string(direction);
}

std::string ignite_actor_t::describe() const {
  return "ignite_actor " + std::to_string(unit) + " " + std::to_string(lit) + " " + std::to_string(with_sound);
}

std::string erase_actors_t::describe() const {
  // "held" tells whether an object is there at the time of the call, and execute_at hands it away,
  // so take the text before the step runs.
  return "erase_actors" + ids_text(units) + (late ? " late" : "") + " effect " + std::to_string(effect) +
         (held ? " held" : "");
}

std::string dash_actor_t::describe() const {
  return "dash_actor " + std::to_string(unit) + " (" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ") " +
         std::to_string(direction) + (camera ? " camera" : "");
}

std::string add_valet_cockpit_t::describe() const {
  return "add_valet_cockpit " + std::to_string(valet) + " level " + std::to_string(level) + " " + number_text(hp) +
         "/" + number_text(max_hp) + " " + std::to_string(turn) + "/" + std::to_string(turn_max);
}

// Only the footer's text is written. For a gauge footer that text is empty and the line ends after
// "footer ", without the gauge's values.
std::string modify_actor_s::describe() const {
  return "modify_actor " + std::to_string(unit) + " " + std::to_string(actor_id) + " " + number_text(look_value) + " " +
         std::to_string(look_flag) + " " + std::to_string(look_param) + " footer " + footer.text;
}

std::string change_aura_so::describe() const {
  return "change_aura " + std::to_string(unit) + " " + std::to_string(aura.first) + " " + number_text(aura.second) +
         " " + std::to_string(flag);
}

}  // namespace sorvane::battle::act
