// The facilities a camp opens for: their command rows (id, enabled, colour), the full camp's rows
// over a battle, the shop's goods, what each tells the script in "Result" when it closes, and the
// entry that starts the "Camp" process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/process/system_flags.h"
#include "adv/variables/script_variables.h"
#include "app/shell/scene_processes.h"
#include "camp/camp_entry.h"
#include "camp/facilities.h"
#include "camp/process_advancer.h"
#include "camp/system.h"
#include "data/state/game_state.h"
#include "viewers_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::barn_t;
using sorvane::camp::camp_t;
using sorvane::camp::command_facilitator_t;
using sorvane::camp::delivery_t;
using sorvane::camp::refinery_t;
using sorvane::camp::shop_t;
using sorvane::camp::storage_t;

// The game data of a battle with what lies under the player.
class floor_io_t final : public test_io_t {
 public:
  sorvane::data::floor_objects_t floor_objects() override { return underfoot; }
  bool floor_flag() override { return closed; }
  sorvane::data::floor_objects_t underfoot;
  bool closed = false;
};

class Facilities : public ViewerEnv {
 protected:
  void TearDown() override {
    if (sorvane::process::CurrentCamp()) sorvane::process::end_camp();
    ViewerEnv::TearDown();
  }
  // Rows as "id", "id-" when disabled, with "Y" or "G" for yellow or grey.
  static std::vector<std::string> rows(command_facilitator_t& facility, sorvane::camp::io_t& io) {
    std::vector<std::string> out;
    facility.fill_commands(io, false, [&out](std::int32_t id, bool enabled, D3DCOLOR colour) {
      std::string row = std::to_string(id) + (enabled ? "" : "-");
      if (colour == sorvane::camp::kCommandYellow) row += "Y";
      if (colour == sorvane::camp::kCommandGrey) row += "G";
      if (colour != sorvane::camp::kCommandYellow && colour != sorvane::camp::kCommandGrey &&
          colour != sorvane::camp::kCommandWhite)
        row += "?";
      out.push_back(row);
    });
    return out;
  }
  static std::vector<std::int32_t> goods_of(const shop_t& shop) {
    std::vector<std::int32_t> ids;
    for (const auto& record : shop.goods) ids.push_back(record.id());
    return ids;
  }
  void put_goods_tables() {
    // btUnit rows in this file order: 0x21000007 comes before 0x21000005.
    put_table("btUnit", 76,
              {data_test::record_t(76, 0x21000007).set<std::int32_t>(12, 6),
               data_test::record_t(76, 0x21000005).set<std::int32_t>(12, 6),
               data_test::record_t(76, 0x21000009).set<std::int32_t>(12, 6)});
    put_table("btShop", 20,
              {data_test::record_t(20, 5).set<std::int32_t>(4, 0x21000005).set<std::int32_t>(8, 0x21000007),
               data_test::record_t(20, 6).set<std::int32_t>(4, 0x2100FFFF).set<std::int32_t>(16, 0x21000007)});
    put_table("btExchange", 20, {data_test::record_t(20, 5).set<std::int32_t>(12, 0x21000009)});
  }

  floor_io_t io;
};

TEST_F(Facilities, EachFacilityListsItsCommands) {
  SetSystemFlag(kFlagLoadingEnabled, true);
  SetSystemFlag(kFlagSavingEnabled, false);
  const std::vector<std::int32_t> none;
  shop_t shop(0, none);
  shop_t exchange(2, none);
  shop_t odd(5, none);
  refinery_t refinery;
  storage_t storage;
  delivery_t delivery;
  barn_t barn;
  camp_t camp(true);
  using rows_t = std::vector<std::string>;
  EXPECT_EQ(rows(shop, io), (rows_t{"59Y", "60Y", "48", "57"}));
  EXPECT_EQ(rows(exchange, io), (rows_t{"66Y", "48", "57"}));
  EXPECT_EQ(rows(odd, io), (rows_t{"48", "57"}));
  EXPECT_EQ(rows(refinery, io), (rows_t{"58Y", "60Y", "48", "57"}));
  EXPECT_EQ(rows(storage, io), (rows_t{"61Y", "62Y", "48", "57"}));
  EXPECT_EQ(rows(delivery, io), (rows_t{"63Y", "48", "57"}));
  EXPECT_EQ(rows(barn, io), (rows_t{"67Y", "72Y", "79Y", "68Y", "57"}));
  // Saving forbidden: 55 is there but disabled.
  EXPECT_EQ(rows(camp, io), (rows_t{"47", "71", "86", "55-", "54"}));
  SetSystemFlag(kFlagLoadingEnabled, true);
  SetSystemFlag(kFlagSavingEnabled, true);
  camp.result = 0;
}

