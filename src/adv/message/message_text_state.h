// The state of the page text being shown: the queue of glyphs waiting for their reveal time, the
// clocks, the script's draw settings, where the last glyph ended (the enter cursor goes there), the
// height of each line of the page, the auto-mode wait and the enter cursor's flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/page/sprite_handle.h"
#include "platform/win_types.h"

class MessageFont;

struct GlyphEntry {
  double revealTime = 0.0;  // seconds; negative once drawn
  int record = 0;           // the window it is drawn into
  int x = 0, y = 0;
  std::shared_ptr<MessageFont> font;
  D3DCOLOR colour = 0;
  std::string text;
};

constexpr std::int32_t kDrawPointUnset = 0x7FFFFFFF;
constexpr int kPageLineLimit = 10;  // lines a page holds
constexpr int kDefaultTextColumn = 28;

struct MessageTextState {
  std::vector<GlyphEntry> glyphs;
  double queueTime = 0.0;
  double elapsedTime = 0.0;
  double textDrawTime = -1.0;  // seconds per glyph; negative: the text speed setting's
  std::int32_t drawPointColumn = kDrawPointUnset;
  std::int32_t drawPointRow = kDrawPointUnset;
  std::int32_t textColumn = kDefaultTextColumn;
  std::int32_t glyphEndX = 0, glyphEndY = 0;
  std::int32_t lineAdvance[kPageLineLimit] = {};
  std::uint32_t autoWait = 0;  // milliseconds
  float fadeClock = 0.0f;      // seconds, counts down from 0.2
  std::int32_t voiceOnPage = 0;
  std::uint8_t skipPageMark = 0;
  // The enter cursor: shown, following the text, drawn as the mark glyph instead of the sprite.
  bool cursorShow = true;
  bool cursorFollow = false;
  bool cursorNoSprite = false;
  bool textComplete = false;  // every glyph of the page is revealed (the cursor may show)
  std::unique_ptr<MessageSprite> cursorSprite;
  bool cursorSpriteMissing = false;  // the sprite file was looked for and not found

  bool DrawPointSet() const { return drawPointColumn != kDrawPointUnset; }
};

MessageTextState& MessageText();

// Puts every value back to its start: empties the glyph queue, zeroes the clocks (the window fade's
// too), the skip-page mark, the glyph end, line heights, auto wait and voice mark, and puts the
// script's draw settings (draw time -1, draw point unset, text column 28) and the enter cursor's
// flags back. The enter-cursor sprite stays.
void ResetMessageText();

// Appends a glyph revealed at the current queue time; with `advance` the queue time then grows by
// the glyph delay. Then RecordGlyphEnd.
void QueueGlyph(int record, int x, int y, const std::shared_ptr<MessageFont>& font, D3DCOLOR colour,
                const std::string& text, bool advance);
// Where the enter cursor follows the text to (unless the backlog is open).
void RecordGlyphEnd(int x, int y, const MessageFont* font, const std::string& text);
// Draws every queued glyph whose time has come and marks it drawn.
void RevealDueGlyphs();
// Sets every pending reveal time to 0: the rest of the page shows at the next reveal.
void RevealAllGlyphsNow();
bool AllGlyphsRevealed();
// The script's draw point (values below -10000 unset it), draw time and text column (below 1: 28).
void SetTextDrawPoint(int column, int row);
void SetTextDrawTime(double seconds);
void SetTextColumn(int columns);
// 28 while the backlog window is open, else the text column.
int GetTextColumn();
