// A camp service for the battle's tests: every screen is refused and none opens. A test derives from
// it to note what the battle asks of the camp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/services/camp.h"

namespace battle_test {

class refusing_camp_t : public sorvane::camp::camp_service_t {
 public:
  bool open_camp() override { return false; }
  std::weak_ptr<void> open_from_battle(std::int32_t, std::int32_t, std::shared_ptr<sorvane::camp::io_t>) override {
    return {};
  }
  bool open_storage() override { return false; }
  bool open_delivery() override { return false; }
  bool open_refinery() override { return false; }
  bool open_barn() override { return false; }
  bool open_shop(const std::vector<std::int32_t>&) override { return false; }
  bool open_shop_mode2(const std::vector<std::int32_t>&) override { return false; }
  void notify_switch_player(std::int32_t) override {}
};

}  // namespace battle_test
