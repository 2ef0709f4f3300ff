/*
 * Passes a floor's scenery request to the layer whose load_model() is running; outside such a
 * call, or with an empty name, it does nothing.
 */
#include "battle/system/floor_model_request.h"
#include "battle/view/layer_implement.h"
#include "stratum/scenery.h"

namespace sorvane::battle {

void load_floor_model(const floor_model_request_t& request) {
  view::implement_t* layer = view::implement_t::loading();
  if (!layer || request.name.empty()) return;
  const stratum::seed_t seed(request.seeds[0], request.seeds[1], request.seeds[2], request.seeds[3]);
  stratum::stratum_t grid = request.grid;  // a handle on the same floor
  layer->load_floor(grid, seed, request.ver, stratum::normalize_path(request.name));
}

}  // namespace sorvane::battle
