#include "battle/view/battle_layer_maker.h"

#include "battle/system/later_hooks.h"
#include "battle/view/layer_implement.h"
#include "stratum/scenery.h"

namespace sorvane::battle {
namespace {

// The floor's scenery request: its art set dressed onto the grid in the layer running the request.
// A floor without a name has no scenery to load.
void load_floor_scenery(floor_model_request_t& request) {
  view::implement_t* layer = view::implement_t::loading();
  if (!layer || request.name.empty()) return;
  const stratum::seed_t seed(request.seeds[0], request.seeds[1], request.seeds[2], request.seeds[3]);
  layer->load_floor(request.grid, seed, request.ver, stratum::normalize_path(request.name));
}

}  // namespace

std::unique_ptr<layer_3d_t> make_battle_layer_3d() {
  setup_hooks().load_floor_model = load_floor_scenery;
  return std::make_unique<view::implement_t>();
}

}  // namespace sorvane::battle
