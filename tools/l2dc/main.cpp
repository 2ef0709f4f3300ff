// l2dc SOURCE OUTPUT: writes Live2D model data from its readable source (syntax in docs/formats.md).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model_source.h"
#include "model_writer.h"

// Exits with 2 for a wrong call and 1 for a failed read, parse or write. The output is opened only
// after the source has parsed, so a syntax error leaves an existing file untouched.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: l2dc SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "l2dc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  l2dc::model_t model;
  std::string error;
  if (!l2dc::parse_model_source(text.str(), model, error)) {
    std::fprintf(stderr, "l2dc: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes = l2dc::write_model(model);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here too, since writing to a failed stream does nothing but keep it
  // failed.
  if (!out) {
    std::fprintf(stderr, "l2dc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
