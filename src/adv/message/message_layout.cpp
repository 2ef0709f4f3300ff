#include "adv/message/message_layout.h"

#include <algorithm>

#include "adv/message/cp932_text.h"
#include "adv/message/global_words.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/speaker_name.h"
#include "adv/message/text_speed.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "app/settings/main_settings.h"
#include "core/log.h"

namespace {

DWORD Setting(sorvane::settings::MainSettingKey key) { return sorvane::settings::MainSettingValues().Value(key); }

int FontHeightOr(const MessageFont& font, int fallback) {
  const int h = font.Height();
  return h == 0 ? fallback : h;
}

// Columns of a fixed-pitch font: the text column plus 2, scaled to the line pitch.
int FixedColumns(const MessageFont& font) {
  const MessageSizes sz = CurrentMessageSizes();
  int c = GetTextColumn() + 2;
  const int h = font.Height();
  if (h != 0 && h != sz.L) c = c * sz.L / h;
  return c;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The colour of a tag's text (what lies between the brackets).
D3DCOLOR TagColour(std::string_view tag, D3DCOLOR current, D3DCOLOR line_start) {
  if (tag.empty()) return line_start;
  std::uint32_t v = 0;
  for (char c : tag) {
    if (!IsHex(c)) break;
    const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  if (v < 0xFF000000u) return (current & 0xFF000000u) | (v & 0x00FFFFFFu);
  return v;
}

// Text of a page being laid out: draws glyphs at once or queues them. The pen moves on by each
// glyph's width (the line is never measured again from its start).
struct LineWriter {
  PageRecord& record;
  const std::shared_ptr<MessageFont>& font;
  bool gradual;
  int y;
  int pen;  // where the next glyph goes
  std::string& line;
  std::size_t start;          // bytes of `line` before this layout
  std::size_t tag_bytes = 0;  // bytes of colour tags kept in `line` (they take no room)

  std::size_t Visible() const { return line.size() - tag_bytes; }
  int PenX() const { return pen; }
  void Put(std::string_view ch, D3DCOLOR colour) {
    if (gradual) QueueGlyph(CurrentPageRecord, pen, y, font, colour, std::string(ch), true);
    pen += font->TextWidth(ch);
    line.append(ch);
  }
};

// The bytes of the word of single-byte characters the text starts with, up to a space, a
// double-byte character, markup or the end.
std::size_t WordBytes(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size()) {
    const auto c = static_cast<unsigned char>(text[n]);
    if (c <= 0x20 || c > 0x7E || c == '[' || c == '{' || c == '#' || c == '\\') break;
    ++n;
  }
  return n;
}

// A text as a line shows it, for measuring: colour tags left out, ruby as its base text, and "#"
// with one digit as that global word, as the layout treats them.
std::string MeasuredText(std::string_view text) {
  std::string words;
  while (!text.empty()) {
    const std::size_t n = adv_text::CharLength(text);
    if (n == 1 && text[0] == '#' && text.size() > 1 && text[1] >= '0' && text[1] <= '9') {
      words += GetGlobalWord(text[1] - '0');
      text.remove_prefix(2);
      continue;
    }
    words.append(text.substr(0, n));
    text.remove_prefix(n);
  }
  return PlainText(words, false);
}

}  // namespace

bool IsUndrawableChar(std::string_view ch) {
  return ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || static_cast<unsigned char>(ch[0]) > 0x7E);
}

int MeasureTextColumns(const MessageFont& font, std::string_view name, std::string_view text) {
  std::string plain = MeasuredText(name);
  plain += MeasuredText(text);
  plain += "    ";
  const MessageSizes sz = CurrentMessageSizes();
  const int limit = FontHeightOr(font, sz.L) * FixedColumns(font);
  // The longest run of whole characters from the start that measures under the limit. A run only
  // grows wider as it grows longer, so the scan stops at the first character that reaches the
  // limit: the work is bounded by what fits a line, however long the text.
  const std::string_view all = plain;
  std::size_t keep = 0;
  while (keep < all.size()) {
    const std::size_t end = keep + adv_text::CharLength(all.substr(keep));
    if (font.TextWidth(all.substr(0, end)) >= limit) break;
    keep = end;
  }
  const int chars = static_cast<int>(keep / 2);
  return chars > 2 ? chars + 1 : 4;
}

int LineColumns(const MessageFont& font, std::string_view line, std::string_view text) {
  return font.Proportional() ? MeasureTextColumns(font, line, text) : FixedColumns(font);
}

