/*
 * Supplies the default panels and the variants that command facilities inherit. A make_ method
 * hands back its panel by assigning a newly made viewer to the caller's shared pointer, while the
 * empty defaults leave that pointer as it came. The camp's system is passed on to the viewers.
 */
#include "camp/facilitator.h"

#include "camp/balloon_viewer.h"
#include "camp/money_viewer.h"
#include "camp/status_viewer.h"
#include "camp/youkon_viewer.h"

namespace sorvane::camp {

void facilitator_t::make_status_viewer(std::shared_ptr<base_viewer_t>&, system_t&) {}

void facilitator_t::make_money_viewer(std::shared_ptr<base_viewer_t>&, system_t&) {}

void facilitator_t::make_balloon_viewer(std::shared_ptr<balloon_viewer_t>& out, system_t& system) {
  out = pre_shared::make_shared<balloon_viewer_t>(system);
}

void command_facilitator_t::make_status_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) {
  out = pre_shared::make_shared<status_viewer_t>(system);
}

void command_facilitator_t::start(system_t& system) { start_command_menu(system); }

void static_money_facilitator_t::make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) {
  out = pre_shared::make_shared<static_money_viewer_t>(system, kMoneyKind, 0.0);
}

void dynamic_money_facilitator_t::make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) {
  // money_kind is read at the moment the panel is made, so a facility has to set it earlier;
  // shop_t does this in its constructor.
  out = pre_shared::make_shared<dynamic_money_viewer_t>(system, money_kind, 0.0, true);
}

void static_youkon_facilitator_t::make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) {
  out = pre_shared::make_shared<static_youkon_viewer_t>(system);
}

void dynamic_youkon_facilitator_t::make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) {
  out = pre_shared::make_shared<dynamic_youkon_viewer_t>(system, kMoneyKind);
}

}  // namespace sorvane::camp
