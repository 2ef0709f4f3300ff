// One use of an action: the confused turn, the shown skill, the "used" lines and the silent use, the
// hit gate over the effect objects, counters, the costs and using up of the aftermath, and the
// hand-over of the presentation action.
#include "battle/logic/perform_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "battle/act/unit_suborders.h"
#include "battle/logic/condition_apply.h"
#include "battle/logic/context.h"
#include "battle/logic/defeat_rules.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/records.h"
#include "battle/logic/target.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/party_resources.h"
#include "core/random/xorshift.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "log_fixture.h"
#include "stratum/grid.h"
#include "use_rules_double.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t fire = battle_test::skill_a;  // named "Fire" in the battle texts
// Decimal 268435465, which has no entry in group "1" of the texts below; the run of names for
// "Fire" ends at 268435463. A use that would name this skill therefore has no name to write.
constexpr std::int32_t nameless = 0x10000009;
// Decimal 16777473, which the texts below do name "Golem". A line that leaves this unit out is
// thus down to its record byte and not to a missing name.
constexpr std::int32_t stout = 0x01000101;  // record byte 70 bit 1: never named, no condition holds

// A btSkill row: id, type, and the bytes the use reads.
struct row_t {
  // The defaults make a row that hits without a hit test: type 30 with no flag set is the "sure
  // hit" case further down. Tests change just the bytes they are about.
  std::int32_t id = fire;
  std::int32_t type = 30;
  std::uint8_t flags77 = 0, flags78 = 0, flags79 = 0, flags80 = 0, flags81 = 0, flags82 = 0, flags83 = 0;
  std::uint8_t cost = 0;
  std::int8_t tp_cost = 0;
  std::int16_t dp_cost = 0;
  // With this default a use is shown under the record's own id, as the enemy's use of the fire row
  // expects; another value, such as 0x23000005, is shown instead of the id.
  std::uint32_t display_id = 0x23FFFFFF;

  // Each field goes to its byte offset in a record of 84 bytes, the same size that is passed to
  // put_table for btSkill. The two must stay equal, and a flag's name gives its offset: flags77 is
  // byte 77.
  data_test::record_t record() const {
    return data_test::record_t(84, id)
        .set<std::uint8_t>(4, cost)
        .set<std::int8_t>(5, tp_cost)
        .set<std::int16_t>(6, dp_cost)
        .set<std::uint32_t>(8, display_id)
        .set<std::int32_t>(28, type)
        .set<std::uint8_t>(77, flags77)
        .set<std::uint8_t>(78, flags78)
        .set<std::uint8_t>(79, flags79)
        .set<std::uint8_t>(80, flags80)
        .set<std::uint8_t>(81, flags81)
        .set<std::uint8_t>(82, flags82)
        .set<std::uint8_t>(83, flags83);
  }
};

