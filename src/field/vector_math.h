// The small 3D functions the field, the walk collision and the effects share: rotations that turn one
// direction (with its up vector) onto another, the pick ray of a screen point, the planar tests and
// angle arithmetic of walking, and three device and path helpers of the field renderer. Left-handed,
// row vectors, quaternions x y z w, as the maths header has them.
#pragma once

#include <string>
#include <string_view>

#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

// One whole turn, as the angle functions wrap with it.
inline constexpr float kFieldTurn = 6.2831854820251465f;

// The rotation that turns the unit direction a onto b: the axis a × b (not normalised; the rotation
// builders normalise it) and the angle asin |a × b|, or π minus that when a · b < 0. For parallel or
// opposite directions the axis is (a.z, 0, −a.x), or (−a.y, a.x, 0) when that is too short, the
// angle 0 (π when opposite) and the result false; true when a · b gave a true axis.
bool axis_angle_between(D3DXVECTOR3* axis, float* angle, const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// The rotation that turns the direction `from_dir` onto `to_dir`, then the turned `from_up` onto
// `to_up`, as a matrix (the first rotation applied first) and as a quaternion.
D3DXMATRIX* rotation_between_frames(D3DXMATRIX* out, const D3DXVECTOR3& from_dir, const D3DXVECTOR3& from_up,
                                    const D3DXVECTOR3& to_dir, const D3DXVECTOR3& to_up);
D3DXQUATERNION* quaternion_between_frames(D3DXQUATERNION* out, const D3DXVECTOR3& from_dir, const D3DXVECTOR3& from_up,
                                          const D3DXVECTOR3& to_dir, const D3DXVECTOR3& to_up);

// The unit part of v perpendicular to the axis n; when that part is too short, the part of (0, 1, 0),
// then of (0, 0, 1), perpendicular to n.
D3DXVECTOR3* perpendicular_unit(D3DXVECTOR3* out, const D3DXVECTOR3& n, const D3DXVECTOR3& v);

// The pick ray through a screen point of the rectangle (null: the back buffer), from the device's
// current world, view and projection: the origin and the (not normalised) direction. Returns 1.
int screen_to_ray(D3DXVECTOR3* origin, D3DXVECTOR3* direction, float x, float y, const RECT* rect);

// Whether p lies in the triangle a b c seen from above (x and z only), edges included.
bool point_in_triangle_xz(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c);

// The closest points of the lines p0→p1 and q0→q1 with their parameters s and t (not limited to
// 0..1). False for parallel lines, whose parameters then project p0 − q0 onto each line; a line of no
// length has the parameter 0.
bool closest_points_on_lines(D3DXVECTOR3* point1, D3DXVECTOR3* point2, float* s, float* t, const D3DXVECTOR3& p0,
                             const D3DXVECTOR3& p1, const D3DXVECTOR3& q0, const D3DXVECTOR3& q1);

// The direction angle of v's x and z, in [0, 2π).
float angle_xz(const D3DXVECTOR3& v);
// The shortest angle between two directions, in [0, π].
float angle_distance(float a, float b);
// Writes the angle limited to the arc from `start` to `end` (which may cross 0) and returns where it
// lies on the arc: 0 at the start, 1 at the end, below 0 before it, above 1 after it.
float clamp_angle_to_arc(float* out, float angle, float start, float end);

// A's drive and folder with B's file name and extension.
std::string& replace_file_name(std::string& out, std::string_view a, std::string_view b);

// Whether the device's depth-stencil format has stencil bits (D15S1, D24S8, D24X4S4).
bool depth_format_has_stencil();

// Sets the device viewport (and the device layer's copy) to the rectangle, or to the whole back buffer
// without one, with the depth range.
void set_viewport_rect(const RECT* rect, float min_z, float max_z);
