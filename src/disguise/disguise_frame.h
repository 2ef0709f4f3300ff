// The frame while a disguise is shown: it takes the whole frame from the game (which stands still),
// reads the keys and the pointer for the notepad and the question, and draws the disguise over the
// cleared screen.
#pragma once

class TDISGUISE;

// Runs the frame while a disguise exists; false when none does (the game's own frame runs).
bool RunDisguiseFrame(double dt);
// Draws the disguise as the frame shows it now: the caret's blink, the notepad's open drop-down.
void DrawDisguiseAsShown(const TDISGUISE& disguise);
// A disguise has ended: the system pointer goes back as it was and the input pressed meanwhile does
// not reach the game.
void DisguiseFrameEnded();
