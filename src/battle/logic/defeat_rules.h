// Puts the defeat settlement into the slots through which an action use reaches it: the defeat
// handling of a fallen unit's class and the reward listeners of an enemy that leaves the field.
#pragma once

namespace sorvane::battle::logic {

void install_defeat_rules();

}  // namespace sorvane::battle::logic
