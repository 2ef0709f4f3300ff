// The backlog's history: every finished page of the scenario (speaker name, face, voices, font and
// text lines) kept in memory, oldest first, so that the player can read it again and hear its
// voices again. While a page is prepared its parts are recorded into the current entry; the commit
// step moves the entry into the history when it holds a voice or a line that is not blank. The
// history grows without a limit and is emptied by the game reset.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "device/font/message_font_setting.h"

struct LogEntry {
  std::string name;
  std::string face;
  std::vector<std::string> voices;
  MessageFontSetting font;
  std::vector<std::string> lines;
};

// A line made only of full-width spaces, spaces, tabs, carriage returns and line feeds.
bool IsBlankLine(std::string_view line);
// Two font descriptions draw alike: size factor, quality, height (0 = `zero_height`), weight,
// italic, underline and strike-out and the face name agree.
bool FontsMatch(const MessageFontSetting& a, const MessageFontSetting& b, int zero_height);

class BacklogStore {
 public:
  // What the store asks of the backlog screen that owns it: the current message window's font
  // description, whether recording is off (system flag 6) and whether the backlog window is open.
  class Context {
   public:
    virtual ~Context() = default;
    virtual MessageFontSetting WindowFont() = 0;
    virtual bool RecordingOff() = 0;
    virtual bool WindowOpen() = 0;
  };
  // Without one: no window font, recording on, the window closed.
  Context* context = nullptr;

  // Recording into the current entry; each does nothing while the window is open. Null texts
  // count as empty; a null font is the current window's.
  void SetName(const char* name);
  void SetFace(const char* face);
  void AddVoice(const char* voice);
  void SetFont(const MessageFontSetting* font);
  void AddLine(const char* line);
  // Moves the current entry into the history when it has content (and the window is closed and
  // recording is on), then clears it.
  void Commit();
  // Records a whole entry at once, keeping the entry being assembled.
  void Record(const char* line, const char* name, const char* voice, const char* face);
  // The game reset: the history and the current entry emptied.
  void Clear();

  // The history summary as log lines; `shown` are the entries the open window shows by row (null
  // for an empty row; none when it is closed). The shown ones are listed when all four rows hold one.
  std::vector<std::string> DumpLines(const std::vector<const LogEntry*>& shown) const;

  const std::deque<LogEntry>& entries() const { return entries_; }
  const LogEntry& current() const { return current_; }

 private:
  bool Open() const { return context && context->WindowOpen(); }
  MessageFontSetting WindowFont() const { return context ? context->WindowFont() : MessageFontSetting{}; }

  std::deque<LogEntry> entries_;
  LogEntry current_;
};
