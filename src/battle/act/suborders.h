// The sub-order classes the makers of an action build: log lines, sounds, released objects, marker
// and valet-gauge updates, radar cells and footers. Each keeps the data its step needs.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/act/order.h"
#include "battle/act/suborder.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

// A battle-log line shown at timing kind Kind; it carries the action serial it was made under.
template <int Kind>
class show_log_t final : public timed_suborder_t {
 public:
  show_log_t(std::string line, std::uint64_t action_serial)
      : timed_suborder_t(Kind), text(std::move(line)), serial(action_serial) {}
  std::string describe() const override { return "show_log<" + std::to_string(Kind) + "> " + text; }

  std::string text;
  std::uint64_t serial = 0;
  std::weak_ptr<unit::unit_t> unit;
  // Shared with the rule that may still hide the line (true) or show it (false); none: shown.
  std::shared_ptr<bool> hidden;
};

class show_loss_so final : public timed_suborder_t {
 public:
  explicit show_loss_so(bool on) : timed_suborder_t(3), flag(on) {}
  std::string describe() const override { return "show_loss " + std::to_string(flag); }
  bool flag;
};

class show_alert_so final : public timed_suborder_t {
 public:
  explicit show_alert_so(bool on) : timed_suborder_t(3), flag(on) {}
  std::string describe() const override { return "show_alert " + std::to_string(flag); }
  bool flag;
};

// Keeps an object alive until its moment, then releases it.
template <int Kind>
class discard_object_t final : public timed_suborder_t {
 public:
  explicit discard_object_t(std::shared_ptr<void> held) : timed_suborder_t(Kind), handle(std::move(held)) {}
  std::string describe() const override {
    return "discard_object<" + std::to_string(Kind) + ">" + (handle ? "" : " none");
  }
  std::shared_ptr<void> handle;
};

template <int Kind>
class discard_objects_t final : public timed_suborder_t {
 public:
  explicit discard_objects_t(std::vector<std::shared_ptr<void>> held)
      : timed_suborder_t(Kind), handles(std::move(held)) {}
  std::string describe() const override {
    return "discard_objects<" + std::to_string(Kind) + "> " + std::to_string(handles.size());
  }
  std::vector<std::shared_ptr<void>> handles;
};

class erase_actor_t final : public timed_suborder_t {
 public:
  explicit erase_actor_t(gameid::UNIT_ID id) : timed_suborder_t(3), unit(id) {}
  std::string describe() const override { return "erase_actor " + std::to_string(unit); }
  gameid::UNIT_ID unit;
  bool flag = false;
};

class sound_so final : public timed_suborder_t {
 public:
  sound_so(std::string sound, float level, bool late)
      : timed_suborder_t(late ? 4 : 3), name(std::move(sound)), volume(level), flag(late) {}
  std::string describe() const override;
  std::string name;
  float volume;
  bool flag;
};

// The valet gauge and cockpit refresh; F unset is the smallest 32-bit integer.
class update_valet_so final : public timed_suborder_t {
 public:
  static constexpr std::int32_t unset = std::numeric_limits<std::int32_t>::min();
  update_valet_so(std::weak_ptr<unit::unit_t> who, std::int32_t a, std::int32_t b, std::int32_t f, bool on)
      : timed_suborder_t(7), valet(std::move(who)), value_a(a), value_b(b), value_f(f), flag(on) {}
  std::string describe() const override;
  std::weak_ptr<unit::unit_t> valet;
  std::int32_t value_a, value_b, value_f;
  bool flag;
};

// Explores cells on the radar just before the moment of kind 5.
class touch_ladar_so final : public suborder_t {
 public:
  explicit touch_ladar_so(std::vector<horizontal_t<int>> explored) : cells(std::move(explored)) {}
  double moment(const timing_record_t& timing) const override;
  std::string describe() const override { return "touch_ladar " + std::to_string(cells.size()); }
  std::vector<horizontal_t<int>> cells;
};

class footer_so final : public timed_suborder_t {
 public:
  footer_so(gameid::UNIT_ID id, std::string line) : timed_suborder_t(7), unit(id), text(std::move(line)) {}
  std::string describe() const override { return "footer " + std::to_string(unit) + " " + text; }
  gameid::UNIT_ID unit;
  std::string text;
};

class marker_blind_so final : public timed_suborder_t {
 public:
  explicit marker_blind_so(bool on) : timed_suborder_t(4), flag(on) {}
  std::string describe() const override { return "marker_blind " + std::to_string(flag); }
  bool flag;
};

// Exactly the actors of the set are marked.
class marker_so final : public timed_suborder_t {
 public:
  marker_so(std::set<gameid::UNIT_ID> marked, bool early)
      : timed_suborder_t(early ? 3 : 4), units(std::move(marked)), flag(early) {}
  std::string describe() const override;
  std::set<gameid::UNIT_ID> units;
  bool flag;
};

}  // namespace sorvane::battle::act
