// The light-space perspective fit of the shadow map: from the camera, the light direction and the
// focus body, the light's view and projection for one frame. The view looks along the light with
// its up axis in the plane of the light and the view direction; a perspective warp along that up
// axis, whose centre lies behind the eye, gives the near part of the view more shadow-map texels,
// and an orthographic projection fits what the warp makes of the body.
#pragma once

#include <vector>

#include "platform/d3dx9_math.h"

struct LightSpaceFit {
  D3DXMATRIX view;                             // the light view, from the shifted eye
  D3DXMATRIX warp;                             // the perspective warp along the light-space up axis
  D3DXMATRIX projection;                       // warp × the orthographic projection of the warped body
  double near_distance = 0, far_distance = 0;  // n and f of the warp
};

// The warp's distance from the eye to the warp's near plane: with zn = 10 ÷ sin γ,
// n = (zn + sqrt(zn × (zn + d × sin γ))) ÷ sin γ, the body's light-space height being d.
double WarpNearDistance(double sin_gamma, double height);

// Fits the light's view and projection for the camera at `eye` looking along `view_direction`, the
// light shining along `light_direction` (both normalised) and the focus body `body`. False when
// the fit degenerates: an empty body, a light along the view (no sine of the angle between them),
// a body without height or width along a light-space axis, or any result not finite; `*fit` is
// then left as it was, and the frame draws no shadows.
bool FitLightSpace(const D3DXVECTOR3& eye, const D3DXVECTOR3& view_direction, const D3DXVECTOR3& light_direction,
                   const std::vector<D3DXVECTOR3>& body, LightSpaceFit* fit);