int LayoutMessageText(std::string_view text, std::size_t& consumed, std::string& line, D3DCOLOR colour, D3DCOLOR* sink,
                      bool handle_breaks, GlyphDrawer* drawer, const std::shared_ptr<MessageFont>& font, bool gradual,
                      int line_number, int x, int y, RubyCarry& carry) {
  PageRecord& record = CurrentPage();
  MessageBackend* backend = GetMessageBackend();
  const MessageSizes sz = CurrentMessageSizes();

  // A carry that is not of this text is none (the text is laid out as it stands).
  if (carry.base_left > 0 && (carry.base_left > text.size() || text.size() - carry.base_left < carry.ruby_bytes + 2 ||
                              text[carry.base_left] != '/' || text[carry.base_left + carry.ruby_bytes + 1] != '}'))
    carry = RubyCarry{};
  // Columns are measured on what the line shows: the rest of a base, then what follows its markup.
  std::string continued;
  if (carry.base_left > 0 && font->Proportional()) {
    continued = text.substr(0, carry.base_left);
    continued += text.substr(carry.base_left + carry.ruby_bytes + 2);
  }
  const int columns = LineColumns(*font, line, carry.base_left > 0 && font->Proportional() ? continued : text);
  const std::size_t limit = static_cast<std::size_t>(std::max(1, line_number >= 3 ? 2 * columns : columns)) * 2;
  gradual = gradual && !drawer && GlyphDelay() > 0.0;

  LineWriter w{record, font, gradual, y, x + font->TextWidth(line), line, line.size()};
  if (gradual)
    QueueGlyph(CurrentPageRecord, x, y, font, colour, line, false);
  else if (!drawer)
    RecordGlyphEnd(x, y, font.get(), line);

  const D3DCOLOR line_colour = colour;
  if (gradual && sink && *sink != 0) colour = *sink;
  int result = 1;

  // Glyphs drawn at once: to the caller's drawer, else into the window.
  auto draw = [&](int at_x, int at_y, const std::shared_ptr<MessageFont>& with, D3DCOLOR* to_sink, std::string_view run,
                  bool ruby) {
    if (drawer)
      drawer->DrawRun(at_x, at_y, with, colour, run, ruby);
    else if (backend)
      backend->DrawGlyph(record, at_x, at_y, *with, colour, to_sink, run);
  };
  auto finish = [&](bool at_end) {
    if (at_end) consumed += 1;
    if (!gradual && w.Visible() > 0) {
      draw(x, y, font, sink, line, false);
      if (!drawer) RecordGlyphEnd(x, y, font.get(), line);
    }
    return result;
  };
  // Whether anything of the text is on the line yet (a line always takes something).
  auto progressed = [&] { return line.size() > w.start; };
  // The closers of markup are looked for once however many openers lack theirs.
  const std::string_view whole = text;
  adv_text::CharFinder closers(whole);
  auto find = [&](char c) {
    const std::size_t from = static_cast<std::size_t>(text.data() - whole.data());
    const std::size_t at = closers.Find(from, c);
    return at == std::string_view::npos ? at : at - from;
  };

  // The ruby font, made on first use; null when ruby is not drawn.
  auto ruby_font = [&]() -> std::shared_ptr<MessageFont> {
    if (Setting("MsgUseRuby") == 0 || !backend) return nullptr;
    if (!record.rubyFont) {
      LOGFONTA desc = record.fontDesc;
      desc.lfHeight = sz.R;
      record.rubyFont = backend->MakeFont(desc, record.fontFactor, record.fontQuality);
    }
    return record.rubyFont;
  };
  // Lays out the ruby base the text starts with, `c.base_left` bytes of it: all of them when
  // `at_once`, else what fits the line by the rule of text; then the reading's glyphs over that
  // part. With the base's end the reading's markup is passed too and true returned.
  auto lay_base = [&](RubyCarry& c, bool at_once) {
    const std::string_view base = text.substr(0, c.base_left);
    const std::string_view ruby = text.substr(c.base_left + 1, c.ruby_bytes);
    const std::string_view after = text.substr(c.base_left + c.ruby_bytes + 2);
    const int part_x = w.PenX();
    std::size_t placed = 0;
    while (placed < base.size()) {
      const std::string_view rest = base.substr(placed);
      const std::size_t bn = adv_text::CharLength(rest);
      const std::string_view bch = rest.substr(0, bn);
      if (!at_once && progressed()) {
        if (w.Visible() >= limit) break;
        if (w.Visible() + 2 >= limit) {
          if (!adv_text::CharInSet(bch, adv_text::LineStartForbidden())) break;
          const std::string_view next = adv_text::FirstChar(bn < rest.size() ? rest.substr(bn) : after);
          if (adv_text::CharInSet(next, adv_text::LineStartForbidden())) break;
        }
      }
      w.Put(bch, colour);
      placed += bn;
    }
    const bool ended = placed == base.size();
    const int part_width = w.PenX() - part_x;
    const std::shared_ptr<MessageFont> rf = ruby.empty() ? nullptr : ruby_font();
    if (rf) {
      // Each glyph's centre over the whole base, as one line would show it (`base_done` is where this
      // line's part begins in it): spread evenly when the reading is narrower than the base, else
      // packed at R/2 a byte and centred. A line draws the glyphs whose centre falls over its part,
      // the last line the rest.
      const std::int64_t R = sz.R, n = static_cast<std::int64_t>(ruby.size()), W = c.base_width;
      const int ruby_y = y + static_cast<int>(sz.s / 4) - sz.R;
      std::size_t i = c.ruby_next;
      while (i < ruby.size()) {
        const std::size_t rn = adv_text::CharLength(ruby.substr(i));
        const auto bi = static_cast<std::int64_t>(i);
        const std::int64_t centre = W < R * n / 2 ? W / 2 - R * n / 4 + R * bi / 2 + R / 2 : (bi + 1) * W / n;
        if (!ended && centre >= c.base_done + part_width) break;
        const int gx = static_cast<int>(part_x + centre - c.base_done - R / 2);
        const std::string glyph(ruby.substr(i, rn));
        if (gradual)
          MessageText().glyphs.push_back(
              GlyphEntry{MessageText().queueTime, CurrentPageRecord, gx, ruby_y, rf, colour, glyph});
        else
          draw(gx, ruby_y, rf, nullptr, glyph, true);
        i += rn;
      }
      c.ruby_next = i;
    }
    c.base_done += part_width;
    c.base_left -= placed;
    consumed += placed;
    text.remove_prefix(placed);
    if (!ended) return false;
    consumed += c.ruby_bytes + 2;
    text.remove_prefix(c.ruby_bytes + 2);
    c = RubyCarry{};
    return true;
  };

  // The rest of a base from the line before starts this line.
  if (carry.base_left > 0 && !lay_base(carry, false)) return finish(false);

  while (!text.empty() && w.Visible() < limit) {
    const std::size_t n = adv_text::CharLength(text);
    const std::string_view ch = text.substr(0, n);

    if (handle_breaks) {
      std::size_t brk = 0;
      if (text.starts_with("\\r\\n"))
        brk = 4;
      else if (text.starts_with("\\r") || text.starts_with("\\n"))
        brk = 2;
      else if (text.starts_with("\r\n"))
        brk = 2;
      else if (ch == "\r" || ch == "\n")
        brk = 1;
      if (brk) {
        consumed += brk;
        return finish(false);
      }
    }

    const bool undrawable = IsUndrawableChar(ch);

    if (!undrawable && ch == "[") {
      const std::size_t close = find(']');
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(1, close - 1);
        if (gradual) {
          colour = TagColour(tag, colour, line_colour);
          if (sink) *sink = colour;
        } else {
          line.append(text.substr(0, close + 1));
          w.tag_bytes += close + 1;
        }
        consumed += close + 1;
        text.remove_prefix(close + 1);
        continue;
      }
    }

    if (ch == "{") {
      const std::size_t slash = find('/');
      const std::size_t close = find('}');
      if (slash != std::string_view::npos && close != std::string_view::npos && slash < close) {
        const std::string_view base = text.substr(1, slash - 1);
        const std::size_t ruby_bytes = close - slash - 1;
        // A base that fits a line of its own but not the rest of this one starts the next line; a
        // base longer than a line starts where it stands and breaks like text.
        const bool fits = w.Visible() + base.size() <= limit - 2;
        const bool longer_than_a_line = w.start + base.size() > limit - 2;
        if (!fits && !longer_than_a_line && progressed()) return finish(false);
        const bool at_once = fits || !longer_than_a_line;
        if (!at_once && progressed() && w.Visible() + 2 >= limit) return finish(false);
        carry = RubyCarry{base.size(), ruby_bytes, font->TextWidth(base), 0, 0};
        consumed += 1;
        text.remove_prefix(1);
        if (!lay_base(carry, at_once)) return finish(false);
        continue;
      }
    }

    if (ch == "#" && text.size() >= 2 && text[1] >= '0' && text[1] <= '9') {
      const std::string word = GetGlobalWord(text[1] - '0');
      if (w.Visible() + word.size() >= limit - 2 && progressed()) return finish(false);
      for (std::string_view b = word; !b.empty();) {
        const std::size_t bn = adv_text::CharLength(b);
        w.Put(b.substr(0, bn), colour);
        b.remove_prefix(bn);
      }
      consumed += 2;
      text.remove_prefix(2);
      continue;
    }

    // A word of single-byte letters that would not fit on the rest of a line that has a space before
    // it starts the next line, rather than breaking in its middle.
    if (n == 1 && ch != " " && !line.empty() && line.back() == ' ' && progressed() &&
        w.Visible() + WordBytes(text) + 2 > limit)
      return finish(false);
    if (w.Visible() + 2 >= limit && progressed()) {
      if (!adv_text::CharInSet(ch, adv_text::LineStartForbidden())) return finish(false);
      const std::string_view next = adv_text::FirstChar(text.substr(n));
      if (adv_text::CharInSet(next, adv_text::LineStartForbidden())) return finish(false);
    }
    if (undrawable) result = 0;
    w.Put(undrawable ? std::string_view(" ") : ch, colour);
    consumed += n;
    text.remove_prefix(n);
  }
  return finish(text.empty());
}

