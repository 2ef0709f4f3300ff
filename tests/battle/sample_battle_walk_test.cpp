// The sample battle's figures in motion, played in-process frame by frame with the fixed step: a
// walk of three cells with the arrow key held moves the player's figure on every frame from the
// first step to the last cell, without a stop between the cells (the positions of every frame are
// compared with tests/battle/goldens/walk_three_cells.txt); a Slime struck down beside the player
// fades out over half a second and then leaves the actors; the first arrival on a floor plays the
// player's arrival voice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/interface/actor.h"
#include "battle/puppet/puppet.h"
#include "battle/system/unit_spawn.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/voice_record.h"
#include "heard_voices.h"
#include "platform/input/dik_codes.h"
#include "sample_battle_fixture.h"
#include "text_golden.h"

namespace {

constexpr std::int32_t walk_slime = 0x01000100;

// The trial's battle: the sample's 5 x 5 floor and the sample's player in the middle row facing
// east, at the west end or one cell in. When asked, the set-up waits once the player stands, so
// that the test can place a Slime beside it before the battle starts.
std::string walk_trial(bool with_slime, int player_x) {
  std::string code = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
)";
  code +=
      "    if not _BTL_SetPlayer(" + std::to_string(player_x) + ", 2, 2) then print(\"trial: no player\") return end\n";
  if (with_slime) code += "    coroutine.yield(nil)\n";
  code += R"(    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    _BTL_Release()
  end,
  kill = function() print("trial: kill " .. GetVar("BtlParam")) end,
  win_event = function() print("trial: won") end,
})
)";
  return code;
}

// The product of the figure's alpha factors.
double alpha_of(const sorvane::Interface::actor_t& actor) {
  double alpha = 1.0;
  for (const auto& source : actor.figure().alpha_sources())
    if (source) alpha *= *source;
  return alpha;
}

class SampleBattleWalk : public battle_test::sample_battle_test_t {
 protected:
  void start(bool with_slime, int player_x) {
    battle_script = "trial";
    load_script("trial", walk_trial(with_slime, player_x));
    ASSERT_TRUE(run_label("trial", "top")) << run_log();
    ASSERT_NE(battle(), nullptr) << run_log();
    ASSERT_TRUE(pc()) << run_log();
    if (with_slime) {
      const auto slime = sorvane::battle::spawn_unit(*battle(), sorvane::data::find_unit_record(walk_slime),
                                                     {pc()->x + 1, pc()->z}, 6, {});
      ASSERT_TRUE(slime.object) << run_log();
      ASSERT_TRUE(resume_label("trial", "top")) << run_log();
    }
    for (int i = 0; i < 300 && !battle()->main_idle(); ++i) frame();
    ASSERT_TRUE(battle()->main_idle()) << run_log();
  }
  std::shared_ptr<sorvane::Interface::actor_t> actor_of(std::int32_t unit) { return face().find_actor(unit); }
};

TEST_F(SampleBattleWalk, AWalkOfThreeCellsMovesTheFigureOnEveryFrame) {
  start(false, 0);
  const std::int32_t id = pc()->id();
  const int from = pc()->x;
  const auto figure = actor_of(id);
  ASSERT_TRUE(figure) << run_log();
  const D3DXVECTOR3 origin = figure->position();

  // The right arrow held until the player has entered its third cell, then frames until the
  // figure has stood still for half a second.
  std::vector<D3DXVECTOR3> trace;
  key(DIK_RIGHT, true);
  int still = 0;
  for (int i = 0; i < 300 && still < 15; ++i) {
    if (pc()->x == from + 3) key(DIK_RIGHT, false);
    frame();
    trace.push_back(actor_of(id)->position());
    const std::size_t n = trace.size();
    still = n >= 2 && trace[n - 1] == trace[n - 2] ? still + 1 : 0;
  }
  ASSERT_EQ(pc()->x, from + 3) << run_log();
  trace.resize(trace.size() - 15);  // the standing frames at the end

  // From the first frame that moved to the last, the figure moved on every frame, east only.
  std::size_t first = 0;
  while (first < trace.size() && trace[first] == origin) ++first;
  ASSERT_LT(first, trace.size());
  std::string text;
  for (std::size_t i = first; i < trace.size(); ++i) {
    const D3DXVECTOR3 previous = i == first ? origin : trace[i - 1];
    EXPECT_GT(trace[i].x, previous.x) << "frame " << i;
    EXPECT_EQ(trace[i].z, origin.z) << "frame " << i;
    char line[96];
    std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f\n", i - first, trace[i].x, trace[i].y, trace[i].z);
    text += line;
  }
  EXPECT_NEAR(trace.back().x - origin.x, 3 * sorvane::Interface::actor_t::cell_size, 1e-3);
  battle_test::expect_text_golden("walk_three_cells.txt", text);
  EXPECT_EQ(run_log().find("error"), std::string::npos) << run_log();
}

