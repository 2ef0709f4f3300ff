/*
 * Runs the shop's trading. A source fills the list with priced rows, deciding a row opens its
 * quantity sub-menu, and deciding a quantity there makes the trade. The sign of a row's price
 * carries the direction throughout: negative is a cost to the player, positive is income. Each
 * rebuild works out the largest quantity from the current money and belongings; on_decide then
 * trades through buy_pieces or sell_pieces, apart from flag items, and writes the resulting amount
 * to the money panel.
 */
#include "camp/shop_menus.h"

#include <algorithm>
#include <climits>
#include <map>

#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/facilities.h"
#include "camp/money_viewer.h"
#include "camp/shop_trades.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/numbers.h"
#include "data/items/item_lists.h"
#include "data/items/item_prices.h"
#include "data/query/camp_io.h"
#include "data/state/game_variables.h"

namespace sorvane::camp {

namespace {

constexpr std::int64_t kFlagItemVariable = 17;
constexpr int kFlagItemEffect = 5;

// The unit price of a goods record in the shop's currency.
std::int32_t goods_price(const data::unit_record_t& record, int mode) {
  // The word packs two signed prices: modes 1 and 2 read the top 11 bits, other modes the low 21
  // bits times ten. 0x00A00032 is 5 in mode 1 and 500 in mode 0.
  const auto word = record.at<std::int32_t>(field_offset(data::unit_record_t::fields, "price"));
  if (mode == 1 || mode == 2) return word >> 21;
  const std::int32_t kind = record.kind();
  // Other kinds cost 0 here, and a goods row with price 0 is disabled.
  if (kind < 6 || kind > 11) return 0;
  // Shifting left drops the upper field, and the signed shift back copies bit 20 into the freed
  // bits, so low bits of 0x1FFFFF come out as -1. The left shift is done unsigned because bits are
  // pushed out of the top.
  const std::int32_t unit = static_cast<std::int32_t>(static_cast<std::uint32_t>(word) << 11) >> 11;
  return 10 * unit;
}

// The rows a quantity sub-menu shows: its message row, or its numbers and close row up to ten.
int quantity_menu_rows(int message, std::int64_t most) {
  // Three numbers need four rows with the close row; a most of 50 is held to kQuantityRows. The
  // minimum is taken in 64 bits, before the narrowing cast.
  return message != 0 ? 1 : static_cast<int>(std::min<std::int64_t>(kQuantityRows, most + 1));
}

// A mask of 0 would read as not owned, so callers first check that the item is a flag item at all.
bool flag_owned(std::int32_t mask) { return (data::get_variable(kFlagItemVariable) & mask) != 0; }

bool quantities_built(const trade_menu_t& menu) { return menu.has_quantities; }

}  // namespace

// Returns 0 for an empty record too, so callers can pass a record without testing it first.
std::int32_t flag_item_mask(const data::unit_record_t& record) {
  if (!record || record.kind() < 6 || record.kind() > 11 || record.is_equipment()) return 0;
  if (record.at<std::int32_t>(field_offset(data::unit_record_t::fields, "param_switch")) != kFlagItemEffect) return 0;
  return record.at<std::int32_t>(field_offset(data::unit_record_t::fields, "param_value"));
}

money_viewer_t* money_panel(system_t& system) { return dynamic_cast<money_viewer_t*>(system.money_viewer.get()); }

std::int32_t sale_price(const data::item_t& item) {
  const data::unit_record_t record = item.record();
  return record ? data::item_sell_price(record, &item) : 0;
}

// ---- Rows ----

void trade_row_t::on_focus(focus_list_t& focus) const {
  // A price of 0 has no change to show. Costs are negative and pass the cap test untouched. With a
  // cap of 99,999,999 and 99,999,950 held, a sale at 100 previews as 0.
  if (money_viewer_t* money = money_panel(*system); money != nullptr && price != 0) {
    // A sale previews what it pays: nothing once a piece would carry the money past its cap.
    const bool over_cap = price > 0 && std::int64_t{money->amount()} + price > money_cap();
    focus.push_back(money->push_change(over_cap ? 0 : price));
  }
  // Calls item_data_t by name, going past the direct base packed_items_item_data_t and any focus
  // handling it may have.
  item_data_t::on_focus(focus);
}

int sell_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                bool) const {
  // The sub-menu rebuilds itself in its constructor, so quantities_built can tell the opener
  // whether it holds quantities or only a message.
  open_row_submenu<sell_menu_t>(screen, item, *this, state, quantities_built);
  return 0;
}

