#include "camp/camp_entry.h"

#include <memory>
#include <utility>

#include "app/shell/scene_processes.h"
#include "battle/io/battle_io.h"
#include "battle/services/battle_services.h"
#include "battle/text/bt_text.h"
#include "camp/camp_sounds.h"
#include "camp/facilities.h"
#include "camp/makers.h"
#include "camp/process_advancer.h"
#include "camp/system.h"
#include "data/query/data_io.h"
#include "data/state/game_state.h"

namespace sorvane::camp {
namespace {

system_t* current_system() {
  CProcess* process = process::CurrentCamp();
  return process ? dynamic_cast<system_t*>(process::ProcessCore(process)) : nullptr;
}

camp_service_impl_t& service() {
  static camp_service_impl_t instance;
  return instance;
}

// A camp asked for inside the running camp's step, kept by the "Camp" process over that step.
class deferred_camp_t final : public process::camp_request_t {
 public:
  deferred_camp_t(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator)
      : io(std::move(io)), facilitator(std::move(facilitator)) {}
  std::shared_ptr<io_t> io;
  std::shared_ptr<facilitator_t> facilitator;
};

// Opens the camp once the running camp's step has returned.
class camp_successor_impl_t final : public process::camp_successor_t {
 public:
  void open(std::unique_ptr<process::camp_request_t> request) override {
    if (auto* camp = dynamic_cast<deferred_camp_t*>(request.get()))
      start_process(std::move(camp->io), std::move(camp->facilitator));
  }
};

camp_successor_impl_t& successor() {
  static camp_successor_impl_t instance;
  return instance;
}

// A reset of the game data (a new game, a load, a restart) lets go of the running camp, and forgets a
// camp asked for inside the camp's step: it would open over the game that starts afresh.
void release_camp_on_reset() {
  if (auto* running = process::CurrentCamp()) running->requested_camp.reset();
  process::end_camp();
}

}  // namespace

bool start(std::shared_ptr<facilitator_t> facilitator) {
  std::shared_ptr<io_t> io = battle::make_battle_io();
  if (!io) io = std::make_shared<data::io_t>();
  return start_process(std::move(io), std::move(facilitator)) != 0;
}

int start_process(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator) {
  if (successor_stepping()) {
    // Ending the camp now would end it inside its own step: the new camp replaces it once the step
    // has returned.
    if (auto* running = process::CurrentCamp()) {
      running->requested_camp = std::make_unique<deferred_camp_t>(std::move(io), std::move(facilitator));
      return -1;
    }
  }
  if (process::CurrentCamp()) process::end_camp();
  // The names of items and skills on the camp's screens are the battle's texts, also between
  // battles.
  battle::install_bt_text_lookup();
  return process::start_camp(core_maker(std::move(io), std::move(facilitator)));
}

bool open_camp() { return start(std::make_shared<camp_t>(true)); }
bool open_shop(const std::vector<std::int32_t>& goods) { return start(std::make_shared<shop_t>(0, goods)); }
bool open_shop_mode2(const std::vector<std::int32_t>& goods) { return start(std::make_shared<shop_t>(2, goods)); }
bool open_refinery() { return start(std::make_shared<refinery_t>()); }
bool open_storage() { return start(std::make_shared<storage_t>()); }
bool open_delivery() { return start(std::make_shared<delivery_t>()); }
bool open_barn() { return start(std::make_shared<barn_t>()); }

std::weak_ptr<void> open_from_battle(std::int32_t kind, std::int32_t slot, std::shared_ptr<io_t> io) {
  std::shared_ptr<facilitator_t> facilitator;
  if (kind == 1) {
    facilitator = std::make_shared<camp_t>(false);
  } else if (kind == 10) {
    facilitator = std::make_shared<shortcut_t>(slot);
  } else {
    play_cue("se003");
    return {};
  }
  if (!io) io = std::make_shared<data::io_t>();
  // Asked inside the running camp's step, the camp opens once that step has returned.
  const bool deferred = successor_stepping();
  start_process(std::move(io), std::move(facilitator));
  if (deferred) return {};
  system_t* system = current_system();
  return system ? system->weak_from_this() : std::weak_ptr<void>{};
}

void camp_service_impl_t::notify_switch_player(std::int32_t player_id) {
  if (system_t* system = current_system()) system->notify_switch_player(player_id);
}

void install_camp_service() {
  battle::battle_services().camp.Use(&service());
  process::CampSuccessorSlot().Use(&successor());
  data::add_reset_hook_once(data::reset_step::release_scenes, release_camp_on_reset);
}
void remove_camp_service() {
  battle::battle_services().camp.Use(nullptr);
  process::CampSuccessorSlot().Use(nullptr);
}

}  // namespace sorvane::camp
