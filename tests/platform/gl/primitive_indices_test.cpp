// Draws turned into GL index lists: strips keep their winding, fans and line strips unfold, indexed
// draws are rebased onto the vertices they address.
#include "platform/gl/primitive_indices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Indices = std::vector<std::uint32_t>;

// Leaves the index fields at their defaults, which describes a draw without indices. The indexed
// test fills them in afterwards.
d3d9::DrawCall Plain(D3DPRIMITIVETYPE type, UINT primitives, UINT vertices) {
  d3d9::DrawCall c;
  c.type = type;
  c.primitive_count = primitives;
  c.vertex_count = vertices;
  return c;
}

TEST(PrimitiveIndicesTest, PrimitiveTypesUnfoldIntoLists) {
  struct Case {
    D3DPRIMITIVETYPE type;
    UINT primitives, vertices;
    Indices expected;
  };
  const Case cases[] = {
      {D3DPT_TRIANGLELIST, 2, 6, {0, 1, 2, 3, 4, 5}},
      // Every odd triangle of a strip swaps its first two vertices to keep the winding.
      {D3DPT_TRIANGLESTRIP, 3, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
      {D3DPT_TRIANGLEFAN, 3, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {D3DPT_LINESTRIP, 3, 4, {0, 1, 1, 2, 2, 3}},
      {D3DPT_LINELIST, 2, 4, {0, 1, 2, 3}},
      {D3DPT_POINTLIST, 3, 3, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Indices out;
    gl::AppendListIndices(Plain(c.type, c.primitives, c.vertices), 0, out);
    EXPECT_EQ(out, c.expected) << c.type;
  }
}

TEST(PrimitiveIndicesTest, AppendingOffsetsAfterWhatIsHeld) {
  Indices out = {7};
  // The second triangle of the strip is (2, 1, 3), which becomes 12, 11, 13 with the offset of 10.
  // The 7 already held stays untouched.
  gl::AppendListIndices(Plain(D3DPT_TRIANGLESTRIP, 2, 4), 10, out);
  EXPECT_EQ(out, (Indices{7, 10, 11, 12, 12, 11, 13}));
}

TEST(PrimitiveIndicesTest, IndexedDrawIsRebasedOntoTheVerticesItAddresses) {
  const std::uint16_t small[] = {5, 3, 9, 9, 3, 4};
  d3d9::DrawCall c = Plain(D3DPT_TRIANGLELIST, 2, 10);
  c.indices = small;
  c.index_count = 6;
  const gl::VertexRange range = gl::AddressedVertices(c);
  EXPECT_FALSE(range.empty);
  EXPECT_EQ(range.first, 3u);
  EXPECT_EQ(range.last, 9u);
  Indices out;
  // The offset is minus 3 in unsigned arithmetic and relies on wrapping: 5 + 4294967293 comes out
  // as 2.
  gl::AppendListIndices(c, 0u - range.first, out);
  EXPECT_EQ(out, (Indices{2, 0, 6, 6, 0, 1}));

  const std::uint32_t large[] = {70000, 70002, 70001};
  c = Plain(D3DPT_TRIANGLELIST, 1, 70003);
  c.indices = large;
  // The index pointer carries no element type, so this flag has to change together with the array.
  // The values lie above 65535 to show that none is cut to 16 bits.
  c.index32 = true;
  c.index_count = 3;
  EXPECT_EQ(c.Index(1), 70002u);
  EXPECT_EQ(gl::AddressedVertices(c).first, 70000u);
  EXPECT_EQ(gl::AddressedVertices(c).last, 70002u);

  // With no indices there is no first or last vertex, so callers must look at empty before using
  // the range.
  c.index_count = 0;
  EXPECT_TRUE(gl::AddressedVertices(c).empty);
}

TEST(PrimitiveIndicesTest, PlainDrawAddressesAllItsVertices) {
  // The range includes its last vertex: 4 vertices give 0 to 3.
  const gl::VertexRange range = gl::AddressedVertices(Plain(D3DPT_TRIANGLESTRIP, 2, 4));
  EXPECT_EQ(range.first, 0u);
  EXPECT_EQ(range.last, 3u);
  EXPECT_FALSE(range.empty);
}

}  // namespace
