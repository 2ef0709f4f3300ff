/*
 * Builds and animates a single sprite figure from a race's actor record. load_puppet turns the
 * layout position into screen pixels, picks a starting pattern and registers the figure with the
 * core's draw list, adding it to the advancers only if the record floats. The figure owns its
 * sprite and may have none, so its methods check for that first. Drawing shows the sprite just for
 * the length of the call, and advancing shifts it around the base position fixed at construction.
 */
#include "battle/interface/unit_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/shell/screen_geometry.h"
#include "battle/services/interface.h"
#include "core/scene/core.h"
#include "data/actor_record.h"
#include "sprite/sprite.h"

namespace sorvane::Interface {

namespace {

constexpr std::int32_t sprite_kind = 'S';
constexpr std::uint32_t play_flags = sprite_flag::kPlaying | sprite_flag::kLoop;  // 24
// The figure's camera pull and texture filter on the layout (linear, as the figure is scaled).
constexpr float layout_camera_pull = 0.0f;
constexpr int layout_filter = 2;
constexpr float bob_height = 5.0f;

// Replaces the top byte and keeps the lower 24 bits. Callers clamp alpha to 0 to 255 beforehand.
std::uint32_t with_alpha(std::uint32_t colour, std::uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

}  // namespace

unit_sprite_t::unit_sprite_t(draw::priority_id priority, ISprite* sprite, float x, float y, float layout_scale)
    : draw::node_t(priority), sprite_(sprite), base_x_(x), base_y_(y), layout_scale_(layout_scale) {}

unit_sprite_t::~unit_sprite_t() { delete sprite_; }

void unit_sprite_t::set_alpha(double alpha) {
  if (!sprite_) return;
  // Adding 0.5 before truncating rounds to the nearest byte: 0.5 gives 128. load_puppet truncates
  // without it, so the same opacity starts there as 127.
  const double byte = std::clamp(std::trunc(alpha * 255.0 + 0.5), 0.0, 255.0);
  sprite_->color = with_alpha(sprite_->color, static_cast<std::uint32_t>(byte));
}

// Bit 0 is set only while the figure draws the sprite, so that the sprites' own loop leaves it alone.
void unit_sprite_t::draw() {
  if (!sprite_ || sprite_->data() == nullptr) return;
  sprite_->flags |= sprite_flag::kVisible;
  sprite_->Draw(true);
  sprite_->flags &= ~sprite_flag::kVisible;
}

void unit_sprite_t::draw(draw::context_t&) { draw(); }

bool unit_sprite_t::advance(const advancer::step_t& step) {
  if (!step.running || !sprite_) return true;
  // The sine's angle grows by 2 a second, so one bob takes about 3.14 s. The height is reckoned
  // from base_y_ each time, so no drift builds up.
  time_ += 2.0 * step.dt;
  sprite_->x = base_x_;
  sprite_->y = base_y_ + bob_height * layout_scale_ * static_cast<float>(std::sin(time_));
  return true;
}

std::shared_ptr<puppet_t> interface_t::load_puppet(core::core_t& core, std::int32_t race, const D3DXVECTOR2& position,
                                                   float size, std::int32_t priority, double alpha) {
  const data::actor_record_t record = data::actor_record(race);
  if (!record || record.kind() != sprite_kind) return nullptr;
  const auto g = static_cast<float>(ScreenScale);
  const auto ox = static_cast<float>(GameRect.left);
  const auto oy = static_cast<float>(GameRect.top);
  // The record's offsets are scaled by c, the position only by g. With g 1.5, record scale 2, size
  // 1 and no left margin, position 100 and offset 10 give 150 + 30 = 180.
  const float c = record.scale() * size * g;
  const float x = position.x * g + ox + record.offset_x() * c;
  const float y = position.y * g + oy + record.offset_y() * c;
  char name[260];
  // The number is padded to three digits, so 7 becomes ch007.
  std::snprintf(name, sizeof name, "unit\\ch%03d", record.number());
  ISprite* sprite = ISprite::Create(name, 3);
  auto figure = std::make_shared<unit_sprite_t>(priority, sprite, x, y, g);
  if (!sprite) return figure;
  // Tries the patterns in order and stops at the first that is accepted.
  if (!sprite->SetPatternByName("STAND_1", play_flags, 0.0) && !sprite->SetPatternByName("RUN_1", play_flags, 0.0))
    sprite->SetPatternByName("BASIC_1", play_flags, 0.0);
  sprite->x = x;
  sprite->y = y;
  sprite->scale_x = c;
  sprite->scale_y = c;
  const double byte = std::clamp(std::trunc(alpha * 255.0), 0.0, 255.0);
  sprite->color = with_alpha(sprite->color, static_cast<std::uint32_t>(byte));
  sprite->camera_pull = layout_camera_pull;
  sprite->filter = layout_filter;
  core.draws().push(std::shared_ptr<draw::node_t>(figure), priority);
  if (record.has(data::actor_record_t::floating)) core.advancers().push_derived(figure);
  return figure;
}

}  // namespace sorvane::Interface
