// Puts the rules engine's own steps into the slots through which an action use reaches them: the
// defeat handling of a fallen unit's class (the settlement, the player's battle result, a valet's
// departure; a user that fell in its own use has the first target it met as the cause), the acting
// unit's defeat check, the reward listeners of an enemy that leaves the field, and the presentation of a
// target's pending stat changes (what its conditions became since the use began).
#pragma once

namespace sorvane::battle::logic {

void install_defeat_rules();

}  // namespace sorvane::battle::logic
