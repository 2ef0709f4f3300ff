// The placement record the AI builds for one NPC turn and consults while it chooses an action: the
// unit being planned for and the object it aims at, two position triples the AI fills, the dungeon
// memory of the player's and the valets' marks, and the answers whether an action record may be
// used and whether the watched unit is close enough to its aim. Made per turn, dropped with it.
#pragma once

#include <cstdint>
#include <memory>

#include "data/state/dungeon.h"
#include "stratum/grid.h"

namespace sorvane::data {
class skill_record_t;
}
namespace sorvane::battle::unit {
class object_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

class warpable_t;

// Two coordinates and a number; unset until the AI fills it.
struct warp_triple_t {
  std::int32_t x = static_cast<std::int32_t>(0x80000000u);
  std::int32_t y = static_cast<std::int32_t>(0x80000000u);
  std::int32_t number = -1;
};

// The locate object a record shares: what the AI aims at, whom it plans for and the record.
struct warp_locate_t {
  std::weak_ptr<unit::object_t> aim;
  std::weak_ptr<unit::unit_t> watched;
  const warpable_t* record = nullptr;
};

class warpable_t : public stratum::cell_rect_t {
 public:
  // The record as made: triples unset, the dungeon memory linked (made when missing), no aim, no
  // watched unit, unrestricted, without a locate object.
  warpable_t();
  // The record of a placement bound to an order position (the valet AI's), with which a warp is in
  // progress: the first triple is where the moving unit stands and faces, the second the order
  // position (its cell and value); the source unit, whose order it is, is the aim and the moving unit
  // the watched one; the record filter applies and the locate object is used.
  warpable_t(const std::shared_ptr<unit::unit_t>& source, const std::shared_ptr<unit::unit_t>& moving,
             stratum::grid_no order_cell, std::int32_t order_value);
  ~warpable_t() override;
  warpable_t(const warpable_t&) = delete;
  warpable_t& operator=(const warpable_t&) = delete;

  bool has_locate() const { return has_locate_flag; }
  // Empty without the has-locate flag; else the shared locate object, made again only once every
  // holder let go of it.
  std::shared_ptr<warp_locate_t> locate();
  // Unrestricted: every record; else the record must be AI-usable (flags80 bit 5) and not barred
  // (flags77 bit 1).
  bool allows(const unit::unit_t& unit, const data::skill_record_t& record) const;
  // The watched unit when it lives and is the given unit, else null.
  std::shared_ptr<unit::unit_t> watched_unit(const unit::unit_t& unit) const;
  // Whether the watched unit may act on its aim's mark now (the unrestricted flag is not read).
  bool in_reach(unit::unit_t& unit) const;

  warp_triple_t first;
  warp_triple_t second;
  data::dung2_t* marks;
  std::weak_ptr<unit::object_t> aim;
  std::weak_ptr<unit::unit_t> watched;
  std::weak_ptr<warp_locate_t> locate_object;
  bool unrestricted = true;
  bool has_locate_flag = false;
};

// Within three cells on both axes (first cells) and free of conditions 0x24000003, 0x24000006 and
// 0x24000007.
bool close_and_free(const unit::unit_t& unit, const unit::object_t& aim);

}  // namespace sorvane::battle::logic
