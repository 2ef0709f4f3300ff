// SpriteStudio animation-pack files: the input is the ".ssae" XML. The pack is completed as the
// project cache does (over one cell map of a few cells in place of every listed one), and each
// animation's parts are built, evaluated at frames inside and around it, and projected.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sprite/ss/part_block.h"
#include "sprite/ss/project_cache.h"
#include "sprite/ss/ss_loader.h"

namespace {

const SsCellMap& Cells() {
  static const SsCellMap* map = [] {
    auto* m = new SsCellMap;
    for (const char* name : {"0", "1", "7", "c", "head", "body", "arm", "leg", "flash"}) {
      auto cell = std::make_unique<SsCell>();
      cell->name = name;
      cell->size = {16, 16};
      cell->rotated = name[0] == '1';
      m->cellIndex.try_emplace(articulated::shared::NameKey(name), cell.get());
      m->cells.push_back(std::move(cell));
    }
    m->uFactor = m->vFactor = 1.0f / 64;
    return m;
  }();
  return *map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pack = ParseSsAnimePack(reinterpret_cast<const char*>(data), size);
  if (!pack) return 0;
  articulated::shared::CompletePack(*pack, {});
  pack->cellMaps.assign(pack->cellmapNames.size() + 1, &Cells());
  articulated::FigurePlacement placement;
  D3DXMatrixIdentity(&placement.world);
  for (const auto& animation : pack->animeList) {
    articulated::PartBlock block;
    block.BuildStates(animation.get());
    const long long last = std::clamp(animation->settings.frameCount, -1000000, 1000000);
    for (long long frame : {-1LL, 0LL, 1LL, last / 2, last - 1, last}) {
      block.Evaluate(*pack, *animation, static_cast<int>(frame));
      block.Project(placement);
      placement.mode3D = !placement.mode3D;
    }
  }
  return 0;
}
