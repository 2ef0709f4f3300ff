// The camp screens as the battle opens them: each opener builds the camp screen of its kind, starts
// the camp process with it and answers the start result.
#pragma once

#include <cstdint>
#include <vector>

namespace sorvane::camp {

class camp_service_t {
 public:
  virtual ~camp_service_t() = default;
  virtual bool open_camp() = 0;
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
