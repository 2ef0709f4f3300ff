#include "camp/facilitator.h"

namespace sorvane::camp {

void facilitator_t::make_status_viewer(std::shared_ptr<base_viewer_t>&, system_t&) {}

void facilitator_t::make_money_viewer(std::shared_ptr<base_viewer_t>&, system_t&) {}

// The help balloon's panel comes with the camp's viewers; until then the camp runs without one.
void facilitator_t::make_balloon_viewer(std::shared_ptr<balloon_viewer_t>&, system_t&) {}

}  // namespace sorvane::camp
