// Data-language documents: parsed, then every node of the tree visited and its value read.
#include <cstddef>
#include <cstdint>

#include "vlib/vdl_node.h"
#include "vlib/vdl_value.h"

namespace {

// Elements and member nodes are followed alike. The root is depth 0, so levels 0 to 64 are read
// and deeper ones are left out, which bounds the stack on deeply nested input. All five
// conversions are tried whatever the value's type.
void Visit(const vdl::node_t& node, int depth) {
  if (depth > 64) return;
  const vdl::value_t value = node.value();
  (void)vdl::as_int64(value);
  (void)vdl::as_double(value);
  (void)vdl::as_bool(value);
  (void)vdl::as_string(value);
  (void)vdl::as_binary(value);
  if (node.is_array())
    for (const vdl::node_t& e : node.elements()) Visit(e, depth + 1);
  if (node.is_object()) {
    for (const vdl::member_t& m : node.members()) {
      (void)node.find(m.name);
      Visit(m.node, depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vdl::node_t root;
  if (vdl::parse(root, data, size)) Visit(root, 0);
  return 0;
}
