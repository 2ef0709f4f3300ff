// floor_dump: prints the generated floor of a seed (the plan, then the grid).
//   usage: floor_dump <seed number> [floor number]
// Without a data folder the built-in generator parameters are used.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "stratum/floor_dump.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: floor_dump <seed number> [floor number]\n";
    return 2;
  }
  char* end = nullptr;
  const unsigned long seed = std::strtoul(argv[1], &end, 0);
  if (*end != '\0' || seed > 0xFFFFFFFFul) {
    std::cerr << "floor_dump: bad seed number \"" << argv[1] << "\"\n";
    return 2;
  }
  int floor_number = 1;
  if (argc == 3) {
    const long value = std::strtol(argv[2], &end, 0);
    if (*end != '\0') {
      std::cerr << "floor_dump: bad floor number \"" << argv[2] << "\"\n";
      return 2;
    }
    floor_number = static_cast<int>(value);
  }
  sorvane::stratum::stratum_t floor;
  if (!floor.make_rogue_floor(sorvane::stratum::seed_from_number(static_cast<std::uint32_t>(seed)), nullptr, nullptr, 0,
                              floor_number)) {
    std::cerr << "floor_dump: the floor could not be generated\n";
    return 1;
  }
  std::cout << sorvane::stratum::floor_text(floor);
  return 0;
}
