// A named point of a figure that follows its animation (a frame of a 3D model): the ground shadow
// hangs under locaters and smoke events rise at one. Only model figures answer locaters.
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane::puppet {

class locater_t {
 public:
  virtual ~locater_t() = default;
  virtual const D3DXMATRIX* matrix() = 0;
  virtual D3DXVECTOR3 position() = 0;
  virtual D3DXVECTOR3 direction() = 0;
  virtual D3DXVECTOR3 scale() = 0;
  virtual D3DXQUATERNION rotation() = 0;
  virtual D3DXVECTOR3 translation() = 0;
  virtual bool decompose(D3DXVECTOR3& scale, D3DXQUATERNION& rotation, D3DXVECTOR3& translation) = 0;
};

}  // namespace sorvane::puppet
