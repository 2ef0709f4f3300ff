/*
 * Paints the disguise and its question with filled rectangles and text, and works out where a
 * click lands in the memo. Positions come from shared layout functions, so drawing and click
 * handling use the same numbers. Two cached fonts serve them all; ensure_fonts has to run before
 * text is measured and rebuilds them when the client height or the memo font's height changes. The
 * notepad's scroll position is kept between frames: drawing moves it to follow the caret, and
 * NotepadCaretAt reads it to turn a point into a text offset.
 */
#include "disguise/disguise_draw.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "device/font/message_font_setting.h"
#include "device/texture/d3d_texture.h"
#include "disguise/disguise_window.h"

namespace {

constexpr D3DCOLOR kBlack = 0xFF000000u;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr D3DCOLOR kFace = 0xFFF0F0F0u;   // menu bar, dialog button area, scroll bars
constexpr D3DCOLOR kLine = 0xFFD9D9D9u;   // separators
constexpr D3DCOLOR kThumb = 0xFFCDCDCDu;  // scroll bar thumbs
constexpr D3DCOLOR kText = 0xFF000000u;
constexpr D3DCOLOR kBorder = 0xFF7A7A7Au;  // dialog frame
constexpr D3DCOLOR kFocus = 0xFF0078D7u;   // the focused button's frame
constexpr D3DCOLOR kButton = 0xFFE1E1E1u;
constexpr D3DCOLOR kButtonLine = 0xFFADADADu;
constexpr D3DCOLOR kOpenItem = 0xFFCCE8FFu;  // the menu bar item whose drop-down is open

// Client-pixel sizes scale with the window, never below their base.
int px(double base) { return static_cast<int>(std::trunc(base * std::max(1.0, ScreenScale) + 0.5)); }

// Holds one reference to each font. A font that could not be made stays null, and the text helpers
// then draw nothing and measure 0.
struct fonts_t {
  D3DFont* edit = nullptr;
  D3DFont* ui = nullptr;
  int height = 0;       // the client height they were made for
  int edit_height = 0;  // the memo font's height they were made with
};
fonts_t& fonts() {
  static fonts_t f;
  return f;
}

// The description is a copy, so setting its height leaves the caller's untouched.
D3DFont* make_font(LOGFONTA desc, int height) {
  desc.lfHeight = height;
  D3DFont* font = nullptr;
  if (FAILED(CreateD3DFontFromLogFont(&font, &desc))) return nullptr;
  return font;
}

void ensure_fonts() {
  fonts_t& f = fonts();
  const int edit_height = MemoFontHeight(DisguiseWindowSlot()->VerticalDpi());
  // One font is enough to keep the pair; when both failed, the next call tries again.
  if (f.height == ScreenHeight && f.edit_height == edit_height && (f.edit || f.ui)) return;
  // Releasing also zeroes the recorded heights, so they are written after it. Set earlier they
  // would be lost, and the fonts would be rebuilt on every call.
  ReleaseDisguiseFonts();
  f.height = ScreenHeight;
  f.edit_height = edit_height;
  // The edit box takes the message font of the settings at the display's size, as a notepad's edit
  // control does; menus and questions a plain UI face that grows with the window.
  f.edit = make_font(ReadMessageFontSetting().desc, edit_height);
  LOGFONTA ui{};
  ui.lfWeight = 400;
  ui.lfCharSet = 128;
  ui.lfQuality = 4;
  sorvane::font::SetFaceName(&ui, sorvane::wide_to_multibyte(u"メイリオ").c_str());
  f.ui = make_font(ui, px(15));
}

void InflateBy(RECT& r, int d) {
  r.left -= d;
  r.top -= d;
  r.right += d;
  r.bottom += d;
}

void fill(const RECT& r, D3DCOLOR colour) { D3DTexture::Draw(nullptr, &r, nullptr, colour); }

// The four edges lie inside `r`, so a thicker frame takes room from the content and does not grow
// the box.
void frame(const RECT& r, int width, D3DCOLOR colour) {
  fill({r.left, r.top, r.right, r.top + width}, colour);
  fill({r.left, r.bottom - width, r.right, r.bottom}, colour);
  fill({r.left, r.top, r.left + width, r.bottom}, colour);
  fill({r.right - width, r.top, r.right, r.bottom}, colour);
}

// The text as the font drawer takes it: CP932 with every markup character escaped, so the memo
// shows exactly what was typed.
std::string plain_text(std::u16string_view text) {
  const std::string narrow = sorvane::wide_to_multibyte(text);
  std::string out;
  out.reserve(narrow.size());
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    const auto c = static_cast<unsigned char>(narrow[i]);
    // A two-byte character is copied whole because its second byte can look like markup: 表, in one
    // of the menu labels, is 0x95 0x5C, and 0x5C is the backslash. Escaping that byte would tear
    // the character apart.
    if (sorvane::is_cp932_lead_byte(c) && i + 1 < narrow.size()) {
      out.push_back(narrow[i]);
      out.push_back(narrow[++i]);
      continue;
    }
    if (c == '\t') {
      // A tab is a fixed four blanks, not a stop, so its width does not depend on the column.
      out += "    ";
      continue;
    }
    // `a[1]` becomes `a\[1\]`, which the font drawer shows as typed.
    if (c == '[' || c == ']' || c == '{' || c == '}' || c == '<' || c == '>' || c == '\\') out.push_back('\\');
    out.push_back(narrow[i]);
  }
  return out;
}

