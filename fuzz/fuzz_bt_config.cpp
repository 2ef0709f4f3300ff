// The battle configuration "btConfig": any bytes as the data file, converted element by element and
// checked at the fifteen checker positions; every position, and some past the end, is read through
// the three typed readers, and a position past the end gives the reader's default.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/bt_config.h"
#include "data_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::serve_data_files(data, size);
  sorvane::battle::bt_config_t& config = sorvane::battle::bt_config_t::instance();
  config.reset();
  const std::size_t count = config.values().size();
  for (unsigned i = 0; i < count + 4; ++i) {
    const int n = sorvane::battle::bt_config_int(i, -7);
    const double d = sorvane::battle::bt_config_double(i, -7.5);
    const float f = sorvane::battle::bt_config_float(i, -7.25f);
    if (i >= count && (n != -7 || d != -7.5 || f != -7.25f)) std::abort();
    if ((sorvane::battle::bt_config_t::instance().find(i) != nullptr) != (i < count)) std::abort();
  }
  config.reset();
  return 0;
}
