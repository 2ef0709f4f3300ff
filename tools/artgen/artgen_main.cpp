// artgen: builds the sample game's small binary art from readable text sources.
//   artgen picture SOURCE.txt OUTPUT.png   a picture drawn as rows of palette characters
//   artgen words SOURCE.txt OUTPUT.dat     little-endian 32-bit words, one number per line (decimal
//                                          or 0x hexadecimal), "text N STRING" fields of N bytes,
//                                          "float V" 32-bit floats and "char C" single bytes
// Picture source: "size W H", then "colour C AARRGGBB" lines naming palette characters, then
// "rows" and exactly H rows of W characters. '#' starts a comment line; blank lines are skipped.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

bool Fail(const std::string& source, int line, const std::string& what) {
  std::cerr << source << ":" << line << ": " << what << "\n";
  return false;
}

// Reads in two phases: settings lines until "rows", then pixel rows only. The PNG is written after
// the whole source has passed, so a bad source leaves an existing output as it was.
bool Picture(const std::string& source, const std::string& output) {
  std::ifstream in(source);
  if (!in) return Fail(source, 0, "cannot be read");
  int w = 0, h = 0, line_no = 0;
  std::map<char, std::uint32_t> palette;
  std::vector<std::uint8_t> rgba;
  bool rows = false;
  int y = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (rows) {
      // Blank lines are let through only after the last row; before that, one counts as a row of
      // width 0 and fails the width check.
      if (y >= h) {
        if (line.empty()) continue;
        return Fail(source, line_no, "more rows than the size says");
      }
      // Together with the check of y this keeps the pixel index inside rgba. Comments are not
      // skipped among the rows, so '#' can serve as a palette character.
      if (static_cast<int>(line.size()) != w) return Fail(source, line_no, "row width differs from the size");
      for (int x = 0; x < w; ++x) {
        auto it = palette.find(line[x]);
        if (it == palette.end()) return Fail(source, line_no, std::string("unknown colour '") + line[x] + "'");
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        // The palette holds AARRGGBB, while the PNG writer takes bytes in the order R, G, B, A:
        // 80FF4020 becomes FF 40 20 80.
        p[0] = static_cast<std::uint8_t>(it->second >> 16);
        p[1] = static_cast<std::uint8_t>(it->second >> 8);
        p[2] = static_cast<std::uint8_t>(it->second);
        p[3] = static_cast<std::uint8_t>(it->second >> 24);
      }
      ++y;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "size") {
      // The limit of 4096 a side holds the buffer to 64 MiB. Zero is refused because w == 0 marks
      // below that no size has been read.
      if (!(words >> w >> h) || w <= 0 || h <= 0 || w > 4096 || h > 4096) return Fail(source, line_no, "bad size");
      rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    } else if (key == "colour") {
      std::string c, value;
      if (!(words >> c >> value) || c.size() != 1 || value.size() != 8) return Fail(source, line_no, "bad colour");
      // Eight digits fill exactly 32 bits. A character named twice keeps its last colour.
      palette[c[0]] = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    } else if (key == "rows") {
      if (w == 0) return Fail(source, line_no, "rows before size");
      rows = true;
    } else {
      return Fail(source, line_no, "unknown line");
    }
  }
  // Also catches a source without a "rows" line, where y would still be 0.
  if (!rows || y != h) return Fail(source, line_no, "fewer rows than the size says");
  if (!stbi_write_png(output.c_str(), w, h, 4, rgba.data(), w * 4)) return Fail(output, 0, "cannot be written");
  return true;
}

// Gathers all bytes in memory and opens the output only once every line has parsed. Fields follow
// each other without padding, so a "char" shifts the alignment of the words after it.
bool Words(const std::string& source, const std::string& output) {
  std::ifstream in(source);
  if (!in) return Fail(source, 0, "cannot be read");
  std::vector<std::uint8_t> bytes;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // Here '#' cuts the line at any place, unlike in a picture, so neither "text" nor "char" can
    // carry that character.
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "text") {
      // text N STRING: the string (the rest of the line after one space) in N bytes, zero-filled.
      std::size_t width = 0;
      if (!(words >> width) || width == 0 || width > 4096) return Fail(source, line_no, "bad text width");
      std::string text;
      std::getline(words, text);
      // Only the one separating space goes; further leading spaces belong to the string, while
      // trailing ones are dropped below.
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
      // The width includes at least one closing zero: "text 4 abc" gives 61 62 63 00, and "text 4
      // abcd" is refused. An empty string gives N zeros.
      if (text.size() >= width) return Fail(source, line_no, "the text does not fit its width with its zero");
      text.resize(width, '\0');
      bytes.insert(bytes.end(), text.begin(), text.end());
      continue;
    }
    if (first == "float") {
      std::string value;
      char* end = nullptr;
      if (!(words >> value)) return Fail(source, line_no, "float without a value");
      const float f = std::strtof(value.c_str(), &end);
      // The end pointer must reach the end of the word, so "1.5x" is refused rather than read as
      // 1.5.
      if (!end || *end != '\0') return Fail(source, line_no, "not a float");
      std::uint32_t u = 0;
      std::memcpy(&u, &f, sizeof u);
      // Shifting the bits out of an integer gives little-endian output on any host: 1.0 is
      // 3F800000 and is written 00 00 80 3F.
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
      continue;
    }
    if (first == "char") {
      std::string value;
      if (!(words >> value) || value.size() != 1) return Fail(source, line_no, "char needs one character");
      bytes.push_back(static_cast<std::uint8_t>(value[0]));
      continue;
    }
    char* end = nullptr;
    // Base 0 takes the base from the prefix: 0x10 is 16, and a leading zero means octal, so 010 is
    // 8.
    const long long v = std::strtoll(first.c_str(), &end, 0);
    if (!end || *end != '\0') return Fail(source, line_no, "not a number");
    // Accepts the signed and the unsigned range alike: -1 and 4294967295 both come out as FF FF FF
    // FF.
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX))
      return Fail(source, line_no, "out of the 32-bit range");
    const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
  std::ofstream out(output, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out) || Fail(output, 0, "cannot be written");
}

}  // namespace

// Exits with 2 for a wrong call, 1 when the source or the output fails, and 0 when the file is
// written.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: artgen picture|words SOURCE OUTPUT\n";
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "picture") return Picture(argv[2], argv[3]) ? 0 : 1;
  if (mode == "words") return Words(argv[2], argv[3]) ? 0 : 1;
  std::cerr << "artgen: unknown mode " << mode << "\n";
  return 2;
}
