/*
 * Holds the one text state of the page and runs its timed reveal. Queueing stamps each glyph with
 * the queue clock, and a reveal pass draws those whose stamp the elapsed clock has reached. The
 * elapsed clock is only read or reset here, so a caller has to advance it between passes.
 */
#include "adv/message/message_text_state.h"

#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_sizes.h"
#include "adv/message/text_speed.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"

MessageTextState& MessageText() {
  // Never destroyed: its fonts and sprite belong to devices that are gone at program end.
  static auto* state = new MessageTextState();
  return *state;
}

void ResetMessageText() {
  MessageTextState& m = MessageText();
  // The enter-cursor sprite is kept (hidden, as no page is complete); every other value starts
  // afresh, so that a window fade or a finished page before a restart does not reach into the next.
  std::unique_ptr<MessageSprite> sprite = std::move(m.cursorSprite);
  const bool sprite_missing = m.cursorSpriteMissing;
  m = MessageTextState();
  m.cursorSprite = std::move(sprite);
  m.cursorSpriteMissing = sprite_missing;
  if (m.cursorSprite) m.cursorSprite->SetVisible(false);
}

void RecordGlyphEnd(int x, int y, const MessageFont* font, const std::string& text) {
  if (ScenarioServices().backlog->IsOpen()) return;
  MessageTextState& m = MessageText();
  int h = font ? font->Height() : 0;
  if (h == 0) h = CurrentMessageSizes().L;
  // Bytes are halved by integer division to count full-width cells: two bytes at height 27 and x
  // 100 end at (1 + 0.75) * 27 + 100 = 147.
  m.glyphEndX = static_cast<int>((static_cast<double>(text.size() / 2) + 0.75) * h + x);
  m.glyphEndY = y + (font ? font->Ascent() : 0);
}

void QueueGlyph(int record, int x, int y, const std::shared_ptr<MessageFont>& font, D3DCOLOR colour,
                const std::string& text, bool advance) {
  MessageTextState& m = MessageText();
  // The stamp is taken before the clock grows, so a glyph queued without advance shares its time
  // with the next one.
  m.glyphs.push_back(GlyphEntry{m.queueTime, record & 1, x, y, font, colour, text});
  if (advance) m.queueTime += GlyphDelay();
  RecordGlyphEnd(x, y, font.get(), text);
}

void RevealDueGlyphs() {
  MessageTextState& m = MessageText();
  MessageBackend* backend = GetMessageBackend();
  for (GlyphEntry& g : m.glyphs) {
    if (g.revealTime < 0.0 || g.revealTime > m.elapsedTime) continue;
    if (backend && g.font) backend->DrawGlyph(PageRecords()[g.record], g.x, g.y, *g.font, g.colour, nullptr, g.text);
    // The entry stays in the queue, and the negative time keeps later passes from drawing it
    // again. It is set even when no backend or font was there to draw with.
    g.revealTime = -1.0;
    g.font.reset();
  }
}

void RevealAllGlyphsNow() {
  for (GlyphEntry& g : MessageText().glyphs)
    if (g.revealTime >= 0.0) g.revealTime = 0.0;
}

bool AllGlyphsRevealed() {
  for (const GlyphEntry& g : MessageText().glyphs)
    if (g.revealTime >= 0.0) return false;
  // An empty queue counts as revealed.
  return true;
}

void SetTextDrawPoint(int column, int row) {
  MessageTextState& m = MessageText();
  // One coordinate below the limit unsets both, since DrawPointSet looks at the column alone.
  if (column < -10000 || row < -10000) {
    m.drawPointColumn = m.drawPointRow = kDrawPointUnset;
    return;
  }
  m.drawPointColumn = column;
  m.drawPointRow = row;
}

void SetTextDrawTime(double seconds) { MessageText().textDrawTime = seconds; }

void SetTextColumn(int columns) { MessageText().textColumn = columns < 1 ? kDefaultTextColumn : columns; }

int GetTextColumn() { return ScenarioServices().backlog->IsOpen() ? kDefaultTextColumn : MessageText().textColumn; }
