// The "Title" process: its update, its window messages and the pointer and keys that reach it.
#include "title/title_screen.h"

#include <algorithm>
#include <cstdlib>

#include "adv/engine/script_engine.h"
#include "adv/engine/script_path.h"
#include "adv/layers/layer_capture.h"
#include "adv/layers/screen_effects.h"
#include "adv/menus/script_menu.h"
#include "adv/process/scenario_services.h"
#include "adv/variables/script_variables.h"
#include "app/settings/main_settings.h"
#include "app/shell/messages.h"
#include "app/shell/typed_word.h"
#include "core/log.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "menu2/balloon/balloon.h"
#include "system/system_services.h"
#include "title/title_context_menu.h"

namespace {

// Polls the input device in Update, posts what changed to the main window as window messages, and
// handles them in WindowMessage, so that mouse, keyboard and pad share one path into the title
// view. A click leaves a selected button in the view and its value in "Result"; a later Update
// takes that button and calls its script, provided the title is the top process. The view,
// balloon, item menu and pointer live in one shared title_state_t, and nothing is polled or drawn
// without a view.
constexpr UINT kContextMenu = WM_USER;
constexpr int kKeyApplications = 0x5D;
constexpr double kFastForward = 10.0;

// Packs a point as mouse messages carry it, x in the low and y in the high 16 bits. The masks keep
// a negative x from spilling into y: (-5, 300) becomes 0x012CFFFB, which WM_MOUSEMOVE reads back
// through short as -5 and 300.
LPARAM PointParam(std::int32_t x, std::int32_t y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

// The keyboard and pad of the title act through the pointer, as a player with a mouse would.
class title_cursor_host_t : public title::CursorHost {
 public:
  bool Click() override {
    // The position can stay zero because the button cases of WindowMessage use the stored
    // s.pointer and not lparam.
    PostMessage(MainWindow(), WM_LBUTTONDOWN, 0, 0);
    PostMessage(MainWindow(), WM_LBUTTONUP, 0, 0);
    return true;
  }
  bool RightClick() override {
    PostMessage(MainWindow(), WM_RBUTTONDOWN, 0, 0);
    PostMessage(MainWindow(), WM_RBUTTONUP, 0, 0);
    return true;
  }
  bool MovePointer(std::int32_t x, std::int32_t y) override {
    CursorController::Instance().WarpPointer(x, y);
    TitleState().pointer = POINT{x, y};
    PostMessage(MainWindow(), WM_MOUSEMOVE, 0, PointParam(x, y));
    return true;
  }
};

// The DirectInput keys the title turns into key messages, with their virtual keys.
struct key_map_t {
  int code;
  WPARAM key;
};
constexpr key_map_t kTitleKeys[] = {
    {0x1C, title::kKeyEnter},    {0x01, title::kKeyEscape}, {0xC9, title::kKeyPageUp},
    {0xD1, title::kKeyPageDown}, {0xDD, kKeyApplications},
};
// The arrows, which repeat while held as the keyboard's own repeat does.
constexpr key_map_t kTitleArrows[] = {
    {0xCB, title::kKeyLeft},
    {0xC8, title::kKeyUp},
    {0xCD, title::kKeyRight},
    {0xD0, title::kKeyDown},
};

// The pointer, its buttons and the keys of the last poll become the window messages the title
// handles; the pad, the extra buttons and the wheel become key messages with their repeat.
void PostTitleInput(title_state_t& s, double dt) {
  const DIApplication& in = DIApplication::Instance();
  const POINT p = in.pointer;
  // Compared with the last poll and not with s.pointer, which MovePointer also writes. The move is
  // posted ahead of the buttons because their handlers use the pointer this message stores.
  if (p.x != s.polled.x || p.y != s.polled.y) {
    s.polled = p;
    PostMessage(MainWindow(), WM_MOUSEMOVE, 0, PointParam(p.x, p.y));
  }
  const bool left = in.MouseButtonDown(0), right = in.MouseButtonDown(1);
  if (left != s.left_down) PostMessage(MainWindow(), left ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, PointParam(p.x, p.y));
  if (right != s.right_down) PostMessage(MainWindow(), right ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, PointParam(p.x, p.y));
  s.left_down = left;
  s.right_down = right;
  for (const key_map_t& k : kTitleKeys)
    if (in.KeyTrigger(k.code)) PostMessage(MainWindow(), WM_KEYDOWN, k.key, 0);
  std::int32_t held = 0;
  // The first held arrow in table order wins: with left and up both down, only left repeats. With
  // none down, held stays 0.
  for (const key_map_t& k : kTitleArrows)
    if (in.KeyDown(k.code)) {
      held = static_cast<std::int32_t>(k.key);
      break;
    }
  if (const std::int32_t key = s.arrow_repeat.Step(dt, held, in.keyRepeatDelay, in.keyRepeatInterval))
    PostMessage(MainWindow(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);

  title::PadState pad;
  pad.padPresent = in.PadPresent();
  pad.axisRange = static_cast<std::int32_t>(in.AxisRange());
  pad.x = static_cast<std::int32_t>(in.stickX);
  pad.y = static_cast<std::int32_t>(in.stickY);
  pad.wheelEnabled = in.hasWheel && sorvane::settings::MainSettingValues().GetInt("WheelEnable") != 0;
  // The sign is turned round and the size dropped: a move of 240 gives -1, one of -120 gives 1.
  pad.wheel = in.wheelMove > 0 ? -1 : (in.wheelMove < 0 ? 1 : 0);
  pad.repeatDelay = in.keyRepeatDelay;
  pad.repeatInterval = in.keyRepeatInterval;
  for (std::size_t b = 0; b < pad.padButtonsPressed.size(); ++b)
    pad.padButtonsPressed[b] = in.PadButtonTrigger(static_cast<int>(b));
  pad.keypadEnterPressed = in.KeyTrigger(0x9C);
  pad.backspacePressed = in.KeyTrigger(0x0E);
  pad.spacePressed = in.KeyTrigger(0x39);
  pad.mouse4Pressed = in.MouseButtonTrigger(3);
  pad.mouse5Pressed = in.MouseButtonTrigger(4);
  for (int key : s.pad.Step(pad, dt)) PostMessage(MainWindow(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
}

// Control held, the key of the configuration's fast-forward entry just pressed, or the pad button
// mapped to that entry held.
bool FastForwardHeld() {
  constexpr int kFastForwardEntry = 6;
  const DIApplication& in = DIApplication::Instance();
  const int custom = ScenarioServices().inputConfig->KeyCustom(kFastForwardEntry);
  const int button = ScenarioServices().inputConfig->SkipPadButton();
  return in.KeyDown(0x1D) || in.KeyDown(0x9D) || (custom > 0 && in.KeyTrigger(custom)) || in.PadButtonDown(button);
}

void CaptureBackground() { CaptureLayer("BG", "", 1.0, 0); }

// Applied while the message is handled, so "Result" is set before a later Update calls the
// button's script. The result is optional, so a value of 0 is still written.
void NoteOutcome(const title::PointerOutcome& out) {
  if (out.hoverChanged) DeleteTitleBalloon();
  if (out.result) SetVar("Result", *out.result);
  if (!out.sound.empty()) PlayTitleSound(out.sound.c_str());
}

// The stored pointer alone does not tell whether the menu is still there, so the list of script
// menus is asked as well.
bool ItemMenuOpen() {
  title_state_t& s = TitleState();
  return s.item_menu && script_menus::IsListed(s.item_menu);
}

}  // namespace

void PlayTitleSound(const char* cue) { PlaySystemSound(cue); }

title_state_t& TitleState() {
  static title_state_t state;
  return state;
}

title::Gallery& TitleGallery() {
  static title::Gallery gallery;
  return gallery;
}

void DeleteTitleBalloon() {
  title_state_t& s = TitleState();
  delete s.balloon;
  s.balloon = nullptr;
}

void CloseTitleItemMenu() {
  title_state_t& s = TitleState();
  // A menu that is no longer listed is not deleted here, only forgotten.
  if (s.item_menu && script_menus::IsListed(s.item_menu)) delete s.item_menu;
  s.item_menu = nullptr;
  TitleGallery().CloseItemMenu();
}

CTitleProcess::CTitleProcess() : CProcess(kName) {}

CTitleProcess::~CTitleProcess() {
  title_state_t& s = TitleState();
  DeleteTitleBalloon();
  CloseTitleItemMenu();
  s.view.reset();
  ReleaseTitleTextures();
  // Compared first, so that destroying an older process does not clear the pointer to a newer one.
  if (s.process == this) s.process = nullptr;
}

int CTitleProcess::Update(double dt) {
  title_state_t& s = TitleState();
  // Counted down before dt is scaled, so fast-forward does not shorten the lock: a dt of 0.016
  // takes 0.016 from it, while the animation and key repeat advance by 0.16.
  s.mouse_lock = std::max(0.0, s.mouse_lock - dt);
  if (FastForwardHeld()) dt *= kFastForward;
  s.drawn = false;
  if (MatchTypedWord("vextrima", true)) TitleGallery().UnlockAll();
  if (!s.view) return 1;
  PostTitleInput(s, dt);
  s.view->Advance(dt);
  // The title's effects advance with its animation; the view is refreshed again when they draw.
  ScreenEffects()->advance(dt, 0xFFFFFFFFu);
  ScreenEffects()->mark_view_stale();

  if (s.exit_requested) {
    // The last picture is drawn and captured while the view and textures are still there, since
    // the destructor drops both.
    Draw();
    CaptureBackground();
    if (s.process == this) s.process = nullptr;
    Release();
    return 1;
  }
  if (IsTopProcess(kName)) {
    bool button_call = false, menu_call = false;
    if (const std::optional<int> chosen = s.view->TakeSelected()) {
      const title::TitleButton& b = s.view->Buttons()[static_cast<std::size_t>(*chosen)];
      // Copied because b refers into the button vector, which a script that adds buttons would
      // change during the call.
      const std::string script = b.scriptName, label = b.label;
      button_call = true;
      CallScript(ScriptPath(script).c_str(), label.c_str());
    }
    if (TitleGallery().Choice() >= 0) {
      // The choice is read before CloseTitleItemMenu, which drops it, and "Result" is set before
      // the script that may read it.
      SetVar("Result", TitleGallery().Choice());
      DeleteTitleBalloon();
      CloseTitleItemMenu();
      menu_call = true;
      CallScript(ScriptPath("title").c_str(), "_mecall");
    }
    // The view is tested again after the scripts have run, since they work on the same shared
    // state.
    if ((button_call || menu_call) && s.view) {
      Draw();
      if (button_call) CaptureBackground();
    }
  }
  // Once a process other than "SystemMenu" is on top, the title leaves a last picture in "BG" and
  // switches off its own updates and drawing. If Draw already ran in this update, that waits for
  // the next one.
  if (!s.drawn && !IsTopProcess(kName) && !IsTopProcess("SystemMenu")) {
    Draw();
    CaptureBackground();
    update_enabled = 0;
    draw_enabled = 0;
  }
  return 1;
}

int CTitleProcess::Draw() {
  title_state_t& s = TitleState();
  s.drawn = true;
  if (!s.view) return 1;
  DrawTitleScene();
  if (s.balloon) s.balloon->Draw();
  return 1;
}

int CTitleProcess::WindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  title_state_t& s = TitleState();
  if (FramesSuspended || !s.view || ItemMenuOpen()) return 1;
  title::TitleView& view = *s.view;
  switch (message) {
    case WM_KEYDOWN: {
      if (s.mouse_lock > 0) return 1;
      const int key = wparam == kKeyApplications ? title::kKeyEscape : static_cast<int>(wparam);
      // While a script menu is active, up and down do not move the title's cursor; other keys
      // still reach it.
      const bool menu_keys = ScriptMenus().active && (key == title::kKeyUp || key == title::kKeyDown);
      if (!menu_keys) {
        title_cursor_host_t host;
        view.Cursor().HandleKey(host, s.pointer.x, s.pointer.y, key);
      }
      return 1;
    }
    case WM_MOUSEMOVE: {
      s.pointer = POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam))),
                        static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam)))};
      NoteOutcome(view.MouseMove(s.pointer.x, s.pointer.y));
      const int hovered = view.Hovered();
      const bool clickable = hovered != -1 && view.Buttons()[static_cast<std::size_t>(hovered)].Clickable();
      SetCursorType(clickable ? 2 : 1);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (s.mouse_lock > 0) return 1;
      NoteOutcome(view.LeftDown(s.pointer.x, s.pointer.y));
      return 0;
    case WM_LBUTTONUP:
      // Not held back by the lock: a release has to clear the pressed button, and without an
      // accepted press LeftUp finds no click.
      NoteOutcome(view.LeftUp(s.pointer.x, s.pointer.y));
      return 0;
    case WM_RBUTTONDOWN:
      // As for the left button: a press that ended what the title handed the screen to (a right
      // click that closed a gallery picture) reaches no button.
      if (s.mouse_lock > 0) return 1;
      NoteOutcome(view.RightDown(s.pointer.x, s.pointer.y));
      return 0;
    case WM_RBUTTONUP:
      view.RightUp();
      return 0;
    case kContextMenu:
      // The window menu's pop-up of saved games, as an in-game menu over the title.
      OpenTitleContextMenu();
      return 0;
    default:
      return 1;
  }
}

void ReleaseTitleScreen() {
  title_state_t& s = TitleState();
  if (CTitleProcess* p = s.process) {
    // Cleared before Release, so the shared state does not point at a process on its way out.
    s.process = nullptr;
    p->Release();
  }
  DeleteTitleBalloon();
  CloseTitleItemMenu();
  s.view.reset();
  // Left set, it would end the next title process at its first update with a view.
  s.exit_requested = false;
  s.mouse_lock = 0;
  ReleaseTitleTextures();
}
