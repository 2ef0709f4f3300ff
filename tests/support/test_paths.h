// Where the tests find the project's files: the source tree (content, goldens, docs) and the build
// tree (the built game folder, pictures written on a mismatch). Every test unit sees this header
// (the build includes it first); only test_paths.cpp holds the folders themselves, so that the other
// units compile the same wherever the project is checked out and the compiler cache serves them.
#pragma once

namespace test_paths {

extern const char* const kSourceDir;  // the project's root
extern const char* const kBinaryDir;  // the build folder of the preset

}  // namespace test_paths

#define SORVANE_SOURCE_DIR (::test_paths::kSourceDir)
#define SORVANE_BINARY_DIR (::test_paths::kBinaryDir)
