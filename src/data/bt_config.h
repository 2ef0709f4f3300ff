// btConfig: the battle game's numeric tuning values, a data-language document whose root array is
// read by position. Elements are converted once per load (booleans, 64-bit integers, reals as
// float when exact, else as a boxed double); elements of any other type are stored empty. Fifteen
// fixed positions hold the checker word 0xFEEBBEEF so that shifted entries are reported.
#pragma once

#include <memory>
#include <vector>

#include "core/any.h"

namespace sorvane::battle {

class bt_config_t {
 public:
  static constexpr std::uint32_t checker_word = 0xFEEBBEEFu;
  static constexpr unsigned checker_indexes[15] = {63,  77,  82,  92,  102, 120, 130, 136,
                                                   140, 157, 161, 168, 179, 198, 201};

  // The one configuration table of the program.
  static bt_config_t& instance();

  // Loads and checks the table when it is not loaded; null when the index is past the end.
  const any::CAny* find(unsigned index);
  // Reads the document and converts its elements. Any failure logs the deserialize error and
  // leaves an empty table, so that every reader gets its default.
  void load();
  // Logs one line for each checker position that is missing or does not hold the checker word.
  void check();
  // Drops the values (the game-data reset); the next read loads and checks again.
  void reset();
  // The values after loading when needed.
  const std::vector<any::CAny>& values();

 private:
  std::unique_ptr<std::vector<any::CAny>> values_;
};

// Typed reads with the caller's default, which applies only past the end of the array. An element
// stored empty reads as 0 through the integer and float readers; the real reader logs it and
// gives 0.0.
int bt_config_int(unsigned index, int fallback);
double bt_config_double(unsigned index, double fallback);
float bt_config_float(unsigned index, float fallback);

}  // namespace sorvane::battle
