// The fixture of the valet screens' tests: three valets (a kobold and a slime with btUnit records,
// a wisp without one), their names, youkon stage texts and the barn's texts, a party, and the steps
// and readers of the viewer fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/figures.h"
#include "camp/row_payloads.h"
#include "data/state/containers.h"
#include "screens_fixture.h"

namespace camp_test {

// Prepares a game state in which the barn's screens can run, then lets a test open those screens,
// read their rows and answer the boxes shown over them. Setup replaces the texts and unit records
// before it writes the valets and the party, which live in shared stores outside the fixture
// object. A test then opens the barn or a list, posts answers and reads flags, colours and
// captions back. The valet ids double as text keys: 0x01000010 is 16777232, the key of "Kobold" in
// the texts below.
constexpr std::int32_t kKobold = 0x01000010;
constexpr std::int32_t kSlime = 0x01000011;
constexpr std::int32_t kWisp = 0x01000012;
constexpr std::int32_t kImp = 0x01000013;

// The stage texts of youkon kind k, stage i.
constexpr std::int32_t stage_id(int kind, int stage) { return 0x2C010000 + kind * 0x100 + stage; }

// Section "1" is keyed by ids in decimal. For example, stage_id(2, 3) is 0x2C010203, so its text
// stands under 738263555, "Blue three". Stages count from 1 here. Stage 5 of kind 2 is a plain
// string where its neighbours are arrays, so a reader of stage texts meets both shapes.
inline constexpr const char* kValetTexts = R"texts(document {
  "0": {
    "15": "Yes"  "16": "No"  "20": ">"  "25": "(empty)"  "29": ["", ", "]  "31": "?"  "57": ["Leave", "Close."]
    "68": "Party"  "71": "Valets"  "72": "Youkon"  "74": ["Take back", "Take the youkon back."]
    "75": ["Distribute", "Give youkon."]  "91": ["OK", "Confirm the party."]  "92": "Apply"  "93": "Apply changes"
    "94": "Discard"  "143": "???"  "147": "Money"  "148": "Price"  "149": "Left"  "174": "(none)"  "175": "(no valets)"
    "189": "Valet"  "191": ["Add", "Add a valet."]  "192": "Change"  "193": ["Remove", "Leave the slot empty."]
    "204": "YK"  "205": "Stage"  "206": "Youkon"  "208": "Take back the youkon of %s?"  "209": "%s grew stronger."
    "210": "%s lost its youkon."  "211": "%s stages"  "213": "No youkon to take."  "219": "YR"  "227": "Nothing changed."
    "228": "Use this party?"  "229": "The party changed."  "234": "%s rose in level."  "235": "%s rose in rank."
    "236": "Now level %d."  "237": "Gained %s."  "238": "Learned %s."  "241": "Lv"  "244": "Next"
    "245": "HP"  "246": "Atk"  "247": "Def"  "248": "Spd"  "325": ["", "", "", "Lv"]
    "331": "HP"  "332": "Red"  "333": "Blue"  "334": "Gold"
  }
  "1": {
    "16777232": ["Kobold", "A small dog-folk."]  "16777233": ["Slime", "It wobbles."]  "16777234": ["Wisp", "A light."]
    "16777235": ["Imp", "A small devil."]
    "738263297": ["s", "Red one"]  "738263298": ["s", "Red two"]
    "738263553": ["s", "Blue one"]  "738263554": ["s", "Blue two"]  "738263555": ["s", "Blue three"]
    "738263556": ["s", "Blue four"]  "738263557": "no array"  "738263558": ["s", "Blue six"]
    "738263809": ["s", "Gold one"]
  }
})texts";

class ValetEnv : public CampScreensOwn {
 protected:
  void SetUp() override {
    // The base setup must come first: the lines below replace the text file and the tables on top
    // of what it leaves behind.
    CampScreensOwn::SetUp();
    files_["btText"] = vdlc::compile(kValetTexts);
    // Without this reset, texts parsed earlier could still answer lookups in place of the ones
    // just put into files_.
    sorvane::battle::bt_text_reset();
    // The wisp gets no record on purpose, so that tests can meet a valet whose id finds no unit.
    put_table("btUnit", 76,
              {data_test::record_t(76, kKobold)
                   .set<std::int32_t>(12, 1)
                   .set<float>(44, 30)
                   .set<float>(48, 8)
                   .set<float>(52, 6)
                   .set<float>(56, 5)
                   .set<std::int16_t>(34, 20),
               data_test::record_t(76, kSlime)
                   .set<std::int32_t>(12, 1)
                   .set<float>(44, 20)
                   .set<float>(48, 4)
                   .set<float>(52, 9)
                   .set<float>(56, 2)
                   .set<std::int16_t>(34, 20),
               data_test::record_t(76, kImp).set<std::int32_t>(12, 1).set<float>(44, 10).set<std::int16_t>(34, 20)});
    // The kobold is the one valet that starts with youkon: 1 at index 1 and 3 at index 2.
    put_valet(kKobold, 5, {0, 1, 3, 0});
    put_valet(kSlime, 3, {0, 0, 0, 0});
    put_valet(kWisp, 2, {0, 0, 0, 0});
    put_valet(kImp, 4, {0, 0, 0, 0});
    // The wisp and the imp are owned but stay outside the party, which leaves valets to add or
    // swap in.
    sorvane::data::party_item().get_mutable() = {kKobold, kSlime};
    // Records each request for a figure instead of loading one, so tests can check race and
    // position. The lambda holds this, so it must not outlive the fixture.
    sorvane::camp::figure_loader() = [this](sorvane::core::core_t&, std::int32_t race, float x, float y) {
      figures.push_back({race, x, y});
      return nullptr;
    };
  }
  void TearDown() override {
    // Clears the loader while the fixture still exists, since the global would otherwise keep a
    // dangling pointer to it.
    sorvane::camp::figure_loader() = nullptr;
    CampScreensOwn::TearDown();
  }

