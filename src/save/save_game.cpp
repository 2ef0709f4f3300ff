/*
 * Builds save points in memory, writes them to slot files and restores the game from them.
 * PushGameData fills one of two long-lived images with script state followed by game data;
 * SaveGameData adds the page state and writes that image to a slot. LoadGameData checks a slot's
 * file before it resets the running game, then restores the parts in the order they were stored.
 * The system save file, replaced at each auto save, also supplies the variables the port lists as
 * memory variables. Scripts, pages and dialogs are reached through the scenario port, which must
 * be set first.
 */
#include "save/save_game.h"

#include <chrono>
#include <filesystem>
#include <string>

#include "app/clock/clock.h"
#include "app/files/save_point_names.h"
#include "app/shell/application_identity.h"
#include "core/log.h"
#include "core/printf.h"
#include "data/state/game_state.h"
#include "save/save_file_ops.h"
#include "save/save_paths.h"
#include "save/scenario_port.h"
#include "save/slot_table.h"
#include "save/thumbnail_file.h"

namespace {

// Texts of the questions and notices, in the program's code page.
constexpr const char* kOverwriteQuestion =  //    『%s』を %03d『%s』に 上書き保存します。よろしいですか？
    "   \x81w%s\x81x\x82\xf0\r\n%03d\x81w%s\x81x\x82\xc9\r\n\x8f\xe3\x8f\x91\x82\xab\x95\xdb\x91\xb6\x82\xb5\x82\xdc"
    "\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";
constexpr const char* kConfirmCaption =
    "\x8am\x94"
    "F";                                                                 // 確認
constexpr const char* kNoticeCaption = "\x82\xa8\x92m\x82\xe7\x82\xb9";  // お知らせ
constexpr const char* kWarningCaption = "\x8cx\x8d\x90\x81I";            // 警告！
constexpr const char* kSavedNotice =                                     // ゲームデータを保存しました。
    "\x83Q\x81[\x83\x80\x83"
    "f\x81[\x83^\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";
constexpr const char* kSaveFailedNotice =  // ゲームデータの保存に失敗しました。
    "\x83Q\x81[\x83\x80\x83"
    "f\x81[\x83^\x82\xcc\x95\xdb\x91\xb6\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd"
    "\x81"
    "B";

constexpr const char* kUnknownVersionNotice =  // このセーブデータの形式（バージョン %u）には対応していません。
    "\x82\xb1\x82\xcc\x83Z\x81[\x83u\x83"
    "f\x81[\x83^\x82\xcc\x8c`\x8e\xae\x81i\x83o\x81[\x83W\x83\x87\x83\x93 "
    "%u\x81j\x82\xc9\x82\xcd\x91\xce\x89\x9e\x82\xb5"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";

// Not owned here. While it is null, pushing, saving and loading end with an error code.
scenario_port_t* g_port = nullptr;

std::int64_t NowNanoseconds() {
  // Wall-clock time, so a later save can get an earlier time if the system clock is set back.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

const char* SlotKind(int slot) {
  if (IsAutoSlot(slot)) return "Auto";
  return slot == kSuspendSlot ? "Interrupt" : "Normal";
}

// The system save file as an image, with its variable block read; false when missing or damaged.
bool ReadSystemSave(save_image_t& image, saved_var_map_t& vars) {
  const std::string path = SystemSaveFilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  // An image without a body has no variable block to read, so it counts as damaged.
  if (!ReadSaveImage(path, image) || image.body.empty()) return false;
  return g_port != nullptr && g_port->read_var_block(image.body, vars);
}

// The suspend save leaves the list when loaded and waits as save311.dat for the next start.
void SetSuspendSaveAside() {
  const std::string file = SlotFilePath(kSuspendSlot);
  const std::string backup = SlotFilePath(InterruptBackupNumber(kSuspendSlot));
  // A rename is tried first. The fallback deletes the slot's file only after the copy succeeded,
  // so the suspend save is not lost when both ways fail.
  if (MoveFileReplacing(backup, file) != 0) {
    if (CopyFileRetrying(backup, file) == 0) {
      DeleteFileRetrying(file);
    } else {
      DebugPrintf("%s:%s: error. The suspend save could not be set aside; it stays in its slot.", "saveload",
                  "LoadGameData");
    }
  }
  RefreshSaveSlotList(true);
}

}  // namespace

scenario_port_t* ScenarioPort() { return g_port; }
void SetScenarioPort(scenario_port_t* port) { g_port = port; }

save_image_t& CurrentSavePoint() {
  // Made at the first call and kept for the rest of the run, so returned references stay valid
  // while pushes and loads replace the contents.
  static save_image_t image;
  return image;
}

save_image_t& SuspendImage() {
  static save_image_t image;
  return image;
}

// A non-null `title` starts a new save point: header and script state are taken afresh. A null one
// keeps them and renews only the game data. The result is 0, 3 when there is no port or the script
// state can't be saved, or, with `write`, whatever SaveGameData answers.
int PushGameData(const char* title, const char* label, bool write, bool ask, bool force, int target, const char* tag) {
  (void)tag;  // changes nothing for the two targets
  if (g_port == nullptr) return 3;
  save_image_t& image = target == kSaveTargetCurrent ? CurrentSavePoint() : SuspendImage();
  if (title != nullptr) {
    save_header_fields_t& h = image.header;
    h.size = kSaveHeaderSize;
    h.version = kSaveFormatVersion;
    h.marker = kSaveMarkerFilled;
    h.product_version = GetProductVersionNumber();
    SetHeaderText(h.product_key, kSaveProductKey);
    // An empty title or "*" keeps the title the image already has, while the other header fields
    // are still renewed.
    if (title[0] != '\0' && title[0] != '*') SetHeaderText(h.title, title);
    SetHeaderText(h.script_name, g_port->script_name());
    SetHeaderText(h.label, label != nullptr && label[0] != '\0' ? std::string(label) : g_port->current_label());
  }
  // Cuts the image back to its script block: with blocks at 0 (300 bytes) and 300 (50 bytes), the
  // body shrinks to 300 bytes and new game data is appended there. An image with no usable script
  // block takes the other branch, even when the title is null.
  if (title == nullptr && image.body.size() >= 4 && !image.blocks.empty()) {
    image.body.resize(image.blocks[0].offset + image.blocks[0].length);
    image.blocks.resize(1);
  } else {
    image.body.clear();
    image.body.reserve(2048);
    image.blocks.clear();
    if (!g_port->save_script_state(image.body)) {
      DebugPrintf("%s:%s: error. SaveVar", "script", "SaveScriptData");
      DebugPrintf("%s:%s: error. SaveScriptData", "saveload", "PushGameData");
      // Drops a partly written script state, so that a later push with a null title saves it anew
      // instead of building on the remains.
      image.body.clear();
      return 3;
    }
    image.blocks.push_back({0, static_cast<std::uint32_t>(image.body.size())});
  }
  // Taken before the game data is appended: it is that block's offset, and the growth of the body
  // from here is its length.
  const auto game_data_at = static_cast<std::uint32_t>(image.body.size());
  sorvane::data::save_game_data(image.body);
  image.blocks.push_back({game_data_at, static_cast<std::uint32_t>(image.body.size() - game_data_at)});
  if (!write) return 0;
  // The current save point goes to the next auto slot, the other image to the suspend slot.
  const int slot = target == kSaveTargetCurrent ? NextAutoSaveSlot() : kSuspendSlot;
  return SaveGameData(kSaveCommandBase + slot, ask, force);
}

// Makes a save point for a given script and label without writing a file. An empty `label` means
// the running script's own position, and `script` is then ignored.
int PushGameDataAt(const std::string& script, const std::string& label) {
  if (g_port == nullptr) return 3;
  const bool current = label.empty();
  const std::string script_name = current ? g_port->script_name() : script;
  const std::string label_name = current ? g_port->current_label() : label;
  // Returns true when there is a fault, after logging it and telling the player; the logged name
  // is limited to 255 bytes.
  const auto refused = [](const char* what, const std::string& name, const std::string& fault) {
    if (fault.empty()) return false;
    DebugPrintf("%s:%s: error. The save point's %s \"%s\" is refused: it %s; nothing is saved", "saveload",
                "PushGameData", what, name.substr(0, 255).c_str(), fault.c_str());
    g_port->notify(kSaveFailedNotice, kWarningCaption);
    return true;
  };
  // Both names are checked before the push, so a refusal leaves the previous save point as it was.
  // A bad script name ends the check, and the player sees one notice.
  if (refused("script name", script_name, SavePointScriptFault(script_name)) ||
      refused("label", label_name, SavePointLabelFault(label_name)))
    return 3;
  const int result = PushGameData("*", label_name.c_str(), false, true, false, kSaveTargetCurrent, nullptr);
  // PushGameData has just stored the running script's name, so the requested one must be set after
  // it.
  if (result == 0) SetHeaderText(CurrentSavePoint().header.script_name, script_name);
  return result;
}

// Writes the image that belongs to the command's slot. Returns 0 when saved, 2 without a port or
// when writing fails, 4 for a command that names no slot, and 5 when an occupied player slot is
// not to be overwritten. `ask` allows the question and the notices; `force` skips the overwrite
// check.
int SaveGameData(int command, bool ask, bool force) {
  const int slot = SaveSlotOfCommand(command);
  if (slot < 0) return 4;
  if (g_port == nullptr) {
    DebugPrintf("%s:%s: error. No scenario to save.", "saveload", "SaveGameData");
    return 2;
  }
  save_image_t& image = slot == kSuspendSlot ? SuspendImage() : CurrentSavePoint();
  save_header_t& record = SlotRecord(slot);
  // A damaged save is still the player's file: saving over it asks as over any save.
  if (!force && (record.valid || record.damaged) && IsPlayerSlot(slot)) {
    // An occupied slot needs consent: if the question is not allowed, the save is refused just as
    // if the player had said no.
    if (!ask) return 5;
    const std::string old_title = record.valid ? HeaderText(record.header.title) : kDamagedSaveTitle;
    const std::string text = sorvane::format(kOverwriteQuestion, HeaderText(image.header.title).c_str(),
                                             SlotFileNumber(slot), old_title.c_str());
    if (!g_port->confirm(text, kConfirmCaption)) return 5;
  }
  // Page state is taken at the moment of writing, not when the save point was pushed. The old
  // block is emptied first because the same image can be saved again.
  image.page_block.clear();
  g_port->save_page_state(image.page_block);
  const std::string path = SlotFilePath(slot);
  if (!WriteSaveImage(path, image, true)) {
    DebugPrintf("%s:%s: error. %s game data save error.", "saveload", "SaveGameData", SlotKind(slot));
    if (IsPlayerSlot(slot) && ask) g_port->notify(kSaveFailedNotice, kWarningCaption);
    return 2;
  }
  if (IsAutoSlot(slot)) {
    // The finished auto save is copied over the system save; the image is written out directly
    // only if that copy fails. Failure of both is logged, but the auto save still counts as done.
    if (CopyFileRetrying(SystemSaveFilePath(), path) != 0 && !WriteSaveImage(SystemSaveFilePath(), image, true))
      DebugPrintf("%s:%s: error. Global game data save error.", "saveload", "SaveGameData");
    // The reused slot's old thumbnail goes first, so during a page replay, when no new one is
    // queued, it cannot stand beside the new save.
    DeleteSlotThumbnail(slot);
    if (!g_port->page_replay_running()) g_port->queue_slot_thumbnail(slot);
  } else {
    g_port->save_current_thumbnail(slot);
  }
  // The record takes what names the save; its header size and version stay the record's own.
  record.header.marker = image.header.marker;
  record.header.product_version = image.header.product_version;
  record.header.product_key = image.header.product_key;
  record.header.title = image.header.title;
  record.header.script_name = image.header.script_name;
  record.header.label = image.header.label;
  g_port->note_last_header(image.header);
  // Reached only after the file was written, so a failed save leaves the slot's record unchanged.
  record.time = NowNanoseconds();
  record.valid = true;
  record.damaged = false;
  if (IsPlayerSlot(slot) && ask) g_port->notify(kSavedNotice, kNoticeCaption);
  return 0;
}

int SaveCurrentGame(int command) {
  // The marker is set by a push with a title, or arrives with a loaded save; until then the image
  // has no position to return to.
  if (CurrentSavePoint().header.marker != kSaveMarkerFilled) {
    DebugPrintf("%s:%s: warning. No save point to save yet.", "saveload", "save_game");
    return 4;
  }
  // Forced and without asking: an occupied slot is overwritten with no question and no notice.
  return SaveGameData(command, false, true);
}

std::string CurrentSaveTitle() { return HeaderText(CurrentSavePoint().header.title); }

std::string CurrentSaveScript() { return HeaderText(CurrentSavePoint().header.script_name); }

std::string CurrentSaveLabel() { return HeaderText(CurrentSavePoint().header.label); }

// Returns 0 when loaded, 1 for an unreadable file or unknown version, 4 for a command that names
// no slot, and 3 for other failures. After a 3, `reset` matters: false means the running game was
// not touched, true means it is already gone and the caller can't just carry on.
int LoadGameData(int command, bool show_error, bool* reset) {
  if (reset != nullptr) *reset = false;
  const int slot = LoadSlotOfCommand(command);
  if (slot < 0) return 4;
  // Read into a local image, so that a refused file does not replace the current save point.
  save_image_t loaded;
  if (!ReadSaveImage(SlotFilePath(slot), loaded)) {
    if (show_error && g_port != nullptr) g_port->notify("", kWarningCaption);
    return 1;
  }
  // A save of a format this program does not know (a later one) is not guessed at: nothing is reset.
  if (loaded.header.version == 0 || loaded.header.version > kSaveFormatVersion) {
    DebugPrintf("%s:%s: error. The save's format version %u is not known (this program reads 1 to %u).", "saveload",
                "LoadGameData", loaded.header.version, kSaveFormatVersion);
    // Only a caller that leaves the notices to this function is told here; the load flow shows its own.
    if (show_error && g_port != nullptr)
      g_port->notify(sorvane::format(kUnknownVersionNotice, loaded.header.version), kWarningCaption);
    return 1;
  }
  // Names a save point could not have been given are refused here, while the running game is whole.
  const std::string script_name = HeaderText(loaded.header.script_name);
  const std::string label = HeaderText(loaded.header.label);
  if (g_port == nullptr) return 3;
  if (const std::string fault = SavePointScriptFault(script_name); !fault.empty()) {
    DebugPrintf("%s:%s: error. The save's script name \"%s\" is refused: it %s", "saveload", "LoadGameData",
                script_name.c_str(), fault.c_str());
    return 3;
  }
  if (const std::string fault = SavePointLabelFault(label); !fault.empty()) {
    DebugPrintf("%s:%s: error. The save's label \"%s\" is refused: it %s", "saveload", "LoadGameData", label.c_str(),
                fault.c_str());
    return 3;
  }
  // A label the script lacks (or an empty one) would fail only once the game is reset and the
  // script runs: the running game is asked first.
  if (const std::string fault = g_port->saved_scenario_fault(script_name, label); !fault.empty()) {
    DebugPrintf("%s:%s: error. The save's script \"%s\" at label \"%s\" is refused: %s", "saveload", "LoadGameData",
                script_name.c_str(), label.c_str(), fault.c_str());
    return 3;
  }
  save_image_t& image = slot == kSuspendSlot ? SuspendImage() : CurrentSavePoint();
  // The script name and label were copied out above, so they stay usable after the move.
  image = std::move(loaded);
  g_port->reset_game_state();
  if (reset != nullptr) *reset = true;
  if (!image.body.empty()) {
    const auto script_size = g_port->load_script_state(image.body);
    // The script loader reports how many bytes it used, and game data starts right after them:
    // with a 350-byte body and 300 used, 50 bytes at offset 300 remain. A count above the body
    // size is refused, as the subtraction below would wrap around.
    if (!script_size || *script_size > image.body.size()) {
      DebugPrintf("%s:%s: error. LoadScriptData", "saveload", "LoadGameData");
      return 3;
    }
    if (!sorvane::data::load_game_data(image.body.data() + *script_size, image.body.size() - *script_size)) return 3;
  }
  // Must follow the script state: memory variables from the system save replace the values just
  // loaded from the slot. If that file can't be read, the slot's values stand.
  LoadSystemSaveData();
  g_port->note_last_header(image.header);  // the loaded script's `load_init` may ask for it
  std::optional<std::span<const std::uint8_t>> page_state;
  // Version 1 saves, and saves with an empty page block, enter the scenario without page state.
  // The span only views the image's block, so the image must not change during the call.
  if (image.header.version >= 2 && !image.page_block.empty()) page_state = std::span(image.page_block);
  if (!g_port->enter_saved_scenario(script_name, label, page_state)) {
    DebugPrintf("%s:%s: error. The saved script could not be entered.", "saveload", "LoadGameData");
    return 3;
  }
  // Done only once the scenario was entered, so a load that fails earlier leaves the suspend save
  // in its slot to be tried again.
  if (slot == kSuspendSlot) SetSuspendSaveAside();
  AutoSlotState().load_time = ReadClock();
  AutoSlotState().last_loaded = slot;
  return 0;
}

bool LoadSystemSaveData() {
  save_image_t image;
  saved_var_map_t vars;
  if (!ReadSystemSave(image, vars)) return false;
  // The port can be used unchecked here, because ReadSystemSave fails without one.
  for (const std::string& name : g_port->memory_var_names()) {
    const auto it = vars.find(name);
    // A listed variable the file lacks is set to a default value, not left as it is; variables in
    // the file that the port does not list are ignored.
    g_port->set_var(name, it != vars.end() ? it->second : saved_var_t{});
  }
  return true;
}

// Stores the present value of one variable, or of the port's whole memory list when `name` is
// null, in the system save. The file is read, changed and written back, so its other variables
// keep their stored values. With no readable system save the answer is false and none is created.
bool RedefinitionMemoryVar(const char* name) {
  save_image_t image;
  saved_var_map_t vars;
  if (!ReadSystemSave(image, vars)) return false;
  if (name != nullptr) {
    if (name[0] == '\0') return false;
    vars[name] = g_port->get_var(name);
  } else {
    for (const std::string& memory_name : g_port->memory_var_names()) vars[memory_name] = g_port->get_var(memory_name);
  }
  // The new values reach the disk only if the block inside the body could be updated; otherwise
  // the old file stays.
  if (!g_port->update_var_block(image.body, vars)) return false;
  return WriteSaveImage(SystemSaveFilePath(), image, true);
}
