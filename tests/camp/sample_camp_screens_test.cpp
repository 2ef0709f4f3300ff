// The camp's screens over the sample game's own tables (content/data, compiled from their sources,
// with a few rows a test adds): number keys on the belongings' rows, the shortcut list's items, the
// previews and icons of item rows, the lent items of the commands 105 and 108, the full camp's
// balloon and status panel, the quantity lists and the refine steps over tables with values out of
// the ordinary, the acting item through a sort, and the input hold at the end of a camp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings/main_settings.h"
#include "battle/keys/key_table.h"
#include "camp/acting_item.h"
#include "camp/appraise_menu.h"
#include "camp/belongings_menu.h"
#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/item_list.h"
#include "camp/node.h"
#include "camp/refine_menu.h"
#include "camp/shop_menus.h"
#include "camp/shortcuts_menu.h"
#include "camp/status_viewer.h"
#include "camp/text_formats.h"
#include "core/log.h"
#include "data/items/item_names.h"
#include "data/items/item_prices.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "device/input/di_application.h"
#include "screens_fixture.h"
#include "widget/menu/menu.h"

namespace {

using namespace camp_test;
using sorvane::camp::camp_t;
using sorvane::camp::command_menu_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::shop_t;
using sorvane::data::item_t;
using sorvane::inputter::state_t;

// The sample's items.
constexpr std::int32_t kSword = 0x21000101;
constexpr std::int32_t kHerb = 0x21000401;
constexpr std::int32_t kStones = 0x21000501;
constexpr std::int32_t kSampleWhetstone = 0x21000402;
constexpr std::int32_t kPlayer = 0x01000001;

// Rows the tests add: a whetstone (an item whose effect raises the worn weapon by 2), a tonic of use
// kind 4 and a lens (use kind 1: it appraises).
constexpr std::int32_t kWhetstone = 0x21000601;
constexpr std::int32_t kTonic = 0x21000602;
constexpr std::int32_t kLens = 0x21000603;
constexpr const char* kAddedItems = R"(
record id=0x21000601 kind=11 family=0x21000050 class_bits=9 stack=1 param_switch=3 flags68=0x01
record id=0x21000602 kind=10 family=0x21000050 class_bits=9 stack=1 param_switch=4 flags68=0x01
record id=0x21000603 kind=6 family=0x21000050 class_bits=9 stack=1 param_switch=1 flags68=0x01
)";
constexpr const char* kAddedEffects = R"(
record id=0x21000601 mp=0 kind=14 param[0]=2 param[1]=7
record id=0x10000020 mp=0 kind=30
)";

std::string hex(std::int32_t id) {
  std::ostringstream out;
  out << std::hex << id;
  return out.str();
}

// The game data's answers the screens ask for, recorded: previews of targets and of the status,
// and the items used.
class sample_io_t final : public test_io_t {
 public:
  preview_t skill_targets(skill_t skill) override {
    previews.push_back(hex(skill.id()));
    return {};
  }
  preview_t skill_targets_with(skill_t skill, skill_t second) override {
    previews.push_back(hex(skill.id()) + "+" + (second ? hex(second.id()) : "none"));
    return {};
  }
  status_view_t& status(status_view_t& out, const item_t* trial, bool flag, std::int32_t tint) override {
    if (trial != nullptr) trials.push_back({trial->id(), trial->refinement(), trial->wearer(), tint});
    return test_io_t::status(out, trial, flag, tint);
  }
  bool can_use_item(std::size_t) override { return true; }
  std::int32_t item_use_state(std::size_t) override { return 1; }
  result_id use_item(std::size_t index, input_t*, const item_t*, const item_t*) override {
    used.push_back(index);
    return done;
  }

  struct trial_t {
    std::int32_t id, level, wearer;
    std::int32_t tint;
  };
  std::vector<std::string> previews;
  std::vector<trial_t> trials;
  std::vector<std::size_t> used;
};

// A facility whose top menu lends the appraisal and transfer items.
class lender_t final : public sorvane::camp::static_money_facilitator_t {
 public:
  lender_t() { no_battle_successor = 1; }
  void fill_commands(sorvane::camp::io_t&, bool, const sink_t& sink) override {
    sink(105, true, 0xffffffff);
    sink(108, true, 0xffffffff);
  }
};

class SampleCampScreens : public CampScreensOwn {
 protected:
  void SetUp() override {
    CampScreensOwn::SetUp();
    io_ = sample;
    load_sample({});
  }

