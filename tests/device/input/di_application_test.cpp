/*
 * Feeds hand-made input events to the input state and checks what a frame would read after Poll.
 * Events gather between polls; Poll turns them into key, button, wheel, pointer and stick values,
 * and a trigger is a press that is new in that poll. Refresh and the removal of a pad also act
 * without waiting for a poll. The last test sends an SDL event through the translator, to show
 * that the same state is reached from the window system.
 */
#include "device/input/di_application.h"

#include <gtest/gtest.h>

#include <SDL_events.h>

#include "platform/input/dik_codes.h"
#include "platform/input/sdl_input_translator.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

// Also used for mouse buttons, where the code is the button number, and for ReleaseAll, which
// passes 0.
InputEvent Key(InputEventKind kind, int code) {
  InputEvent e;
  e.kind = kind;
  e.code = code;
  return e;
}

// The meaning of code and value depends on the kind: pad kind and user index for PadAdded, axis
// and raw position for PadAxis, and just the button in code for button events.
InputEvent PadEvent(InputEventKind kind, int pad, int code = 0, int value = 0) {
  InputEvent e;
  e.kind = kind;
  e.pad = pad;
  e.code = code;
  e.value = value;
  return e;
}

class DIApplicationTest : public ::testing::Test {
 protected:
  void Press(int code) { input.FeedEvent(Key(InputEventKind::KeyDown, code)); }
  void Release(int code) { input.FeedEvent(Key(InputEventKind::KeyUp, code)); }
  // The id names the pad in later events, while user_index is what XInputUserIndex reports. Tests
  // give them different numbers so that a mix-up shows.
  void AddPad(int id, int user_index) {
    input.FeedEvent(
        PadEvent(InputEventKind::PadAdded, id, static_cast<int>(sorvane::platform::PadKind::XInput), user_index));
  }
  void Axis(int pad, int axis, int value) { input.FeedEvent(PadEvent(InputEventKind::PadAxis, pad, axis, value)); }

  DIApplication input;
};

TEST_F(DIApplicationTest, LeftAndRightControlAreSeparateCodes) {
  Press(DIK_LCONTROL);
  input.Poll();
  EXPECT_EQ(0x80, input.keyState[0x1D]);
  EXPECT_EQ(0, input.keyState[0x9D]);
  // Both changes arrive before one poll, so that poll must show the right key down and the left
  // one up, while prevKeyState keeps the left one from the poll before.
  Press(DIK_RCONTROL);
  Release(DIK_LCONTROL);
  input.Poll();
  EXPECT_EQ(0, input.keyState[0x1D]);
  EXPECT_EQ(0x80, input.keyState[0x9D]);
  EXPECT_EQ(0x80, input.prevKeyState[0x1D]);
}

TEST_F(DIApplicationTest, PressTriggersInOnePollOnly) {
  Press(DIK_RETURN);
  input.Poll();
  EXPECT_TRUE(input.KeyTrigger(DIK_RETURN));
  EXPECT_TRUE(input.KeyDown(DIK_RETURN));
  input.Poll();  // still held
  EXPECT_FALSE(input.KeyTrigger(DIK_RETURN));
  EXPECT_TRUE(input.KeyDown(DIK_RETURN));
  Release(DIK_RETURN);
  input.Poll();
  EXPECT_FALSE(input.KeyDown(DIK_RETURN));
  // Codes outside 0..255 are never down.
  EXPECT_FALSE(input.KeyTrigger(-1));
  // The values -1 and 256 lie just outside either end of the table and must not be used as an
  // index.
  EXPECT_FALSE(input.KeyTrigger(256));
}

// Press and release both come before the poll. The press is still reported for one poll, or a tap
// shorter than a frame would be lost; the next poll shows the key up.
TEST_F(DIApplicationTest, TapBetweenPollsIsSeenOnce) {
  Press(DIK_SPACE);
  Release(DIK_SPACE);
  input.FeedEvent(Key(InputEventKind::MouseButtonDown, 1));
  input.FeedEvent(Key(InputEventKind::MouseButtonUp, 1));
  input.Poll();
  EXPECT_TRUE(input.KeyTrigger(DIK_SPACE));
  EXPECT_TRUE(input.MouseButtonTrigger(1));
  input.Poll();
  EXPECT_FALSE(input.KeyDown(DIK_SPACE));
  EXPECT_FALSE(input.MouseButtonDown(1));
}

