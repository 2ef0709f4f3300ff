// Natural changes and the change of HP: points rounded and raised to at least one, the loss factors
// of passive 44, passives 124 and 76 on an HP drain, the floor object 1015, the sound of a burn in
// sight, the easy setting, the pop-ups a quarter second apart and the death lines.
#include "battle/logic/hp_change.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/shell/screen_geometry.h"
#include "battle/interface/battle_interface.h"
#include "battle/logic/records.h"
#include "battle/services/battle_services.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "core/scene/camera_3d.h"
#include "floor_fixture.h"
#include "stratum/grid.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

// The battle texts name units by the decimal form of these ids: 0x01000300 is the key 16777984,
// "Imp". No name is put for 0x01000303, so lines of that unit should not be compared by name.
constexpr std::int32_t imp = 0x01000300;
constexpr std::int32_t sturdy = 0x01000301;  // byte 70 bit 0x40: the floor object spares it
constexpr std::int32_t quiet = 0x01000302;   // byte 69 bit 0x40: dies without a line
constexpr std::int32_t vocal = 0x01000303;   // byte 70 bit 0x20: speaks
constexpr std::int32_t poison = 0x24000050;  // a condition the rows key on
constexpr std::int32_t floor_object = 1015;

// Fixture whose units all have 40 maximum HP and differ from the imp by one flag bit, so a
// different result for one of them comes from that bit. The tests put their passive rows before
// they make the unit that should have them.
class HpChange : public battle_test::battle_test_t {
 protected:
  HpChange() {
    bt_text_reset();
    // Table "1" holds names by record id, table "2" the lines by text number. The numbers the
    // tests pass to log_gain and log_loss, such as 206, 23, 24 and 210, must have a line here.
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777984": "Imp", "16777985": "Rock", "16777986": "Ghost" }
      "2": { "23": "<unit> loses <num>.", "24": "<unit> is poisoned for <col><num>[].", "26": "<unit> grows by <num>.",
             "139": "<unit> is down.", "140": "<unit> is beaten.", "183": "<unit> breaks.",
             "206": "<unit> heals <num>.", "210": "<unit> is burnt for <num>." }
    })"));
    add_unit(data_test::unit(imp, 2).set<float>(44, 40.0f));
    add_unit(data_test::unit(sturdy, 2).set<float>(44, 40.0f).set<std::uint8_t>(70, 0x40));
    add_unit(data_test::unit(quiet, 2).set<float>(44, 40.0f).set<std::uint8_t>(69, 0x40));
    add_unit(data_test::unit(vocal, 2).set<float>(44, 40.0f).set<std::uint8_t>(70, 0x20));
    add_unit(data_test::unit(floor_object, 12));
  }
  // The texts are reset before and after each test, so the lines put here do not reach tests that
  // run later.
  ~HpChange() override { bt_text_reset(); }

  // Each call makes a new unit of type 0x100 and puts it on the battle. The loops call it once per
  // case so that HP, conditions and the standing state do not carry over.
  std::shared_ptr<unit::enemy_unit_t> enemy(std::int32_t race = imp) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    battle->insert_unit(e);
    return e;
  }
  // Only the id is filled in, because that is what the key of a passive row is matched against.
  static void give_condition(unit::enemy_unit_t& e, std::int32_t id) {
    sorvane::data::condition_entry_t entry;
    entry.passive_id = id;
    e.mutable_level_record().conditions.emplace(0, entry);
  }
  // A row of passive kind `kind` of the imp: key at 16, a float at 32 (side 0) to 40 (side 2).
  static data_test::record_t row(std::int32_t kind, std::int32_t key, float rate, std::size_t key_at = 16) {
    // The row id comes from the kind and the key's offset: kind 22 with its key at 16 gives 2216,
    // kind 44 with its key at 20 gives 4420. Two rows of one kind and offset share an id, as the
    // two kind-22 rows of the source unit test do.
    data_test::record_t r = data_test::passive(imp, kind * 100 + static_cast<std::int32_t>(key_at), kind);
    r.set<std::int32_t>(key_at, key);
    // All three sides get the same rate, so the expected numbers do not depend on which side is
    // read.
    for (std::size_t side = 0; side < 3; ++side) r.set<float>(32 + 4 * side, rate);
    return r;
  }

  std::shared_ptr<system_t> battle = make();
};

