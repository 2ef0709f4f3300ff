// The orderings of the item lists: every sort code on one mixed list, the power rules that the
// swapped code turns round, colour tags in names, the id groups, and random lists that must stay
// permutations of themselves under every code.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "battle/text/bt_text.h"
#include "camp/item_ordering.h"
#include "core/random/xorshift.h"
#include "data/items/item_lists.h"
#include "data/items_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace data_test;
using sorvane::camp::organize_items;
using sorvane::camp::sort_key_t;
using sorvane::data::item_list_t;
using sorvane::data::item_t;

// Hex of the decimal key 553648133 in kNames below; the two must change together, or this item
// loses its name.
constexpr std::int32_t plain_herb = 0x21000005;  // named as the herb without its colour tag

// Texts by decimal item id: 553648133 is 0x21000005. The two herbs differ only in the [ff0000] tag
// of the third string, so any difference in their order would have to come from the tag.
constexpr const char* kNames = R"texts(document {
  "1": { "553648129": ["Potion", "", "Potion"]  "553648130": ["Herb", "", "[ff0000]Herb"]
         "553648131": ["Charm", "", "Charm"]  "553648133": ["Herb", "", "Herb"]
         "553648144": ["Sword", "", "Sword"]  "553648145": ["Axe", "", "Axe"]
         "553648160": ["Armour", "", "Armour"]  "553648176": ["Ring", "", "Ring"] }
})texts";

// The first argument is the record size and has to match the 84 given to put_table for btSkill;
// the two words go in at byte offsets 28 and 32.
record_t skill(std::int32_t id, std::int32_t kind, std::int32_t first_word) {
  return record_t(84, id).set<std::int32_t>(28, kind).set<std::int32_t>(32, first_word);
}

// Builds a small catalogue, hands lists to organize_items and compares the result as short
// strings. A test that needs other units puts its own btUnit and then resets the record tables
// again, as the constructor does.
class ItemOrdering : public items_test_t {
 protected:
  ItemOrdering() {
    // The items' catalogue with stat base values (offset 44): the swords outweigh the axe, the
    // axe the armour; the ring has none. Prices: potion 5, armour 50, sword 100.
    put_table(
        "btUnit", 76,
        {unit(player_id, 0), unit(valet_a, 1), unit(valet_b, 1),
         unit(potion, 6).set<std::int32_t>(24, 10).set<std::int32_t>(20, 5), unit(herb, 10).set<std::int32_t>(24, 5),
         unit(charm, 11).set<std::int32_t>(24, 9), unit(plain_herb, 10).set<std::int32_t>(24, 5),
         unit(sword, 7).set<std::int32_t>(24, 0x2).set<std::int32_t>(20, 100).set<float>(44, 10.0f),
         unit(axe, 7).set<std::int32_t>(24, 0x4).set<float>(44, 6.0f),
         unit(armour, 8).set<std::int32_t>(20, 50).set<float>(44, 3.0f), unit(ring, 9)});
    // Potion, herb and charm have skill rows, under the same ids as their units.
    put_table("btSkill", 84, {skill(potion, 2, 0), skill(herb, 3, 5), skill(charm, 3, 23)});
    put("btText", vdlc::compile(kNames));
    // The lookup and the resets come after the tables are put, so that names and records are read
    // from this catalogue and not from one loaded earlier.
    sorvane::battle::install_bt_text_lookup();
    sorvane::battle::bt_text_reset();
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
  }
  // The texts are reset on the way out too, so these names do not reach a later test.
  ~ItemOrdering() override { sorvane::battle::bt_text_reset(); }

  static item_t unknown(std::int32_t id, std::int32_t count = 1) {
    item_t item = make(id, count);
    item.set_identified(false);
    return item;
  }

  // The mixed list every code is tried on.
  static std::vector<item_t> mixed() {
    // The start order matters. The sword of valet_b stands before that of valet_a, and the
    // unidentified potion and ring before the known ones, so a sort that moves them and a
    // gathering that keeps them give different results.
    return {make(herb, 2), unknown(potion),         worn(sword, valet_b), unknown(ring),        make(potion, 3),
            make(axe),     worn(armour, player_id), make(ring),           worn(sword, valet_a), make(charm, 4)};
  }

