// Floor entry's reading of dungeon ids.
#include <gtest/gtest.h>

#include "battle/system/floor_entry.h"

namespace {

TEST(FloorEntry, MazeKindOfTheDungeonId) {
  const std::pair<std::int32_t, int> cases[] = {
      {0x25100003, 0}, {0x25100004, 1}, {0x25100005, 2}, {0x25100006, 3}, {0x25100007, 3}, {0x25100008, 0}, {0, 0},
  };
  for (const auto& [id, kind] : cases) EXPECT_EQ(sorvane::battle::maze_kind(id), kind) << std::hex << id;
}

}  // namespace
