#include "battle/services/item_entry_points.h"

#include "core/not_built_notice.h"

namespace sorvane::battle {
namespace {

NotBuiltNotice& notice() {
  static NotBuiltNotice item_operations{"battle item operations"};
  return item_operations;
}

}  // namespace

bool io_item_check(system_t&, std::int32_t) { return notice().Answer(false); }

bool io_item_command(system_t&, std::int32_t, prepared_item_action_t&) { return notice().Answer(false); }

}  // namespace sorvane::battle
