// A camp over another scene draws that scene first: the scene below may itself draw the first
// drawing process it finds on the stack as its backdrop (as the scenario does), and the camp, in
// the middle of its own draw, is not drawn again from there. Drawn again, it would draw its nodes
// twice, and a scene with no node left would end itself inside its own draw and free its core
// while the outer draw still walks it.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/process.h"
#include "app/shell/scene_processes.h"
#include "core/scene/core.h"
#include "core/scene/draw.h"
#include "system/core_link.h"

namespace {

struct counting_node_t : sorvane::draw::node_t {
  void draw(sorvane::draw::context_t&) override { ++draws; }
  int draws = 0;
};

// Draws the first process from the top that draws and is not itself, the way the scenario draws
// another scene under its own pictures.
class backdrop_process_t : public CProcess {
 public:
  backdrop_process_t() : CProcess("Script") {}
  int Draw() override {
    ++draws;
    const auto& stack = ProcessStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      CProcess* p = *it;
      if (p == this || p->draw_enabled == 0) continue;
      process_hold_t hold(p);
      p->Draw();
      break;
    }
    return 1;
  }
  int draws = 0;
};

class SceneBelowDraw : public ::testing::Test {
 protected:
  SceneBelowDraw() { sorvane::core::set_host(&host_); }
  ~SceneBelowDraw() override {
    sorvane::process::end_camp();
    below_->Release();
    sorvane::core::set_host(nullptr);
  }

  // The frame's draw of the top process, held for the call as the shell holds it.
  static void draw_frame() {
    CProcess* top = GetTopProcess();
    process_hold_t hold(top);
    top->Draw();
  }

  menu_core_host_t host_;
  backdrop_process_t* below_ = new backdrop_process_t();
};

TEST_F(SceneBelowDraw, TheCampDrawsTheSceneBelowOnceAndItsOwnNodesOnceAFrame) {
  auto node = std::make_shared<counting_node_t>();
  ASSERT_EQ(sorvane::process::start_camp([&] {
              auto core = std::make_shared<sorvane::core::core_t>();
              core->draw_scene_below = true;
              core->draws().push(node);
              core->register_node(node);
              return core;
            }),
            1);
  for (int frame = 1; frame <= 3; ++frame) {
    draw_frame();
    EXPECT_EQ(below_->draws, frame);
    EXPECT_EQ(node->draws, frame);
  }
  // The draw flags are as they were.
  EXPECT_EQ(below_->draw_enabled, 1);
  EXPECT_EQ(sorvane::process::CurrentCamp()->draw_enabled, 1);
}

TEST_F(SceneBelowDraw, ACampWhoseSceneIsOverLeavesTheStackOnceAndOutlivesItsOwnDraw) {
  // No node: the scene is over at its first draw.
  ASSERT_EQ(sorvane::process::start_camp([] {
              auto core = std::make_shared<sorvane::core::core_t>();
              core->draw_scene_below = true;
              return core;
            }),
            1);
  draw_frame();
  EXPECT_EQ(below_->draws, 1);
  EXPECT_EQ(sorvane::process::CurrentCamp(), nullptr);
  EXPECT_EQ(GetTopProcess(), below_);
  EXPECT_EQ(below_->ref_count(), 1);
}

}  // namespace
