// The floor-wide effects: detection switched on and off, removal of floor objects and enemies,
// retreat, the player forgetting the map, the floor's alert and loss, enemies laying traps in rings
// and over the rooms, and zones on the user's cells; each checked through its sub-orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/action.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/context.h"
#include "battle/logic/records.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "core/little_endian.h"
#include "data/bt_config.h"
#include "data/param_table.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

using battle_test::race;
// The constructor registers a unit record under the five ids below, with the kinds named beside
// them, and lay() looks the records up by id when a test puts one on the floor.
constexpr std::int32_t floor_fx_hidden_trap = 0x01000310;  // kind 4, starts hidden
constexpr std::int32_t floor_fx_shelter = 0x01000311;      // kind 5, sub-kind 5
constexpr std::int32_t floor_fx_object = 0x01000312;       // kind 12, a plain floor object
constexpr std::int32_t floor_fx_zone = 0x01000313;         // kind 12
constexpr std::int32_t floor_fx_shown_trap = 0x01000314;   // kind 3, shown
// effect() writes this id at offset 0 of its rows. In decimal it is 570430208, the key under which
// the deliverable layer's test stores its btParam entry.
constexpr std::int32_t floor_fx_action = 0x22001300;

// A room of w x h floor cells at (1, 1) inside rock.
battle_test::picture_t floor_fx_room(int w, int h) {
  // The picture is two cells larger each way than the room, so index 0 and the last index stay
  // rock. A 5 x 2 room makes 4 rows of 7 characters, with floor at x 1..5 and y 1..2, so a floor
  // cell's coordinates equal its indices in the picture.
  battle_test::picture_t picture;
  picture.rows.assign(static_cast<std::size_t>(h + 2), std::string(static_cast<std::size_t>(w + 2), '#'));
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) picture.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '1';
  return picture;
}

