// The debug overlay of a scene core: lines of text supplied by the scene's parts, shown on top of
// the scene while the Applications key is held. While that key is held the overlay has the keys: its
// key switch tells the scene to stop reading them. Drawing the text belongs to the drawing layer,
// which installs a text drawer; without one the overlay only collects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/draw.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::debugdraw {

// Appends the supplier's text for this frame.
using supplier_t = std::function<void(std::string& text)>;
// Draws the overlay's lines.
using text_drawer_t = std::function<void(const std::vector<std::string>& lines)>;

// The Applications key (DirectInput numbering).
inline constexpr std::uint8_t key_apps = 0xDD;

class implement_t : public draw::node_t {
 public:
  // Above every scene draw order.
  static constexpr draw::priority_id draw_priority = 0x7fffffff;

  implement_t() : draw::node_t(draw_priority) {}

  // Adds a supplier; it is asked for its line while the returned handle is held.
  std::shared_ptr<void> push(supplier_t supplier);
  // One line per live supplier, in the order they were pushed; forgets the released ones.
  std::vector<std::string> lines();
  std::size_t supplier_count() const { return suppliers_.size(); }

  // True while the Applications key is held: the overlay shows and the scene reads no keys.
  static bool key_switch();

  void draw(draw::context_t& context) override;

 private:
  struct entry_t {
    std::weak_ptr<void> handle;
    supplier_t supplier;
  };
  std::vector<entry_t> suppliers_;
};

class debug_t {
 public:
  // The core's overlay, made and put into the core's draw container the first time.
  static std::shared_ptr<implement_t> attach(core::core_t& core);
  // Adds a text supplier to the core's overlay (attaching it first when needed).
  static std::shared_ptr<void> push(core::core_t& core, supplier_t supplier);
};

// Installs the drawer of the overlay's text (empty: none).
void set_text_drawer(text_drawer_t drawer);

}  // namespace sorvane::debugdraw