TEST_F(DIApplicationTest, RefreshClearsPendingTriggers) {
  Press(DIK_ESCAPE);
  input.FeedEvent(Key(InputEventKind::MouseButtonDown, 0));
  AddPad(7, 0);
  input.FeedEvent(PadEvent(InputEventKind::PadButtonDown, 7, 1));
  InputEvent wheel;
  wheel.kind = InputEventKind::MouseWheel;
  wheel.value = -120;
  input.FeedEvent(wheel);
  input.Poll();
  ASSERT_TRUE(input.KeyTrigger(DIK_ESCAPE));
  ASSERT_TRUE(input.PadButtonTrigger(1));

  // No poll follows before the checks, so Refresh itself must clear the triggers and the wheel.
  input.Refresh();
  EXPECT_FALSE(input.KeyTrigger(DIK_ESCAPE));
  EXPECT_FALSE(input.MouseButtonTrigger(0));
  EXPECT_FALSE(input.PadButtonTrigger(1));
  EXPECT_EQ(0, input.wheelMove);
  // Held keys stay down; they just do not count as new presses.
  EXPECT_TRUE(input.KeyDown(DIK_ESCAPE));
  EXPECT_TRUE(input.PadButtonDown(1));

  // A press fed before the refresh is consumed by it as well.
  Press(DIK_A);
  // This press has not been polled yet. Refresh must take it in, or the next poll would report it
  // as new.
  input.Refresh();
  input.Poll();
  EXPECT_FALSE(input.KeyTrigger(DIK_A));
}

TEST_F(DIApplicationTest, WheelNotchReads120AndResetsNextPoll) {
  EXPECT_EQ(60, input.wheelStep);
  EXPECT_EQ(59, input.wheelReload);
  InputEvent wheel;
  wheel.kind = InputEventKind::MouseWheel;
  wheel.value = 120;
  input.FeedEvent(wheel);
  input.Poll();
  EXPECT_EQ(120, input.wheelMove);
  input.Poll();
  EXPECT_EQ(0, input.wheelMove);
  // Two notches down in one frame add up.
  wheel.value = -120;
  // The same event fed twice adds up to 2 × -120 = -240 in one poll.
  input.FeedEvent(wheel);
  input.FeedEvent(wheel);
  input.Poll();
  EXPECT_EQ(-240, input.wheelMove);

  input.SetHasWheel(false);
  EXPECT_EQ(0, input.wheelStep);
  EXPECT_EQ(0, input.wheelReload);
}

TEST_F(DIApplicationTest, StickDeadZoneAndRange) {
  AddPad(3, 0);
  // Raw 16384 is 500 on the 1000 scale, and (500 - 240) × 1000 / (1000 - 240) gives 342. Raw 7000
  // and -7800 come to about 213 and -238, inside the dead zone, so they read 0.
  struct Case {
    int raw;
    LONG stick;
  };
  // Axis range -1000..1000, dead zone 240: inside reads 0, outside is stretched to the full range.
  const Case cases[] = {
      {0, 0}, {7000, 0}, {-7800, 0}, {32767, 1000}, {-32768, -1000}, {16384, 342},
  };
  for (const auto& c : cases) {
    Axis(3, sorvane::platform::kPadAxisLeftX, c.raw);
    input.Poll();
    EXPECT_EQ(c.stick, input.stickX) << "raw " << c.raw;
  }
  EXPECT_EQ(1000, input.AxisRange());
  // Relies on 16384 being the last case in the table, as the axis still holds that value here.
  EXPECT_EQ(500, input.padAxis[0]) << "16384 scaled without the dead zone";

  // The direction pad steers while the stick rests.
  Axis(3, sorvane::platform::kPadAxisLeftX, 0);
  input.FeedEvent(PadEvent(InputEventKind::PadButtonDown, 3, sorvane::platform::kPadButtonDpadUp));
  input.Poll();
  EXPECT_EQ(0, input.stickX);
  // Up is negative y, and the direction pad gives the full range.
  EXPECT_EQ(-1000, input.stickY);
}

