/*
 * Checks the skip rules of the input layer by running a DIInputSource over a real DIApplication.
 * Events enter through Feed, Poll follows, and the free functions of sorvane::input are then
 * asked, which answer from the source that SetUp registers.
 */
#include "device/input/di_input_source.h"

#include <gtest/gtest.h>

#include "platform/input/dik_codes.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

class Owner : public DIInputOwner {
 public:
  DWORD flags = 0;
  DWORD InputFlags() const override { return flags; }
};

class DIInputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { sorvane::input::set_source(&source); }
  // The registered pointer refers to a member of this fixture, so it is cleared before the fixture
  // is destroyed.
  void TearDown() override {
    sorvane::input::set_source(nullptr);
    sorvane::input::reset_for_tests();
  }
  void Feed(InputEventKind kind, int code, int pad = 0) {
    InputEvent e;
    e.kind = kind;
    e.code = code;
    e.pad = pad;
    input.FeedEvent(e);
  }

  DIApplication input;
  DIInputSource source{input};
};

// Left Ctrl reaches the input layer as code 0x1D; its twin there is right Ctrl, 0x9D.
TEST_F(DIInputSourceTest, ControlKeyIsTheSkipActionAndHasItsTwin) {
  Feed(InputEventKind::KeyDown, DIK_LCONTROL);
  input.Poll();
  EXPECT_TRUE(sorvane::input::is_key_down(0x1D));
  EXPECT_FALSE(sorvane::input::is_key_down(0x9D));
  EXPECT_EQ(0x9D, sorvane::input::partner_key(0x1D));
  EXPECT_TRUE(sorvane::input::is_skip_held());
}

TEST_F(DIInputSourceTest, PadSkipButtonCountsOnlyWithoutPadPage) {
  Feed(InputEventKind::PadAdded, static_cast<int>(sorvane::platform::PadKind::XInput), 5);
  Feed(InputEventKind::PadButtonDown, sorvane::input::skip_pad_button(), 5);
  input.Poll();
  EXPECT_TRUE(sorvane::input::is_skip_held());

  Owner owner;
  owner.flags = 0x10000;
  input.inputOwner = &owner;
  // The flag 0x10000 reads back as mode bit 1. The pad button is still held, yet it stops counting
  // as skip at once, without another Poll.
  EXPECT_EQ(1, sorvane::input::device_mode_bits());
  EXPECT_FALSE(sorvane::input::is_skip_held());
  input.inputOwner = nullptr;
}

}  // namespace
