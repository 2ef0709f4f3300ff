/*
 * Decides whether the item being used on another is still there, and spends it by the route its
 * source needs: the floor, the belongings, or nothing for a lent item. A target row changes its
 * element first and then calls consume_on_element, which spends the acting item and undoes the
 * change on refusal. Sorting goes through reorder, because the acting item is known by its index.
 */
#include "camp/acting_item.h"

#include <algorithm>

#include "camp/system.h"
#include "camp/text_formats.h"
#include "data/query/camp_io.h"

namespace sorvane::camp {

// The lent test has to come before the bounds check, since kLent is the largest index and would
// fail it.
bool acting_item_t::valid() const {
  if (from_floor()) return true;
  if (lent()) return id != 0;
  const data::item_list_t& items = data::belongings().peek();
  return index < items.items.size() && items.items[index].id() == id && id != 0;
}

int acting_item_t::consume(io_t& io, inputter::state_t* input, const data::item_t* before,
                           const data::item_t& target) const {
  if (from_floor()) return io.use_floor_item(floor.get(), input, before, &target);
  if (lent()) return id != 0 ? io_t::done : io_t::not_possible;
  return io.use_item(index, input, before, &target);
}

// Gives 0 for a null record, for kinds other than 6, 10 and 11, and for a use outside the four
// listed, such as 2 or 5.
int target_list_kind(const data::unit_record_t& record) {
  if (!record) return 0;
  const std::int32_t kind = record.kind();
  if (kind != 6 && kind != 10 && kind != 11) return 0;
  const std::int32_t use = record.at<std::int32_t>(field_offset(data::unit_record_t::fields, "param_switch"));
  return use == 1 || use == 3 || use == 4 || use == 6 ? use : 0;
}

itemlike_plugin_t::text_t acting_item_plugin_t::title() { return name_of(acting.id); }

void acting_item_plugin_t::reorder(data::item_list_t& list, const std::function<void()>& sort) {
  if (acting.from_floor() || acting.lent() || !acting.valid()) {
    sort();
    return;
  }
  // Copied, because the sort moves other items into this slot.
  const data::item_t held = list.items[acting.index];
  sort();
  // The same piece, else (its stack merged into another) a stack of the same kind, else any
  // element of its id; with none the item is gone.
  const auto find = [&list](auto&& same) {
    const auto at = std::find_if(list.items.begin(), list.items.end(), same);
    return static_cast<std::size_t>(at - list.items.begin());
  };
  std::size_t at = find([&held](const data::item_t& e) { return e.compare(held); });
  if (at == list.items.size()) at = find([&held](const data::item_t& e) { return e.same_kind(held); });
  if (at == list.items.size()) at = find([&held](const data::item_t& e) { return e.id() == held.id(); });
  // When all three searches fail, the index equals the list size, so valid() then answers false.
  acting.index = at;
}

data::item_t* acting_row_t::element() const {
  if (list == nullptr || index >= list->peek().items.size()) return nullptr;
  return &list->get_mutable().items[index];
}

int acting_row_t::consume_on_element(inputter::state_t& state, const data::item_t& before) const {
  io_t* io = system->io_raw;
  data::item_t* changed = element();
  int r = io_t::not_possible;
  if (io != nullptr && changed != nullptr) {
    // The target is passed as a copy, so its values hold even if the list changes during the call.
    const data::item_t copy = *changed;
    r = acting.consume(*io, &state, &before, copy);
  }
  if (r == io_t::not_possible) {
    // Looked up again, as the earlier pointer may be stale after the call; the id check keeps the
    // old state from overwriting a different item.
    if (data::item_t* target = element(); target != nullptr && target->id() == before.id()) *target = before;
  }
  play_cue(r == io_t::not_possible ? "se003" : "se001");
  return r;
}

}  // namespace sorvane::camp
