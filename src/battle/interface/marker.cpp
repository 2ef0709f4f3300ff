#include "battle/interface/marker.h"

#include "battle/interface/implement.h"
#include "stratum/stratum.h"

namespace sorvane::Interface {

namespace {

// Drops the expired handles from the back of a stack.
void drop_expired(std::vector<std::weak_ptr<void>>& stack) {
  while (!stack.empty() && stack.back().expired()) stack.pop_back();
}

bool remembered_kind(std::int32_t kind) { return kind >= 1 && kind <= 6; }

}  // namespace

bool& marker_blind_switch() {
  static bool blind = false;
  return blind;
}

std::uint8_t marker_kind_bit(std::int32_t kind) {
  switch (kind) {
    case 1:
      return 0x04;
    case 2:
      return 0x20;
    case 3:
      return 0x10;
    case 4:
      return 0x08;
    case 5:
    case 6:
      return 0x40;
    default:
      return kind >= 7 && kind <= 12 ? 0x02 : 0x00;
  }
}

marker_t::marker_t(std::int32_t kind, gameid::UNIT_ID unit, const data::actor_record_t& record)
    : base_kind(kind),
      kind(record && record.has(data::actor_record_t::object) ? object_kind : kind),
      // The marker's own kind decides: an object placed as kind 13 is of the object kind and unseen.
      seen(this->kind == always_kind ? 1 : 0),
      cell{unset_int, unset_int},
      unit(unit) {}

void marker_t::place(const stratum::stratum_t* floor, horizontal_t<int> at) {
  if (at == cell) return;
  cell = at;
  room = room_at(floor, at);
}

std::int32_t marker_t::set_kind(implement_t& impl, std::int32_t new_kind) {
  kind = new_kind;
  if (!remembered_kind(new_kind)) forget_seen(impl);
  return kind;
}

void marker_t::update(implement_t& impl) {
  if (kind == 0) {
    shown = 0;
    return;
  }
  if (kind == always_kind || seen != 0) {
    shown = 1;
    return;
  }
  if (marked != 0 && !marker_blind_switch()) {
    drop_expired(hiders);
    if (hiders.empty()) {
      shown = 1;
      if (remembered_kind(kind)) {
        seen = 1;
        impl.seen_markers.insert(unit);
      }
      return;
    }
  }
  const std::uint8_t bit = marker_kind_bit(kind);
  shown = (static_cast<std::uint8_t>(impl.marker_mask) & bit) != 0 ? 1 : 0;
}

void marker_t::hide_with(implement_t& impl, const std::shared_ptr<void>& handle) {
  if (!handle) return;
  drop_expired(hiders);
  hiders.push_back(handle);
  update(impl);
}

void marker_t::radar_hold(const std::shared_ptr<void>& handle) {
  if (!handle) return;
  drop_expired(radar_holds);
  radar_holds.push_back(handle);
}

void marker_t::on_ignite(implement_t& impl) {
  shown = 0;
  if (kind == always_kind) {
    seen = 1;
    return;
  }
  // Only a marker that was seen takes its unit out of the seen set; the set may hold the unit from
  // a loaded save while this marker has not been evaluated yet.
  if (seen != 0) forget_seen(impl);
}

bool marker_t::radar_free() {
  drop_expired(radar_holds);
  return radar_holds.empty();
}

std::int32_t marker_t::room_at(const stratum::stratum_t* floor, horizontal_t<int> at) {
  if (!floor || !floor->implementation()) return -1;
  const stratum::implement_t& grid = *floor->implementation();
  const std::int32_t room = floor->cell(stratum::to_grid_no(at)).room - 1;
  return room >= 0 && room < grid.room_count ? room : -1;
}

void marker_t::forget_seen(implement_t& impl) {
  seen = 0;
  impl.seen_markers.erase(unit);
}

}  // namespace sorvane::Interface
