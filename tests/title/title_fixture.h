// Builders of title data files for the tests: layout, animation and text records as bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/log.h"

namespace title_test {

inline void PutInt(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  sorvane::write_le<std::int32_t>(b.data() + at, v);
}
inline void PutFloat(std::vector<std::uint8_t>& b, std::size_t at, float v) {
  sorvane::write_le<float>(b.data() + at, v);
}
// Writes text into a field; a text as long as the field fills it with no terminator.
inline void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& text) {
  std::memcpy(b.data() + at, text.data(), text.size());
}

struct LayoutSpec {
  std::int32_t id = 1;
  std::string normal = "btn.png", hover = "*", pressed = "*";
  std::int32_t columns = 1, rows = 1, limit = 1, arrangement = 1;
  std::int32_t width = 100, height = 40, stepX = 120, stepY = 50, x = 0, y = 0;
  std::string script = "*", label = "*";
  std::int32_t left = 0, right = -1, link = -1, page = 0;
};

inline std::vector<std::uint8_t> LayoutBytes(const std::vector<LayoutSpec>& specs) {
  std::vector<std::uint8_t> b(252 * specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const auto& s = specs[i];
    const std::size_t o = 252 * i;
    PutInt(b, o, s.id);
    PutText(b, o + 4, s.normal);
    PutText(b, o + 36, s.hover);
    PutText(b, o + 68, s.pressed);
    PutInt(b, o + 108, s.columns);
    PutInt(b, o + 112, s.rows);
    PutInt(b, o + 116, s.limit);
    PutInt(b, o + 120, s.arrangement);
    PutInt(b, o + 124, s.width);
    PutInt(b, o + 128, s.height);
    PutInt(b, o + 132, s.stepX);
    PutInt(b, o + 136, s.stepY);
    PutInt(b, o + 140, s.x);
    PutInt(b, o + 144, s.y);
    PutText(b, o + 172, s.script);
    PutText(b, o + 204, s.label);
    PutInt(b, o + 236, s.left);
    PutInt(b, o + 240, s.right);
    PutInt(b, o + 244, s.link);
    PutInt(b, o + 248, s.page);
  }
  return b;
}

inline std::vector<std::uint8_t> TextRecords(const std::vector<std::string>& texts) {
  std::vector<std::uint8_t> b(64 * texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) PutText(b, 64 * i, texts[i]);
  return b;
}

inline std::vector<std::uint8_t> Word(std::uint32_t v) {
  std::vector<std::uint8_t> b(4);
  sorvane::write_le<std::uint32_t>(b.data(), v);
  return b;
}

// The log's lines while it lives, each as written (with its line end).
class LogTap {
 public:
  LogTap() : id_(sorvane::AddLogListener([this](std::string_view line) { text.append(line); })) {}
  ~LogTap() { sorvane::RemoveLogListener(id_); }
  LogTap(const LogTap&) = delete;
  LogTap& operator=(const LogTap&) = delete;
  std::string text;

 private:
  int id_;
};

// A file's bytes as text ("" when it does not exist).
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace title_test
