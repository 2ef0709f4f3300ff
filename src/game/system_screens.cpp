#include "game/system_screens.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "app/shell/dialog_box.h"

#include "app/shell/messages.h"
#include "core/codepage.h"
#include "core/scene/core_host.h"
#include "system/core_link.h"
#include "system/message_box.h"
#include "system/system_screens_start.h"
#include "system/system_services.h"

namespace {

menu_core_host_t& core_host() {
  static menu_core_host_t host;
  return host;
}

// The window of SDL: the system dialog of a box that cannot be shown in the game (a failure while
// closing, a movie), and hiding the window the device draws into (none without a display).
class sdl_system_window_t final : public SystemWindow {
 public:
  explicit sdl_system_window_t(bool headless) : headless_(headless) {}
  int ShowDialog(const std::string& text, const std::string& caption, unsigned style) override;
  void Hide() override {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_HideWindow(window);
  }

 private:
  bool headless_;
};

// The texts come in the game's code page; SDL shows UTF-8. The style's default button (its 0x300
// bits, the first button when none) takes Return, and is the answer when no display can show it.
int sdl_system_window_t::ShowDialog(const std::string& text, const std::string& caption, unsigned style) {
  std::vector<message_box_button_t> buttons = MessageBoxButtons(style);
  if (buttons.empty()) buttons.push_back({"ＯＫ", kAnswerOk});
  const std::size_t chosen =
      std::min(buttons.size() - 1, static_cast<std::size_t>((style & kMessageBoxDefaultButtonMask) >> 8));
  if (headless_) return buttons[chosen].id;
  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    data.push_back({i == chosen ? static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) : Uint32{0},
                    buttons[i].id, buttons[i].caption});
  const std::string title = sorvane::NarrowToUtf8(caption);
  const std::string message = sorvane::NarrowToUtf8(text);
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int answer = 0;
  EnableDialogBox(true);
  const bool shown = SDL_ShowMessageBox(&box, &answer) == 0;
  EnableDialogBox(false);
  return shown ? answer : MessageBoxCancelAnswer(style);
}

}  // namespace

void InstallSystemScreens(bool headless) {
  sorvane::core::set_host(&core_host());
  InstallCoreNotification();
  static sdl_system_window_t window(headless);
  window = sdl_system_window_t(headless);
  SystemWindowSlot().Use(&window);

  StartSystemScreens();
}

void RemoveSystemScreens() {
  StopSystemScreens();
  SystemWindowSlot().Use(nullptr);
  sorvane::core::set_host(nullptr);
}