  // An item as text: "?" for unidentified, "@P", "@A" or "@B" for the wearer, " x3" for a known
  // stack of three. Equipment shows no count, and neither does an unidentified stack. An id
  // outside the map makes at() throw, so a new item needs its name here first.
  static std::string label(const item_t& item) {
    static const std::map<std::int32_t, std::string> names = {
        {potion, "potion"}, {herb, "herb"},     {charm, "charm"}, {sword, "sword"},
        {axe, "axe"},       {armour, "armour"}, {ring, "ring"},   {plain_herb, "plain herb"}};
    std::string text = (item.is_identified() ? "" : "?") + names.at(item.id());
    if (item.is_equipment()) {
      if (item.wearer() == player_id) text += "@P";
      if (item.wearer() == valet_a) text += "@A";
      if (item.wearer() == valet_b) text += "@B";
    } else if (item.is_identified()) {
      text += " x" + std::to_string(item.count());
    }
    return text;
  }
  static std::vector<std::string> labels(const item_list_t& list) {
    std::vector<std::string> out;
    for (const item_t& item : list.items) out.push_back(label(item));
    return out;
  }
  // Takes the items by value and sorts its own list in place; the caller's items keep their order.
  std::vector<std::string> organized(std::vector<item_t> items, int mode) const {
    item_list_t list = list_of(std::move(items));
    organize_items(key_, list, mode);
    return labels(list);
  }

  // The player named here is the one whose equipment leads under code 110: "armour@P" comes before
  // both swords.
  sort_key_t key_{player_id, {30, 7, 5, 4}};
};

TEST_F(ItemOrdering, EveryCodeOrdersTheMixedListAsItSays) {
  // The labels of mixed() in its own order, expected wherever a code moves nothing. A change to
  // mixed() has to be repeated here and in the orders below.
  const std::vector<std::string> original = {"herb x2", "?potion",  "sword@B", "?ring",   "potion x3",
                                             "axe",     "armour@P", "ring",    "sword@A", "charm x4"};
  // In these cases codes 110 to 118 sort the known items and leave the unidentified at the end.
  // From 119 on, a code brings one group to the front and the rest follow in their old order,
  // unidentified ones included. A code whose group is not in the list returns the original, as do
  // 108 and 135.
  const struct {
    int mode;
    // Worked for 115, by the value at offset 20: axe, ring, herb and charm have 0, then potion 5,
    // armour 50, sword 100. Code 116 puts the high values first, yet the four items at 0 keep the
    // same order among themselves.
    std::vector<std::string> order;
  } cases[] = {
      // The player's equipment, other units' by unit id, then by row; unidentified last in old order.
      {110, {"armour@P", "sword@A", "sword@B", "potion x3", "herb x2", "charm x4", "axe", "ring", "?potion", "?ring"}},
      {111, {"potion x3", "herb x2", "charm x4", "sword@A", "sword@B", "axe", "armour@P", "ring", "?potion", "?ring"}},
      // Descending rows; the tie-break of the two swords is not reversed.
      {112, {"ring", "armour@P", "axe", "sword@A", "sword@B", "charm x4", "herb x2", "potion x3", "?potion", "?ring"}},
      // The herb's colour tag does not count.
      {113, {"armour@P", "axe", "charm x4", "herb x2", "potion x3", "ring", "sword@A", "sword@B", "?potion", "?ring"}},
      {114, {"sword@A", "sword@B", "ring", "potion x3", "herb x2", "charm x4", "axe", "armour@P", "?potion", "?ring"}},
      // Items without a value tie and go by kind.
      {115, {"axe", "ring", "herb x2", "charm x4", "potion x3", "armour@P", "sword@A", "sword@B", "?potion", "?ring"}},
      {116, {"sword@A", "sword@B", "armour@P", "potion x3", "axe", "ring", "herb x2", "charm x4", "?potion", "?ring"}},
      {117, {"herb x2", "charm x4", "ring", "armour@P", "potion x3", "axe", "sword@A", "sword@B", "?potion", "?ring"}},
      {118, {"sword@A", "sword@B", "axe", "potion x3", "armour@P", "ring", "herb x2", "charm x4", "?potion", "?ring"}},
      {119, {"armour@P", "sword@A", "sword@B", "axe", "ring", "?ring", "herb x2", "?potion", "potion x3", "charm x4"}},
      {120, {"sword@A", "sword@B", "axe", "herb x2", "?potion", "?ring", "potion x3", "armour@P", "ring", "charm x4"}},
      {121, original},
      {122, {"sword@A", "sword@B", "herb x2", "?potion", "?ring", "potion x3", "axe", "armour@P", "ring", "charm x4"}},
      {123, {"axe", "herb x2", "?potion", "sword@B", "?ring", "potion x3", "armour@P", "ring", "sword@A", "charm x4"}},
      {124, original},
      {125, original},
      {126, {"armour@P", "herb x2", "?potion", "sword@B", "?ring", "potion x3", "axe", "ring", "sword@A", "charm x4"}},
      {127, {"ring", "?ring", "herb x2", "?potion", "sword@B", "potion x3", "axe", "armour@P", "sword@A", "charm x4"}},
      // Gathered only: the unidentified potion stays before the known one.
      {128, {"?potion", "potion x3", "herb x2", "sword@B", "?ring", "axe", "armour@P", "ring", "sword@A", "charm x4"}},
      {129, {"?potion", "potion x3", "herb x2", "sword@B", "?ring", "axe", "armour@P", "ring", "sword@A", "charm x4"}},
      {130, {"charm x4", "herb x2", "?potion", "sword@B", "?ring", "potion x3", "axe", "armour@P", "ring", "sword@A"}},
      {131, original},
      {134, original},
      {108, original},
      {135, original},
  };
  // Each code gets a fresh mixed list, so no case starts from the order another one left.
  for (const auto& c : cases) EXPECT_EQ(organized(mixed(), c.mode), c.order) << "code " << c.mode;
}