// Shared ground for the effect tests: a battle, one order that collects the sub-orders of the
// effects made through effect(), and the rows those effects read. A test fills a row, runs the
// effect through before() or compute(), then compares the battle's state and the described
// sub-orders. Since the order is shared, sub-orders add up over the uses within a test.
class FloorFxTest : public battle_test::battle_test_t {
 protected:
  FloorFxTest() {
    // Texts are reset before the table is put, so the lines compiled here are the ones read. The
    // tests compare logged lines literally, so changing a text here means changing their
    // expectations too.
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "2": { "7": "Map shown.", "86": "Items shown.", "88": "Traps shown.", "127": "<unit> is in the way.",
             "128": "<unit> lays a zone.", "147": "Forgot the map.", "148": "The map is gone.", "184": "Alert rises.",
             "185": "Alert!", "248": "<unit> loss rises.", "249": "<unit> loss starts.", "300": "Swept away.",
             "301": "<unit> mines the floor.", "302": "Own alert line." }
    })"));
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    // Byte 71 makes a trap laid from this record start with ext set, which the tests read as
    // hidden. The kind-3 record below leaves the byte alone and its trap starts with ext clear.
    add_unit(data_test::unit(floor_fx_hidden_trap, 4).set<std::uint8_t>(71, 0x01));
    add_unit(data_test::unit(floor_fx_shelter, 5).set<std::int32_t>(20, 5));
    add_unit(data_test::unit(floor_fx_object, 12));
    add_unit(data_test::unit(floor_fx_zone, 12));
    add_unit(data_test::unit(floor_fx_shown_trap, 3));
    // The latest result outlives a test, and a retreat leaves a result that is already set as it
    // is. Without this reset the retreat test could meet a value from an earlier test instead of
    // writing its own 1.
    sorvane::data::reset_latest_result();
  }
  ~FloorFxTest() override {
    // The text and the configuration are shared by the whole process, so they are dropped here
    // lest a later test read this fixture's tables.
    bt_text_reset();
    bt_config_t::instance().reset();
  }

  // The type word decides how removal treats the unit: 0x100 is a plain enemy, while the removal
  // test passes 0x200 for a boss, which is spared.
  std::shared_ptr<unit::enemy_unit_t> enemy(int x = 10, int z = 10, std::uint32_t type = 0x100) {
    return battle_test::add_unit_of<unit::enemy_unit_t>(*battle, race, type, [&](unit::unit_make_t& m) {
      m.x = x;
      m.z = z;
    });
  }
  std::shared_ptr<unit::player_unit_t> add_player(int x = 3, int z = 3) {
    auto p =
        battle_test::add_unit_of<unit::player_unit_t>(*battle, data_test::player_id, 0x1, [&](unit::unit_make_t& m) {
          m.x = x;
          m.z = z;
        });
    // Adding the unit is not enough here: the battle's player_cache is pointed at it as well.
    battle->player_cache = p;
    return p;
  }
  // The effect of the type made for the user, its record filled by the caller.
  std::unique_ptr<action_t> effect(int type, target_t& user, const std::function<void(effect_row_t&)>& fill = {},
                                   context_t* context = nullptr) {
    // Order matters: the builtin record for the type is written first, then the action id, and the
    // caller's fill last, so a test overrides just the fields it names and leaves the rest at the
    // builtin values.
    effect_row_t& row = rows_.emplace_back();
    make_builtin_record(row, type, false);
    sorvane::write_le<std::int32_t>(row.data(), floor_fx_action);
    if (fill) fill(row);
    return make_action(order, user, context, effect_record_t(row.data()), {});
  }
  static void set_param(effect_row_t& row, int index, std::int32_t value) {
    // Integer parameters start at byte 32 and float parameters at byte 52, so there is room for
    // integer indices 0 to 4; index 5 would land on float 0. Tests that write bytes 34 to 39
    // directly are using the space of integer parameters 0 and 1.
    sorvane::write_le<std::int32_t>(row.data() + 32 + 4 * index, value);
  }
  static void set_fparam(effect_row_t& row, int index, float value) {
    sorvane::write_le<float>(row.data() + 52 + 4 * index, value);
  }
  static bool before(action_t& made) {
    // The effect is run with an empty target list, so what it does comes from its user and row.
    // The cast is to a reference: an effect without this interface throws std::bad_cast and fails
    // the test rather than being skipped.
    target_list none;
    return dynamic_cast<has_global_before_compute_t&>(made).global_before_compute(none);
  }
  std::vector<std::string> suborders() const {
    std::vector<std::string> out;
    for (const auto& suborder : order.suborders()) out.push_back(suborder->describe());
    return out;
  }
  std::shared_ptr<unit::lower_t> lay(std::int32_t id, int x, int z) {
    return put_lower(*battle, sorvane::data::find_unit_record(id), {x, z}, 0, 0, {}, false);
  }
  // Cells are sorted so that expectations don't depend on the order of laying. Two objects on one
  // cell give two equal pairs, which is how a test sees that both are still there.
  std::vector<std::pair<int, int>> lower_cells() {
    std::vector<std::pair<int, int>> out;
    for (const auto& entry : battle->lowers.entries()) out.emplace_back(entry.lower->x, entry.lower->z);
    std::sort(out.begin(), out.end());
    return out;
  }
  void config_traps(const std::vector<std::pair<std::int32_t, double>>& kinds) {
    // The trap list begins at element 180 of btConfig and runs in pairs of id and weight, so 180
    // zeros come first: the first id is element 180, its weight 181, the next id 182. With no
    // kinds the array ends at the padding. The reset afterwards makes the configuration drop what
    // it had read before.
    vdl::writer_t config(vdl::writer_t::root_t::array);
    for (int i = 0; i < 180; ++i) config.put_int(0);
    for (const auto& [id, weight] : kinds) {
      config.put_int(id);
      config.put_double(weight);
    }
    put("btConfig", config.close());
    bt_config_t::instance().reset();
  }

  // Member initializers run before the constructor's body, so the battle is made before the texts
  // and unit records above are put in place.
  std::shared_ptr<system_t> battle = make();
  act::action_t order;

 private:
  // A deque, because the effect records are built on a row's address: adding at the back leaves
  // earlier rows where they are, while a growing vector would move them under effects still in
  // use.
  std::deque<effect_row_t> rows_;
};

// --- detection, jamming, removal, retreat ---

TEST_F(FloorFxTest, TimedDetectorsAndOneJammingOfTheirBits) {
  auto user_unit = enemy();
  target_t user(user_unit);
  // Two uses of the same bit with different turns must stay two entries, {3, 2} and {5, 2}, rather
  // than merge into one with the longer time.
  for (const std::int32_t turns : {3, 5}) {
    auto made = effect(16, user, [turns](effect_row_t& row) {
      set_param(row, 0, 2);
      set_param(row, 1, turns);
    });
    EXPECT_TRUE(before(*made));
  }
  using entries_t = std::vector<std::pair<std::int32_t, std::uint32_t>>;
  EXPECT_EQ(battle->general.gacnd, (entries_t{{3, 2u}, {5, 2u}}));
  EXPECT_EQ(battle->general.combined() & 2, 2);
  EXPECT_EQ(battle->general.marker(2), 0);  // nothing permanent
  auto jam = effect(67, user, [](effect_row_t& row) { set_param(row, 0, 2); });
  EXPECT_TRUE(before(*jam));
  EXPECT_TRUE(battle->general.gacnd.empty());
  EXPECT_EQ(battle->general.combined() & 2, 0);
  // Mask 2 has bit 1 as its lowest bit, which picks the "Items shown." line. The jamming adds a
  // marker update to 0 but no log line.
  EXPECT_EQ(suborders(), (std::vector<std::string>{"update_marker 2", "show_log<4> Items shown.", "update_marker 2",
                                                   "show_log<4> Items shown.", "update_marker 0"}));
}

