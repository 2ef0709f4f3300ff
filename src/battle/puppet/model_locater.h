// The locater of a model figure: one named frame of the loaded model, read through its combined
// world matrix while the puppet lives. Once the puppet is gone it answers the identity's point
// (0, 0, 0) and no decomposition; it never keeps the puppet alive.
#pragma once

#include <memory>

#include "battle/puppet/figure_model.h"
#include "battle/puppet/locater.h"

namespace sorvane::puppet {

class implement_t;

class model_locater_t final : public locater_t {
 public:
  model_locater_t(const std::shared_ptr<implement_t>& owner, const figure_model_t* model,
                  const figure_model_t::frame_t* frame);

  const D3DXMATRIX* matrix() override;
  D3DXVECTOR3 position() override;
  D3DXVECTOR3 direction() override;
  D3DXVECTOR3 scale() override;
  D3DXQUATERNION rotation() override;
  D3DXVECTOR3 translation() override;
  bool decompose(D3DXVECTOR3& scale, D3DXQUATERNION& rotation, D3DXVECTOR3& translation) override;

 private:
  std::weak_ptr<implement_t> owner_;
  const figure_model_t* model_;
  const figure_model_t::frame_t* frame_;
  D3DXVECTOR3 position_{0, 0, 0};
  D3DXVECTOR3 direction_{0, 0, 0};
  D3DXVECTOR3 scale_{1, 1, 1};
  D3DXQUATERNION rotation_{0, 0, 0, 1};
  D3DXVECTOR3 translation_{0, 0, 0};
};

}  // namespace sorvane::puppet
