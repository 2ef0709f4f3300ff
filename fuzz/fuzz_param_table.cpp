// The parameter table "btParam": any bytes as the data file, indexed by the table; every entry the
// document names (and a few ids it does not) is read as the battle reads it: its numbers, its
// "deliverable" steps at every level index, whose weights are positive and add up to the total.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/param_table.h"
#include "data_file_input.h"
#include "vlib/vdl_node.h"

namespace {

void read_entry(std::int32_t id) {
  const vdl::node_t& entry = sorvane::data::find_param(id);
  for (const char* key : {"area-ratio", "deliverable", "usage-rate", "life"})
    (void)sorvane::data::param_double(entry, key, 0.5);
  const int steps = static_cast<int>(sorvane::data::param_deliverable_count(entry));
  for (int level = -1; level <= steps + 1; ++level) {
    const sorvane::data::weighted_list_t list = sorvane::data::param_deliverable(entry, level);
    double total = 0.0;
    for (const sorvane::data::weighted_entry_t& e : list.entries) {
      if (!(e.weight > 0.0) || e.id == 0) std::abort();
      total += e.weight;
    }
    if (total != list.total) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::serve_data_files(data, size);
  sorvane::data::destroy_param_table();
  for (const std::int32_t id : {0, 1, -1, 12345}) read_entry(id);
  vdl::node_t root;
  if (vdl::parse(root, data, size) && root.is_object()) {
    for (const vdl::member_t& member : root.members()) {
      std::int32_t id = 0;
      const char* first = member.name.data();
      if (!member.name.empty() && member.name.front() == '+') ++first;
      std::from_chars(first, member.name.data() + member.name.size(), id);
      read_entry(id);
    }
  }
  sorvane::data::destroy_param_table();
  return 0;
}
