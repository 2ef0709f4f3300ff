#include "battle/act/action.h"

#include <cmath>

#include "battle/system/system.h"

namespace sorvane::battle::act {

double timing_moment(const timing_record_t& timing, int kind) {
  if (kind <= 0) return 0.0;
  if (kind >= 8) return timing.moments[6] + 1.0 / 30.0;
  return timing.moments[static_cast<std::size_t>(kind - 1)];
}

double touch_ladar_so::moment(const timing_record_t& timing) const {
  return std::nextafter(timing_moment(timing, 5), 0.0);
}

std::string sound_so::describe() const {
  return "sound " + name + " " + std::to_string(volume) + " " + std::to_string(flag);
}

std::string update_valet_so::describe() const {
  std::string line = "update_valet ";
  const auto who = valet.lock();
  line += who ? "valet" : "none";
  line += " " + std::to_string(value_a) + " " + std::to_string(value_b) + " ";
  line += value_f == unset ? std::string("unset") : std::to_string(value_f);
  return line + " " + std::to_string(flag);
}

std::string marker_so::describe() const {
  std::string line = "marker";
  for (const gameid::UNIT_ID id : units) line += " " + std::to_string(id);
  return line + (flag ? " early" : "");
}

std::optional<int> log_timing_kind(int code) {
  if (code == 5) return std::nullopt;
  if (code < -4 || code > 5) return 4;
  return code + 4;
}

std::uint64_t action_t::current_serial() { return action_serial(); }

std::string action_t::describe() const {
  std::string text;
  for (const auto& suborder : suborders_) text += suborder->describe() + "\n";
  return text;
}

suborder_t* action_t::push_owned(std::unique_ptr<suborder_t> suborder) {
  if (!suborder) return nullptr;
  return push(std::move(suborder));
}

suborder_t* action_t::push_show_log_at(int code, const std::string& text) {
  const std::optional<int> kind = log_timing_kind(code);
  if (!kind) return nullptr;
  switch (*kind) {
    case 0:
      return push_show_log<0>(text);
    case 1:
      return push_show_log<1>(text);
    case 2:
      return push_show_log<2>(text);
    case 3:
      return push_show_log<3>(text);
    case 5:
      return push_show_log<5>(text);
    case 6:
      return push_show_log<6>(text);
    case 7:
      return push_show_log<7>(text);
    case 8:
      return push_show_log<8>(text);
    default:
      return push_show_log<4>(text);
  }
}

discard_object_t<3>* action_t::push_discard_object3(std::shared_ptr<void>&& handle) {
  return push(std::make_unique<discard_object_t<3>>(std::move(handle)));
}

discard_object_t<4>* action_t::push_discard_object4(std::shared_ptr<void>&& handle) {
  return push(std::make_unique<discard_object_t<4>>(std::move(handle)));
}

discard_objects_t<4>* action_t::push_discard_objects4(std::vector<std::shared_ptr<void>>&& handles) {
  return push(std::make_unique<discard_objects_t<4>>(std::move(handles)));
}

sound_so* action_t::push_sound(const std::string& name, float volume, bool flag) {
  return push(std::make_unique<sound_so>(name, volume, flag));
}

update_valet_so* action_t::push_update_valet(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b,
                                             bool flag) {
  return push(std::make_unique<update_valet_so>(std::move(valet), a, b, update_valet_so::unset, flag));
}

update_valet_so* action_t::push_update_valet2(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b,
                                              bool flag, std::int32_t f) {
  return push(std::make_unique<update_valet_so>(std::move(valet), a, b, f, flag));
}

update_valet_so* action_t::push_update_valet3(bool flag) {
  return push(std::make_unique<update_valet_so>(std::weak_ptr<unit::unit_t>(), 0, 0, update_valet_so::unset, flag));
}

touch_ladar_so* action_t::push_touch_ladar(std::vector<horizontal_t<int>>&& cells) {
  return push(std::make_unique<touch_ladar_so>(std::move(cells)));
}

footer_so* action_t::push_footer(gameid::UNIT_ID unit, const std::string& text) {
  return push(std::make_unique<footer_so>(unit, text));
}

marker_so* action_t::push_marker(std::set<gameid::UNIT_ID>&& units, bool flag) {
  return push(std::make_unique<marker_so>(std::move(units), flag));
}

}  // namespace sorvane::battle::act
