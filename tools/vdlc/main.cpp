// vdlc: compiles the text form of a data-language document or a fixed-record table into its data
// file, or prints the record layouts of the game-data tables as Markdown.
// usage: vdlc <source.txt> <output.dat> | vdlc --layouts
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "data/record_layouts.h"
#include "vdlc/vdl_text.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--layouts") {
    std::cout << sorvane::data::render_layouts_markdown();
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: vdlc <source.txt> <output.dat> | vdlc --layouts\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::vector<std::uint8_t> bytes;
  try {
    bytes = vdlc::compile(source.str());
  } catch (const vdlc::compile_error& e) {
    std::cerr << argv[1] << ": error: " << e.what() << "\n";
    return 1;
  }
  // Written whole to a work file first, so a failed run never leaves a half-written output.
  const std::string work = std::string(argv[2]) + ".wrk";
  {
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << work << ": cannot write\n";
      std::remove(work.c_str());
      return 1;
    }
  }
  if (std::rename(work.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot replace\n";
    std::remove(work.c_str());
    return 1;
  }
  return 0;
}