std::string plain_utf8(const std::string& utf8) {
  return plain_text(
      sorvane::StringToWide(sorvane::CP_UTF8_PAGE, utf8.c_str(), static_cast<std::ptrdiff_t>(utf8.size())));
}

// `text` must already have gone through plain_text, as the drawn run has; otherwise widths and
// picture disagree.
float text_width(D3DFont* font, const std::string& text) {
  if (!font || text.empty()) return 0.0f;
  return font->GetTextSize(text.data(), text.data() + text.size()).x;
}

void text(D3DFont* font, int x, int y, const std::string& run, D3DCOLOR colour) {
  if (!font || run.empty()) return;
  font->color = colour;
  font->DrawAt(static_cast<float>(x), static_cast<float>(y), run.data(), run.data() + run.size());
}

// 24 pixels up to scale 1, 36 at scale 1.5.
int menu_bar_height() { return px(24); }

int line_height(D3DFont* font) {
  if (!font || !font->Shared()) return px(18);
  // At least 1, because edit_geometry and NotepadCaretAt divide by it.
  return std::max(1, font->Shared()->LineHeight());
}

void draw_menu_bar(const RECT& bar, int open_menu) {
  fill(bar, kWhite);
  fill({bar.left, bar.bottom - 1, bar.right, bar.bottom}, kLine);
  D3DFont* font = fonts().ui;
  const std::vector<notepad_menu_item_t> items = LayoutNotepadMenu();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const notepad_menu_item_t& item = items[i];
    if (static_cast<int>(i) == open_menu) fill(item.rect, kOpenItem);
    text(font, item.rect.left + px(7), item.rect.top + (item.rect.bottom - item.rect.top - line_height(font)) / 2,
         plain_text(item.label), kText);
  }
  // A negative index means that no menu is open. An item without entries is highlighted above but
  // drops nothing down.
  if (open_menu < 0 || open_menu >= static_cast<int>(items.size())) return;
  const notepad_menu_item_t& item = items[static_cast<std::size_t>(open_menu)];
  if (item.entries.empty()) return;
  // The entries start px(3) below the item, and growing the box by px(3) brings its top back to
  // the item's bottom edge. At scale 1 a single entry spans 26 to 50 and its box 23 to 53.
  RECT box = NotepadMenuEntryRect(item, 0);
  box.bottom = NotepadMenuEntryRect(item, item.entries.size() - 1).bottom;
  InflateBy(box, px(3));
  fill(box, kFace);
  frame(box, 1, kBorder);
  for (std::size_t e = 0; e < item.entries.size(); ++e) {
    const RECT r = NotepadMenuEntryRect(item, e);
    const int y = r.top + (r.bottom - r.top - line_height(font)) / 2;
    text(font, r.left + px(28), y, plain_text(item.entries[e].label), kText);
    if (item.entries[e].shortcut) {
      const std::string shortcut = plain_text(item.entries[e].shortcut);
      text(font, r.right - px(16) - static_cast<int>(text_width(font, shortcut)), y, shortcut, kText);
    }
  }
}

