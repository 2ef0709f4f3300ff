// Text goldens of the battle tests: a text compared with tests/battle/goldens/<name>, which the
// environment variable SORVANE_UPDATE_GOLDENS=1 rewrites instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace battle_test {

inline void expect_text_golden(const std::string& name, const std::string& text) {
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/tests/battle/goldens/" + name;
  const char* update = std::getenv("SORVANE_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing (SORVANE_UPDATE_GOLDENS=1 writes it)";
  std::stringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(text, stored.str());
}

}  // namespace battle_test