// The fixture keeps one player, one enemy and one selected skill record, and runs a single use
// through perform_action. A test puts its rows first, then adds further units, then selects a row
// and calls use(), and reads the outcome from the returned code, from made and from orders.
// Putting a table replaces hero and foe, so pointers or settings taken from them earlier no longer
// apply.
class PerformAction : public battle_test::log_test_t {
 protected:
  PerformAction() {
    bt_text_reset();
    // Group "1" holds names keyed by the id in decimal (268435457 is 0x10000001), group "2" the
    // lines keyed by text number. The lines are worded differently from each other, so a test can
    // tell from the wording which one was chosen.
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777472": "Slime", "16777473": "Golem", "268435457": "Fire", "268435458": "Fire",
             "268435459": "Fire", "268435460": "Fire", "268435461": "Fire", "268435462": "Fire",
             "268435463": "Fire", "33554689": "Herb" }
      "2": { "151": "<unit> acts.", "152": "<unit> uses an item.", "153": "<unit> casts <skill>.",
             "154": "<unit> shows <skill>.", "202": "<unit> is hit quietly.", "228": "<unit> unleashes <skill>.",
             "258": "<unit> dodges.", "259": "<unit> slips away.", "160": "<unit> throws <item>.",
             "157": "<trap> comes to light.", "239": "<unit> is beyond <skill><item>." }
    })"));
    add_unit(data_test::unit(battle_test::slime, 2).set<float>(44, 40.0f));
    add_unit(data_test::unit(stout, 2).set<float>(44, 40.0f).set<std::uint8_t>(70, 0x2));
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
  }

  // The player and an enemy beside it, made again after the record tables were put (units keep
  // views of their records).
  void place_units() {
    // On the first call both pointers are empty and nothing is erased. Later calls take the old
    // pair out by id before adding the new one; an id that already left the field, as after a
    // defeat, has nothing to erase.
    if (hero) battle->units.erase(hero->id());
    if (foe) battle->units.erase(foe->id());
    hero = add_player();
    hero->x = 2;
    hero->z = 2;
    foe = add_enemy();
    foe->x = 3;
    foe->z = 2;
  }

  // The passive rows; every record table is put again, the skill table with the rows given.
  void give_passives(const std::vector<data_test::record_t>& passives, const std::vector<row_t>& rows) {
    // The passives are put first and their index is reset before use_rows reloads the tables and
    // makes the units, so the new units are made with the new passive rows in place.
    put_passives(passives);
    sorvane::data::reset_passive_index();
    use_rows(rows);
  }

  // The rows as the skill table (by id, as the table is kept); the main row is the first one given.
  // Putting a table makes every record table load again: the units are placed anew.
  void use_rows(std::vector<row_t> rows) {
    // Taken before the sort, which may move another row to the front. Rows given as fire + 1, fire
    // are stored as fire, fire + 1, yet fire + 1 becomes the main row. The list must not be empty,
    // since front() is called on it.
    const std::int32_t first = rows.front().id;
    std::stable_sort(rows.begin(), rows.end(), [](const row_t& a, const row_t& b) { return a.id < b.id; });
    std::vector<data_test::record_t> records;
    for (const row_t& row : rows) records.push_back(row.record());
    put_table("btSkill", 84, records);
    sorvane::data::reset_record_tables();
    select(first);
    place_units();
  }
  // The record is assigned into the same member that context points to, so a new selection reaches
  // the next use without building the context again.
  void select(std::int32_t id) { main = sorvane::data::find_skill_record_by_id(id); }

  // One use on the explicit target (the enemy unless given).
  int use(unit::unit_t& user, use_request_t request = {}, std::shared_ptr<unit::unit_t> target = nullptr) {
    if (!target) target = foe;
    // The request is a copy, so the target filled in here does not stay in the caller's request. A
    // test can use one request several times, and each call without a target aims at the current
    // foe.
    if (!request.explicit_target) request.explicit_target = target;
    // Emptied before each use, so that orders holds what this one use handed over. The action
    // itself comes back through made, which is filled even when the use is not performed and
    // orders stays empty.
    orders.clear();
    return perform_action(orders, made, user, context, request);
  }

  // Keeps the descriptions that start with "show_log", in the order of the suborders. Footers,
  // gauges and actor orders are dropped, so a test can compare the whole list of lines.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    for (const auto& suborder : made->suborders()) {
      const std::string line = suborder->describe();
      if (line.rfind("show_log", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::enemy_unit_t> foe;
  sorvane::data::skill_record_t main;
  // Holds the address of main and not a copy of the record. Tests change flag_a, record_b,
  // object_id and the like directly, and the changes last until the end of the test because use()
  // does not reset them.
  context_t context = context_t::make_plain(&main, 0, nullptr, true);
  act::order_list orders;
  std::shared_ptr<act::action_t> made;
};

TEST_F(PerformAction, AConfusedUserNeverKeepsItsDirection) {
  use_rows({row_t{}});
  const confusion_t confused{true, true};
  std::uint32_t& word = stream_word(dungeon_stream::direction);
  // The same seed is used twice, so the draw is the same and just the starting direction differs.
  // The first pass starts on the drawn direction, the second beside it.
  for (const bool on_current : {true, false}) {
    word = 0x1234567u;
    std::uint32_t copy = word;
    // Run on a copy of the stream word, this foretells the draw the use will make and leaves the
    // copy where the stream should stand after it. The draw stops at 6, which keeps direction 7
    // free as the replacement.
    const std::int32_t drawn = sorvane::Xorshift::xorshift_t<32>::uniform_int_in(copy, 0, 6);
    // With 3 drawn, a unit facing 3 must end on 7, and a unit facing 4 must end on 3. The modulo
    // keeps the second start within 0 to 6 and unequal to the draw: for 6 drawn it is 0.
    foe->dir = on_current ? drawn : (drawn + 1) % 7;
    use_request_t request;
    request.confusion = &confused;
    use(*foe, request, hero);
    EXPECT_EQ(foe->dir, on_current ? 7 : drawn);
    EXPECT_EQ(word, copy) << "one draw on the direction stream";
    EXPECT_EQ(made->user->refresh_conditions & 0xFF, 1);
  }

  // Without confusion nothing is drawn and the facing stays.
  const confusion_t calm{true, false};
  word = 0x1234567u;
  foe->dir = 3;
  use_request_t request;
  request.confusion = &calm;
  use(*foe, request, hero);
  EXPECT_EQ(foe->dir, 3);
  EXPECT_EQ(word, 0x1234567u);
}

TEST_F(PerformAction, TheShownSkillIsTheDisplayIdOrTheIdAndPassive112ReplacesIt) {
  row_t shown;
  shown.id = fire + 1;
  shown.display_id = 0x23000005;
  // The passive carries the skill it applies to at offset 16 and the id to show at offset 20. It
  // names fire, so it has no say in the first two uses, which select fire + 1 and show that row's
  // display id for player and enemy alike.
  give_passives(
      {data_test::passive(data_test::player_id, 1, 112).set<std::int32_t>(16, fire).set<std::int32_t>(20, 77)},
      {row_t{}, shown});
  select(shown.id);
  use(*hero);
  EXPECT_EQ(made->motion_id, 0x23000005);
  use(*foe, {}, hero);
  EXPECT_EQ(made->motion_id, 0x23000005);

  // The player's passive-112 entry names the shown record's id.
  select(fire);
  // The enemy comes first to show that the passive belongs to the player: the enemy's use of the
  // same record shows the plain id, the player's shows 77.
  use(*foe, {}, hero);
  EXPECT_EQ(made->motion_id, fire);
  use(*hero);
  EXPECT_EQ(made->motion_id, 77);
}

TEST_F(PerformAction, TheUsedLineFollowsTheRecordsFlags) {
  struct case_t {
    const char* name;
    row_t row;
    bool plain_flag;
    std::vector<std::string> lines;
  };
  row_t attack;
  attack.type = 1;
  row_t item;
  item.id = fire + 1;
  item.flags80 = 0x80;
  row_t special;
  special.id = fire + 2;
  special.flags77 = 0x10;
  row_t spell;
  spell.id = fire + 3;
  spell.flags81 = 0x01;
  row_t shown;
  shown.id = fire + 4;
  shown.flags81 = 0x04;
  row_t quiet_nameless;
  quiet_nameless.id = nameless;
  quiet_nameless.flags81 = 0x01;
  // Each row has an id of its own so that all can stand in one table. The plain flag matters
  // together with the type: a type 1 row writes nothing, a type 30 row writes "acts.". Without it
  // the record bytes decide: 0x80 in byte 80 uses an item, 0x10 in byte 77 unleashes, 0x01 in byte
  // 81 casts, 0x04 in byte 81 shows.
  const case_t cases[] = {
      {"plain attack", attack, true, {}},
      {"plain line", row_t{fire + 6}, true, {"show_log<0> [ff8000]Slime[] acts."}},
      {"item", item, false, {"show_log<0> [ff8000]Slime[] uses an item."}},
      {"special", special, false, {"show_log<0> [ff8000]Slime[] unleashes [ff80ff]Fire[]."}},
      {"spell", spell, false, {"show_log<0> [ff8000]Slime[] casts [ff80ff]Fire[]."}},
      {"named", shown, false, {"show_log<0> [ff8000]Slime[] shows [ff80ff]Fire[]."}},
      {"no name in the texts", quiet_nameless, false, {}},
      {"no flag", row_t{fire + 5}, false, {}},
  };
  std::vector<row_t> rows;
  for (const case_t& c : cases) rows.push_back(c.row);
  use_rows(rows);
  for (const case_t& c : cases) {
    select(c.row.id);
    // Set in every round, for the context is shared and the flag of the case before would
    // otherwise carry over.
    context.flag_a = c.plain_flag;
    use_request_t request;
    request.flags = 0x1;
    use(*foe, request, hero);
    EXPECT_EQ(log_lines(), c.lines) << c.name;
  }
  // Without bit 0 of the flags no line is written.
  select(spell.id);
  use(*foe, {}, hero);
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(PerformAction, ASilentUseNamesItsFirstNameableTargetFirstOrWritesNothing) {
  row_t silent;
  silent.flags83 = 0x80;
  // This flag alone would give the "casts" line. It is set so that the test shows the silent bit
  // winning over it.
  silent.flags81 = 0x01;
  use_rows({silent});
  use_request_t request;
  request.flags = 0x1;
  use(*hero, request);
  ASSERT_FALSE(made->suborders().empty());
  // The line names the target, Slime, and not the player who acts, and it stands first among the
  // suborders, ahead of whatever the effects add.
  EXPECT_EQ(made->suborders().front()->describe(), "show_log<0> [ff8000]Slime[] is hit quietly.");

  // Its record byte forbids naming it, so with the golem as the target there is nobody to name.
  // The expected result is no line at all, not a fall back to the "casts" line.
  auto golem = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, stout, 0x100));
  battle->insert_unit(golem);
  use(*hero, request, golem);
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(PerformAction, AFailedHitTestDoesNotUndoALaterHitButBlocksAPlainEffectAfterIt) {
  // Each case's main row (an id of its own) with its additional row after it in table order.
  struct case_t {
    const char* name;
    row_t main;
    std::optional<row_t> extra;
    std::int32_t hit;
  };
  // Bit 0x10 of byte 81 asks for a hit test. In the cases below type 4 with the bit misses, type
  // 30 with it hits, and type 3 without it is the plain effect.
  const auto row = [](std::int32_t id, std::int32_t type, std::uint8_t flags81 = 0) {
    row_t r;
    r.id = id;
    r.type = type;
    r.flags81 = flags81;
    return r;
  };
  constexpr std::int32_t base = 0x10000100;
  // Added to a main id, this gives the id of its additional row: 0x10000101 goes with 0x10800101.
  // The additional rows sort behind the main rows, and each is found from its own main row.
  constexpr std::int32_t extra = 0x800000;
  // Read as a sequence over the effect objects: a miss followed by a tested hit ends at 2, a miss
  // followed by a plain effect stays at 0, and a plain effect followed by a miss ends at 0 too.
  // Type 99 has no effect object and so gives 0.
  const case_t cases[] = {
      {"sure hit", row(base, 30), std::nullopt, 2},
      {"tested miss then tested hit", row(base + 1, 4, 0x10), row(base + 1 + extra, 30, 0x10), 2},
      {"tested miss then plain effect", row(base + 2, 4, 0x10), row(base + 2 + extra, 3), 0},
      {"plain effect then tested miss", row(base + 3, 3), row(base + 3 + extra, 4, 0x10), 0},
      {"no effect object", row(base + 4, 99), std::nullopt, 0},
  };
  std::vector<row_t> rows;
  for (const case_t& c : cases) {
    rows.push_back(c.main);
    if (c.extra) rows.push_back(*c.extra);
  }
  use_rows(rows);
  for (const case_t& c : cases) {
    select(c.main.id);
    use_request_t request;
    // Three of the cases hit nobody. Forced, they are still expected to return use_performed,
    // which lets one loop check them all.
    request.forced = true;
    ASSERT_EQ(use(*hero, request), use_performed) << c.name;
    ASSERT_EQ(made->targets.size(), 1u) << c.name;
    EXPECT_EQ(made->targets.front().hit, c.hit) << c.name;
    EXPECT_EQ(made->hit_max, c.hit) << c.name;
  }
}

TEST_F(PerformAction, TheRequiredConditionOfPassive116PassesOverTargetsWithoutIt) {
  give_passives(
      {data_test::passive(data_test::player_id, 1, 116).set<std::int32_t>(16, 0x24000003).set<std::int32_t>(20, fire)},
      {row_t{}});
  use(*hero);
  ASSERT_EQ(made->targets.size(), 1u);
  // The value 1 marks a target that was passed over, apart from 0 for one that was missed and 2
  // for one that was hit. It does not raise hit_max, which stays at 0.
  EXPECT_EQ(made->targets.front().hit, 1);
  EXPECT_EQ(made->hit_max, 0);

  // Another condition mode looks for no condition.
  use_request_t request;
  request.condition_mode = 2;
  use(*hero, request);
  EXPECT_EQ(made->targets.front().hit, 2);
}

TEST_F(PerformAction, ASureCounterOfPassive90IsListedAndAnUnsureOneDrawsOnTheCounterStream) {
  give_passives({data_test::passive(battle_test::slime, 1, 90).set<float>(32, 1.0f)}, {row_t{}});
  std::uint32_t& word = stream_word(dungeon_stream::counter);
  word = 0x51u;
  use(*hero);
  ASSERT_EQ(battle->counter_targets.size(), 1u);
  EXPECT_EQ(battle->counter_targets.front().lock(), foe);
  EXPECT_EQ(battle->counter_users.front().lock(), hero);
  // With a chance of 1.0 the outcome is settled without a draw, so the stream word must be
  // untouched. A needless draw here would shift every later result of that stream.
  EXPECT_EQ(word, 0x51u);

  give_passives({data_test::passive(battle_test::slime, 1, 90).set<float>(32, 0.5f)}, {row_t{}});
  std::uint32_t copy = word;
  // The copy foretells both the outcome and the word after one draw. The lists still hold the
  // entry of the first use, as nothing clears them in between, so a counter makes 2 entries and
  // none leaves 1.
  const bool counters = sorvane::Xorshift::xorshift_t<32>::chance_in(copy, 0.5);
  use(*hero);
  EXPECT_EQ(battle->counter_targets.size(), counters ? 2u : 1u);
  EXPECT_EQ(word, copy);

  // Units of one side never counter each other.
  battle->counter_targets.clear();
  battle->counter_users.clear();
  auto other = add_enemy();
  use(*other);
  EXPECT_TRUE(battle->counter_targets.empty());
}

TEST_F(PerformAction, AUseReachingNothingIsNotPerformedUnlessForced) {
  use_rows({row_t{fire, 30}});
  context.record_b = &main;  // a linked use with companion byte 0 reaches no unit
  context.flag_b = false;
  EXPECT_EQ(use(*hero), use_not_performed);
  EXPECT_TRUE(orders.empty());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->targets.empty());

  use_request_t request;
  // The area is as empty as before and the target list stays empty, but a forced use is handed
  // over all the same: orders holds the very action that made points to, marked as centred.
  request.forced = true;
  EXPECT_EQ(use(*hero, request), use_performed);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders.front(), made);
  EXPECT_TRUE(made->centred);
}

