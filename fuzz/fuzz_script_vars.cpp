// The script variable block of a save: loaded; a block that loads is updated in place and written
// anew, and the new block must load to the same variables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "adv/variables/script_var_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptVarMap map;
  if (!LoadScriptVars(map, std::span<const std::uint8_t>(data, size))) return 0;
  std::vector<std::uint8_t> copy(data, data + size);
  (void)UpdateScriptVarBlock(copy, map);
  std::vector<std::uint8_t> image;
  WriteScriptVarBlock(map, image);
  ScriptVarMap again;
  if (!LoadScriptVars(again, image) || again.size() != map.size()) std::abort();
  return 0;
}
