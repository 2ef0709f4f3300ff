// Joins the system screens (top-level menus, message boxes, the system menu and its flows) to the
// game: the cores' host and notification, and the SDL window for the system dialog; then starts the
// screens (system_screens_start.h).
#pragma once

// headless: no system dialog can be shown (its answer is the box's first button).
void InstallSystemScreens(bool headless);
void RemoveSystemScreens();
