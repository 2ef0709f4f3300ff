// The item that acts on another: an appraisal, refining, enchanting or transfer item of the
// belongings (its id and index) or the item lying on the floor. The target lists keep it, check that
// it is still there, and have the game data use it up on the target the player chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "camp/item_list.h"

namespace sorvane::camp {

struct acting_item_t {
  // The index of an item the facility itself lends (a command of the top menu names it): it is not
  // carried, so nothing is used up.
  static constexpr std::size_t kLent = static_cast<std::size_t>(-1);

  std::int32_t id = 0;
  // Its index in the belongings (unused for the floor item; kLent for a lent item).
  std::size_t index = 0;
  std::shared_ptr<data::item_t> floor;

  bool from_floor() const { return floor != nullptr; }
  bool lent() const { return !from_floor() && index == kLent; }
  // The floor item, a lent item, or the belongings still holding the item at its index.
  bool valid() const;
  // Uses the item up on the target (before: the target as it was, when the use needs it); a lent
  // item is used up by nothing and answers 1 (the list is rebuilt).
  int consume(io_t& io, inputter::state_t* input, const data::item_t* before, const data::item_t& target) const;
};

// The target list a usable item opens: 1 appraisal, 3 and 4 the extra list (refining, enchanting),
// 6 transfer; 0 when it opens none. Plain items name it by their use kind.
int target_list_kind(const data::unit_record_t& record);

// A list of the belongings to choose the acting item's target from.
class acting_item_plugin_t : public belongings_plugin_t {
 public:
  explicit acting_item_plugin_t(acting_item_t acting) : acting(std::move(acting)) {}
  // Beside the floor menu; over the belongings, 68 pixels right of the opener.
  float offset(float x, float width, float adjust) override {
    return acting.from_floor() ? x + width + adjust : x + 68.0f;
  }
  text_t title() override;
  int organize_mode() override { return 2; }
  bool rebuild_on_switch() override { return true; }
  // The acting item of the belongings keeps its index through a sort.
  void reorder(data::item_list_t& list, const std::function<void()>& sort) override;

  acting_item_t acting;
};

// A row of a target list: an element of the belongings and the acting item.
class acting_row_t : public packed_items_item_data_t {
 public:
  acting_row_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
               acting_item_t acting)
      : packed_items_item_data_t(system, item, list, index), acting(std::move(acting)) {}

  // The element the row stands for, null when the list no longer holds it.
  data::item_t* element() const;
  // Consumes the acting item on the element changed in place (its state before given); when the
  // game data refuses, the element is put back as it was, so nothing is had for nothing. Plays
  // "se003" for -1, else "se001".
  int consume_on_element(inputter::state_t& state, const data::item_t& before) const;

  acting_item_t acting;
};

}  // namespace sorvane::camp
