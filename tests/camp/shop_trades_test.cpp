// Buying goes a stack at a time and must leave what one piece a take leaves: the same stacks filled
// in the same order, the same counts, pieces taken (so money paid) and result, for every purse,
// count and state of the belongings of a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "camp/shop_trades.h"
#include "data/query/data_io.h"
#include "data/state/containers.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::purchase_t;

// The purchase as the shop's goods list describes it: one piece a take while the money pays for it
// and the belongings take it.
purchase_t one_piece_a_take(sorvane::camp::io_t& io, const item_t& item, std::int64_t n, std::int64_t money,
                            std::int64_t cost) {
  purchase_t out;
  const std::int64_t wanted = cost > 0 ? std::min(n, money / cost) : n;
  for (std::int64_t i = 0; i < wanted; ++i) {
    item_t piece = item;
    if (!item.is_equipment()) piece.set_owner(1);
    if (!io.can_take_item(&piece)) break;
    const int r = io.take_item(&piece);
    out.result = std::max(out.result, r);
    if (r == -1) break;
    ++out.taken;
  }
  return out;
}

// The belongings element by element: id, flags and count.
std::vector<std::string> belongings_now() {
  std::vector<std::string> out;
  for (const item_t& element : sorvane::data::belongings().peek().items)
    out.push_back(std::to_string(element.id()) + "/" + std::to_string(element.flags()) + "/" +
                  std::to_string(element.count()));
  return out;
}

TEST_F(CampScreensOwn, BuyingAStackAtATimeLeavesWhatOnePieceATakeLeaves) {
  const auto herb = [](std::int32_t count, int mode = 2) {
    item_t item(sorvane::data::find_unit_record(kShopHerb), mode);  // stacks of five
    item.set_owner(count);
    return item;
  };
  const item_t stone(sorvane::data::find_unit_record(kShopStone), 2);
  const item_t blade(sorvane::data::find_unit_record(kShopBlade), 2);
  const struct {
    const char* name;
    item_t bought;
    std::int32_t limit;
    std::vector<item_t> before;
  } states[] = {
      {"empty, three places", herb(1), 3, {}},
      {"no limit", herb(1), -1, {herb(2)}},
      {"no place", herb(1), 0, {}},
      {"partial stacks and one free place", herb(1), 4, {herb(3), stone, herb(4)}},
      {"partial stacks, full", herb(1), 3, {herb(3), stone, herb(4)}},
      {"an over-full and a short stack, full", herb(1), 2, {herb(7), herb(-2)}},
      {"an unidentified stack apart", herb(1), 3, {herb(2, 1)}},
      {"unidentified pieces", herb(1, 1), 4, {herb(2)}},
      {"equipment", blade, 3, {stone}},
  };
  for (const auto& state : states) {
    for (const std::int64_t money : {0, 9, 10, 35, 1000}) {
      for (const std::int64_t cost : {0, 10}) {
        for (const std::int64_t n : {0, 1, 2, 7, 12, 23}) {
          SCOPED_TRACE(std::string(state.name) + ", money " + std::to_string(money) + ", cost " + std::to_string(cost) +
                       ", count " + std::to_string(n));
          sorvane::data::io_t io;
          auto& belongings = sorvane::data::belongings().get_mutable();
          belongings.limit = state.limit;
          belongings.items = state.before;
          const purchase_t expected = one_piece_a_take(io, state.bought, n, money, cost);
          const std::vector<std::string> expected_items = belongings_now();
          belongings.items = state.before;
          const purchase_t bought = sorvane::camp::buy_pieces(io, state.bought, n, money, cost);
          EXPECT_EQ(bought.taken, expected.taken);
          EXPECT_EQ(bought.result, expected.result);
          EXPECT_EQ(belongings_now(), expected_items);
        }
      }
    }
  }
}

}  // namespace
