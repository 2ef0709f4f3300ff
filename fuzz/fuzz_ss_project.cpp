// SpriteStudio project files: the input is the ".sspj" XML; its settings and name lists are read and
// each listed pack's and cell map's path is formed.
#include <cstddef>
#include <cstdint>

#include "sprite/ss/ss_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto project = ParseSsProject(reinterpret_cast<const char*>(data), size);
  if (!project) return 0;
  project->projectFolder = "articulated\\";
  for (std::size_t i = 0; i <= project->animepackNames.size(); ++i) (void)project->AnimePackPath(i);
  for (std::size_t i = 0; i <= project->cellmapNames.size(); ++i) (void)project->CellMapPath(i);
  return 0;
}
