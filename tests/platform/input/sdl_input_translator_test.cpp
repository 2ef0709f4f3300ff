/*
 * Checks two stages of keyboard, mouse and controller input: the table that turns an SDL scancode
 * into the game's key code, and the translator that turns whole SDL events into InputEvents. The
 * table is tested directly, by listed pairs and then over the full scancode range. The translator
 * pushes its results into a RecordingSink, whose vector the tests read and clear between steps.
 * Desktop events are built by hand, while the controller test runs SDL's own queue with a virtual
 * device, so there each change has to be updated and pumped before its events can be read.
 */
#include "platform/input/sdl_input_translator.h"
#include "platform/input/sdl_scancode_table.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/input/dik_codes.h"

namespace {

using sorvane::platform::DikFromSdlScancode;
using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;
using sorvane::platform::SdlInputTranslator;

TEST(SdlScancodeTable, MapsKeysTheGameNamesByNumber) {
  // Several pairs differ only by 0x80: Return is 0x1C and keypad Enter 0x9C, left control 0x1D and
  // right control 0x9D, keypad 8 0x48 and the up arrow 0xC8. A table that lost the high bit would
  // merge these keys.
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_0, 11},           {SDL_SCANCODE_MINUS, 12},
      {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_R, 0x13},
      {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_LCTRL, 0x1D},
      {SDL_SCANCODE_RCTRL, 0x9D},     {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_RSHIFT, 54},      {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_RALT, 184},       {SDL_SCANCODE_LGUI, 219},
      {SDL_SCANCODE_RGUI, 220},       {SDL_SCANCODE_APPLICATION, 221},
      {SDL_SCANCODE_A, 30},           {SDL_SCANCODE_C, 0x2E},
      {SDL_SCANCODE_N, 0x31},         {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_CAPSLOCK, 58},    {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F10, 68},         {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},         {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_KP_2, 0x50},      {SDL_SCANCODE_KP_4, 0x4B},
      {SDL_SCANCODE_KP_6, 0x4D},      {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_UP, 0xC8},        {SDL_SCANCODE_DOWN, 0xD0},
      {SDL_SCANCODE_LEFT, 0xCB},      {SDL_SCANCODE_RIGHT, 0xCD},
      {SDL_SCANCODE_PAGEUP, 0xC9},    {SDL_SCANCODE_PAGEDOWN, 0xD1},
      {SDL_SCANCODE_HOME, 0xC7},      {SDL_SCANCODE_END, 0xCF},
      {SDL_SCANCODE_INSERT, 0xD2},    {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_TAB, 0x0F},       {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const auto& [scancode, code] : cases)
    EXPECT_EQ(code, DikFromSdlScancode(scancode)) << SDL_GetScancodeName(scancode);
  // One below the first scancode and one past the last: out-of-range numbers give 0, the same
  // answer as SDL_SCANCODE_UNKNOWN.
  EXPECT_EQ(0, DikFromSdlScancode(-1));
  EXPECT_EQ(0, DikFromSdlScancode(SDL_NUM_SCANCODES));
}

// Two keys sharing one code would make them indistinguishable in key tables; only keys that are the
// same position on different layouts (or old and new names of one key) may share.
TEST(SdlScancodeTable, DistinctKeysGetDistinctCodes) {
  // Only the first key of each pair is skipped below; its partner is still compared with the rest
  // of the table.
  const std::map<SDL_Scancode, SDL_Scancode> aliases = {
      {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH},
      {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE},
      {SDL_SCANCODE_SYSREQ, SDL_SCANCODE_PRINTSCREEN},
      {SDL_SCANCODE_MENU, SDL_SCANCODE_APPLICATION},
  };
  std::map<int, SDL_Scancode> seen;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    const int code = DikFromSdlScancode(scancode);
    // 0 stands for no code, so many scancodes may return it without counting as a clash.
    if (code == 0 || aliases.count(scancode)) continue;
    // On a duplicate, emplace keeps the earlier entry and returns an iterator to it, which lets
    // the message name both keys.
    auto [it, inserted] = seen.emplace(code, scancode);
    EXPECT_TRUE(inserted) << SDL_GetScancodeName(scancode) << " and " << SDL_GetScancodeName(it->second)
                          << " share code " << code;
  }
}

// Keeps the events it is fed.
class RecordingSink final : public sorvane::platform::InputEventSink {
 public:
  void Feed(const InputEvent& e) override { events.push_back(e); }
  std::vector<InputEvent> events;
};