// Halves go to the even number: 2.5 gives 2 and -3.5 gives -4. What would round to nothing is
// raised to one point with its sign kept, so 0.3 gives 1 and -0.2 gives -1, while an exact zero
// leaves no delta and no order.
TEST_F(HpChange, PointsAreRoundedAndRaisedToAtLeastOne) {
  const auto e = enemy();
  struct case_t {
    double amount;
    std::int32_t expected;
  } cases[] = {{0.3, 1}, {-0.2, -1}, {2.5, 2}, {-3.5, -4}, {0.0, 0}};
  for (const case_t& c : cases) {
    hp_change_t record;
    act::order_list orders;
    hp_line_context_t context{*e, orders, record};
    // Both functions get every amount. A single delta and a single order afterwards show that one
    // took it and the other ignored it because of its sign.
    log_gain(context, c.amount, 206);
    log_loss(context, 23, 2, 0, 0, c.amount);
    EXPECT_EQ(record.total, c.expected) << c.amount;
    EXPECT_EQ(record.deltas.size(), c.expected != 0 ? 1u : 0u) << c.amount;
    EXPECT_EQ(orders.size(), c.expected != 0 ? 1u : 0u) << c.amount;
  }
  // The colour placeholder takes the colour of damage numbers.
  hp_change_t record;
  act::order_list orders;
  hp_line_context_t context{*e, orders, record};
  // The loss goes in as -3 but the line shows 3, since the wording already says that HP is lost.
  log_loss(context, 24, 1, 0, 0, -3.0);
  EXPECT_NE(act::describe_orders(orders).find("is poisoned for [ff6060]3[]."), std::string::npos)
      << act::describe_orders(orders);
}