  static std::string sample_source(const std::string& name) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/data/" + name + ".src.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The sample's tables; `edit` may change a table's source before it is compiled.
  void load_sample(const std::function<void(const std::string&, std::string&)>& edit) {
    for (const char* name : {"btUnit", "btSkill", "btText", "btConfig", "btImage"}) {
      std::string source = sample_source(name);
      if (std::string(name) == "btUnit") source += kAddedItems;
      if (std::string(name) == "btSkill") source += kAddedEffects;
      if (edit) edit(name, source);
      files_[name] = vdlc::compile(source);
    }
    clean_tables();
    sorvane::data::reset_lazy_items();
  }

  // An identified piece: a stack of `count` or, for equipment, worn by `count` (0 nobody).
  static item_t piece(std::int32_t id, std::int32_t count = 0) {
    item_t item(sorvane::data::find_unit_record(id), 2);
    item.set_owner(item.is_equipment() ? count : std::max(count, 1));
    item.set_identified(true);
    return item;
  }
  static void carry_piece(const item_t& item) { sorvane::data::belongings().get_mutable().items.push_back(item); }

  // The full camp opened by the script, and its belongings list (command 47).
  std::shared_ptr<itemlike_menu_t> open_belongings(bool by_script = true) {
    open_facility(std::make_shared<camp_t>(by_script));
    auto menu = newest<command_menu_t>();
    if (!menu) return nullptr;
    decide(*menu, 0);
    return newest<itemlike_menu_t>();
  }

  // The row of the list that shows the item of the id.
  static int row_of_item(itemlike_menu_t& list, std::int32_t id) {
    for (int r = 0; r < static_cast<int>(list.menu->grid().Items().size()); ++r) {
      const any::CAny* entry = list.menu->entry_of(r);
      const auto* row =
          entry ? dynamic_cast<const sorvane::camp::item_data_t*>(sorvane::camp::row_of(*entry)) : nullptr;
      if (row != nullptr && row->item.id() == id) return r;
    }
    return -1;
  }
  static const sorvane::camp::itemlike_data_t* row_at(itemlike_menu_t& list, int r) {
    const any::CAny* entry = list.menu->entry_of(r);
    return entry ? sorvane::camp::row_of(*entry) : nullptr;
  }

  std::shared_ptr<sample_io_t> sample = std::make_shared<sample_io_t>();
};

TEST_F(SampleCampScreens, ANumberKeyPutsARealItemRowOnItsShortcutAndTheSameKeyTakesItOff) {
  carry_piece(piece(kSword));
  carry_piece(piece(kHerb, 3));
  auto list = open_belongings();
  ASSERT_TRUE(list);
  sorvane::data::KEYCFG& keys = sorvane::data::KEYCFG::instance();
  const int key = keys.shortcut(3).key;
  ASSERT_NE(key, 0);
  const auto& table = sorvane::data::shortcuts();
  for (const std::int32_t id : {kSword, kHerb}) {
    SCOPED_TRACE(hex(id));
    list->menu->grid().SetCursorXY(0, row_of_item(*list, id), true);
    const auto press = [&] {
      DIApplication& in = DIApplication::Instance();
      in.Refresh();
      in.keyState[key] = DIApplication::kDown;
      in.prevKeyState[key] = 0;
      state_t input;
      input.fresh = 1;
      list->input(input);
      in.keyState[key] = 0;
      return input.fresh;
    };
    EXPECT_EQ(press(), 0);
    EXPECT_EQ(table[3], static_cast<std::uint32_t>(id));
    EXPECT_EQ(cues.back(), "se001");
    press();
    EXPECT_EQ(table[3], 0u);
    EXPECT_EQ(cues.back(), "se002");
  }
}

TEST_F(SampleCampScreens, APlainItemOfUseKind4IsUsedFromTheShortcutList) {
  carry_piece(piece(kTonic, 2));
  sorvane::data::shortcuts_item().get_mutable()[0] = static_cast<std::uint32_t>(kTonic);
  open_facility(std::make_shared<camp_t>(true));
  auto menu = newest<command_menu_t>();
  state_t input;
  input.fresh = 1;
  menu->open_item_screen(std::make_unique<sorvane::camp::shortcuts_menu_t::plugin_t>(0), input);
  auto list = newest<itemlike_menu_t>();
  ASSERT_TRUE(list);
  ASSERT_NE(row_at(*list, 0), nullptr);
  EXPECT_TRUE(row_at(*list, 0)->enabled());
  decide(*list, 0);
  EXPECT_EQ(sample->used, (std::vector<std::size_t>{0}));
  EXPECT_EQ(cues.back(), "se001");
}

