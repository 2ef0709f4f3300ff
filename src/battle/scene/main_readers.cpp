// The battle scene node's readers of the keys, the pad and the mouse. They read the key table, which
// is not in this tree yet: until it is, no command is read.
#include "battle/logic/records.h"
#include "battle/scene/main.h"
#include "battle/system/system.h"

namespace sorvane::battle {

bool main_t::logic_turn_flag(unit::unit_t& pc) { return logic::pc_of(pc).turn_log_flag; }
bool main_t::decide_pressed() { return false; }
bool main_t::click_pressed() { return false; }
bool main_t::left_button_held() { return false; }
bool main_t::manual_pressed() { return false; }
void main_t::refresh_key_bindings() {}
void main_t::refresh_target_bindings() {}
void main_t::read_held_keys() {}
bool main_t::read_menu(inputter::state_t&, bool) { return false; }
std::int32_t main_t::read_shortcut(inputter::state_t&, bool) { return 0; }
std::int32_t main_t::read_fixed_skill(inputter::state_t&, bool) { return 0; }
std::int32_t main_t::read_log_scroll(inputter::state_t&) { return 0; }
std::int32_t main_t::read_radar_step(inputter::state_t&) { return 0; }
command_t main_t::read_command(inputter::state_t&) { return {}; }
facing_t main_t::read_facing(inputter::state_t&) { return {}; }
bool main_t::escape_test(inputter::state_t&) { return false; }
void main_t::attach_hold_providers() {}
void main_t::detach_hold_providers() {}

}  // namespace sorvane::battle
