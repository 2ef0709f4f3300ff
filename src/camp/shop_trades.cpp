#include "camp/shop_trades.h"

#include <algorithm>
#include <climits>

#include "data/bt_config.h"
#include "data/items/item_lists.h"
#include "data/state/containers.h"

namespace sorvane::camp {

namespace {
constexpr int kMoneyCapConfig = 8;
constexpr int kMoneyCap = 99999999;
}  // namespace

std::int64_t money_cap() { return battle::bt_config_int(kMoneyCapConfig, kMoneyCap); }

purchase_t buy_pieces(io_t& io, const data::item_t& item, std::int64_t n, std::int64_t money, std::int64_t cost) {
  purchase_t out;
  std::int64_t wanted = cost > 0 ? std::min(n, money / cost) : n;
  while (wanted > 0) {
    // As many pieces a take as fill the belongings the way one piece a take would: the stacks in
    // their order, then one new stack; a piece that does not stack goes alone.
    data::item_t pieces = item;
    std::int64_t step = 1;
    if (!item.is_equipment()) {
      step = data::pieces_one_insertion_holds(data::belongings().peek(), item, wanted);
      pieces.set_owner(static_cast<std::int32_t>(step));
    }
    if (!io.can_take_item(&pieces)) break;
    const int r = io.take_item(&pieces);
    out.result = std::max(out.result, r);
    if (r == -1) break;
    out.taken += step;
    wanted -= step;
  }
  return out;
}

sale_t sell_pieces(io_t& io, data::lazy_items_t& list, std::size_t index, const data::item_t& item, std::int64_t n,
                   std::int64_t money, std::int64_t price, std::int64_t cap) {
  sale_t out{0, money};
  std::int64_t remaining = n;
  while (price > 0 && cap >= price + out.money && io.can_remove_item(&list, index)) {
    const std::size_t size_before = list.peek().items.size();
    const std::int64_t count = std::min({remaining, (cap - out.money) / price, std::int64_t{INT32_MAX}});
    io_t::change_t change;
    io.remove_item(change, &list, index, static_cast<std::int32_t>(count));
    const std::int64_t k = change.result < 0 ? 0 : change.amount;
    if (k <= 0) break;
    out.sold += k;
    remaining -= k;
    out.money += k * price;
    const data::item_list_t& items = list.peek();
    if (remaining <= 0 || items.items.size() >= size_before || item.is_equipment()) break;
    // The element is gone: go on with the next one of the same item.
    std::size_t found = items.items.size();
    for (std::size_t i = index; i < items.items.size() && found == items.items.size(); ++i)
      if (items.items[i].id() == item.id()) found = i;
    for (std::size_t i = items.items.size(); i-- > 0 && found == items.items.size();)
      if (items.items[i].id() == item.id()) found = i;
    if (found == items.items.size()) break;
    index = found;
  }
  return out;
}

}  // namespace sorvane::camp
