// What a barn payment changed in a valet, told in a message box: the announcements (a higher
// youriki rank, youkon gained or lost, a higher level) and a line for every youkon stage reached and
// every youriki skill learned. The screen takes a snapshot before it changes the valet and hands it
// here afterwards; with nothing to tell the continuation runs at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sorvane::core {
class core_t;
}

namespace sorvane::camp {

struct valet_snapshot_t {
  std::int32_t level = 0;
  std::int32_t rank = 0;
  // The youriki skills at that level and rank: the entry (its first int the skill id) and its flag.
  std::vector<std::pair<const std::uint8_t*, std::int32_t>> skills;
  // Index 0 and the three youkon stage values.
  std::array<std::int32_t, 4> youkon{};
};

// The valet as it is now (zeros for id 0 or a valet not owned).
valet_snapshot_t take_valet_snapshot(std::int32_t valet);

struct valet_change_t {
  std::int32_t valet = 0;
  valet_snapshot_t before;
  // Displays that stay until the box is closed.
  std::vector<std::shared_ptr<void>> keep_alive;
};

// Shows what changed since the snapshot (shift: the box's horizontal shift); the continuation runs
// when the box closes, or at once when there is nothing to tell (then the result is empty).
std::shared_ptr<void> announce_valet_changes(valet_change_t& change, float shift, core::core_t& core,
                                             std::function<void()> continuation);

}  // namespace sorvane::camp