TEST_F(DIApplicationTest, PadAddedWhileRunningIsSelectedAndRemovalFallsBack) {
  input.Poll();
  EXPECT_FALSE(input.PadPresent());
  EXPECT_EQ(-1, input.XInputUserIndex());

  AddPad(11, 2);
  input.Poll();
  EXPECT_TRUE(input.PadPresent());
  EXPECT_EQ(DIApplication::PAD_XINPUT, input.padType);
  EXPECT_EQ(2, input.XInputUserIndex());

  AddPad(12, 0);
  // Pressed while pad 12 is not selected. Its state is still recorded, so the button reads as down
  // once that pad takes over, with no new event.
  input.FeedEvent(PadEvent(InputEventKind::PadButtonDown, 12, 4));
  input.Poll();
  EXPECT_EQ(2, input.XInputUserIndex()) << "the first pad stays selected";
  EXPECT_FALSE(input.PadButtonDown(4)) << "buttons come from the selected pad only";

  input.FeedEvent(PadEvent(InputEventKind::PadRemoved, 11));
  // Checked before the next poll: the pointer must be cleared as soon as the removal is fed. The
  // poll after it selects the remaining pad.
  EXPECT_EQ(nullptr, input.xinputPad) << "no pointer to a removed pad's record";
  input.Poll();
  EXPECT_EQ(0, input.XInputUserIndex());
  EXPECT_TRUE(input.PadButtonDown(4));

  input.FeedEvent(PadEvent(InputEventKind::PadRemoved, 12));
  input.Poll();
  EXPECT_FALSE(input.PadPresent());
  EXPECT_FALSE(input.PadButtonDown(4));
}

TEST_F(DIApplicationTest, FocusLossReleasesEverything) {
  Press(DIK_LSHIFT);
  input.FeedEvent(Key(InputEventKind::MouseButtonDown, 2));
  input.Poll();
  // No separate up events are fed; this one event must release both the key and the mouse button.
  input.FeedEvent(Key(InputEventKind::ReleaseAll, 0));
  input.Poll();
  EXPECT_FALSE(input.KeyDown(DIK_LSHIFT));
  EXPECT_FALSE(input.MouseButtonDown(2));
}

TEST_F(DIApplicationTest, PointerAndMovement) {
  InputEvent move;
  move.kind = InputEventKind::MouseMove;
  move.x = 100;
  move.y = 50;
  move.dx = 3;
  move.dy = -2;
  input.FeedEvent(move);
  // The second event keeps y at 50. The pointer takes the last position, while movement adds up: 3
  // + 4 = 7 and -2 + 0 = -2.
  move.x = 104;
  move.dx = 4;
  move.dy = 0;
  input.FeedEvent(move);
  input.Poll();
  EXPECT_EQ(104, input.pointer.x);
  EXPECT_EQ(50, input.pointer.y);
  EXPECT_EQ(7, input.mouseMoveX);
  EXPECT_EQ(-2, input.mouseMoveY);
  input.Poll();
  EXPECT_EQ(0, input.mouseMoveX);
}

// The window-system path end to end: an SDL key event through the translator into the key state.
TEST_F(DIApplicationTest, SdlKeyEventReachesKeyState) {
  // Passes translated events straight to the input state. It holds only a reference, so the state
  // must outlive it.
  struct InputStateSink final : sorvane::platform::InputEventSink {
    explicit InputStateSink(DIApplication& state) : state(state) {}
    void Feed(const InputEvent& e) override { state.FeedEvent(e); }
    DIApplication& state;
  } sink(input);
  sorvane::platform::SdlInputTranslator translator(sink);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  translator.Translate(e);
  input.Poll();
  EXPECT_EQ(0x80, input.keyState[0x1D]);
  EXPECT_EQ(0, input.keyState[0x9D]);
  EXPECT_TRUE(input.KeyTrigger(0x1D));
  input.Poll();
  EXPECT_FALSE(input.KeyTrigger(0x1D));
}

}  // namespace