itemlike_data_t::text_t sell_menu_t::data_ex::right_text() const {
  // The stored cost is negated again for display: a price of -500 with 3 owned shows 3 and 500.
  return text_of(checked_format("    %u %6d", {owned, -price}));
}

itemlike_data_t::text_t buy_menu_t::data_t::right_text() const {
  // Equipment is listed piece by piece, so it has no count. For other items the price shown is for
  // one piece, not for the stack.
  if (item.is_equipment()) return text_of(checked_format("%6d", {price}));
  return text_of(checked_format("x%d %6d", {item.count(), price}));
}

int buy_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool) const {
  open_row_submenu<buy_menu_t>(screen, item, *this, state, quantities_built);
  return 0;
}

// ---- Sources ----

void sell_menu_t::plugin_t::place(screen_point_t& position) { place_centred(position, width()); }

itemlike_plugin_t::text_t sell_menu_t::plugin_t::title() { return title_with_room(mode == 0 ? 59 : 66); }

itemlike_plugin_t::text_t sell_menu_t::plugin_t::header() { return text_id(mode == 0 ? 176 : 177); }

void sell_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t&) {
  // Without a system, or at a facility that is not a shop, no goods rows are added.
  auto* shop = system ? dynamic_cast<shop_t*>(system->facilitator_raw) : nullptr;
  if (shop == nullptr) return;
  // Gathered once before the loop, so each goods row needs a lookup rather than another walk
  // through the belongings.
  std::map<std::int32_t, std::int64_t> counts;
  data::count_by_item(counts, data::belongings().peek());
  for (const data::unit_record_t& record : shop->goods) {
    const data::item_t item(record, 2);
    const std::int32_t mask = flag_item_mask(record);
    std::int64_t owned = 0;
    // Owning a flag item is a bit and not a belongings element, so its count can only be 0 or 1.
    if (mask != 0) {
      owned = flag_owned(mask) ? 1 : 0;
    } else if (auto it = counts.find(record.id()); it != counts.end()) {
      owned = it->second;
    }
    // The unit price is negated here, which makes the row enabled and its focus preview a
    // deduction.
    add_row(menu,
            std::make_shared<data_ex>(*system, item, -goods_price(record, mode), static_cast<std::uint32_t>(owned)));
  }
}

void buy_menu_t::plugin_t::place(screen_point_t& position) { place_centred(position, width()); }

itemlike_plugin_t::text_t buy_menu_t::plugin_t::title() { return title_with_room(60); }

itemlike_plugin_t::text_t buy_menu_t::plugin_t::header() { return text_id(178); }

std::shared_ptr<itemlike_data_t> buy_menu_t::plugin_t::make_row(const data::item_t& item, std::size_t index) {
  if (!item.record()) return nullptr;
  io_t* io = system->io_raw;
  // Without an io the row counts as not removable and is refused even when it has a price. The
  // index kept in the row is where sell_pieces later starts.
  const bool removable = io != nullptr && io->can_remove_item(list(), index);
  return std::make_shared<data_t>(*system, item, list(), index, sale_price(item), removable);
}

// ---- Quantity sub-menus ----

trade_menu_t::trade_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
    : itemlike_submenu_t(system, chain, std::move(row)), anchor(anchor_beside_opener(*this, 0, 1)) {}

menu2::Input_ID trade_menu_t::filter_input(menu2::Input_ID id, bool, bool) { return page_with_left_right(id); }

