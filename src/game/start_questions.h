// The questions a start asks once the device and the system screens exist, as the game's own
// message boxes, one after the other, the game standing still below them: after a run that did not
// end cleanly, whether to go on in safe mode (the display settings are back at their defaults;
// cancelling ends the program), and, while the player has not yet said whether the game may use
// the network and a service address is set, that question (the answer is kept in the settings and
// the online client follows it).
#pragma once

void AskStartQuestions(bool previous_run_crashed);
