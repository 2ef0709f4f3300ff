#include "battle/logic/presentation_hooks.h"

namespace sorvane::battle::logic {

presentation_hooks_t& presentation_hooks() {
  static presentation_hooks_t hooks;
  return hooks;
}

}  // namespace sorvane::battle::logic
