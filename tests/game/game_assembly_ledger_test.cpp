// The game's own assembly, started headless in this process on the sample game: while it runs,
// every script function but those the binding does itself has its slot filled.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/shell/frame.h"
#include "game/game_runner.h"
#include "script/bindings/binding_families.h"
#include "script/bindings/script_operations.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> UnfilledOperations() {
  std::set<std::string> names;
  for (const auto* entry : sorvane::script::BindingsInRegistrationOrder()) {
    if (entry->row->operation == sorvane::script::Operation::Own) continue;
    if (!sorvane::script::IsScriptOperationFilled(entry->row->name)) names.insert(entry->row->name);
  }
  return names;
}

TEST(GameAssembly, FillsTheSlotOfEveryBuiltFunction) {
  const fs::path home = fs::path(SORVANE_BINARY_DIR) / "e2e-runs" / "game_assembly_ledger";
  fs::remove_all(home);
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

  // Read in the first frame, with the game up.
  std::vector<std::set<std::string>> seen;
  shell::FrameServices().advance.add(1000, [&](double) {
    if (seen.empty()) seen.push_back(UnfilledOperations());
  });

  // The game fills the slots for its own run; those it filled are emptied again afterwards, so the
  // tests after this one in the process find the operations as their own parts leave them.
  std::set<std::string> empty_before;
  for (const auto* entry : sorvane::script::BindingsInRegistrationOrder())
    if (!sorvane::script::IsScriptOperationFilled(entry->row->name)) empty_before.insert(entry->row->name);

  const std::string game = std::string(SORVANE_BINARY_DIR) + "/game";
  std::vector<std::string> args = {"ombrel", "--headless",   "--backend", "null",     "--game",
                                   game,     "--fixed-step", "0.0333333", "--frames", "2"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int exit_code = RunGame(static_cast<int>(args.size()), argv.data());
  for (const std::string& name : empty_before) sorvane::script::ClearScriptOperation(name);
  ASSERT_EQ(exit_code, 0);

  ASSERT_EQ(seen.size(), 1u) << "the game ran no frame";
  EXPECT_EQ(seen.front(), std::set<std::string>());
}

}  // namespace