TEST_F(SampleCampScreens, AnItemRowPreviewsThrowingAPlainItemAndTheWeaponARefiningItemRaises) {
  carry_piece(piece(kSword, kPlayer));
  sorvane::data::belongings().get_mutable().items[0].set_refinement(1);
  carry_piece(piece(kHerb, 3));
  carry_piece(piece(kWhetstone, 1));
  carry_piece(piece(kSampleWhetstone, 1));
  carry_piece(piece(kStones, 3));
  auto list = open_belongings();
  ASSERT_TRUE(list);
  sorvane::camp::menu_node_t::focus_list_t focus;
  // A plain item: where it would land thrown, with its own skill; a stackable item with a skill of
  // its own: that skill's targets too, after the throw's for a plain item.
  const struct {
    std::int32_t id;
    std::vector<std::string> previews;
  } cases[] = {
      {kHerb, {"10000020+none"}},
      {kSampleWhetstone, {"10000020+" + hex(kSampleWhetstone), hex(kSampleWhetstone)}},
      {kStones, {hex(kStones)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.id));
    sample->previews.clear();
    row_at(*list, row_of_item(*list, c.id))->on_focus(focus);
    EXPECT_EQ(sample->previews, c.previews);
  }
  // The whetstone: the worn sword two levels higher, worn by nobody, in the gain's colour.
  sample->trials.clear();
  row_at(*list, row_of_item(*list, kWhetstone))->on_focus(focus);
  ASSERT_EQ(sample->trials.size(), 1u);
  EXPECT_EQ(sample->trials[0].id, kSword);
  EXPECT_EQ(sample->trials[0].level, 3);
  EXPECT_EQ(sample->trials[0].wearer, 0);
  EXPECT_EQ(sample->trials[0].tint, static_cast<std::int32_t>(0xFF6AB5FF));
}

TEST_F(SampleCampScreens, TheFloorMenusUseCommandPreviewsTheWeaponARefiningItemRaises) {
  carry_piece(piece(kSword, kPlayer));
  sample->battle = true;
  open_facility(std::make_shared<camp_t>(false));
  sorvane::data::floor_objects_t under;
  under.items.push_back(piece(kWhetstone, 1));
  auto lower =
      sorvane::pre_shared::make_shared<sorvane::camp::lower_menu_t>(*system_, newest<command_menu_t>()->chain, under);
  ASSERT_TRUE(lower->menu);
  sorvane::camp::menu_node_t::focus_list_t focus;
  const any::CAny use(std::int64_t{96});
  sample->trials.clear();
  lower->on_focus(&use, focus);
  ASSERT_EQ(sample->trials.size(), 1u);
  EXPECT_EQ(sample->trials[0].id, kSword);
  EXPECT_EQ(sample->trials[0].level, 2);
}

// The item's sub-menu and the floor's menu head with the item's full name: its icon and its level.
TEST_F(SampleCampScreens, TheItemMenusHeadWithTheNameIconAndLevel) {
  item_t honed = piece(kSword, 0);
  honed.set_refinement(1);
  const std::string heading = "{10}Short sword +1";  // the family's icon 0x10
  carry_piece(honed);
  auto list = open_belongings();
  ASSERT_TRUE(list);
  settle_widgets();
  sorvane::draw::context_t context;
  list->menu->prepare(context);
  const int row = row_of_item(*list, kSword);
  ASSERT_GE(row, 0);
  list->menu->grid().SetCursorXY(0, row, true);
  list->menu->prepare(context);
  decide(*list, row);
  auto actions = newest<sorvane::camp::belongings_menu_t>();
  ASSERT_TRUE(actions);
  EXPECT_EQ(trimmed(actions->menu->item_at(0)->caption), heading);
  system_.reset();

  sample->battle = true;
  open_facility(std::make_shared<camp_t>(false));
  sorvane::data::floor_objects_t under;
  under.items.push_back(honed);
  auto lower =
      sorvane::pre_shared::make_shared<sorvane::camp::lower_menu_t>(*system_, newest<command_menu_t>()->chain, under);
  ASSERT_TRUE(lower->menu);
  EXPECT_EQ(trimmed(lower->menu->item_at(0)->caption), heading);
}