TEST_F(ItemOrdering, TheSwappedPowerCodePutsWeaponsFirstOnTies) {
  // Equal stat totals: the power rules put the non-weapon first, and code 118 turns that round.
  put_table("btUnit", 76,
            {unit(axe, 7).set<std::int32_t>(24, 0x4).set<float>(44, 3.0f), unit(armour, 8).set<float>(44, 3.0f)});
  // The constructor has already reset the tables once; without a second reset the axe could still
  // be read with its old 6.0 and there would be no tie.
  sorvane::data::reset_record_tables();
  sorvane::data::full_reset_record_tables();
  // Both lists start in the reverse of the expected order, so a sort that left ties alone would
  // fail.
  EXPECT_EQ(organized({make(axe), make(armour)}, 117), (std::vector<std::string>{"armour", "axe"}));
  EXPECT_EQ(organized({make(armour), make(axe)}, 118), (std::vector<std::string>{"axe", "armour"}));
}

TEST_F(ItemOrdering, ATaggedNameEqualsThePlainOneAndFallsToTheTieBreak) {
  EXPECT_EQ(sorvane::camp::name_compare(make(herb), make(plain_herb)), 0);
  // Compared byte by byte with its tag, the herb would start with '[', which comes after 'P', and
  // would follow the potion.
  EXPECT_LT(sorvane::camp::name_compare(make(herb), make(potion)), 0);
  // Equal names: the larger stack first, in both directions.
  EXPECT_EQ(organized({make(herb, 1), make(plain_herb, 3)}, 113),
            (std::vector<std::string>{"plain herb x3", "herb x1"}));
  // The name order is reversed here but the tie-break is not: three plain herbs still precede the
  // single herb, though the list starts the other way round.
  EXPECT_EQ(organized({make(herb, 1), make(plain_herb, 3)}, 114),
            (std::vector<std::string>{"plain herb x3", "herb x1"}));
}

TEST_F(ItemOrdering, TheIdGroupsGatherTheirBlocks) {
  // The three 0x06 ids stand behind 0x08000001 and in falling order, so bringing any of them to
  // the front shows.
  const std::int32_t ids[] = {0x08000001, 0x06200001, 0x06100001, 0x06000001, 0x09000000};
  std::vector<std::string> names;
  std::vector<record_t> units;
  for (const std::int32_t id : ids) units.push_back(unit(id, 10).set<std::int32_t>(24, 1));
  put_table("btUnit", 76, units);
  sorvane::data::reset_record_tables();
  sorvane::data::full_reset_record_tables();
  // Builds the list anew for each code and returns ids, since label() has no names for these
  // items.
  const auto order = [&](int mode) {
    item_list_t list;
    for (const std::int32_t id : ids) list.items.push_back(make(id));
    organize_items(key_, list, mode);
    std::vector<std::int32_t> out;
    for (const item_t& item : list.items) out.push_back(item.id());
    return out;
  };
  // 0x06000001 moves from fourth place to first and the other four keep their order; 132 and 133
  // do the same for 0x06100001 and 0x06200001.
  EXPECT_EQ(order(131), (std::vector<std::int32_t>{0x06000001, 0x08000001, 0x06200001, 0x06100001, 0x09000000}));
  EXPECT_EQ(order(132), (std::vector<std::int32_t>{0x06100001, 0x08000001, 0x06200001, 0x06000001, 0x09000000}));
  EXPECT_EQ(order(133), (std::vector<std::int32_t>{0x06200001, 0x08000001, 0x06100001, 0x06000001, 0x09000000}));
  // None of the five is moved under this code.
  EXPECT_EQ(order(134), (std::vector<std::int32_t>{0x08000001, 0x06200001, 0x06100001, 0x06000001, 0x09000000}));
}

