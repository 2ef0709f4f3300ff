// Stored text pictures of generated floors: any change to generation shows here. After a
// deliberate change, run with SORVANE_UPDATE_GOLDENS=1 to rewrite them.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "stratum/floor_dump.h"
#include "stratum/floor_tables.h"

namespace sorvane::stratum {
namespace {

std::string golden_path(std::uint32_t seed) {
  return std::string(SORVANE_SOURCE_DIR) + "/tests/stratum/goldens/floor_seed_" + std::to_string(seed) + ".txt";
}

TEST(FloorGoldenTest, GeneratedFloorsMatchTheirStoredPictures) {
  data::reset_floor_tables();  // the built-in parameters
  const char* update = std::getenv("SORVANE_UPDATE_GOLDENS");
  const bool rewrite = update && std::string(update) == "1";
  for (std::uint32_t seed : {1u, 2u, 3u, 2026u}) {
    stratum_t floor;
    ASSERT_TRUE(floor.make_rogue_floor(seed_from_number(seed), nullptr, nullptr, 0, 1));
    const std::string text = floor_text(floor);
    const std::string path = golden_path(seed);
    if (rewrite) {
      std::ofstream(path, std::ios::binary) << text;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing (SORVANE_UPDATE_GOLDENS=1 writes it)";
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(text, stored.str()) << "seed " << seed << " differs from " << path;
  }
}

}  // namespace
}  // namespace sorvane::stratum
