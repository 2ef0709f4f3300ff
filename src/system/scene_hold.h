// Holds the scene still under the top-level menus: while the first menu is open the script menus
// are dimmed (their items at half brightness) and kept from input and view, the toolkit's menus of
// the scene are kept from input and view behind an input blocker, the help balloons are
// hidden and the sprite animations neither show nor play; when the last menu closes each of them
// that still lives gets back what it had, and the script menu that was current is current again.
#pragma once

void HoldSceneStill();
void ReleaseScene();
