/*
 * Supplies the default saving, naming, listing and overlap behaviour that derived floor objects
 * inherit or override. Names come from the record in force, while the saved race and the fallback
 * label use the base record.
 */
#include "battle/unit/object.h"

#include "battle/logic/placement.h"
#include "battle/system/system.h"
#include "data/object_names.h"

namespace sorvane::battle::unit {

object_t::object_t(system_t* owner, std::int32_t id, data::unit_record_t record)
    : owner_(owner), id_(id), base_record_(record), record_(record) {}

void object_t::save(vdl::writer_t& record) const {
  record.put_string("unit");
  record.put_int(id_);
  record.put_string("race");
  record.put_int(base_record_id());
}

bool object_t::relink(const id_map_t&) { return false; }

void object_t::sync_actor() {
  // The interface is reached through the battle, so an object without an owner has nowhere to
  // attach.
  if (!attachment || owner_ == nullptr) return;
  owner_->ui().attach_to_actor(id_, attachment);
}

std::string object_t::short_name() const { return data::battle_text(1, record_id(), 0).value_or(std::string()); }

// A nameless object with base record 12 is labelled "R(12)"; an empty base record gives "R(0)".
std::string object_t::label() const {
  std::string name = short_name();
  if (!name.empty()) return name;
  return "R(" + std::to_string(base_record_id()) + ")";
}

std::vector<list_entry_t> object_t::list_for(int kind, int arg) const {
  std::vector<list_entry_t> out;
  append_for(out, kind, arg);
  return out;
}

void object_t::append_for(std::vector<list_entry_t>& out, int kind, int) const {
  // The record is tested before its byte is read.
  if (record_ && (record_.at<std::uint8_t>(70) & 0x20) != 0 && can_do(kind)) out.push_back({record_.id(), 0, kind});
}

bool object_t::overlaps(const stratum::cell_rect_t& other) const { return logic::areas_overlap(area(), other); }

}  // namespace sorvane::battle::unit
