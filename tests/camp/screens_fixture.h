// The fixture of the tests of the camp's own screens: a camp over a chosen facility with the test's
// game data, texts and items (a herb, a stone, a blade and a flag charm), the cues it plays, the
// rows of a screen read back as short strings, and deciding a row.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/main_settings.h"
#include "camp/camp_sounds.h"
#include "camp/item_list.h"
#include "data/items/item_prices.h"
#include "data/state/containers.h"
#include "viewers_fixture.h"

namespace camp_test {

using sorvane::data::item_t;
using sorvane::inputter::state_t;

constexpr std::int32_t kShopHerb = 0x21000005;
constexpr std::int32_t kShopStone = 0x21000006;
constexpr std::int32_t kShopBlade = 0x21000007;
constexpr std::int32_t kShopCharm = 0x21000008;
// An appraisal lens: a plain item whose use kind 1 asks for a target to identify.
constexpr std::int32_t kShopLens = 0x21000009;

class CampScreensOwn : public ViewerEnv {
 protected:
  void SetUp() override {
    ViewerEnv::SetUp();
    files_["btText"] = vdlc::compile(R"texts(document { "0": {
      "44": "Rest here?"  "45": "Rest"  "46": "Rested"  "54": ["Load", "Load a game."]  "55": ["Save", "Save it."]
      "57": ["Leave", "Close."]  "59": ["Buy", "Buy goods."]  "60": ["Sell", "Sell things."]  "48": "Bag"
      "65": "Organize"  "97": "Equip"  "103": ["Mark", ""]  "153": "Purse full"  "154": "Too dear"  "156": "No room"
      "157": "None left"  "160": "Buy %d"  "161": "Sell %d"  "174": "(none)"  "232": "Sell it"
      "47": "Items"  "58": "Refine"  "96": ["Use", "Use it."]  "98": "Remove"  "99": "Throw"  "100": "Swing"  "101": "Place"
      "102": "Drop"  "61": "Keep"  "62": "Take"  "63": "Parcels"  "64": "Shortcuts"  "144": "Nothing"  "50": "Skills"  "51": "Deviltry"  "78": "Reposition"  "171": "MP"  "231": " all"  "13": "%"
      "186": "%s (bag %u/%u)"  "187": "%s (kept %u/%u)"  "158": "At the top"  "162": "+%d"  "226": "Not a weapon"
    } "1": { "553648133": ["Herb", "A bitter leaf.", "Bitter herb"] } })texts");
    sorvane::battle::bt_text_reset();
    put_table(
        "btUnit", 76,
        {data_test::record_t(76, kShopHerb).set<std::int32_t>(12, 6).set<std::int32_t>(20, 10).set<std::int32_t>(24, 5),
         data_test::record_t(76, kShopStone)
             .set<std::int32_t>(12, 6)
             .set<std::int32_t>(20, 4)
             .set<std::int32_t>(24, 20),
         data_test::record_t(76, kShopBlade).set<std::int32_t>(12, 7).set<std::int32_t>(20, 30),
         // A flag item: effect kind 5, its bit 4.
         data_test::record_t(76, kShopCharm)
             .set<std::int32_t>(12, 6)
             .set<std::int32_t>(20, 7)
             .set<std::int32_t>(32, 5)
             .set<std::int32_t>(36, 4),
         data_test::record_t(76, kShopLens)
             .set<std::int32_t>(12, 6)
             .set<std::int32_t>(24, 5)
             .set<std::int32_t>(32, 1)});
    sorvane::camp::cue_listener() = [this](std::string_view cue) { cues.emplace_back(cue); };
    sorvane::data::clear_build_up_cost_table();
  }
  void TearDown() override {
    sorvane::camp::cue_listener() = nullptr;
    sorvane::data::clear_build_up_cost_table();
    sorvane::settings::MainSettingValues().Set("BtlSortMode", 2);
    ViewerEnv::TearDown();
  }

  // A camp over the facility with this test's game data.
  system_t& open_facility(std::shared_ptr<sorvane::camp::facilitator_t> facility) {
    system_ = sorvane::camp::make_system({io_, std::move(facility)});
    return *system_;
  }

  // The newest live screen of the class.
  template <class T>
  std::shared_ptr<T> newest() {
    for (auto it = system_->switch_observers.rbegin(); it != system_->switch_observers.rend(); ++it) {
      auto screen = std::dynamic_pointer_cast<T>(it->lock());
      if (screen && screen->owned()) return screen;
    }
    return nullptr;
  }

  // The rows of a screen: an int entry as its number ("-n" disabled), a bool as "close", an item row
  // as its caption, a row without a value as "text:" and its caption.
  static std::vector<std::string> rows(sorvane::camp::menu_node_t& screen) {
    std::vector<std::string> out;
    for (int r = 0; r < static_cast<int>(screen.menu->grid().Items().size()); ++r) {
      const any::CAny* entry = screen.menu->entry_of(r);
      if (entry == nullptr || entry->is_empty()) {
        out.push_back("text:" + trimmed(screen.menu->item_at(r)->caption));
      } else if (const std::int64_t* n = entry->get_int64()) {
        out.push_back(std::to_string(*n));
      } else if (entry->get_bool()) {
        out.push_back("close");
      } else if (const auto* row = sorvane::camp::row_of(*entry)) {
        out.push_back(row->caption().str());
      }
    }
    return out;
  }

  // A caption without the padding of its row.
  static std::string trimmed(const std::string& caption) {
    const std::size_t first = caption.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : caption.substr(first, caption.find_last_not_of(' ') - first + 1);
  }

  // Decides the row of the screen.
  static void decide(sorvane::camp::menu_node_t& screen, int row) {
    state_t input;
    input.fresh = 1;
    const any::CAny* entry = screen.menu->entry_of(row);
    ASSERT_NE(entry, nullptr);
    screen.on_decide(screen.menu->item_at(row), *entry, input, false);
  }

  static void carry(std::int32_t id, std::int32_t count) {
    item_t item(sorvane::data::find_unit_record(id), 2);
    if (!item.is_equipment()) item.set_owner(count);
    sorvane::data::belongings().get_mutable().items.push_back(item);
  }

  std::vector<std::string> cues;
};

}  // namespace camp_test
