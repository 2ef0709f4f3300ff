// Fuzz target for the battle state document: any bytes that parse into an object are loaded into a
// fresh battle, which either refuses them (no floor to rebuild) or comes back whole and saves again;
// the saved document loads again into another fresh battle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/system/system.h"
#include "core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (SetDebugLog(false), true);
  (void)quiet;
  vdl::node_t root;
  if (!vdl::parse_blob(root, std::vector<std::uint8_t>(data, data + size)) || !root.is_object()) return 0;
  const std::shared_ptr<sorvane::battle::system_t> battle = sorvane::battle::make_battle(true, false);
  if (!battle->load(root)) return 0;
  vdl::writer_t out;
  if (!battle->save(out)) std::abort();
  vdl::node_t again;
  if (!vdl::parse_blob(again, out.close()) || !again.is_object()) std::abort();
  const std::shared_ptr<sorvane::battle::system_t> second = sorvane::battle::make_battle(true, false);
  if (!second->load(again)) std::abort();
  return 0;
}
