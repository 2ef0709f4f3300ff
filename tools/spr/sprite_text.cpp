/*
 * Turns the text of a sprite source into a SpriteSource, one line at a time. Each line loses its
 * comment, its first word picks a branch, and that branch reads its operands from the same line
 * and appends to the matching list. The first bad line ends the parse, and what earlier lines
 * added stays in the source. Blank lines are skipped but still counted, so the line numbers in
 * errors match the text.
 */
#include "sprite_text.h"

#include <sstream>

namespace {

bool ReadInts(std::istringstream& in, int* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!(in >> values[i])) return false;
  return true;
}

}  // namespace

bool ParseSpriteText(const std::string& text, SpriteSource* source, std::string* error) {
  *source = SpriteSource{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // The cut comes before the statement is known, so a pattern text cannot hold a '#' either.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "magic") {
      if (!(in >> source->magic)) return fail("magic needs a value");
    } else if (word == "texture") {
      SpriteTextureRecord t;
      if (!(in >> t.name >> t.blend)) return fail("texture needs a file name and a blend mode");
      source->textures.push_back(t);
    } else if (word == "part") {
      // part TEXTURE FRAME LEFT TOP WIDTH HEIGHT X Y [rotate RX RY RZ] [scale SX SY SZ]
      int v[8];
      if (!ReadInts(in, v, 8)) return fail("part needs texture, frame, left, top, width, height, x, y");
      SpritePart p;
      p.texture = v[0];
      p.frame = static_cast<std::uint16_t>(v[1]);
      // The text gives width and height while a part keeps its edges: left 10 with width 20 gives
      // right 30.
      p.left = v[2], p.top = v[3], p.right = v[2] + v[4], p.bottom = v[3] + v[5];
      p.x = v[6], p.y = v[7];
      std::string extra;
      while (in >> extra) {
        float* target = extra == "rotate" ? p.rotation : extra == "scale" ? p.scale : nullptr;
        if (!target || !(in >> target[0] >> target[1] >> target[2]))
          return fail("expected rotate or scale with three numbers");
      }
      source->parts.push_back(p);
    } else if (word == "points") {
      // points FRAME X,Y X,Y ...: the point list of frame FRAME (lists between are empty)
      int frame = 0;
      if (!(in >> frame) || frame < 0 || frame > 4096) return fail("points needs a frame id");
      // Grows only when needed, so frames may come in any order: frame 3 on an empty source makes
      // lists 0 to 3. A second line for a frame adds to its list.
      if (source->point_lists.size() <= static_cast<std::size_t>(frame)) source->point_lists.resize(frame + 1);
      std::string pair;
      while (in >> pair) {
        int x = 0, y = 0;
        char comma = 0;
        std::istringstream p(pair);
        if (!(p >> x >> comma >> y) || comma != ',') return fail("a point is written X,Y");
        source->point_lists[frame].push_back(SpritePoint(x, y));
      }
    } else if (word == "pattern") {
      std::string name, rest;
      if (!(in >> name)) return fail("pattern needs a name");
      std::getline(in, rest);
      // Blanks inside the text are kept; the '\r' of a CRLF line is dropped at its end.
      const std::size_t first = rest.find_first_not_of(" \t");
      const std::size_t last = rest.find_last_not_of(" \t\r");
      source->patterns.emplace_back(name, first == std::string::npos ? "" : rest.substr(first, last - first + 1));
    } else {
      return fail("unknown statement " + word);
    }
  }
  return true;
}
