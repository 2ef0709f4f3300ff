// The effects that cost the player belongings: dropped items, knocked-off and scattered pieces,
// pieces taken off and identified items forgotten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/little_endian.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

using battle_test::race;
// Items whose kinds are not known by nature, so that they can be forgotten.
constexpr std::int32_t item_loss_scroll = 0x21000401;
// The three ids must stay consecutive: the forgetting test builds them as item_loss_scroll + i %
// 3.
constexpr std::int32_t item_loss_stone = 0x21000402;
constexpr std::int32_t item_loss_leaf = 0x21000403;

// Gives each test a battle with the player in the middle of a walled floor, plus helpers that
// build an effect row, turn it into an action and read back the results. An effect's action is
// driven by hand, either through compute or through the interface it implements, and what it did
// is read from the belongings, the floor and the lines of the shared order.
class ItemLossTest : public battle_test::battle_test_t {
 protected:
  // The battle already exists when this body runs, because its member initializer comes first. The
  // unit records are put in place before the player is added from one of them.
  ItemLossTest() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "2": { "136": "Forgot.", "138": "Dropped.", "275": "<item> flies off.", "282": "<item> comes off." }
    })"));
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    for (const std::int32_t id : {item_loss_scroll, item_loss_stone, item_loss_leaf})
      add_unit(data_test::unit(id, 6).set<std::int32_t>(24, 9));
    set_player(data_test::player_id);
    battle_test::picture_t picture;
    // A border of '#' around cells 1 to 20. The player at (10, 10) is far from it, so all eight
    // neighbouring cells lie inside for scattered pieces.
    picture.rows.assign(22, std::string(22, '#'));
    for (int y = 1; y <= 20; ++y)
      for (int x = 1; x <= 20; ++x) picture.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '1';
    battle_test::put_floor(*battle, picture);
    player =
        battle_test::add_unit_of<unit::player_unit_t>(*battle, data_test::player_id, 0x1, [](unit::unit_make_t& m) {
          m.x = 10;
          m.z = 10;
        });
    battle->player_cache = player;
  }
  // The texts are reset here as well as in the constructor, so that this fixture's wordings do not
  // stay behind for another test.
  ~ItemLossTest() override { bt_text_reset(); }

  // The row is kept in rows_ because the record is built on a pointer to its bytes and the action
  // goes on using it after this returns. The fill callback runs after the builtin values are
  // written, so what a test sets is what the action sees.
  std::unique_ptr<action_t> effect(int type, target_t& user, const std::function<void(effect_row_t&)>& fill = {}) {
    effect_row_t& row = rows_.emplace_back();
    make_builtin_record(row, type, false);
    if (fill) fill(row);
    return make_action(order, user, nullptr, effect_record_t(row.data()), {});
  }
  static void set_param(effect_row_t& row, int index, std::int32_t value) {
    // Parameters are little-endian 32-bit integers from byte 32 on, so index 2 is written at byte
    // 40.
    sorvane::write_le<std::int32_t>(row.data() + 32 + 4 * index, value);
  }
  static sorvane::data::item_t item_of(std::int32_t id) { return data_test::items_test_t::make(id); }
  static sorvane::data::item_list_t& items() { return sorvane::data::belongings().get_mutable(); }
  static std::vector<std::int32_t> item_ids() {
    std::vector<std::int32_t> out;
    for (const auto& item : sorvane::data::belongings().peek().items) out.push_back(item.id());
    return out;
  }
  // The items on the floor in the order they were put there.
  std::vector<std::shared_ptr<unit::litem_t>> floor_items() {
    std::vector<std::shared_ptr<unit::litem_t>> out;
    for (const auto& entry : battle->lowers.entries())
      if (auto item = std::dynamic_pointer_cast<unit::litem_t>(entry.lower)) out.push_back(item);
    // Sorting by id gives the order of dropping because later units get larger ids. Tests that
    // compare whole sequences depend on it.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->id() < b->id(); });
    return out;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& suborder : order.suborders()) out.push_back(suborder->describe());
    return out;
  }
  // Runs compute on the player, whoever the user is. The hit result is set by hand because no hit
  // roll comes before it here, so a test of compute does not depend on one.
  bool run_compute(action_t& made) {
    target_t target(player);
    act::subject_t& subject = made.subject_of(*player);
    subject.hit = 2;
    return made.compute(subject, target);
  }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<unit::player_unit_t> player;
  act::action_t order;

 private:
  // A deque, because adding a row at its end leaves references to the earlier rows valid. With a
  // vector, a second effect() in the same test could move the bytes under the first action's
  // record.
  std::deque<effect_row_t> rows_;
};

