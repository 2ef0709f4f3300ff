// The family tables of the script function set, and the whole set looked up by name or walked in
// the order of registration.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "script/bindings/run_binding.h"

namespace sorvane::script {

BindingFamily VariableFunctions();       // script variables, global variables, includes
BindingFamily ScenarioFunctions();       // text, waits, choices, save points, lottery
BindingFamily PictureFunctions();        // pictures, layers, Live2D, links
BindingFamily SoundFunctions();          // music, sounds, voices, movies
BindingFamily ScreenFunctions();         // screen, system flags, save menus, game files
BindingFamily TextMetricFunctions();     // message text metrics, choice menu settings
BindingFamily TitleFunctions();          // user icons, the title screen
BindingFamily SceneOnlineFunctions();    // 3D scene, staff roll, online service, debug
BindingFamily GameVariableFunctions();   // switches, effect test, game variables
BindingFamily PlayerFunctions();         // resets, status tests, the player
BindingFamily ValetFunctions();          // valets, party
BindingFamily YoukonFunctions();         // youkon, youriki, shortcuts
BindingFamily ItemSelectionFunctions();  // the item selection
BindingFamily ItemListFunctions();       // item lists
BindingFamily FloorFunctions();          // floors, battle start
BindingFamily BattleSetupFunctions();    // battle set-up, pop-ups, camera
BindingFamily BattleRunFunctions();      // battle run, results, guide

// Every family, in the order above.
std::vector<BindingFamily> AllBindingFamilies();
// The entry of the script function `name`, null when there is none.
const BindingEntry* FindBinding(std::string_view name);
// Every entry, sorted by the rows' places in the registration.
std::span<const BindingEntry* const> BindingsInRegistrationOrder();

}  // namespace sorvane::script
