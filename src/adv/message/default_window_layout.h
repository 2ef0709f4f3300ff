// The layout a message window has while it has no frame.
#pragma once

// Writes the default layout into the current record when it is not laid out yet: the lower window
// on the bottom of the game rectangle, the upper one above it, the text block centred.
void WriteDefaultWindowLayout();
