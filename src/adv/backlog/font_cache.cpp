/*
 * Looks fonts up by description, stamping each cached hit with the clock so that trimming can drop
 * the one unused longest.
 */
#include "adv/backlog/font_cache.h"

#include <algorithm>

#include "adv/backlog/backlog_store.h"

std::shared_ptr<MessageFont> FontCache::FindCachedFont(const MessageFontSetting& desc) {
  for (Item& item : items_) {
    if (!FontsMatch(item.desc, desc, ZeroHeight())) continue;
    item.lastUse = Now();
    return item.font;
  }
  if (context && FontsMatch(context->WindowDesc(), desc, ZeroHeight())) return context->WindowFont();
  return nullptr;
}

void FontCache::CacheFont(const MessageFontSetting& desc) {
  // The lookup also refreshes the use time of a cached match, and a match with the window's font
  // stores nothing.
  if (FindCachedFont(desc) || !context) return;
  if (std::shared_ptr<MessageFont> font = context->Make(desc)) items_.push_back(Item{desc, std::move(font), Now()});
}

void FontCache::TrimFontCache() {
  while (items_.size() > kKept) {
    auto oldest = std::min_element(items_.begin(), items_.end(),
                                   [](const Item& a, const Item& b) { return a.lastUse < b.lastUse; });
    items_.erase(oldest);
  }
}
