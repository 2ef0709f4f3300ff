// meshgen SOURCE OUTPUT.x [text|binary|tzip|bzip]: writes an X file from a readable mesh source
// (syntax in docs/formats.md); text unless another form is named.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "mesh_source.h"

// Exits with 2 for a wrong call, 1 when reading, translating or writing fails, and 0 on success.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: meshgen SOURCE OUTPUT.x [text|binary|tzip|bzip]\n");
    return 2;
  }
  meshgen::XForm form = meshgen::XForm::kText;
  if (argc == 4) {
    const std::string f = argv[3];
    if (f == "binary")
      form = meshgen::XForm::kBinary;
    else if (f == "tzip")
      form = meshgen::XForm::kTextZip;
    else if (f == "bzip")
      form = meshgen::XForm::kBinaryZip;
    else if (f != "text") {
      std::fprintf(stderr, "meshgen: unknown form \"%s\"\n", argv[3]);
      return 2;
    }
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "meshgen: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!meshgen::BuildXFile(source, form, &bytes, &error)) {
    std::fprintf(stderr, "meshgen: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Opened only after the translation has succeeded, so a faulty source leaves an existing output
  // file as it was. Binary mode matters because converted line ends would change bytes of the
  // binary and compressed forms.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // This also catches a file that could not be opened, as its stream stays failed through the
  // write.
  if (!out) {
    std::fprintf(stderr, "meshgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