// The drain of 10 is multiplied by the factor: 0.5 leaves -5, 2 makes -20, and -1 turns it into a
// gain of 10, which must not be logged with the "loses" line.
TEST_F(HpChange, LossFactorsOfPassive44ScaleOrTurnALoss) {
  struct case_t {
    float factor;
    std::int32_t total;
    const char* line;
  } cases[] = {{0.5f, -5, "loses 5"}, {-1.0f, 10, nullptr}, {2.0f, -20, "loses 20"}};
  for (const case_t& c : cases) {
    // Passive 22 drains 10 of the standing key; passive 44 scales that loss by the factor.
    put_passives({row(22, key_standing, -10.0f), row(44, key_standing, c.factor, 20).set<float>(32, c.factor)});
    const auto e = enemy();
    // This puts the unit in the standing state, so rows keyed on key_standing apply although it
    // has no condition.
    log_of(*e).aura_state = 1;
    hp_change_t record;
    act::order_list orders;
    natural_changes(*e, orders, nullptr, record, nullptr, 0xFF);
    EXPECT_EQ(record.total, c.total) << c.factor;
    const std::string text = act::describe_orders(orders);
    EXPECT_EQ(text.find("loses") != std::string::npos, c.line != nullptr) << text;
    if (c.line != nullptr) {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
  }
}

// The lines of the natural changes are shown with the source unit the caller names, else with the
// unit itself: the bar and the pop-ups stay the unit's.
TEST_F(HpChange, TheNaturalChangesLinesComeFromTheSourceUnitWhenOneIsNamed) {
  // One row drains and the other restores, each under its own key, so a loss line and a gain line
  // are both checked for the unit they name.
  put_passives({row(22, key_standing, -3.0f), row(22, poison, 2.0f)});
  const auto source = enemy();
  struct case_t {
    unit::unit_t* other;
    const char* label;
  } cases[] = {{nullptr, "no source"}, {source.get(), "a source"}};
  for (const case_t& c : cases) {
    const auto e = enemy();
    give_condition(*e, poison);
    log_of(*e).aura_state = 1;
    hp_change_t record;
    act::order_list orders;
    natural_changes(*e, orders, nullptr, record, c.other, 0xFF);
    const auto expected = c.other != nullptr ? c.other->id() : e->id();
    std::size_t lines = 0;
    for (const auto& order : orders) {
      if (const auto* line = dynamic_cast<const act::log_t*>(order.get())) {
        ++lines;
        EXPECT_EQ(line->unit, expected) << c.label << ": " << line->text;
      }
    }
    // The count matters: with no lines at all the loop above would check nothing and still pass.
    EXPECT_EQ(lines, 2u) << c.label << "\n" << act::describe_orders(orders);
  }
}

// Passive 124 turns the drain of 5 into a gain of 5 and passive 76 cancels it. With both, 124
// prevails and the total is 5, not 0.
TEST_F(HpChange, AnHpDrainBecomesAGainWithPassive124AndGoesWithPassive76) {
  struct case_t {
    std::vector<std::int32_t> kinds;
    std::int32_t total;
  } cases[] = {{{}, -5}, {{124}, 5}, {{76}, 0}, {{76, 124}, 5}};
  for (const case_t& c : cases) {
    std::vector<data_test::record_t> rows{row(22, param_hp, -5.0f)};
    // These rows have key 0 and rate 0: having a passive of the kind is enough, its numbers play
    // no part.
    for (const std::int32_t kind : c.kinds) rows.push_back(row(kind, 0, 0.0f));
    put_passives(rows);
    const auto e = enemy();
    give_condition(*e, param_hp);
    hp_change_t record;
    act::order_list orders;
    natural_changes(*e, orders, nullptr, record, nullptr, natural_rates);
    EXPECT_EQ(record.total, c.total) << c.kinds.size();
  }
}

// The first call, with neither a condition nor the standing state, must leave the record
// untouched, because the second call fills the same record and its deltas are compared whole.
TEST_F(HpChange, RatesNeedAConditionOrTheStandingState) {
  put_passives({row(22, poison, -3.0f), row(23, poison, 0.25f)});
  const auto e = enemy();
  hp_change_t record;
  act::order_list orders;
  natural_changes(*e, orders, nullptr, record, nullptr, natural_rates);
  EXPECT_EQ(record.total, 0);
  give_condition(*e, poison);
  natural_changes(*e, orders, nullptr, record, nullptr, natural_rates);
  // A quarter of the maximum HP (40) regrows, and 3 drain: both show.
  EXPECT_EQ(record.deltas, (std::vector<std::int32_t>{10, -3}));
  // Kind 2 is what the rates leave here. The floor object test expects 4 for a hurt unit and -1
  // for a record that nothing changed.
  EXPECT_EQ(record.kind, 2);
}

TEST_F(HpChange, TheFloorObjectHurtsWhoeverStandsOnItUnlessItsRecordSparesIt) {
  battle_test::put_floor(*battle, {{"#####", "#111#", "#111#", "#111#", "#####"}, {}});
  // Skill 1015: a fixed attack of 6 that defence does not lessen.
  data_test::record_t skill(84, floor_object);
  skill.set<std::int32_t>(28, 2).set<std::uint8_t>(32, 0x91).set<float>(52, 1.0f).set<float>(56, 6.0f);
  skill.set<float>(60, 1.0f).set<std::int32_t>(68, -1);
  put_table("btSkill", 84, {skill});
  // The tables are reset after the new skill table is put, so that lookups made from here on find
  // skill 1015.
  sorvane::data::reset_record_tables();
  put_lower(*battle, sorvane::data::find_unit_record(floor_object), {2, 2}, 0, 0, {}, false);
  for (const auto& [race, hurt] : {std::pair{imp, true}, std::pair{sturdy, false}}) {
    auto m = battle_test::make_of(*battle, race, 0x100);
    // The unit gets the object's own cell, the middle of the 3x3 room, before it joins the battle.
    // The other test units are left where they are made, so this test alone relies on the floor.
    m.x = 2;
    m.z = 2;
    auto e = std::make_shared<unit::enemy_unit_t>(m);
    battle->insert_unit(e);
    hp_change_t record;
    act::order_list orders;
    natural_changes(*e, orders, nullptr, record, nullptr, natural_floor);
    EXPECT_EQ(record.total, hurt ? -6 : 0) << race;
    EXPECT_EQ(record.kind, hurt ? 4 : -1);
    // Without a camera the unit is not on screen: the line but no sound.
    EXPECT_EQ(act::describe_orders(orders).find("se_speak"), std::string::npos);
  }
}

// A burn (text 210) of a unit that the battle camera shows sounds "sb024" with the unit's kind-12
// speech; with the camera turned elsewhere the burn only logs.
TEST_F(HpChange, ABurnOfAUnitInSightSoundsWithItsSpeech) {
  // Only the battle made between the two Use calls gets the real interface, and with it a camera.
  // The fixture's maker is put back at once, and real is declared before seen so that it outlives
  // that battle.
  sorvane::Interface::battle_interface_maker_t real;
  sorvane::battle::battle_services().interfaces.Use(&real);
  const auto seen = make();
  sorvane::battle::battle_services().interfaces.Use(&maker);
  battle_test::put_floor(*seen, {{"#####", "#111#", "#111#", "#111#", "#####"}, {}});
  auto m = battle_test::make_of(*seen, vocal, 0x100);
  m.x = 2;
  m.z = 2;
  const auto e = std::make_shared<unit::enemy_unit_t>(m);
  seen->insert_unit(e);
  // The cast to a reference throws if the battle was made with the fixture's maker, so it depends
  // on the switch above.
  sorvane::core::camera_3d_t& camera =
      dynamic_cast<sorvane::Interface::battle_interface_t&>(seen->ui()).impl->layer.camera();
  camera.set_viewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  // GameRect is global and is restored at the end of the test. The checks in between are EXPECT,
  // which do not leave the function; an ASSERT failing there would skip the restore and pass the
  // changed rectangle on to other tests.
  const RECT saved = GameRect;
  GameRect = RECT{0, 0, 1280, 720};
  const D3DXVECTOR3 unit_point = sorvane::stratum::center_to_world(e->area(), 0.0f);
  struct row_t {
    const char* what;
    D3DXVECTOR3 focus;
    bool sounds;
  };
  const row_t rows[] = {{"the camera on the unit", unit_point, true},
                        {"the camera far away", unit_point + D3DXVECTOR3{5000.0f, 0.0f, 0.0f}, false}};
  for (const row_t& row : rows) {
    // The camera is moved and then stepped, with no time passing, before the burn is logged, so
    // each row is judged from its own view.
    camera.set_camera_eye_fill(row.focus, 0.0f);
    camera.step(0.0);
    hp_change_t record;
    act::order_list orders;
    hp_line_context_t context{*e, orders, record};
    log_loss(context, 210, 4, 0, 0, -5.0);
    const std::string text = act::describe_orders(orders);
    // The sound order names the speech as record id and kind, here 16777987:12. The line and the
    // total are checked for both views, because sight decides the sound alone.
    EXPECT_EQ(text.find("sb024 " + std::to_string(vocal) + ":12") != std::string::npos, row.sounds) << row.what << "\n"
                                                                                                    << text;
    EXPECT_NE(text.find("is burnt for 5."), std::string::npos) << row.what << "\n" << text;
    EXPECT_EQ(record.total, -5) << row.what;
  }
  GameRect = saved;
}

// At 3 HP a loss of 10 would kill. For the party unit it is cut to 2, which leaves 1 HP, and the
// record's total is rewritten from -10 to -2. The enemy gets no such help and dies.
TEST_F(HpChange, TheEasySettingKeepsAPartyUnitAtOneHp) {
  data_test::record_t easy(120, 0);
  easy.set<std::uint8_t>(116, 0x4);
  battle->difficulty = sorvane::data::difficulty_record_t(easy.bytes().data());
  // A unit of the party side (its type's low byte set) and an enemy, both at 3 HP.
  auto player = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, imp, 0x1));
  battle->insert_unit(player);
  player->set_hp(3.0, true);
  const auto e = enemy();
  e->set_hp(3.0, true);
  for (unit::unit_t* u : {static_cast<unit::unit_t*>(player.get()), static_cast<unit::unit_t*>(e.get())}) {
    hp_change_t record;
    record.total = -10;
    record.deltas = {-10};
    act::order_list orders;
    const bool died = apply_hp_change(orders, *u, record, nullptr);
    EXPECT_EQ(died, u == e.get());
    EXPECT_EQ(u->hp() >= 1.0, u == player.get());
    if (u == player.get()) {
      EXPECT_EQ(record.total, -2);
    }
  }
  EXPECT_TRUE(battle->find_unit(player->id()));
  // apply_hp_change itself takes a dead unit off the battle, so the enemy is looked up by the id
  // that the local pointer still holds.
  EXPECT_EQ(battle->units.count(e->id()), 0u);
  // The battle outlives the local record, so the difficulty is cleared before the record's bytes
  // go away.
  battle->difficulty = {};
}

