// The sample game's battle played in-process, as the headless game plays it: the sample's tables and
// scripts, a real Lua state with the battle's script functions, the real battle interface, and the
// "Battle" process advanced frame by frame with a fixed step (the program clock moving with it). Keys
// go through the input device as an input file would feed them. The labels the battle queues for its
// script ("kill", "seize", "win_event") are run by the test in their order, as the script runner
// would run them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adv/data_commands/data_command_operations.h"
#include "adv/variables/variable_script_operations.h"
#include "app/files/file_roots.h"
#include "app/shell/scene_processes.h"
#include "battle/commands/battle_commands.h"
#include "battle/commands/battle_process.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/implement.h"
#include "battle/keys/key_table.h"
#include "battle/logic/range_table.h"
#include "battle/services/battle_services.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/player_unit.h"
#include "core/input.h"
#include "data/state/player_records.h"
#include "data/state_fixture.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "device/input/di_input_source.h"
#include "platform/d3d9/null_backend.h"
#include "platform/input/input_event.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"
#include "stratum/floor_tables.h"

namespace battle_test {

class sample_battle_test_t : public data_test::state_test_t {
 protected:
  static constexpr double frame_step = 1.0 / 30.0;

  sample_battle_test_t() {
    use_sample_game_data();
    clean_slate();  // tables and settings the start of the game data read before the sample was chosen
    sorvane::battle::battle_services().interfaces.Use(nullptr);  // the real battle interface
    sorvane::battle::bt_text_reset();
    // What an earlier test left: a battle result would end the battle at once, a range table of its
    // own would give the attack no target.
    sorvane::data::reset_latest_result();
    sorvane::data::reset_range_table();
  }
  void SetUp() override {
    // The sample's pictures come from the built game folder; nothing is written (no user folders).
    sorvane::files::SetFileRoots({std::string(SORVANE_BINARY_DIR) + "/game", {}, {}});
    InstallDIInputSource();
    // The figures' pictures load onto a device that draws nothing.
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app.CreateDevice(std::make_unique<d3d9::NullBackend>(), pp), D3D_OK);
    FillDataCommandOperations();
    FillScriptVariableOperations();
    sorvane::battle::fill_battle_script_operations();
    sorvane::battle::install_battle_running();
    sorvane::data::KEYCFG::instance().set_defaults();
    UseScriptFunctionSet();
    ASSERT_TRUE(lua.Open());
    load_sample_script("adv");
    log_start = log().size();
  }
  void TearDown() override {
    sorvane::battle::release();
    sorvane::data::reset_floor_tables();
    sorvane::data::reset_range_table();
    sorvane::battle::bt_text_reset();
    SetScriptFunctionRegistrar(nullptr);
    release_keys();
    sorvane::input::set_source(nullptr);
    sorvane::files::SetFileRoots({});
  }

  // A script of the sample game, as the content build laid it out.
  void load_sample_script(const std::string& name) {
    std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/script/" + name + ".lua", std::ios::binary);
    const std::string code(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(code.empty()) << name;
    ASSERT_TRUE(lua.DoBuffer(code.data(), code.size(), name.c_str())) << name << "\n" << log();
  }
  void load_script(const std::string& name, const std::string& code) {
    ASSERT_TRUE(lua.DoBuffer(code.data(), code.size(), name.c_str())) << name << "\n" << log();
  }

  // Enters the label of the script and runs it until it waits or ends, as the script engine does.
  bool run_label(const std::string& script, const std::string& label) {
    const std::vector<LuaValue> args{LuaValue::String(label)};
    return lua.CallFunction(("_" + script + "_jump_").c_str(), nullptr, 0, &args) &&
           lua.CallFunction(("_" + script + "_loop_").c_str(), nullptr, 0, &args);
  }

  // Runs the label on from where it waits.
  bool resume_label(const std::string& script, const std::string& label) {
    const std::vector<LuaValue> args{LuaValue::String(label)};
    return lua.CallFunction(("_" + script + "_loop_").c_str(), nullptr, 0, &args);
  }

  sorvane::battle::system_t* battle() const { return sorvane::battle::running_battle(); }
  sorvane::Interface::implement_t& face() const {
    return *dynamic_cast<sorvane::Interface::battle_interface_t&>(battle()->ui()).impl;
  }
  std::shared_ptr<sorvane::battle::unit::player_unit_t> pc() const { return sorvane::battle::player(*battle()); }

  // One frame of the game: the clock moves on by the step, the input device takes the frame's
  // changes, the battle process advances, and the labels the battle queued run in their order.
  void frame() {
    now += frame_step;
    set_clock(now);
    DIApplication::Instance().Poll();
    if (auto* body = sorvane::process::BattleProcess()) body->Update(frame_step);
    run_queued_labels();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  void key(std::uint8_t code, bool down) {
    sorvane::platform::InputEvent event{};
    event.kind = down ? sorvane::platform::InputEventKind::KeyDown : sorvane::platform::InputEventKind::KeyUp;
    event.code = code;
    DIApplication::Instance().FeedEvent(event);
  }
  static void release_keys() {
    sorvane::platform::InputEvent event{};
    event.kind = sorvane::platform::InputEventKind::ReleaseAll;
    DIApplication::Instance().FeedEvent(event);
    DIApplication::Instance().Poll();
    DIApplication::Instance().Poll();
  }

  // What was logged since the set-up (the game data's start logs the settings it found missing
  // before the sample's tables were chosen).
  std::string run_log() const { return log().substr(log_start); }

  // The script id whose labels the battle's queued requests run.
  std::string battle_script = "battle";
  D3DApplication app;
  LuaState lua;
  double now = 0.0;
  std::size_t log_start = 0;

 private:
  void run_queued_labels() {
    sorvane::battle::system_t* running = battle();
    if (running == nullptr) return;
    auto& queue = running->script_requests();
    while (!queue.empty()) {
      const sorvane::core::script_request_t request = queue.front();
      queue.pop_front();
      if (request.start) request.start();
      EXPECT_TRUE(run_label(battle_script, request.label)) << request.label << "\n" << log();
    }
  }
};

}  // namespace battle_test
