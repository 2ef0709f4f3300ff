// The cursor table (`mainCursor.dat`): for each cursor type the picture the game draws as the mouse
// pointer, the cell of that picture holding it, and the hot spot (the pixel of the cell that sits on
// the pointer position). The text format is described in docs/formats.md.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/win_types.h"

struct CursorPicture {
  int type = 0;
  std::string picture;       // picture file name, relative to the content folders
  RECT cell = {0, 0, 0, 0};  // left, top, right, bottom in picture pixels
  POINT hotSpot = {0, 0};    // offset inside the cell
};

class CursorTable {
 public:
  static constexpr int kMaxType = 255;

  // Reads the table text. Bad rows are logged with their line number and skipped; the good rows are
  // kept. Returns the number of rows taken. `source` names the file in the log lines.
  int Parse(std::string_view text, std::string_view source = "mainCursor.dat");
  // Reads the game's table, data\mainCursor.dat of the content folders (loose or packed). False
  // when there is none: the table stays empty and the system pointer is used.
  bool Load();

  // The picture of a type, null when the table has none (type 0 never has one).
  const CursorPicture* Find(int type) const;
  std::size_t size() const { return rows_.size(); }

 private:
  std::map<int, CursorPicture> rows_;
};
