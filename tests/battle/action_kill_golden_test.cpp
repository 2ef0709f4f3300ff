// The sample game's basic attack (motion 0x23000001 of content/data/btMotion.src.txt) composed and
// run through run_orders on the recording double: the player's unit hits a Slime, which goes down,
// is logged with the sample's battle text and dies after the battle's script answered its "kill"
// event. Every figure's animation has fixed times (kinds 1, 3, 5 and 7 at 0.1, 0.3, 0.5 and
// 1.0 s); the script runner is played by the test, which logs the labels it starts. The timeline is
// compared with tests/battle/goldens/action_kill.txt (SORVANE_UPDATE_GOLDENS=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/text/bt_text.h"
#include "motion_fixture.h"
#include "text_golden.h"

namespace {

namespace act = sorvane::battle::act;

constexpr std::int32_t golden_slime = 0x01000100;

data_test::bytes_t kill_sample_file(const std::string& name) {
  std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/data/" + name + ".dat", std::ios::binary);
  return data_test::bytes_t(std::istreambuf_iterator<char>(in), {});
}

class ActionKillGolden : public battle_test::motion_test_t {
 protected:
  ActionKillGolden() {
    put("btMotion", kill_sample_file("btMotion"));
    put("btText", kill_sample_file("btText"));
    sorvane::battle::bt_text_reset();
    add_unit(data_test::unit(golden_slime, 2));
    ui.anime.l = 0.1;
    ui.anime.h = 0.3;
    ui.anime.d_prime = 0.5;
    ui.anime.total = 1.0;
    ui.top = {1.0f, 4.0f};
  }
  ~ActionKillGolden() override { sorvane::battle::bt_text_reset(); }

  // Runs the drivers for the seconds; after every sub-step the battle's script runner starts the
  // queued labels, in order.
  void run_with_scripts(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i) {
      run(0.01);
      auto& queue = scope.script_requests();
      while (!queue.empty()) {
        const sorvane::core::script_request_t request = queue.front();
        queue.pop_front();
        char time[32];
        std::snprintf(time, sizeof time, "%.2f", actors.now);
        actors.timeline.push_back(std::string(time) + " script " + request.label);
        if (request.start) request.start();
      }
    }
  }
};

TEST_F(ActionKillGolden, TheSampleAttackHitsKillsAndLogsASlime) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& foe = *unit_at(4, 3, golden_slime);
  const act::user_t user(player, 0, 0);
  auto attack = act::action_t::make(user, 0, 0x3, sorvane::data::skill_record_t(), nullptr);
  attack->user->direction = player.dir;
  act::subject_t& hit = attack->targets.emplace_back(foe);
  hit.hit = 2;
  attack->hit_max = 2;
  act::add_stat_change(hit, 6.0, 0.0, 0, 6.0, -6.0);
  hit.fate = 1;

  act::run_orders(ui, {attack});
  run_with_scripts(3.0);
  std::string text;
  for (const std::string& line : actors.timeline) text += line + "\n";
  battle_test::expect_text_golden("action_kill.txt", text);
}

}  // namespace
