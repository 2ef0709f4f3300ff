// Fuzz target for the battle's saved records: any bytes are read as an enemy's "npc" document, whose
// level record, written again, reads back the same; a document whose root is an object is also read
// as the saved record of a unit and of a floor object, which either make nothing or make an object
// that saves again, and as a floor-identity record, which written again reads back the same; so is
// the object a battle document keeps under "stratum".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/system/document_access.h"
#include "battle/system/floor_entry.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit_records.h"
#include "core/log.h"

namespace {

bool same_record(const sorvane::battle::unit::enemy_level_record_t& a,
                 const sorvane::battle::unit::enemy_level_record_t& b) {
  return a.level == b.level && a.best_level == b.best_level && a.base_level == b.base_level &&
         std::memcmp(&a.hp, &b.hp, sizeof a.hp) == 0 && a.items.size() == b.items.size() &&
         a.has_money == b.has_money && (!a.has_money || a.money == b.money) && a.override_id == b.override_id &&
         a.conditions.size() == b.conditions.size();
}

// A floor-identity record read from the object, written again, reads back the same.
void check_stratum_source(const vdl::node_t& object) {
  const sorvane::battle::stratum_source_t source = sorvane::battle::read_stratum_source(object);
  vdl::writer_t source_out;
  sorvane::battle::save_stratum_source(source_out, source);
  vdl::node_t back;
  if (!vdl::parse_blob(back, source_out.close())) std::abort();
  const sorvane::battle::stratum_source_t reread = sorvane::battle::read_stratum_source(back);
  if (reread.type != source.type || reread.ver != source.ver || reread.name != source.name ||
      (source.type == 1 && reread.rank != source.rank) ||
      (source.type == 2 && (reread.x != source.x || reread.z != source.z)))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (SetDebugLog(false), true);
  (void)quiet;
  const std::vector<std::uint8_t> bytes(data, data + size);

  sorvane::battle::unit::enemy_level_record_t record;
  sorvane::battle::unit::decode_npc(record, bytes);
  sorvane::battle::unit::enemy_level_record_t again;
  sorvane::battle::unit::decode_npc(again, sorvane::battle::unit::encode_npc(record));
  if (!same_record(record, again)) std::abort();

  vdl::node_t root;
  if (!vdl::parse_blob(root, std::vector<std::uint8_t>(bytes)) || !root.is_object()) return 0;
  static const std::shared_ptr<sorvane::battle::system_t> battle = sorvane::battle::make_battle(true, false);
  if (const auto unit = sorvane::battle::unit::load_unit(*battle, root).unit) {
    vdl::writer_t out;
    unit->save(out);
    out.close();
    unit->label();
  }
  if (const auto lower = sorvane::battle::unit::load_lower(*battle, root).lower) {
    vdl::writer_t out;
    lower->save(out);
    out.close();
  }
  check_stratum_source(root);
  if (const vdl::node_t* stratum = sorvane::battle::find_stratum(root)) check_stratum_source(*stratum);
  return 0;
}