TEST_F(FloorFxTest, JammingKeepsTheOtherBitsOfAnEntryAndTheOtherBaseWords) {
  auto user_unit = enemy();
  target_t user(user_unit);
  battle->general.marker(1) = 0x4;
  battle->general.marker(2) = 0x6;
  // Jamming with mask 0x6 clears those bits entry by entry: 0x3 becomes 0x1 and keeps its 4 turns,
  // 0x2 becomes 0 and its entry goes, 0x8 is untouched. Word 2 falls from 0x6 to 0, while word 1
  // keeps its 0x4 though the mask covers that bit.
  battle->general.gacnd = {{4, 0x3u}, {2, 0x2u}, {6, 0x8u}};
  // The words and entries were written directly rather than by an effect, so the combined value is
  // rebuilt by hand before the jamming runs.
  battle->general.recombine();
  auto jam = effect(67, user, [](effect_row_t& row) { set_param(row, 0, 0x6); });
  EXPECT_TRUE(before(*jam));
  using entries_t = std::vector<std::pair<std::int32_t, std::uint32_t>>;
  EXPECT_EQ(battle->general.gacnd, (entries_t{{4, 0x1u}, {6, 0x8u}}));
  EXPECT_EQ(battle->general.marker(2), 0);
  EXPECT_EQ(battle->general.marker(1), 0x4);  // not the permanent word
  EXPECT_EQ(battle->general.combined(), 0x4 | 0x1 | 0x8);
}

TEST_F(FloorFxTest, DetectorRevealsHiddenTrapsAndLogsByItsLowestBit) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  auto user_unit = enemy();
  target_t user(user_unit);
  auto first = std::dynamic_pointer_cast<unit::ltrap_t>(lay(floor_fx_hidden_trap, 2, 2));
  auto second = std::dynamic_pointer_cast<unit::ltrap_t>(lay(floor_fx_hidden_trap, 5, 5));
  auto shown = std::dynamic_pointer_cast<unit::ltrap_t>(lay(floor_fx_shown_trap, 7, 7));
  ASSERT_TRUE(first && second && shown);
  ASSERT_TRUE(first->ext && second->ext && !shown->ext);
  auto made = effect(16, user, [](effect_row_t& row) {
    set_param(row, 0, 9);
    // The largest 32-bit value as the number of turns means for good: the mask goes into marker
    // word 2, as checked below, instead of a timed entry.
    set_param(row, 1, 2147483647);
  });
  EXPECT_TRUE(before(*made));
  EXPECT_FALSE(first->ext);
  EXPECT_FALSE(second->ext);
  EXPECT_EQ(battle->general.marker(2), 9);
  // Mask 9 has bits 0 and 3, and the log follows bit 0. The two hidden traps get an ignite_actor,
  // the first ending in 1 and the next in 0; the trap already shown gets none.
  EXPECT_EQ(suborders(), (std::vector<std::string>{
                             "update_marker 9", "ignite_actor " + std::to_string(first->id()) + " 1 1",
                             "ignite_actor " + std::to_string(second->id()) + " 1 0", "show_log<4> Map shown."}));
  // The AI sees no gain in switching on what is already on for good.
  EXPECT_EQ(check_detector(*user_unit, nullptr, made->record), check_result::no_gain);
  // 0x18 shares bit 3 with the 9 already on, but bit 4 is new, and one new bit is enough for the
  // check to answer use.
  auto more = effect(16, user, [](effect_row_t& row) { set_param(row, 0, 0x18); });
  EXPECT_EQ(check_detector(*user_unit, nullptr, more->record), check_result::use);
}

