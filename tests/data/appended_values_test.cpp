/*
 * Exercises the rules by which an item takes appended values, is rolled for a floor, is priced and
 * gets its texts. Each test puts what it needs in place (a config document, record tables or a
 * text lookup), calls the free functions and compares the item, the price or the string. The
 * config, the cost table and the lookup live outside the fixture, so a test that changes the
 * config midway also clears the cost table, and the destructor resets the last two. Two generators
 * take part: the one a caller passes to a roll, and a stored variable used when a value replaces
 * another.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/log.h"
#include "data/items/appended_values.h"
#include "data/items/item_names.h"
#include "data/items/item_prices.h"
#include "data/object_names.h"
#include "items_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;

// Floor records carry this id at offset 8. One test pairs it with a certain curse to show that the
// maze alone blocks it.
constexpr std::int32_t maze_without_curses = 0x25000001;

class AppendedValues : public items_test_t {
 protected:
  // Refinement prices for levels 1 to 3: 1200, 1100, 1000 (cap 3, top price 1000, factor 1, add 100).
  void PutRefinePrices() {
    put_config([](vdl::writer_t& w) {
      // The config array is read by position, so nine fillers are needed to bring the cap to index
      // 9. Changing their number would shift every later setting.
      for (int i = 0; i < 9; ++i) w.put_int(0);
      w.put_int(3);     // 9: refinement cap
      w.put_int(1000);  // 10: top price
      w.put_double(1.0);
      w.put_int(100);
    });
  }
  // Neither the lookup nor the cost table belongs to the fixture object, so without this the next
  // test would see this one's texts and prices.
  ~AppendedValues() override {
    set_battle_text_lookup(nullptr);
    clear_build_up_cost_table();
  }
  // Writes both slots directly, past the rules of append_value, so a test can start from any pair.
  // For a kind with one slot, b is given as 0.
  static item_t blade(std::int32_t id, std::int32_t a, std::int32_t b) {
    item_t item = make(id);
    item.set_appended(0, a);
    item.set_appended(1, b);
    return item;
  }
  // An appearance record whose weight is `hundredths` / 100 on every level up to 99.
  static record_t appearance(std::int32_t id, std::int16_t hundredths) {
    // Both weight fields get the same number, so the weight does not change with the level: 50
    // gives 0.5 and 100 gives 1.
    return record_t(32, id)
        .set<std::int16_t>(4, 1)
        .set<std::int16_t>(6, 99)
        .set<std::int16_t>(16, 0)
        .set<std::int16_t>(18, 99)
        .set<std::int16_t>(20, hundredths)
        .set<std::int16_t>(22, hundredths);
  }
  // Offsets 36 and 38, the refinement range, stay zero from record_t's fill unless a test sets
  // them on the returned record.
  static record_t floor(std::int32_t id, std::int32_t maze) {
    return record_t(168, id).set<std::int32_t>(4, 5).set<std::int32_t>(8, maze);
  }
};

TEST_F(AppendedValues, AppendCases) {
  // With a single slot that is already full, the value it holds is refused and a different one
  // replaces it.
  item_t one_slot = blade(sword, 3, 0);
  EXPECT_FALSE(append_value(one_slot, 3));
  EXPECT_TRUE(append_value(one_slot, 4));
  EXPECT_EQ(one_slot.appended(0), 4);

  item_t half = blade(twin_blade, 1, 0);
  EXPECT_TRUE(append_value(half, 1));
  // A sum of 2 shows that the second 1 went into the empty slot; written over the first, it would
  // leave 1.
  EXPECT_EQ(half.appended(0) + half.appended(1), 2);
  item_t with_one = blade(twin_blade, 1, 5);
  EXPECT_FALSE(append_value(with_one, 1));
  item_t same = blade(twin_blade, 4, 4);
  EXPECT_FALSE(append_value(same, 4));
  item_t mixed = blade(twin_blade, 1, 5);
  EXPECT_TRUE(append_value(mixed, 4));
  // The slot to be replaced is drawn, so either may hold the 4. The count below stays 2 because a
  // full pair is overwritten, not extended.
  EXPECT_TRUE(mixed.appended(0) == 4 || mixed.appended(1) == 4);
  EXPECT_EQ(appended_value_count(mixed), 2);

  EXPECT_FALSE(append_value(one_slot, 0));
  item_t ring_piece = make(ring);
  EXPECT_FALSE(append_value(ring_piece, 3));  // accessories take no values
  // A refusal has to leave the item as it was, so the flag is checked as well as the result.
  item_t always = make(cursed_mail);
  EXPECT_FALSE(append_value(always, curse_code));
  EXPECT_FALSE(always.is_cursed());
  EXPECT_TRUE(append_value(one_slot, curse_code));
  EXPECT_TRUE(one_slot.is_cursed());
  EXPECT_FALSE(append_value(one_slot, curse_code));
  EXPECT_TRUE(append_value(one_slot, extra_passive_code));
  // Value 4, the curse and the extra passive have all been accepted by now, yet the count is 2, so
  // do not expect it to equal the number of successful calls.
  EXPECT_EQ(appended_count(one_slot), 2);
}

TEST_F(AppendedValues, TheCheckedFormLeavesTheSlotGeneratorAlone) {
  // A known state is stored first so that any draw shows up as a change. Both slots are full,
  // which is the case where the real call must draw one to replace.
  set_int_var(var::appended_values, 12345);
  const item_t mixed = blade(twin_blade, 1, 5);
  EXPECT_TRUE(append_value_checked(mixed, 4));
  EXPECT_EQ(get_variable(var::appended_values), 12345);
  EXPECT_EQ(mixed.appended(0), 1);
  item_t real = mixed;
  EXPECT_TRUE(append_value(real, 4));
  EXPECT_NE(get_variable(var::appended_values), 12345);
}

TEST_F(AppendedValues, TheRollMovesTheCallersGeneratorOneStep) {
  put_table("btFloor", 168, {floor(0x26000001, 0x25000002)});
  // Weights of one half let the outcome differ between seeds, while the number of steps taken must
  // not.
  put_table("btDropped", 32, {appearance(3, 50), appearance(4, 50), appearance(curse_appearance_id, 50)});
  for (const std::int32_t id : {sword, potion, armour}) {
    for (std::uint64_t seed : {1ull, 0x9E3779B97F4A7C15ull, 42ull}) {
      sorvane::Xorshift::xorshift_t<64> rng(seed);
      // A twin from the same seed takes exactly one step. If a roll drew more for one kind of item
      // than for another, the caller's later draws would depend on what had been rolled.
      sorvane::Xorshift::xorshift_t<64> expected(seed);
      expected.next();
      item_t item = make(id);
      roll_equipment(item, find_floor_record(0x26000001), rng);
      EXPECT_EQ(rng.state(), expected.state()) << std::hex << id << " seed " << seed;
    }
  }
}

TEST_F(AppendedValues, NoCurseOnTheFirstMaze) {
  put_table("btFloor", 168, {floor(0x26000001, maze_without_curses), floor(0x26000002, 0x25000002)});
  // 100 hundredths make the curse certain wherever it is allowed, so the two floors can differ
  // only through their maze ids.
  put_table("btDropped", 32, {appearance(curse_appearance_id, 100)});
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    sorvane::Xorshift::xorshift_t<64> rng(seed);
    item_t safe = make(sword);
    roll_equipment(safe, find_floor_record(0x26000001), rng);
    EXPECT_FALSE(safe.is_cursed());
    item_t doomed = make(sword);
    roll_equipment(doomed, find_floor_record(0x26000002), rng);
    EXPECT_TRUE(doomed.is_cursed());
  }
}

TEST_F(AppendedValues, RefinementRollWithinTheFloorsRange) {
  // Offsets 36 and 38 are the lowest and highest refinement, both included. Equal ends of 3 leave
  // a single result; the second floor allows -2 to 2.
  put_table("btFloor", 168,
            {floor(0x26000001, 0x25000002).set<std::int16_t>(36, 3).set<std::int16_t>(38, 3),
             floor(0x26000002, 0x25000002).set<std::int16_t>(36, -2).set<std::int16_t>(38, 2)});
  sorvane::Xorshift::xorshift_t<64> rng(7);
  item_t fixed = make(sword);
  roll_equipment(fixed, find_floor_record(0x26000001), rng);
  EXPECT_EQ(fixed.refinement(), 3);
  // The generator runs on through the loop, so the twenty rolls use different draws from one seed.
  for (int i = 0; i < 20; ++i) {
    item_t ranged = make(sword);
    roll_equipment(ranged, find_floor_record(0x26000002), rng);
    EXPECT_GE(ranged.refinement(), -2);
    EXPECT_LE(ranged.refinement(), 2);
  }
}

TEST_F(AppendedValues, SellPriceNeverZero) {
  put_config([](vdl::writer_t& w) {
    // Index 9 is the refinement cap, 10 the top price and 12 the added amount. The remaining
    // positions are zero fillers that put the two rates at 13 and 14.
    for (int i = 0; i < 13; ++i) w.put_int(i == 9 ? 99 : i == 10 ? 999999 : i == 12 ? 100 : 0);
    w.put_double(0.01);  // 13: equipment rate
    w.put_double(0.01);  // 14: other items
  });
  // potion: price unit 5 → value 50, rate 0.01 → 0.5 → 1.
  EXPECT_EQ(item_base_value(find_unit_record(potion), nullptr), 50);
  EXPECT_EQ(item_sell_price(find_unit_record(potion), nullptr), 1);
  EXPECT_EQ(item_sell_price(find_unit_record(ring), nullptr), 0);  // no value, no price
  // A negative 21-bit price unit reads as negative.
  add_unit(unit(0x21000070, 6).set<std::int32_t>(20, 0x1FFFFF));
  // 0x1FFFFF has all 21 bits set, which is -1 in two's complement; times 10 that gives -10. The
  // minimum price of 1 is not applied to it, so the sale brings 0.
  EXPECT_EQ(item_base_value(find_unit_record(0x21000070), nullptr), -10);
  EXPECT_EQ(item_sell_price(find_unit_record(0x21000070), nullptr), 0);
}

TEST_F(AppendedValues, RefinePricesAndTheCostTable) {
  PutRefinePrices();
  // Prices are built from the cap downward: level 3 has the top price and each lower level is
  // derived from the one above it, so lower levels cost more.
  EXPECT_EQ(refine_price(3), 1000);
  EXPECT_EQ(refine_price(2), 1100);  // trunc((1000 + 100) / 10) × 10
  EXPECT_EQ(refine_price(1), 1200);
  EXPECT_EQ(refine_price(0), 0);
  // The index is the level itself, which is why an unused 0 stands in front.
  EXPECT_EQ(build_up_cost_table(), (std::vector<std::int32_t>{0, 1200, 1100, 1000}));
  // A negative cap still leaves the table its entry for level 0.
  clear_build_up_cost_table();
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 9; ++i) w.put_int(0);
    w.put_int(-4);
  });
  EXPECT_EQ(build_up_cost_table(), (std::vector<std::int32_t>{0}));
}

TEST_F(AppendedValues, AHugeCapIsBoundedWithOneLogLineAndPricesStayWithin32Bits) {
  std::string log;
  const int listener = sorvane::AddLogListener([&log](std::string_view text) { log += text; });
  // {cap, rate, the table's size, the price of level 1}.
  const struct {
    // In the first two rows the price rises by 100 per level below the bound, so level 1 is
    // kRefineLevelBound - 1 steps above 1000. In the last, tripling 1000 passes 2^31 at the
    // fourteenth step, and the price must stop at INT32_MAX instead of wrapping.
    std::int32_t cap;
    double rate;
    std::size_t size;
    std::int32_t first;
  } cases[] = {
      {0x7fffffff, 1.0, kRefineLevelBound + 1u, 1000 + 100 * (kRefineLevelBound - 1)},
      {kRefineLevelBound, 1.0, kRefineLevelBound + 1u, 1000 + 100 * (kRefineLevelBound - 1)},
      {200, 3.0, 201, INT32_MAX},  // three times the next, past 2^31 long before level 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    // The table built for the previous row has to go before the new config is read, and the log is
    // emptied so that lines are counted per row.
    clear_build_up_cost_table();
    log.clear();
    put_config([&c](vdl::writer_t& w) {
      for (int i = 0; i < 9; ++i) w.put_int(0);
      w.put_int(c.cap);
      w.put_int(1000);
      w.put_double(c.rate);
      w.put_int(100);
    });
    ASSERT_EQ(build_up_cost_table().size(), c.size);
    EXPECT_EQ(build_up_cost_table()[1], c.first);
    EXPECT_EQ(refine_price(1), c.first);
    // The last entry is the cap that was actually applied, so it holds the top price even when the
    // configured cap was cut down.
    EXPECT_EQ(refine_price(static_cast<std::int32_t>(c.size) - 1), 1000);
    EXPECT_EQ(refine_level_cap(), static_cast<int>(c.size) - 1);
    // A cap equal to the bound is accepted without a notice; only a larger one is logged.
    const bool bounded = c.cap > kRefineLevelBound;
    std::size_t lines = 0;
    // The table, two prices and the cap have been read by now, so a single match also shows that
    // the notice is not repeated on each use.
    for (std::size_t at = log.find("largest equipment level"); at != std::string::npos;
         at = log.find("largest equipment level", at + 1))
      ++lines;
    EXPECT_EQ(lines, bounded ? 1u : 0u) << log;
  }
  sorvane::RemoveLogListener(listener);
}

TEST_F(AppendedValues, Names) {
  set_battle_text_lookup([](int group, int entry, int element) -> std::optional<std::string> {
    // The fake texts echo the element number, so a result shows which element was read. Values 3
    // and 4 lead to entries 302 and 303, and the front word comes from element 5 in item_name_with
    // but from element 3 in name_parts_with.
    if (group == 1 && entry == twin_blade && element == 0) return "Blade";
    if (group == 0 && entry == 302) return "Keen" + std::to_string(element);
    if (group == 0 && entry == 303) return "Swift" + std::to_string(element);
    if (group == 0 && entry == 143 && element == 0) return "???";
    return std::nullopt;
  });
  item_t item = blade(twin_blade, 3, 4);
  EXPECT_EQ(item_name_with(item, false, false).str(), "Keen5Blade-Swift3");
  EXPECT_EQ(name_parts_with(item, false, false).str(), "Keen3-Blade-Swift3");
  item.set_refinement(-2);
  EXPECT_EQ(item_name_with(item, false, true).str(), "Keen5Blade-Swift3 -2");
  item.set_flags(item.flags() | item_t::cursed_bit);
  // The first flag adds the icon mark and the second the refinement, so the -2 still set on the
  // item does not appear here.
  EXPECT_EQ(item_name_with(item, true, false).str(), "{00}[ff8080]Keen5Blade-Swift3[]");
  item_t unknown = make(potion);
  unknown.set_identified(false);
  EXPECT_EQ(short_name(unknown).str(), "");
  // The lookup has no potion text, so the short name is empty, while the full name of an
  // unidentified item falls back to entry 143 of group 0.
  EXPECT_EQ(item_name(unknown, false).str(), "???");
  EXPECT_TRUE(item_name(item_t{}, true).empty());
}

// The special text reads the element of each slot the kind has, an empty one too (element 3); the
// long name takes index 3 when there is such a text.
TEST_F(AppendedValues, TheSpecialTextReadsEverySlotOfTheKind) {
  set_battle_text_lookup([](int group, int entry, int element) -> std::optional<std::string> {
    if (group != 1) return std::nullopt;
    // A slot's value v reads element v + 3: 0 gives 3, 4 gives 7 and 5 gives 8. The returned
    // number tells which element won.
    if (entry == sword && (element == 2 || element == 3)) return "Sword" + std::to_string(element);
    if (entry == twin_blade && (element == 2 || element == 3 || element == 7)) return "Twin" + std::to_string(element);
    return std::nullopt;
  });
  const struct {
    item_t item;
    std::string special;
    std::string long_name;
  } cases[] = {
      {blade(sword, 0, 0), "Sword3", "Sword3"},     // the one empty slot: element 3
      {blade(twin_blade, 4, 0), "Twin7", "Twin3"},  // value 4: element 7, found first
      {blade(twin_blade, 3, 0), "Twin3", "Twin3"},  // value 3 has no element 6
      {blade(twin_blade, 3, 5), "", "Twin2"},       // neither 6 nor 8
  };
  for (const auto& c : cases) {
    item_t item = c.item;
    item.set_identified(true);
    EXPECT_EQ(special_text(item), c.special) << item.appended(0) << "," << item.appended(1);
    EXPECT_EQ(text_name(item), c.special);  // no element 1
    EXPECT_EQ(long_name(item).str(), c.long_name) << item.appended(0) << "," << item.appended(1);
  }
  EXPECT_EQ(special_text(make(potion)), "");
}

// The item placeholder of a battle message: the display name, " x<count>" for a stack of other
// than one (never for equipment, whose word is its wearer), in the item colour.
TEST_F(AppendedValues, TheItemPlaceholderTakesTheNameAndTheCount) {
  set_battle_text_lookup([](int group, int entry, int element) -> std::optional<std::string> {
    if (group == 1 && entry == twin_blade && element == 0) return "Blade";
    if (group == 1 && entry == potion && element == 0) return "Tonic";
    return std::nullopt;
  });
  struct : message_slots_t {
    void fill(int slot, std::string_view text, std::string_view colour) override {
      // Each call is flattened to slot|text|colour, so one comparison covers all three arguments
      // and the order of the calls.
      filled.push_back(std::to_string(slot) + "|" + std::string(text) + "|" + std::string(colour));
    }
    std::vector<std::string> filled;
  } message;
  item_t tonic = make(potion);
  tonic.name_with_count(message);  // a stack of one
  // The owner field doubles as the stack count for items that are not equipment, so 3 here means
  // three tonics.
  tonic.set_owner(3);
  tonic.name_with_count(message);
  tonic.set_owner(0);
  tonic.name_with_count(message);
  item_t sword = blade(twin_blade, 0, 0);
  sword.set_owner(5);  // a wearer, not a count
  sword.name_with_count(message);
  // The display name is the name of mode 1: with its icon.
  EXPECT_EQ(message.filled, (std::vector<std::string>{"2|{00}Tonic|[ffff40]", "2|{00}Tonic x3|[ffff40]",
                                                      "2|{00}Tonic x0|[ffff40]", "2|{00}Blade|[ffff40]"}));
}

// The amount rule of effect records: a fixed amount, or the refinement price of the level times a
// rate rounded up; never below 1 in those two modes.
TEST_F(AppendedValues, TheCountRuleGivesAFixedOrAPricedAmount) {
  PutRefinePrices();
  const struct {
    // Mode 0 takes the fixed amount and mode 1 the price times the rate: 1100 x 0.25 = 275, 1000 x
    // 0.0005 = 0.5 becomes 1, and 1200 x 0.0015 = 1.8 becomes 2. Level 0 has price 0 and is raised
    // to 1. Other modes give 0, without that minimum.
    count_rule_t rule;
    std::int32_t level, amount;
  } cases[] = {
      {{0, 25, 0.5f}, 2, 25},   {{0, 0, 0.5f}, 2, 1},    {{0, -7, 0.0f}, 1, 1},
      {{1, 99, 0.25f}, 2, 275}, {{1, 0, 0.0005f}, 3, 1}, {{1, 0, 0.0015f}, 1, 2},
      {{1, 0, 0.5f}, 0, 1},     {{2, 40, 1.0f}, 1, 0},   {{-1, 40, 1.0f}, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(count_rule_t::count(c.rule, c.level), c.amount)
        << c.rule.mode << " " << c.rule.fixed << " " << c.rule.rate << " level " << c.level;
}

}  // namespace
