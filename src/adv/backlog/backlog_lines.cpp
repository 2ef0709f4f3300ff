#include "adv/backlog/backlog_lines.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "adv/message/cp932_text.h"
#include "adv/message/message_layout.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "app/settings/main_settings.h"

namespace {

// Keeps what the window's layout would draw of one display line: the line, and the ruby glyphs that
// reach into the shown columns.
class RunKeeper final : public GlyphDrawer {
 public:
  RunKeeper(BacklogPageText& out, const BacklogSpan& shown) : out_(out), shown_(shown) {}
  void DrawRun(int x, int y, const std::shared_ptr<MessageFont>& font, D3DCOLOR, std::string_view text,
               bool ruby) override {
    if (ruby && (x >= shown_.right || static_cast<std::int64_t>(x) + font->TextWidth(text) <= shown_.left)) return;
    out_.runs.push_back(BacklogRun{x, y, ruby, std::string(text)});
  }

 private:
  BacklogPageText& out_;
  BacklogSpan shown_;
};

constexpr std::size_t kKeptLayouts = 8;

}  // namespace

BacklogPageText LayOutBacklogText(const std::vector<std::string>& lines, const std::shared_ptr<MessageFont>& font,
                                  int advance, int max_lines, const BacklogSpan& shown) {
  BacklogPageText out;
  if (!font) return out;
  RunKeeper keeper(out, shown);
  const std::string_view indent = adv_text::Indent();
  const int indent_width = font->TextWidth(indent);
  for (const std::string& stored : lines) {
    std::string_view rest = stored;
    bool first = true;
    RubyCarry carry;  // a ruby base too long for one line goes on over the next
    // An empty stored line still takes its line.
    do {
      if (out.lines >= max_lines) return out;
      const int y = out.lines * advance;
      int x = 0;
      std::string line;
      const std::string_view head = adv_text::FirstChar(rest);
      // The window's rule: the first display line of a stored line keeps a leading ideographic
      // space as its indent; a line opening with a mark has none and, in a proportional font,
      // stands where the indent's width puts it.
      if (adv_text::LineTakesIndent(head, first))
        line = indent;
      else if (font->Proportional())
        x += indent_width - font->TextWidth(head);
      std::size_t consumed = 0;
      LayoutMessageText(rest, consumed, line, 0, nullptr, true, &keeper, font, false, 1, x, y, carry);
      rest.remove_prefix(std::min(consumed, rest.size()));
      ++out.lines;
      first = false;
    } while (!rest.empty());
  }
  return out;
}

const BacklogPageText& BacklogLayoutCache::Get(int page, const LogEntry& entry,
                                               const std::shared_ptr<MessageFont>& font, int advance, int max_lines,
                                               const BacklogSpan& shown) {
  ++clock_;
  const int columns = GetTextColumn();
  const int line_size = CurrentMessageSizes().L;
  const bool ruby = sorvane::settings::MainSettingValues().Get("MsgUseRuby") != 0;
  for (kept_t& k : kept_) {
    if (k.page == page && k.entry == &entry && k.font == font && k.advance == advance && k.maxLines == max_lines &&
        k.columns == columns && k.lineSize == line_size && k.ruby == ruby && k.shown == shown) {
      k.used = clock_;
      return k.text;
    }
  }
  kept_t* slot = nullptr;
  if (kept_.size() < kKeptLayouts) {
    kept_.reserve(kKeptLayouts);
    slot = &kept_.emplace_back();
  } else {
    slot = &*std::min_element(kept_.begin(), kept_.end(),
                              [](const kept_t& a, const kept_t& b) { return a.used < b.used; });
  }
  *slot = kept_t{page, &entry, font, advance, max_lines, columns, line_size, shown, ruby, clock_, {}};
  slot->text = LayOutBacklogText(entry.lines, font, advance, max_lines, shown);
  ++made_;
  return slot->text;
}