TEST_F(PerformAction, ThePlayerPaysAfterTheEffectsUnlessTheFlagsWaiveIt) {
  row_t costly;
  // Far more than the 7 MP held below. MP is expected to end at 0, not below it.
  costly.cost = 127;
  costly.tp_cost = 2;
  row_t on_hit_only = costly;
  on_hit_only.id = fire + 1;
  on_hit_only.flags82 = 0x40;
  // A type without an effect object, so the use hits nobody. The row is copied from costly and
  // keeps both costs, which makes unchanged MP and TP proof that byte 82 bit 0x40 held the payment
  // back.
  on_hit_only.type = 99;
  use_rows({costly, on_hit_only});
  sorvane::data::set_int_var(14, 9);  // the party's MP limit
  set_player_mp(7);
  set_player_tp(21);
  use(*hero);
  EXPECT_EQ(player_mp(), 0);
  EXPECT_EQ(player_raw_tp(), 19);
  // The gauge is looked for in the last suborder, which pins the payment behind the effects. The
  // cast gives null for another kind of suborder, and the assertion then stops the test before it
  // is read.
  const auto* consumed = dynamic_cast<const act::show_consumed_t*>(made->suborders().back().get());
  ASSERT_NE(consumed, nullptr);
  EXPECT_EQ(consumed->mp, 0);
  EXPECT_EQ(consumed->tp, 19);
  EXPECT_NE(consumed->speech, nullptr) << "21 to 19 crosses 20: a caution";

  set_player_mp(7);
  use_request_t request;
  // Bit 0, which asks for the used line, together with bit 2. With this pair neither cost is
  // taken: MP stays at the 7 just restored and TP at the 19 left by the first use.
  request.flags = 0x5;
  use(*hero, request);
  EXPECT_EQ(player_mp(), 7);
  EXPECT_EQ(player_raw_tp(), 19);

  // A record that pays only on a hit pays nothing when it hits nobody.
  select(on_hit_only.id);
  use(*hero);
  EXPECT_EQ(player_mp(), 7);
  EXPECT_EQ(player_raw_tp(), 19);
}