// The type of the entry's value tells the rows apart: a bool is the close row, a 64-bit integer is
// a quantity, and the empty value of a message row matches neither.
void trade_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  money_viewer_t* money = money_panel(*system);
  if (entry == nullptr) return;
  if (entry->get_bool() != nullptr) {
    if (money != nullptr) focus.push_back(money->push_change(0));
    if (system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(kCloseRow));
  } else if (const std::int64_t* n = entry->get_int64(); n != nullptr && money != nullptr) {
    // Held within an int: a long list's counts times the price may pass it.
    const std::int64_t change = std::clamp<std::int64_t>(std::int64_t{trade_row().price} * *n, INT_MIN, INT_MAX);
    // The price's sign decides the direction: three pieces at -500 preview as -1500, five at 40 as
    // 200.
    focus.push_back(money->push_change(static_cast<int>(change)));
  }
}

sell_menu_t::sell_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
    : trade_menu_t(system, chain, std::move(row)) {
  // Called here and not in trade_menu_t, whose constructor could not reach this override through a
  // virtual call. The base has already set the anchor that rebuild uses.
  rebuild();
}

void sell_menu_t::rebuild() {
  money_viewer_t* money = money_panel(*system);
  // Without a money panel the amount is 0, so anything with a cost ends in the shortage message.
  const int amount = money != nullptr ? money->amount() : 0;
  const bool other_currency = money != nullptr && (money->kind == 1 || money->kind == 2);
  const int shortage = other_currency ? 155 : 154;
  const int format = other_currency ? 163 : 160;
  const data::item_t& item = trade_row().item;
  const std::int32_t mask = flag_item_mask(item.record());
  const data::item_list_t& belongings = data::belongings().peek();
  // A flag item has room for exactly one, and only while its bit is clear.
  const std::int64_t room = mask != 0 ? (flag_owned(mask) ? 0 : 1) : data::free_room(belongings, item.id());
  int message = 0;
  std::int64_t most = 0;
  // Room is tested before money, so full belongings are reported even when the player could not
  // pay either.
  if (room < 1) {
    message = 156;
  } else {
    const std::int64_t cost = -static_cast<std::int64_t>(trade_row().price);
    // With 1250 money, a cost of 500 and room for 10, the most is 2; with 400 money it is 0 and
    // the shortage message follows. The test for a cost above 0 also keeps the division from
    // dividing by zero.
    most = cost > 0 ? std::min<std::int64_t>(amount / cost, room) : 1;
    if (most < 1) message = shortage;
  }
  has_quantities = message == 0;
  open_submenu(20, message == 0 ? anchor : screen_point_t{}, quantity_menu_rows(message, most),
               [&](widget::menu::menu_t& m) {
                 if (message != 0) {
                   // The empty value is neither a bool nor a number, so on_decide refuses it and
                   // no trade can start from a message.
                   m.add_item(text_id(message).view(), any::CAny(), 0xffffffff);
                   m.grid().decideAnywhere = true;
                 } else {
                   quantity_rows(m, most, format, 0);
                 }
               });
}

void sell_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool) {
  if (value.get_bool() != nullptr) {
    play_cue("se002");
    apply_result(2, state);
    return;
  }
  const std::int64_t* n = value.get_int64();
  money_viewer_t* money = money_panel(*system);
  if (n == nullptr || money == nullptr || io == nullptr) {
    play_cue("se003");
    return;
  }
  const data::item_t& item = trade_row().item;
  const std::int64_t cost = -static_cast<std::int64_t>(trade_row().price);
  const int before = money->amount();
  std::int64_t left = before;
  int result = -1;
  if (const std::int32_t mask = flag_item_mask(item.record()); mask != 0) {
    // The quantity is not read for a flag item, since rebuild offers at most one. The mask is
    // merged into the variable, keeping the bits of other flag items: 0b0100 with mask 0b0001
    // gives 0b0101.
    const std::int32_t bits = data::get_variable(kFlagItemVariable) | mask;
    if (bits != data::get_variable(kFlagItemVariable))
      data::set_sparse(data::int_vars_item().get_mutable(), kFlagItemVariable, bits);
    left -= cost;
    result = 2;
  } else {
    const purchase_t bought = buy_pieces(*io, item, *n, left, cost);
    result = bought.result;
    // Pays for the pieces actually taken, not those asked for: if 5 are wanted at 500 and only 3
    // fit, 1500 is charged.
    if (cost > 0) left -= bought.taken * cost;
  }
  if (left != before) {
    money->set_amount(static_cast<int>(left));
    money->refresh();
    if (auto* shop = dynamic_cast<shop_t*>(system->facilitator_raw)) shop->sold = 1;
  }
  play_cue(result == -1 ? "se003" : "se087");
  // Keeps this menu alive until the function returns, in case apply_result closes it and drops the
  // other references.
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  apply_result(result, state);
}

