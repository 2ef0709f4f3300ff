/*
 * Draws the text and HP gauge under an actor's figure and keeps them in step with it. The setters
 * only store values in a text or HP drawer and mark it dirty; prepare, run for each drawn frame,
 * lets update_slot build or release the widgets and then follow_figure place them. A switch shared
 * by the footers of a core decides whether text, and the gauges outside the player's side, are
 * shown. Two stacks of weak handles act across footers: watchers force the display on, suppressors
 * keep gauges hidden while they live.
 */
#include "battle/interface/footer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/actor.h"
#include "battle/interface/implement.h"
#include "core/input.h"
#include "core/numbers.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "widget/image/image_box.h"
#include "widget/text/font_text.h"

namespace sorvane::Interface {
namespace {

// Footers of kinds 6 to 13 belong to the player's side; valets are 6 to 11.
constexpr bool is_friendly(std::int32_t kind) { return kind >= 6 && kind <= 13; }
constexpr bool is_valet(std::int32_t kind) { return kind >= 6 && kind <= 11; }
// The multiplication comes first in integer arithmetic: 1250 / 100 is 12, while 125 / 100 on its
// own would be 1.
constexpr int small_font_size = 10 * 125 / 100;
constexpr int font_size = 12 * 125 / 100;
constexpr float small_text_y = 3.75f;
// The ground point the footer stands on is a little above the floor.
constexpr float ground_lift = 0.05f;

// A stack of weak handles whose expired entries are popped from the top before each push and
// before each question.
class watcher_stack_t {
 public:
  void push(const std::weak_ptr<void>& entry) {
    pop_expired();
    entries_.push_back(entry);
  }
  bool live() {
    pop_expired();
    return !entries_.empty();
  }

