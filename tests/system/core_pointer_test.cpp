// The pointer the scene cores get from the installed core host: the shell's pointer in client
// pixels, whether it lies on the client area (also beside the letter-boxed game on a wide window),
// and the wheel's movements added up over the polls.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/screen_geometry.h"
#include "core/scene/core.h"
#include "core/scene/inputter.h"
#include "device/input/di_application.h"
#include "system/core_link.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

struct cursor_logger_t : sorvane::inputter::node_t {
  void input(sorvane::inputter::state_t& state) override { cursors.push_back(state.cursor); }
  std::vector<sorvane::input::input_t::cursor_t> cursors;
};

class CorePointer : public ::testing::Test {
 protected:
  CorePointer() { sorvane::core::set_host(&host_); }
  ~CorePointer() override {
    sorvane::core::set_host(nullptr);
    SetClientSize(kVirtualWidth, kVirtualHeight);
    feed({InputEventKind::MouseMove});
    DIApplication::Instance().Poll();
  }

  static void feed(InputEvent event) { DIApplication::Instance().FeedEvent(event); }
  static void move_to(int x, int y) {
    InputEvent move{InputEventKind::MouseMove};
    move.x = x;
    move.y = y;
    feed(move);
  }
  // One frame: the device polls, then the core's sub-step hands the input to its nodes.
  sorvane::input::input_t::cursor_t frame() {
    DIApplication::Instance().Poll();
    core_.advance(1.0 / 60.0);
    return logger_->cursors.back();
  }

  menu_core_host_t host_;
  sorvane::core::core_t core_;
  std::shared_ptr<cursor_logger_t> logger_ = [this] {
    auto logger = std::make_shared<cursor_logger_t>();
    core_.inputters().push(logger);
    return logger;
  }();
};

TEST_F(CorePointer, TheCoresGetThePointerInClientPixelsAndWhetherItLiesOnTheClientArea) {
  struct case_t {
    const char* name;
    int width, height;  // the client area
    int x, y;
    bool inside;
  };
  const case_t cases[] = {
      {"on the game", 1280, 720, 300, 200, true},
      {"the last pixel", 1280, 720, 1279, 719, true},
      {"left of the window", 1280, 720, -5, 10, false},
      {"below the window", 1280, 720, 100, 720, false},
      {"on the border beside the game of a wide window", 1920, 720, 100, 300, true},
      {"beyond the 1280 x 720 design on a large window", 1920, 1080, 1500, 1000, true},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    SetClientSize(c.width, c.height);
    move_to(c.x, c.y);
    const sorvane::input::input_t::cursor_t cursor = frame();
    EXPECT_EQ(cursor.x, c.x);
    EXPECT_EQ(cursor.y, c.y);
    EXPECT_EQ(cursor.inside, c.inside);
  }
}

TEST_F(CorePointer, TheWheelCounterAddsUpTheMovesOfEveryPoll) {
  const int start = frame().wheel;
  InputEvent notch{InputEventKind::MouseWheel};
  notch.value = -DIApplication::kWheelNotch;
  feed(notch);
  EXPECT_EQ(frame().wheel, start - 120) << "a notch toward the user";
  EXPECT_EQ(frame().wheel, start - 120) << "a poll without wheel movement keeps the count";
  notch.value = DIApplication::kWheelNotch;
  feed(notch);
  feed(notch);
  EXPECT_EQ(frame().wheel, start + 120);
}

}  // namespace
