/*
 * Carries out what scripts ask of the system by handing each request to a service slot, the main
 * window, the backlog or the log. Save and load requests by file become posted window commands,
 * while a direct load runs at once or, inside a running script, waits in a single pending place
 * until the frame loop collects it. Random numbers and the lottery draw from the same global
 * generator, and the lottery's table lasts until it is cleared.
 */
#include "adv/system/system_commands.h"

#include <cstring>
#include <optional>
#include <utility>

#include "adv/engine/lua_script.h"
#include "adv/process/scenario_state.h"
#include "adv/readtext/seen_tables.h"
#include "app/shell/messages.h"
#include "core/log.h"
#include "core/random/xorshift.h"
#include "script/script_watchdog.h"

namespace {

// Turns to the newest automatic slot only when none was used yet; the second query can still give
// -1, so callers must allow for it.
int LastUsedSlot() {
  ScenarioSystemScreens& screens = *SystemScreensSlot();
  if (screens.LastUsedSlot() < 0) screens.SelectLatestAutoSlot();
  return screens.LastUsedSlot();
}

void PostSaveLoad(int command, int mode) {
  // The command goes in the low word, the mode in the high one: loading slot 5 with mode 1 gives
  // 40205 and 0x7F00, together 0x7F009D0D.
  const WPARAM w = static_cast<WPARAM>(static_cast<std::uint32_t>(command & 0xFFFF) |
                                       static_cast<std::uint32_t>(ModeCode(mode)) << 16);
  PostMessage(MainWindow(), WM_COMMAND, w, 0);
}

}  // namespace

ServiceSlot<ScenarioSystemScreens, NullScenarioSystemScreens>& SystemScreensSlot() {
  static ServiceSlot<ScenarioSystemScreens, NullScenarioSystemScreens> slot;
  return slot;
}

ServiceSlot<ScenarioGallery, NullScenarioGallery>& GallerySlot() {
  static ServiceSlot<ScenarioGallery, NullScenarioGallery> slot;
  return slot;
}

int SaveCommandId(int slot) { return slot >= 0 && slot <= kLastSlot ? 40400 + slot : 0; }
int LoadCommandId(int slot) { return slot >= 0 && slot <= kLastSlot ? 40200 + slot : 0; }

std::uint16_t ModeCode(int mode) {
  if (mode > 0) return kPositiveModeCode;
  if (mode < 0) return kNegativeModeCode;
  return 0;
}

void CmdSaveGameFile(int slot, int mode) { PostSaveLoad(SaveCommandId(slot), mode); }

void CmdLoadGameFile(int slot, int mode) {
  if (slot == -1) slot = LastUsedSlot();
  PostSaveLoad(LoadCommandId(slot), mode);
}

namespace {

// A load asked for by a script, waiting for the frame boundary.
struct pending_load_t {
  int command = 0;
  bool flag = false;
  int slot = -1;
};
std::optional<pending_load_t>& PendingLoad() {
  static std::optional<pending_load_t> load;
  return load;
}

}  // namespace

void CmdLoadGameData(int slot, bool flag) {
  if (slot < 0) slot = LastUsedSlot();
  // The slot is still negative when none was ever used; then nothing is loaded.
  if (slot < 0 || slot > kLastSlot) return;
  // Loading resets the game and with it the Lua state: never under a script that is still running
  // in it. The script finishes its call; the load follows at the next frame's start.
  if (sorvane::script::ScriptCallRunning()) {
    // The slot is settled now, so a later change of the last used slot does not alter this load.
    PendingLoad() = pending_load_t{LoadCommandId(slot), flag, slot};
    return;
  }
  SystemScreensSlot()->LoadGameData(LoadCommandId(slot), flag, slot);
}

bool RunPendingLoadGameData() {
  // Emptied before the load runs, so a request made during it is kept for the next call.
  const std::optional<pending_load_t> load = std::exchange(PendingLoad(), std::nullopt);
  if (!load) return false;
  SystemScreensSlot()->LoadGameData(load->command, load->flag, load->slot);
  return true;
}

void CmdSetMemory(const char* name) {
  std::string n = name ? name : "";
  if (n.empty()) {
    const LuaScript* e = GetLuaScript();
    if (e && !e->frames.empty()) n = readtext::ScriptTableName(e->frames.back().path);
  }
  GallerySlot()->SetMeFlag(n.c_str(), true);
}

void CmdRecordLog(const char* line, const char* name, const char* voice, const char* face) {
  auto text = [](const char* s) { return std::string(s ? s : ""); };
  ScenarioServices().backlog->Record(text(line), text(name), text(voice), text(face));
}

void CmdDispDebugMsg(const char* text) {
  if (!IsDebugLog()) return;
  // The text and its line break fit the buffer with its terminator.
  std::string line(text ? text : "");
  if (line.size() > kDebugMessageCapacity - 3) line.resize(kDebugMessageCapacity - 3);
  line += "\r\n";
  OutputLogText(line.c_str());
}

std::int32_t CmdRandom(std::int32_t a, std::int32_t b) { return CmdRandomWith(a, b, sorvane::global_rand()); }

std::int32_t CmdRandomWith(std::int32_t a, std::int32_t b, std::int32_t r) {
  // Zero is tested first because r % 0 is undefined.
  if (a == b) return a == 0 ? 0 : r % a;
  const std::int64_t low = std::min(a, b);
  const std::int64_t high = std::max(a, b);
  // The span wraps to 0 only at 2^32, beyond any two 32-bit bounds; kept as the rule says.
  const std::int64_t span = (high - low + 1) & 0xFFFFFFFFLL;
  // Bounds -2147483648 and 2147483647 span 2^32, which the mask turns into 0; without this return
  // the modulo would divide by zero.
  if (span == 0) return static_cast<std::int32_t>(low);
  // Bounds 3 and -2 with r = 10: low is -2, the span 6, 10 % 6 is 4, and the result 2.
  return static_cast<std::int32_t>(low + static_cast<std::int64_t>(r) % span);
}

std::vector<std::pair<std::int32_t, std::int32_t>>& LotteryTable() {
  static std::vector<std::pair<std::int32_t, std::int32_t>> table;
  return table;
}

void CmdClearlot() { LotteryTable().clear(); }
void CmdSetlot(std::int32_t id, std::int32_t weight) { LotteryTable().emplace_back(id, weight); }

std::int32_t CmdTotallot() {
  std::uint32_t total = 0;  // 32-bit sum, wrapping as the table's words do
  for (const auto& [id, weight] : LotteryTable()) total += static_cast<std::uint32_t>(weight);
  return static_cast<std::int32_t>(total);
}

std::int32_t CmdGetlot() {
  const std::int32_t total = CmdTotallot();
  // Checked before drawing, so a table with nothing to win uses up no random number.
  if (total <= 0 || LotteryTable().empty()) return -1;
  return CmdGetlotWith(sorvane::global_rand());
}

std::int32_t CmdGetlotWith(std::int32_t draw) {
  const std::int32_t total = CmdTotallot();
  if (total <= 0 || LotteryTable().empty()) return -1;
  // Weights 10, 0 and 30 total 40; a draw of 75 leaves 35, the running sum goes to 10, then 40,
  // and the third id wins.
  const std::int64_t d = draw % total;
  std::int64_t sum = 0;
  for (const auto& [id, weight] : LotteryTable()) {
    // A negative draw leaves d negative, and a zero weight at the front would then win.
    if (weight == 0) continue;
    sum += weight;
    if (d < sum) return id;
  }
  // Reached only when the 32-bit total wrapped; otherwise the last sum equals the total, which is
  // above d.
  return -1;
}
