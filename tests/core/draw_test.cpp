/*
 * Checks two kinds of draw list and the transform helpers that nodes build on. One list sorts by
 * signed priority and then by larger sub-order, the other by ascending float key, and both have a
 * prepare walk apart from the draw walk. Nodes log a tag or id when drawn, so the log shows the
 * draw order. A parent draws its children itself, without a sorted list, and passes down a context
 * with its own opacity and transform worked in.
 */
#include "core/scene/draw.h"
#include "core/scene/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace sorvane;

struct tag_node_t : draw::node_t {
  tag_node_t(draw::priority_id p, float sub, std::string tag, std::vector<std::string>* log)
      : draw::node_t(p, sub), tag(std::move(tag)), log(log) {}
  void prepare(draw::context_t&) override { log->push_back("prep " + tag); }
  void draw(draw::context_t& context) override {
    log->push_back(tag);
    seen_alpha = context.alpha;
    seen_transform = context.transform;
  }
  std::string tag;
  std::vector<std::string>* log;
  // No real opacity is negative, so -1 shows that the node was never drawn.
  double seen_alpha = -1;
  graphic::matrix_ptr seen_transform;
};

TEST(Draw, OrderIsSignedPriorityThenLargerSubOrderFirst) {
  std::vector<std::string> log;
  draw::container_t list;
  // Values from 0x80000000 up become negative priorities, which is why 2 and D are drawn before 4.
  auto as = [](unsigned v) { return static_cast<draw::priority_id>(v); };
  std::vector<std::shared_ptr<tag_node_t>> nodes = {
      std::make_shared<tag_node_t>(4, 0.0f, "4", &log),   std::make_shared<tag_node_t>(as(0x8000000D), 0.0f, "D", &log),
      std::make_shared<tag_node_t>(14, 0.0f, "14", &log), std::make_shared<tag_node_t>(as(0x80000002), 0.0f, "2", &log),
      std::make_shared<tag_node_t>(5, 1.0f, "5a", &log),  std::make_shared<tag_node_t>(5, 2.0f, "5b", &log),
  };
  for (auto& n : nodes) list.push(n);
  draw::context_t context;
  // Preparation walks in push order; the sorting shows only in the draw that follows. There 5b
  // precedes 5a because its sub-order of 2 is larger than 1.
  list.prepare_all(context);
  list.draw_all(context);
  EXPECT_EQ(log, (std::vector<std::string>{"prep 4", "prep D", "prep 14", "prep 2", "prep 5a", "prep 5b", "2", "D", "4",
                                           "5b", "5a", "14"}));

  // Changing a node's order anywhere re-sorts every container on its next draw.
  log.clear();
  // This is the node tagged 14. At -1 it moves from last place to just behind the two large
  // negative priorities.
  nodes[2]->order().set_priority(-1);
  list.draw_all(context);
  EXPECT_EQ(log, (std::vector<std::string>{"2", "D", "14", "4", "5b", "5a"}));
}

TEST(Draw, TransformHelpers) {
  // A translation by zero yields an empty pointer, which stands for no transform.
  EXPECT_FALSE(draw::make_translation(0.0f, 0.0f));
  auto t = draw::make_translation(3.0f, -2.0f);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->_41, 3.0f);
  EXPECT_EQ(t->_42, -2.0f);

  const auto& identity = graphic::identity_matrix();
  // When one side is the identity or null, the other pointer itself comes back and no new matrix
  // is made.
  EXPECT_EQ(draw::combine_transform(t, identity), t);
  EXPECT_EQ(draw::combine_transform(identity, t), t);
  EXPECT_EQ(draw::combine_transform(t, nullptr), t);
  auto scale = std::make_shared<D3DXMATRIX>();
  D3DXMatrixScaling(scale.get(), 2.0f, 2.0f, 1.0f);
  // The first argument applies first: (3, -2) is scaled to (6, -4). The other way round the offset
  // would have stayed (3, -2).
  auto both = draw::combine_transform(t, scale);  // translate, then scale
  EXPECT_EQ(both->_41, 6.0f);
  EXPECT_EQ(both->_42, -4.0f);
  EXPECT_EQ(both->_11, 2.0f);

  D3DXVECTOR3 s, tr;
  D3DXQUATERNION q;
  ASSERT_TRUE(draw::has_bone_t::decompose(*identity, &s, &q, &tr));
  EXPECT_EQ(s, D3DXVECTOR3(1, 1, 1));
  EXPECT_EQ(tr, D3DXVECTOR3(0, 0, 0));
  EXPECT_FLOAT_EQ(q.w, 1.0f);
  D3DXMATRIX flat;
  // A zero scale on one axis flattens the matrix, so no rotation can be recovered from it and
  // decompose reports failure.
  D3DXMatrixScaling(&flat, 1.0f, 0.0f, 1.0f);
  EXPECT_FALSE(draw::has_bone_t::decompose(flat, &s, &q, &tr));
}

