// The floor grid's conversions, world mapping and directions on a 10 x 8 floor.
#include "stratum/grid.h"

#include <cmath>

#include <gtest/gtest.h>

namespace sorvane::stratum {
namespace {

class GridTest : public ::testing::Test {
 protected:
  // The conversions take no floor argument and rely on the size set here, so it is set again
  // before each test.
  void SetUp() override { set_floor_size(10, 8); }
};

TEST_F(GridTest, CellNumbersStayInsideTheFloor) {
  // Cells are numbered along the rows: 9 + 7 * 10 = 79, the last of 80.
  EXPECT_EQ(to_grid_no({9, 7}), 79);
  EXPECT_EQ(to_grid_no({0, 0}), 0);
  // Without a check on the column this would come out as 10, the number of cell (0, 1).
  EXPECT_EQ(to_grid_no({10, 0}), -1);
  EXPECT_EQ(to_grid_no({-1, 0}), -1);
  EXPECT_EQ(to_grid_no({unset_int, 3}), -1);
  EXPECT_EQ(from_grid_no(79), (horizontal_t<int>{9, 7}));
  EXPECT_EQ(from_grid_no(80), (horizontal_t<int>{unset_int, unset_int}));
  EXPECT_EQ(from_grid_no(-1), (horizontal_t<int>{unset_int, unset_int}));
  EXPECT_EQ(to_grid_no_f({2.5f, 0.49f}), to_grid_no({3, 0}));
  EXPECT_EQ(to_grid_no_f({NAN, 0.0f}), -1);
  // Halves round away from zero in both directions.
  EXPECT_EQ(to_int_pos({-2.5f, 2.5f}), (horizontal_t<int>{-3, 3}));
  // A value too large for an int becomes unset, just as NaN does.
  EXPECT_EQ(to_int_pos({NAN, 1e30f}), (horizontal_t<int>{unset_int, unset_int}));
  EXPECT_TRUE(std::isnan(to_float_pos({unset_int, 1}).x));
}

TEST_F(GridTest, WorldPositionsAndBack) {
  // Cells are 5 units apart, x rising with the column and z falling with the row: column 9 is at
  // -25 + 45 = 20, row 7 at 15 - 35 = -20.
  const D3DXVECTOR3 a = grid_to_world({0, 0});
  EXPECT_FLOAT_EQ(a.x, -25);
  EXPECT_FLOAT_EQ(a.y, 0);
  EXPECT_FLOAT_EQ(a.z, 15);
  const D3DXVECTOR3 b = grid_no_to_world(79);
  EXPECT_FLOAT_EQ(b.x, 20);
  EXPECT_FLOAT_EQ(b.z, -20);
  EXPECT_EQ(to_int_pos(world_to_grid(a)), (horizontal_t<int>{0, 0}));
  EXPECT_EQ(to_int_pos(world_to_grid(b)), (horizontal_t<int>{9, 7}));
  EXPECT_EQ(to_int_pos(world_to_grid(grid_to_world({4, 5}, 3.0f))), (horizontal_t<int>{4, 5}));
  EXPECT_TRUE(std::isnan(grid_to_world({unset_int, 0}).x));
  // A NaN height stands for none given and yields 0.
  EXPECT_FLOAT_EQ(center_to_world({2, 3, 3, 4}, NAN).y, 0.0f);
  EXPECT_FLOAT_EQ(center_to_world({2, 3, 3, 4}, 7.0f).y, 7.0f);
}

TEST_F(GridTest, RectangleCentres) {
  // Right and bottom are exclusive: columns 2 to 5 have their centre at 3.5.
  EXPECT_EQ(center_of({2, 3, 3, 4}), (horizontal_t<float>{2, 3}));
  EXPECT_EQ(center_of({2, 3, 6, 4}), (horizontal_t<float>{3.5f, 3}));
  EXPECT_TRUE(std::isnan(center_of(cell_rect_t{}).x));
  EXPECT_EQ(center_between({0, 0, 1, 1}, {4, 2, 5, 3}), (horizontal_t<float>{2, 1}));
  EXPECT_EQ(center_between({2, 3, 6, 4}, {2, 3, 6, 4}), (horizontal_t<float>{3.5f, 3}));
  // The results fit the smallest gap to the four edges as given: (8, 1) is 8 from the left and
  // bottom, 1 from the top and right.
  EXPECT_EQ(rect_distance({0, 0, 9, 9}, 4, 4), 4);
  EXPECT_EQ(rect_distance({0, 0, 9, 9}, 8, 1), 1);
}

TEST_F(GridTest, Directions) {
  struct rotate_case {
    int d, n, want;
  };
  // Turns wrap modulo 8, as in 3 + 21 = 24 giving 0, but a starting direction outside 0 to 7 gives
  // -1 instead of wrapping.
  for (const rotate_case c : {rotate_case{7, 1, 0}, {0, -1, 7}, {8, 1, -1}, {-1, 1, -1}, {3, 21, 0}, {2, -10, 0}}) {
    EXPECT_EQ(rotate_dir(c.d, c.n), c.want) << c.d << " " << c.n;
  }
  struct delta_case {
    horizontal_t<int> v;
    int want;
  };
  // Directions run clockwise from north at 0. A slope that is not exact goes to the nearest
  // eighth: (3, -1) is about 18 degrees off east, under the 22.5 limit, so it counts as east.
  for (const delta_case c : {delta_case{{0, 0}, -1},
                             {{3, -1}, 2},
                             {{2, -2}, 1},
                             {{0, -1}, 0},
                             {{1, 0}, 2},
                             {{0, 1}, 4},
                             {{-1, 0}, 6},
                             {{-1, -1}, 7},
                             {{-5, -1}, 6}}) {
    EXPECT_EQ(dir_from_delta(c.v), c.want) << c.v.x << "," << c.v.y;
  }
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(dir_from_delta(dir_offset(d)), d);
    EXPECT_EQ(dir_from_vector(dir_vector(d)), d);
  }
  // An invalid direction moves nowhere, and a zero delta in turn has direction -1.
  EXPECT_EQ(dir_offset(8), (horizontal_t<int>{0, 0}));
  EXPECT_EQ(dir_vector(-1), (horizontal_t<float>{0, 0}));
  EXPECT_EQ(dir_from_angle(NAN), -1);
  EXPECT_EQ(dir_from_angle(6.2f), 0);         // within half an eighth below a full turn
  EXPECT_EQ(dir_from_angle(-1.5707964f), 6);  // a negative angle wraps
  EXPECT_EQ(dir_from_vector({NAN, 1}), -1);
  EXPECT_EQ(dir_from_angle(angle_of(D3DXVECTOR3{0, 0, 1})), 0);  // world +z is north
}

}  // namespace
}  // namespace sorvane::stratum
