#include "adv/backlog/backlog_lines.h"

#include <algorithm>
#include <string_view>

#include "adv/message/cp932_text.h"
#include "adv/message/message_layout.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "app/settings/main_settings.h"

namespace {

// Keeps what the window's layout would draw of one display line.
class RunKeeper final : public GlyphDrawer {
 public:
  explicit RunKeeper(BacklogPageText& out) : out_(out) {}
  void DrawRun(int x, int y, const std::shared_ptr<MessageFont>&, D3DCOLOR, std::string_view text, bool ruby) override {
    out_.runs.push_back(BacklogRun{x, y, ruby, std::string(text)});
  }

 private:
  BacklogPageText& out_;
};

constexpr std::size_t kKeptLayouts = 8;

}  // namespace

BacklogPageText LayOutBacklogText(const std::vector<std::string>& lines, const std::shared_ptr<MessageFont>& font,
                                  int advance, int max_lines) {
  BacklogPageText out;
  if (!font) return out;
  RunKeeper keeper(out);
  const std::string_view indent = adv_text::Indent();
  const int indent_width = font->TextWidth(indent);
  for (const std::string& stored : lines) {
    std::string_view rest = stored;
    bool first = true;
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
      LayoutMessageText(rest, consumed, line, 0, nullptr, true, &keeper, font, false, 1, x, y);
      rest.remove_prefix(std::min(consumed, rest.size()));
      ++out.lines;
      first = false;
    } while (!rest.empty());
  }
  return out;
}

const BacklogPageText& BacklogLayoutCache::Get(int page, const LogEntry& entry,
                                               const std::shared_ptr<MessageFont>& font, int advance, int max_lines) {
  ++clock_;
  const int columns = GetTextColumn();
  const int line_size = CurrentMessageSizes().L;
  const bool ruby = sorvane::settings::MainSettingValues().Get("MsgUseRuby") != 0;
  for (kept_t& k : kept_) {
    if (k.page == page && k.entry == &entry && k.font == font && k.advance == advance && k.maxLines == max_lines &&
        k.columns == columns && k.lineSize == line_size && k.ruby == ruby) {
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
  *slot = kept_t{page, &entry, font, advance, max_lines, columns, line_size, ruby, clock_, {}};
  slot->text = LayOutBacklogText(entry.lines, font, advance, max_lines);
  ++made_;
  return slot->text;
}
