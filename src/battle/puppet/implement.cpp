/*
 * Builds a puppet's body, steps its motions and turns its modifiers into what the figure and
 * shadow draw. Creation opens the shared table entry first, because the figure is made from its
 * flags. After that, advance moves the motions and the pull toward the eye, prepare_draw folds
 * colour, brightness, alpha and placement into drawing parameters, and draw only passes on the
 * alpha found there. Modifiers are held weakly, so one ends when its caller drops the handle, and
 * the next pass over its list removes it.
 */
#include "battle/puppet/implement.h"

#include <algorithm>
#include <cmath>

#include "battle/puppet/ground_shadow.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/puppet_document.h"
#include "battle/services/field_context.h"
#include "core/orbit.h"
#include "device/d3d/d3d_application.h"

namespace sorvane::puppet {

namespace {

// The table every puppet shares; loaded again after the last puppet let it go.
std::shared_ptr<implement_t::shared_t> shared_table() {
  static std::weak_ptr<implement_t::shared_t> held;
  std::shared_ptr<implement_t::shared_t> table = held.lock();
  if (!table) {
    table = std::make_shared<implement_t::shared_t>();
    data::load_puppet_table(*table);
    // Published only after loading, so a load that throws leaves no half-filled table for the next
    // puppet to pick up.
    held = table;
  }
  return table;
}

// The product of the live values, erasing expired entries; 1.0 when none is left.
template <class List>
double product_of(List& list) {
  double product = 1.0;
  for (auto it = list.begin(); it != list.end();) {
    if (auto value = it->lock()) {
      product *= *value;
      ++it;
    } else {
      it = list.erase(it);
    }
  }
  return product;
}

std::uint32_t channel_byte(double value) {
  return static_cast<std::uint32_t>(std::clamp(value * 255.0 + 0.5, 0.0, 255.0));
}

// The colour of the live values: r, g, b their minimum, a their product; white when none is left.
std::uint32_t colour_of(std::vector<std::weak_ptr<implement_t::colour_source_t>>& list) {
  // The first live value seeds the minimum; starting from the zeros would turn every result black.
  // Example: (1, 0.5, 1, 0.5) with (0.8, 1, 1, 0.5) gives r 0.8, g 0.5, b 1, a 0.25, packed as
  // 0x40CC80FF.
  bool any = false;
  double r = 0, g = 0, b = 0, a = 1.0;
  for (auto it = list.begin(); it != list.end();) {
    auto value = it->lock();
    if (!value) {
      it = list.erase(it);
      continue;
    }
    r = any ? std::min<double>(r, value->r) : value->r;
    g = any ? std::min<double>(g, value->g) : value->g;
    b = any ? std::min<double>(b, value->b) : value->b;
    a *= value->a;
    any = true;
    ++it;
  }
  if (!any) return 0xFFFFFFFFu;
  return channel_byte(a) << 24 | channel_byte(r) << 16 | channel_byte(g) << 8 | channel_byte(b);
}

// Recomputes a product list into value; an emptied list is freed.
template <class List>
void refresh_product(std::unique_ptr<List>& list, float& value) {
  // Without a list the value stays as it is. When the last source has expired, the product 1.0 is
  // stored before the list is freed, so the value returns to neutral and later frames stop here.
  if (!list) return;
  value = static_cast<float>(product_of(*list));
  if (list->empty()) list.reset();
}

}  // namespace

implement_t::implement_t(puppet_t* owner, Interface::field_context_t* context, int kind, float base_scale)
    : advancer::node_t(kOrder),
      render::node_t(1.0f),
      context_(context),
      core_(context ? &context->core() : nullptr),
      kind_(kind),
      owner_(owner),
      base_scale_(base_scale) {}

void implement_t::open_entry(const string_t& name) {
  table_ = shared_table();
  // A raw pointer into the table: it is valid only while table_ holds the table.
  entry_ = &table_->find_or_add(kind_, name);
}

std::shared_ptr<implement_t> implement_t::create(puppet_t* owner, Interface::field_context_t* context, int kind,
                                                 const string_t& name, float base_scale, bool model) {
  std::shared_ptr<implement_t> made(new implement_t(owner, context, kind, base_scale));
  made->open_entry(name);
  made->figure_ = figure_maker()->make(kind, name, made->entry_->form_flag, made->entry_->model_flag, model);
  // These two requests use the lowest tracks, so a request on a higher track wins over them. A
  // request lasts only as long as its handle, so the puppet keeps both handles itself.
  made->basic_ = made->play(string_t::from_cstr("BASIC"), nullptr, kBasicTrack, true);
  made->stand_ = made->play(string_t::from_cstr("STAND"), nullptr, kStandTrack, true);
  return made;
}

std::shared_ptr<implement_t> implement_t::create_effect(puppet_t* owner, Interface::field_context_t* context,
                                                        int effect_id, std::int32_t word, float base_scale,
                                                        std::uint32_t param, std::uint32_t param2) {
  std::shared_ptr<implement_t> made(new implement_t(owner, context, 'E', base_scale));
  made->open_entry(string_t::format(".EFFECT_%d", effect_id));
  made->figure_ = figure_maker()->make_effect(effect_id, word, param, param2);
  return made;
}

// The order matters: requests and run go before the figure, the shadow goes before the figure that
// supplied its anchors, and the table goes last because entry_ points into it.
implement_t::~implement_t() {
  basic_.reset();
  stand_.reset();
  lift_record_.reset();
  toward_eye_sources_.clear();
  colour_sources_.reset();
  brightness_sources_.reset();
  alpha_sources_.reset();
  requests_.clear();
  current_.reset();
  follow_up_.reset();
  run_.reset();
  shadow_.reset();
  figure_.reset();
  table_.reset();
}

// ---- modifiers ----

std::shared_ptr<double> implement_t::add_alpha(double factor) {
  // The returned handle is the only strong reference. The caller can change the factor through it,
  // and a result that is discarded at once has no effect.
  auto source = std::make_shared<double>(factor);
  if (!alpha_sources_) alpha_sources_ = std::make_unique<std::vector<std::weak_ptr<double>>>();
  alpha_sources_->push_back(source);
  return source;
}

std::shared_ptr<float> implement_t::push_toward_eye(float amount) {
  auto source = std::make_shared<float>(amount);
  toward_eye_sources_.push_back(source);
  return source;
}

namespace {

// Expired entries are skipped but not erased here. The returned pointers are strong, so holding
// them keeps the modifiers in force.
template <class T>
std::vector<std::shared_ptr<T>> live_entries(const std::vector<std::weak_ptr<T>>* list) {
  std::vector<std::shared_ptr<T>> out;
  if (!list) return out;
  for (const auto& entry : *list)
    if (auto value = entry.lock()) out.push_back(std::move(value));
  return out;
}

// Null handles are dropped, but a handle already in the list is added again and then counts twice
// in a product.
template <class T>
void append_live(std::unique_ptr<std::vector<std::weak_ptr<T>>>& list, const std::vector<std::shared_ptr<T>>& sources) {
  if (!list) list = std::make_unique<std::vector<std::weak_ptr<T>>>();
  for (const auto& source : sources)
    if (source) list->push_back(source);
}

}  // namespace

std::vector<std::shared_ptr<implement_t::colour_source_t>> implement_t::colour_sources() const {
  return live_entries(colour_sources_.get());
}
std::vector<std::shared_ptr<double>> implement_t::brightness_sources() const {
  return live_entries(brightness_sources_.get());
}
std::vector<std::shared_ptr<double>> implement_t::alpha_sources() const { return live_entries(alpha_sources_.get()); }

void implement_t::set_sources(list_t list, const std::vector<std::shared_ptr<double>>& sources) {
  append_live(list == list_t::kAlpha ? alpha_sources_ : brightness_sources_, sources);
}

void implement_t::set_sources(const std::vector<std::shared_ptr<colour_source_t>>& sources) {
  append_live(colour_sources_, sources);
}

// The largest live amount wins; amounts are not added up, and negatives count as 0. One live
// source replaces the default even when it is smaller: 0.2 against a default of 1.0 gives 0.2.
void implement_t::update_toward_eye() {
  bool any = false;
  float amount = 0.0f;
  for (auto it = toward_eye_sources_.begin(); it != toward_eye_sources_.end();) {
    auto value = it->lock();
    if (!value) {
      it = toward_eye_sources_.erase(it);
      continue;
    }
    ++it;
    // A NaN source stays in the list but has no say. The iterator has already moved on, so
    // skipping here cannot loop forever.
    if (std::isnan(*value)) continue;
    amount = any ? std::max(amount, std::max(*value, 0.0f)) : std::max(*value, 0.0f);
    any = true;
  }
  toward_eye_amount_ = any ? amount : toward_eye_effective_;
}

void implement_t::recompute_effective_toward_eye() {
  const float effective = std::isnan(toward_eye_override_) ? toward_eye_base_ : toward_eye_override_;
  if (effective == toward_eye_effective_) return;
  toward_eye_effective_ = effective;
  update_toward_eye();
}

// NaN means different things for the two arguments: a NaN base keeps the former base, while a NaN
// lift clears the lift to 0.
void implement_t::set_toward_eye(float base, float lift) {
  lift_ = std::isnan(lift) ? 0.0f : lift;
  if (!std::isnan(base)) toward_eye_base_ = base;
  recompute_effective_toward_eye();
}

// ---- frame ----

void implement_t::prepare() { prepare_draw(); }

void implement_t::prepare_draw() {
  // Cleared before the early returns below; otherwise an old true would survive them and shows()
  // would go on answering false.
  beside_viewport_ = false;
  if (colour_sources_) {
    colour_ = colour_of(*colour_sources_);
    if (colour_sources_->empty()) colour_sources_.reset();
  }
  refresh_product(brightness_sources_, brightness_);
  refresh_product(alpha_sources_, alpha_);

  // Only a puppet that was already hidden leaves here. In the frame where alpha falls to 0 it
  // carries on, so the figure and shadow receive the zero alpha once.
  if (!visible_ && alpha_ <= 0.0f) {
    draw_alpha_ = 0;
    return;
  }
  visible_ = alpha_ > 0.0f;
  const int previous = draw_alpha_;
  const std::uint32_t alpha_byte = colour_ >> 24;
  // A factor of 1 or more leaves the colour's alpha byte unchanged, so it cannot pass 255.
  // Example: byte 128 with factor 0.5 gives 64.5, cut to 64.
  draw_alpha_ = alpha_ < 1.0f ? static_cast<int>(alpha_byte * alpha_ + 0.5f) : static_cast<int>(alpha_byte);
  if (draw_alpha_ == 0 && previous == 0) return;

  std::uint32_t rgb = colour_ & 0xFFFFFFu;
  if (brightness_ <= 0.0f) {
    rgb = 0;
  } else if (brightness_ < 1.0f) {
    auto scaled = [&](int shift) {
      return static_cast<std::uint32_t>(((colour_ >> shift) & 0xFF) * brightness_ + 0.5f) << shift;
    };
    rgb = scaled(16) | scaled(8) | scaled(0);
  }
  const std::uint32_t figure_colour = static_cast<std::uint32_t>(draw_alpha_) << 24 | rgb;

  // Computed afresh each frame, because the pull below multiplies these scales in place and its
  // ratio would otherwise pile up.
  drawn_scale_x_ = scale_x * base_scale_;
  drawn_scale_y_ = scale_y * base_scale_;
  world_position_ =
      base_position + D3DXVECTOR3(offset.x * drawn_scale_x_, offset.y * drawn_scale_y_, offset.z * drawn_scale_x_);

  D3DApplication* app = D3DApplication::Instance();
  // With an empty viewport or depth range the former sort key stays. The key is taken from the
  // position before the pull toward the eye.
  if (app && app->viewport.Width > 0 && app->viewport.Height > 0 && app->viewport.MaxZ > app->viewport.MinZ) {
    D3DXMATRIX view_projection;
    D3DXMatrixMultiply(&view_projection, &app->view, &app->projection);
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &world_position_, &app->viewport, &view_projection, nullptr, nullptr);
    set_sort_key(projected.z);
  }

