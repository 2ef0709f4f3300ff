/*
 * Binds script commands and services to the select menus and link choices. FillChoiceOperations
 * registers the command handlers, which check, convert or store the script's arguments;
 * StartChoices hands the services to the scenario and sets the menus' default font and frame. The
 * single LinkChoice talks to a forwarding slot that looks up CurrentLinkLayers on every call, so
 * SetLinkLayers can change the layers without touching the links.
 */
#include "adv/choice/choice_start.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "adv/choice/decision_history.h"
#include "adv/choice/link_choice.h"
#include "adv/choice/select_menu.h"
#include "adv/menus/script_menu.h"
#include "adv/menus/script_menu_service.h"
#include "adv/message/global_words.h"
#include "adv/message/message_sizes.h"
#include "adv/message/script_text_encoding.h"
#include "adv/process/scenario_services.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/font/message_font_setting.h"
#include "device/input/cursor_controller.h"
#include "script/bindings/script_operations.h"

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

namespace {

// Without a layer list no layer is found: links can be set but never hit.
class NoLinkLayers final : public LinkLayers {
 public:
  bool Find(const std::string&, LinkTarget*) override { return false; }
  // The end callback is dropped unrun. That leaves no hold behind: DecideLink raises advHoldCount
  // for a motion only after Find succeeded, which never happens here.
  void PlayMotion(const std::string&, const std::string&, bool, std::function<void()>) override {}
  void ClearEndCallbacks(const std::string&) override {}
  void SetShake(const std::string&, float) override {}
  void ShowHint(const std::string&, bool) override {}
  void PlaySound(const char* cue) override { ScenarioServices().movieSound->PlaySound(cue); }
  void WarpPointer(int x, int y) override { CursorController::Instance().WarpPointer(x, y); }
  void PostPointerMove() override {}
};

NoLinkLayers& NoLayers() {
  static NoLinkLayers none;
  return none;
}

// Not owned: whoever sets it must set null, or other layers, before destroying them.
LinkLayers* CurrentLinkLayers = nullptr;

// Forwards to the layers put in place (none: NoLinkLayers).
class LinkLayersSlot final : public LinkLayers {
 public:
  static LinkLayers& Use() { return CurrentLinkLayers ? *CurrentLinkLayers : NoLayers(); }
  bool Find(const std::string& n, LinkTarget* t) override { return Use().Find(n, t); }
  void PlayMotion(const std::string& l, const std::string& m, bool loop, std::function<void()> end) override {
    Use().PlayMotion(l, m, loop, std::move(end));
  }
  void ClearEndCallbacks(const std::string& l) override { Use().ClearEndCallbacks(l); }
  void SetShake(const std::string& l, float a) override { Use().SetShake(l, a); }
  void ShowHint(const std::string& l, bool f) override { Use().ShowHint(l, f); }
  void PlaySound(const char* cue) override { Use().PlaySound(cue); }
  void WarpPointer(int x, int y) override { Use().WarpPointer(x, y); }
  void PostPointerMove() override { Use().PostPointerMove(); }
};

}  // namespace

void ResetChoices() {
  ResetSelectMenus();
  script_menus::DestroyAll();
  LinkChoice& links = Links();
  // ClearLinks needs the link names to clear the layers' end callbacks, and it leaves open,
  // cancelable and cancelName to be reset here.
  links.ClearLinks();
  links.open = links.cancelable = false;
  links.cancelName.clear();
  Decisions().Clear();
}

void SetLinkLayers(LinkLayers* layers) { CurrentLinkLayers = layers; }

LinkChoice& Links() {
  // Built before links, which keeps its address, and so destroyed after it.
  static LinkLayersSlot slot;
  static LinkChoice links(&slot);
  return links;
}

void FillChoiceOperations() {
  FillScriptOperation("_select", [](I number, bool cancel, I cursor, S o1, S o2, S o3, S o4, S o5, S o6, S o7, S o8,
                                    S o9, S o10, S o11, S o12, S o13, S o14, S o15, S o16) {
    const char* const options[16] = {o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, o12, o13, o14, o15, o16};
    // Every one of the sixteen slots is checked, whatever number is.
    for (const char* option : options) CheckShownScriptText("_select", option);
    CmdSelect(number, cancel, cursor, options);
  });
  FillScriptOperation("_param", [](S text, I value, S text2) {
    CheckShownScriptText("_param", text);
    CmdParam(text, value, text2);
  });
  FillScriptOperation("_Message", [](S text, bool flag, float position) {
    CheckShownScriptText("_Message", text);
    // A replay opens no message box; the text has been checked all the same.
    if (ScenarioServices().saveRecords->Replaying()) return;
    const std::string expanded = ExpandGlobalWords(text ? text : "");
    // A position that is no number puts the box at the top; one far off the screen stays near it.
    const double at = std::isfinite(position) ? std::clamp(static_cast<double>(position), -1.0, 2.0) : 0.0;
    // The offset from the top is cut toward zero before the top is added.
    const I y = GameRect.top + static_cast<I>(static_cast<double>(GameRect.bottom - GameRect.top) * at);
    // With a top of 10, a bottom of 730 and a position of 0.5, y is 370; a position of 5.0 is held
    // to 2.0 and gives 1450.
    CmdMessage(expanded.c_str(), flag, y);
  });
  FillScriptOperation("_SetMenuPos", [](float x, float y) {
    SelectMenus().pendingPos[0] = x;
    SelectMenus().pendingPos[1] = y;
  });
  FillScriptOperation("_SetMenuColor", [](I a, I r, I g, I b) {
    // Only the low 8 bits count: 256 becomes 0 and -1 becomes 255, so no part spills into its
    // neighbour. The values 255, 16, 32, 48 give 0xFF102030.
    auto byte = [](I v) { return static_cast<D3DCOLOR>(static_cast<std::uint32_t>(v) & 0xFF); };
    SelectMenus().colour = byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
  });
  // A null picture becomes an empty name, since a %s must not be given null.
  FillScriptOperation("_SetMenuDefaultFrame",
                      [](S picture) { SetMenuDefaultFrame(MakeFilePath(18, "%s", picture ? picture : "").c_str()); });
}

void StartChoices() {
  static ScriptMenuService menus;
  scenario_services_t& sc = ScenarioServices();
  sc.menus.Use(&menus);
  sc.links.Use(&Links());
  // The setting's font is taken over with only its height replaced, by the current message size.
  LOGFONTA font = ReadMessageFontSetting().desc;
  font.lfHeight = CurrentMessageSizes().F;
  ScriptMenus().defaultFont = font;
  SetMenuDefaultFrame(MakeFilePath(18, "%s", "frame.png").c_str());
}