buy_menu_t::buy_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
    : trade_menu_t(system, chain, std::move(row)) {
  rebuild();
}

void buy_menu_t::rebuild() {
  money_viewer_t* money = money_panel(*system);
  const int amount = money != nullptr ? money->amount() : 0;
  const trade_row_t& row = trade_row();
  const data::item_t& item = row.item;
  // Equipment is sold as the one element of the row. For other items the stacks of the same id are
  // added up, so stacks of 10 and 4 offer up to 14, and sell_pieces moves from one stack to the
  // next.
  std::int64_t owned = 1;
  if (!item.is_equipment()) {
    owned = 0;
    for (const data::item_t& element : data::belongings().peek().items)
      if (element.id() == item.id()) owned += element.quantity();
  }
  int message = 0;
  std::int64_t most = 0;
  if (owned < 1) {
    message = 157;
  } else {
    // Counts how many sales fit under the money cap: with 99,999,900 held, a cap of 99,999,999 and
    // a price of 40, only 2 do. A price of 0 gives no room and ends in message 153.
    const std::int64_t room = row.price > 0 ? (money_cap() - amount) / row.price : 0;
    most = std::min(room, owned);
    if (most < 1) message = 153;
  }
  // A single piece of equipment passes text 232 to quantity_rows instead of 0. Its two rows equal
  // what quantity_menu_rows gives for a most of 1.
  const bool confirm = message == 0 && most == 1 && item.is_equipment();
  has_quantities = message == 0;
  open_submenu(25, message == 0 ? anchor : screen_point_t{}, confirm ? 2 : quantity_menu_rows(message, most),
               [&](widget::menu::menu_t& m) {
                 if (message != 0) {
                   m.add_item(text_id(message).view(), any::CAny(), 0xffffffff);
                   m.grid().decideAnywhere = true;
                 } else {
                   quantity_rows(m, most, 161, confirm ? 232 : 0);
                 }
               });
}

void buy_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool) {
  if (value.get_bool() != nullptr) {
    play_cue("se002");
    apply_result(2, state);
    return;
  }
  const std::int64_t* n = value.get_int64();
  money_viewer_t* money = money_panel(*system);
  const trade_row_t& row = trade_row();
  // The list is dereferenced below, so a row without one has to be turned away here.
  if (n == nullptr || *n < 1 || money == nullptr || io == nullptr || row.price <= 0 || row.list == nullptr) {
    play_cue("se003");
    return;
  }
  const std::int64_t before = money->amount();
  // sell_pieces checks the cap and the element again as it goes and may stop early, so what
  // follows relies on its totals and not on the quantity chosen.
  const sale_t sale = sell_pieces(*io, *row.list, row.index, row.item, *n, before, row.price, money_cap());
  const bool sold = sale.sold > 0;
  if (sale.money != before) {
    money->set_amount(static_cast<int>(sale.money));
    money->refresh();
  }
  if (!sold) {
    play_cue("se003");
    return;
  }
  if (auto* shop = dynamic_cast<shop_t*>(system->facilitator_raw)) shop->bought = 1;
  // A worn piece sold leaves its wearer: the status panel shows the equipment and stats as they are now.
  if (system->status_viewer) system->status_viewer->refresh();
  play_cue("se087");
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  apply_result(2, state);
}

}  // namespace sorvane::camp