TEST_F(SampleCampScreens, ARowShowsTheFaceOfWhoWearsItsEquipmentAndItsFamilysIcon) {
  carry_piece(piece(kSword, kPlayer));
  carry_piece(piece(kSword, 0));
  carry_piece(piece(kHerb, 3));
  auto list = open_belongings();
  ASSERT_TRUE(list);
  // The sample's btImage: the player's face, the sword's family and the herb's.
  const auto icon = [](std::int32_t key) {
    const int n = sorvane::data::image_record_value(key);
    EXPECT_NE(n, 0) << hex(key);
    char mark[8];
    std::snprintf(mark, sizeof mark, "{%02x}", static_cast<unsigned>(n));
    return std::string(mark);
  };
  const std::string face = icon(0x21100001), sword = icon(0x21000020), herb = icon(0x21000050);
  std::vector<std::string> marks;
  for (const std::string& caption : rows(*list))
    if (caption.starts_with("{")) marks.push_back(caption.substr(0, 8));
  EXPECT_EQ(marks, (std::vector<std::string>{face + sword, "{00}" + sword, "{00}" + herb}));
}

TEST_F(SampleCampScreens, TheCommands105And108LendTheirItemToAppraiseAndToSendToTheStorage) {
  item_t unknown = piece(kSword);
  unknown.set_identified(false);
  carry_piece(unknown);
  carry_piece(piece(kStones, 3));
  sample->battle = true;
  open_facility(std::make_shared<lender_t>());
  auto menu = newest<command_menu_t>();
  ASSERT_TRUE(menu);
  // 105: the unknown sword is appraised; nothing is used up.
  decide(*menu, 0);
  EXPECT_EQ(cues.back(), "se001");
  auto appraise = newest<itemlike_menu_t>();
  ASSERT_TRUE(appraise);
  const int sword_row = row_of_item(*appraise, kSword);
  ASSERT_GE(sword_row, 0);
  decide(*appraise, sword_row);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_TRUE(sorvane::data::belongings().peek().items[0].is_identified());
  EXPECT_TRUE(sample->used.empty());
  appraise->suicide();
  // 108: one of the stones goes to the storage.
  decide(*menu, 1);
  EXPECT_EQ(cues.back(), "se001");
  auto transfer = newest<itemlike_menu_t>();
  ASSERT_TRUE(transfer);
  decide(*transfer, row_of_item(*transfer, kStones));
  EXPECT_EQ(cues.back(), "se001");
  ASSERT_EQ(sorvane::data::storage().peek().items.size(), 1u);
  EXPECT_EQ(sorvane::data::storage().peek().items[0].id(), kStones);
  EXPECT_EQ(sorvane::data::belongings().peek().items[1].quantity(), 2);
}

TEST_F(SampleCampScreens, TheFullCampKeepsNoCommandHelpUpAndShowsTheBestLevelWhenTheScriptOpenedIt) {
  sample->level.level = 3;
  sample->level.best_level = 5;
  // {facility, command help shown, best level shown}.
  struct case_t {
    std::shared_ptr<sorvane::camp::facilitator_t> facility;
    bool help;
    bool best;
  };
  for (const case_t& c :
       {case_t{std::make_shared<camp_t>(true), false, true}, case_t{std::make_shared<camp_t>(false), false, false},
        case_t{std::make_shared<shop_t>(0, std::vector<std::int32_t>{}), true, false}}) {
    open_facility(c.facility);
    step();
    step();
    EXPECT_EQ(!balloon_texts().empty(), c.help);
    auto status = std::dynamic_pointer_cast<sorvane::camp::status_viewer_t>(system_->status_viewer);
    ASSERT_TRUE(status);
    bool best = false;
    const std::string best_text = sorvane::camp::text_id_format(326, {5}).str();
    for (const std::string& text : texts_of(status->header())) best = best || text == best_text;
    EXPECT_EQ(best, c.best);
    system_.reset();
  }
}

