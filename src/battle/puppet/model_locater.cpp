/*
 * Answers where a model's frame is, which way it faces and how its matrix splits into parts.
 * Everything goes through matrix(), which falls back to the identity once the puppet is gone.
 */
#include "battle/puppet/model_locater.h"

#include "battle/puppet/implement.h"

namespace sorvane::puppet {

namespace {

const D3DXMATRIX& identity() {
  static const D3DXMATRIX matrix = [] {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
  }();
  return matrix;
}

}  // namespace

model_locater_t::model_locater_t(const std::shared_ptr<implement_t>& owner, const figure_model_t* model,
                                 const figure_model_t::frame_t* frame)
    : owner_(owner), model_(model), frame_(frame) {}

const D3DXMATRIX* model_locater_t::matrix() {
  // The model is the figure's, which lives exactly as long as the puppet's implement.
  if (owner_.lock() && model_ && frame_) return &model_->frame_matrix(frame_);
  return &identity();
}

D3DXVECTOR3 model_locater_t::position() {
  const D3DXVECTOR3 origin(0, 0, 0);
  D3DXVec3TransformCoord(&position_, &origin, matrix());
  return position_;
}

D3DXVECTOR3 model_locater_t::direction() {
  const D3DXVECTOR3 forward(0, 0, -1);
  // Translation does not count here, but scale does: a frame scaled by 2 gives a vector of length
  // 2.
  D3DXVec3TransformNormal(&direction_, &forward, matrix());
  return direction_;
}

bool model_locater_t::decompose(D3DXVECTOR3& scale, D3DXQUATERNION& rotation, D3DXVECTOR3& translation) {
  // The owner is tested here too, because the identity would decompose successfully and hide that
  // the puppet is gone.
  if (owner_.lock() && SUCCEEDED(D3DXMatrixDecompose(&scale_, &rotation_, &translation_, matrix()))) {
    scale = scale_, rotation = rotation_, translation = translation_;
    return true;
  }
  scale_ = D3DXVECTOR3(1, 1, 1);
  rotation_ = D3DXQUATERNION(0, 0, 0, 1);
  translation_ = D3DXVECTOR3(0, 0, 0);
  scale = scale_, rotation = rotation_, translation = translation_;
  return false;
}

D3DXVECTOR3 model_locater_t::scale() {
  D3DXVECTOR3 s, t;
  D3DXQUATERNION r;
  // Both outcomes fill all three values, so a failure shows here only as a scale of 1.
  decompose(s, r, t);
  return s;
}

D3DXQUATERNION model_locater_t::rotation() {
  D3DXVECTOR3 s, t;
  D3DXQUATERNION r;
  decompose(s, r, t);
  return r;
}

D3DXVECTOR3 model_locater_t::translation() {
  D3DXVECTOR3 s, t;
  D3DXQUATERNION r;
  decompose(s, r, t);
  return t;
}

}  // namespace sorvane::puppet
