// The README's account of the script function set against the rows: how many functions are built
// and how many do their work in the binding.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "script/bindings/binding_families.h"

namespace {

TEST(ReadmeLedger, CountsTheRowsAsTheyStand) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/README.md", std::ios::binary);
  ASSERT_TRUE(in) << "README.md";
  std::stringstream text;
  text << in.rdbuf();
  // The sentence may be wrapped anywhere: compare it with its white space folded.
  const std::string readme = std::regex_replace(text.str(), std::regex("\\s+"), " ");

  int built = 0, own = 0;
  for (const auto* entry : sorvane::script::BindingsInRegistrationOrder()) {
    switch (entry->row->operation) {
      case sorvane::script::Operation::Built:
        ++built;
        break;
      case sorvane::script::Operation::Own:
        ++own;
        break;
    }
  }
  const std::string expected = "Of the " + std::to_string(built + own) + " script functions, " + std::to_string(built) +
                               " are built and " + std::to_string(own) + " do their small work in the binding itself.";
  EXPECT_NE(readme.find(expected), std::string::npos) << "README.md should say: \"" << expected << "\"";
}

}  // namespace
