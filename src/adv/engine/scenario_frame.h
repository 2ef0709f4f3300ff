// The scenario's part of every frame: the screen stays black until the script engine holds a frame,
// a playing movie takes the whole frame, and a requested save thumbnail is captured after the
// drawing (unless a top-level menu lies over the page: the capture then waits).
#pragma once

// Puts the scenario's part in the frame's slot; the stop gives the slot its null object back.
void StartScenarioFrame();
void StopScenarioFrame();
