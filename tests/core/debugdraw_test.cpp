// The debug overlay of a core: one per core, lines from live suppliers, shown and taking the keys
// while the Applications key is held.
#include "core/scene/debugdraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input.h"
#include "core/key_source.h"
#include "core/scene/core.h"

namespace {

using namespace sorvane;

class DebugDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::set_source(&keys);
    // Stores each set of lines instead of painting it. The lambda captures this, so TearDown has
    // to replace the drawer before the fixture is destroyed.
    debugdraw::set_text_drawer([this](const std::vector<std::string>& lines) { drawn.push_back(lines); });
  }
  void TearDown() override {
    debugdraw::set_text_drawer({});
    input::set_source(nullptr);
  }
  coretest::key_source_t keys;
  std::vector<std::vector<std::string>> drawn;
};

TEST_F(DebugDrawTest, ActivationAttachesOneOverlayThatListsLiveSuppliers) {
  core::core_t core;
  core.on_activate();
  std::shared_ptr<debugdraw::implement_t> overlay = core.debug_overlay;
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(debugdraw::debug_t::attach(core), overlay);  // a second activation keeps it
  EXPECT_EQ(core.draws().live_count(), 1u);

  // The returned handle keeps the supplier alive. Resetting hp below takes its line out and lowers
  // the count, with no separate call to unregister it.
  auto hp = debugdraw::debug_t::push(core, [](std::string& s) { s += "hp 12"; });
  auto floor = debugdraw::debug_t::push(core, [](std::string& s) { s += "floor 3"; });
  EXPECT_EQ(overlay->lines(), (std::vector<std::string>{"hp 12", "floor 3"}));
  hp.reset();
  EXPECT_EQ(overlay->lines(), (std::vector<std::string>{"floor 3"}));
  EXPECT_EQ(overlay->supplier_count(), 1u);
}

TEST_F(DebugDrawTest, TheApplicationsKeyShowsTheOverlayAndTakesTheKeys) {
  core::core_t core;
  // This core was never activated, yet its line is drawn below, so pushing a supplier does not
  // need on_activate to have run first.
  auto line = debugdraw::debug_t::push(core, [](std::string& s) { s += "turn 4"; });
  EXPECT_FALSE(debugdraw::implement_t::key_switch());
  // With the key up the core still draws, but the text drawer is not called.
  core.draw();
  EXPECT_TRUE(drawn.empty());

  // The high bit holds the key down, and the next draw hands over one set of lines.
  keys.bytes[debugdraw::key_apps] = 0x80;
  EXPECT_TRUE(debugdraw::implement_t::key_switch());
  core.draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (std::vector<std::string>{"turn 4"}));
}

}  // namespace