TEST_F(PerformAction, AValetsTpMayGoBelowZeroWithItsCautions) {
  struct case_t {
    std::int32_t before;
    std::int8_t cost;
    std::int32_t after;
    bool caution;
  };
  // A caution belongs to reaching or crossing 20, 10 or 0 from above. 21 to 19 crosses 20, 11 to
  // 10 and 1 to 0 land on a mark, 15 to 13 meets none. 0 to -2 starts at the mark already, so it
  // warns of nothing, and TP is not held at zero.
  const case_t cases[] = {{21, 2, 19, true}, {11, 1, 10, true}, {1, 1, 0, true}, {0, 2, -2, false}, {15, 2, 13, false}};
  std::vector<row_t> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    row_t row;
    row.id = fire + static_cast<std::int32_t>(i);
    row.tp_cost = cases[i].cost;
    rows.push_back(row);
  }
  use_rows(rows);
  // Added after use_rows, because putting the tables loads the records again and units keep views
  // of them. Its cost is taken from the player's TP, which is why player_raw_tp is read after the
  // valet's use.
  auto valet = add_valet();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const case_t& c = cases[i];
    select(fire + static_cast<std::int32_t>(i));
    set_player_tp(c.before);
    use(*valet);
    EXPECT_EQ(player_raw_tp(), c.after) << c.before;
    const auto* consumed = dynamic_cast<const act::show_consumed_t*>(made->suborders().back().get());
    ASSERT_NE(consumed, nullptr) << c.before;
    EXPECT_EQ(consumed->tp, c.after);
    EXPECT_EQ(consumed->speech != nullptr, c.caution) << c.before;
  }
}