TEST_F(Facilities, TheCampOverABattleListsWhatTheFloorAllows) {
  SetSystemFlag(kFlagSavingEnabled, true);
  io.battle = true;
  camp_t camp(false);
  using rows_t = std::vector<std::string>;
  // Nothing underfoot: 49 is off.
  EXPECT_EQ(rows(camp, io), (rows_t{"47", "49-", "50", "51", "78", "71", "86", "55"}));
  EXPECT_EQ(camp.pending_result(), nullptr);
  // Something underfoot, the floor closed, saving forbidden: 51 and 78 off, 95 grey yet enabled, 56.
  io.underfoot.items.emplace_back();
  io.closed = true;
  SetSystemFlag(kFlagSavingEnabled, false);
  EXPECT_EQ(rows(camp, io), (rows_t{"47", "49", "50", "51-G", "78-G", "95G", "86", "56"}));
  ASSERT_NE(camp.pending_result(), nullptr);
  camp.clear_result();
  EXPECT_EQ(camp.pending_result(), nullptr);
  SetSystemFlag(kFlagSavingEnabled, true);
}

TEST_F(Facilities, AShopListsItsGoodsOnceEachByRow) {
  put_goods_tables();
  // Direct ids and a btShop row naming the same items; an unknown item, an unknown row.
  EXPECT_EQ(goods_of(shop_t(0, {0x21000005, 5, 0x21000007, 0x2100FFFF, 77})),
            (std::vector<std::int32_t>{0x21000007, 0x21000005}));
  // A row whose item is unknown adds only what is known.
  EXPECT_EQ(goods_of(shop_t(0, {6})), (std::vector<std::int32_t>{0x21000007}));
  // An exchange reads btExchange.
  EXPECT_EQ(goods_of(shop_t(2, {5})), (std::vector<std::int32_t>{0x21000009}));
  EXPECT_TRUE(goods_of(shop_t(3, {5})).empty());
  EXPECT_TRUE(goods_of(shop_t(0, {})).empty());
}

TEST_F(Facilities, ClosingTellsTheScriptWhatHappened) {
  const struct {
    bool bought;
    bool sold;
    int result;
  } shops[] = {{true, false, 2}, {false, true, 1}, {true, true, 3}, {false, false, 0}};
  for (const auto& c : shops) {
    SetVar("Result", -1);
    {
      shop_t shop(0, {});
      shop.bought = c.bought ? 1 : 0;
      shop.sold = c.sold ? 1 : 0;
    }
    EXPECT_EQ(GetVar("Result"), c.result) << c.bought << c.sold;
  }
  SetVar("Result", -1);
  { refinery_t refinery; }
  EXPECT_EQ(GetVar("Result"), 0);
  {
    refinery_t refinery;
    refinery.refined = 1;
  }
  EXPECT_EQ(GetVar("Result"), 1);
  {
    camp_t camp(true);
    camp.result = 2;
  }
  EXPECT_EQ(GetVar("Result"), 2);
  // A camp the battle opened leaves "Result" alone.
  {
    camp_t camp(false);
    camp.result = 1;
  }
  EXPECT_EQ(GetVar("Result"), 2);
  EraseVar("Result");
}

TEST_F(Facilities, OpeningStartsTheCampProcessAndASecondReplacesTheFirst) {
  ASSERT_TRUE(sorvane::camp::open_storage());
  auto* first = sorvane::process::CurrentCamp();
  ASSERT_NE(first, nullptr);
  const std::uint64_t first_serial = first->serial();
  ASSERT_TRUE(sorvane::camp::open_barn());
  ASSERT_NE(sorvane::process::CurrentCamp(), nullptr);
  EXPECT_NE(sorvane::process::CurrentCamp()->serial(), first_serial);
  EXPECT_EQ(sorvane::camp::find_process_by_serial(first_serial), nullptr);
  // The battle asks for a kind no camp has: nothing opens.
  EXPECT_TRUE(sorvane::camp::open_from_battle(3, 0, nullptr).expired());
  EXPECT_FALSE(sorvane::camp::open_from_battle(1, 0, nullptr).expired());
}

