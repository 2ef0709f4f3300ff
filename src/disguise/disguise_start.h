// The disguise screens' start and stop: joined to the shell's messages and the frame at the start;
// at the stop a disguise still shown ends, the memo it could not write before is written and the
// fonts go.
#pragma once

void StartDisguiseScreens();
void StopDisguiseScreens();