// When the player keeps TP (passive 68), a valet's use that costs TP takes none, but its gauge is
// still shown, standing where it was and without a caution.
TEST_F(PerformAction, AValetsTpCostIsShownUnpaidWhenThePlayerKeepsTp) {
  row_t costly;
  costly.tp_cost = 2;
  give_passives({data_test::passive(data_test::player_id, 1, 68)}, {costly});
  auto valet = add_valet();
  // Both values would bring a caution if the 2 were paid: 21 would go to 19 and 1 to -1. The
  // missing speech thus shows that nothing was paid, and not merely that no mark was near.
  for (const std::int32_t before : {21, 1}) {
    set_player_tp(before);
    EXPECT_EQ(use(*valet), use_performed);
    EXPECT_EQ(player_raw_tp(), before);
    ASSERT_FALSE(made->suborders().empty());
    const auto* consumed = dynamic_cast<const act::show_consumed_t*>(made->suborders().back().get());
    ASSERT_NE(consumed, nullptr) << before;
    EXPECT_EQ(consumed->tp, before);
    EXPECT_EQ(consumed->max_tp, before);
    EXPECT_EQ(consumed->speech, nullptr) << before;
  }
}

TEST_F(PerformAction, AMarkingUseKeepsThePlayersCellAndFacing) {
  row_t marking;
  marking.flags80 = 0x20;
  marking.flags77 = 0x08;
  use_rows({marking});
  // Set after use_rows, which makes a new player. The value differs from the cell and from the
  // flag bytes, so it can only be matched by the facing.
  hero->dir = 5;
  use(*hero);
  const auto& mark = sorvane::data::dung2().last_action;
  EXPECT_TRUE(mark.set);
  EXPECT_EQ(mark.cell, static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({2, 2})));
  EXPECT_EQ(mark.value, 5);
}

TEST_F(PerformAction, UsingAnUnknownBelongingMakesItKnownWithAFooter) {
  use_rows({row_t{}});
  auto& items = sorvane::data::belongings().get_mutable().items;
  // Two are given because the player's use takes one. One is left, and front() below still has an
  // entry to look at.
  items.push_back(data_test::items_test_t::make(data_test::potion, 2));
  items.back().set_identified(false);
  context.object_id = data_test::potion;
  context.value_c = 0;
  use(*hero);
  EXPECT_TRUE(sorvane::data::belongings().get().items.front().is_identified());
  std::size_t footers = 0;
  for (const auto& suborder : made->suborders())
    if (suborder->describe().rfind("footer", 0) == 0) ++footers;
  EXPECT_EQ(footers, 1u);
}

TEST_F(PerformAction, OnlyThePlayersUseUsesUpTheHeldBelonging) {
  use_rows({row_t{}});
  auto& items = sorvane::data::belongings().get_mutable().items;
  items.push_back(data_test::items_test_t::make(data_test::potion, 3));
  context.object_id = data_test::potion;
  context.value_c = 0;

  // The three users act in turn on one stack of 3. The valet and the enemy leave it whole, and
  // just the player's use brings it to 2.
  auto valet = add_valet();
  use(*valet);
  EXPECT_EQ(sorvane::data::belongings().get().items.front().count(), 3);
  use(*foe, {}, hero);
  EXPECT_EQ(sorvane::data::belongings().get().items.front().count(), 3);
  use(*hero);
  EXPECT_EQ(sorvane::data::belongings().get().items.front().count(), 2);
}

// The report of a use by any NPC, a valet as well as an enemy, gives the user's AI the mark of the
// unit it names; the player's own use takes none.
TEST_F(PerformAction, TheReportGivesEveryNpcUserTheNamedMark) {
  use_rows({row_t{}});
  auto valet = add_valet();
  // The mark as if left by an earlier use of the player. Both NPCs must come out with this 7,
  // taken by way of the report whose object is the player.
  sorvane::data::dung2().last_action.value = 7;
  for (unit::unit_t* user : {static_cast<unit::unit_t*>(foe.get()), static_cast<unit::unit_t*>(valet.get())}) {
    use_report_t report;
    report.object = hero;
    use_request_t request;
    request.report = &report;
    use(*user, request, hero);
    EXPECT_EQ(ai_of(*user).seen_order_a, 7) << user->id();
  }
}