// With a cause the HP bar and the death motion are bound to the unit and its cause.
TEST_F(HpChange, TheBarAndTheDeathOfAChangeWithACauseAreBoundToTheCauseToo) {
  const auto cause = enemy();
  for (const bool caused : {false, true}) {
    const auto e = enemy();
    e->set_hp(5.0, true);
    hp_change_t record;
    // The total alone decides the death, 5 HP against -7. Without deltas there are no pop-ups.
    record.total = -7;
    act::order_list orders;
    ASSERT_TRUE(apply_hp_change(orders, *e, record, caused ? cause.get() : nullptr));
    const std::string id = std::to_string(e->id());
    const std::string bound = caused ? "[0|" + id + "," + std::to_string(cause->id()) + "]" : "[" + id + "]";
    const std::string text = act::describe_orders(orders);
    // Finding the text at position 0 also fixes the order: the HP bar's change comes before
    // everything else.
    EXPECT_EQ(text.rfind("change_hp " + bound, 0), 0u) << text;
    EXPECT_NE(text.find("dead_anime " + bound + " "), std::string::npos) << text;
  }
}

// The first pop-up waits for both delays, 0.5 + 0.05 = 0.55, and the next ones follow at 0.8 and
// 1.05. The death motion waits for the first delay alone, 0.5. The quiet unit has a name in the
// texts, so its missing line comes from its record's bit; its pop-ups and death motion stay.
TEST_F(HpChange, PopUpsComeAQuarterSecondApartAndADeathHasItsLine) {
  struct case_t {
    std::int32_t race;
    const char* line;
  } cases[] = {{imp, "log [ID] second [ff8000]Imp[] is beaten.\n"}, {quiet, ""}};
  for (const case_t& c : cases) {
    const auto e = enemy(c.race);
    e->set_hp(5.0, true);
    hp_change_t record;
    record.total = -7;
    record.deltas = {-4, 1, -4};
    record.delay = 0.5;
    record.delay2 = 0.05;
    act::order_list orders;
    ASSERT_TRUE(apply_hp_change(orders, *e, record, nullptr));
    std::string expected_line = c.line;
    // The id is known only once the unit is made, so it replaces the placeholder here; the quiet
    // unit's empty line has none to replace.
    if (const auto at = expected_line.find("ID"); at != std::string::npos)
      expected_line.replace(at, 2, std::to_string(e->id()));
    const std::string id = std::to_string(e->id());
    const std::string text = act::describe_orders(orders);
    // The first order, the HP bar's, is cut off at the first line break; all that follows is
    // compared exactly, so an added or moved order fails the test.
    EXPECT_EQ(text.substr(text.find('\n') + 1), "pop_hp [" + id + "] second " + id + " -4 loss at 0.55\npop_hp [" + id +
                                                    "] second " + id + " 1 at 0.8\npop_hp [" + id + "] second " + id +
                                                    " -4 loss at 1.05\n" + expected_line + "dead_anime [" + id + "] " +
                                                    id + " 0.5\n");
  }
}

}  // namespace
