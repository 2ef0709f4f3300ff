// Two enemies of one kind on a floor told apart in the battle log: when more than one living enemy
// of a record stands on the floor, each of them carries a letter after its name ("Cave bat A",
// "Cave bat B"). A letter, once given, stays with its enemy (and goes with the battle save); an enemy
// without one gets the first letter its kind does not use yet.
#pragma once

namespace sorvane::battle {

class system_t;

// Gives letters to the living enemies that need one: those of a record that more than one living
// enemy has, taken in id order. Past the 26th, an enemy stays without a letter.
void give_kind_letters(system_t& battle);

}  // namespace sorvane::battle
