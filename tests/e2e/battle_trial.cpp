/*
 * Builds the text of a Lua trial script and plays the sample game with it. The script is assembled
 * strictly in execution order, with the caller's Lua lines spliced in unchecked between the fixed
 * steps. A play writes the script into a game under the home folder, runs that game there, then
 * looks in the same folder for the screenshot.
 */
#include "e2e/battle_trial.h"

#include <iomanip>
#include <sstream>

namespace e2e {

namespace {

// Each line of `lines` indented into the script's function body.
std::string body_lines(const std::string& lines) {
  // Blank lines are dropped and a last line without a newline still gets one, so the next fixed
  // step starts on its own line.
  std::istringstream in(lines);
  std::string out, line;
  while (std::getline(in, line))
    if (!line.empty()) out += "    " + line + "\n";
  return out;
}

}  // namespace

std::string battle_trial(std::uint32_t floor, bool initial_enemy, const trial_lines_t& lines) {
  std::string script = "scenario(\"trial\", {\n  top = function()\n    BTL_EnterPlayer(0x01000001)\n";
  script += body_lines(lines.before_floor);
  std::ostringstream floor_hex;
  // setw holds only for the next value, so it must follow the "0x" prefix: 0x12 becomes
  // 0x00000012.
  floor_hex << "0x" << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << floor;
  script += "    _BTL_InitFloor(" + floor_hex.str() + ", 0, 0, false)\n";
  // A failed step returns from top, so neither the later spliced lines nor _BTL_Release run.
  script +=
      "    _BTL_Initialize(false)\n"
      "    if not _BTL_LoadStratum(false) then print(\"trial: no floor\") return end\n"
      "    if not _BTL_SetPlayer(0x80000000, 0x80000000, 4) then print(\"trial: no player\") return end\n";
  if (initial_enemy) script += "    if not _BTL_AddInitialEnemy(0, 1) then print(\"trial: no enemy\") return end\n";
  script += body_lines(lines.on_floor);
  script +=
      "    BTL_Initialized()\n"
      "    _BTL_SetActive(true, false)\n"
      "    BTL_SetVisible(true)\n"
      "    if not _BTL_Run() then print(\"trial: the opening failed\") return end\n";
  script += body_lines(lines.while_running);
  // Lines spliced in above this yield run before the script waits; those below run only once it is
  // resumed.
  script += "    coroutine.yield(nil)\n";
  script += body_lines(lines.after_battle);
  script += "    _BTL_Release()\n  end,\n})\n";
  return script;
}

std::string key_tap(int frame, const std::string& key) {
  return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

trial_run_t play_trial_in(const std::filesystem::path& home, const std::string& trial, int frames,
                          const std::string& input, const play_options_t& options) {
  // The caller's options are const, so the game is replaced in a copy.
  play_options_t with_trial = options;
  with_trial.game = sample_game_with_trial(home, trial);
  trial_run_t out{play_sample_in(home, frames, input, with_trial), std::nullopt};
  // The comparison is case-sensitive; an empty name or a .bmp leaves picture empty.
  if (std::filesystem::path(options.screenshot).extension() == ".png") {
    golden::image_t picture;
    if (golden::read_png(home / options.screenshot, &picture)) out.picture = std::move(picture);
  }
  return out;
}

trial_run_t play_trial(const std::string& name, const std::string& trial, int frames, const std::string& input,
                       const play_options_t& options) {
  return play_trial_in(fresh_home(name), trial, frames, input, options);
}

}  // namespace e2e
