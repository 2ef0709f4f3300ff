// The orders' forms of the range effects: each takes the entries of one order record and hands
// them to the interface's range_effect or range_effect_one.
#include "battle/services/interface.h"

namespace sorvane::Interface {

// The other single-target forms end here. Only the area of the source is passed on and its unit is
// dropped, while the target gives both.
node_ptr interface_t::range_effect_hit(int kind, const unit_area_t& source, const unit_area_t& target) {
  return range_effect_one(kind, source.area, target.unit, target.area);
}

node_ptr interface_t::range_effect_modify(int kind, const unit_area_t& source, const unit_area_t& target) {
  return range_effect_hit(kind, source, target);
}

node_ptr interface_t::range_effect_singly(int kind, const unit_area_t& source, const unit_area_t& target) {
  return range_effect_hit(kind, source, target);
}

// Splits the targets into two parallel vectors in which index i of each belongs to target i, so
// both must grow together. An empty list still makes the call, with two empty vectors.
node_ptr interface_t::range_effect_list(int kind, const unit_area_t& source, const std::vector<unit_area_t>& targets) {
  std::vector<std::int32_t> units;
  std::vector<stratum::cell_rect_t> areas;
  units.reserve(targets.size());
  areas.reserve(targets.size());
  for (const unit_area_t& target : targets) {
    units.push_back(target.unit);
    areas.push_back(target.area);
  }
  return range_effect(kind, source.area, units, areas);
}

// The one entry serves as source and target, so both areas are the same rectangle.
node_ptr interface_t::range_effect_inline(int kind, const unit_area_t& entry) {
  return range_effect_hit(kind, entry, entry);
}

node_ptr interface_t::range_effect_add(int kind, const unit_area_t& entry) { return range_effect_inline(kind, entry); }

node_ptr interface_t::range_effect_record(int kind, const unit_area_t& entry) {
  return range_effect_inline(kind, entry);
}

// Kind 45 is fixed here, so the caller gives only the entry.
node_ptr interface_t::range_effect_45(const unit_area_t& entry) { return range_effect_inline(45, entry); }

}  // namespace sorvane::Interface
