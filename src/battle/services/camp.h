// The camp screens as the battle opens them: each opener builds the camp screen of its kind, starts
// the camp process with it and answers the start result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvane::camp {

class io_t;

class camp_service_t {
 public:
  virtual ~camp_service_t() = default;
  virtual bool open_camp() = 0;
  // The camp screen of the kind (1 the camp, 10 the shortcut screen with the slot 0 to 9) over a
  // running battle, answering through io (empty: the saved data). The screen's node, held weakly;
  // expired when nothing opened (other kinds are refused with "se003").
  virtual std::weak_ptr<void> open_from_battle(std::int32_t kind, std::int32_t slot, std::shared_ptr<io_t> io) = 0;
  virtual bool open_storage() = 0;
  virtual bool open_delivery() = 0;
  virtual bool open_refinery() = 0;
  virtual bool open_barn() = 0;
  virtual bool open_shop(const std::vector<std::int32_t>& goods) = 0;
  virtual bool open_shop_mode2(const std::vector<std::int32_t>& goods) = 0;
  // Tells the camp screens' observers about a new active player.
  virtual void notify_switch_player(std::int32_t player_id) = 0;
};

}  // namespace sorvane::camp
