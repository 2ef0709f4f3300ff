// Entry point of the game. Start-up, the main loop and shutdown live in the shell (app).
#include <cstdio>
#include <cstring>

#include "core/log.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: ombrel [--game DIR] [--headless]\n");
      return 0;
    }
  }
  DebugPrintf("Product: %s", "ombrel_11_trial");
  return 0;
}
