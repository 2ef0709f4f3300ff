/*
 * Collects the skills that a party shape earns from the deviltry table and caches the result per
 * shape. Building one can also write to the loaded table, since a record marked as default gets
 * its skill entry filled in there. The lists are sorted at the end, and deviltry_info() hands the
 * result out as a shared const object.
 */
#include "data/deviltry.h"

#include <algorithm>
#include <climits>
#include <map>

#include "data/record_tables.h"

namespace sorvane::info {

devilinf_t::devilinf_t(int party, int valets) : party_size(party), valet_count(valets) {
  using namespace sorvane::data;
  record_table_t& table = record_table(table_id::deviltry);
  std::uint8_t* records = table.mutable_begin();
  for (std::size_t i = 0; i < table.count(); ++i) {
    std::uint8_t* raw = records + i * table.record_size();
    const deviltry_record_t record(raw);
    // Both counts must reach the requirement: 3 is met by a party of 4 with 3 valets, but not with
    // 2.
    if (record.requirement() > valets || record.requirement() > party) continue;
    const skill_record_t skill = find_skill_record_by_id(record.id());
    if (!skill) continue;
    if (record.default_flag() != 0) {
      // Filled in once; the loaded record keeps it until the table is read again.
      raw[field_offset(deviltry_record_t::fields, "default")] = 0;
      std::uint8_t* entry = raw + field_offset(deviltry_record_t::fields, "skill");
      write_le<std::int32_t>(entry, record.id());
      write_le<std::int16_t>(entry + 4, 0);
      write_le<std::int16_t>(entry + 6, 32767);
      write_le<float>(entry + 8, 1.0f);
    }
    skills.push_back({record.entry(), true});
    if (skill.deviltry_value() > 0) levels.emplace_back(skill.deviltry_value(), record.requirement());
  }
  // Pairs sort by value first, so the last one holds the highest value, which party_count_value()
  // returns.
  std::sort(levels.begin(), levels.end());
  auto row_of = [](const skill_ref_t& ref) {
    const skill_record_t skill = find_skill_record_by_id(read_skill_entry(ref.entry).skill);
    // An entry whose skill is not found sorts last.
    return skill ? skill.row() : INT_MAX;
  };
  std::stable_sort(skills.begin(), skills.end(),
                   [&row_of](const skill_ref_t& a, const skill_ref_t& b) { return row_of(a) < row_of(b); });
}

}  // namespace sorvane::info

namespace sorvane::data {
namespace {

std::map<std::uint32_t, std::shared_ptr<const info::devilinf_t>>& deviltry_cache() {
  static std::map<std::uint32_t, std::shared_ptr<const info::devilinf_t>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const info::devilinf_t> deviltry_info(int party_size, int valet_count) {
  party_size = std::max(party_size, 0);
  valet_count = std::max(valet_count, 0);
  // Valets go in the high half and the party size in the low: 2 valets and a party of 4 give
  // 0x00020004.
  const std::uint32_t key =
      (static_cast<std::uint32_t>(valet_count) << 16) | (static_cast<std::uint32_t>(party_size) & 0xFFFF);
  auto& cache = deviltry_cache();
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, std::make_shared<const info::devilinf_t>(party_size, valet_count)).first;
  return it->second;
}

// Objects already handed out live on through their holders' shared pointers.
void clear_deviltry_cache() { deviltry_cache().clear(); }

}  // namespace sorvane::data