// The order of the members matters: events refers into sink and translator is built on it, so sink
// has to be declared first.
class TranslatorTest : public ::testing::Test {
 protected:
  RecordingSink sink;
  std::vector<InputEvent>& events = sink.events;
  SdlInputTranslator translator{sink};
};

TEST_F(TranslatorTest, KeysMouseAndFocus) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  EXPECT_TRUE(translator.Translate(e));
  e.key.repeat = 1;  // auto-repeat changes nothing
  // The result is still true although nothing is fed; the count of two below, one press and one
  // release, shows that the repeat added no event.
  EXPECT_TRUE(translator.Translate(e));
  e.type = SDL_KEYUP;
  e.key.repeat = 0;
  // Right control was not pressed before, so its release is passed on without a matching press.
  e.key.keysym.scancode = SDL_SCANCODE_RCTRL;
  translator.Translate(e);
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(InputEventKind::KeyDown, events[0].kind);
  EXPECT_EQ(0x1D, events[0].code);
  EXPECT_EQ(InputEventKind::KeyUp, events[1].kind);
  EXPECT_EQ(0x9D, events[1].code);

  events.clear();
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 5;
  b.button.y = 6;
  translator.Translate(b);
  // Codes follow the game's order and not SDL's: right is 3 in SDL and becomes 1, middle stays 2,
  // X2 is 5 and becomes 4.
  b.button.button = SDL_BUTTON_MIDDLE;
  translator.Translate(b);
  b.button.button = SDL_BUTTON_X2;
  translator.Translate(b);
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ(1, events[0].code);
  EXPECT_EQ(5, events[0].x);
  EXPECT_EQ(2, events[1].code);
  EXPECT_EQ(4, events[2].code);

  events.clear();
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 1;
  translator.Translate(w);
  // The same step of 1 with only the direction changed: 1 gives 120, and flipped it gives -120.
  w.wheel.y = 1;
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  translator.Translate(w);
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(120, events[0].value);
  EXPECT_EQ(-120, events[1].value);

  events.clear();
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_RESIZED;
  // A window event the translator has no use for returns false and feeds nothing, so the focus
  // loss below is the single event recorded.
  EXPECT_FALSE(translator.Translate(f));
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(translator.Translate(f));
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(InputEventKind::ReleaseAll, events[0].kind);
}

// A controller plugged in while running: SDL reports it, the translator opens it and announces it,
// its buttons and triggers arrive under the game's numbers, and unplugging announces the removal.
TEST(TranslatorHotplug, VirtualControllerAddedAndRemoved) {
  ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
  RecordingSink sink;
  std::vector<InputEvent>& events = sink.events;
  {
    // The inner scope ends the translator's life before SDL_QuitSubSystem, so its destructor runs
    // while the controller subsystem is still up.
    SdlInputTranslator translator(sink);
    auto pump = [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) translator.Translate(e);
    };
    // Empties whatever starting the subsystem queued, so that events[0] below belongs to the
    // virtual controller.
    pump();
    events.clear();

    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(1, translator.OpenPadCount());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(InputEventKind::PadAdded, events[0].kind);
    EXPECT_EQ(0, events[0].value) << "first free user index";
    const int pad = events[0].pad;

    // The event's pad is SDL's instance id, not the device index returned by the attach call. SDL
    // finds a joystick by that id only while it is open, so a non-null result also shows that the
    // translator opened it.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
    ASSERT_NE(nullptr, joystick);
    events.clear();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // The virtual setters only store values; the updates turn them into queued events, which pump
    // then hands to the translator.
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    pump();
    std::map<int, bool> buttons;
    int axis_y = 0;
    // Searched by kind and code, not by position, because the order of the button and axis events
    // is not part of what is tested.
    for (const auto& e : events) {
      if (e.kind == InputEventKind::PadButtonDown) buttons[e.code] = true;
      if (e.kind == InputEventKind::PadAxis && e.code == sorvane::platform::kPadAxisLeftY) axis_y = e.value;
    }
    EXPECT_TRUE(buttons[sorvane::platform::kPadButtonLeftShoulder]);
    // SDL reports the trigger as an axis; pulled to 32767 it has to arrive as a button press. The
    // stick's -32768 below comes through with its sign and size unchanged.
    EXPECT_TRUE(buttons[sorvane::platform::kPadButtonRightTrigger]);
    EXPECT_EQ(-32768, axis_y);

    events.clear();
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(device)) << SDL_GetError();
    pump();
    EXPECT_EQ(0, translator.OpenPadCount());
    bool removed = false;
    for (const auto& e : events) removed = removed || (e.kind == InputEventKind::PadRemoved && e.pad == pad);
    EXPECT_TRUE(removed);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
