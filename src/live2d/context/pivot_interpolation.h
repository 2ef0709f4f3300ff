// Blending values held per pivot combination by the weights of the last pivot evaluation: the
// context's pivot table names the 2^n combinations (the corners of the interpolation cube) and its
// weight table the n weights. Up to four interpolating parameters are blended as nested linear
// steps, more as a weighted sum over every corner.
#pragma once

namespace live2d {

class ModelContext;

// `values` holds one value per combination.
float interpolate_float(ModelContext& context, int interpolating, const float* values);
// The same with every linear step truncated toward zero.
int interpolate_int(ModelContext& context, int interpolating, const int* values);
// `meshes` holds per combination `point_count` points (x, y); the blend of point i is written at
// out[offset + i × stride] (x) and the float after it (y).
void interpolate_points(ModelContext& context, int interpolating, int point_count, const float* const* meshes,
                        float* out, int offset, int stride);

}  // namespace live2d