TEST_F(PerformAction, AFallenTargetIsSettledWithItsDefeatKind) {
  use_rows({row_t{}});
  // The defeat kinds the handling is given; kind 4 reports the special result.
  struct settling_t : battle_test::falling_targets_t {
    // Records the kind it is called with and checks that each batch holds one fallen unit.
    // Returning true for kind 4 is what turns the result of the use into use_performed_special;
    // the other kinds return false.
    bool defeat_handling(act::action_t&, defeat_batch_t& batch, unit::unit_t&, int kind) override {
      kinds.push_back(kind);
      EXPECT_EQ(batch.defeated.size(), 1u);
      return kind == 4;
    }
    std::vector<int> kinds;
  } rules;
  // Puts the test's rules in place of the usual ones for as long as this object lives. It must be
  // declared after rules, so that it is destroyed first.
  const battle_test::rules_in_use_t in_use(rules);
  struct case_t {
    std::int32_t cause;
    bool linked;
    int kind;
    int result;
  };
  // The cause 0x80000000 gives kind 5, an ordinary cause gives kind 0, and the same ordinary cause
  // in a linked use gives kind 4.
  const case_t cases[] = {{static_cast<std::int32_t>(0x80000000u), false, 5, use_performed},
                          {7, false, 0, use_performed},
                          {7, true, 4, use_performed_special}};
  for (const case_t& c : cases) {
    auto victim = add_enemy();
    rules.reason = c.cause;
    context.record_b = c.linked ? &main : nullptr;
    // A linked use with this flag false reaches no unit, as the test of the unperformed use shows.
    // It must be true for the linked case to have a target that can fall.
    context.flag_b = true;
    rules.kinds.clear();
    EXPECT_EQ(use(*hero, {}, victim), c.result);
    EXPECT_EQ(rules.kinds, std::vector<int>{c.kind});
    EXPECT_EQ(battle->find_unit(victim->id()), nullptr) << "off the field";
    // Its record shows the fall, and the death presented for it takes the actor: no erase order.
    ASSERT_EQ(made->targets.size(), 1u);
    EXPECT_EQ(made->targets[0].fate, c.kind == 5 ? act::doa_removed : 1);
    EXPECT_EQ(made->describe().find("erase_actor " + std::to_string(victim->id())), std::string::npos);
  }
}

TEST_F(PerformAction, AUserThatFallsInItsOwnUseHasTheFirstTargetItMetAsTheCause) {
  use_rows({row_t{}});
  // The target answers the hit (a retaliation, damage turned back): the user's HP is set.
  struct answering_t : battle_use_rules_t {
    std::shared_ptr<unit::unit_t> target_reactions(act::action_t&, act::subject_t&, target_t& target) override {
      // The player's own reaction is skipped, so its HP changes through a unit it met, which is
      // the unit the result must name as the cause.
      if (&target.unit() != user->get()) (*user)->set_hp(hp_after, false);
      return nullptr;
    }
    // Points to the fixture's hero and not to a unit, because place_units makes a new player for
    // each case. A pointer to the first one would be out of date in the second case.
    const std::shared_ptr<unit::player_unit_t>* user = nullptr;
    double hp_after = 0.0;
  } rules;
  rules.user = &hero;
  const battle_test::rules_in_use_t in_use(rules);
  struct case_t {
    const char* name;
    double hp_after;
    bool fallen;
  };
  const case_t cases[] = {{"the user falls", 0.0, true}, {"the user stands", 3.0, false}};
  for (const case_t& c : cases) {
    // The result is shared state outside the fixture. The standing case expects -1 in it, which
    // holds only if the fall of the case before has been wiped; the reset at the end does the same
    // for later tests.
    sorvane::data::reset_latest_result();
    place_units();
    rules.hp_after = c.hp_after;
    use(*hero);
    EXPECT_EQ(battle->find_unit(hero->id()) == nullptr, c.fallen) << c.name;
    if (c.fallen) {
      EXPECT_EQ(sorvane::data::latest_result().result, 3) << c.name;
      EXPECT_EQ(sorvane::data::latest_result().value, foe->record_id()) << c.name << ": the enemy felled the player";
      EXPECT_EQ(sorvane::data::latest_result().flags & 0xFFu, 0x04u) << c.name << ": an enemy, not the player itself";
      // Its record shows the fall: the player's figure stays for its DEAD motion after the action.
      ASSERT_TRUE(made->user) << c.name;
      EXPECT_EQ(made->user->fate, 1) << c.name;
      EXPECT_EQ(made->describe().find("erase_actor " + std::to_string(hero->id())), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(sorvane::data::latest_result().result, -1) << c.name;
    }
  }
  sorvane::data::reset_latest_result();
}

TEST_F(PerformAction, AUserHiddenNearThePlayerLeavesItsCellsInTheMemoryOfTheNpcsItReaches) {
  battle_test::put_floor(*battle, {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
  struct case_t {
    const char* name;
    std::uint8_t flags80;
    bool hidden;
    std::deque<std::int32_t> before;
    bool noticed;
  };
  const case_t cases[] = {
      {"a showing use of a hidden user", 0x20, true, {}, true},
      {"the memory keeps four cells, the newest first", 0x20, true, {11, 12, 13, 14}, true},
      {"a use that does not show", 0x00, true, {}, false},
      {"a user that is not hidden", 0x20, false, {}, false},
  };
  for (const case_t& c : cases) {
    row_t row;
    row.flags80 = c.flags80;
    use_rows({row});
    // Made after the tables, whose records it keeps views of.
    auto valet = add_valet();
    valet->x = 4;
    valet->z = 2;
    // The unit needs both: the passive that makes it one that can hide, and the mark in its AI
    // that it is hidden near the player. The cases switch the two together.
    foe->has_passive_91 = c.hidden;
    ai_of(*foe).hidden_near = c.hidden;
    ai_t& memory = ai_of(*valet);
    memory.scope_cells = c.before;
    use(*foe, {}, valet);
    // The expected memory is built by the same rule the use follows. From 11, 12, 13, 14 the
    // enemy's cell goes in front, making five, and the oldest, 14, drops out. When nothing is
    // noticed the list stays as it was.
    std::deque<std::int32_t> expected = c.before;
    if (c.noticed) {
      expected.push_front(sorvane::stratum::to_grid_no({foe->x, foe->z}));
      if (expected.size() > 4) expected.pop_back();
    }
    EXPECT_EQ(memory.scope_cells, expected) << c.name;
  }
}

TEST_F(PerformAction, AnNpcUsersOwnProximityStepRunsAfterItsUse) {
  use_rows({row_t{}});
  struct case_t {
    const char* name;
    bool watched;
    std::int32_t state_after;
  };
  const case_t cases[] = {{"a watched unit registers", true, 1}, {"an unwatched unit does not", false, -1}};
  for (const case_t& c : cases) {
    // New units for each case, so an enemy registered in one case cannot answer for the next: the
    // list is searched for this very object, not for an equal id.
    place_units();
    foe->has_passive_91 = c.watched;
    foe->watch_state = -1;
    use(*foe, {}, hero);
    EXPECT_EQ(foe->watch_state, c.state_after) << c.name;
    const auto& watched = unit::proximity_watch_list();
    const bool listed = std::any_of(watched.begin(), watched.end(),
                                    [&](const std::weak_ptr<unit::unit_t>& entry) { return entry.lock() == foe; });
    EXPECT_EQ(listed, c.watched) << c.name;
  }
}

// The end lines of poison and of a hold in the battle texts.
class UseStatChanges : public PerformAction {
 protected:
  static constexpr std::int32_t poison = 0x24000003;
  static constexpr std::int32_t hold = 0x24000007;
  // Replaces the texts of the base fixture with a small set that has the two end lines, 46 and
  // 199. Without them, a test that expects no end line would pass for want of a text.
  UseStatChanges() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777218": "Kobold", "16777472": "Slime", "268435457": "Fire" }
      "2": { "46": "<unit> is cured.", "199": "<unit> is let go." }
    })"));
  }
  // Writes the condition straight into the unit's table, past the code that applies conditions, so
  // that the giving itself adds no suborder and no line.
  static void give(unit::unit_t& unit, std::int32_t condition) {
    sorvane::data::condition_entry_t entry;
    entry.passive_id = condition;
    unit.passive_table().emplace(0, entry);
  }
};

