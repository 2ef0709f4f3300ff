// The footer at a battle figure's feet: its HP gauge (a frame and a bar by the unit's marker kind)
// and, for valets or objects, a number or a text. It follows the figure's ground point on the
// layout screen and its alpha, and shows its parts by the marker kind, the BtlTextVisible setting,
// a held skip key, the display watchers (program-wide) and, for kinds 12 and 13, the gauge
// suppressors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/interface/rolling_value.h"
#include "core/basic_string.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "core/scene/inputter.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::widget {
class font_text_t;
class image_box_t;
class image_gauge_t;
}  // namespace sorvane::widget

namespace sorvane::Interface {

class actor_t;
class implement_t;

class footer_t final : public draw::has_children_t {
 public:
  static constexpr draw::priority_id draw_order = 0x7FFF8001;
  static constexpr std::uint32_t valet_hp_colour = 0xFFFF952B;
  static constexpr std::uint32_t plain_colour = 0xFFFFFFFF;

  // What a slot shows: its widgets, made, updated or released by build.
  class drawer_t {
   public:
    drawer_t() = default;
    drawer_t(const drawer_t&) = delete;
    drawer_t& operator=(const drawer_t&) = delete;
    virtual ~drawer_t() = default;
    virtual bool has_widget() const = 0;
    virtual void release() = 0;
    // Kind 0 hides (releases the widgets); otherwise the missing widgets are made and added to the
    // footer and all are updated. True when a widget was added.
    virtual bool build(footer_t& footer, int kind) = 0;
    bool dirty = true;
  };

  // The number or name text.
  class text_t final : public drawer_t {
   public:
    text_t(basic_string_t<char> text, bool small, std::uint32_t colour)
        : text(std::move(text)), colour(colour), small(small) {}
    bool has_widget() const override { return widget != nullptr; }
    void release() override { widget.reset(); }
    bool build(footer_t& footer, int kind) override;

    std::shared_ptr<widget::font_text_t> widget;
    basic_string_t<char> text;
    std::uint32_t colour;
    bool small;
  };

  // The HP gauge: a frame and a bar whose value rolls toward the percent.
  class hp_t final : public drawer_t, public advancer::node_t {
   public:
    hp_t(std::int32_t percent, bool variant);
    bool has_widget() const override { return frame != nullptr || gauge != nullptr; }
    void release() override;
    bool build(footer_t& footer, int kind) override;
    // A step that runs marks the drawer dirty when the shown percent moved.
    bool advance(const advancer::step_t& step) override;
    // A new percent: rolls toward it (or jumps there when nothing was shown yet); a changed
    // variant flag makes the widgets anew.
    void set(std::int32_t percent, bool variant);

    rolling_value_t value;
    bool variant;
    std::shared_ptr<widget::image_box_t> frame;
    std::shared_ptr<widget::image_gauge_t> gauge;
    std::int32_t shown_value = 0;
  };

  // The display switch every footer of one core shares: on while the BtlTextVisible setting is on,
  // the skip key is held or a display watcher lives.
  class input_t final : public inputter::node_t {
   public:
    explicit input_t(core::core_t& core) : core(&core) {}
    void input(inputter::state_t& state) override;
    // Recomputes the flag now.
    void refresh();
    bool show = true;
    core::core_t* core;
  };

  struct slot_t {
    bool shown;
    std::shared_ptr<input_t> input;  // none: `shown` stays as made
    std::shared_ptr<drawer_t> drawer;
    bool mask_bit = true;  // the last bit 0x20 of the marker mask seen (kind 2 only)
  };

  // Made for the actor's current marker kind; registers itself in the core's drawing.
  static std::shared_ptr<footer_t> create(implement_t& impl, const std::shared_ptr<actor_t>& actor);
  footer_t(implement_t& impl, const std::shared_ptr<actor_t>& actor);

  // The text (an empty handle is ""), small or not, in the colour: the existing text drawer is
  // updated when something differs, else a text drawer is made.
  void set_text(const basic_string_t<char>& text, bool small, std::uint32_t colour);
  // The HP gauge goes and the text shows plain.
  void clear(const basic_string_t<char>& text);
  // The gauge at the HP (see the file's comment); valets also show the number.
  void set_hp(double hp, double max, int variant);
  // Hides the HP gauge until the gauge suppressors hold no live entry.
  void suppress_gauge();

  void prepare(draw::context_t& context) override;

  text_t* text_drawer() const { return static_cast<text_t*>(text_slot.drawer.get()); }
  hp_t* hp_drawer() const { return static_cast<hp_t*>(hp_slot.drawer.get()); }

  std::weak_ptr<actor_t> actor;
  implement_t* impl;
  std::int32_t kind;
  bool friendly;
  bool valet;
  bool kind2;
  std::int32_t last_x = 0;
  std::int32_t last_y = 0;
  std::shared_ptr<input_t> input;
  slot_t text_slot;
  slot_t hp_slot;
  bool gauge_hidden = false;
  core::core_t* core;

 private:
  void update_slot(slot_t& slot);
  void follow_figure();
  void sort_children();
};

// The frame and the bar of the HP gauge of a marker kind (+5 with the variant flag).
std::int32_t footer_frame_image(std::int32_t kind, bool variant);
std::int32_t footer_gauge_image(std::int32_t kind, bool variant);

// The gauge's percent of the HP and, for valets, the number shown (empty below 1 HP).
struct footer_hp_t {
  std::int32_t percent;
  std::string number;
};
footer_hp_t footer_hp_of(double hp, double max);

// The display watchers: while one of them lives every footer's switch is on.
void push_display_watcher(const std::weak_ptr<void>& watcher);
bool display_watched();
// The gauge suppressors: pushing one hides the HP gauges of the interface's actors of marker kinds
// 12 and 13 until no suppressor lives any more.
void push_gauge_suppressor(implement_t& impl, const std::weak_ptr<void>& suppressor);
bool gauges_suppressed();

}  // namespace sorvane::Interface