int DrawMessageLine(std::string_view text, std::size_t& consumed, D3DCOLOR* sink, bool* clear_request, bool is_name,
                    const std::shared_ptr<MessageFont>& font, bool first_line, RubyCarry& carry) {
  (void)first_line;
  PageRecord& record = CurrentPage();
  MessageTextState& m = MessageText();
  MessageBackend* backend = GetMessageBackend();
  const MessageSizes sz = CurrentMessageSizes();

  if (record.lineCount < 0) record.lineCount = 0;
  if (clear_request && *clear_request) {
    *clear_request = record.lineCount == 0;
    if (*clear_request) {
      if (backend) backend->ClearTextTarget(record);
      m.autoWait = Setting("MsgAutoInterval");
      m.glyphs.clear();
      m.queueTime = 0.0;
      m.elapsedTime = 0.0;
    }
  }

  if (is_name) {
    const SpeakerNameStyle style = ScenarioServices().backlog->SpeakerStyle(std::string(text));
    const std::string shown = FormatSpeakerName(style.format, text);
    const int w = font->TextWidth(shown);
    int x = record.nameX + sz.L * style.offset - w / 2;
    if (record.nameAlign) x -= static_cast<int>(shown.size()) * sz.L / 4;
    const int y = record.textTop >= record.nameTop ? record.textTop - record.nameTop : 0;
    if (backend) backend->DrawGlyph(record, x, y, *font, style.colour, nullptr, shown);
    consumed += text.size() + 1;
    return 1;
  }

  // A page holds as many lines as the line table has entries; the rest of the text is not drawn.
  if (record.lineCount >= kPageLineLimit) {
    consumed += text.size() + 1;
    carry = RubyCarry{};
    return 0;
  }

  int x, y;
  if (m.DrawPointSet()) {
    x = static_cast<int>(sz.s * 0.25);
    y = static_cast<int>(sz.s * 0.25) + sz.R;
  } else {
    x = record.textLeft - sz.L;
    if (record.faceRight && record.facePlane) x -= 2 * sz.L;
    y = sz.L / 2;
    if (record.textTop < record.nameTop) y += record.nameTop - record.textTop;
  }

  m.lineAdvance[record.lineCount] = FontHeightOr(*font, sz.L) + sz.M - sz.L;
  for (int i = 0; i < record.lineCount; ++i) y += m.lineAdvance[i];

  // A line below the window's text area is left undrawn, and the rest of the text with it (it would
  // land in the other half of the text texture, over the name and the first lines).
  if (backend && y + FontHeightOr(*font, sz.L) > backend->TextAreaHeight(record)) {
    DebugPrintf("%s:%s: warning. line %d did not fit the window", "script", "_text", record.lineCount + 1);
    consumed += text.size() + 1;
    carry = RubyCarry{};
    return 0;
  }

  D3DCOLOR colour = record.textColor;
  // The already-read colour follows the read-text table; a page no table knows counts as unread.
  if (Setting("MsgAlreadyColor") != 0 && !ScenarioServices().saveRecords->PageUnread()) colour = 0xFF00C0FFu;

  if (text.empty()) {
    consumed += 1;
    return 1;
  }

  std::string line;
  const std::string_view first = adv_text::FirstChar(text);
  if (adv_text::LineTakesIndent(first, record.lineCount == 0)) {
    line = adv_text::Indent();
  } else if (font->Proportional()) {
    x += font->TextWidth(adv_text::Indent()) - font->TextWidth(first);
  }

  const bool gradual = !ScenarioServices().skipAuto->IsSkipping() && !IsFastAdvance();
  const int result = LayoutMessageText(text, consumed, line, colour, sink, true, nullptr, font, gradual,
                                       record.lineCount + 1, x, y, carry);
  record.lineCount += 1;

  if (!m.voiceOnPage && Setting("MsgAutoNoVoiceToSkip") != 0)
    m.autoWait = 1;
  else
    m.autoWait += static_cast<std::uint32_t>(line.size() * Setting("MsgAutoUnit") / 2);
  return result;
}
