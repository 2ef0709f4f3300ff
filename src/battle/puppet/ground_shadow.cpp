#include "battle/puppet/ground_shadow.h"

#include <algorithm>
#include <cmath>

#include "app/files/path_table.h"
#include "battle/puppet/locater.h"
#include "battle/services/field_context.h"
#include "core/log.h"
#include "device/mesh/d3dx_bounds.h"

namespace sorvane::puppet {

namespace {

using core::ROUND_SHADOW::vertex_t;

constexpr vertex_t kTemplate[4] = {
    {-0.5f, 0, -0.5f, 0, 0, 0}, {0.5f, 0, -0.5f, 0, 1, 0}, {-0.5f, 0, 0.5f, 0, 0, 1}, {0.5f, 0, 0.5f, 0, 1, 1}};
constexpr std::uint16_t kPattern[6] = {0, 2, 1, 3, 1, 2};
constexpr int kShadowKind = 18;
// Squares fainter than this add nothing.
constexpr std::uint32_t kLeastAlpha = 9;

// Held by the field's shared drawing objects and by the shadows: a field that goes takes its batch
// with it, and the first shadow of the next field makes a new one for that field's list.
std::weak_ptr<core::ROUND_SHADOW::shadow_t>& shared_batch() {
  static std::weak_ptr<core::ROUND_SHADOW::shadow_t> batch;
  return batch;
}

// The most squares one shadow lays over each other (each of alpha up to 255). Each layer appends six
// indices to the batch every frame; a damaged record's strength (1e9 %) would ask for millions, more
// than the darkness value holds and than a frame's memory takes. A strength that asks for more is
// cut to these, with one log line.
constexpr int kMostShadowLayers = 16384;

}  // namespace

std::shared_ptr<core::ROUND_SHADOW::shadow_t> ground_shadow_t::batch() { return shared_batch().lock(); }

ground_shadow_t::ground_shadow_t(Interface::field_context_t& context, float radius, const D3DXVECTOR3& offset,
                                 std::vector<std::unique_ptr<locater_t>> anchors, float strength)
    : anchors_(std::move(anchors)),
      strength_(strength),
      offset_(offset),
      has_offset_(offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f),
      radius_(radius) {
  std::copy(std::begin(kTemplate), std::end(kTemplate), vertices_);
  batch_ = shared_batch().lock();
  if (!batch_) {
    batch_ = std::make_shared<core::ROUND_SHADOW::shadow_t>(
        MakeFilePath(NarrowPathTable(), kShadowKind, "%s", "battle\\shadow"));
    shared_batch() = batch_;
    context.shared_objects().push_back(batch_);
  }
}

ground_shadow_t::~ground_shadow_t() = default;

void ground_shadow_t::set_position(const D3DXVECTOR3& position, float scale_x) {
  position_ = position;
  scale_ = scale_x;
}

void ground_shadow_t::set_alpha(int draw_alpha) {
  alpha_ = draw_alpha;
  // NaN (a damaged record) is no shadow.
  const float wanted = static_cast<float>(draw_alpha) * strength_factor_;
  constexpr float most = kMostShadowLayers * 255.0f - 1.0f;
  if (wanted > most && !cut_logged_) {
    cut_logged_ = true;
    logstream() << "battle shadow: a strength of " << strength_ << "% is cut to " << kMostShadowLayers << " layers"
                << endl_crlf;
  }
  const int v = std::isnan(wanted) ? 0 : static_cast<int>(std::clamp(wanted, 0.0f, most));
  layers_ = v / 255 + 1;
  const std::uint32_t colour = static_cast<std::uint32_t>(v / layers_) << 24 | 0xFFFFFFu;
  if (colour == colour_) return;
  colour_ = colour;
  for (vertex_t& vertex : vertices_) vertex.colour = colour;
}

void ground_shadow_t::place() {
  D3DXVECTOR3 centre = position_;
  anchor_positions_.clear();
  for (const auto& anchor : anchors_) anchor_positions_.push_back(anchor->position());
  if (anchor_positions_.size() == 1) {
    centre = anchor_positions_[0];
  } else if (anchor_positions_.size() == 2) {
    centre = (anchor_positions_[0] + anchor_positions_[1]) * 0.5f;
  } else if (anchor_positions_.size() >= 3) {
    D3DXVECTOR3 sphere(0, 0, 0);
    float radius = 0.0f;
    if (SUCCEEDED(D3DXComputeBoundingSphere(anchor_positions_.data(), static_cast<DWORD>(anchor_positions_.size()),
                                            sizeof(D3DXVECTOR3), &sphere, &radius)))
      centre = sphere;
  }
  if (has_offset_) centre.x += offset_.x, centre.z += offset_.z;

  const bool resized = scale_ != size_;
  if (resized) {
    size_ = scale_;
    const float cube_root = static_cast<float>(std::pow(radius_ * size_, 0.3333333432674408));
    strength_factor_ = std::min(cube_root, 1.5f) * strength_ / 100.0f;
    set_alpha(alpha_);
  }
  if (resized || centre != centre_) {
    centre_ = centre;
    D3DXMATRIX scaling, translation;
    D3DXMatrixScaling(&scaling, radius_ * size_, 0.0f, radius_ * size_);
    D3DXMatrixTranslation(&translation, centre.x, 0.2f, centre.z);
    const D3DXMATRIX world = scaling * translation;
    for (int i = 0; i < 4; ++i) {
      const D3DXVECTOR3 corner(kTemplate[i].x, kTemplate[i].y, kTemplate[i].z);
      D3DXVECTOR3 out(0, 0, 0);
      D3DXVec3TransformCoord(&out, &corner, &world);
      vertices_[i].x = out.x;
      vertices_[i].y = out.y + (has_offset_ ? offset_.y : 0.0f);
      vertices_[i].z = out.z;
    }
  }

  if ((colour_ >> 24) < kLeastAlpha || batch_->stamp() == stamp_) return;
  stamp_ = batch_->stamp();
  // The same square once per layer darkens the shadow beyond one alpha of 255.
  std::vector<std::uint16_t> indices;
  for (int layer = 0; layer < layers_; ++layer) indices.insert(indices.end(), std::begin(kPattern), std::end(kPattern));
  batch_->append(vertices_, indices);
}

}  // namespace sorvane::puppet