TEST_F(FloorFxTest, DetectorLevelChangeClearsTheSavedDetection) {
  auto user_unit = enemy();
  target_t user(user_unit);
  // A value other than -1 is planted so that the clearing shows. It is planted again before the
  // second use, where it has to survive because level 3 is already set.
  sorvane::data::status().get_mutable().passive_cache[1] = 5;
  auto made = effect(16, user, [](effect_row_t& row) {
    set_param(row, 0, 0);
    set_param(row, 1, 2147483647);
    set_param(row, 2, 3);
  });
  EXPECT_TRUE(before(*made));
  EXPECT_EQ(battle->general.extra, 3);
  EXPECT_EQ(sorvane::data::status().get().passive_cache[1], -1);
  // The same level again changes nothing.
  sorvane::data::status().get_mutable().passive_cache[1] = 5;
  EXPECT_TRUE(before(*effect(16, user, [](effect_row_t& row) { set_param(row, 2, 3); })));
  EXPECT_EQ(sorvane::data::status().get().passive_cache[1], 5);
}

TEST_F(FloorFxTest, RemovalAwayFromSheltersTakesOtherKindsOnly) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  auto user_unit = enemy(10, 10);
  target_t user(user_unit);
  lay(floor_fx_object, 2, 2);
  lay(floor_fx_hidden_trap, 3, 3);
  lay(floor_fx_shelter, 4, 4);
  lay(floor_fx_object, 4, 4);  // on the shelter's cell: kept
  lay(floor_fx_shown_trap, 6, 6);
  auto removed = lay(floor_fx_object, 8, 8);
  // The object is looked up before the effect runs, since afterwards it is no longer on the floor
  // and its id could not be read from there for the expected sub-order.
  const auto first_removed = battle->lowers.lowers_at(sorvane::stratum::to_grid_no({2, 2})).front();
  auto made = effect(19, user, [](effect_row_t& row) {
    // With mask 0 the traps of kinds 3 and 4 stay, and the kind-12 objects go unless they lie on a
    // shelter's cell. Parameter 1 is the text number of the line to log, 300 here.
    set_param(row, 0, 0);
    set_param(row, 1, 300);
  });
  EXPECT_TRUE(before(*made));
  EXPECT_EQ(lower_cells(), (std::vector<std::pair<int, int>>{{3, 3}, {4, 4}, {4, 4}, {6, 6}}));
  EXPECT_EQ(suborders(), (std::vector<std::string>{"erase_actors " + std::to_string(first_removed->id()) + " " +
                                                       std::to_string(removed->id()) + " effect 0",
                                                   "show_log<5> Swept away."}));
}

