// How camps are opened: by the script command (one opener per facility), by the battle (the full
// camp and the skill-shortcut editor), and the camp service that the battle and the scripts call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/services/camp.h"
#include "camp/facilitator.h"

namespace sorvane::camp {

// Opens a camp for the facility over the running battle's game data, or the saved data when no
// battle runs. False when making the camp failed.
bool start(std::shared_ptr<facilitator_t> facilitator);
// Ends the running camp, then starts the "Camp" process: 1 made, -1 a "Camp" process still
// exists, 0 making failed. A request made while the camp steps the process beneath it (a script
// stepped by the camp) would end the camp inside its own step: it gives -1 and replaces the camp
// once that step has returned.
int start_process(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator);

bool open_camp();
bool open_shop(const std::vector<std::int32_t>& goods);
bool open_shop_mode2(const std::vector<std::int32_t>& goods);
bool open_refinery();
bool open_storage();
bool open_delivery();
bool open_barn();
// Kind 1 the full camp, 10 the shortcut editor of the slot; other kinds "se003". The camp's core,
// held weakly (expired when no camp runs).
std::weak_ptr<void> open_from_battle(std::int32_t kind, std::int32_t slot, std::shared_ptr<io_t> io);

// The camp service the battle and the scripts reach.
class camp_service_impl_t final : public camp_service_t {
 public:
  bool open_camp() override { return camp::open_camp(); }
  std::weak_ptr<void> open_from_battle(std::int32_t kind, std::int32_t slot, std::shared_ptr<io_t> io) override {
    return camp::open_from_battle(kind, slot, std::move(io));
  }
  bool open_storage() override { return camp::open_storage(); }
  bool open_delivery() override { return camp::open_delivery(); }
  bool open_refinery() override { return camp::open_refinery(); }
  bool open_barn() override { return camp::open_barn(); }
  bool open_shop(const std::vector<std::int32_t>& goods) override { return camp::open_shop(goods); }
  bool open_shop_mode2(const std::vector<std::int32_t>& goods) override { return camp::open_shop_mode2(goods); }
  void notify_switch_player(std::int32_t player_id) override;
};

// Puts the camp service in the battle's service slot and the opener of a camp asked for inside the
// running camp's step in the camp process's slot (and lets a reset of the game data release the
// running camp), and takes them out again.
void install_camp_service();
void remove_camp_service();

}  // namespace sorvane::camp
