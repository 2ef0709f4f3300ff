// The marker record of an actor: whether the unit shows on the battle's radar and field markers.
// A marker shows when the presentation marked the unit and no hider holds it back, or otherwise when
// the interface's display flags allow its kind; kind 13 always shows. Markers of kinds 1 to 6 that
// were shown once count as seen, and the interface remembers the seen units across saves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/actor_informer.h"
#include "stratum/horizontal.h"

namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::Interface {

class implement_t;

// The program-wide marker-blind switch: while it is on, marked units follow the display flags like
// unmarked ones. Off at start.
bool& marker_blind_switch();

// The bit of the display flags that lets an unmarked marker of the kind show; 0 for kinds without
// one.
std::uint8_t marker_kind_bit(std::int32_t kind);

class marker_t {
 public:
  // The kind of an object's record (its btActor flag 0x10), and the kind that always shows.
  static constexpr std::int32_t object_kind = 3;
  static constexpr std::int32_t always_kind = 13;
  // The room before the first placement.
  static constexpr std::int32_t unplaced_room = -2;

  marker_t(std::int32_t kind, gameid::UNIT_ID unit, const data::actor_record_t& record);

  // The unit stands on the cell; its room is found again only when the cell changed.
  void place(const stratum::stratum_t* floor, horizontal_t<int> at);
  // Changes the kind; leaving kinds 1 to 6 also forgets that the marker was seen. Answers the kind.
  std::int32_t set_kind(implement_t& impl, std::int32_t new_kind);
  // Decides `shown` from the kind, the seen and marked flags, the hiders, the blind switch and the
  // interface's display flags.
  void update(implement_t& impl);
  // The marker stays hidden while the handle lives (an empty or expired handle changes nothing).
  void hide_with(implement_t& impl, const std::shared_ptr<void>& handle);
  // The radar leaves the unit out while the handle lives (an empty or expired handle changes
  // nothing); `shown` is not decided again.
  void radar_hold(const std::shared_ptr<void>& handle);
  // The actor was lit at once (or its marker reset): not shown; kind 13 counts as seen, any other
  // kind forgets it.
  void on_ignite(implement_t& impl);
  // True when no radar hold lives (expired holds are dropped from the back first): only then may
  // the radar draw the unit.
  bool radar_free();

  // The room index of the cell: the floor cell's room number - 1 below the floor's room count,
  // else -1 (also off the grid or without a floor).
  static std::int32_t room_at(const stratum::stratum_t* floor, horizontal_t<int> cell);

  std::int32_t base_kind;
  std::int32_t kind;
  std::uint8_t shown = 0;
  std::uint8_t marked = 0;
  std::uint8_t seen;
  std::vector<std::weak_ptr<void>> hiders;
  std::vector<std::weak_ptr<void>> radar_holds;
  horizontal_t<int> cell;
  std::int32_t room = unplaced_room;
  gameid::UNIT_ID unit;

 private:
  void forget_seen(implement_t& impl);
};

}  // namespace sorvane::Interface
