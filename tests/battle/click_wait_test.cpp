// Click waits and the operation guide: the decide and cancel inputs with their sounds (mouse
// buttons only while the input device mode bits are 0), F2 for the manual alone, input taken
// earlier, the time limit, teardown; the guide table's layout at scale 1 on 1280x720, its line
// widths, the squeeze of wide cell texts, and its fades by the clock.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/clock/clock.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/click_wait.h"
#include "battle/interface/manual_draw.h"
#include "battle/puppet/events.h"
#include "core/input.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "device/line/d3dx_line.h"
#include "interface_fixture.h"
#include "platform/d3d9/null_backend.h"

namespace click_wait_test {

using namespace sorvane;
using namespace sorvane::Interface;

// The device's input owner with its flags word (the mode bits are bits 16 and 17).
struct owner_source_t final : input::source_t {
  // Held keys as the input queries see them, 0x80 meaning down; the fade test holds Ctrl through
  // it. Presses for the click waits go into DIApplication's arrays instead.
  std::uint8_t bytes[256] = {};
  std::uint32_t flags = 0;
  const std::uint8_t* keys() const override { return bytes; }
  bool pad_button_down(int) const override { return false; }
  bool has_owner() const override { return true; }
  std::uint32_t owner_flags() const override { return flags; }
};

// DIApplication is a single instance that outlives each test. The previous states are zeroed along
// with the current ones because a press counts only when the key was up before.
void clear_input() {
  DIApplication& input = DIApplication::Instance();
  std::memset(input.keyState, 0, sizeof input.keyState);
  std::memset(input.prevKeyState, 0, sizeof input.prevKeyState);
  std::memset(input.mouseButton, 0, sizeof input.mouseButton);
  std::memset(input.prevMouseButton, 0, sizeof input.prevMouseButton);
  std::memset(input.padButton, 0, sizeof input.padButton);
  std::memset(input.prevPadButton, 0, sizeof input.prevPadButton);
}

enum class device_t { key, pad, mouse };

// Sets the current state alone, so after clear_input the key counts as newly pressed. It stays
// down until the next clear_input; code is an index into the chosen device's array.
void press(device_t device, int code) {
  DIApplication& input = DIApplication::Instance();
  switch (device) {
    case device_t::key:
      input.keyState[code] = DIApplication::kDown;
      break;
    case device_t::pad:
      input.padButton[code] = DIApplication::kDown;
      break;
    case device_t::mouse:
      input.mouseButton[code] = DIApplication::kDown;
      break;
  }
}

class ClickWait : public interface_test::interface_test_t {
 protected:
  ClickWait() {
    clear_input();
    input::reset_for_tests();
    input::set_source(&source);
    puppet::set_cue_player([this](const std::string& cue, float volume) {
      // The volume is added only when it differs from 1, so an expected plain "se001" also checks
      // that the cue played at full volume.
      cues.push_back(cue + (volume == 1.0f ? "" : " " + std::to_string(volume)));
    });
  }
  ~ClickWait() override {
    // Waits still pending go first: their callbacks point into this object, whose members are gone
    // by the time the base class is destroyed.
    core.suicides().clear();
    puppet::set_cue_player(nullptr);
    input::set_source(nullptr);
    input::reset_for_tests();
    clear_input();
  }
  // The default limit of 1e300 seconds never runs out in a test. Callers may drop the returned
  // pointer and keep a weak one, since the core owns the wait until it ends or suicides() is
  // cleared.
  std::shared_ptr<click_wait_t> wait(double time_left = 1e300, click_wait_t::filter_t filter = nullptr) {
    return pre_shared::make_shared<click_wait_t>(
        core, [this] { ++done; }, std::move(filter), time_left);
  }
  // One frame of input with fresh input (or input an earlier node took).
  void input_frame(bool fresh = true) {
    inputter::state_t state;
    state.fresh = fresh ? 1 : 0;
    core.inputters().input_all(state);
    // A node that uses the input clears fresh for those after it. When the frame starts with fresh
    // false, taken is true whatever the waits do, so it tells something only after a fresh frame.
    taken = state.fresh == 0;
  }