// A quantity list or the refine steps over tables with values out of the ordinary: every count from
// n down to 1 (every step from 1 up to n) offered, the menu holding a window of its rows, the cursor
// starting on the last count and reaching the first through the wrap.
void expect_run_walks_to_both_ends(sorvane::camp::menu_node_t& screen, std::int64_t n, std::int64_t first,
                                   std::int64_t last) {
  sorvane::widget::menu::menu_t& m = *screen.menu;
  const sorvane::widget::menu::row_run_t* run = m.run();
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->count, n);
  EXPECT_EQ(*run->make->row_at(0).entry.get_int64(), first);
  EXPECT_EQ(*run->make->row_at(n - 1).entry.get_int64(), last);
  EXPECT_LE(m.grid().Items().size(), static_cast<std::size_t>(sorvane::widget::menu::kRunWindowRows) + 1);
  sorvane::draw::context_t context;
  m.prepare(context);
  const auto at_cursor = [&m] {
    const any::CAny* entry = m.entry_of(m.grid().GetCursor().row);
    return entry != nullptr && entry->get_int64() != nullptr ? *entry->get_int64() : 0;
  };
  EXPECT_EQ(at_cursor(), last);
  // {input, the number under the cursor after it (0: the close row)}.
  const std::pair<menu2::Input_ID, std::int64_t> moves[] = {
      {menu2::kInputDown, 0}, {menu2::kInputDown, first}, {menu2::kInputUp, 0}, {menu2::kInputUp, last}};
  for (const auto& [id, number] : moves) {
    m.grid().Update(menu2::SInputEvent{id, menu2::kEventPressed, 0, 0}, 0);
    state_t input;
    input.fresh = 1;
    m.input(input);
    m.prepare(context);
    EXPECT_EQ(at_cursor(), number) << "after input " << id;
  }
}

// A btConfig source with the value at an index (a line "<value>  # <index> ...").
void set_config(std::string& source, int index, const std::string& value) {
  const std::string mark = "# " + std::to_string(index) + " ";
  const std::size_t at = source.find(mark);
  ASSERT_NE(at, std::string::npos);
  const std::size_t line = source.rfind('\n', at) + 1;
  source.replace(line, at - line, "  " + value + "  ");
}

TEST_F(SampleCampScreens, AQuantityListOffersEveryCountFromNDownTo1WhateverTheTablesSay) {
  // The stones cost 20 and sell for 10; the belongings start empty (buying) or with one stack of
  // the stones (selling). The stack size "0" and "-5" count as 1 as the belongings stack them.
  const struct {
    const char* name;
    const char* stack_size;
    const char* places;  // btConfig 0
    const char* cap;     // btConfig 8, the money cap
    int money;
    std::int32_t held;  // stones held and sold; 0: buying
    std::int64_t offered;
  } cases[] = {
      {"15 places of 99", "99", "15", "99999999", 29700, 0, 1485},
      {"the money bounds a huge stack", "0x7fffffff", "15", "99999999", 30000, 0, 1500},
      {"a negative stack size", "-5", "15", "99999999", 100000, 0, 15},
      {"a stack size of 0", "0", "15", "99999999", 100000, 0, 15},
      {"16 places of 2^28 (2^32 pieces)", "0x10000000", "16", "99999999", 0x7fffffff, 0, 107374182},
      {"a full purse over a huge stack", "0x7fffffff", "15", "99999999", 0x7fffffff, 0, 107374182},
      {"selling a huge stack under the sample's cap", "0x7fffffff", "15", "99999999", 0, 0x7fffffff, 9999999},
      {"selling under a cap of 2^31 - 1", "0x7fffffff", "15", "0x7fffffff", 0, 0x7fffffff, 214748364},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load_sample([&c](const std::string& name, std::string& source) {
      if (name == "btConfig") {
        set_config(source, 0, c.places);
        set_config(source, 8, c.cap);
      }
      if (name != "btUnit") return;
      const std::size_t at = source.find("class_bits=30");
      ASSERT_NE(at, std::string::npos);
      source.replace(at, 13, std::string("class_bits=") + c.stack_size);
    });
    sorvane::data::set_int_var(sorvane::data::var::money, c.money);
    if (c.held != 0) carry_piece(piece(kStones, c.held));
    open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{kStones}));
    auto menu = newest<command_menu_t>();
    decide(*menu, c.held != 0 ? 1 : 0);  // sell belongings or buy goods
    auto list = newest<itemlike_menu_t>();
    ASSERT_TRUE(list);
    decide(*list, row_of_item(*list, kStones));
    auto quantities = newest<sorvane::camp::trade_menu_t>();
    ASSERT_TRUE(quantities);
    ASSERT_TRUE(quantities->has_quantities);
    expect_run_walks_to_both_ends(*quantities, c.offered, c.offered, 1);
    system_.reset();
    sorvane::data::reset_lazy_items();
  }
}

