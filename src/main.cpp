// Entry point of the game.
#include "game/game_runner.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
