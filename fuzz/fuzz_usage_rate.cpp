// The usage rates of "btParam": a document whose entries' "usage-rate" objects are read member by
// member as the AI's usage-rate check reads them, each by every index up to past its end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "battle/logic/area_distances.h"
#include "vlib/vdl_node.h"

namespace {

constexpr std::string_view members[] = {"life", "distance", "friendly-unit", "trap", "ignited-trap"};

void read_rates(const vdl::node_t& usage) {
  for (const std::string_view name : members)
    for (std::size_t index = 0; index < 12; ++index)
      (void)sorvane::battle::logic::usage_member(usage, name, index, 0.0);
  for (const std::string_view name : members)
    (void)sorvane::battle::logic::usage_member(usage, name, static_cast<std::size_t>(-1), 1.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vdl::node_t root;
  if (!vdl::parse(root, data, size)) return 0;
  read_rates(root);
  if (!root.is_object()) return 0;
  for (const vdl::member_t& member : root.members()) {
    const vdl::node_t& entry = member.node;
    if (const vdl::node_t* usage = entry.is_object() ? entry.find("usage-rate") : nullptr) read_rates(*usage);
  }
  return 0;
}
