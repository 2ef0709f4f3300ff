#include "system/scene_hold.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "adv/menus/script_menu.h"
#include "menu2/balloon/balloon.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/widget/widgets.h"
#include "sprite/sprite.h"

namespace {

constexpr std::uint32_t kMenuHeldFlags = kMenuMessage | kMenuInvisible;
constexpr unsigned kBalloonHidden = CBalloon::kOwnerDrawn;
constexpr std::uint32_t kSpriteHeldFlags = sprite_flag::kVisible | sprite_flag::kPlaying;

struct menu_state_t {
  std::uint32_t flags;
  std::vector<D3DCOLOR> colours;
};
struct sprite_state_t {
  int serial;
  std::uint32_t flags;
};

struct held_scene_t {
  bool held = false;
  CMenu* current = nullptr;
  std::map<CMenu*, menu_state_t> menus;
  std::shared_ptr<menu2::CMenu2> blocker;
  std::map<CBalloon*, bool> balloons;  // whether it was visible
  std::map<ISprite*, sprite_state_t> sprites;
};

held_scene_t& held() {
  static held_scene_t h;
  return h;
}

// Red, green and blue halved; alpha kept.
D3DCOLOR dimmed(D3DCOLOR c) { return (c & 0xFF000000u) | ((c >> 1) & 0x007F7F7Fu); }

template <class C, class T>
bool contains(const C& list, T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void HoldSceneStill() {
  held_scene_t& h = held();
  if (h.held) return;
  h.held = true;
  ScriptMenuGlobals& g = ScriptMenus();
  h.current = g.active;
  for (CMenu* m : g.list) {
    menu_state_t& state = h.menus[m];
    state.flags = m->flags & kMenuHeldFlags;
    m->flags |= kMenuHeldFlags;
    for (CMenuItem& item : m->items) {
      state.colours.push_back(item.colour);
      item.colour = dimmed(item.colour);
    }
  }
  // The input blocker: an empty toolkit menu in a group of its own in front of the scene's toolkit
  // menus, whose group the root draws from. The scene's menus take no input and are not drawn (they
  // show in the darkened picture behind the top-level menus, as the rest of the scene does); the
  // top-level menus come in front of it.
  h.blocker = menu2::MakeMenu(nullptr);
  h.blocker->showFrame = false;
  h.blocker->showCursor = false;
  menu2::CWidgets& root = menu2::CWidgets::Root();
  root.BringToFront(h.blocker.get());
  root.minDrawGroup = h.blocker->group;
  for (CBalloon* b : CBalloon::Live()) {
    h.balloons[b] = (b->flags & kBalloonHidden) == 0;
    b->flags |= kBalloonHidden;
  }
  for (ISprite* s : ISprite::Live()) {
    h.sprites[s] = {s->serial(), s->flags & kSpriteHeldFlags};
    s->flags &= ~kSpriteHeldFlags;
  }
}

void ReleaseScene() {
  held_scene_t& h = held();
  if (!h.held) return;
  // Only what still lives is touched: a sprite by its serial, the others by their lists.
  const std::vector<ISprite*>& sprites = ISprite::Live();
  for (const auto& [s, state] : h.sprites)
    if (contains(sprites, s) && s->serial() == state.serial) s->flags |= state.flags;
  const std::list<CBalloon*>& balloons = CBalloon::Live();
  for (const auto& [b, visible] : h.balloons)
    if (visible && contains(balloons, b)) b->flags &= ~kBalloonHidden;
  if (h.blocker) {
    menu2::CWidgets::Root().minDrawGroup = 0;
    h.blocker.reset();
  }
  for (const auto& [m, state] : h.menus) {
    if (!script_menus::IsListed(m)) continue;
    m->flags = (m->flags & ~kMenuHeldFlags) | state.flags;
    const std::size_t n = std::min(state.colours.size(), m->items.size());
    for (std::size_t i = 0; i < n; ++i) m->items[i].colour = state.colours[i];
  }
  // The menu current before the hold is active again, its help balloon dismissed; when it has gone
  // meanwhile, the first menu still listed that was shown and taking input before the hold.
  if (h.current != nullptr && !script_menus::ActivateIfListed(h.current)) {
    for (CMenu* m : ScriptMenus().list) {
      auto it = h.menus.find(m);
      if (it != h.menus.end() && it->second.flags == 0 && script_menus::ActivateIfListed(m)) break;
    }
  }
  h = held_scene_t{};
}
