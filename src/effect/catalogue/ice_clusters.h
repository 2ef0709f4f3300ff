// Ice clusters: nine crystals shooting out of the ground at once round a point, leaning outward,
// glowing and sparkling, that shatter about 0.8 s later (48); a large cluster ringed by eight small
// ones (414); a column of five clusters rising one every tenth of a second (50); and the glaciation of
// id 49. The cluster is also the ice strike of the element lines. No class of its own.
#pragma once

#include "platform/d3dx9_math.h"

// The nine offsets of a cluster's crystals round its point for the spread, in the order they are made:
// the centre, the four at the spread along the axes, then the four diagonals at half the spread.
D3DXVECTOR3 ice_cluster_offset(int index, float spread);

// The unit direction a crystal at the offset leans along: (lean·x, 14, lean·z) normalised, turned by
// `turn` radians about the vertical axis.
D3DXVECTOR3 ice_cluster_lean(const D3DXVECTOR3& offset, float lean, float turn);
