// The README's account of the script function set against the rows: how many functions are built,
// do their work in the binding, or still wait.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "script/bindings/binding_families.h"
#include "script/bindings/pending_script_operations.h"

namespace {

TEST(ReadmeLedger, CountsTheRowsAsTheyStand) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/README.md", std::ios::binary);
  ASSERT_TRUE(in) << "README.md";
  std::stringstream text;
  text << in.rdbuf();
  // The sentence may be wrapped anywhere: compare it with its white space folded.
  const std::string readme = std::regex_replace(text.str(), std::regex("\\s+"), " ");

  int built = 0, own = 0, waiting = 0;
  for (const auto* entry : sorvane::script::BindingsInRegistrationOrder()) {
    switch (entry->row->operation) {
      case sorvane::script::Operation::Built:
        ++built;
        break;
      case sorvane::script::Operation::Own:
        ++own;
        break;
      case sorvane::script::Operation::Waiting:
        ++waiting;
        break;
    }
  }
  const std::string total = "Of the " + std::to_string(built + own + waiting) + " script functions, ";
  const std::string expected = waiting == 0 ? total + std::to_string(built) + " are built and " + std::to_string(own) +
                                                  " do their small work in the binding itself; none is left waiting"
                                            : total + std::to_string(built) + " are built, " + std::to_string(own) +
                                                  " do their small work in the binding itself, and the other " +
                                                  std::to_string(waiting) + " belong to those parts";
  EXPECT_NE(readme.find(expected), std::string::npos) << "README.md should say: \"" << expected << "\"";
}

// docs/waiting-script-functions.md lists the functions still waiting, one a line in registration
// order; SORVANE_UPDATE_GOLDENS=1 writes it anew after a change of the rows.
TEST(ReadmeLedger, TheWaitingListIsTheRowsWaitingList) {
  std::string expected =
      "# Script functions still waiting\n\n"
      "Registered, but their part of the game is not built yet: each logs once that it is not available\n"
      "and gives a neutral result. Read from the rows of the script function set; a test keeps it true.\n\n";
  const auto pending = sorvane::script::PendingScriptOperations();
  for (const char* name : pending) expected += std::string("- `") + name + "`\n";
  if (pending.empty()) expected += "None: every registered function is built.\n";
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/docs/waiting-script-functions.md";
  const char* update = std::getenv("SORVANE_UPDATE_GOLDENS");
  if (update && *update && std::string(update) != "0") {
    std::ofstream(path, std::ios::binary) << expected;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), expected) << path << " is out of date: run the test with SORVANE_UPDATE_GOLDENS=1";
}

}  // namespace
