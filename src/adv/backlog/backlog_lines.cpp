#include "adv/backlog/backlog_lines.h"

#include <algorithm>

#include "adv/message/cp932_text.h"

namespace {

// A half-width character that belongs to a word: anything printable but the space.
bool WordByte(char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; }

// Where the word that ends `current` starts when that word is all half-width: the byte after the
// last space; npos when the tail holds a full-width character or no space comes before it.
std::size_t WordStart(const std::string& current) {
  std::size_t i = current.size();
  while (i > 0 && WordByte(current[i - 1])) --i;
  if (i == 0 || i == current.size() || current[i - 1] != ' ') return std::string::npos;
  // A full-width character's trail byte can look like a letter: the tail must be read from a
  // character boundary, so the space itself must be a whole character.
  std::string_view rest(current);
  std::size_t at = 0;
  while (at < i - 1) at += std::max<std::size_t>(1, adv_text::CharLength(rest.substr(at)));
  return at == i - 1 ? i : std::string::npos;
}

}  // namespace

std::vector<std::string> BacklogDisplayLines(std::string_view line, const MessageFont& font, int width) {
  std::vector<std::string> out;
  std::string current;
  while (!line.empty()) {
    if (line.substr(0, 2) == "\\n" || line.front() == '\n') {
      line.remove_prefix(line.front() == '\n' ? 1 : 2);
      out.push_back(std::move(current));
      current.clear();
      continue;
    }
    std::size_t n = std::max<std::size_t>(1, adv_text::CharLength(line));
    if (line.front() == '[') {  // a colour tag stays whole
      const std::size_t close = adv_text::FindChar(line, ']');
      if (close != std::string_view::npos) n = close + 1;
    }
    const std::string_view next_char = line.substr(0, std::min(n, line.size()));
    const std::string next = current + std::string(next_char);
    if (!current.empty() && font.TextWidth(next) > width) {
      const std::size_t word = WordByte(next_char.front()) ? WordStart(current) : std::string::npos;
      if (next_char == " ") {
        // The line ends at the space, which no line starts with.
        out.push_back(std::move(current));
        current.clear();
      } else if (word != std::string::npos) {
        out.push_back(current.substr(0, word - 1));
        current = current.substr(word) + std::string(next_char);
      } else {
        out.push_back(std::move(current));
        current.assign(next_char);
      }
    } else {
      current = next;
    }
    line.remove_prefix(next_char.size());
  }
  out.push_back(std::move(current));
  return out;
}
