/*
 * Sends what one view update gathered through the pushers, hides first, then released tokens,
 * blind state and marks, and empties the lists on the way.
 */
#include "battle/logic/view_record.h"

#include <utility>

namespace sorvane::battle::logic {

void flush_record(scoped_t& record, view_pushers_t& push, std::int32_t blind_state, bool force, bool send_cleared) {
  if (!record.hidden.empty()) push.hides(std::exchange(record.hidden, {}));
  if (!record.released.empty()) push.released(std::exchange(record.released, {}));
  marker_state_t& state = *record.marker;
  if (blind_state != state.blind_state) {
    state.blind_state = blind_state;
    // A state of 0 is stored but not sent; 1 sends true, other values false.
    if (blind_state != 0) push.blind(blind_state == 1);
  }
  // An empty set goes out only with send_cleared and changed already set.
  if (record.marks.empty()) {
    state.marked_ids.clear();
    if (!send_cleared) {
      record.marks.clear();
      return;
    }
  } else if (force || state.marked_ids != record.marks) {
    record.changed = true;
  }
  if (record.changed) {
    record.changed = false;
    state.marked_ids = record.marks;
    push.marks(record.marks, record.mark_kind);
  }
  record.marks.clear();
}

}  // namespace sorvane::battle::logic
