// The fonts the backlog needs to draw old pages in the font they were shown with: a small cache of
// fonts by description, each with the time of its last use. The backlog trims it to four fonts
// before every scroll and empties it when its window opens and closes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "device/font/message_font_setting.h"

class MessageFont;

class FontCache {
 public:
  static constexpr std::size_t kKept = 4;

  // What the cache asks of the backlog screen that owns it: the clock (seconds), the current
  // message window's font and description, the height a zero height stands for, and the maker of a
  // new font.
  class Context {
   public:
    virtual ~Context() = default;
    virtual double Now() = 0;
    virtual std::shared_ptr<MessageFont> WindowFont() = 0;
    virtual MessageFontSetting WindowDesc() = 0;
    virtual int ZeroHeight() = 0;
    virtual std::shared_ptr<MessageFont> Make(const MessageFontSetting& desc) = 0;
  };
  // Without one the clock stands at 0, there is no window font and no font is made.
  Context* context = nullptr;

  // The first cached font of a matching description (its last use becomes now); else the window's
  // own font when it matches; else null.
  std::shared_ptr<MessageFont> FindCachedFont(const MessageFontSetting& desc);
  // Makes and caches a font for the description unless one is found; a font that cannot be made is
  // not cached.
  void CacheFont(const MessageFontSetting& desc);
  // Releases the least recently used fonts until at most four remain.
  void TrimFontCache();
  void ClearFontCache() { items_.clear(); }
  std::size_t size() const { return items_.size(); }

 private:
  struct Item {
    MessageFontSetting desc;
    std::shared_ptr<MessageFont> font;
    double lastUse = 0.0;
  };
  double Now() const { return context ? context->Now() : 0.0; }
  int ZeroHeight() const { return context ? context->ZeroHeight() : 0; }
  std::vector<Item> items_;
};
