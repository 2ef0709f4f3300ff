// The request for one effect by id: what the caller fills in and the effect dispatcher reads.
#pragma once

#include <cstdint>

#include "platform/d3dx9_math.h"

struct EffectCommand {
  int id = 0;                      // 1..695
  double start_time = 0.0;         // 0, or minus a start delay
  D3DXVECTOR3 position{0, 0, 0};   // where the effect plays
  D3DXVECTOR3 target{0, 0, 0};     // a second point; 0 when not used
  D3DXVECTOR3 direction{0, 0, 0};  // per id; 0 when not used
  float scale = 1.0f;
  int kind = 0;              // an element kind 1 to 7 or a colour scheme, per id
  std::uint32_t number = 0;  // float bits or an int, per id
  std::uint32_t flag = 0;    // float bits or an int, per id
};