TEST_F(UseStatChanges, ATargetsPendingChangesAreShownOnceFromWhatItHeldWhenTheUseBegan) {
  act::action_t order;
  place_units();
  give(*foe, poison);
  // Made after the poison was given, since it takes note of what the unit holds at this moment.
  // Made earlier, it would see the poison as something that came, and its going would leave no end
  // line.
  target_t target(foe);
  struct step_t {
    const char* name;
    std::function<void()> change;
    std::size_t lines;  // end lines after the step
  };
  // The counts run on, as all steps write into one order. Each showing becomes the new starting
  // point: the third step adds nothing to the 1, and the poison that came back in the fourth can
  // end again in the fifth, making 2.
  const step_t steps[] = {
      {"nothing changed", [] {}, 0},
      {"the poison went", [&] { foe->remove_condition(poison); }, 1},
      {"shown already", [] {}, 1},
      {"a condition came: no end line", [&] { give(*foe, poison); }, 1},
      {"and went again", [&] { foe->remove_condition(poison); }, 2},
  };
  for (const step_t& step : steps) {
    step.change();
    present_stat_changes(order, target);
    EXPECT_FALSE(target.stat_changes_pending()) << step.name;
    const std::string all = order.describe();
    std::size_t lines = 0;
    for (std::size_t at = all.find("is cured."); at != std::string::npos; at = all.find("is cured.", at + 1)) ++lines;
    EXPECT_EQ(lines, step.lines) << step.name;
  }
}

TEST_F(UseStatChanges, AValetThatFallsInAnActionIsLetGoOfAndLeaves) {
  use_rows({row_t{}});
  auto valet = add_valet();
  valet->x = 4;
  valet->z = 2;
  give(*valet, hold);
  {
    battle_test::falling_targets_t falling(7);
    const battle_test::rules_in_use_t in_use(falling);
    use(*hero, {}, valet);
  }
  EXPECT_EQ(battle->find_unit(valet->id()), nullptr);
  // The unit is off the field, but the local pointer keeps it alive, so it can still be asked
  // whether the hold was released.
  EXPECT_FALSE(valet->has_condition(hold));
  // The release of the hold on departure writes no line of the hold's end.
  EXPECT_EQ(made->describe().find("is let go."), std::string::npos);
}