// The Slime's death fades its figure by 2 x the step a frame from 1.0 (half a second) and takes its
// actor away at the first step on which the alpha is gone; its "kill" label runs on the way.
TEST_F(SampleBattleWalk, ASlainEnemyFadesOutInHalfASecondAndLeavesTheActors) {
  start(true, 1);
  std::int32_t slime = 0;
  for (const auto& [id, unit] : battle()->units)
    if (unit && unit->record().id() == walk_slime) slime = id;
  ASSERT_NE(slime, 0) << run_log();
  ASSERT_TRUE(actor_of(slime));

  // Enter held while the Slime is in the battle, then frames until it is gone from the actors; the
  // alphas of its fade are those of the frames on which its figure stood below 1.
  std::vector<double> fade;
  bool gone = false;
  for (int i = 0; i < 900 && !gone; ++i) {
    key(DIK_RETURN, battle()->find_unit(slime) != nullptr);
    frame();
    const auto figure = actor_of(slime);
    gone = !figure;
    if (figure && alpha_of(*figure) < 1.0) fade.push_back(alpha_of(*figure));
  }
  ASSERT_TRUE(gone) << run_log();
  EXPECT_FALSE(battle()->find_unit(slime));
  // Half a second of fixed steps: the fade may begin within a frame (the core's sub-steps), then
  // loses 2 x the step on every frame, and the frame that takes the alpha to 0 takes the actor away.
  const int steps = static_cast<int>(std::lround(0.5 / frame_step));
  ASSERT_EQ(static_cast<int>(fade.size()), steps) << run_log();
  EXPECT_GE(fade.front(), 1.0 - 2.0 * frame_step - 1e-9);
  for (int k = 1; k < steps; ++k) EXPECT_NEAR(fade[k - 1] - fade[k], 2.0 * frame_step, 1e-9) << "frame " << k;
  EXPECT_NE(run_log().find("trial: kill " + std::to_string(walk_slime)), std::string::npos) << run_log();
}

// The dungeon's first arrival on a floor plays the arrival voice of the units on it (the player's
// cue "bt_pc_arrive") once the battle first becomes ready, and the dungeon remembers it.
TEST_F(SampleBattleWalk, TheFirstArrivalOnAFloorPlaysThePlayersArrivalVoice) {
  battle_test::heard_voices_t voices;
  sorvane::Interface::voice_output_t* before = sorvane::Interface::set_voice_output(&voices);
  ASSERT_TRUE(sorvane::data::dungeon().get().arrival);
  start(false, 0);
  sorvane::Interface::set_voice_output(before);
  std::vector<std::string> cues;
  for (const sorvane::sound::voice_t& v : voices.heard) {
    if (v.voice_kind != 1) continue;
    const auto record =
        sorvane::data::find_voice_record(sorvane::data::voice_key(v.character, v.variant, v.voice_kind));
    cues.push_back(record ? record.name() : std::string("?"));
  }
  EXPECT_EQ(cues, (std::vector<std::string>{"bt_pc_arrive"})) << run_log();
  EXPECT_FALSE(sorvane::data::dungeon().get().arrival);
}

}  // namespace
