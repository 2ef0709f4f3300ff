// The developer's variable viewer: the script variables named in the script folder's
// "_variable.esc", each with its value in decimal and hex and the comment written beside it. It is
// an in-game list, opened in a window by typing the viewer's word (a setting) and refreshed
// whenever the script runs on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adv/system/variable_viewer_scroll.h"

struct VariableListEntry {
  std::string name;
  std::string comment;
};

// The names after the heading "グローバル変数インデックス" up to the name "end": a name is a letter or
// "_" followed by letters, digits and "_"; "/" starts a comment to the end of its line, which
// becomes the comment of the name before it on that line.
std::vector<VariableListEntry> ParseVariableList(std::string_view text);

struct VariableViewerRow {
  std::string number, name, dec, hex, comment;
};

class VariableViewer {
 public:
  // Reads the list (a missing file gives an empty viewer) and shows it.
  void Open();
  void Close();
  bool IsOpen() const { return open_; }
  // The values read again.
  void Refresh();
  const std::vector<VariableViewerRow>& rows() const { return rows_; }
  // Where the list stands; it opens at its first row.
  ListScroll& scroll() { return scroll_; }
  const ListScroll& scroll() const { return scroll_; }
  // The rows on screen when `shown` of them fit: from the list's place on, at most `shown`.
  std::span<const VariableViewerRow> ShownRows(std::size_t shown) const;

 private:
  bool open_ = false;
  ListScroll scroll_;
  std::vector<VariableListEntry> entries_;
  std::vector<VariableViewerRow> rows_;
};

VariableViewer& TheVariableViewer();
// Reads the values again when the viewer is open (after a command that changes what it shows).
void RefreshVariableViewer();

// The word that opens the viewer when typed: the setting "VariableViewerWord" of section "main" (a
// text value), "plimsoda" when it is not set; an empty value switches the word off.
std::string VariableViewerWord();