  owner_source_t source;
  std::vector<std::string> cues;
  // Counts the runs of on_done, over all waits of the test.
  int done = 0;
  bool taken = false;
};

TEST_F(ClickWait, DecideAndCancelInputsWithTheirSounds) {
  struct case_t {
    device_t device;
    int code;
    const char* mode0;  // the sound with mode bits 0 ("" nothing)
    const char* mode1;  // with mode bits 1
  };
  // Key and pad rows expect the same in both modes, while the mouse rows fall silent in mode 1.
  // The last four rows are inputs that must neither end the wait nor use up the frame's input.
  const case_t cases[] = {
      {device_t::key, 0x1C, "se001", "se001"},
      {device_t::key, 0x9C, "se001", "se001"},
      {device_t::pad, 0, "se001", "se001"},
      {device_t::mouse, 0, "se001", ""},
      {device_t::mouse, 3, "se001", ""},
      {device_t::key, 0x01, "se002", "se002"},
      {device_t::key, 0x0E, "se002", "se002"},
      {device_t::key, 0x39, "se002", "se002"},
      {device_t::pad, 1, "se002", "se002"},
      {device_t::mouse, 1, "se002", ""},
      {device_t::mouse, 2, "se002", ""},
      {device_t::key, 0x3C, "", ""},
      {device_t::key, 0x1E, "", ""},
      {device_t::mouse, 4, "", ""},
      {device_t::pad, 2, "", ""},
  };
  for (const case_t& c : cases) {
    for (const std::uint32_t mode : {0u, 1u}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.device)) + " " + std::to_string(c.code) + " mode " +
                   std::to_string(mode));
      // Mode 1 sets bit 16, the lower of the two mode bits.
      source.flags = mode << 16;
      cues.clear();
      done = 0;
      const std::string expected = mode == 0 ? c.mode0 : c.mode1;
      std::weak_ptr<click_wait_t> weak = wait();
      // The round before left its input in the previous states as well, so without this the same
      // code would count as held and not as pressed.
      clear_input();
      press(c.device, c.code);
      input_frame();
      if (expected.empty()) {
        EXPECT_TRUE(cues.empty());
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(taken);
        ASSERT_FALSE(weak.expired());
        EXPECT_TRUE(weak.lock()->owned());
        // Ends the wait that is still pending, which would otherwise also receive the frame of the
        // held-key check below.
        core.suicides().clear();
      } else {
        EXPECT_EQ(cues, std::vector<std::string>{expected});
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(taken);
        // Kept until the core's next advance releases its deferred objects.
        ASSERT_FALSE(weak.expired());
        EXPECT_FALSE(weak.lock()->owned());
        // Does by hand what the core's advance would do, to show that nothing else still holds the
        // finished wait.
        core.kept_objects().clear();
        EXPECT_TRUE(weak.expired());
      }
      // A key still held is not pressed anew.
      std::weak_ptr<click_wait_t> next = wait();
      // With current and previous states equal, the next frame sees the input as down in both,
      // which is how a held key looks.
      std::memcpy(DIApplication::Instance().prevKeyState, DIApplication::Instance().keyState, 256);
      std::memcpy(DIApplication::Instance().prevMouseButton, DIApplication::Instance().mouseButton, 8);
      std::memcpy(DIApplication::Instance().prevPadButton, DIApplication::Instance().padButton, 128);
      cues.clear();
      input_frame();
      EXPECT_TRUE(cues.empty());
      core.suicides().clear();
    }
  }
}

TEST_F(ClickWait, FTwoDecidesOnlyForTheManual) {
  std::weak_ptr<click_wait_t> plain = wait();
  press(device_t::key, manual_t::key_f2);
  input_frame();
  EXPECT_TRUE(cues.empty());
  EXPECT_TRUE(plain.lock()->owned());
  core.suicides().clear();

  std::weak_ptr<manual_t> manual = ui.manual([this] { ++done; });
  ASSERT_FALSE(manual.expired());
  EXPECT_EQ(manual.lock()->drawer->order().priority(), 0x7fff800d);
  // The cast picks the priority as an input node, not the drawing priority checked above. As a
  // signed number 0x80000003 is -2147483645, three above the lowest possible value.
  EXPECT_EQ(static_cast<inputter::node_t&>(*manual.lock()).priority(), static_cast<std::int32_t>(0x80000003u));
  // F2 is still down from the press above and was never copied to the previous state, so it counts
  // as a new press again for the manual.
  input_frame();
  EXPECT_EQ(cues, std::vector<std::string>{"se001"});
  EXPECT_EQ(done, 1);
  core.kept_objects().clear();
  EXPECT_TRUE(manual.expired());

  // Escape closes it too, with the cancel sound; on_done runs all the same.
  cues.clear();
  clear_input();
  manual = ui.manual([this] { ++done; });
  press(device_t::key, 0x01);
  input_frame();
  EXPECT_EQ(cues, std::vector<std::string>{"se002"});
  EXPECT_EQ(done, 2);
}

