/*
 * Turns the script's link commands into calls on the link service and gives that service's choice
 * its access to layers, sound and pointer. Setting links comes first, since starting the choice
 * only passes on the layer the pointer should begin at. StartLinks installs the adapter through
 * which the choice later finds layers and plays motions, and FillLinkOperations binds the commands
 * to their script names.
 */
#include "adv/links/link_commands.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adv/choice/choice_start.h"
#include "adv/choice/link_choice.h"
#include "adv/layers/layer_list.h"
#include "adv/links/link_layers.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/window_state.h"
#include "adv/process/scenario_services.h"
#include "app/settings/main_settings.h"
#include "device/input/cursor_controller.h"
#include "script/bindings/script_operations.h"

namespace {

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

// A null script string counts as empty, because building a std::string from null is undefined.
std::string Text(const char* s) { return s ? s : ""; }

// Where the pointer goes for a layer: the target of its first pending move, else its position.
bool PointerTarget(const std::string& name, POINT* out) {
  const ActionSubject* subject = nullptr;
  if (const LayerEntry* row = FindLayer(name)) subject = row->subject();
  if (!subject) return false;
  float x = subject->PositionX(), y = subject->PositionY();
  for (const LayerAction& a : subject->actions) {
    // Finished moves are skipped, so a layer caught halfway from x = 0 to x = 300 gives 300, where
    // it will come to rest.
    if (a.type != kActionMoveTo || !a.active()) continue;
    x = a.f1();
    y = a.f2();
    break;
  }
  *out = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

}  // namespace

void CmdSetLink(S layer, I code, S p1, S p2, S p3, S p4, S p5) {
  const std::string name = Text(layer);
  CSprite* sprite = FindSpriteLayer(name);
  // A name that is neither a sprite nor a picture sets no link at all.
  if (!sprite && !FindPictureLayer(name)) return;
  std::vector<std::string> patterns;
  for (const char* p : {p1, p2, p3, p4, p5}) {
    // The first null or empty name ends the list: "a", "", "c" keeps only "a".
    if (Text(p).empty()) break;
    patterns.emplace_back(p);
  }
  ScenarioServices().links->SetLink(name, code, patterns);
  // A sprite shows its first pattern at once, looping, without waiting for the choice to start.
  if (sprite && !patterns.empty()) sprite->SetPatternByName(patterns[0], kLinkMotionLoop, 0.0);
}

void CmdStartLink(bool clear_after, S layer, S) {
  scenario_services_t& sc = ScenarioServices();
  sc.saveRecords->RequestSaveSnapshot();
  const std::string name = Text(layer);
  // During a replay the window, the enter cursor and the pointer are left as they are, but the
  // choice below still starts.
  if (!sc.saveRecords->Replaying()) {
    HideMessageWindow(true);
    SetEnterCursorVisible(false);
    POINT target{};
    if (sorvane::settings::MainSettingValues().Get("CursorAutoMove") != 0 && !name.empty() &&
        PointerTarget(name, &target))
      CursorController::Instance().WarpPointer(target.x, target.y);
  }
  sc.links->StartLink(clear_after, name);
}

bool CmdHasLink(S layer) { return ScenarioServices().links->HasLink(Text(layer)); }

void CmdClearLink() { ScenarioServices().links->ClearLinks(); }

void FillLinkOperations() {
  FillScriptOperation(
      "_setlink", [](S layer, I code, S p1, S p2, S p3, S p4, S p5) { CmdSetLink(layer, code, p1, p2, p3, p4, p5); });
  FillScriptOperation("_startlink", [](bool clear_after, S layer, S text) { CmdStartLink(clear_after, layer, text); });
  FillScriptOperation("_haslink", [](S layer) { return CmdHasLink(layer); });
  FillScriptOperation("_clearlink", [] { CmdClearLink(); });
}

namespace {

// The layer list as the link choice sees it.
class LayerLinkLayers final : public LinkLayers {
 public:
  bool Find(const std::string& name, LinkTarget* out) override { return FindLinkLayer(name, out); }
  void PlayMotion(const std::string& layer, const std::string& motion, bool loop,
                  std::function<void()> on_end) override {
    PlayLinkMotion(layer, motion, loop, std::move(on_end));
  }
  void ClearEndCallbacks(const std::string& layer) override { ClearLinkEndCallbacks(layer); }
  void SetShake(const std::string& layer, float amplitude) override { SetLinkShake(layer, amplitude); }
  void ShowHint(const std::string& link, bool focused) override { ShowLinkHint(link, focused); }
  void PlaySound(const char* cue) override { ScenarioServices().movieSound->PlaySound(cue); }
  void WarpPointer(int x, int y) override { CursorController::Instance().WarpPointer(x, y); }
  // The leading :: is needed; without it the member would call itself without end.
  void PostPointerMove() override { ::PostPointerMove(); }
};

}  // namespace

void StartLinks() {
  // Static, because the choice keeps using the object through the pointer after this function has
  // returned.
  static LayerLinkLayers layers;
  SetLinkLayers(&layers);
}
