// The sub-order classes the makers of an action build: log lines, sounds, released objects, marker
// and valet-gauge updates, radar cells, footers and the actors shown or hidden at a timing kind.
// Each keeps the data its step needs.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/act/order.h"
#include "battle/act/suborder.h"
#include "core/scene/driver.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

// A battle-log line shown at timing kind Kind; it carries the action serial it was made under.
// The line is not written when `cancel` holds true by then (a rule may still take it back).
template <int Kind>
class show_log_t final : public timed_suborder_t {
 public:
  show_log_t(std::string line, std::uint64_t action_serial)
      : timed_suborder_t(Kind), serial(action_serial), text(std::move(line)) {}
  std::string describe() const override { return "show_log<" + std::to_string(Kind) + "> " + text; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::uint64_t serial = 0;
  std::string text;
  // The layout arguments of the line; empty from every maker.
  std::weak_ptr<void> args;
  std::shared_ptr<bool> cancel;
};

// Pushes show_log (serial, text, args, cancel) behind `at`.
void push_show_log(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at, std::uint64_t serial,
                   const std::string& text, const std::weak_ptr<void>& args, const std::shared_ptr<bool>& cancel);

template <int Kind>
void show_log_t<Kind>::execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) {
  push_show_log(ui, at, serial, text, args, cancel);
}

class show_loss_so final : public suborder_t {
 public:
  explicit show_loss_so(bool shown) : on(shown) {}
  std::string describe() const override { return "show_loss " + std::to_string(on); }
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  bool on;
};

class show_alert_so final : public suborder_t {
 public:
  explicit show_alert_so(bool shown) : on(shown) {}
  std::string describe() const override { return "show_alert " + std::to_string(on); }
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  bool on;
};

// Keeps an object alive until its moment, then releases it.
template <int Kind>
class discard_object_t final : public timed_suborder_t {
 public:
  explicit discard_object_t(std::shared_ptr<void> held) : timed_suborder_t(Kind), object(std::move(held)) {}
  std::string describe() const override {
    return "discard_object<" + std::to_string(Kind) + ">" + (object ? "" : " none");
  }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::shared_ptr<void> object;
};

template <int Kind>
class discard_objects_t final : public timed_suborder_t {
 public:
  explicit discard_objects_t(std::vector<std::shared_ptr<void>> held)
      : timed_suborder_t(Kind), objects(std::move(held)) {}
  std::string describe() const override {
    return "discard_objects<" + std::to_string(Kind) + "> " + std::to_string(objects.size());
  }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::vector<std::shared_ptr<void>> objects;
};

// Pushes the release of the object, or of every object of the list at once, behind `at`; what is
// moved in goes when the driver reaches the node.
void push_discard(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at, std::shared_ptr<void> object);
void push_discard_list(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at,
                       std::vector<std::shared_ptr<void>> objects);

template <int Kind>
void discard_object_t<Kind>::execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) {
  push_discard(ui, at, std::move(object));
}
template <int Kind>
void discard_objects_t<Kind>::execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) {
  push_discard_list(ui, at, std::move(objects));
  objects.clear();
}

class erase_actor_t final : public suborder_t {
 public:
  explicit erase_actor_t(gameid::UNIT_ID id) : unit(id) {}
  std::string describe() const override { return "erase_actor " + std::to_string(unit); }
  double moment(const timing_t& timing) const override { return late ? timing.kind4_time : timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  gameid::UNIT_ID unit;
  bool late = false;
};

class sound_so final : public suborder_t {
 public:
  sound_so(std::string sound, float level, bool after) : name(std::move(sound)), volume(level), late(after) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return late ? timing.kind4_time : timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::string name;
  float volume;
  bool late;
};

// The valet gauges' relayout and the turn gauge of one valet (its valet id, 0 for none); the shown
// turn, when set and not relaid out, stands for the turn.
class update_valet_so final : public suborder_t {
 public:
  static constexpr std::int32_t unset = std::numeric_limits<std::int32_t>::min();
  update_valet_so(std::int32_t id, std::int32_t value, std::int32_t max, std::int32_t shown, bool relayout_all)
      : valet(id), turn(value), turn_max(max), shown_turn(shown), relayout(relayout_all) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::int32_t valet;
  std::int32_t turn, turn_max;
  std::int32_t shown_turn;
  bool relayout;
};

// Explores cells on the radar just before the moment of kind 5.
class touch_ladar_so final : public suborder_t {
 public:
  explicit touch_ladar_so(std::vector<horizontal_t<int>> explored) : cells(std::move(explored)) {}
  double moment(const timing_t& timing) const override { return just_before(timing.kind5_time); }
  std::string describe() const override { return "touch_ladar " + std::to_string(cells.size()); }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::vector<horizontal_t<int>> cells;
};

class footer_so final : public suborder_t {
 public:
  footer_so(gameid::UNIT_ID id, std::string line) : unit(id), text(std::move(line)) {}
  std::string describe() const override { return "footer " + std::to_string(unit) + " " + text; }
  double moment(const timing_t& timing) const override { return timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  gameid::UNIT_ID unit;
  std::string text;
};

class marker_blind_so final : public suborder_t {
 public:
  explicit marker_blind_so(bool on) : blind(on) {}
  std::string describe() const override { return "marker_blind " + std::to_string(blind); }
  double moment(const timing_t& timing) const override { return timing.kind4_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  bool blind;
};

// Exactly the actors of the set are marked.
class marker_so final : public suborder_t {
 public:
  marker_so(std::set<gameid::UNIT_ID> marked, bool before_hit) : units(std::move(marked)), early(before_hit) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return early ? timing.kind3_time : timing.kind4_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::set<gameid::UNIT_ID> units;
  bool early;
};

// An actor to show or hide, while its watch lives.
struct actor_entry_t {
  gameid::UNIT_ID unit = 0;
  std::weak_ptr<void> watch;
};

// Shows (Show true) or hides the listed actors at timing kind Kind; an entry whose watch has
// expired (or was never set) is skipped.
template <bool Show, int Kind>
class show_hide_so final : public timed_suborder_t {
 public:
  using entry_t = actor_entry_t;
  show_hide_so(std::vector<entry_t> listed, bool a, bool b, std::int32_t c)
      : timed_suborder_t(Kind), entries(std::move(listed)), option_a(a), option_b(b), option_c(c) {}
  std::string describe() const override {
    std::string line = std::string(Show ? "shows<" : "hides<") + std::to_string(Kind) + ">";
    for (const entry_t& entry : entries) line += " " + std::to_string(entry.unit);
    return line;
  }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::vector<entry_t> entries;
  bool option_a, option_b;
  std::int32_t option_c;
};
template <int Kind>
using shows_so = show_hide_so<true, Kind>;
template <int Kind>
using hides_so = show_hide_so<false, Kind>;

// Pushes show_actor (show) or hide_actor for every entry with a live watch behind `at`.
void push_shows_hides(Interface::interface_t& ui, const std::shared_ptr<driver::has_push_t>& at, bool show,
                      const std::vector<actor_entry_t>& entries, bool option_a, bool option_b, std::int32_t option_c);

template <bool Show, int Kind>
void show_hide_so<Show, Kind>::execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) {
  push_shows_hides(ui, at, Show, entries, option_a, option_b, option_c);
}

}  // namespace sorvane::battle::act