TEST_F(FloorFxTest, RemovalOnAShelterTakesOnlyWhatLiesUnderTheUser) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  auto user_unit = enemy(4, 4);
  target_t user(user_unit);
  lay(floor_fx_shelter, 4, 4);
  lay(floor_fx_hidden_trap, 4, 4);
  // The same kind of object is swept from the whole floor in the test above. It stays here because
  // the user stands on a shelter, which narrows the removal to the user's own cell.
  lay(floor_fx_object, 2, 2);
  auto made = effect(19, user, [](effect_row_t& row) { set_param(row, 0, 0x8 | 0x10); });
  EXPECT_TRUE(before(*made));
  // The kind-4 trap and the shelter under the user go (bits 3 and 4); the object elsewhere stays.
  EXPECT_EQ(lower_cells(), (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST_F(FloorFxTest, RemovingEnemiesSparesPartyUnitsAndBosses) {
  auto user_unit = enemy();
  target_t user(user_unit);
  auto player = add_player();
  auto valet = battle_test::add_party_valets(*battle, 1).front();
  auto boss = enemy(5, 5, 0x200);
  auto plain = enemy(6, 6, 0x100);
  struct case_t {
    std::shared_ptr<unit::unit_t> unit;
    std::int32_t hit;
    // The plain enemy comes twice to show the part the hit value plays: with hit 1 it is left
    // alone, with hit 2 it is removed. It comes last because the removal is the one case that
    // changes a unit's standing.
    bool removed;
  } cases[] = {{player, 2, false}, {valet, 2, false}, {boss, 2, false}, {plain, 1, false}, {plain, 2, true}};
  for (const case_t& c : cases) {
    auto made = effect(19, user, [](effect_row_t& row) { set_param(row, 0, 0x2); });
    target_t target(c.unit);
    act::subject_t& subject = made->subject_of(*c.unit);
    // The subject's fields are set before compute(), so down and reason afterwards show what this
    // one use did.
    subject.hit = c.hit;
    subject.down = false;
    subject.reason = 0;
    EXPECT_EQ(made->compute(subject, target), c.removed) << c.unit->id();
    // A removed unit is defeated with an unset cause, which the use settles as a departure.
    EXPECT_EQ(subject.down, c.removed) << c.unit->id();
    EXPECT_EQ(subject.reason, c.removed ? static_cast<std::int32_t>(0x80000000u) : 0) << c.unit->id();
  }
  // Five uses leave a single hide_actor, so the spared units and the enemy with hit 1 add no
  // sub-order of their own.
  EXPECT_EQ(suborders(), (std::vector<std::string>{"hide_actor " + std::to_string(plain->id())}));
  // Without bit 1 nobody is removed.
  auto made = effect(19, user, [](effect_row_t& row) { set_param(row, 0, 0); });
  target_t target(plain);
  act::subject_t& subject = made->subject_of(*plain);
  subject.hit = 2;
  EXPECT_FALSE(made->compute(subject, target));
}

TEST_F(FloorFxTest, RetreatSetsTheResultOnceAndHoldsItsTokenUntilTheOrderGoes) {
  auto user_unit = enemy();
  target_t user(user_unit);
  {
    // This use gets an order of its own, in a scope of its own, because the retreat token lives as
    // long as the order. The fixture's order would keep it alive to the end of the test, and the
    // expiry below could not be seen.
    act::action_t use;
    effect_row_t row{};
    make_builtin_record(row, 17, false);
    auto made = make_action(use, user, nullptr, effect_record_t(row.data()), {});
    EXPECT_TRUE(before(*made));
    EXPECT_EQ(sorvane::data::latest_result().result, 1);
    ASSERT_EQ(battle->retreat_tokens.size(), 1u);
    EXPECT_FALSE(battle->retreat_tokens[0].expired());
    ASSERT_EQ(use.suborders().size(), 1u);
    EXPECT_EQ(use.suborders()[0]->describe(), "discard_object<7>");
  }
  EXPECT_TRUE(battle->retreat_tokens[0].expired());
  // The result is changed by hand to 3, a value the effect does not write itself; a second retreat
  // that overwrote it would show as 1.
  sorvane::data::latest_result_item().get_mutable().result = 3;
  EXPECT_TRUE(before(*effect(17, user)));
  EXPECT_EQ(sorvane::data::latest_result().result, 3);
}

// --- map and alert ---

TEST_F(FloorFxTest, AlertRaisesTheLevelKeepsTheHigherOneAndTakesTheNewValues) {
  auto user_unit = enemy();
  target_t user(user_unit);
  auto first = effect(31, user, [](effect_row_t& row) {
    set_param(row, 0, 3);
    set_param(row, 1, 7);
    set_fparam(row, 0, 0.5f);
  });
  EXPECT_TRUE(before(*first));
  auto second = effect(31, user, [](effect_row_t& row) {
    set_param(row, 0, 2);
    set_param(row, 1, 9);
    set_fparam(row, 0, 0.75f);
  });
  EXPECT_TRUE(before(*second));
  ASSERT_TRUE(battle->general.alert);
  // The record merges field by field: the level is the larger of 3 and 2, while the other two
  // values come from the later use, 0.75 and 9 in place of 0.5 and 7.
  EXPECT_EQ(battle->general.alert->a, 3);
  EXPECT_EQ(battle->general.alert->b, 0.75f);
  EXPECT_EQ(battle->general.alert->c, 9);
  // Parameter 2 names a text that replaces the standard line. The alert is already on, so without
  // it this use would log "Alert rises." like the second one.
  auto own = effect(31, user, [](effect_row_t& row) { set_param(row, 2, 302); });
  EXPECT_TRUE(before(*own));
  EXPECT_EQ(suborders(),
            (std::vector<std::string>{"show_alert 1", "show_log<4> Alert!", "show_alert 1", "show_log<4> Alert rises.",
                                      "show_alert 1", "show_log<4> Own alert line."}));
}

TEST_F(FloorFxTest, DealertOffAlertDoesNothingAndOnAlertEndsIt) {
  auto user_unit = enemy();
  target_t user(user_unit);
  // Off alert the effect reports false and adds no sub-order, so the one show_alert 0 expected at
  // the end comes from the second use.
  EXPECT_FALSE(before(*effect(52, user)));
  EXPECT_TRUE(suborders().empty());
  battle->general.alert = std::make_unique<alert_record_t>(alert_record_t{2, 0.5f, 1});
  EXPECT_TRUE(before(*effect(52, user)));
  EXPECT_FALSE(battle->general.alert);
  EXPECT_EQ(suborders(), (std::vector<std::string>{"show_alert 0"}));
}

TEST_F(FloorFxTest, LossStartsThenRisesAndADerivedUseWithoutTargetsDoesNothing) {
  auto user_unit = enemy();
  target_t user(user_unit);
  EXPECT_TRUE(before(*effect(56, user, [](effect_row_t& row) { set_param(row, 0, 4); })));
  EXPECT_TRUE(before(*effect(56, user, [](effect_row_t& row) { set_param(row, 0, 2); })));
  ASSERT_TRUE(battle->general.loss);
  // The second use asks for 2 and the level stays at 4, yet it still shows the loss and logs the
  // rising line. Uses add their sub-orders in pairs, so the logs are at 1 and 3.
  EXPECT_EQ(battle->general.loss->value, 4);
  const std::vector<std::string> shown = suborders();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], "show_loss 1");
  EXPECT_NE(shown[1].find("loss starts."), std::string::npos);
  EXPECT_NE(shown[3].find("loss rises."), std::string::npos);

  const int linked = 0;
  // The context is given the address of linked, which marks the use as derived from another. With
  // the empty target list that before() passes, the three effects return false, and the count of 4
  // shows they add nothing.
  context_t derived = context_t::make_plain(nullptr, 0, &linked, false);
  for (const int type : {27, 31, 56}) EXPECT_FALSE(before(*effect(type, user, {}, &derived))) << type;
  EXPECT_EQ(suborders().size(), 4u);
}

