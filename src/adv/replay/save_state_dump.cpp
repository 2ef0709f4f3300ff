/*
 * Keeps the program's single saved-game header and logs it together with the process stack, the
 * backlog and the open choices. The dump reads the header as it stands, so it shows whatever was
 * last stored there.
 */
#include "adv/replay/save_state_dump.h"

#include <string>
#include <vector>

#include "adv/engine/lua_script.h"
#include "adv/process/scenario_services.h"
#include "adv/replay/saved_game_header.h"
#include "app/shell/process.h"
#include "core/log.h"

SavedGameHeader& LastSavedGameHeader() {
  static SavedGameHeader header;
  return header;
}

void SetSavedLabel(const std::string& label) {
  std::array<char, 64>& out = LastSavedGameHeader().label;
  // string::copy writes no terminator, so the array is zeroed first; copying at most 63 characters
  // then leaves the last byte zero, which printing the label as a C string relies on.
  out.fill(0);
  label.copy(out.data(), out.size() - 1);
}

void DumpSaveState() {
  const SavedGameHeader& h = LastSavedGameHeader();
  const std::string dashes(44, '-');
  DebugPrintf("%s", "");
  DebugPrintf("AutoSave   : %s", h.autosaveTitle.c_str());
  DebugPrintf("%s", dashes.c_str());
  DebugPrintf("size       : %u", h.size);
  DebugPrintf("version    : %u", h.version);
  DebugPrintf("ProductVer : %u.%u.%u", 0u, 0u, static_cast<unsigned>(h.productBuild));
  DebugPrintf("ProductName: %s", h.productName.c_str());
  DebugPrintf("filename   : %s", h.fileName.c_str());
  DebugPrintf("label      : %s", h.label.data());

  const std::vector<CProcess*>& stack = ProcessStack();
  const LuaScript* engine = GetLuaScript();
  // Without an engine this is 0, so the loop below never reaches engine->frames through a null
  // pointer.
  const std::size_t frames = engine ? engine->frames.size() : 0;
  DebugPrintf("%s", "");
  DebugPrintf("ProcessStack: %d", static_cast<int>(stack.size()));
  DebugPrintf("ScriptStack: %d", static_cast<int>(frames));
  DebugPrintf("%s", dashes.c_str());
  std::string indent;
  std::size_t script_index = 0;
  for (const CProcess* p : stack) {
    // Pairs the first "Script" process with frame 0, the second with frame 1 and so on; once the
    // frames run out, only the process name is printed.
    if (p->name() == "Script" && script_index < frames) {
      const ScriptFrame& f = engine->frames[script_index++];
      DebugPrintf("%s|- %s \"%s\" [%s]", indent.c_str(), p->name().c_str(), f.name.c_str(), f.label.c_str());
    } else {
      DebugPrintf("%s|- %s", indent.c_str(), p->name().c_str());
    }
    indent += "  ";
  }

  DebugPrintf("%s", "");
  DebugPrintf("ScreenInfo");
  DebugPrintf("%s", dashes.c_str());
  scenario_services_t& sc = ScenarioServices();
  sc.backlog->Dump();
  const std::vector<std::string> items = sc.menus->SelectItems();
  if (!items.empty()) {
    DebugPrintf("<select>");
    for (const std::string& item : items) DebugPrintf("%s", item.c_str());
  }
  DebugPrintf("%s", "");
}
