// The device of D3DApplication as the frame's device: its loss check, the input poll, the scene's
// begin and end, the black clear and the present.
#pragma once

// Puts the device in the frame's slot; the stop gives the slot its null object back.
void StartFrameDevice();
void StopFrameDevice();