// A script stepped beneath the camp opens another camp: the running camp is not ended inside its own
// step; the new one replaces it once the step has returned, and runs.
TEST_F(Facilities, ACampOpenedFromTheScriptBeneathTheCampReplacesItOnceItsStepHasReturned) {
  sorvane::camp::install_camp_service();
  test_process_t* script = push_process("Script");
  int nested = -1;
  std::uint64_t camp_in_the_step = 0;
  script->on_update = [&] {
    if (nested != -1) return;
    nested = sorvane::camp::open_shop({}) ? 1 : 0;
    camp_in_the_step = sorvane::process::CurrentCamp()->serial();
  };
  ASSERT_TRUE(sorvane::camp::open_camp());
  auto* body = sorvane::process::CurrentCamp();
  ASSERT_NE(body, nullptr);
  const std::uint64_t serial = body->serial();
  body->Update(1.0 / 60);  // the camp's step, which steps the script beneath it
  EXPECT_EQ(script->updates, 1);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(camp_in_the_step, serial);
  EXPECT_EQ(sorvane::camp::find_process_by_serial(serial), nullptr);
  auto* shop_body = sorvane::process::CurrentCamp();
  ASSERT_NE(shop_body, nullptr);
  auto* shop_camp = dynamic_cast<sorvane::camp::system_t*>(sorvane::process::ProcessCore(shop_body));
  ASSERT_NE(shop_camp, nullptr);
  EXPECT_NE(dynamic_cast<shop_t*>(shop_camp->facilitator.get()), nullptr);
  // The shop runs its steps; it does not step the script.
  shop_body->Update(1.0 / 60);
  EXPECT_EQ(script->updates, 1);
  EXPECT_EQ(sorvane::process::CurrentCamp(), shop_body);
  sorvane::camp::remove_camp_service();
}

// A reset of the game data inside the camp's step (the script beneath it starts the game afresh)
// lets go of the camp, and the camp the step asked for before the reset is forgotten: nothing opens
// over the new game. The frame's hold ends the camp once the step is over.
TEST_F(Facilities, AResetInTheCampsStepReleasesItAndDropsTheCampItAskedFor) {
  sorvane::camp::install_camp_service();
  test_process_t* script = push_process("Script");
  bool reset = false;
  script->on_update = [&] {
    if (reset) return;
    reset = true;
    EXPECT_TRUE(sorvane::camp::open_shop({}));  // queued until the step has returned
    sorvane::data::reset_game_data();
  };
  ASSERT_TRUE(sorvane::camp::open_camp());
  auto* body = sorvane::process::CurrentCamp();
  ASSERT_NE(body, nullptr);
  {
    const process_hold_t frame(body);
    body->Update(1.0 / 60);
    EXPECT_TRUE(reset);
    EXPECT_EQ(FindProcess("Camp"), nullptr);
    EXPECT_EQ(sorvane::process::CurrentCamp(), nullptr);
  }
  EXPECT_EQ(FindProcess("Camp"), nullptr);
  sorvane::camp::remove_camp_service();
}

// A camp that has left the stack (the restart released every process) while a caller holds it is
// not released again: the holder's reference stays its own.
TEST_F(Facilities, EndingACampThatHasLeftTheStackLeavesItToItsHolder) {
  ASSERT_TRUE(sorvane::camp::open_storage());
  auto* body = sorvane::process::CurrentCamp();
  ASSERT_NE(body, nullptr);
  {
    const process_hold_t hold(body);
    body->Release();
    ASSERT_EQ(FindProcess("Camp"), nullptr);
    sorvane::process::end_camp();
    sorvane::process::end_camp();
    EXPECT_EQ(sorvane::process::CurrentCamp(), body) << "alive for its holder";
  }
  EXPECT_EQ(sorvane::process::CurrentCamp(), nullptr);
  // A camp on the stack is released once and the current camp cleared at once.
  ASSERT_TRUE(sorvane::camp::open_storage());
  sorvane::process::end_camp();
  EXPECT_EQ(sorvane::process::CurrentCamp(), nullptr);
  EXPECT_EQ(FindProcess("Camp"), nullptr);
}

}  // namespace
