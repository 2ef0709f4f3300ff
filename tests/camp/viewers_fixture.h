// The fixture of the viewer tests: a camp core over a game-data answer whose status a test sets, a
// battle text table and a btConfig of the test's own, in-memory tables, and the steps that move the
// viewers on.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/variables/script_variables.h"
#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp_fixture.h"
#include "core/log.h"
#include "data/bt_config.h"
#include "data/data_fixture.h"
#include "data/items/passive_index.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/game_state.h"
#include "vdlc/vdl_text.h"
#include "vlib/file_source.h"

namespace camp_test {

// The game data's answer with the status, level and menu permission a test gives.
class test_io_t : public sorvane::data::io_t {
 public:
  bool in_battle() override { return battle; }
  bool menu_allowed() override { return allowed; }
  std::int32_t active_player() override { return player; }
  level_info_t level_info() override { return level; }
  status_view_t& status(status_view_t& out, const sorvane::data::item_t* trial, bool, std::int32_t) override {
    out = trial ? with_item : plain;
    return out;
  }

  bool battle = false;
  bool allowed = true;
  std::int32_t player = 0x01000001;
  level_info_t level{0x01000001, 3, 0, 0, 40, 0, true};
  status_view_t plain{{30, 7, 5, 4}, {}, {}};
  status_view_t with_item{{30, 7, 5, 4}, {}, {}};
};

// The texts the viewers read, written for the tests.
inline constexpr const char* kTestTexts = R"texts(document {
  "0": {
    "20": ">"  "31": "?"  "145": "none"  "146": "{%02x}-"  "147": "Money"  "148": "Price"  "149": "Left"
    "150": "Pieces"  "151": "Cost"  "152": "Left"  "181": " [%d]"  "182": " (%s)"  "185": "Pact"  "206": "Youkon"
    "251": "Stacks to %d"  "252": "Bundles of %d"  "253": "%d (%d %s%d)"  "254": "%s%d[] (%d+%d) %s%+d[]"
    "255": "Attack "  "256": "Defence "  "257": "Throw "  "264": "Effects: "  "265": ", "  "283": "Blessed"
    "324": "{%02x}%s"  "325": "Level"  "326": "best %d"  "327": "next %d"
    "331": "HP"  "332": "Atk"  "333": "Def"  "334": "Spd"
    "9": " +"  "10": " -"  "11": " x"  "99": ["Wear", "Put it on."]  "136": "Worn on the body."  "137": "Worn as a charm."  "143": "Something"  "900": ["Title", "Body/one"]
  }
  "1": { "16777217": "Ari"  "553648160": "Sword"  "553648161": ["Old blade", "A blade worn thin.", "Old blade of the pass"]  "553648162": "Amulet"
         "570425376": ["Mend", "Heals a little.", "mend"]  "570425377": ["Guard", "Stands firm.", ""]
         "570425378": ["Rest", "Sits down."] }
})texts";

class ViewerEnv : public CampEnv {
 protected:
  void SetUp() override {
    CampEnv::SetUp();
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<data_test::bytes_t> {
      auto it = files_.find(std::string(name));
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
    files_["btText"] = vdlc::compile(kTestTexts);
    sorvane::battle::install_bt_text_lookup();
    clean_tables();
    log_id_ = sorvane::AddLogListener([this](std::string_view text) { log_ += text; });
  }
  void TearDown() override {
    sorvane::RemoveLogListener(log_id_);
    CampEnv::TearDown();
    // The item lists come back with their limits from btConfig: the test's own files go first, or
    // the next test would start with this one's limits (a btConfig of zeros leaves lists of none).
    vdl::set_data_file_loader(nullptr);
    clean_tables();
    sorvane::data::reset_lazy_items();
    EraseVar("TMP_KOTODAMA");
  }
  static void clean_tables() {
    sorvane::battle::bt_text_reset();
    sorvane::battle::bt_config_t::instance().reset();
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
    sorvane::data::reset_passive_index();
  }

  // A btConfig whose entries 199 and 200 are the dimming alphas.
  void set_sheer_alphas(double weak, double strong) {
    std::string source = "document [";
    for (int i = 0; i < 199; ++i) source += " 0";
    source += " " + std::to_string(weak) + " " + std::to_string(strong) + " ]";
    files_["btConfig"] = vdlc::compile(source);
    sorvane::battle::bt_config_t::instance().reset();
  }
  void put_table(const std::string& name, std::size_t size, const std::vector<data_test::record_t>& records) {
    files_[name] = data_test::fld_file(size, records);
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
  }

  system_t& make_viewer_camp() {
    facilitator_ = std::make_shared<test_facilitator_t>(false, true);
    system_ = sorvane::camp::make_system({io_, facilitator_});
    return *system_;
  }

  // One running step of dt seconds for every advancer of the camp.
  void step(double dt = 1.0 / 60) {
    sorvane::advancer::step_t s;
    s.dt = dt;
    s.running_dt = dt;
    s.running = true;
    system_->advancers().advance_all(s);
  }

  static std::vector<std::string> texts_of(const sorvane::camp::text_list_t& list) {
    std::vector<std::string> out;
    for (const auto& text : list) out.push_back(text->text().str());
    return out;
  }
  // The texts the balloon draws now.
  std::vector<std::string> balloon_texts() const {
    std::vector<std::string> out;
    for (const std::shared_ptr<void>& widget : system_->balloon_viewer->widgets())
      out.push_back(std::static_pointer_cast<sorvane::widget::font_text_t>(widget)->text().str());
    return out;
  }

  std::shared_ptr<test_io_t> io_ = std::make_shared<test_io_t>();
  std::map<std::string, data_test::bytes_t> files_;
  std::string log_;
  int log_id_ = 0;
};

}  // namespace camp_test
