// The round shadow under a puppet: a textured square lying just above the ground, darker with the
// figure's alpha and larger with its size. Every shadow adds its square to one process-wide batch
// once per frame; the batch is kept drawn by the field's list of shared drawing objects.
#pragma once

#include <memory>
#include <vector>

#include "battle/puppet/holder.h"
#include "core/round_shadow.h"

namespace sorvane::Interface {
class field_context_t;
}

namespace sorvane::puppet {

class ground_shadow_t final : public shadow_t {
 public:
  // `anchors`: the named points the shadow hangs under (none: under the puppet's position).
  ground_shadow_t(Interface::field_context_t& context, float radius, const D3DXVECTOR3& offset,
                  std::vector<std::unique_ptr<locater_t>> anchors, float strength);
  ~ground_shadow_t() override;

  void set_position(const D3DXVECTOR3& position, float scale_x) override;
  void set_alpha(int draw_alpha) override;
  void place() override;

  // The one batch of the current field, made with its first shadow (empty when no field holds one).
  static std::shared_ptr<core::ROUND_SHADOW::shadow_t> batch();

  std::uint32_t colour() const { return colour_; }
  int layers() const { return layers_; }
  const core::ROUND_SHADOW::vertex_t* vertices() const { return vertices_; }

 private:
  std::shared_ptr<core::ROUND_SHADOW::shadow_t> batch_;
  std::vector<std::unique_ptr<locater_t>> anchors_;
  std::vector<D3DXVECTOR3> anchor_positions_;
  float strength_;
  int alpha_ = 0;
  float strength_factor_ = 1.0f;
  std::uint32_t colour_ = 0;
  int layers_ = 1;
  bool cut_logged_ = false;
  D3DXVECTOR3 centre_{0, 0, 0};
  D3DXVECTOR3 offset_;
  bool has_offset_;
  float size_ = 0.0f;
  float radius_;
  std::uint32_t stamp_ = 1;
  D3DXVECTOR3 position_{0, 0, 0};
  float scale_ = 0.0f;
  core::ROUND_SHADOW::vertex_t vertices_[4];
};

}  // namespace sorvane::puppet
