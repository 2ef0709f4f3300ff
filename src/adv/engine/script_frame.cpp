#include "adv/engine/script_frame.h"

#include "core/codepage.h"

namespace {

constexpr std::size_t kMaxFileName = 255;

bool IsIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

ScriptFrame ScriptFrame::Make(const std::string& path, const std::string& label) {
  ScriptFrame frame;
  frame.path = path;
  frame.name = ScriptFileName(path);
  frame.label = label;
  frame.identifier = ScriptIdentifier(frame.name);
  return frame;
}

std::string ScriptFileName(std::string_view path) {
  // Where the last component starts, stepping over double-byte characters so that a trail byte
  // that happens to be '\' is not taken for a separator.
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (sorvane::is_cp932_lead_byte(c)) {
      ++i;
    } else if (c == '/' || c == '\\' || c == ':') {
      start = i + 1;
    }
  }
  std::string_view file = path.substr(start);
  // A '.' is never the second byte of a double-byte character.
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  if (file.size() > kMaxFileName) {
    // Cut before the character that would not fit whole.
    std::size_t end = 0;
    while (end < file.size()) {
      const std::size_t step = sorvane::is_cp932_lead_byte(static_cast<unsigned char>(file[end])) ? 2 : 1;
      if (end + step > kMaxFileName) break;
      end += step;
    }
    file = file.substr(0, end);
  }
  return std::string(file);
}

std::string ScriptIdentifier(std::string_view name) {
  std::string id;
  id.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (sorvane::is_cp932_lead_byte(c)) {
      id += "__";
      ++i;
    } else {
      id += IsIdentifierByte(c) ? static_cast<char>(c) : '_';
    }
  }
  return id;
}