TEST_F(ItemLossTest, DroppedItemsKeepTheirNamesAsEarlierOnesLeave) {
  // A stream word whose shuffle of three indices gives 2, 0, 1.
  std::uint32_t word = 1;
  for (;; ++word) {
    std::vector<std::size_t> order_of{0, 1, 2};
    // The shuffle advances the word it is given, so it works on a copy. The loop leaves with the
    // untouched starting word, which is then stored as the stream the drop draws from.
    std::uint32_t copy = word;
    sorvane::Xorshift::xorshift_t<32>::shuffle_in(copy, order_of.begin(), order_of.end());
    if (order_of == std::vector<std::size_t>{2, 0, 1}) break;
  }
  sorvane::data::dungeon().get_mutable().stream(11) = word;
  // With the order 2, 0, 1 the items must leave as Z, X, Y, that is leaf, scroll, stone. Indices
  // applied to a list that shrinks with each drop would name other items, and the comparison below
  // would show it.
  items().items = {item_of(item_loss_scroll), item_of(item_loss_stone), item_of(item_loss_leaf)};  // X, Y, Z
  target_t user(player);
  auto made = effect(32, user, [](effect_row_t& row) {
    // A count of 0 sets no limit, so all three items go.
    set_param(row, 0, 0);
    set_param(row, 1, 0);
  });
  EXPECT_TRUE(run_compute(*made));
  std::vector<std::int32_t> dropped;
  for (const auto& item : floor_items()) dropped.push_back(item->item.id());
  EXPECT_EQ(dropped, (std::vector<std::int32_t>{item_loss_leaf, item_loss_scroll, item_loss_stone}));
  EXPECT_TRUE(items().items.empty());
  EXPECT_EQ(lines(), (std::vector<std::string>{"drop_items 3", "show_log<4> Dropped.", "discard_object<4>"}));
}

// Reaction cue 13 follows a drop only when the use runs with its log flag (and is not quiet, and the
// subject's record enables cues).
TEST_F(ItemLossTest, TheReactionCueNeedsTheLogFlag) {
  // Declared outside the loop because subject.record is built on a pointer into these bytes and
  // must not outlive them.
  data_test::record_t cued = data_test::unit(data_test::player_id, 2).set<std::uint8_t>(70, 0x20);
  for (const std::uint8_t flags : {0x0, 0x1}) {
    // The previous pass dropped its scroll, so each pass needs a new one. Without a drop, compute
    // would fail and no cue could follow.
    items().items = {item_of(item_loss_scroll)};
    order.flags = flags;
    target_t user(player);
    auto made = effect(32, user, [](effect_row_t& row) {
      set_param(row, 0, 0);
      set_param(row, 2, 0);  // not quiet
    });
    target_t target(player);
    act::subject_t& subject = made->subject_of(*player);
    subject.hit = 2;
    subject.record = sorvane::data::unit_record_t(cued.bytes().data());
    // Emptied so that the count below sees only what this compute adds.
    subject.speak_lines.clear();
    EXPECT_TRUE(made->compute(subject, target));
    // The use's subjects may have moved as others were added: the subject is looked up again.
    const std::vector<std::int32_t>& cues = made->subject_of(*player).speak_lines;
    // The expected count is the flag bit itself: 0 cues for flags 0 and one cue for flags 1.
    EXPECT_EQ(std::count(cues.begin(), cues.end(), 13), static_cast<std::ptrdiff_t>(flags & 0x1)) << int{flags};
  }
}

TEST_F(ItemLossTest, WornPiecesNeverDropAndACountStopsTheDrops) {
  items().items = {item_of(item_loss_scroll), worn(data_test::sword, data_test::player_id), item_of(item_loss_stone),
                   item_of(item_loss_leaf)};
  target_t user(player);
  auto two = effect(32, user, [](effect_row_t& row) {
    // A limit of two out of three loose items. Four entries become two: the worn sword and the one
    // loose item that was not drawn.
    set_param(row, 0, 2);
    set_param(row, 1, 0);
  });
  EXPECT_TRUE(run_compute(*two));
  EXPECT_EQ(floor_items().size(), 2u);
  EXPECT_EQ(items().items.size(), 2u);
  auto rest = effect(32, user, [](effect_row_t& row) {
    set_param(row, 0, 0);
    set_param(row, 1, 0);
  });
  EXPECT_TRUE(run_compute(*rest));
  // The second effect has no limit and takes the last loose item. The sword stays because it is
  // worn, not because a count ran out.
  EXPECT_EQ(item_ids(), (std::vector<std::int32_t>{data_test::sword}));
  // Nothing left to drop: no success.
  auto none = effect(32, user);
  EXPECT_FALSE(run_compute(*none));
}

