// Joins the system screens to the parts of the game they ask about beyond the shell: whether the
// quick slot holds a save (the message window's quick-load button), the time left of the voice
// that speaks after the quit question, the window that vanishes while that voice ends, and the
// scene held still under the menus.
#pragma once

// Called by the system screens' installation, after it filled in their services.
void InstallSystemLinks();
void RemoveSystemLinks();
