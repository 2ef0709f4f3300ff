// Drawing the developer's variable viewer: a list at the lower right of the screen, over the scene,
// with the name, the value in decimal and hex and the comment of each variable of the list.
#pragma once

void DrawVariableViewer();
// Adds the viewer to the frame's overlays (once).
void ShowVariableViewerOverlay();
