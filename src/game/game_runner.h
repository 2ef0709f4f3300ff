// The whole program: parses the options, starts the shell and then the subsystems in their order,
// runs the main loop and shuts everything down in reverse. Returns the process's exit code.
#pragma once

int RunGame(int argc, char** argv);