// Scenery only: the thumbs have fixed places and sizes and do not follow the memo or the scroll
// position.
void draw_scroll_bars(const RECT& edit) {
  const int w = px(17);
  const RECT vertical{edit.right - w, edit.top, edit.right, edit.bottom - w};
  const RECT horizontal{edit.left, edit.bottom - w, edit.right - w, edit.bottom};
  fill(vertical, kFace);
  fill(horizontal, kFace);
  // Both bars stop short of the corner, so that square is filled separately.
  fill({edit.right - w, edit.bottom - w, edit.right, edit.bottom}, kFace);
  fill({vertical.left + px(4), vertical.top + w, vertical.right - px(4), vertical.top + w + px(40)}, kThumb);
  fill({horizontal.left + w, horizontal.top + px(4), horizontal.left + w + px(60), horizontal.bottom - px(4)}, kThumb);
}

// Where the edit box is scrolled to, kept from frame to frame as an edit control keeps it: it moves
// only as far as needed to keep the caret in view.
struct edit_view_t {
  const TDISGUISE_NOTEPAD* pad = nullptr;
  std::size_t first_line = 0;
  int x_offset = 0;
};
edit_view_t& edit_view(const TDISGUISE_NOTEPAD& pad) {
  static edit_view_t view;
  // One record serves the notepad in use; a different pad starts again at the first line,
  // unscrolled.
  if (view.pad != &pad) view = edit_view_t{&pad};
  return view;
}

// The edit area below the menu bar and where its text starts.
struct edit_geometry_t {
  RECT edit;
  int left, top, width, line_height;
  std::size_t visible;  // whole lines in view
};
edit_geometry_t edit_geometry() {
  edit_geometry_t g{};
  g.edit = {0, menu_bar_height(), ScreenWidth, ScreenHeight};
  g.left = g.edit.left + px(4);
  g.top = g.edit.top + px(2);
  // What the scroll bar, the left margin and a further px(8) leave for text: 640 - 17 - 4 - 8 =
  // 611 in a client 640 wide at scale 1.
  g.width = std::max(1, static_cast<int>(g.edit.right) - px(17) - g.left - px(8));
  g.line_height = line_height(fonts().edit);
  // Whole lines between the top margin and the lower scroll bar. With a client height of 480,
  // scale 1 and lines of 14 this is (480 - 17 - 26) / 14 = 31. At least one line counts, even in a
  // tiny window.
  g.visible = static_cast<std::size_t>(std::max(1, (static_cast<int>(g.edit.bottom) - px(17) - g.top) / g.line_height));
  return g;
}

// Paints back to front: white page, text, caret, then the parts that cover overhanging text. The
// scroll position is settled before anything that depends on it is drawn.
void draw_notepad(const TDISGUISE_NOTEPAD& pad, double seconds, int open_menu) {
  edit_view_t& view = edit_view(pad);
  const RECT client{0, 0, ScreenWidth, ScreenHeight};
  fill(client, kWhite);
  const RECT bar{0, 0, ScreenWidth, menu_bar_height()};
  const edit_geometry_t g = edit_geometry();
  const RECT& edit = g.edit;
  D3DFont* font = fonts().edit;
  const int lh = g.line_height, left = g.left, top = g.top, width = g.width;
  const std::size_t visible = g.visible;
  const disguise::memo_editor_t& editor = pad.editor();
  const auto lines = editor.Lines();
  const std::size_t caret_line = editor.CaretLine();
  if (caret_line < view.first_line) view.first_line = caret_line;
  if (caret_line >= view.first_line + visible) view.first_line = caret_line - visible + 1;
  // Measured over the whole escaped text before the caret, so the caret stands exactly where the
  // drawn characters end.
  const int caret_x = static_cast<int>(text_width(font, plain_text(lines[caret_line].substr(0, editor.CaretColumn()))));
  // Going left, the view jumps so that a quarter of the width shows before the caret, but never
  // past the line's start.
  if (caret_x < view.x_offset) view.x_offset = std::max(0, caret_x - width / 4);
  // Going right, a quarter of the width stays free after the caret. With a width of 611 and the
  // caret at 700 the offset becomes 700 - 611 + 152 = 241, which puts the caret at 459.
  if (caret_x > view.x_offset + width) view.x_offset = caret_x - width + width / 4;

  // Left of the margin once the view is scrolled; the white strip painted later hides what sticks
  // out.
  const int x = left - view.x_offset;
  for (std::size_t i = view.first_line; i < lines.size() && i < view.first_line + visible; ++i)
    text(font, x, top + static_cast<int>(i - view.first_line) * lh, plain_text(lines[i]), kText);
  // The caret blinks at half a second.
  if (!CurrentDisguiseQuestion() && std::fmod(seconds, 1.0) < 0.5) {
    const int y = top + static_cast<int>(caret_line - view.first_line) * lh;
    fill({x + caret_x, y, x + caret_x + std::max(1, px(1)), y + lh}, kText);
  }
  // Over the text's ends: the margin, the scroll bars and the menu bar with an open drop-down.
  fill({edit.left, edit.top, left, edit.bottom}, kWhite);
  draw_scroll_bars(edit);
  draw_menu_bar(bar, open_menu);
}

}  // namespace