 private:
  // Only the top is checked, so an expired entry under a live one stays until it surfaces. live is
  // still right: entries remain after this only if the top one is alive.
  void pop_expired() {
    while (!entries_.empty() && entries_.back().expired()) entries_.pop_back();
  }
  std::vector<std::weak_ptr<void>> entries_;
};

watcher_stack_t& display_watchers() {
  // One stack for the whole program, not one per core.
  static watcher_stack_t stack;
  return stack;
}

watcher_stack_t& gauge_suppressors() {
  static watcher_stack_t stack;
  return stack;
}

// The switch every footer of a core shares while one lives.
std::weak_ptr<footer_t::input_t>& shared_input() {
  static std::weak_ptr<footer_t::input_t> input;
  return input;
}

std::shared_ptr<footer_t::input_t> input_for(core::core_t& core) {
  // Only the latest switch is remembered; a footer of another core gets a new one, which replaces
  // it here.
  if (std::shared_ptr<footer_t::input_t> live = shared_input().lock(); live && live->core == &core) return live;
  auto made = std::make_shared<footer_t::input_t>(core);
  // Read once now, so that the first footer starts from the real setting and not from a default.
  made->refresh();
  core.inputters().push(std::shared_ptr<inputter::node_t>(made));
  shared_input() = made;
  return made;
}

// Image boxes draw first, gauges next, texts last.
int child_rank(const draw::node_t& node) {
  // The gauge is tested before the box, so a gauge that also counts as an image box still gets
  // rank 1.
  if (dynamic_cast<const widget::image_gauge_t*>(&node)) return 1;
  if (dynamic_cast<const widget::image_box_t*>(&node)) return 0;
  return 2;
}

}  // namespace

std::int32_t footer_frame_image(std::int32_t kind, bool variant) {
  std::int32_t id = 1211;
  if (kind == 8)
    id = 1212;
  else if (kind == 12)
    id = 1210;
  else if (kind == 13)
    id = 1209;
  else if (kind >= 9 && kind <= 11)
    id = 1213;
  // The variant's images lie five ids higher: kind 8 has 1212 and its variant 1217.
  return variant ? id + 5 : id;
}

// Makes the same choice as footer_frame_image with ids ten higher, so frame and gauge stay
// matched: 1212 goes with 1222. A new kind must be added to both.
std::int32_t footer_gauge_image(std::int32_t kind, bool variant) {
  std::int32_t id = 1221;
  if (kind == 8)
    id = 1222;
  else if (kind == 12)
    id = 1220;
  else if (kind == 13)
    id = 1219;
  else if (kind >= 9 && kind <= 11)
    id = 1223;
  return variant ? id + 5 : id;
}

footer_hp_t footer_hp_of(double hp, double max) {
  // NaN counts as below 1 HP and as a maximum below 1.
  const double top = max >= 1.0 ? max : 1.0;
  // Below 1 HP the gauge is empty and the number stays blank. 50 of 200 gives 25 percent and "50";
  // 250 of 200 is capped to 100 percent and "200".
  const double cur = hp >= 1.0 ? std::max(std::min(hp, top), 1.0) : 0.0;
  footer_hp_t out;
  out.percent = std::clamp(to_int32_clamped(cur * 100.0 / top), 0, 100);
  if (cur >= 1.0) {
    const std::int32_t whole_max = std::max(to_int32_clamped(max), 1);
    out.number = std::to_string(std::min(to_int32_clamped(cur), whole_max));
  }
  return out;
}

void push_display_watcher(const std::weak_ptr<void>& watcher) { display_watchers().push(watcher); }
bool display_watched() { return display_watchers().live(); }

void push_gauge_suppressor(implement_t& impl, const std::weak_ptr<void>& suppressor) {
  gauge_suppressors().push(suppressor);
  // Gauges already on the screen are taken down at once, for kinds 12 and 13 only; each footer
  // brings its own back in prepare when no suppressor is left.
  for (const auto& [id, actor] : impl.actors) {
    if (!actor || (actor->marker.kind != 12 && actor->marker.kind != 13)) continue;
    if (actor->footer && !actor->footer->gauge_hidden) actor->footer->suppress_gauge();
  }
}

bool gauges_suppressed() { return gauge_suppressors().live(); }

// --- The display switch.

void footer_t::input_t::refresh() {
  show = settings::MainSettingValues().GetInt("BtlTextVisible") != 0 || input::is_skip_held() || display_watched();
}

void footer_t::input_t::input(inputter::state_t&) { refresh(); }

// --- The text.

bool footer_t::text_t::build(footer_t& footer, int kind) {
  // Kind 0 stands for hidden: the widgets go, but the text stays here for a later build. The
  // result tells the caller whether a child was added and the children need sorting.
  if (kind == 0) {
    release();
    return false;
  }
  bool added = false;
  if (!widget) {
    widget = std::make_shared<widget::font_text_t>(small ? small_font_size : font_size,
                                                   D3DXVECTOR2{0.0f, small ? small_text_y : 0.0f}, colour, 1.0);
    widget->set_align(0, 2);
    footer.add_child(widget);
    added = true;
  }
  widget->set_text(text);
  widget->set_color(colour);
  return added;
}

// --- The HP gauge.

footer_t::hp_t::hp_t(std::int32_t percent, bool variant) : variant(variant) { value.set(percent, false); }

void footer_t::hp_t::release() {
  frame.reset();
  gauge.reset();
}

void footer_t::hp_t::set(std::int32_t percent, bool flag) {
  // Nothing shown yet: the value jumps there (dirty when the whole number changed); otherwise it rolls.
  if (value.set(percent, false)) dirty = true;
  // The variant picks other image ids, so both pictures are dropped and built anew instead of
  // updated.
  if (flag != variant) {
    variant = flag;
    release();
    dirty = true;
  }
}

bool footer_t::hp_t::advance(const advancer::step_t& step) {
  // The value rolls here between builds; the gauge is touched only after a step that reports a
  // change.
  if (step.active() && value.step(step.dt)) dirty = true;
  return true;
}

bool footer_t::hp_t::build(footer_t& footer, int kind) {
  if (kind == 0) {
    release();
    return false;
  }
  bool added = false;
  if (!frame) {
    frame = widget::make_image_box(footer_frame_image(kind, variant), {0.0f, 0.0f});
    footer.add_child(frame);
    added = true;
  }
  if (!gauge) {
    gauge = std::make_shared<widget::image_gauge_t>(footer_gauge_image(kind, variant), widget::dir_right,
                                                    D3DXVECTOR2{0.0f, 0.0f}, 1.0f, 1.0);
    gauge->set_range(0.0, 100.0);
    footer.add_child(gauge);
    added = true;
  }
  // NaN is shown as 0, which keeps it out of the conversion to a whole number.
  shown_value = std::isnan(value.shown) ? 0 : value.whole();
  gauge->set_value(shown_value);
  return added;
}

// --- The footer.

std::shared_ptr<footer_t> footer_t::create(implement_t& impl, const std::shared_ptr<actor_t>& actor) {
  auto footer = std::make_shared<footer_t>(impl, actor);
  // Registered here and not in the constructor, because the draw list needs the shared pointer
  // that exists only after construction.
  impl.core.draws().push(std::shared_ptr<draw::node_t>(footer));
  return footer;
}

// The kind and what follows from it are fixed for the footer's life; own_footer makes a new footer
// when the marker's kind changes. On the player's side the HP slot gets no switch, so the display
// setting leaves that gauge alone, while the text follows it.
footer_t::footer_t(implement_t& impl, const std::shared_ptr<actor_t>& owner)
    : actor(owner),
      impl(&impl),
      kind(owner->marker.kind),
      friendly(is_friendly(kind)),
      valet(is_valet(kind)),
      kind2(kind == 2),
      input(input_for(impl.core)),
      text_slot{friendly, input, nullptr},
      hp_slot{friendly, friendly ? nullptr : input, nullptr},
      core(&impl.core) {}

void footer_t::set_text(const basic_string_t<char>& text, bool small, std::uint32_t colour) {
  if (text_t* drawer = text_drawer()) {
    // An unchanged text, size and colour leaves the drawer clean, so repeated calls cost no
    // rebuild.
    if (drawer->text.view() != text.view() || drawer->small != small || drawer->colour != colour) {
      drawer->text = text;
      drawer->small = small;
      drawer->colour = colour;
      drawer->dirty = true;
    }
    return;
  }
  text_slot.drawer = std::make_shared<text_t>(text, small, colour);
}

void footer_t::clear(const basic_string_t<char>& text) {
  // Dropping the HP drawer leaves the footer with text alone; a later set_hp makes a new one that
  // starts at its value without rolling.
  hp_slot.drawer.reset();
  set_text(text, false, plain_colour);
}

void footer_t::set_hp(double hp, double max, int variant_number) {
  const footer_hp_t shown = footer_hp_of(hp, max);
  const bool variant_flag = variant_number == 1;
  if (hp_t* drawer = hp_drawer()) {
    drawer->set(shown.percent, variant_flag);
  } else {
    auto made = std::make_shared<hp_t>(shown.percent, variant_flag);
    // The core advances the drawer so that later changes can roll.
    core->advancers().push(std::shared_ptr<advancer::node_t>(made));
    hp_slot.drawer = made;
  }
  // Valets also show the number as small text, which is empty below 1 HP.
  if (valet) set_text(basic_string_t<char>::create(shown.number), true, variant_flag ? valet_hp_colour : plain_colour);
}

void footer_t::suppress_gauge() {
  gauge_hidden = true;
  // The drawer itself stays and goes on taking values, so the gauge comes back with the current
  // one.
  if (hp_slot.drawer) hp_slot.drawer->release();
}

void footer_t::sort_children() {
  children().sort([](const draw::node_t& a, const draw::node_t& b) { return child_rank(a) < child_rank(b); });
}

// Compares the switch and the mask bit with the values last seen and marks the drawer dirty on a
// change, so widgets are rebuilt only when something differs. The seen values are updated even
// without a drawer.
void footer_t::update_slot(slot_t& slot) {
  drawer_t* drawer = slot.drawer.get();
  if (slot.input && slot.input->show != slot.shown) {
    slot.shown = slot.input->show;
    if (drawer) drawer->dirty = true;
  }
  bool visible = slot.shown;
  // Kind 2 also needs bit 0x20 of the marker mask to be shown.
  if (kind2) {
    const bool bit = (impl->marker_mask & 0x20) != 0;
    if (bit != slot.mask_bit) {
      slot.mask_bit = bit;
      if (drawer) drawer->dirty = true;
    }
    visible = visible && bit;
  }
  if (!drawer || !drawer->dirty) return;
  drawer->dirty = false;
  // A hidden slot is built with kind 0, which releases its widgets. Sorting is needed only when a
  // child was added.
  if (drawer->build(*this, visible ? kind : 0)) sort_children();
}

void footer_t::follow_figure() {
  const std::shared_ptr<actor_t> owner = actor.lock();
  if (!owner) {
    if (hp_slot.drawer) hp_slot.drawer->release();
    if (text_slot.drawer) text_slot.drawer->release();
    return;
  }
  const puppet::implement_t& body = owner->figure().body();
  // Only x and z come from the figure; the fixed height keeps the footer on the ground when the
  // figure leaves it.
  const D3DXVECTOR3 ground{body.world_position().x, ground_lift, body.world_position().z};
  const D3DXVECTOR3 device = impl->layer.camera().project(ground);
  // Written as a negated range so that a NaN depth is also hidden. The last transform is kept.
  if (!(device.z > 0.0f && device.z < 1.0f)) {
    opacity = 0.0;
    return;
  }
  order().set_priority(draw_order);
  order().set_sub_order(device.z);
  const std::int32_t x = round_half_even_int(device.x);
  const std::int32_t y = round_half_even_int(device.y);
  // The position is compared in whole pixels, so movement below one pixel doesn't shift the
  // footer.
  if (x != last_x || y != last_y) {
    last_x = x;
    last_y = y;
    const auto scale = static_cast<float>(ScreenScale > 0.0 ? ScreenScale : 1.0);
    // The offset is in device pixels, before scaling: for a friendly footer with y 370, top 10 and
    // scale 2, (380 - 10) / 2 gives 185.
    const std::int32_t lifted = y + (friendly ? 10 : -4);
    transform = draw::make_translation(static_cast<float>(x - GameRect.left) / scale,
                                       static_cast<float>(lifted - GameRect.top) / scale);
  }
  // The footer takes on the figure's alpha and so fades with it.
  opacity = body.alpha();
}

void footer_t::prepare(draw::context_t& context) {
  // The last suppressor has gone: the drawer is marked dirty because its widgets were released,
  // and the update below rebuilds them in the same call.
  if (gauge_hidden && !gauges_suppressed()) {
    gauge_hidden = false;
    if (hp_slot.drawer) hp_slot.drawer->dirty = true;
  }
  if (!gauge_hidden) update_slot(hp_slot);
  update_slot(text_slot);
  // Asked after the slots are updated, since they may just have made or released widgets; without
  // any, the projection is skipped.
  const bool any_widget =
      (hp_slot.drawer && hp_slot.drawer->has_widget()) || (text_slot.drawer && text_slot.drawer->has_widget());
  if (any_widget) follow_figure();
  draw::has_children_t::prepare(context);
}

}  // namespace sorvane::Interface

// --- The actor's footer operations.

namespace sorvane::Interface {

footer_t& actor_t::own_footer() {
  // A new footer starts empty: text and HP of the old one aren't carried over and must be set
  // again.
  if (!footer || footer->kind != marker.kind)
    footer = footer_t::create(*owner, std::static_pointer_cast<actor_t>(shared_from_this()));
  return *footer;
}

void actor_t::set_footer_text(const basic_string_t<char>& text) { own_footer().clear(text); }

void actor_t::set_footer_hp(double hp, double max, int variant) {
  footer_t& own = own_footer();
  // For an object the footer is still made if needed, but it gets no HP.
  if (!record_.has(data::actor_record_t::object)) own.set_hp(hp, max, variant);
}

void actor_t::set_footer_hp_or_text(const basic_string_t<char>& text, double hp, double max, int variant) {
  // Objects show the text in place of HP, and set_footer_text also removes a gauge left from
  // before.
  if (record_.has(data::actor_record_t::object))
    set_footer_text(text);
  else
    set_footer_hp(hp, max, variant);
}

}  // namespace sorvane::Interface
