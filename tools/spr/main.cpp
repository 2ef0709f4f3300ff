// spr SOURCE OUTPUT.spr: writes a sprite animation file from its readable source.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sprite_text.h"

int main(int argc, char** argv) {
  // Exit status 2 marks a wrong call, 1 a source or output that failed.
  if (argc != 3) {
    std::fprintf(stderr, "usage: spr SOURCE OUTPUT.spr\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "spr: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  SpriteSource source;
  std::string error;
  if (!ParseSpriteText(text.str(), &source, &error)) {
    std::fprintf(stderr, "spr: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // An empty result can only mean failure: a written file begins with its four magic characters,
  // so even a source without parts or patterns gives bytes.
  const auto bytes = WriteSpriteFile(source, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "spr: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