TEST_F(ClickWait, InputTakenEarlierIsIgnored) {
  std::weak_ptr<click_wait_t> waiting = wait();
  press(device_t::key, 0x1C);
  input_frame(false);
  EXPECT_TRUE(cues.empty());
  EXPECT_TRUE(waiting.lock()->owned());
}

TEST_F(ClickWait, AFilterAnsweringFalseEndsTheWaitWithoutItsCallbackEvenOnTakenInput) {
  struct case_t {
    bool answer, fresh;
    bool waits;         // still waiting after the frame
    const char* sound;  // "" none
    int done;
  };
  // The filter is asked once per frame, before it matters whether the input is fresh. False ends
  // the wait silently in both cases; true lets the usual rules apply, so taken input leaves it
  // waiting.
  const case_t cases[] = {
      {false, false, false, "", 0},
      {false, true, false, "", 0},
      {true, true, false, "se001", 1},
      {true, false, true, "", 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.fresh));
    cues.clear();
    done = 0;
    int asked = 0;
    std::weak_ptr<click_wait_t> waiting = wait(1e300, [&](const inputter::state_t&) { return ++asked, c.answer; });
    press(device_t::key, 0x1C);
    input_frame(c.fresh);
    EXPECT_EQ(asked, 1);
    // A finished wait may be gone already or merely be kept without an owner, so expiry is tested
    // before lock() is used.
    EXPECT_EQ(!waiting.expired() && waiting.lock()->owned(), c.waits);
    EXPECT_EQ(cues, c.sound[0] ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    EXPECT_EQ(done, c.done);
    core.suicides().clear();
    core.kept_objects().clear();
    clear_input();
  }
}

TEST_F(ClickWait, TheTimeLimitEndsTheWaitOnTheFrontCoreOnly) {
  std::weak_ptr<click_wait_t> timed = wait(0.25);
  step(0.1);
  step(0.1);
  EXPECT_TRUE(timed.lock()->owned());
  // The step is built by hand to get front false. After two steps of 0.1 about 0.05 of the limit
  // is left; this one takes it below zero, but the wait may end only on the next step in front.
  advancer::step_t behind;
  behind.dt = behind.running_dt = 0.1;
  behind.running = true;
  behind.front = false;
  core.advancers().advance_all(behind);
  EXPECT_TRUE(timed.lock()->owned());
  EXPECT_LE(timed.lock()->time_left, 0.0);
  step(0.1);
  EXPECT_FALSE(!timed.expired() && timed.lock()->owned());
  EXPECT_EQ(done, 1);
  // Running out of time calls on_done like a decision would, but plays no sound.
  EXPECT_TRUE(cues.empty());
}

TEST_F(ClickWait, TeardownEndsAWaitWithoutSoundOrCallback) {
  std::weak_ptr<click_wait_t> waiting = wait();
  std::weak_ptr<manual_t> manual = ui.manual([this] { ++done; });
  // Clearing suicides() drops the owning references, so both objects die here without passing
  // through the path that plays a cue and calls on_done.
  core.suicides().clear();
  EXPECT_TRUE(waiting.expired());
  EXPECT_TRUE(manual.expired());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(cues.empty());
}

