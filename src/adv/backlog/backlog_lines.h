// How the backlog lays out a page's text: each stored line goes through the message window's own
// line layout, a display line at a time, so that a line breaks where it broke on the page (the
// wrap indent counted as the window counts it). A row shows only the display lines that fit it, so
// only those are laid out; a page's layout is kept until the page, its font or the column changes.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_store.h"
#include "adv/message/message_font.h"

// One glyph run of a page in its row: a display line (its wrap indent and colour tags in it) or a
// ruby glyph over it; x and y from the row's text origin (the first line's pen).
struct BacklogRun {
  int x = 0, y = 0;
  bool ruby = false;
  std::string text;
};

struct BacklogPageText {
  std::vector<BacklogRun> runs;
  int lines = 0;  // display lines laid out (an empty one draws no run but takes its advance)
};

// The columns a row shows, from its text origin: a run wholly outside them is not kept. A long ruby
// reading spreads its glyphs far past its base, and only those over the shown columns cost anything.
struct BacklogSpan {
  int left = INT_MIN, right = INT_MAX;
  bool operator==(const BacklogSpan&) const = default;
};

// The display lines of `lines` with `font`, one `advance` apart, at most `max_lines` of them, and the
// ruby glyphs over them that reach into `shown`.
BacklogPageText LayOutBacklogText(const std::vector<std::string>& lines, const std::shared_ptr<MessageFont>& font,
                                  int advance, int max_lines, const BacklogSpan& shown = {});

// The layouts of the pages lately shown, each kept until its page, font or column changes.
class BacklogLayoutCache {
 public:
  const BacklogPageText& Get(int page, const LogEntry& entry, const std::shared_ptr<MessageFont>& font, int advance,
                             int max_lines, const BacklogSpan& shown);
  // The history is gone (the game reset): no kept layout is of a page any longer.
  void Clear() { kept_.clear(); }
  // Layouts made so far (each a page laid out anew).
  std::uint64_t made() const { return made_; }

 private:
  struct kept_t {
    int page = -1;
    const LogEntry* entry = nullptr;
    std::shared_ptr<MessageFont> font;
    int advance = 0, maxLines = 0, columns = 0, lineSize = 0;
    BacklogSpan shown;
    bool ruby = false;
    std::uint64_t used = 0;
    BacklogPageText text;
  };
  std::vector<kept_t> kept_;
  std::uint64_t clock_ = 0, made_ = 0;
};
