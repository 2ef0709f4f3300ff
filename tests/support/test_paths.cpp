// The folders the tests work in, given by the build (see test_paths.h).
#include "support/test_paths.h"

namespace test_paths {

const char* const kSourceDir = SORVANE_SOURCE_PATH;
const char* const kBinaryDir = SORVANE_BINARY_PATH;

}  // namespace test_paths