TEST_F(ItemLossTest, ForgettingHalfOfFiveRoundedUpAndEverythingOfTwo) {
  // A count drawn between two negative bounds is negative too: half of the five are forgotten.
  struct case_t {
    int candidates;
    std::int32_t count;
    std::int32_t high;
    int still_known;
  } cases[] = {{5, -1, -1, 2}, {5, -3, -1, 2}, {5, 1, 1, 4}, {5, 9, 9, 0}, {2, 0, 0, 0}, {2, -1, -1, 0}};
  // Of five, half is 2.5, rounded up to 3 forgotten, so 2 stay known. A count of 9 is cut to the
  // five there are. With two candidates the count plays no part: half would leave one known, but
  // both are forgotten.
  for (const case_t& c : cases) {
    items().items.clear();
    // The remainder makes the ids repeat, so five candidates are scroll, stone, leaf, scroll,
    // stone: forgetting counts pieces, not different ids.
    for (int i = 0; i < c.candidates; ++i) items().items.push_back(item_of(item_loss_scroll + i % 3));
    items().items.push_back(item_of(data_test::potion));  // known by nature: never forgotten
    // The potion starts with its mark cleared so that the check at the end can tell whether the
    // effect wrote it again. It is found there by its place as the last item, which is why
    // parameter 2 keeps the order.
    items().items.back().set_identified(false);
    target_t user(player);
    auto made = effect(29, user, [&c](effect_row_t& row) {
      set_param(row, 0, c.count);
      set_param(row, 1, c.high);
      set_param(row, 2, 0);  // the list keeps its order
    });
    EXPECT_TRUE(run_compute(*made));
    int known = 0;
    for (const auto& item : items().items)
      if (item.id() != data_test::potion && item.is_identified()) ++known;
    EXPECT_EQ(known, c.still_known) << c.candidates << " " << c.count;
    // With two candidates every mark is set afresh: the potion is identified again.
    EXPECT_EQ(items().items.back().is_identified(), c.candidates == 2) << c.candidates << " " << c.count;
  }
}

TEST_F(ItemLossTest, ForgetMarksCountTheIdentifiedAndMarkTheUndecided) {
  sorvane::data::item_list_t list;
  list.items = {item_of(item_loss_scroll), sorvane::data::item_t(sorvane::data::find_unit_record(item_loss_stone), 0),
                item_of(data_test::potion), worn(data_test::sword, data_test::player_id)};
  // Only the scroll is counted. The stone is made with state 0, neither identified nor
  // unidentified, and is given the unidentified mark without being counted, while the potion and
  // the worn sword add nothing.
  EXPECT_EQ(forget_item_marks(list), 1);
  EXPECT_EQ(list.items[1].flags() & sorvane::data::item_t::state_mask, sorvane::data::item_t::unidentified_state);
}

TEST_F(ItemLossTest, KnockedOffPiecesLandNearestFirstAndAPlayerUserScattersByItsOwnStream) {
  items().items = {worn(data_test::sword, data_test::player_id), worn(data_test::armour, data_test::player_id),
                   worn(data_test::ring, data_test::player_id, true)};
  target_t user(player);  // a player using a type-68 skill
  target_t target(player);
  target_list targets{&target};
  // Read before the action is made, so the comparison below covers both making it and running it.
  const std::uint64_t own_stream = player->seeds.state();
  auto made = effect(68, user, [](effect_row_t& row) { set_param(row, 0, 5); });
  // The scattering is done in this step over the whole target list, not in compute for one
  // subject. The reference cast throws if the action lacks the interface, which fails the test at
  // this point.
  EXPECT_TRUE(dynamic_cast<has_global_before_compute_t&>(*made).global_before_compute(targets));
  EXPECT_EQ(player->seeds.state(), own_stream);  // a copy was drawn from
  // The sword flew; the armour (kind 8) is not in the mask and the stuck ring stays worn.
  EXPECT_EQ(item_ids(), (std::vector<std::int32_t>{data_test::armour, data_test::ring}));
  const auto dropped = floor_items();
  ASSERT_EQ(dropped.size(), 1u);
  // The larger of the two axis distances being 1 means one of the eight cells around the player.
  // For example (11, 9) gives 1, while the player's own cell would give 0.
  EXPECT_EQ(std::max(std::abs(dropped[0]->x - 10), std::abs(dropped[0]->z - 10)), 1);
  EXPECT_EQ(dropped[0]->item.wearer(), 0);
  const std::vector<std::string> shown = lines();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "drop_items 1");
  EXPECT_NE(shown[1].find("flies off."), std::string::npos);
  // Without the player among the targets nothing happens.
  target_list others;
  EXPECT_FALSE(dynamic_cast<has_global_before_compute_t&>(*effect(68, user)).global_before_compute(others));
}