struct parent_t : draw::has_children_t {
  parent_t(std::vector<std::string>* log) : log(log) {}
  void draw_self(draw::context_t&) override { log->push_back("parent"); }
  std::vector<std::string>* log;
};

TEST(Draw, ChildrenDrawAfterTheParentInInsertionOrderWithOpacityAndTransform) {
  std::vector<std::string> log;
  auto parent = std::make_shared<parent_t>(&log);
  parent->opacity = 0.5;
  parent->transform = draw::make_translation(10.0f, 0.0f);
  // In a sorted list -200 would come before -100. Children ignore their priority and keep the
  // order in which they were added.
  auto late = std::make_shared<tag_node_t>(-100, 0.0f, "first added", &log);
  auto early = std::make_shared<tag_node_t>(-200, 0.0f, "second added", &log);
  parent->add_child(late);
  parent->add_child(early);
  draw::context_t context;
  context.alpha = 0.5;
  context.transform = draw::make_translation(0.0f, 4.0f);
  parent->draw(context);
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "first added", "second added"}));
  // The context's 0.5 times the parent's 0.5. The transform joins both offsets likewise: 10 across
  // from the parent and 4 down from the context.
  EXPECT_DOUBLE_EQ(early->seen_alpha, 0.25);
  ASSERT_TRUE(early->seen_transform);
  EXPECT_EQ(early->seen_transform->_41, 10.0f);
  EXPECT_EQ(early->seen_transform->_42, 4.0f);
}

struct pass_node_t : render::node_t {
  pass_node_t(float key, int id, std::vector<std::pair<int, int>>* log, bool show = true)
      : render::node_t(key), id(id), log(log), show(show) {}
  void prepare() override { ++prepared; }
  bool shows() const override { return show; }
  void draw(const render::pass_context_t& context) override { log->emplace_back(id, context.pass); }
  int id;
  std::vector<std::pair<int, int>>* log;
  bool show;
  int prepared = 0;
};

TEST(Render, NodesDrawByAscendingKeyWithThePassNumber) {
  std::vector<std::pair<int, int>> log;
  render::container_t list;
  auto a = list.push(std::make_shared<pass_node_t>(2.5f, 1, &log));
  auto b = list.push(std::make_shared<pass_node_t>(-1.0f, 2, &log));
  auto c = list.push(std::make_shared<pass_node_t>(2.5f, 3, &log));
  list.draw_all({4, 0});
  // The two nodes with key 2.5 keep their push order, 1 before 3. The second number of each pair
  // is the pass given to draw_all.
  EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, 4}, {1, 4}, {3, 4}}));
}

TEST(Render, NodesThatShowNothingArePassedByTillTheyArePreparedAgain) {
  std::vector<std::pair<int, int>> log;
  render::container_t list;
  std::vector<std::shared_ptr<pass_node_t>> nodes;
  // By key the order is 4, 2, 3, 1. Nodes 2 and 4 show nothing, so each pass draws 3 and then 1.
  for (const auto& [key, id, show] : {std::tuple{3.0f, 1, true}, {1.0f, 2, false}, {2.0f, 3, true}, {0.0f, 4, false}})
    nodes.push_back(list.push_derived(std::make_shared<pass_node_t>(key, id, &log, show)));
  list.prepare_all();
  // Nodes that show nothing are prepared as well, or they could never come back.
  for (const auto& node : nodes) EXPECT_EQ(node->prepared, 1);
  list.draw_all({1, 0});
  list.draw_all({2, 0});
  EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{3, 1}, {1, 1}, {3, 2}, {1, 2}}));
  // Prepared again, a node that shows now draws; one added since the last preparation draws too.
  nodes[1]->show = true;
  nodes[2]->show = false;
  list.prepare_all();
  auto added = list.push_derived(std::make_shared<pass_node_t>(2.5f, 5, &log));
  log.clear();
  list.draw_all({1, 0});
  // The exact log is not fixed here: nodes 2 and 5 have to appear, and whatever was drawn has to
  // be in key order.
  EXPECT_NE(std::find(log.begin(), log.end(), std::pair{2, 1}), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), std::pair{5, 1}), log.end());
  EXPECT_TRUE(std::is_sorted(log.begin(), log.end(), [&](const auto& a, const auto& b) {
    // Node 5 is not in nodes, so its key is given by hand; the others are found at index id - 1.
    const auto key = [&](int id) { return id == 5 ? 2.5f : nodes[static_cast<std::size_t>(id - 1)]->sort_key(); };
    return key(a.first) < key(b.first);
  }));
}

}  // namespace