TEST_F(SampleCampScreens, TheRefineryUnderAHugeLevelCapOffersBoundedStepsAlsoAfterAReset) {
  std::string log;
  const int listener = sorvane::AddLogListener([&log](std::string_view text) { log += text; });
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    load_sample([](const std::string& name, std::string& source) {
      if (name == "btConfig") set_config(source, 9, "0x7fffffff");
    });
    // The table is built anew from btConfig: at the first use, and after the game data's reset.
    if (round == 0) sorvane::data::clear_build_up_cost_table();
    if (round == 1) sorvane::data::reset_game_data();
    carry_piece(piece(kSword));
    sorvane::data::set_int_var(sorvane::data::var::money, 0x7fffffff);
    open_facility(std::make_shared<sorvane::camp::refinery_t>());
    auto menu = newest<command_menu_t>();
    decide(*menu, 0);
    auto list = newest<itemlike_menu_t>();
    ASSERT_TRUE(list);
    decide(*list, row_of_item(*list, kSword));
    auto steps = newest<sorvane::camp::refine_menu_t>();
    ASSERT_TRUE(steps);
    ASSERT_TRUE(steps->has_steps());
    // The steps +1 to the bounded cap, all within the purse.
    expect_run_walks_to_both_ends(*steps, sorvane::data::kRefineLevelBound, 1, sorvane::data::kRefineLevelBound);
    EXPECT_NE(log.find("largest equipment level"), std::string::npos) << log;
    system_.reset();
    sorvane::data::reset_lazy_items();
  }
  sorvane::RemoveLogListener(listener);
}

// A refinery row previews its weapon one level higher, worn by nobody, whether or not the weapon is
// identified.
TEST_F(SampleCampScreens, TheRefineryPreviewsTheWeaponOneLevelHigherAlsoUnidentified) {
  for (const bool identified : {true, false}) {
    SCOPED_TRACE(identified);
    item_t sword = piece(kSword, kPlayer);
    sword.set_refinement(2);
    sword.set_identified(identified);
    carry_piece(sword);
    open_facility(std::make_shared<sorvane::camp::refinery_t>());
    decide(*newest<command_menu_t>(), 0);
    auto list = newest<itemlike_menu_t>();
    ASSERT_TRUE(list);
    sorvane::camp::menu_node_t::focus_list_t focus;
    sample->trials.clear();
    row_at(*list, row_of_item(*list, kSword))->on_focus(focus);
    ASSERT_FALSE(sample->trials.empty());
    EXPECT_EQ(sample->trials.back().id, kSword);
    EXPECT_EQ(sample->trials.back().level, 3);
    EXPECT_EQ(sample->trials.back().wearer, 0);
    system_.reset();
    sorvane::data::reset_lazy_items();
  }
}

TEST_F(SampleCampScreens, TheAppraisalListFollowsItsLensWhenTheSortSettingSortsTheBelongings) {
  sorvane::settings::MainSettingValues().Set("BtlSortMode", 3);
  carry_piece(piece(kStones, 3));
  carry_piece(piece(kLens, 1));
  item_t unknown = piece(kSword);
  unknown.set_identified(false);
  carry_piece(unknown);
  open_facility(std::make_shared<camp_t>(true));
  auto menu = newest<command_menu_t>();
  state_t input;
  input.fresh = 1;
  menu->open_item_screen(
      std::make_unique<sorvane::camp::appraise_menu_t::plugin_t>(sorvane::camp::acting_item_t{kLens, 1, nullptr}),
      input);
  auto list = newest<itemlike_menu_t>();
  ASSERT_TRUE(list);
  const auto& items = sorvane::data::belongings().peek().items;
  ASSERT_NE(items[1].id(), kLens);  // the sort moved it
  decide(*list, row_of_item(*list, kSword));
  EXPECT_EQ(cues.back(), "se001");
  ASSERT_EQ(sample->used.size(), 1u);
  EXPECT_EQ(items[sample->used[0]].id(), kLens);
}

TEST_F(SampleCampScreens, TheEndOfACampHoldsItsInputAsItsSwitchSays) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    make_camp();
    std::shared_ptr<camp_test::test_screen_t> screen = open(nullptr, 2);
    const std::shared_ptr<sorvane::core::core_t::state_t> state = system_->shared_state();
    state->input_hold_switch = on;
    state_t frame;
    frame.fresh = 1;
    state->current_input = &frame;
    screens_.clear();
    state_t cancel;
    cancel.fresh = 1;
    screen->on_cancel(cancel, false);
    screen.reset();
    ASSERT_EQ(sorvane::camp::live_camp_nodes(), 0);
    EXPECT_EQ(frame.fresh, 0);
    EXPECT_EQ(state->input_hold, on ? 0.25 : 0.0);
    EXPECT_EQ(state->input_reset, on);
    state->current_input = nullptr;
    system_.reset();
  }
}

}  // namespace
