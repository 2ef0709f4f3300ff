// The two trades of the shop's quantity sub-menus, apart from their menus: buying pieces of the
// shop's goods into the belongings and selling pieces of an element of a list, through the game-data
// interface. Buying leaves the belongings as one piece a take would, taking as many pieces at a time
// as that allows; selling removes as many pieces of an element as it holds and the money allows at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/query/camp_io.h"

namespace sorvane::camp {

// The money cap (btConfig 8, default 99,999,999).
std::int64_t money_cap();

struct purchase_t {
  std::int64_t taken = 0;  // pieces taken into the belongings
  int result = -1;         // the highest result of the takes; -1 when nothing was taken
};
// Takes up to n pieces of the item into the belongings while the money pays `cost` a piece (a cost
// of 0 or less pays nothing) and the belongings can take another.
purchase_t buy_pieces(io_t& io, const data::item_t& item, std::int64_t n, std::int64_t money, std::int64_t cost);

struct sale_t {
  std::int64_t sold = 0;  // pieces removed
  std::int64_t money = 0;
};
// Removes up to n pieces of the element at the index at `price` a piece (price above 0), going on
// with the next element of the same item when one is used up (forward from the index, then back from
// the end), while the money stays within `cap`.
sale_t sell_pieces(io_t& io, data::lazy_items_t& list, std::size_t index, const data::item_t& item, std::int64_t n,
                   std::int64_t money, std::int64_t price, std::int64_t cap);

}  // namespace sorvane::camp