TEST_F(FloorFxTest, ForgettingTheMapDropsDetectionsAndHidesFoundTrapsAgain) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  auto user_unit = enemy(4, 4);
  target_t user(user_unit);
  // Before the use the bits in force are 0x41 | 0x2 = 0x43. Forgetting takes away bits 0 and 1 and
  // leaves 0x40, which appears as 64 in the reset_marker sub-order.
  battle->general.marker(2) = 0x41;  // the map for good, and a bit above the detections
  battle->general.gacnd = {{3, 0x2u}};
  battle->general.extra = 2;
  battle->general.recombine();
  auto found = std::dynamic_pointer_cast<unit::ltrap_t>(lay(floor_fx_hidden_trap, 2, 2));
  auto trigger = std::dynamic_pointer_cast<unit::ltrap_t>(lay(floor_fx_hidden_trap, 4, 4));
  auto plain = lay(floor_fx_object, 6, 6);
  found->ext = false;
  trigger->ext = false;
  // The context carries the id of the trap that set off the effect. That trap stays shown while
  // the other found trap is hidden again, so a single ignite_actor is expected.
  context_t context = context_t::make_plain(nullptr, trigger->id(), nullptr, true);
  EXPECT_TRUE(before(*effect(27, user, {}, &context)));
  EXPECT_EQ(battle->general.marker(2), 0x40);
  EXPECT_TRUE(battle->general.gacnd.empty());
  EXPECT_EQ(battle->general.combined(), 0x40);
  EXPECT_EQ(battle->general.extra, 0);
  EXPECT_TRUE(found->ext);
  EXPECT_FALSE(trigger->ext);
  EXPECT_EQ(suborders(),
            (std::vector<std::string>{"reset_marker 3 64", "ignite_actor " + std::to_string(found->id()) + " 0 0",
                                      "show_log<4> Forgot the map.", "show_log<4> The map is gone."}));
}

TEST_F(FloorFxTest, ForgettingTheMapUnderABaseDetectionLogsOnlyTheFirstLine) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  auto user_unit = enemy(4, 4);
  target_t user(user_unit);
  // Bit 0 sits in word 1, which forgetting does not clear. The map is therefore still detected
  // afterwards, and the line "The map is gone." is left out.
  battle->general.marker(1) = 0x1;
  battle->general.recombine();
  EXPECT_TRUE(before(*effect(27, user)));
  EXPECT_EQ(battle->general.combined(), 0x1);
  EXPECT_EQ(suborders(), (std::vector<std::string>{"update_detect 1", "show_log<4> Forgot the map."}));
}

// --- traps and zones ---