// Centres the box and places the buttons from its right edge inwards. In a 640 by 480 client at
// scale 1 the box spans 170 to 470 across and 165 to 315 down, with No at 370 to 458 and Yes at
// 272 to 360.
disguise_question_layout_t LayoutDisguiseQuestion() {
  disguise_question_layout_t l;
  const int w = px(300), h = px(150);
  const int x = (ScreenWidth - w) / 2, y = (ScreenHeight - h) / 2;
  l.box = {x, y, x + w, y + h};
  l.caption = {x + 1, y + 1, x + w - 1, y + px(30)};
  l.band = {x + 1, l.caption.bottom, x + w - 1, y + h - px(46)};
  const int bw = px(88), bh = px(26), by = y + h - px(36);
  l.no = {x + w - px(12) - bw, by, x + w - px(12), by + bh};
  l.yes = {l.no.left - px(10) - bw, by, l.no.left - px(10), by + bh};
  return l;
}

std::vector<notepad_menu_item_t> LayoutNotepadMenu() {
  // Item widths come from measured labels, so the fonts must exist even when this is called
  // outside drawing.
  ensure_fonts();
  // The empty braces are the rectangles, filled in by the loop below.
  std::vector<notepad_menu_item_t> items = {
      {u"ファイル(F)", {}, {{u"終了(X)", nullptr, kCmdExit}}},
      {u"編集(E)", {}, {}},
      {u"書式(O)", {}, {}},
      {u"表示(V)", {}, {}},
      {u"ヘルプ(H)", {}, {{u"元に戻す(R)", u"F1", kCmdDisguiseAlt}}},
  };
  int x = px(1);
  for (notepad_menu_item_t& item : items) {
    // px(14) is the padding of both sides together; draw_menu_bar starts the label px(7) in, which
    // centres it.
    const int w = static_cast<int>(text_width(fonts().ui, plain_text(item.label))) + px(14);
    // Ends one pixel above the bar's bottom, leaving the separator line visible under a
    // highlighted item.
    item.rect = {x, 0, x + w, menu_bar_height() - 1};
    x += w;
  }
  return items;
}

// Entries are stacked at a fixed height: at scale 1, under an item ending at 23, entry 0 starts at
// 26 and entry 1 at 50.
RECT NotepadMenuEntryRect(const notepad_menu_item_t& item, std::size_t index) {
  const int h = px(24), w = px(200);
  const int top = item.rect.bottom + px(3) + static_cast<int>(index) * h;
  return {item.rect.left + px(3), top, item.rect.left + px(3) + w, top + h};
}

void DrawDisguise(const TDISGUISE& disguise, double seconds, int open_menu) {
  // Without a device the clear is skipped. For kinds other than the notepads this black clear is
  // the whole picture.
  if (IDirect3DDevice9* d = D3DApplication::Instance() ? D3DApplication::Instance()->device : nullptr)
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
  ensure_fonts();
  if (const auto* pad = dynamic_cast<const TDISGUISE_NOTEPAD*>(&disguise)) draw_notepad(*pad, seconds, open_menu);
}

