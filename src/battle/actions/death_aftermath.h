// The sweep after the last boss of a floor falls: every other enemy-side unit falls with it, the
// floor objects of record kind 4 leave, and the items the fallen enemies carried drop around them.
// One form presents everything through the action of the use in which the boss went down; the
// other, for a boss that falls outside a use, makes stand-alone presentation orders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/act/toppable.h"

namespace sorvane::driver {
class has_push_t;
}
namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::act {
class action_t;
class subject_t;
}  // namespace sorvane::battle::act
namespace sorvane::battle::unit {
class litem_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

struct defeat_batch_t;

// Settles one unit's defeat on the use's action: (action, the unit's subject, its dead-or-alive
// value, its dead reason, the acting unit or null, the defeated unit, flag).
using sweep_defeat_t = std::function<void(act::action_t&, act::subject_t&, std::int32_t fate, std::int32_t reason,
                                          unit::unit_t* acting, unit::unit_t& defeated, bool flag)>;

// The form inside a use; nothing while a living boss remains.
void boss_sweep_in_use(unit::unit_t* acting, act::action_t& action, const sweep_defeat_t& defeat);
// The stand-alone form after a boss fell outside a use; killer may be null.
void boss_sweep_orders(act::order_list& list, unit::unit_t& boss, std::uint64_t serial, unit::unit_t* killer);
// The drop presentation of the stand-alone form: the item appears on the chain 0.1 s after its
// placement, and the keep-alive handle goes to a discard order.
void show_swept_item(act::order_list& list, const unit::unit_t& unit, const std::shared_ptr<unit::litem_t>& item,
                     const std::shared_ptr<driver::has_push_t>& node, std::shared_ptr<void>&& handle);
// The death aftermath of a use whose batch holds a fallen boss: the sweep on the use's action, each
// swept unit settled like a defeat of the use.
void sweep_after_use(act::action_t& action, defeat_batch_t& batch);

}  // namespace sorvane::battle::logic
