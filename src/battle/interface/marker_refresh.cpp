// The refresh of the battle's unit markers: every actor's marker decides again whether it shows,
// and the reveal bit of the display flags, when it changed, reveals or clears the whole floor map.
#include "battle/interface/implement.h"
#include "stratum/stratum.h"

namespace sorvane::Interface {

void implement_t::refresh_markers() {
  for (auto& [id, actor] : actors)
    if (actor) actor->marker.update(*this);
  const std::uint8_t reveal = static_cast<std::uint8_t>(marker_mask) & 0x01;
  if (reveal == marker_shown) return;
  marker_shown = reveal;
  if (!floor) return;
  // Both redraw the open-area mask once.
  if (reveal != 0)
    floor->reveal_all();
  else
    floor->clear_revealed();
}

void implement_t::refresh_field(const std::set<gameid::UNIT_ID>& units) {
  seen_markers.clear();
  for (auto& [id, actor] : actors) {
    if (!actor) continue;
    actor->marker.marked = units.count(id) != 0 ? 1 : 0;
    actor->marker.update(*this);
  }
  refresh_markers();
}

}  // namespace sorvane::Interface
