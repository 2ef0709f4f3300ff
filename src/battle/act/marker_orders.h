// The marker state the rules keep while they compute a step, and the one flush that turns it into
// orders (or, through other pushers, into sub-orders of an action): the actors that went out of
// view, the objects to release, the blind mode and the marked set. The state remembers the blind
// mode and the marked set it last sent, so an unchanged set is not sent again.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "battle/act/bound_orders.h"
#include "battle/act/toppable.h"

namespace sorvane::battle::act {

// What the markers show now: the blind mode last sent (1 erratic sight, 2 normal, 0 before the first
// refresh) and the units marked. Kept in the player's record.
struct marker_state_t {
  std::int32_t blind_mode = 0;
  std::set<gameid::UNIT_ID> marked;
};

// The pending marker changes of one step.
struct marker_batch_t {
  explicit marker_batch_t(marker_state_t& shown) : state(&shown) {}

  objects_t objects;
  std::set<gameid::UNIT_ID> marked;
  bool dirty = false;
  marker_state_t* state;
  // The marker sub-order's flag (before the hit) that the sub-order flush hands on.
  std::uint8_t mark_kind = 0;
  std::vector<hide_entry_t> hides;
};

// Where a flush sends what it found: orders of a list or sub-orders of an action.
class marker_pushers_t {
 public:
  virtual ~marker_pushers_t() = default;
  virtual void hides(std::vector<hide_entry_t>&& hidden) = 0;
  virtual void released(objects_t&& objects) = 0;
  // The sight became erratic (true) or normal (false).
  virtual void blind(bool erratic) = 0;
  virtual void marks(const std::set<gameid::UNIT_ID>& marked, std::uint8_t kind) = 0;
};

// The flush of a batch in order: the hidden actors, the released objects, the blind mode when it
// differs from the state's (stored there; 0 is stored without being sent), then the marks when
// they differ from the state's (or with force), which then holds the marks sent. Empty marks clear
// the state's set and are sent when the batch is dirty, so that an update that saw nothing clears
// the markers. The batch is left empty.
void flush_marker_batch(marker_batch_t& batch, marker_pushers_t& push, std::int32_t blind_mode, bool force);

// The forms of the orders of a flush: the hides order's flags and flag, and the discard's flags.
struct marker_forms_t {
  std::uint16_t hides_flags = 0;
  bool hides_flag = false;
  std::uint16_t discard_flags = toppable_t::chained;
  std::uint16_t marker_flags = toppable_t::chained;
};

// The flush as orders for the units, appended to the list: the hides, discard, marker-blind and
// marker orders, chained when `chained` is set and waited otherwise (the discard always chained).
void append_marker_orders(order_list& orders, marker_batch_t& batch, const binding_t& units, bool chained,
                          std::int32_t blind_mode, bool force);
// The same with the forms given.
void append_marker_orders(order_list& orders, marker_batch_t& batch, const binding_t& units,
                          const marker_forms_t& forms, std::int32_t blind_mode, bool force);

}  // namespace sorvane::battle::act
