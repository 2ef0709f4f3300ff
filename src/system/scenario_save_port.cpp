/*
 * Gives the save library one object through which it reaches the script state, page state,
 * variables, labels and thumbnails of the running scenario. Its methods forward to the engine or
 * convert between the two sides' types, such as variable records and null names. A question blocks
 * until it is answered, while a notice is queued as a menu and the call returns. Starting
 * registers the object and a script operation that rewrites memory variables; stopping removes
 * both.
 */
#include "system/scenario_save_port.h"

#include <array>
#include <memory>
#include <string>

#include "adv/engine/script_engine.h"
#include "adv/replay/page_state_block.h"
#include "adv/replay/replay_state.h"
#include "adv/replay/saved_game_header.h"
#include "adv/replay/scenario_replay.h"
#include "adv/reset/scenario_reset.h"
#include "adv/system/save_snapshot.h"
#include "adv/system/system_commands.h"
#include "adv/variables/script_var_block.h"
#include "adv/variables/script_variables.h"
#include "app/shell/messages.h"
#include "core/log.h"
#include "save/save_game.h"
#include "save/save_image.h"
#include "save/save_paths.h"
#include "save/scenario_port.h"
#include "save/slot_table.h"
#include "save/thumbnail_file.h"
#include "script/bindings/script_operations.h"
#include "system/message_box.h"
#include "system/system_services.h"

namespace {

// The engine and the save library have separate map types, so both halves of each variable are
// copied across by name.
ScriptVarMap ToScriptVars(const saved_var_map_t& values) {
  ScriptVarMap map;
  for (const auto& [name, value] : values) map[name] = {value.first, value.second};
  return map;
}

class game_scenario_port_t final : public scenario_port_t {
 public:
  bool save_script_state(std::vector<std::uint8_t>& body) override { return SaveVar(body); }
  std::optional<std::size_t> load_script_state(std::span<const std::uint8_t> bytes) override {
    return LoadScriptData(bytes, false);
  }
  void save_page_state(std::vector<std::uint8_t>& out) override { SaveAdvPageState(out); }
  void reset_game_state() override { ResetGameState(); }
  bool enter_saved_scenario(std::string_view script_name, std::string_view label,
                            std::optional<std::span<const std::uint8_t>> page_state) override {
    return EnterSavedScenario(script_name, label, page_state);
  }
  std::string saved_scenario_fault(std::string_view script_name, std::string_view label) override {
    return SavedScenarioFault(script_name, label);
  }
  std::string script_name() override {
    const char* name = GetScriptNameAt(0);
    // A std::string must not be built from a null pointer, so a missing script name becomes an
    // empty one; current_label does the same.
    return name != nullptr ? name : "";
  }
  std::string current_label() override {
    const char* label = GetCurrentScriptLabel();
    return label != nullptr ? label : "";
  }
  void note_last_header(const save_header_fields_t& header) override {
    // A reference to the engine's own record: the assignments below change it in place, and the
    // label is kept apart from it through SetSavedLabel.
    SavedGameHeader& last = LastSavedGameHeader();
    last.autosaveTitle = HeaderText(header.title);
    last.size = header.size;
    last.version = header.version;
    // Only the low 16 bits are kept: a product_version of 0x00012345 is noted as 0x2345.
    last.productBuild = static_cast<std::uint16_t>(header.product_version & 0xFFFFu);
    last.productName = HeaderText(header.product_key);
    last.fileName = HeaderText(header.script_name);
    SetSavedLabel(HeaderText(header.label));
  }
  bool page_replay_running() override { return ReplayStatus().replaying != 0; }
  bool save_current_thumbnail(int slot) override { return SaveCurrentThumbnail(slot); }
  void queue_slot_thumbnail(int slot) override { QueueSlotThumbnail(slot); }

  std::vector<std::string> memory_var_names() override { return MemoryVarNames(); }
  bool read_var_block(std::span<const std::uint8_t> bytes, saved_var_map_t& out) override {
    // Read into a map of its own first, so that a block that fails to load leaves out untouched.
    // On success the names are merged: existing ones are overwritten and others already in out
    // stay.
    ScriptVarMap map;
    if (!LoadScriptVars(map, bytes)) return false;
    for (const auto& [name, value] : map) out[name] = {value.first, value.second};
    return true;
  }
  bool update_var_block(std::span<std::uint8_t> bytes, const saved_var_map_t& values) override {
    return UpdateScriptVarBlock(bytes, ToScriptVars(values));
  }
  saved_var_t get_var(std::string_view name) override {
    const ScriptVarRecord record = GetVarRecord(name);
    return {record.first, record.second};
  }
  void set_var(std::string_view name, saved_var_t value) override { SetVarRecord(name, {value.first, value.second}); }

  // A question answered before the call returns: the window's system dialog, OK and Cancel, with
  // Cancel the default.
  bool confirm(const std::string& text, const std::string& caption) override {
    // Any answer other than OK counts as a refusal.
    return SystemWindowSlot()->ShowDialog(text, caption, kMessageBoxOkCancel | kMessageBoxSecondButton) == kAnswerOk;
  }
  void notify(const std::string& text, const std::string& caption) override {
    DebugPrintf("%s: %s", caption.c_str(), text.c_str());
    // The text and caption need to last only through the constructor, which splits the text into
    // strings of its own. No callback is needed, as Finish tests for an empty one.
    PushToplevelMenu(std::make_shared<messagebox_t>(false, text.c_str(), caption.c_str(), kMessageBoxOk, nullptr));
  }
};

// Built on first use and kept until the program ends, so the pointer handed to SetScenarioPort
// stays valid between start and stop.
game_scenario_port_t& Port() {
  static game_scenario_port_t port;
  return port;
}

}  // namespace

void StartScenarioSavePort() {
  SetScenarioPort(&Port());
  // A name beginning with "*", or none, writes every listed memory variable.
  sorvane::script::FillScriptOperation("_RedefinitionMemoryVar", [](const char* name) {
    // The null test has to come first, as name[0] would otherwise be read through a null pointer.
    RedefinitionMemoryVar(name == nullptr || name[0] == '*' ? nullptr : name);
  });
}

void StopScenarioSavePort() {
  SetScenarioPort(nullptr);
  sorvane::script::ClearScriptOperation("_RedefinitionMemoryVar");
}
