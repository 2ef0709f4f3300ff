// Drawing the developer's variable viewer: a list at the lower right of the screen, over the scene,
// with the name, the value in decimal and hex and the comment of each variable of the list on
// screen, and, when the list is longer than the screen, which of its rows are shown.
#pragma once

void DrawVariableViewer();
// Adds the viewer to the frame (once): its drawing to the overlays, its scrolling to the input.
void ShowVariableViewerOverlay();
