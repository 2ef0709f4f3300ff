// The read-text table and the choice history as the running game keeps them: read from their
// files (save900.dat, save901.dat in the save folder) on first use and outliving game resets. As
// pages are read and new choices taken, each table is handed to the background writer, which keeps
// the durable write (work file, flush to the disk, rename) off the frame: a crash leaves the old
// file or the whole new one, and the end of the run writes what is left.
#pragma once

#include <cstdint>
#include <string>

#include "adv/readtext/seen_tables.h"

inline constexpr int kReadTextFileNo = 900;
inline constexpr int kChoiceFileNo = 901;

struct ReadTextState {
  readtext::ReadTextTable table;
  std::uint8_t loaded = 0;
  std::uint8_t pageUnread = 0;  // the last page marked had not been read before
  std::uint8_t dirty = 0;       // changed since the file was written
  std::int32_t lastPage = -1;
};

struct ChoiceHistoryState {
  readtext::ChoiceTable table;
  std::uint8_t loaded = 0;
  std::uint8_t dirty = 0;  // changed since it was last handed to the background writer
};

ReadTextState& ReadText();
ChoiceHistoryState& ChoiceHistory();

// `_page` with its read mark: marks page n of the script as read; true when it was unread. A
// negative or too large page, or a table file that exists and cannot be read, gives false. An
// unread page clears the skip request unless the settings skip unread text.
bool MarkPageRead(const std::string& script_path, int page);
// Run every frame: when the current page was unread and the table changed, hands the table to the
// background writer (WaitForBackgroundWrites waits for the file); false when the page was not
// unread or the file's path is refused (the table then stays changed).
bool SaveReadTextIfNeeded();
// At the end of the run, for both tables: one changed since it was last handed over (the page read
// in the last frame, a choice whose path was refused), or whose last background write failed, goes
// to the background writer again (WaitForBackgroundWrites then waits for the files).
void SaveSeenTablesAtExit();
bool LoadReadText(const std::string& path);
bool SaveReadText(const std::string& path);
// Empties the table; no page unread, nothing changed, no last page.
void ClearReadText();
// The game reset's part: a table changed since it was last written goes to the background writer
// first; then no page unread, no last page; the table stays.
void ForgetCurrentPage();

// The player took option `key` of choice `choice`; when that is new the table is handed to the
// background writer at once. False for a negative or too large choice number, or when the file
// exists and cannot be read.
bool RecordChoice(const std::string& script_path, int choice, std::int32_t key);
bool LoadChoiceHistory(const std::string& path);
bool SaveChoiceHistory(const std::string& path);

// The paths of the two files.
std::string ReadTextPath();
std::string ChoiceHistoryPath();
