/*
 * Checks the input queries against a fake device whose key bytes, pad buttons, owner state and
 * flags the tests set by hand. The fixture registers the device once by address, so changing one
 * of its fields changes the next answer with no further call. Hold providers and direction-key
 * groups are kept by the input module itself, which is why the fixture resets that module before
 * and after each test.
 */
#include "core/input.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace sorvane;

struct fake_device_t : input::source_t {
  std::uint8_t bytes[256] = {};
  bool pad[128] = {};
  bool owner = false;
  std::uint32_t flags = 0;
  const std::uint8_t* keys() const override { return bytes; }
  // The button number indexes the array directly, so it must lie in 0 to 127.
  bool pad_button_down(int button) const override { return pad[button]; }
  bool has_owner() const override { return owner; }
  std::uint32_t owner_flags() const override { return flags; }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::reset_for_tests();
    input::set_source(&device);
  }
  // The source is a member of the fixture, so it has to be detached before the fixture is
  // destroyed.
  void TearDown() override {
    input::set_source(nullptr);
    input::reset_for_tests();
  }
  fake_device_t device;
};

TEST(InputKeys, PartnerAndLeftTwins) {
  struct row_t {
    int code, partner, left;
  };
  // Twins are listed both ways: 157 has partner 29 and left form 29, while 29 is already the left
  // form and maps to itself. Key 30 has no twin, so its partner is 0 but its left form stays 30.
  const row_t rows[] = {{29, 157, 29}, {157, 29, 29},   {42, 54, 42},    {54, 42, 42}, {56, 184, 56},
                        {184, 56, 56}, {219, 220, 219}, {220, 219, 219}, {30, 0, 30},  {0, 0, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(input::partner_key(row.code), row.partner) << row.code;
    EXPECT_EQ(input::to_left_key(row.code), row.left) << row.code;
  }
}

TEST_F(InputTest, SkipHeldByEitherControlOrThePadButtonInPointerMode) {
  EXPECT_FALSE(input::is_skip_held());
  device.bytes[0x1D] = 0x80;
  EXPECT_TRUE(input::is_skip_held());
  device.bytes[0x1D] = 0x7F;  // only bit 7 means down
  EXPECT_FALSE(input::is_skip_held());
  device.bytes[0x9D] = 0x80;
  EXPECT_TRUE(input::is_skip_held());
  device.bytes[0x9D] = 0;

  device.pad[2] = true;
  EXPECT_TRUE(input::is_skip_held());
  device.owner = true;
  device.flags = 0x10000;  // pad mode 1: the pad button is not the skip action
  EXPECT_EQ(input::device_mode_bits(), 1);
  EXPECT_FALSE(input::is_skip_held());
  // The mode comes from above the low 16 bits: 0x2FFFF gives 2 although every lower bit is set.
  device.flags = 0x2FFFF;
  EXPECT_EQ(input::device_mode_bits(), 2);
  device.owner = false;
  EXPECT_EQ(input::device_mode_bits(), 0);
  // Without an owner the mode is 0 again, so the pressed button 2 would count; moving the skip
  // action to button 5, which is up, ends the hold.
  input::set_skip_pad_button(5);
  EXPECT_FALSE(input::is_skip_held());
}

TEST_F(InputTest, HoldProvidersReportTheSkipAction) {
  struct provider_t : input::hold_provider_t {
    bool skip_held() const override { return true; }
  };
  const int handle = input::push_hold_provider(std::make_shared<provider_t>());
  EXPECT_TRUE(input::is_skip_held());
  input::remove_hold_provider(handle);
  EXPECT_FALSE(input::is_skip_held());
}

TEST_F(InputTest, DirectionGroupsLastRegisteredWins) {
  const input::direction_keys_t arrows = {0xCB, 0xC8, 0xCD, 0xD0};
  const input::direction_keys_t wasd = {0x1E, 0x11, 0x20, 0x1F};
  const input::direction_keys_t numpad = {0x4B, 0x48, 0x4D, 0x50};
  EXPECT_EQ(input::main_direction_keys(), arrows);
  EXPECT_EQ(input::push_direction_keys(1, wasd), 1);
  EXPECT_EQ(input::push_direction_keys(1, numpad), 2);
  EXPECT_EQ(input::main_direction_keys(), numpad);
  input::remove_direction_keys(1, 2);
  EXPECT_EQ(input::main_direction_keys(), wasd);
  EXPECT_EQ(input::push_direction_keys(1, numpad), 2);  // last id + 1
  input::remove_direction_keys(1, 1);
  input::remove_direction_keys(1, 2);
  EXPECT_EQ(input::main_direction_keys(), arrows);

  // Unlike the main group, which falls back to the arrow keys, an empty second group gives all
  // zeros.
  EXPECT_EQ(input::second_direction_keys(), (input::direction_keys_t{0, 0, 0, 0}));
  EXPECT_EQ(input::push_direction_keys(2, wasd), 1);
  EXPECT_EQ(input::second_direction_keys(), wasd);
  EXPECT_EQ(input::push_direction_keys(3, wasd), 0);
}

TEST(InputPointerHold, ResetValues) {
  auto& hold = input::pointer_hold();
  // These fields are moved off their reset values first, so the checks below prove that reset()
  // restores them.
  hold.flag = true;
  hold.index = 3;
  hold.time = 2.0;
  hold.reset();
  EXPECT_FALSE(hold.flag);
  EXPECT_EQ(hold.index, -1);
  EXPECT_EQ(hold.second_index, -1);
  EXPECT_EQ(hold.time, -1.0);
  EXPECT_EQ(hold.second_time, -1.0);
}

}  // namespace