  // Records the placement before the pull, since lift_transform works out its own pull, with the
  // lift added, from this starting point.
  if (lift_ == 0.0f) {
    lift_record_.reset();
  } else {
    if (!lift_record_) lift_record_ = std::make_unique<lift_record_t>();
    *lift_record_ = {offset.y * drawn_scale_y_, drawn_scale_x_, drawn_scale_y_, world_position_};
  }

  // Height the offset already gives is taken off the pull. Amount 1, scale 2 and offset.y 0.25
  // leave 2 - 0.5 = 1.5; an offset.y of 1.5 would give -1, held at 0.
  const float pull = std::max(toward_eye_amount_ * drawn_scale_y_ - offset.y * drawn_scale_y_, 0.0f);
  if (pull != 0.0f && app) {
    float ratio = 1.0f;
    if (graphic::bring_toward_eye(app->eye, world_position_, ratio, pull)) {
      drawn_scale_x_ *= ratio;
      drawn_scale_y_ *= ratio;
    }
  }

  figure_->apply(render::pass_context_t{}, world_position_, drawn_scale_x_, drawn_scale_y_, angle, figure_colour);
  // Must follow apply, as the answer concerns the placement last applied; the lift record has to
  // be current too, since the figure may ask for it.
  beside_viewport_ = figure_->beside_viewport(*this);
  if (shadow_) {
    shadow_->set_position(world_position_, drawn_scale_x_);
    shadow_->set_alpha(draw_alpha_);
    if (draw_alpha_ > 0) shadow_->place();
  }
}

