// The trial script that sets up one battle of the sample and runs it, what the end-to-end tests of
// single battle effects share, and the run of any trial script with its screenshot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace e2e {

// The sample's small fixed floor (5 x 5), whose initial enemy at the runs' seed is the slime.
inline constexpr std::uint32_t kSmallFloor = 0x24000005;

// A key's input lines: down at `frame`, up at the next.
std::string key_tap(int frame, const std::string& key);

// Lua lines a battle trial adds at its steps (each line on its own; empty: nothing).
struct trial_lines_t {
  std::string before_floor = {};   // after the player is entered, before the floor is set up (items given)
  std::string on_floor = {};       // after the player (and the initial enemy) stand on the floor (units added)
  std::string while_running = {};  // once the battle runs, before the script waits for it to end
  std::string after_battle = {};   // once the battle has given the screen back, before it is released
};

// The trial script of one battle: the sample's player entered, the fixed floor `floor` set up and
// loaded, the player at its start cell, with `initial_enemy` the floor's first initial enemy beside it,
// and the battle run until it ends. A step that fails prints "trial: no floor", "trial: no player",
// "trial: no enemy" or "trial: the opening failed" and ends the script.
std::string battle_trial(std::uint32_t floor, bool initial_enemy, const trial_lines_t& lines = {});

// A run of a trial script and its screenshot.
struct trial_run_t {
  game_run_t run;
  std::optional<golden::image_t> picture;  // the PNG screenshot; none when none was taken or it can't be read
};

// Plays the sample game with `trial` as its first script (sample_game_with_trial), headless as
// play_sample_in does with `options` (their game aside), in home; the screenshot is read back when it
// is a PNG.
trial_run_t play_trial_in(const std::filesystem::path& home, const std::string& trial, int frames,
                          const std::string& input, const play_options_t& options = {.screenshot = "shot.png"});
// The same in a fresh home named `name`.
trial_run_t play_trial(const std::string& name, const std::string& trial, int frames, const std::string& input,
                       const play_options_t& options = {.screenshot = "shot.png"});

}  // namespace e2e