TEST_F(FloorFxTest, RingTwoTakesTheCellsOfAnUnusedRingOne) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  config_traps({{floor_fx_hidden_trap, 1.0}});
  auto user_unit = enemy(10, 10);
  target_t user(user_unit);
  lay(floor_fx_object, 12, 12);  // taken: the ring leaves the cell out
  const auto rings = [](std::int8_t second) {
    return [second](effect_row_t& row) {
      // Bytes 36 to 39 hold the counts of the four rings. Ring one gets 0 here, so its eight cells
      // next to the user pass to ring two.
      row[36] = 0;
      row[37] = static_cast<std::uint8_t>(second);
      row[38] = 0;
      row[39] = 0;
      for (int k = 0; k < 4; ++k) set_fparam(row, k, 1.0f);
      sorvane::write_le<std::int16_t>(row.data() + 34, 301);
    };
  };
  // The square of 25 cells loses the user's cell and the one with the object, leaving 23 free. A
  // count of 30 exceeds that, so 23 traps are laid, and with the object the expected list has 24
  // cells.
  EXPECT_TRUE(before(*effect(59, user, rings(30))));
  // A count above the list keeps it whole: a trap on each free cell of 8..12 but the user's own, and
  // the object that was there before.
  std::vector<std::pair<int, int>> expected;
  for (int x = 8; x < 13; ++x)
    for (int y = 8; y < 13; ++y)
      if (!(x == 10 && y == 10)) expected.emplace_back(x, y);
  EXPECT_EQ(lower_cells(), expected);
  const std::vector<std::string> shown = suborders();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "discard_object<4>");
  EXPECT_NE(shown[1].find("mines the floor."), std::string::npos);
}

// The rings draw from a copy of the AI record's one chance stream (the one the usage-rate checks
// step), not from the chooser's streams: the layout repeats, whatever those streams did between.
TEST_F(FloorFxTest, RingsDrawFromACopyOfTheAiStreamAndRepeat) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  config_traps({{floor_fx_hidden_trap, 1.0}, {floor_fx_shown_trap, 3.0}});
  auto user_unit = enemy(10, 10);
  target_t user(user_unit);
  // The state is kept to show at the end that the AI's own stream did not move, which is what
  // drawing from a copy means.
  const std::uint64_t stream_before = gauge_stream_of(*user_unit).state();
  const auto fill = [](effect_row_t& row) {
    row[36] = 0;
    row[37] = 3;
    set_fparam(row, 1, 0.5f);
  };
  std::vector<std::pair<std::pair<int, int>, std::int32_t>> runs[2];
  for (auto& run : runs) {
    EXPECT_TRUE(before(*effect(59, user, fill)));
    for (const auto& entry : battle->lowers.entries())
      run.push_back({{entry.lower->x, entry.lower->z}, entry.lower->record_id()});
    // The floor is emptied between the runs so that the second starts from the same free cells;
    // traps left from the first would change the list it draws from. The discard after it then
    // disturbs a chooser's stream, which must not alter the layout.
    battle->lowers.take_where([](const unit::lower_t&) { return true; });
    ai_of(*user_unit).streams[3].discard(5);
  }
  EXPECT_EQ(gauge_stream_of(*user_unit).state(), stream_before);
  EXPECT_EQ(runs[0], runs[1]);
  // Ring two's count is 3, so a run may lay fewer traps but not more.
  EXPECT_LE(runs[0].size(), 3u);
  for (const auto& [cell, id] : runs[0]) {
    EXPECT_TRUE(cell.first >= 8 && cell.first < 13 && cell.second >= 8 && cell.second < 13);
    EXPECT_FALSE(cell.first == 10 && cell.second == 10);
  }
}

TEST_F(FloorFxTest, AnEmptyTrapListOrAPartyUserLaysNothing) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  config_traps({});
  auto user_unit = enemy(10, 10);
  target_t user(user_unit);
  const auto fill = [](effect_row_t& row) {
    row[36] = 2;
    set_fparam(row, 0, 1.0f);
    sorvane::write_le<std::int16_t>(row.data() + 34, 301);
  };
  // An empty list is not a failure: the effect still returns true, but it lays nothing and logs
  // nothing, although a text number is set.
  EXPECT_TRUE(before(*effect(59, user, fill)));
  EXPECT_TRUE(lower_cells().empty());
  EXPECT_TRUE(suborders().empty());
  // The list is filled again before the player's turn, so that an empty list can't be the reason
  // nothing is laid. The return values differ by type: 59 and 63 report true for a party user, 66
  // reports false.
  config_traps({{floor_fx_hidden_trap, 1.0}});
  auto player = add_player(5, 5);
  target_t player_user(player);
  EXPECT_TRUE(before(*effect(59, player_user, fill)));
  EXPECT_FALSE(before(*effect(66, player_user)));
  EXPECT_TRUE(before(*effect(63, player_user, [](effect_row_t& row) { set_param(row, 0, floor_fx_hidden_trap); })));
  EXPECT_TRUE(lower_cells().empty());
  EXPECT_TRUE(suborders().empty());
}

