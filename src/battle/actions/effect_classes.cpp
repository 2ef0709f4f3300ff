#include "battle/actions/effect_classes.h"

namespace sorvane::battle::logic {

bool hit_t::compute(act::subject_t& /*subject*/, target_t& /*target*/) { return true; }

bool hit_t::is_hit(target_t& /*target*/) { return true; }

}  // namespace sorvane::battle::logic