TEST_F(ItemOrdering, RandomMixedListsStayPermutationsUnderEveryCode) {
  // Unidentified items of other families make the equipment order no strict weak order; every
  // code must still keep every item once.
  put_table("btUnit", 76,
            {unit(player_id, 0), unit(valet_a, 1), unit(valet_b, 1),
             unit(potion, 6).set<std::int32_t>(24, 10).set<std::int32_t>(8, 3),
             unit(herb, 10).set<std::int32_t>(24, 5).set<std::int32_t>(8, 1),
             unit(sword, 7).set<std::int32_t>(24, 0x2).set<std::int32_t>(8, 2).set<float>(44, 4.0f),
             unit(armour, 8).set<std::int32_t>(8, 1), unit(ring, 9).set<std::int32_t>(8, 2)});
  sorvane::data::reset_record_tables();
  sorvane::data::full_reset_record_tables();
  // A fixed seed gives the same lists on each run, so the code and round in a failure message are
  // enough to find it again.
  sorvane::Xorshift::xorshift_t<64> rng(std::uint64_t{77});
  const std::int32_t kinds[] = {potion, herb, sword, armour, ring};
  const std::int32_t wearers[] = {0, player_id, valet_a, valet_b};
  for (int round = 0; round < 40; ++round) {
    item_list_t list;
    // From 0 to 59 items, so an empty list is possible too.
    const std::uint32_t n = rng.uniform_below(60);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::int32_t id = kinds[rng.uniform_below(5)];
      item_t item = make(id, static_cast<std::int32_t>(rng.uniform_below(5)) + 1);
      // Owner 0 leaves the piece without a wearer's mark in its label.
      if (item.is_equipment()) item.set_owner(wearers[rng.uniform_below(4)]);
      if (rng.uniform_below(3) == 0) item.set_identified(false);
      list.items.push_back(item);
    }
    // Stacks are merged before the labels are taken, so the comparison starts from the very list
    // the codes receive.
    sorvane::data::merge_stacks(list);
    // Sorting the labels drops the order but keeps duplicates, so an item lost or doubled changes
    // the result while a mere move does not.
    const auto sorted_labels = [](const item_list_t& l) {
      std::vector<std::string> v = labels(l);
      std::sort(v.begin(), v.end());
      return v;
    };
    const std::vector<std::string> before = sorted_labels(list);
    // Includes 109, 132 and 133, which the mixed-list test does not try.
    for (int mode = 109; mode <= 134; ++mode) {
      // Each code starts from the same unsorted list, not from the result of the code before.
      item_list_t copy = list;
      organize_items(key_, copy, mode);
      ASSERT_EQ(sorted_labels(copy), before) << "code " << mode << ", round " << round;
    }
  }
}

TEST_F(ItemOrdering, TheGoodsGoByRow) {
  // Starts as ring, potion, sword, while the rows of btUnit run potion, sword, ring, so the sort
  // has to move all three.
  std::vector<sorvane::data::unit_record_t> goods = {sorvane::data::find_unit_record(ring),
                                                     sorvane::data::find_unit_record(potion),
                                                     sorvane::data::find_unit_record(sword)};
  sorvane::camp::sort_goods_by_row(goods.begin(), goods.end());
  ASSERT_EQ(goods.size(), 3u);
  EXPECT_EQ(goods[0].id(), potion);
  EXPECT_EQ(goods[1].id(), sword);
  EXPECT_EQ(goods[2].id(), ring);
}

}  // namespace