class ThrowLanding : public PerformAction {
 protected:
  ThrowLanding() {
    // A walled room whose open cells are x 1 to 5 and z 1 to 4, with rows as z. Landing, dashing
    // and area searches need real cells around the player at 2, 2.
    battle_test::put_floor(*battle, {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
  }
};

TEST_F(ThrowLanding, AThrowThatReachesNobodyLandsOnAFreeCellNearTheAim) {
  row_t toss;
  toss.type = 1;
  // Offsets 36, 52 and 56 have no field in row_t, so the record is put by hand. The steps after it
  // repeat those of use_rows and must keep that order: table, reset, selection, units.
  data_test::record_t record = toss.record().set<std::int32_t>(36, 160).set<float>(52, 0.5f).set<float>(56, 0.25f);
  put_table("btSkill", 84, {record});
  sorvane::data::reset_record_tables();
  select(fire);
  place_units();
  // Starts at 4, 4, more than one cell from the player. The nearness checks below can therefore
  // hold only if the throw moved it.
  auto stone = std::make_shared<unit::litem_t>(battle.get(), battle->next_object_id(),
                                               data_test::items_test_t::make(data_test::potion), 4, 4);
  battle->lowers.add(stone);
  context.holder = stone;
  context.object_id = data_test::potion;
  use_request_t request;
  request.flags = 0x1;
  EXPECT_EQ(use(*hero, request), use_not_performed);
  ASSERT_NE(made->throw_record, nullptr);
  const act::throw_t& flight = *made->throw_record;
  EXPECT_EQ(flight.vanish, 0);
  EXPECT_EQ(flight.unit, stone->id());
  EXPECT_FLOAT_EQ(flight.height, 0.5f);
  EXPECT_FLOAT_EQ(flight.pace, 0.25f);
  EXPECT_EQ(stone->x, flight.rest.x);
  EXPECT_EQ(stone->z, flight.rest.y);
  EXPECT_FALSE(stone->x == 2 && stone->z == 2) << "not under the thrower";
  EXPECT_LE(std::abs(stone->x - 2), 1);
  EXPECT_LE(std::abs(stone->z - 2), 1);
  // The floor is asked by cell as well, because the thing's own x and z could be right while the
  // store of floor things still had it under 4, 4.
  EXPECT_EQ(battle->lowers.lowers_at(sorvane::stratum::to_grid_no({stone->x, stone->z})).size(), 1u);
  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find("throws"), std::string::npos);
}

TEST_F(ThrowLanding, ARadarUseRevealsTheHiddenTrapsOfItsArea) {
  row_t radar;
  radar.flags82 = 0x10;
  use_rows({radar});
  auto trap = std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                              sorvane::data::find_unit_record(battle_test::slime), 2, 2, 0);
  trap->ext = true;
  battle->lowers.add(trap);
  use(*hero);
  EXPECT_FALSE(trap->ext);
  const std::string described = made->describe();
  EXPECT_NE(described.find("ignite_actor"), std::string::npos);
  EXPECT_NE(described.find("touch_ladar"), std::string::npos);
  // The request has no flags, so no used line is written. The one line is the trap's, which does
  // not depend on bit 0.
  EXPECT_EQ(log_lines().size(), 1u) << "text 157 for the trap";

  // An enemy's use reveals nothing.
  trap->ext = true;
  use(*foe, {}, hero);
  EXPECT_TRUE(trap->ext);
}

// A use whose once-before steps dash the user off a kind-5 trap: the targets' protection is taken
// where the user stands after the dash (off the trap: only a target on such a trap is spared), not
// where it stood when the targets were gathered (on it: every target outside its cells is spared).
TEST_F(ThrowLanding, AUserDashedOffAKind5TrapNoLongerSparesTheTargets) {
  constexpr std::int32_t snare = 0x01000401;
  add_unit(data_test::unit(snare, 4).set<std::int32_t>(20, 5));
  row_t dash;
  dash.type = 20;
  data_test::record_t record = dash.record().set<std::int32_t>(32, 3);
  put_table("btSkill", 84, {record});
  sorvane::data::reset_record_tables();
  select(fire);
  place_units();
  // One cell back from where place_units put the player: the enemy is at x 3, so the cell at x 2
  // is free and the dash ends there.
  hero->x = 1;
  hero->dir = -1;
  // Looks up the direction that steps one cell toward larger x, rather than relying on a number
  // for it. The -1 set before shows up in the assertion if no direction matches.
  for (int d = 0; d < 8; ++d)
    if (sorvane::stratum::dir_offset(d) == sorvane::horizontal_t<int>{1, 0}) hero->dir = d;
  ASSERT_GE(hero->dir, 0);
  battle->lowers.add(std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                                     sorvane::data::find_unit_record(snare), 1, 2, 0));
  // Checks the setup: unless the use starts on the trap, the later checks would pass without
  // showing that the protection was judged after the dash.
  ASSERT_TRUE(stands_on_kind5_trap(*hero));
  use(*hero);
  EXPECT_EQ(hero->x, 2) << "dashed up to the enemy";
  EXPECT_FALSE(stands_on_kind5_trap(*hero));
  const auto foe_record = std::find_if(made->targets.begin(), made->targets.end(),
                                       [this](const act::subject_t& s) { return s.unit == foe->id(); });
  ASSERT_NE(foe_record, made->targets.end());
  EXPECT_NE(foe_record->hit, 1) << "not spared by the trap the user left";
}

// A plain attack whose record asks for it names a target it did not reach by the record's id, as its
// kind colours it: a skill, or an item.
TEST_F(ThrowLanding, AnUnreachedTargetsLineNamesTheRecordByItsKind) {
  constexpr std::int32_t herb = 0x02000101;  // named "Herb" in the battle texts
  const auto attack = [](std::int32_t id) {
    row_t r;
    r.id = id;
    r.type = 1;
    r.flags78 = 0x02;
    return r;
  };
  // The player's own required condition (passive 116) keeps both uses from the player itself, the
  // one unit in a plain attack's area when it is the explicit target: its hit stays 1.
  const auto requires_poison = [](std::int32_t id) {
    return data_test::passive(data_test::player_id, 1, 116).set<std::int32_t>(16, 0x24000003).set<std::int32_t>(20, id);
  };
  give_passives({requires_poison(herb), requires_poison(fire)}, {attack(fire), attack(herb)});
  // The colour tells the kind apart: skill names stand in ff80ff, item names in ffff40. Both rows
  // have the same type and flags, so the id alone makes the difference.
  const struct {
    std::int32_t id;
    const char* named;
  } cases[] = {{fire, "[ff80ff]Fire[]"}, {herb, "[ffff40]Herb[]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    select(c.id);
    use(*hero, {}, hero);
    ASSERT_EQ(made->targets.size(), 1u);
    // Below 2 means not hit, the condition for the "beyond" line.
    EXPECT_LT(made->targets.front().hit, 2);
    std::vector<std::string> lines;
    for (const std::string& line : log_lines())
      if (line.find("beyond") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find(c.named), std::string::npos) << lines.front();
  }
}

}  // namespace