TEST_F(ItemLossTest, KnockedOffPiecesOfAnEnemyUserDrawFromACopyOfItsAiStream) {
  items().items = {worn(data_test::sword, data_test::player_id), worn(data_test::ring, data_test::player_id)};
  // The enemy stands seven cells away on both axes, so pieces found next to (10, 10) show that the
  // scatter starts from the player who wore them and not from the user.
  auto enemy = battle_test::add_unit_of<unit::enemy_unit_t>(*battle, race, 0x100, [](unit::unit_make_t& m) {
    m.x = 3;
    m.z = 3;
  });
  target_t user(enemy);
  target_t target(player);
  target_list targets{&target};
  // The mask 7 has one bit more than the 5 of the test above. Neither piece is stuck here, so both
  // the sword and the ring leave the belongings.
  auto made = effect(68, user, [](effect_row_t& row) { set_param(row, 0, 7); });
  EXPECT_TRUE(dynamic_cast<has_global_before_compute_t&>(*made).global_before_compute(targets));
  EXPECT_TRUE(items().items.empty());
  const auto dropped = floor_items();
  ASSERT_EQ(dropped.size(), 2u);
  for (const auto& item : dropped) EXPECT_EQ(std::max(std::abs(item->x - 10), std::abs(item->z - 10)), 1);
  // Each piece needs a cell of its own: the second may not land where the first already lies.
  EXPECT_FALSE(dropped[0]->x == dropped[1]->x && dropped[0]->z == dropped[1]->z);
}

TEST_F(ItemLossTest, UnequippingTakesOffWhatIsNotStuck) {
  items().items = {worn(data_test::sword, data_test::player_id), worn(data_test::armour, data_test::player_id, true)};
  target_t user(player);
  // The mask 0x3 covers both the sword and the armour, so it is the stuck mark alone that keeps
  // the armour on.
  auto made = effect(70, user, [](effect_row_t& row) { set_param(row, 0, 0x3); });
  target_t target(player);
  EXPECT_TRUE(dynamic_cast<has_is_hit_t&>(*made).is_hit(target));  // no rate: a hit
  EXPECT_TRUE(run_compute(*made));
  // A piece taken off stays in the belongings and only loses its wearer, unlike a knocked-off one,
  // which goes to the floor.
  EXPECT_EQ(items().items[0].wearer(), 0);
  EXPECT_EQ(items().items[1].wearer(), data_test::player_id);
  const std::vector<std::string> shown = lines();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("comes off."), std::string::npos);
  // Only the stuck armour is left in the mask: a miss.
  auto stuck = effect(70, user, [](effect_row_t& row) { set_param(row, 0, 0x2); });
  target_t again(player);
  EXPECT_FALSE(dynamic_cast<has_is_hit_t&>(*stuck).is_hit(again));
}

// An enemy's unequipping roll is the effect-rate roll of its target, the player: the party's
// stream steps, the other side's stays.
TEST_F(ItemLossTest, AnEnemysUnequippingRollsOnTheTargetsSideStream) {
  // A piece that can come off is needed: with none in the mask, is_hit reports a miss whatever the
  // rate is.
  items().items = {worn(data_test::sword, data_test::player_id)};
  auto enemy = battle_test::add_unit_of<unit::enemy_unit_t>(*battle, race, 0x100, [](unit::unit_make_t& m) {
    m.x = 3;
    m.z = 3;
  });
  target_t user(enemy);
  auto made = effect(70, user, [](effect_row_t& row) {
    set_param(row, 0, 0x1);
    const float rate = 0.5f;
    // The rate is a float, so its bytes are copied in directly instead of through set_param. Byte
    // 52 is where index 5 would be, since 32 + 4 * 5 = 52.
    std::memcpy(row.data() + 52, &rate, 4);
  });
  // Both words are read after the action is made, so a draw made while building it could not be
  // taken for the roll.
  const std::uint32_t party = stream_word(dungeon_stream::effect_rate_party);
  const std::uint32_t other = stream_word(dungeon_stream::effect_rate_other);
  target_t target(player);
  // The result is not checked, since at a rate of 0.5 either answer is right. What counts is which
  // stream has moved.
  dynamic_cast<has_is_hit_t&>(*made).is_hit(target);
  EXPECT_NE(stream_word(dungeon_stream::effect_rate_party), party);
  EXPECT_EQ(stream_word(dungeon_stream::effect_rate_other), other);
}

}  // namespace