// The guide table at a display scale on a game rectangle, on the null device.
class GuideTable : public ::testing::Test {
 protected:
  // ScreenScale and GameRect are globals, so their values are saved here and put back by the
  // destructor. The null backend lets the device be created without real graphics hardware.
  GuideTable() {
    saved_scale_ = ScreenScale;
    saved_rect_ = GameRect;
    ScreenScale = 1.0;
    GameRect = RECT{0, 0, 1280, 720};
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    EXPECT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    clock::SetClockSource(&clock_);
    input::reset_for_tests();
    input::set_source(&source_);
  }
  ~GuideTable() override {
    // The input and clock sources are members of this object, so both are unhooked before they are
    // destroyed.
    input::set_source(nullptr);
    input::reset_for_tests();
    clock::SetClockSource(nullptr);
    ScreenScale = saved_scale_;
    GameRect = saved_rect_;
  }
  struct test_clock_t final : clock::ClockSource {
    // Moves only when a test adds to it, which makes the fade values below exact.
    double seconds = 100.0;
    double Seconds() override { return seconds; }
  };
  test_clock_t clock_;
  owner_source_t source_;
  D3DApplication app_;
  double saved_scale_ = 1.0;
  RECT saved_rect_{};
};

TEST_F(GuideTable, LayoutAtScaleOneOnTheFullScreen) {
  // NaN asks for the default placement, and a period of 0 shows the table at once. The size is 200
  // + 3 * 275 = 1025 by 11 * 40 = 440. Across, half of the remaining 255 is 127.5, rounded to 128;
  // down, 154 lies somewhat below the centred 140.
  manual_draw_t table(std::numeric_limits<float>::quiet_NaN(), 0.0);
  EXPECT_EQ(table.left, 128.0f);
  EXPECT_EQ(table.top, 154.0f);
  EXPECT_EQ(table.right, 1153.0f);
  EXPECT_EQ(table.bottom, 594.0f);
  EXPECT_EQ(table.inner.left, 128);
  EXPECT_EQ(table.inner.bottom, 594);
  ASSERT_NE(table.lines.line(0), nullptr);
  ASSERT_NE(table.lines.line(1), nullptr);
  EXPECT_EQ(table.lines.line(0)->GetWidth(), 3.0f);
  EXPECT_EQ(table.lines.line(1)->GetWidth(), 1.0f);
  // Grids of 3 vertical and 10 horizontal lines, each list one zigzag.
  ASSERT_EQ(table.grid[0].size(), 6u);
  ASSERT_EQ(table.grid[1].size(), 20u);
  // Each line starts on the side where the one before ended, so a single strip draws them all and
  // the connecting pieces run along the table's edge.
  const std::vector<D3DXVECTOR2> vertical{{328, 154}, {328, 594}, {603, 594}, {603, 154}, {878, 154}, {878, 594}};
  EXPECT_EQ(table.grid[0], vertical);
  EXPECT_EQ(table.grid[1][0], D3DXVECTOR2(128, 194));
  // Horizontal lines lie 40 apart from 194 on. Point 3 ends the second line, drawn from right to
  // left, hence x = 128; point 19 ends the tenth at 194 + 9 * 40 = 554.
  EXPECT_EQ(table.grid[1][3], D3DXVECTOR2(128, 234));
  EXPECT_EQ(table.grid[1][19], D3DXVECTOR2(128, 554));
  EXPECT_EQ(table.outline.size(), 5u);
  // Three panels, shown at once.
  ASSERT_EQ(table.vertices.size(), 12u);
  // Two triangles for each panel of four vertices: n, n+1, n+2 and n+2, n+3, n.
  EXPECT_EQ(table.indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
  // The top byte is the opacity: 0xB3 is 179, about 0.7 of 255, and the fade scales it.
  EXPECT_EQ(table.vertices[0].colour, 0xB300000Eu);
  EXPECT_EQ(table.vertices[4].colour, 0xB3113172u);
  EXPECT_EQ(table.vertices[8].colour, 0xB3222121u);
  // The first panel reaches the first horizontal grid line at 194, and the second the first
  // vertical one at 328.
  EXPECT_EQ(table.vertices[2].y, 194.0f);
  EXPECT_EQ(table.vertices[5].x, 328.0f);
  EXPECT_EQ(table.alpha, 1.0);
  EXPECT_FALSE(table.fading);
  EXPECT_EQ(table.text_colour, 0xFFFFFFFFu);

  // Placement 0 stands at the top; scale 1.5 on a 1920x1080 rectangle doubles nothing but the scale.
  manual_draw_t top(0.0f, 0.0);
  EXPECT_EQ(top.top, 0.0f);
  ScreenScale = 1.5;
  GameRect = RECT{0, 0, 1920, 1080};
  manual_draw_t large(std::numeric_limits<float>::quiet_NaN(), 0.0);
  // A column is rounded before it is multiplied: 275 * 1.5 = 412.5 becomes 413, so the width is
  // 1539 and not 1537.5 rounded.
  EXPECT_EQ(large.width, 300 + 3 * 413);
  EXPECT_EQ(large.height, 11 * 60);
  EXPECT_EQ(large.lines.line(0)->GetWidth(), 5.0f);
  EXPECT_EQ(large.lines.line(1)->GetWidth(), 1.0f);
}

TEST(GuideText, WideTextsAreSqueezedIntoTheirCells) {
  struct case_t {
    float cell, text, sx, sy;
  };
  for (const case_t c :
       {case_t{275, 300, 0.8892f, 0.9430f}, case_t{275, 100, 1, 1}, case_t{200, 0, 1, 1}, case_t{275, 266.75f, 1, 1}}) {
    SCOPED_TRACE(c.text);
    // A text may fill 97% of its cell: 275 * 0.97 = 266.75, and 266.75 / 300 gives 0.8892 across.
    // The height shrinks by the square root, 0.9430, so squeezed letters look less flat. A width
    // of exactly 266.75 stays unscaled, as does 0.
    const D3DXVECTOR2 scale = guide_text_scale(c.cell, c.text);
    EXPECT_NEAR(scale.x, c.sx, 1e-4);
    EXPECT_NEAR(scale.y, c.sy, 1e-4);
  }
}

TEST_F(GuideTable, FadesInByTheClockFasterWhileSkipIsHeldAndOut) {
  // Placement 0.5 and a fade of half a second, so alpha changes by 2 per second.
  manual_draw_t table(0.5f, 0.5);
  EXPECT_TRUE(table.fading);
  EXPECT_EQ(table.alpha, 0.0);
  EXPECT_EQ(table.vertices[0].colour, 0x0000000Eu);
  EXPECT_EQ(table.text_colour, 0x00FFFFFFu);
  EXPECT_TRUE(table.step());  // the first step starts the clock
  clock_.seconds += 0.25;
  EXPECT_TRUE(table.step());
  EXPECT_NEAR(table.alpha, 0.5, 1e-6);
  // 0.5 * 255 = 127.5 is cut to 127. The panel's share is 0.7 * 0.5 * 255 = 89.25, cut to 0x59.
  EXPECT_EQ(table.text_colour >> 24, 127u);
  EXPECT_EQ(table.vertices[0].colour >> 24, 0x59u);
  clock_.seconds += 0.25;
  table.step();
  EXPECT_EQ(table.alpha, 1.0);
  EXPECT_FALSE(table.fading);

  // Fading out: shown cleared, half a second at 2 per second, then the step reports the end.
  table.shown = false;
  table.fading = true;
  // NaN means the clock has not started, so the next step only notes the time. The old time left
  // in place would count towards the fade.
  table.last_time = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(table.step());
  clock_.seconds += 0.3;
  EXPECT_TRUE(table.step());
  // 0.3 s at 2 per second takes 0.6 off; the remaining 0.4 goes in the next 0.2 s, when step
  // returns false.
  EXPECT_NEAR(table.alpha, 0.4, 1e-6);
  clock_.seconds += 0.2;
  EXPECT_FALSE(table.step());
  EXPECT_EQ(table.alpha, 0.0);

  // With Ctrl held the same fade takes a tenth of a second.
  manual_draw_t skipped(0.5f, 0.5);
  source_.bytes[input::key_lcontrol] = 0x80;
  // This first step only starts the clock. From then on alpha rises by 10 per second instead of 2,
  // so 0.05 s gives 0.5.
  skipped.step();
  clock_.seconds += 0.05;
  skipped.step();
  EXPECT_NEAR(skipped.alpha, 0.5, 1e-6);
  // Slightly more than 0.05, so that rounding in the added times cannot leave alpha just short of
  // 1.
  clock_.seconds += 0.0500001;
  skipped.step();
  EXPECT_EQ(skipped.alpha, 1.0);
  EXPECT_FALSE(skipped.fading);

  // A period of 1/60 s is no fade.
  manual_draw_t at_once(0.5f, 1.0 / 60.0);
  EXPECT_FALSE(at_once.fading);
  EXPECT_EQ(at_once.alpha, 1.0);
}

}  // namespace click_wait_test
