// What the battle scene node reaches of the screens and questions over the battle, the traps and
// exits and the floor events that wait for a quiet moment. Those parts are not built yet: each opens
// nothing and answers as if nothing happened.
#include "battle/scene/log_batch.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "core/not_built_notice.h"

namespace sorvane::battle {

namespace {

NotBuiltNotice& screens_notice() {
  static NotBuiltNotice notice{"battle screens and questions"};
  return notice;
}
NotBuiltNotice& events_notice() {
  static NotBuiltNotice notice{"battle traps, exits and floor events"};
  return notice;
}

}  // namespace

std::weak_ptr<void> main_t::ask(const std::string&, const std::string&, std::function<void()>) {
  screens_notice().Note();
  return {};
}

lower_result_t main_t::trigger_trap(unit::ltrap_t&, bool, step_log_batch_t&) {
  events_notice().Note();
  return {};
}

bool main_t::run_youkon_events() { return false; }
bool main_t::run_kotodama_events() { return false; }
bool main_t::update_valet_gauge() { return false; }

bool main_t::use_fixed_skill(inputter::state_t&, std::int32_t) {
  screens_notice().Note();
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se003", 1.0));
  return false;
}

void main_t::open_camp() { screens_notice().Note(); }
void main_t::open_shortcut_screen(std::int32_t) { screens_notice().Note(); }
void main_t::open_log_viewer(std::int32_t) { screens_notice().Note(); }
void main_t::open_manual() { screens_notice().Note(); }
void main_t::step_radar_mode(std::int32_t) { screens_notice().Note(); }

}  // namespace sorvane::battle
