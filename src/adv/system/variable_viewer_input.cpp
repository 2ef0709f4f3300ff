#include "adv/system/variable_viewer_input.h"

#include "adv/system/variable_viewer.h"
#include "app/shell/frame.h"
#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"

namespace {

enum Command : int { kNone, kRowUp, kRowDown, kScreenUp, kScreenDown, kFirst, kLast };

struct ScrollKey {
  int code;
  Command command;
};

constexpr std::array<ScrollKey, VariableViewerInput::kKeyCount> kKeys{{
    {DIK_UP, kRowUp},
    {DIK_NUMPAD8, kRowUp},
    {DIK_DOWN, kRowDown},
    {DIK_NUMPAD2, kRowDown},
    {DIK_PRIOR, kScreenUp},
    {DIK_NEXT, kScreenDown},
    {DIK_HOME, kFirst},
    {DIK_END, kLast},
}};

constexpr int kWheelRows = 3;  // rows a notch of the wheel moves

// Before the other input steps (the script menus, the widgets) and the processes read the poll.
constexpr int kInputOrder = 0;

bool Inside(const RECT& box, const POINT& at) {
  return at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom;
}

void Run(VariableViewer& viewer, Command command, std::size_t shown) {
  ListScroll& scroll = viewer.scroll();
  const std::size_t count = viewer.rows().size();
  const auto screen = static_cast<long long>(shown);
  switch (command) {
    case kRowUp:
      scroll.By(-1, count, shown);
      break;
    case kRowDown:
      scroll.By(1, count, shown);
      break;
    case kScreenUp:
      scroll.By(-screen, count, shown);
      break;
    case kScreenDown:
      scroll.By(screen, count, shown);
      break;
    case kFirst:
      scroll.To(0, count, shown);
      break;
    case kLast:
      scroll.To(count, count, shown);
      break;
    case kNone:
      break;
  }
}

}  // namespace

void VariableViewerInput::Take(VariableViewer& viewer, DIApplication& in, double dt,
                               const VariableViewerLayout& layout) {
  const bool over = viewer.IsOpen() && Inside(layout.box, in.pointer);
  // A key pressed over the box is the viewer's while it is held, also once the pointer has left
  // the box or the viewer has closed: the game never sees it pressed, nor let go in between.
  Command command = kNone;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const int code = kKeys[i].code;
    if (!in.KeyDown(code)) {
      owned_[i] = false;
      continue;
    }
    if (!owned_[i] && over && in.KeyTrigger(code)) owned_[i] = true;
    if (!owned_[i]) continue;
    command = kKeys[i].command;
    in.keyState[code] = 0;
    in.prevKeyState[code] = 0;
  }
  if (!viewer.IsOpen()) command = kNone;
  Run(viewer, static_cast<Command>(repeat_.Step(dt, command, in.keyRepeatDelay, in.keyRepeatInterval)), layout.shown);

  if (!over) {
    wheel_ = 0;
    return;
  }
  if (in.wheelMove == 0) return;
  wheel_ += in.wheelMove;
  in.wheelTotal -= in.wheelMove;
  in.wheelMove = 0;
  const long notches = wheel_ / DIApplication::kWheelNotch;
  wheel_ %= DIApplication::kWheelNotch;
  // Away from the player the list moves towards its first row.
  viewer.scroll().By(-static_cast<long long>(notches) * kWheelRows, viewer.rows().size(), layout.shown);
}

void TakeVariableViewerInputEachFrame() {
  static VariableViewerInput input;
  shell::FrameServices().advance.add(kInputOrder, [](double dt) {
    VariableViewer& viewer = TheVariableViewer();
    input.Take(viewer, DIApplication::Instance(), dt,
               LayOutVariableViewer(viewer.rows().size(), ScreenWidth, ScreenHeight));
  });
}
