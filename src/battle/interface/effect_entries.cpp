// The interface's btEffect operations: the timing the presentation asks for, and the node that
// spawns an entry's effects from the user's cells to its targets.
#include <numbers>
#include <utility>

#include "battle/interface/battle_interface.h"
#include "battle/interface/effect_spawn.h"
#include "battle/system/player_record.h"
#include "core/scene/has_3d.h"

namespace sorvane::Interface {

effect_timing_t battle_interface_t::effect_record_timing(std::int32_t key, const stratum::cell_rect_t& source,
                                                         horizontal_t<float> target) {
  // The qualified name selects the free function; without it the call would find this member and
  // recurse.
  return Interface::effect_record_timing(key, source, target);
}

node_ptr battle_interface_t::effect(std::int32_t key, const stratum::cell_rect_t& source, int dir,
                                    const std::vector<horizontal_t<float>>& targets,
                                    const std::vector<horizontal_t<float>>& alt_targets,
                                    const std::vector<horizontal_t<int>>& cells) {
  // The timing is taken from targets even when the entry draws its points from alt_targets or
  // cells. With no targets the distance is measured to the source's own centre.
  const effect_timing_t timing = effect_record_timing_at(key, source, targets);
  return effect_record(key, source, dir, targets, alt_targets, cells, timing);
}

node_ptr battle_interface_t::effect_record(std::int32_t key, const stratum::cell_rect_t& source, int dir,
                                           const std::vector<horizontal_t<float>>& targets,
                                           const std::vector<horizontal_t<float>>& alt_targets,
                                           const std::vector<horizontal_t<int>>& cells, const effect_timing_t& timing) {
  const std::optional<data::effect_record_t> entry = data::find_effect_record(key);
  // An unknown key still yields a node, one that does nothing, so the caller can chain it like the
  // others.
  if (!entry) return callback([] {});
  // The points are fixed here, when the node is made, and the lambda hands out copies of them. The
  // entry is a local, which is enough because effect_callback copies it before returning.
  std::vector<point_pair_t> pairs = effect_point_pairs(*entry, source, dir, targets, alt_targets, cells);
  return effect_callback(
      &*entry, source, dir, [pairs = std::move(pairs)] { return pairs; }, timing);
}

// The pairs function is stored without being called, so a caller can leave the choice of points
// until the spawn asks for them.
node_ptr battle_interface_t::effect_callback(const data::effect_record_t* entry, const stratum::cell_rect_t& source,
                                             int dir, std::function<std::vector<point_pair_t>()> pairs,
                                             const effect_timing_t& timing) {
  if (entry == nullptr || !pairs) return callback([] {});
  effect_spawn_t spawn;
  spawn.entry = *entry;
  spawn.command = effect_command_of(*entry, source, timing, battle::player_record_id(impl->core));
  spawn.flip = (entry->flags_b & data::effect_record_t::turn_around) != 0 ? std::numbers::pi_v<float> : 0.0f;
  spawn.facing = facing_angle_of(dir);
  // The spawn keeps the addresses of the core and the camera, so both must still exist when the
  // node runs.
  spawn.core = &impl->core;
  spawn.camera = &impl->layer.camera();
  spawn.pairs = std::move(pairs);
  return callback(std::move(spawn));
}

}  // namespace sorvane::Interface