TEST_F(FloorFxTest, RoomWideLayerRoundsItsSharesOfTheRoomCellsHalfToEven) {
  battle_test::put_floor(*battle, floor_fx_room(5, 2));  // K = 10
  auto user_unit = enemy(1, 1);
  target_t user(user_unit);
  // The room-wide layer draws from the battle's own trap stream and moves it by exactly one step,
  // whatever the number of traps. The check below advances a copy of the starting state by one to
  // compare.
  const std::uint64_t system_stream = battle->rtrap.state();
  EXPECT_TRUE(before(*effect(63, user, [](effect_row_t& row) {
    set_param(row, 0, floor_fx_hidden_trap);
    set_param(row, 1, 301);
    set_fparam(row, 0, 0.25f);
    set_fparam(row, 1, 0.25f);
  })));
  int hidden = 0, ignited = 0;
  for (const auto& entry : battle->lowers.entries()) {
    const auto* trap = dynamic_cast<const unit::ltrap_t*>(entry.lower.get());
    ASSERT_NE(trap, nullptr);
    (trap->ext ? hidden : ignited) += 1;
  }
  // Each share is 10 x 0.25 = 2.5 cells, which rounds to the even 2; rounding halves up would give
  // 3. The first share is laid hidden and the second shown, four traps in total.
  EXPECT_EQ(hidden, 2);
  EXPECT_EQ(ignited, 2);
  sorvane::Xorshift::xorshift_t<64> advanced(system_stream);
  advanced.discard(1);
  EXPECT_EQ(battle->rtrap.state(), advanced.state());
  const std::vector<std::string> shown = suborders();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "discard_object<4>");
}

TEST_F(FloorFxTest, DeliverableLayerCoversItsAreaRatioAndCountsItsUses) {
  battle_test::put_floor(*battle, floor_fx_room(5, 2));
  // The key is floor_fx_action in decimal, and the two deliverable ids are the hidden trap,
  // 16778000, and the shown trap, 16778004. A change to those constants has to be carried over
  // here.
  put("btParam", vdlc::compile(R"(document {
    "570430208": { deliverable: [ { "1": 16778000 } { "2": 16778004 } ], "area-ratio": 0.5 }
  })"));
  // The parameter table is dropped so that it is read again with the entry just put, and dropped
  // once more at the end so that later tests don't see it.
  sorvane::data::destroy_param_table();
  auto user_unit = enemy(1, 1);
  target_t user(user_unit);
  EXPECT_TRUE(before(*effect(66, user)));
  EXPECT_EQ(lower_cells().size(), 5u);  // 10 free room cells x 0.5
  // The counter goes up once per use, not per trap: five traps were laid, and it stands at 1.
  EXPECT_EQ(ai_of(*user_unit).traps_laid, 1u);
  sorvane::data::destroy_param_table();
}

TEST_F(FloorFxTest, ZoneOnFreeCellsAndTheObjectInTheWay) {
  battle_test::put_floor(*battle, floor_fx_room(20, 20));
  auto user_unit = enemy(4, 4);
  target_t user(user_unit);
  auto made = effect(35, user, [](effect_row_t& row) { set_param(row, 0, floor_fx_zone); });
  act::subject_t& subject = made->subject_of(*user_unit);
  subject.hit = 2;
  EXPECT_TRUE(dynamic_cast<has_is_hit_t&>(*made).is_hit(user));
  EXPECT_TRUE(made->compute(subject, user));
  EXPECT_EQ(lower_cells(), (std::vector<std::pair<int, int>>{{4, 4}}));
  // A second zone meets the first on the user's cells.
  auto again = effect(35, user, [](effect_row_t& row) { set_param(row, 0, floor_fx_zone); });
  act::subject_t& second = again->subject_of(*user_unit);
  second.hit = 2;
  // The first zone, on the user's cell, blocks the second: compute() reports false and lays
  // nothing. Of the three sub-orders two belong to the first use, and the blocked one adds just
  // the line about what is in the way.
  EXPECT_FALSE(again->compute(second, user));
  EXPECT_EQ(lower_cells().size(), 1u);
  const std::vector<std::string> shown = suborders();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "discard_object<3>");
  EXPECT_NE(shown[1].find("lays a zone."), std::string::npos);
  EXPECT_NE(shown[2].find("is in the way."), std::string::npos);
}

}  // namespace
