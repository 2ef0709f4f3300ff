// SpriteStudio cell-map files: the input is the ".ssce" XML; its cells are read and indexed by name.
#include <cstddef>
#include <cstdint>

#include "sprite/ss/project_cache.h"
#include "sprite/ss/ss_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto map = ParseSsCellMap(reinterpret_cast<const char*>(data), size);
  if (!map) return 0;
  for (const auto& cell : map->cells) map->cellIndex.try_emplace(articulated::shared::NameKey(cell->name), cell.get());
  for (const auto& cell : map->cells) (void)map->FindCell(articulated::shared::NameKey(cell->name));
  return 0;
}
