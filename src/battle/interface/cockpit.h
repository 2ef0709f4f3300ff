// The head-up display of the battle: one per battle, made with the implementation and owned by it.
// It keeps the battle log (the history of every line, the rising strip at the bottom of the screen
// and the log window) and weak references to the overlays over the field (scope, loss, alert,
// miasma); the nodes it makes live in the battle core's containers.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/basic_string.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class implement_t;
class dynamic_log_t;
class stable_log_t;
class scope_t;
class loss_t;
class alert_t;
class miasma_t;
class has_update_loss_t;

// One line of the log history: the action serial it was logged under and its pooled text.
struct log_entry_t {
  std::uint64_t serial = 0;
  basic_string_t<char> text;
};

class cockpit_t {
 public:
  explicit cockpit_t(implement_t& implement);
  ~cockpit_t();
  cockpit_t(const cockpit_t&) = delete;
  cockpit_t& operator=(const cockpit_t&) = delete;

  // The battle log. A line is kept in the history under its action serial and shown in the strip;
  // a blank line is dropped unless the watched object lives (it then holds an empty row).
  void log(std::uint64_t serial, const basic_string_t<char>& text, const std::weak_ptr<void>& watch);
  // The log window over the history in serial order, opening on the oldest lines (mode > 0) or
  // the newest; cancel closes it and calls on_close. Empty when nothing was logged.
  std::weak_ptr<stable_log_t> open_stable_log(int mode, std::function<void()> on_close);
  // The history as "serial: text\r\n" lines, without markup.
  void flush_log(std::ostream& out);
  // Sorts the history by serial (equal serials keep their order) when a line came since.
  void sort_history();

  // The overlays. The scope stays while any of its watches lives (a different kind replaces it);
  // the loss takes the gauges away; the alert blinks with its siren until switched off; the miasma
  // shows the opacity of its level.
  void scope(int kind, const std::weak_ptr<void>& watch, bool at_once);
  void show_loss(bool show, bool at_once);
  void show_alert(bool on);
  void show_miasma(int level, bool at_once);
  // The gauges the loss fades: the player's, MP, TP and deviltry gauges and every live valet gauge.
  void for_each_loss_gauge(const std::function<void(has_update_loss_t&)>& visit);

  std::weak_ptr<cockpit_t> weak_self;
  implement_t* implement;
  core::core_t* core;

  // The battle log.
  std::unordered_set<basic_string_t<char>> text_pool;
  std::vector<log_entry_t> history;
  bool history_unsorted = false;
  std::weak_ptr<dynamic_log_t> dynamic_log;

  // The overlays.
  std::weak_ptr<scope_t> scope_overlay;
  std::weak_ptr<alert_t> alert;
  std::weak_ptr<loss_t> loss;
  std::weak_ptr<miasma_t> miasma;
};

// Makes the cockpit and gives it its weak self reference.
std::shared_ptr<cockpit_t> make_cockpit(implement_t& implement);

}  // namespace sorvane::Interface
