// Random points of the effects on the shared stream: a direction, a point in a ball and a point in a
// shell. The length is drawn first, then the two angles.
#pragma once

#include "platform/d3dx9_math.h"

void RandomUnitVector(D3DXVECTOR3* out);
void RandomPointInSphere(D3DXVECTOR3* out, float radius);
void RandomPointInShell(D3DXVECTOR3* out, float outer, float inner);
