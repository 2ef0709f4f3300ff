// The operation guides that scripts put on the screen outside the cockpit: a program-wide registry
// of open guide tables (the control table of the battle), not tied to a battle. Scripts open a
// guide, close the open ones with a fade, and ask whether one is still open; the scenario screen
// steps and draws them every frame, newest on top, and drops those whose fade-out has ended. Only
// the game-data reset and the end of the program empty the registry (before the device goes).
#pragma once

#include <cfloat>
#include <deque>
#include <functional>
#include <limits>
#include <memory>

namespace sorvane::Interface {

// A guide table as the registry sees it: open while shown; closing starts its fade-out.
class operation_guide_t {
 public:
  virtual ~operation_guide_t() = default;
  virtual bool shown() const = 0;
  // Starts the fade-out over the period (see close_guide).
  virtual void close(double period) = 0;
  // Advances the fade by the clock; false once a fade-out has ended.
  virtual bool step() = 0;
  virtual void draw() = 0;
};

// A period up to this counts as no fade.
inline constexpr double no_fade_period = 1.0 / 60.0;

// Closes a table with the fade state of the guide table (shown, fading, fade_rate, alpha,
// last_time): it stops being open; a period above 1/60 s fades it out at 1/period a second,
// a shorter one hides it at once; its clock restarts at its next step.
template <class Table>
void close_guide(Table& table, double period) {
  table.shown = false;
  table.fading = period > no_fade_period;
  if (table.fading) {
    table.fade_rate = 1.0 / period;
  } else {
    table.fade_rate = DBL_MAX;
    table.alpha = 0.0;
  }
  table.last_time = std::numeric_limits<double>::quiet_NaN();
}

// A guide table held by the registry.
template <class Table>
class guide_of_t final : public operation_guide_t {
 public:
  explicit guide_of_t(std::shared_ptr<Table> made) : table(std::move(made)) {}
  bool shown() const override { return table->shown; }
  void close(double period) override { close_guide(*table, period); }
  bool step() override { return table->step(); }
  void draw() override { table->draw(); }
  std::shared_ptr<Table> table;
};

// The registry, in registration order (empty references allowed: the next drawing drops them).
std::deque<std::shared_ptr<operation_guide_t>>& operation_guides();

// Closes every open guide with the period; always false.
bool operation_guide_retime(double period);
void register_operation_guide(std::shared_ptr<operation_guide_t> guide);
template <class Table>
void register_operation_guide(std::shared_ptr<Table> table) {
  register_operation_guide(table ? std::make_shared<guide_of_t<Table>>(std::move(table)) : nullptr);
}
// True while any guide is open.
bool is_operation_guide();
// Steps and draws the guides from the oldest; a guide whose fade-out ended (or an empty entry) is
// dropped without being drawn. Always false.
bool draw_operation_guides();
// Releases every guide, the last first, and frees the registry's storage.
void clear_operation_guides();

// Makes the guide table of a placement (NaN: 0.55 of the free height) and fade period; installed
// by the guide table's part. Empty: no table can be made yet.
using guide_maker_t = std::function<std::shared_ptr<operation_guide_t>(float placement, double period)>;
guide_maker_t& operation_guide_maker();

// The body of _BTL_SetOperationGuide: closes the open guides with the period, then, when on,
// registers a new table of the placement and period (which fades in over the same period).
void set_operation_guide(bool on, float placement, double period);

// Joins the registry to the game: the script functions BTL_IsOperationGuide and
// _BTL_SetOperationGuide, the scenario screen's drawing and the game-data reset (which closes and
// clears). The removal clears the registry and leaves the scenario screen.
void install_operation_guides();
void remove_operation_guides();

}  // namespace sorvane::Interface
