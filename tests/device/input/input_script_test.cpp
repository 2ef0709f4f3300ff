/*
 * Runs small input scripts against a made-up clock and compares what comes out with exact strings.
 * Parse turns the text into a script, or fails with a message; Feed is then called once per frame
 * with the frame number and the time, and hands out what has come due. Device events and window
 * messages go to two separate sinks, which here append to one list, so the order between both
 * kinds is checked too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/input/input_script.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

// Both sinks capture this, so a Fed must outlive every call made through them.
struct Fed {
  std::vector<std::string> items;
  InputScript::InputSink input() {
    return [this](const InputEvent& e) {
      items.push_back(std::to_string(int(e.kind)) + ":" + std::to_string(e.code) + ":" + std::to_string(e.value) + ":" +
                      std::to_string(e.x) + "," + std::to_string(e.y));
    };
  }
  InputScript::MessageSink message() {
    return [this](UINT m, WPARAM w, LPARAM l) {
      items.push_back("msg" + std::to_string(m) + ":" + std::to_string(w) + (l ? ":" + std::to_string(l) : ""));
    };
  }
};

TEST(InputScript, EventsArriveAtTheirFrameOrTime) {
  std::string error;
  auto script = InputScript::Parse(
      "# a run\n"
      "2 key press 0x1C\n"
      "0.05s wheel -1\n"
      "3 click 640 360\n"
      "3 char a\n"
      "5 resize 960 540\n"
      "5 focus lost\n"
      "5 focus gained\n"
      "5 close\n",
      &error);
  ASSERT_TRUE(script) << error;
  Fed fed;
  auto feed = [&](long frame, double time) {
    fed.items.clear();
    script->Feed(frame, time, fed.input(), fed.message());
    return fed.items;
  };
  const std::string key_down = std::to_string(int(InputEventKind::KeyDown)) + ":28:0:0,0";
  // 0x1C is 28; a press is a down at its own frame and an up at the next.
  const std::string key_up = std::to_string(int(InputEventKind::KeyUp)) + ":28:0:0,0";
  EXPECT_TRUE(feed(1, 0.0).empty());
  EXPECT_EQ(feed(2, 1 / 30.0), (std::vector<std::string>{key_down}));
  std::vector<std::string> third = feed(3, 2 / 30.0);  // the press ends; wheel (time 0.05) and click arrive
  ASSERT_EQ(third.size(), 5u);
  EXPECT_EQ(third[0], key_up);
  // Due at 0.05 s, the wheel line waits through frame 2 (0.033 s) and comes at frame 3 (0.067 s).
  // One notch down is -120.
  EXPECT_EQ(third[1], std::to_string(int(InputEventKind::MouseWheel)) + ":0:-120:0,0");
  EXPECT_EQ(third[2], std::to_string(int(InputEventKind::MouseMove)) + ":0:0:640,360");
  EXPECT_EQ(third[4], "msg258:97");
  EXPECT_EQ(feed(4, 3 / 30.0),
            (std::vector<std::string>{std::to_string(int(InputEventKind::MouseButtonUp)) + ":0:0:640,360"}));
  EXPECT_FALSE(script->Finished());
  // The size change is WM_SIZE with the height in the high word; the focus is WM_ACTIVATE, 0 lost.
  EXPECT_EQ(feed(5, 4 / 30.0),
            (std::vector<std::string>{"msg5:0:" + std::to_string((540 << 16) | 960), "msg6:0", "msg6:1", "msg16:0"}));
  EXPECT_TRUE(script->Finished());
}

TEST(InputScript, BadLinesAreReportedWithTheirNumber) {
  const char* cases[][2] = {
      {"1 key down 300\n", "line 1: bad key code"},
      {"\n\nx key down 1\n", "line 3: bad frame x"},
      {"1 jump\n", "line 1: unknown event jump"},
      {"1 mouse down sideways\n", "line 1: bad mouse button"},
      {"-1s close\n", "line 1: bad time -1s"},
      {"1 resize 960\n", "line 1: bad window size"},
      {"1 resize 0 540\n", "line 1: bad window size"},
      {"1 resize 960 40000\n", "line 1: bad window size"},
      {"1 focus\n", "line 1: focus takes lost or gained"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c[0], &error));
    EXPECT_EQ(error, c[1]);
  }
}

}  // namespace
