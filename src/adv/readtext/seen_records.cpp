#include "adv/readtext/seen_records.h"

#include <vector>

#include "adv/process/system_flags.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "core/log.h"

namespace {

// Reads a table file into `into`; false, with `into` unchanged, when it cannot be read or is not a
// whole table (logged).
template <class Table>
bool ReadTableFile(const std::string& path, Table* into) {
  std::size_t size = 0;
  FileBuffer bytes = LoadFileW(path, &size);
  if (!bytes) return false;
  std::optional<Table> table = Table::Parse(std::span<const std::uint8_t>(bytes.data(), size));
  if (!table) {
    DebugPrintf("error: the table file \"%s\" is damaged and is not read", path.c_str());
    return false;
  }
  *into = std::move(*table);
  return true;
}

bool WriteTableFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteFileAtomicW(path, [&](sorvane::files::FileSink& sink) { return sink.Write(bytes.data(), bytes.size()); });
}

// Whether a table file is there, once what was handed to the background writer is written: a table
// not yet written would otherwise be missed or read in its older form, and the pages marked in it lost.
bool FileExists(const std::string& path) {
  WaitForBackgroundWrites();
  return LocateFileW(path) != 0;
}

}  // namespace

ReadTextState& ReadText() {
  static ReadTextState state;
  return state;
}

ChoiceHistoryState& ChoiceHistory() {
  static ChoiceHistoryState state;
  return state;
}

std::string ReadTextPath() { return MakeFilePathW(1, kReadTextFileNo); }
std::string ChoiceHistoryPath() { return MakeFilePathW(1, kChoiceFileNo); }

bool MarkPageRead(const std::string& script_path, int page) {
  ReadTextState& rt = ReadText();
  rt.pageUnread = 0;
  if (page < 0) return false;
  if (page > readtext::kMaxPage) {
    DebugPrintf("error: MarkPageRead: page %d is beyond the pages kept", page);
    return false;
  }
  if (!rt.loaded) {
    ClearReadText();
    const std::string path = ReadTextPath();
    if (FileExists(path) && !LoadReadText(path)) return false;
    rt.loaded = 1;
  }
  const bool unread = rt.table.Mark(readtext::ScriptTableName(script_path), page);
  if (unread) {
    rt.dirty = 1;
    if (sorvane::settings::MainSettingValues().Get("MsgSkipUnseen") == 0) SetSystemFlag(kFlagSkipRequest, false);
  }
  rt.pageUnread = unread ? 1 : 0;
  rt.lastPage = page;
  return unread;
}

namespace {

// Hands a table to the background writer: the durable write (with its flush to the disk) stays off
// the frame, and changes made faster than it writes are written together. The table stays changed
// when its path is refused.
template <class State>
bool HandOver(State& state, const std::string& path) {
  if (!SaveFileInBackgroundW(path, state.table.Bytes())) return false;
  state.dirty = 0;
  return true;
}

// A table whose last write failed (a full disk, say) is handed over once more: what was read or
// chosen since it was last written would otherwise be lost though the game ends in order.
template <class State>
void HandOverAtExit(State& state, const std::string& path) {
  if (!state.loaded) return;
  if (state.dirty || BackgroundWriteFailedW(path)) HandOver(state, path);
}

}  // namespace

bool SaveReadTextIfNeeded() {
  ReadTextState& rt = ReadText();
  if (!rt.pageUnread) return false;
  // A write that failed (a full disk, say) leaves the table changed: this frame writes it again.
  if (!rt.dirty && rt.loaded && BackgroundWriteFailedSoFarW(ReadTextPath())) rt.dirty = 1;
  if (!rt.dirty) return true;
  return HandOver(rt, ReadTextPath());
}

void SaveSeenTablesAtExit() {
  HandOverAtExit(ReadText(), ReadTextPath());
  HandOverAtExit(ChoiceHistory(), ChoiceHistoryPath());
}

bool LoadReadText(const std::string& path) { return ReadTableFile(path, &ReadText().table); }

bool SaveReadText(const std::string& path) { return WriteTableFile(path, ReadText().table.Bytes()); }

void ClearReadText() {
  ReadTextState& rt = ReadText();
  rt.table.Clear();
  rt.pageUnread = 0;
  rt.dirty = 0;
  rt.lastPage = -1;
}

void ForgetCurrentPage() {
  ReadTextState& rt = ReadText();
  // A page read since the table was last written (the player reads it, then loads a game or goes
  // back to the title) stays read: the table is written before its change is forgotten. A table
  // whose path is refused stays changed, for the end of the run.
  if (rt.loaded && rt.dirty) HandOver(rt, ReadTextPath());
  rt.pageUnread = 0;
  rt.lastPage = -1;
}

bool RecordChoice(const std::string& script_path, int choice, std::int32_t key) {
  if (choice < 0) return false;
  if (choice > readtext::kMaxChoice) {
    DebugPrintf("error: RecordChoice: choice %d is beyond the choices kept", choice);
    return false;
  }
  ChoiceHistoryState& ch = ChoiceHistory();
  if (!ch.loaded) {
    ch.table.Clear();
    const std::string path = ChoiceHistoryPath();
    if (FileExists(path) && !LoadChoiceHistory(path)) return false;
    ch.loaded = 1;
  }
  if (!ch.table.Record(readtext::ScriptTableName(script_path), choice, key)) return true;
  ch.dirty = 1;
  HandOver(ch, ChoiceHistoryPath());
  return true;
}

bool LoadChoiceHistory(const std::string& path) { return ReadTableFile(path, &ChoiceHistory().table); }

bool SaveChoiceHistory(const std::string& path) { return WriteTableFile(path, ChoiceHistory().table.Bytes()); }
