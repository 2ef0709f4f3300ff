/*
 * Writes floor items, traps and plain floor objects to saved records, names them, and builds them
 * again on loading. Each class saves its base part first and then adds its own keys, leaving out
 * values that equal a default. load_lower reads by key and fills in those same defaults, so the
 * two sides must change together.
 */
#include "battle/unit/lower.h"

#include "battle/system/system.h"
#include "battle/unit/unit_factories.h"
#include "data/items/item_names.h"
#include "data/record_tables.h"

namespace sorvane::battle::unit {

void lower_t::save(vdl::writer_t& record) const {
  object_t::save(record);
  record.put_string("x");
  record.put_int(x);
  record.put_string("z");
  record.put_int(z);
}

void litem_t::save(vdl::writer_t& record) const {
  lower_t::save(record);
  // An empty item writes no key, and the loader then leaves the item as it was made.
  if (item.id() == 0) return;
  vdl::writer_t values = record.begin_keyed_array("item");
  item.encode(values);
}

std::string litem_t::short_name() const { return std::string(data::item_name(item, false).view()); }
std::string litem_t::full_name() const { return std::string(data::name_parts(item, true).view()); }
std::string litem_t::label() const { return std::string(data::long_name(item).view()); }

ltrap_t::fields_t ltrap_t::fresh_fields(const data::unit_record_t& record, std::int32_t no) {
  fields_t fields;
  fields.no = no;
  // Without a record only the number is set; the trap is not hidden and has unlimited uses.
  if (!record) return fields;
  fields.ext = (record.at<std::uint8_t>(71) & 0x01) != 0;
  fields.rem = record.at<std::int32_t>(20) == 5 ? record.at<std::int32_t>(40) : unlimited;
  return fields;
}

ltrap_t::ltrap_t(system_t* owner, std::int32_t id, data::unit_record_t record, int x, int z, std::int32_t no)
    : lower_t(owner, id, record, x, z) {
  const fields_t fields = fresh_fields(record, no);
  ext = fields.ext;
  rem = fields.rem;
  // The parameter hides the field of the same name, so this-> is needed.
  this->no = fields.no;
}

void ltrap_t::save(vdl::writer_t& record) const {
  lower_t::save(record);
  if (no != 0) {
    record.put_string("no");
    record.put_int(no);
  }
  if (ext) {
    record.put_string("ext");
    record.put_tag(3);
  }
  if (rem != unlimited) {
    record.put_string("rem");
    record.put_int(rem);
  }
}

std::string ltrap_t::full_name() const {
  // Only a limited trap shows its count, such as "(2)" after the name when two uses remain.
  if (rem == unlimited) return short_name();
  return short_name() + "(" + std::to_string(rem) + ")";
}

loaded_lower_t load_lower(system_t& battle, const vdl::node_t& record) {
  const std::int32_t race = record["race"].value().get_int(0);
  const data::unit_record_t unit = data::find_unit_record(race);
  // Checked before an object id is requested, so a record that cannot be loaded uses none up.
  if (!unit || unit.id() != race) return {};
  const std::int32_t saved_id = record["unit"].value().get_int(0);
  const int x = record["x"].value().get_int(0);
  const int z = record["z"].value().get_int(0);
  // The object gets a new id; the saved one is only returned, so that references to it can be
  // mapped.
  const std::int32_t id = battle.next_object_id();
  const std::int32_t kind = unit.kind();
  // Kinds 6 to 11 become items, 3 to 5 traps, and the others plain lowers.
  if (kind >= 6 && kind <= 11) {
    item_make_t make{&battle, id, unit, {}, x, z};
    if (const vdl::node_t& values = record["item"]; values.is_array()) make.item.decode(values);
    return {make_item(make), saved_id};
  }
  lower_make_t make{&battle, id, unit, x, z, {}};
  if (kind >= 3 && kind <= 5) {
    make.trap.no = record["no"].value().get_int(0);
    make.trap.ext = record["ext"].value().get_bool(false);
    // Taken from the save and not from the unit record, so a partly used trap keeps its remaining
    // count.
    make.trap.rem = record["rem"].value().get_int(ltrap_t::unlimited);
    return {make_trap(make), saved_id};
  }
  return {make_lower(make), saved_id};
}

}  // namespace sorvane::battle::unit
