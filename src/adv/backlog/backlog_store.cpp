/*
 * Assembles one page at a time in a current entry and appends it to the history on commit if it
 * has a voice or a line that is not blank. An open window blocks the setters, while a commit made
 * then still discards the current entry. Whatever its outcome, a commit leaves a fresh entry for
 * the next page.
 */
#include "adv/backlog/backlog_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool IsBlankLine(std::string_view line) {
  static constexpr std::string_view kFullWidthSpace = "\x81\x40";
  while (!line.empty()) {
    // Taking characters from the front keeps the two-byte space whole: 81 40 20 loses two bytes,
    // then one, and counts as blank, as does an empty line.
    if (line.substr(0, 2) == kFullWidthSpace) {
      line.remove_prefix(2);
      continue;
    }
    const char c = line.front();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    line.remove_prefix(1);
  }
  return true;
}

bool FontsMatch(const MessageFontSetting& a, const MessageFontSetting& b, int zero_height) {
  // Height 0 stands for the default, so with a zero_height of 24, heights 0 and 24 match; the sign
  // counts, so 24 and -24 differ.
  const LONG ha = a.desc.lfHeight == 0 ? zero_height : a.desc.lfHeight;
  const LONG hb = b.desc.lfHeight == 0 ? zero_height : b.desc.lfHeight;
  return a.factor == b.factor && a.quality == b.quality && ha == hb && a.desc.lfWeight == b.desc.lfWeight &&
         a.desc.lfItalic == b.desc.lfItalic && a.desc.lfUnderline == b.desc.lfUnderline &&
         a.desc.lfStrikeOut == b.desc.lfStrikeOut &&
         std::strncmp(a.desc.lfFaceName, b.desc.lfFaceName, sizeof a.desc.lfFaceName) == 0;
}

void BacklogStore::SetName(const char* name) {
  if (!Open()) current_.name = name ? name : "";
}

void BacklogStore::SetFace(const char* face) {
  if (!Open()) current_.face = face ? face : "";
}

void BacklogStore::AddVoice(const char* voice) {
  if (!Open()) current_.voices.emplace_back(voice ? voice : "");
}

void BacklogStore::SetFont(const MessageFontSetting* font) {
  if (!Open()) current_.font = font ? *font : WindowFont();
}

void BacklogStore::AddLine(const char* line) {
  if (!Open()) current_.lines.emplace_back(line ? line : "");
}

void BacklogStore::Commit() {
  const bool stopped = Open() || (context && context->RecordingOff());
  if (!stopped) {
    bool content = !current_.voices.empty();
    for (const std::string& line : current_.lines) content = content || !IsBlankLine(line);
    if (content) entries_.push_back(std::move(current_));
  }
  // Needed on both paths: a dropped page must not run into the next, and a moved-from entry has
  // unspecified contents.
  current_ = LogEntry{};
  current_.font = WindowFont();
}

void BacklogStore::Record(const char* line, const char* name, const char* voice, const char* face) {
  // Commit works on current_ and wipes it, so the half-built page is set aside here and put back
  // afterwards, even when Commit drops the new entry.
  LogEntry kept = std::move(current_);
  current_ = LogEntry{};
  current_.name = name ? name : "";
  current_.face = face ? face : "";
  // The voice is set as it is given, an empty one too: the entry always has a voice, so it is kept
  // even when its line is blank.
  current_.voices.emplace_back(voice ? voice : "");
  current_.font = WindowFont();
  current_.lines.emplace_back(line ? line : "");
  Commit();
  current_ = std::move(kept);
}

void BacklogStore::Clear() {
  entries_.clear();
  // The font stays at its default until the next SetFont or Commit.
  current_ = LogEntry{};
}

std::vector<std::string> BacklogStore::DumpLines(const std::vector<const LogEntry*>& shown) const {
  std::vector<std::string> out;
  if (entries_.empty()) {
    out.emplace_back("<none>");
    return out;
  }
  auto entry = [&out](const LogEntry& e) {
    out.push_back(" name  : " + e.name);
    if (!e.face.empty()) out.push_back(" face  : " + e.face);
    for (const std::string& v : e.voices) out.push_back(" voice : " + v);
    for (std::size_t i = 0; i < e.lines.size(); ++i) out.push_back((i == 0 ? " msg   : " : "         ") + e.lines[i]);
  };
  // The shown pages are listed only when the window shows four of them.
  if (shown.size() == 4 && std::all_of(shown.begin(), shown.end(), [](const LogEntry* e) { return e != nullptr; })) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      out.push_back("<back " + std::to_string(i) + ">");
      entry(*shown[i]);
    }
    out.emplace_back("<new>");
  }
  // The newest entry is listed in either case, so it appears twice when it is also among the four
  // shown.
  entry(entries_.back());
  return out;
}
