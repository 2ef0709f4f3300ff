// The battle interface's operations on the unit markers: marking units and clearing the marks,
// resetting and hiding their markers, the blind switch, the radar holds, the refreshes (the field
// display's among them), and the seen markers a battle save keeps.
#include <memory>

#include "battle/interface/battle_interface.h"
#include "battle/interface/implement.h"

namespace sorvane::Interface {

node_ptr battle_interface_t::marker(const std::set<std::int32_t>& unit_ids) {
  return callback([impl = impl, units = std::make_shared<const std::set<std::int32_t>>(unit_ids)] {
    for (auto& [id, actor] : impl->actors) {
      if (!actor) continue;
      actor->marker.marked = units->count(id) != 0 ? 1 : 0;
      actor->marker.update(*impl);
    }
  });
}

node_ptr battle_interface_t::reset_marker(const std::set<std::int32_t>& unit_ids) {
  return callback([impl = impl, units = std::make_shared<const std::set<std::int32_t>>(unit_ids)] {
    for (auto& [id, actor] : impl->actors)
      if (actor && units->count(id) != 0) actor->marker.on_ignite(*impl);
  });
}

// The command does not keep the object alive: the marker stays hidden while the caller's own
// handles do, and an object already gone when the command runs hides nothing.
node_ptr battle_interface_t::hide_marker(std::int32_t unit_id, std::shared_ptr<void> object) {
  return actor_callback(unit_id, [impl = impl, object = std::weak_ptr<void>(object)](actor_t& actor) {
    actor.marker.hide_with(*impl, object.lock());
  });
}

node_ptr battle_interface_t::marker_blind(bool on) {
  return callback([on] { marker_blind_switch() = on; });
}

node_ptr battle_interface_t::push_watcher(std::int32_t id, std::shared_ptr<void> handle) {
  return actor_callback(
      id, [watcher = std::weak_ptr<void>(handle)](actor_t& actor) { actor.marker.radar_hold(watcher.lock()); });
}

node_ptr battle_interface_t::update_marker() {
  return callback([impl = impl] { impl->refresh_markers(); });
}

void battle_interface_t::update_marker_now() { impl->refresh_markers(); }

// The marks stay cleared until the next marking; the markers decide again at their next update.
node_ptr battle_interface_t::clear_actor_marks() {
  return callback([impl = impl] {
    for (auto& [id, actor] : impl->actors)
      if (actor) actor->marker.marked = 0;
  });
}

void battle_interface_t::refresh_field_display() { impl->refresh_markers(); }

void battle_interface_t::refresh_field(const std::set<std::int32_t>& unit_ids) { impl->refresh_field(unit_ids); }

std::vector<std::uint8_t> battle_interface_t::marker_image() { return impl->seen_markers.saved_form(); }

std::set<std::int32_t> battle_interface_t::load_markers(const vdl::node_t& document) {
  return impl->seen_markers.load(document);
}

}  // namespace sorvane::Interface
