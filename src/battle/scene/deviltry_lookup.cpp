/*
 * Wraps the deviltry table's raw lookup by id in the typed record view.
 */
#include "battle/scene/deviltry_lookup.h"

#include "data/record_tables.h"

namespace sorvane::battle {

data::deviltry_record_t find_deviltry_by_id(std::int32_t id) {
  return data::deviltry_record_t(data::record_table(data::table_id::deviltry).find(id));
}

}  // namespace sorvane::battle
