// What one update of the player's view gathers before it is shown: the hide tokens let go (objects
// that came into view, the old sight token), the ids of the objects seen (for the markers), the
// objects that went out of view with their new hide tokens, and the player's marker state it is
// compared with. The flushes turn the record into orders or into sub-orders of an action.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace sorvane::battle::logic {

// What the markers show now: the blind state last handed on (1 erratic sight, 2 normal, 0 before
// the first refresh) and the ids marked as in view. Kept in the player's record.
struct marker_state_t {
  std::int32_t blind_state = 0;
  std::set<std::int32_t> marked_ids;
};

// An object that went out of view and the hide token it now holds.
struct hidden_entry_t {
  std::int32_t id = 0;
  std::shared_ptr<void> token;
};

struct scoped_t {
  explicit scoped_t(marker_state_t& state) : marker(&state) {}

  std::vector<std::shared_ptr<void>> released;
  std::set<std::int32_t> marks;
  bool changed = false;
  marker_state_t* marker;
  std::uint8_t mark_kind = 0;
  std::vector<hidden_entry_t> hidden;
};

// The name the order flushes of a rules step give the same record.
using visibility_changes_t = scoped_t;

// Where a flush sends what it found: orders of a list or sub-orders of an action.
class view_pushers_t {
 public:
  virtual ~view_pushers_t() = default;
  virtual void hides(std::vector<hidden_entry_t>&& hidden) = 0;
  virtual void released(std::vector<std::shared_ptr<void>>&& handles) = 0;
  // The sight became erratic (true) or normal (false).
  virtual void blind(bool erratic) = 0;
  virtual void marks(const std::set<std::int32_t>& marked, std::uint8_t kind) = 0;
};

// The flush of a view record in order: the hidden objects, the released tokens, the blind state
// when it differs from the marker state's (stored there; 0 is stored without being sent), then the
// marks when they differ from the marked ids (or with force), which then hold the marks sent. Empty
// marks clear the marked ids; they are sent only with send_cleared and the record's changed mark
// (an update that saw nothing clears the markers). The record is left empty.
void flush_record(scoped_t& record, view_pushers_t& push, std::int32_t blind_state, bool force, bool send_cleared);

}  // namespace sorvane::battle::logic
