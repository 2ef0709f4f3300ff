// Joins the system screens (top-level menus, message boxes, the system menu and its flows) to the
// game: the window commands reach the flows, and the screens reach the device, the sounds and the
// scenario.
#pragma once

// headless: no system dialog can be shown (its answer is the box's first button).
void InstallSystemScreens(bool headless);
void RemoveSystemScreens();
