// The fixture of the camp's tests: the toolkit's null-backend device (menus are laid out and moved
// headless), a camp core over a test facilitator, test screens whose rows, columns and handlers a
// test chooses, and processes of a chosen name on the process stack.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/process.h"
#include "camp/facilitator.h"
#include "camp/makers.h"
#include "camp/menu_node.h"
#include "camp/system.h"
#include "core/pre_shared.h"
#include "menu2/menu2_fixture.h"
#include "menu2/widget/widgets.h"

namespace camp_test {

using sorvane::camp::menu_node_t;
using sorvane::camp::node_t;
using sorvane::camp::system_t;

// A facility whose first screen (if any) the test gives.
class test_facilitator_t : public sorvane::camp::facilitator_t {
 public:
  test_facilitator_t(bool script, bool no_battle) {
    script_successor = script ? 1 : 0;
    no_battle_successor = no_battle ? 1 : 0;
  }
  void start(system_t& system) override {
    if (first_screen) first_screen(system);
  }
  std::function<void(system_t&)> first_screen;
};

// A screen of `rows` rows (entries 100 + row) in `columns` columns at a fixed place (no menu for
// rows below 0); it records what it hears.
class test_screen_t : public menu_node_t {
 public:
  test_screen_t(system_t& system, const chain_t& chain, int rows, bool command = false, int columns = 1)
      : menu_node_t(system, chain), rows_(rows), command_(command), columns_(columns) {
    rebuild();
  }
  void rebuild() override {
    ++builds;
    if (rows_ < 0) return;
    open_submenu(20, sorvane::camp::screen_point_t{100, 100}, 5, [this](sorvane::widget::menu::menu_t& m) {
      for (int r = 0; r < rows_; ++r)
        m.add_item("Row " + std::to_string(r), any::CAny(std::int64_t{100 + r}), 0xFFFFFFFF);
      if (columns_ > 1) {
        menu2::CMenu2& grid = m.grid();
        grid.SetColumnCount(columns_);
        for (int c = 1; c < columns_; ++c) {
          grid.SelectColumn(c);
          for (int r = 0; r < rows_; ++r) grid.Items().push_back(menu2::CMenu2Item(0, "cell", any::CAny()));
        }
        grid.SelectColumn(0);
      }
    });
  }
  void on_decide(menu2::CMenu2Item*, const any::CAny& value, sorvane::inputter::state_t&, bool) override {
    decided.push_back(*value.get_int64());
  }
  void on_focus(const any::CAny* entry, focus_list_t& focus) override {
    focused.push_back(entry && entry->get_int64() ? *entry->get_int64() : -1);
    if (focus_object) focus.push_back(focus_object);
  }
  bool is_command_menu() const override { return command_; }
  void on_switch_player(int player) override { switched.push_back(player); }

  int builds = 0;
  std::vector<std::int64_t> decided;
  std::vector<std::int64_t> focused;
  std::vector<int> switched;
  std::shared_ptr<void> focus_object;

 private:
  int rows_;
  bool command_;
  int columns_;
};

// A process of a name that counts its updates and runs a hook in them.
class test_process_t : public CProcess {
 public:
  explicit test_process_t(const char* name) : CProcess(name) {}
  int Update(double dt) override {
    ++updates;
    last_dt = dt;
    if (on_update) on_update();
    return 1;
  }
  int updates = 0;
  double last_dt = 0.0;
  std::function<void()> on_update;
};

class CampEnv : public menu2_test::Menu2Env {
 protected:
  void TearDown() override {
    screens_.clear();
    system_.reset();
    while (!processes_.empty()) {
      processes_.back()->Release();
      processes_.pop_back();
    }
    Menu2Env::TearDown();
  }

  // A process on top of the stack, released at the end of the test.
  test_process_t* push_process(const char* name) {
    processes_.push_back(new test_process_t(name));
    return processes_.back();
  }

  system_t& make_camp(bool script = false, bool no_battle = true) {
    facilitator_ = std::make_shared<test_facilitator_t>(script, no_battle);
    system_ = sorvane::camp::make_system({nullptr, facilitator_});
    return *system_;
  }

  // A screen opened over `opener` (the first screen without one).
  std::shared_ptr<test_screen_t> open(const std::shared_ptr<menu_node_t>& opener, int rows, bool command = false,
                                      int columns = 1) {
    const node_t::chain_t chain = opener ? opener->chain : node_t::chain_t{};
    auto screen = sorvane::pre_shared::make_shared<test_screen_t>(*system_, chain, rows, command, columns);
    screens_.push_back(screen);
    return screen;
  }

  // Lets the widget root sort its widgets, which tells them whether they are active.
  static void settle_widgets() { menu2::CWidgets::Root().FrontWidget(); }

  std::shared_ptr<test_facilitator_t> facilitator_;
  std::shared_ptr<system_t> system_;
  std::vector<std::shared_ptr<test_screen_t>> screens_;
  std::vector<test_process_t*> processes_;
};

}  // namespace camp_test
