// Whether the game window is the active window, as the window system reports it (WM_ACTIVATE), and
// the pause of the frames while it is not, when the setting PauseInactive asks for it. The window
// starts active; a run without a window system's focus (headless) stays so unless its input file
// says otherwise.
#pragma once

bool MainWindowActive();

// WM_ACTIVATE: the window became the active window (true) or lost that (false). Losing it with
// PauseInactive set suspends the frames; getting it back lets them run again (unless Pause or a
// dialog holds them) and gives the scene core in front its resume delay.
void NoteWindowActivation(bool active);

// The frames stand still because the window is inactive.
bool InactivePause();

// The start: active and running.
void ResetWindowActivity();
