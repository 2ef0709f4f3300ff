// The scenario's part of the program's start-up: after the devices, the script engine starts and
// the first script runs.
#pragma once

// The script the game enters first, at the label "top".
inline constexpr const char* kFirstScript = "trial";

// Fills the scenario's script operations, lets the frame draw the top process while the engine
// holds a frame, resets the game as a restart does (which starts the script engine: one Lua state,
// "_global", the registered functions, reload() and, on the first start, init()), then executes
// "trial" at "top". True when that entry succeeded.
bool StartScenario();
// The scenario's part of the program's end, while the device and the mixer still live: a movie
// still playing stops, the last voices are written to the settings, the script engine shuts down,
// the scenario's screen is released and the shell's window commands go back to the null object.
void StopScenario();