void DrawDisguiseQuestion(const disguise_question_t& question) {
  ensure_fonts();
  const disguise_question_layout_t l = LayoutDisguiseQuestion();
  D3DFont* font = fonts().ui;
  const int lh = line_height(font);
  fill(l.box, kFace);
  frame(l.box, 1, kBorder);
  fill(l.caption, kWhite);
  text(font, l.caption.left + px(10), l.caption.top + (l.caption.bottom - l.caption.top - lh) / 2,
       plain_utf8(question.caption), kText);
  // The text on a white band, as the dialog shows it.
  fill(l.band, kWhite);
  text(font, l.band.left + px(20), l.band.top + (l.band.bottom - l.band.top - lh) / 2, plain_utf8(question.text),
       kText);
  const struct {
    RECT r;
    const char16_t* label;
    int id;
  } buttons[] = {{l.yes, u"はい(Y)", kDisguiseYes}, {l.no, u"いいえ(N)", kDisguiseNo}};
  for (const auto& b : buttons) {
    fill(b.r, kButton);
    // The button with the focus gets the thicker coloured frame; its rectangle stays the same
    // size.
    frame(b.r, question.focus == b.id ? px(2) : 1, question.focus == b.id ? kFocus : kButtonLine);
    const std::string run = plain_text(b.label);
    const int tx = b.r.left + (b.r.right - b.r.left - static_cast<int>(text_width(font, run))) / 2;
    text(font, tx, b.r.top + (b.r.bottom - b.r.top - lh) / 2, run, kText);
  }
}

// Scales the base height of 14 with the display: at one and a half times kStandardDpi it gives 21.
// A DPI of 0 or less counts as standard, and the wide type keeps the product from overflowing
// before the clamp.
int MemoFontHeight(int vertical_dpi) {
  constexpr int kMemoFontHeight = 14;
  const long long dpi = vertical_dpi > 0 ? vertical_dpi : kStandardDpi;
  return static_cast<int>(std::clamp<long long>(kMemoFontHeight * dpi / kStandardDpi, 1, 4096));
}

void ReleaseDisguiseFonts() {
  fonts_t& f = fonts();
  if (f.edit) f.edit->Release();
  if (f.ui) f.ui->Release();
  // Clears the pointers and the recorded heights together, so a repeated release finds nothing and
  // the next ensure_fonts builds anew.
  f = fonts_t{};
}

// Gives the offset into the whole memo for a click, or nothing when the point lies on the menu
// bar, on a scroll bar or outside the client area.
std::optional<std::size_t> NotepadCaretAt(const TDISGUISE_NOTEPAD& pad, POINT point) {
  ensure_fonts();
  const edit_geometry_t g = edit_geometry();
  if (point.x < g.edit.left || point.x >= g.edit.right - px(17) || point.y < g.edit.top ||
      point.y >= g.edit.bottom - px(17))
    return std::nullopt;
  // The scroll position of the last drawn frame, so the click is matched to the lines then on
  // screen.
  const edit_view_t& view = edit_view(pad);
  const disguise::memo_editor_t& editor = pad.editor();
  const auto lines = editor.Lines();
  const int row = std::max(0, (static_cast<int>(point.y) - g.top) / g.line_height);
  // A click below the last line counts as one on it. This relies on Lines() giving at least one
  // line, as an empty list would wrap the subtraction.
  const std::size_t line = std::min(lines.size() - 1, view.first_line + static_cast<std::size_t>(row));
  const std::u16string_view text = lines[line];
  const float x = static_cast<float>(point.x - g.left + view.x_offset);
  // The boundary between characters nearest the point.
  std::size_t best = 0;
  // Column 0 is the starting candidate, so an empty line and a click in the left margin both give
  // the line's start.
  float best_distance = std::abs(x);
  for (std::size_t column = 1; column <= text.size(); ++column) {
    const float w = text_width(fonts().edit, plain_text(text.substr(0, column)));
    // With boundaries at 0, 8 and 16, a click at 11 picks column 1. At 12 the distances tie, and
    // the strict comparison keeps the earlier column.
    if (std::abs(x - w) < best_distance) {
      best_distance = std::abs(x - w);
      best = column;
    }
  }
  // The subtraction gives the line's start in the memo; it works because the lines are views into
  // the editor's own text.
  return static_cast<std::size_t>(text.data() - editor.text().data()) + best;
}
