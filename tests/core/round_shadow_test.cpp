// The shared shadow batch: squares appended with their indices moved to the batch's vertices, one
// draw per frame, then a new stamp with empty lists.
#include "core/round_shadow.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace sorvane::core::ROUND_SHADOW;

constexpr std::array<std::uint16_t, 6> kSquare = {0, 2, 1, 3, 1, 2};

std::array<vertex_t, 4> Square(float x) {
  return {vertex_t{x, 0, 0, 0x80FFFFFF, 0, 0}, vertex_t{x + 1, 0, 0, 0x80FFFFFF, 1, 0},
          vertex_t{x, 0, 1, 0x80FFFFFF, 0, 1}, vertex_t{x + 1, 0, 1, 0x80FFFFFF, 1, 1}};
}

TEST(RoundShadow, SquaresAreBatchedAndDrawnOncePerStamp) {
  std::vector<std::vector<std::uint16_t>> drawn;
  shadow_t::set_drawer([&](const shadow_t& batch) { drawn.push_back(batch.indices()); });
  shadow_t batch("bmp/battle/shadow.png");
  const std::uint32_t first = batch.stamp();

  ASSERT_TRUE(batch.append(Square(0), kSquare));
  // A second figure drawn in two layers: the same four vertices twice.
  std::vector<std::uint16_t> two_layers(kSquare.begin(), kSquare.end());
  two_layers.insert(two_layers.end(), kSquare.begin(), kSquare.end());
  ASSERT_TRUE(batch.append(Square(5), two_layers));
  EXPECT_EQ(batch.vertices().size(), 8u);
  EXPECT_EQ(batch.indices(), (std::vector<std::uint16_t>{0, 2, 1, 3, 1, 2, 4, 6, 5, 7, 5, 6, 4, 6, 5, 7, 5, 6}));

  // An index naming no vertex of its square is refused whole.
  const std::array<std::uint16_t, 3> bad = {0, 1, 4};
  EXPECT_FALSE(batch.append(Square(9), bad));
  EXPECT_EQ(batch.vertices().size(), 8u);

  batch.draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].size(), 18u);
  EXPECT_NE(batch.stamp(), first);
  EXPECT_TRUE(batch.vertices().empty() && batch.indices().empty());
  batch.draw();  // nothing appended: nothing drawn, the stamp still moves on
  EXPECT_EQ(drawn.size(), 1u);
  shadow_t::set_drawer({});
}

TEST(RoundShadow, TheBatchStopsAtTheSixteenBitIndexRange) {
  shadow_t batch("shadow");
  std::vector<vertex_t> many(0x10000 - 2);
  ASSERT_TRUE(batch.append(many, {}));
  EXPECT_FALSE(batch.append(Square(0), kSquare));
  const std::array<vertex_t, 4> square = Square(0);
  EXPECT_TRUE(
      batch.append(std::span<const vertex_t>(square).first(2), std::span<const std::uint16_t>(kSquare).first(1)));
}

}  // namespace
