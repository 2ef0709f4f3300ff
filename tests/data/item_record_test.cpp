/*
 * Checks a single item: how it is encoded and decoded, compared with another, and found to be
 * identified or not. The fixture supplies a small btUnit table, since an item takes its kind from
 * a unit record, and put_chances supplies the odds that decide_identified reads. Whether a new
 * item is identified also depends on a running battle and on the dungeon knowledge, so those tests
 * register a battle side or fill the knowledge first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/item.h"
#include "state_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::array_doc;
using data_test::bytes_t;
using data_test::record_t;

constexpr std::int32_t sword_id = 0x21000001;   // a weapon
constexpr std::int32_t known_id = 0x21000002;   // a weapon known from the start
constexpr std::int32_t potion_id = 0x21000003;  // a stackable item
constexpr std::int32_t cursed_id = 0x21000004;  // a weapon that is always cursed

class ItemRecord : public data_test::state_test_t {
 protected:
  ItemRecord() {
    // The number at offset 12 is 6 for the stackable kind and 7 or 8 for the weapons. The byte at
    // offset 68 marks the kind known from the start (1) and the cursed one (4).
    put_table("btUnit", 76,
              {record_t(76, sword_id).set<std::int32_t>(12, 7),
               record_t(76, known_id).set<std::int32_t>(12, 7).set<std::uint8_t>(68, 1),
               record_t(76, potion_id).set<std::int32_t>(12, 6),
               record_t(76, cursed_id).set<std::int32_t>(12, 8).set<std::uint8_t>(68, 4)});
  }
  // Mode 1 gives an unidentified item and mode 2 an identified one. Mode 0 leaves the question
  // open until it is first asked.
  static item_t make(std::int32_t id, int mode = 0) { return item_t(find_unit_record(id), mode); }
  // The encoded values of an item, as the list encoder's sub-array holds them.
  static vdl::node_t encoded(const item_t& item) {
    const bytes_t doc = array_doc([&](vdl::writer_t& w) { item.encode(w); });
    return vdl::parse(doc.data(), doc.data() + doc.size());
  }
  void put_chances(double equipment, double other) {
    put_config([&](vdl::writer_t& w) {
      // Filler that moves the two chances to positions 36 and 37 of the configuration.
      for (int i = 0; i < 36; ++i) w.put_int(0);
      w.put_double(equipment);
      w.put_double(other);
    });
  }
};

// The id and the flags are written in every case, and the rest only when present. The worn sword
// has 2 + 1 for its owner + 1 for the refinement + 2 for the appended values, 6 in all; a stack
// adds its count.
TEST_F(ItemRecord, EncodedValueCounts) {
  const struct {
    const char* name;
    item_t item;
    std::size_t count;
  } cases[] = {
      {"plain weapon", make(sword_id), 2},
      {"refined -2",
       [] {
         item_t i = make(sword_id);
         i.set_refinement(-2);
         return i;
       }(),
       3},
      {"worn, refined, appended",
       [] {
         item_t i = make(sword_id);
         i.set_owner(5);
         i.set_refinement(1);
         i.set_appended(1, 4);
         return i;
       }(),
       6},
      {"stack", make(potion_id), 3},
      {"stack with a real value",
       [] {
         item_t i = make(potion_id);
         i.set_real_value(1.5f);
         return i;
       }(),
       4},
  };
  for (const auto& c : cases) {
    const vdl::node_t values = encoded(c.item);
    EXPECT_EQ(values.size(), c.count) << c.name;
    item_t back;
    EXPECT_TRUE(back.decode(values)) << c.name;
    EXPECT_TRUE(back.compare(c.item)) << c.name;
    EXPECT_EQ(back.record(), c.item.record()) << c.name;
  }
  item_t refined = make(sword_id);
  refined.set_refinement(-2);
  // The bit announces a refinement in the encoded flags, which are the second value. The item in
  // memory does not carry it, so the next line expects it to be clear.
  EXPECT_EQ(encoded(refined)[1].value().get_uint() & item_t::has_refinement_bit, item_t::has_refinement_bit);
  EXPECT_EQ(refined.flags() & item_t::has_refinement_bit, 0u);
}

// The flags announce a refinement and two appended values, but just the refinement follows. decode
// returns false and still keeps what it read, with zeros for the rest, and the announcing bits are
// gone from the flags.
TEST_F(ItemRecord, ATruncatedItemDecodesZerosAndIsReported) {
  const bytes_t doc = array_doc([](vdl::writer_t& w) {
    w.put_int(sword_id);
    w.put_uint(item_t::equipment_bit | item_t::has_refinement_bit | item_t::has_appended_bit);
    w.put_int(3);
  });
  item_t item;
  EXPECT_FALSE(item.decode(vdl::parse(doc.data(), doc.data() + doc.size())));
  EXPECT_EQ(item.refinement(), 3);
  EXPECT_EQ(item.appended(0), 0);
  EXPECT_EQ(item.appended(1), 0);
  EXPECT_EQ(item.flags(), item_t::equipment_bit);

  ASSERT_TRUE(load_item("items", array_doc([](vdl::writer_t& w) {
                          w.put_uint(5);
                          {
                            vdl::writer_t sub = w.begin_array();
                            // Only the id, with neither flags nor count: the item stays in the
                            // list with a count of 0, and the log names the list.
                            sub.put_int(potion_id);
                          }
                          vdl::writer_t empty = w.begin_array();  // an empty sub-array is no item
                        })));
  ASSERT_EQ(belongings().peek().items.size(), 1u);
  EXPECT_EQ(belongings().peek().items[0].count(), 0);
  EXPECT_NE(log().find("an item of the saved list \"items\" is shorter than its flags announce"), std::string::npos);
}

TEST_F(ItemRecord, AnEmptyItemIsNotWritten) {
  // The empty item stands first, so had it been written, both the size and the id at index 0 would
  // be wrong.
  belongings().get_mutable().items = {item_t{}, make(potion_id)};
  ASSERT_TRUE(load(save()));
  ASSERT_EQ(belongings().peek().items.size(), 1u);
  EXPECT_EQ(belongings().peek().items[0].id(), potion_id);
}

TEST_F(ItemRecord, IdentificationIsDecidedOnFirstNeed) {
  EXPECT_TRUE(make(known_id).is_identified());
  EXPECT_FALSE(make(sword_id).is_identified());
  EXPECT_TRUE(make(sword_id, 2).is_identified());
  const item_t empty;
  // The empty item has no record to decide by and counts as unidentified.
  EXPECT_TRUE(empty.is_unidentified());
  EXPECT_FALSE(empty.is_identified());
  item_t sword = make(sword_id);
  sword.set_identified(true);
  EXPECT_TRUE(sword.is_identified());
}

TEST_F(ItemRecord, SameKindIgnoresTheWearerCompareDoesNot) {
  item_t worn = make(sword_id, 2);
  worn.set_owner(9);
  const item_t loose = make(sword_id, 2);
  EXPECT_TRUE(worn.same_kind(loose));
  EXPECT_FALSE(worn.compare(loose));
  EXPECT_TRUE(loose.less(worn));
  EXPECT_FALSE(worn.less(loose));
  EXPECT_FALSE(make(sword_id, 1).same_kind(loose));  // identified and unidentified never stack
  item_t nan = make(potion_id);
  nan.set_real_value(std::numeric_limits<float>::quiet_NaN());
  // Real values are compared as floats, so an item holding NaN does not even equal itself.
  EXPECT_FALSE(nan.compare(nan));
}

TEST_F(ItemRecord, DecideIdentifiedUsesTheChanceOnlyWhenItDecides) {
  // The chance matters only inside a battle, so a side that reports one as running is registered
  // first.
  struct running_t : sorvane::data::battle_side_t {
    bool running() override { return true; }
    bool save(vdl::writer_t&) override { return false; }
  } running;
  sorvane::data::battle_side().Use(&running);
  const struct {
    double chance;
    std::int32_t id;
    bool identified;
    bool draws;
  } cases[] = {
      {1.0, sword_id, true, false},   {0.0, sword_id, false, false}, {0.0, known_id, true, false},
      {1.0, cursed_id, false, false}, {0.5, sword_id, true, true},  // the draw is below 0.5 for this state
  };
  for (const auto& c : cases) {
    put_chances(c.chance, 0.0);
    // The copy keeps the starting state: a differing state afterwards shows that a number was
    // drawn. Chances of 1 and 0 must not draw, nor must a kind that is known or cursed, so that
    // the random stream stays in step.
    sorvane::Xorshift::xorshift_t<64> rng(0x1234567ull), before = rng;
    item_t item = make(c.id);
    item.decide_identified(rng);
    EXPECT_EQ(item.is_identified(), c.identified) << c.chance;
    EXPECT_EQ(rng.state() != before.state(), c.draws) << c.chance;
    if (c.draws) {
      // Repeats the draw on the copy, to confirm that the item was identified because the number
      // fell below 0.5.
      EXPECT_LT(before.next_unit(), 0.5);
    }
  }
  // The run's knowledge decides before the chance, with its two states only: any other value
  // leaves it to the chance (here 1, identified; then 0, not).
  const struct {
    std::int32_t known;
    double chance;
    bool identified;
  } known[] = {{2, 0.0, true}, {1, 1.0, false}, {3, 0.0, false}, {-1, 1.0, true}};
  for (const auto& k : known) {
    // The first two cases set the chance against the knowledge, 0 with state 2 and 1 with state 1,
    // so the result shows which of them decided.
    dungeon_knowledge().get_mutable()[sword_id] = k.known;
    put_chances(k.chance, 0.0);
    sorvane::Xorshift::xorshift_t<64> rng(1ull);
    item_t item = make(sword_id);
    item.decide_identified(rng);
    EXPECT_EQ(item.is_identified(), k.identified) << k.known;
  }
  sorvane::Xorshift::xorshift_t<64> rng(1ull);
  // Outside a battle a new item is identified.
  sorvane::data::battle_side().Use(nullptr);
  item_t outside = make(sword_id);
  outside.decide_identified(rng);
  EXPECT_TRUE(outside.is_identified());
}

TEST_F(ItemRecord, IdentifyingAKindIdentifiesTheBelongings) {
  belongings().get_mutable().items = {make(sword_id, 1), make(potion_id, 1), make(sword_id, 1)};
  dungeon_knowledge().get_mutable()[sword_id] = 2;
  // The round trip leaves the dungeon's blob current, so the check after identify_item_kind can
  // tell whether the record was touched.
  ASSERT_TRUE(load(save()));
  identify_item_kind(sword_id);
  EXPECT_TRUE(dungeon().blob_current());  // already known: the record is unchanged
  const auto& items = belongings().peek().items;
  EXPECT_TRUE(items[0].is_identified());
  EXPECT_FALSE(items[1].is_identified());
  EXPECT_TRUE(items[2].is_identified());
  identify_item_kind(potion_id);
  // Learning a new kind writes to the knowledge, and that makes the dungeon item around it stale
  // too.
  EXPECT_FALSE(dungeon().blob_current());
  EXPECT_EQ(dungeon_knowledge().get().at(potion_id), 2);
}

}  // namespace
