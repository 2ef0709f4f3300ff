// The presentation of one use of an action: the ordered list of sub-orders the rules fill while the
// use is carried out, played later inside the action's timeline. The makers append one sub-order
// each, in call order, and return it so that the caller may fill further fields; the action owns
// its sub-orders. A failed append leaves the list as it was.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/suborders.h"
#include "battle/act/unit_records.h"

namespace sorvane::battle::act {

// The timing kind of a signed log-timing code counted from kind 4: -4 to 4 give kinds 0 to 8, 5 shows
// no line (nullopt), any other code kind 4.
std::optional<int> log_timing_kind(int code);

class action_t : private CNonCopyable {
 public:
  using suborder_list = std::vector<std::unique_ptr<suborder_t>>;

  const suborder_list& suborders() const { return suborders_; }
  // The sub-orders described one a line, in list order.
  std::string describe() const;

  // Appends a sub-order the caller made; null appends nothing.
  suborder_t* push_owned(std::unique_ptr<suborder_t> suborder);

  // Log lines at the kind of their name, under the current action serial; the _copy forms leave the
  // caller's text as it was.
  template <int Kind>
  show_log_t<Kind>* push_show_log(std::string text) {
    return push(std::make_unique<show_log_t<Kind>>(std::move(text), current_serial()));
  }
  show_log_t<0>* push_show_log0_copy(const std::string& text) { return push_show_log<0>(text); }
  show_log_t<1>* push_show_log1_copy(const std::string& text) { return push_show_log<1>(text); }
  show_log_t<2>* push_show_log2_copy(const std::string& text) { return push_show_log<2>(text); }
  show_log_t<3>* push_show_log3(std::string&& text) { return push_show_log<3>(std::exchange(text, {})); }
  show_log_t<3>* push_show_log3_copy(const std::string& text) { return push_show_log<3>(text); }
  show_log_t<4>* push_show_log4(std::string&& text) { return push_show_log<4>(std::exchange(text, {})); }
  show_log_t<4>* push_show_log4_copy(const std::string& text) { return push_show_log<4>(text); }
  show_log_t<5>* push_show_log5(std::string&& text) { return push_show_log<5>(std::exchange(text, {})); }
  show_log_t<5>* push_show_log5_copy(const std::string& text) { return push_show_log<5>(text); }
  show_log_t<6>* push_show_log6(std::string&& text) { return push_show_log<6>(std::exchange(text, {})); }
  show_log_t<6>* push_show_log6_copy(const std::string& text) { return push_show_log<6>(text); }
  show_log_t<7>* push_show_log7_copy(const std::string& text) { return push_show_log<7>(text); }
  show_log_t<8>* push_show_log8(std::string&& text) { return push_show_log<8>(std::exchange(text, {})); }
  show_log_t<8>* push_show_log8_copy(const std::string& text) { return push_show_log<8>(text); }
  // A copied log line at the timing kind of a log-timing code (none for code 5).
  suborder_t* push_show_log_at(int code, const std::string& text);

  show_loss_so* push_show_loss(bool flag) { return push(std::make_unique<show_loss_so>(flag)); }
  show_alert_so* push_show_alert(bool flag) { return push(std::make_unique<show_alert_so>(flag)); }
  discard_object_t<3>* push_discard_object3(std::shared_ptr<void>&& handle);
  discard_object_t<4>* push_discard_object4(std::shared_ptr<void>&& handle);
  discard_objects_t<4>* push_discard_objects4(std::vector<std::shared_ptr<void>>&& handles);
  erase_actor_t* push_erase_actor(gameid::UNIT_ID unit) { return push(std::make_unique<erase_actor_t>(unit)); }
  sound_so* push_sound(const std::string& name, float volume, bool flag);
  sound_so* push_sound_sc165(float volume, bool flag) { return push_sound("sc165", volume, flag); }
  update_valet_so* push_update_valet(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b, bool flag);
  update_valet_so* push_update_valet2(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b, bool flag,
                                      std::int32_t f);
  update_valet_so* push_update_valet3(bool flag);
  touch_ladar_so* push_touch_ladar(std::vector<horizontal_t<int>>&& cells);
  footer_so* push_footer(gameid::UNIT_ID unit, const std::string& text);
  marker_blind_so* push_marker_blind(bool flag) { return push(std::make_unique<marker_blind_so>(flag)); }
  marker_so* push_marker(std::set<gameid::UNIT_ID>&& units, bool flag);

  // The records of the units the use affects, in the order they were added; an added record keeps
  // its place in memory.
  std::deque<subject_t> targets;

 private:
  static std::uint64_t current_serial();
  // Appends and returns the sub-order; when the append throws, the sub-order goes with the unique
  // pointer and the list is unchanged.
  template <class T>
  T* push(std::unique_ptr<T> suborder) {
    T* raw = suborder.get();
    suborders_.push_back(std::move(suborder));
    return raw;
  }

  suborder_list suborders_;
};

// Lets the maker make its shared object and keeps it alive until timing kind 4 of the presentation.
template <class Maker>
discard_object_t<4>* keep_made_object(action_t& action, Maker maker) {
  std::shared_ptr<void> made = maker();
  return action.push_discard_object4(std::move(made));
}

}  // namespace sorvane::battle::act
