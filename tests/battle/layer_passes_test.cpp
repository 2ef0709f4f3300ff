// The 3D layer's frame over its figures: nodes prepared (placing their shadows), the shadow batch
// drawn and moved to a new frame, then passes 1 to 7 in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/puppet/ground_shadow.h"
#include "battle/puppet/layer_passes.h"
#include "puppet_fixture.h"

namespace puppet_test {
namespace {

class recording_node_t final : public sorvane::render::node_t {
 public:
  explicit recording_node_t(std::vector<std::string>* log) : log_(log) {}
  void prepare() override { log_->push_back("prepare"); }
  void draw(const sorvane::render::pass_context_t& context) override {
    log_->push_back("pass " + std::to_string(context.pass) + " flags " + std::to_string(context.flags));
  }

 private:
  std::vector<std::string>* log_;
};

using LayerPasses = puppet_test_t;

TEST_F(LayerPasses, PrepareThenTheShadowBatchThenPassesOneToSeven) {
  document(R"(document { S: { F: {} } })");
  auto puppet = make("F");
  puppet->body().make_shadow(1.0f, 100, D3DXVECTOR3(0, 0, 0));
  const auto& batch = sorvane::puppet::ground_shadow_t::batch();
  ASSERT_NE(batch, nullptr);

  std::vector<std::string> log;
  std::size_t drawn_indices = 0;
  sorvane::core::ROUND_SHADOW::shadow_t::set_drawer([&](const sorvane::core::ROUND_SHADOW::shadow_t& b) {
    log.push_back("shadows");
    drawn_indices = b.indices().size();
  });
  auto node = std::make_shared<recording_node_t>(&log);
  render_list.push_derived(node);
  batch->draw();  // a frame no shadow has seen yet
  log.clear();

  sorvane::puppet::draw_layer_passes(render_list, 2);
  const std::vector<std::string> expected{"prepare",        "shadows",        "pass 1 flags 2",
                                          "pass 2 flags 2", "pass 3 flags 2", "pass 4 flags 2",
                                          "pass 5 flags 2", "pass 6 flags 2", "pass 7 flags 2"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(drawn_indices, 12u);  // the puppet's square, twice at full alpha (two layers)
  EXPECT_TRUE(batch->indices().empty());

  // The next frame the puppet's square goes in again.
  log.clear();
  sorvane::puppet::draw_layer_passes(render_list);
  EXPECT_EQ(drawn_indices, 12u);
  sorvane::core::ROUND_SHADOW::shadow_t::set_drawer(nullptr);
}

}  // namespace
}  // namespace puppet_test