  // Writes the id both as key and as field, and sets the best level equal to the level, so no
  // valet starts below its best. Calling it again for the same id overwrites these fields.
  static void put_valet(std::int32_t id, int level, std::array<std::int32_t, 4> youkon) {
    sorvane::data::valet_entry_t& valet = sorvane::data::valets_mutable()[id];
    valet.id = id;
    valet.youkon = youkon;
    valet.level.level = level;
    valet.level.best_level = level;
  }

  struct figure_t {
    std::int32_t race;
    float x;
    float y;
  };
  std::vector<figure_t> figures;
};

}  // namespace camp_test

namespace camp_test {

// The valet screens over the barn: its command menu, the lists opened from it, the rows' flags and
// the message boxes shown over them.
class BarnScreens : public ValetEnv {
 protected:
  std::shared_ptr<sorvane::camp::command_menu_t> open_barn() {
    open_facility(std::make_shared<sorvane::camp::barn_t>());
    return newest<sorvane::camp::command_menu_t>();
  }
  // A list over the barn's command menu.
  std::shared_ptr<sorvane::camp::itemlike_menu_t> open_list(std::unique_ptr<sorvane::camp::itemlike_plugin_t> source) {
    // The list opens from a live command menu, so the barn is opened first. The source is moved
    // into the menu, and the list is then looked up as the newest screen of its type.
    auto menu = open_barn();
    state_t input;
    input.fresh = 1;
    menu->open_item_screen(std::move(source), input);
    return newest<sorvane::camp::itemlike_menu_t>();
  }
  // A missing row or a row with another payload type also reads as false, so a false result alone
  // does not prove that the row exists and is disabled.
  static bool enabled(sorvane::camp::menu_node_t& screen, int row) {
    const any::CAny* entry = screen.menu->entry_of(row);
    const auto* payload = entry ? entry->get_boxed<sorvane::camp::item_payload_t>() : nullptr;
    return payload != nullptr && payload->second;
  }
  static D3DCOLOR colour(sorvane::camp::menu_node_t& screen, int row) { return screen.menu->item_at(row)->colour; }
  static std::string right(sorvane::camp::menu_node_t& screen, int row) {
    // A missing row gives the same empty string as a row with nothing at its right.
    const any::CAny* entry = screen.menu->entry_of(row);
    const auto* data = entry ? sorvane::camp::row_of(*entry) : nullptr;
    return data ? data->right_text().str() : std::string();
  }
  // The message-box windows drawn now (those not of a camp screen), by their rows' captions.
  std::vector<sorvane::widget::menu::menu_t*> boxes() {
    // Camp screens draw menus too, so their menus are gathered first and left out below. Observers
    // that have expired or are not menu screens cast to null and are skipped.
    std::vector<const sorvane::widget::menu::menu_t*> screens;
    for (const auto& observer : system_->switch_observers)
      if (auto screen = std::dynamic_pointer_cast<sorvane::camp::menu_node_t>(observer.lock()))
        screens.push_back(screen->menu.get());
    std::vector<sorvane::widget::menu::menu_t*> out;
    system_->draws().for_each([&](sorvane::draw::node_t& node) {
      auto* menu = dynamic_cast<sorvane::widget::menu::menu_t*>(&node);
      if (menu != nullptr && std::find(screens.begin(), screens.end(), menu) == screens.end()) out.push_back(menu);
    });
    return out;
  }
  std::string box_text() {
    // Each caption is followed by a bar, with no mark between boxes: rows "Yes" and "No" read
    // "Yes|No|".
    std::string text;
    for (auto* menu : boxes())
      for (int r = 0; r < static_cast<int>(menu->grid().Items().size()); ++r)
        text += trimmed(menu->item_at(r)->caption) + "|";
    return text;
  }
  // Answers the newest box: its row (kNoRow: the cursor's) or a cancel.
  void answer_box(int row, bool cancel = false) {
    auto list = boxes();
    // A failed assertion here leaves this helper but not the calling test, which goes on.
    ASSERT_FALSE(list.empty());
    sorvane::widget::menu::menu_t* menu = list.back();
    sorvane::draw::context_t context;
    menu->prepare(context);
    if (cancel)
      menu->post_cancel();
    else
      menu->post_decide(row);
    // A posted row becomes the cursor's at the next prepare; the event follows in a later input.
    const auto open = [&] {
      // The box may be destroyed by its own answer, so its address is looked up again among the
      // drawn menus and is not dereferenced unless found.
      const auto now = boxes();
      return std::find(now.begin(), now.end(), menu) != now.end();
    };
    // Four rounds bound the wait, so a box that stays open ends the loop without a failure; the
    // test has to check that it closed.
    for (int i = 0; i < 4 && open(); ++i) {
      menu->prepare(context);
      state_t state;
      state.fresh = 1;
      menu->input(state);
    }
  }
};

}  // namespace camp_test