lift_transform_t implement_t::lift_transform() const {
  if (!lift_record_) return {world_position_, drawn_scale_x_, drawn_scale_y_};
  lift_transform_t out{lift_record_->position, lift_record_->scale_x, lift_record_->scale_y};
  // offset_y was already scaled when recorded, so only the amounts are multiplied. Lift 0.5,
  // amount 1, scale 2 and offset_y 0.5 give 3 - 0.5 = 2.5.
  const float pull = std::max((lift_ + toward_eye_amount_) * lift_record_->scale_y - lift_record_->offset_y, 0.0f);
  D3DApplication* app = D3DApplication::Instance();
  float ratio = 1.0f;
  if (pull != 0.0f && app && graphic::bring_toward_eye(app->eye, out.position, ratio, pull)) {
    out.scale_x *= ratio;
    out.scale_y *= ratio;
  }
  return out;
}

void implement_t::draw(const render::pass_context_t& context) { figure_->draw(context, draw_alpha_, *this); }

bool implement_t::advance(const advancer::step_t& step) {
  if (!step.active()) return false;
  update_toward_eye();
  const double dt = step.step();
  // The countdown stands still while a direct run is installed.
  if (follow_up_ && (!run_ || !run_->direct)) {
    follow_up_->seconds -= dt;
    if (follow_up_->seconds <= 0.0) follow_up_.reset();
  }
  if (figure_->fine_steps() && dt > kFineStep) {
    // Equal parts keep the total time: 0.05 s gives ceil(2.5) = 3 steps of about 0.0167 s, each
    // within the limit.
    const int parts = static_cast<int>(std::ceil(dt / kFineStep));
    for (int i = 0; i < parts; ++i) inner_step(dt / parts);
  } else {
    inner_step(dt);
  }
  return true;
}

void implement_t::inner_step(double dt) {
  advance_run(dt);
  // Only the front request is tested, and a direct run is left to play on even if that request has
  // expired.
  if (!dirty_ && !(run_ && run_->direct) && !requests_.empty() && requests_.front().expired()) reselect(false);
  figure_->advance(dt);
}

void implement_t::make_shadow(float radius, float strength, const D3DXVECTOR3& offset) {
  // Written as a negated comparison so that a NaN radius also removes the shadow.
  if (!(radius > 0.0f) || !context_) {
    shadow_.reset();
    return;
  }
  std::vector<std::unique_ptr<locater_t>> anchors;
  for (int index : entry_->shadow_anchors)
    if (auto anchor = locater_by_index(index)) anchors.push_back(std::move(anchor));
  shadow_ = std::make_shared<ground_shadow_t>(*context_, radius, offset, std::move(anchors), strength);
}

std::unique_ptr<locater_t> implement_t::locater_by_index(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entry_->locaters.size()) return nullptr;
  // shared_from_this needs a shared_ptr owner, which both create functions set up before anything
  // else; the constructor could not call this.
  return figure_->locater(shared_from_this(), entry_->locaters[static_cast<std::size_t>(index)]);
}

}  // namespace sorvane::puppet
