/*
 * Works out rotations, rays, planar tests and angles for the field. axis_angle_between is the base
 * of both frame functions, which call it once for the directions and once for the up vectors and
 * then join the two turns. The angle functions bring their results or inputs into one turn through
 * WrapAngle. No state is kept here; screen_to_ray, depth_format_has_stencil and set_viewport_rect
 * read the application object and handle its absence themselves.
 */
#include "field/vector_math.h"

#include <cmath>
#include <limits>

#include "core/codepage.h"
#include "core/numbers.h"
#include "device/d3d/d3d_application.h"

namespace {

constexpr float kShortest = 1e-6f;
constexpr float kPi = 3.1415927f;

// An angle brought into [0, 2π).
float WrapAngle(float angle) { return sorvane::float_modulo_t{kFieldTurn}(angle); }

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 out;
  D3DXVec3Cross(&out, &a, &b);
  return out;
}

}  // namespace

// The axis must not be one of the input vectors, as both are read again after it is written. asin
// reaches only a quarter turn, so the sign of the dot product picks the other half: for directions
// 120 degrees apart the cross product has length 0.866, asin gives 60 degrees, and the dot product
// of -0.5 makes that 180 - 60 = 120.
bool axis_angle_between(D3DXVECTOR3* axis, float* angle, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  *axis = Cross(a, b);
  const float length = D3DXVec3Length(axis);
  bool found = true;
  if (length < kShortest) {
    *axis = D3DXVECTOR3(a.z, 0.0f, -a.x);
    if (D3DXVec3Length(axis) < kShortest) *axis = D3DXVECTOR3(-a.y, a.x, 0.0f);
    *angle = 0.0f;
    found = false;
  } else {
    *angle = std::asin(std::fmin(length, 1.0f));
  }
  if (D3DXVec3Dot(&a, &b) < 0.0f) *angle = kPi - *angle;
  return found;
}

D3DXMATRIX* rotation_between_frames(D3DXMATRIX* out, const D3DXVECTOR3& from_dir, const D3DXVECTOR3& from_up,
                                    const D3DXVECTOR3& to_dir, const D3DXVECTOR3& to_up) {
  D3DXVECTOR3 axis;
  float angle;
  axis_angle_between(&axis, &angle, from_dir, to_dir);
  D3DXMATRIX first;
  D3DXMatrixRotationAxis(&first, &axis, angle);
  D3DXVECTOR3 up;
  D3DXVec3TransformNormal(&up, &from_up, &first);
  axis_angle_between(&axis, &angle, up, to_up);
  D3DXMATRIX second;
  D3DXMatrixRotationAxis(&second, &axis, angle);
  return D3DXMatrixMultiply(out, &first, &second);
}

D3DXQUATERNION* quaternion_between_frames(D3DXQUATERNION* out, const D3DXVECTOR3& from_dir, const D3DXVECTOR3& from_up,
                                          const D3DXVECTOR3& to_dir, const D3DXVECTOR3& to_up) {
  D3DXVECTOR3 axis;
  float angle;
  axis_angle_between(&axis, &angle, from_dir, to_dir);
  D3DXQUATERNION first;
  D3DXQuaternionRotationAxis(&first, &axis, angle);
  D3DXMATRIX turn;
  // The matrix form of the first turn is needed only to carry from_up along.
  D3DXMatrixRotationQuaternion(&turn, &first);
  D3DXVECTOR3 up;
  D3DXVec3TransformNormal(&up, &from_up, &turn);
  axis_angle_between(&axis, &angle, up, to_up);
  D3DXQUATERNION second;
  D3DXQuaternionRotationAxis(&second, &axis, angle);
  return D3DXQuaternionMultiply(out, &first, &second);
}

// n must have length 1, or the subtraction does not remove exactly v's part along it. A unit axis
// cannot lie along both y and z, so the last try succeeds: n = (0, 1, 0) with v = (0, 5, 0) comes
// out too short twice and then gives (0, 0, 1).
D3DXVECTOR3* perpendicular_unit(D3DXVECTOR3* out, const D3DXVECTOR3& n, const D3DXVECTOR3& v) {
  D3DXVECTOR3 u = v - n * D3DXVec3Dot(&v, &n);
  float length = D3DXVec3Length(&u);
  if (length < kShortest) {
    u = D3DXVECTOR3(0.0f, 1.0f, 0.0f) - n * n.y;
    length = D3DXVec3Length(&u);
    if (length < kShortest) {
      u = D3DXVECTOR3(0.0f, 0.0f, 1.0f) - n * n.z;
      length = D3DXVec3Length(&u);
    }
  }
  // As D3DXVec3Normalize divides, with the length already known.
  *out = length == 0.0f ? D3DXVECTOR3(0.0f, 0.0f, 0.0f) : D3DXVECTOR3(u.x / length, u.y / length, u.z / length);
  return out;
}

int screen_to_ray(D3DXVECTOR3* origin, D3DXVECTOR3* direction, float x, float y, const RECT* rect) {
  const D3DApplication* app = D3DApplication::Instance();
  if (!app) {
    *origin = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    *direction = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    return 1;
  }
  float width = static_cast<float>(app->back_buffer_width);
  float height = static_cast<float>(app->back_buffer_height);
  if (rect) {
    width = static_cast<float>(rect->right - rect->left);
    height = static_cast<float>(rect->bottom - rect->top);
    x -= static_cast<float>(rect->left);
    y -= static_cast<float>(rect->top);
  }
  // The point becomes a place on the view-space plane z = 1: the rectangle maps to -1..1, y is
  // turned over because screen rows count downwards, and the projection's scale is divided out. In
  // 640 by 480, the point (320, 240) gives 0 and 0, so the direction is the third row of m.
  const float nx = (2.0f * x / width - 1.0f) / app->projection._11;
  const float ny = -(2.0f * y / height - 1.0f) / app->projection._22;
  D3DXMATRIX world_view;
  D3DXMatrixMultiply(&world_view, &app->world, &app->view);
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);  // kept when the transform cannot be inverted
  D3DXMatrixInverse(&m, nullptr, &world_view);
  *direction =
      D3DXVECTOR3(nx * m._11 + ny * m._21 + m._31, nx * m._12 + ny * m._22 + m._32, nx * m._13 + ny * m._23 + m._33);
  *origin = D3DXVECTOR3(m._41, m._42, m._43);
  return 1;
}

bool point_in_triangle_xz(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c) {
  // u and v measure p from a along the sides to b and c. The sign of den cancels out, so either
  // winding works. With a (0, 0), b (4, 0), c (0, 4) and p (1, 1), den is 16 and u and v are both
  // 0.25. When den is 0 the comparisons fail and the result is false.
  const float den = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
  const float u = ((p.x - a.x) * (c.z - a.z) - (c.x - a.x) * (p.z - a.z)) / den;
  const float v = ((p.x - a.x) * (b.z - a.z) - (b.x - a.x) * (p.z - a.z)) / -den;
  return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

bool closest_points_on_lines(D3DXVECTOR3* point1, D3DXVECTOR3* point2, float* s, float* t, const D3DXVECTOR3& p0,
                             const D3DXVECTOR3& p1, const D3DXVECTOR3& q0, const D3DXVECTOR3& q1) {
  const D3DXVECTOR3 d1 = p1 - p0;
  const D3DXVECTOR3 d2 = q1 - q0;
  const D3DXVECTOR3 w = p0 - q0;
  const float a = D3DXVec3Dot(&d1, &d1);
  const float b = D3DXVec3Dot(&d1, &d2);
  const float c = D3DXVec3Dot(&d2, &d2);
  const float d = D3DXVec3Dot(&d1, &w);
  const float e = D3DXVec3Dot(&d2, &w);
  const float den = a * c - b * b;
  bool crossing;
  if (std::fabs(den) > std::numeric_limits<float>::min()) {
    *s = (b * e - c * d) / den;
    *t = (a * e - b * d) / den;
    crossing = true;
  } else {
    // A line of no length stays at its start.
    *s = a != 0.0f ? d / a : 0.0f;
    *t = c != 0.0f ? e / c : 0.0f;
    crossing = false;
  }
  *point1 = p0 + d1 * *s;
  *point2 = q0 + d2 * *t;
  return crossing;
}

float angle_xz(const D3DXVECTOR3& v) { return WrapAngle(std::atan2(v.z, v.x)); }

float angle_distance(float a, float b) {
  a = WrapAngle(a);
  b = WrapAngle(b);
  // From 6.0 to 0.5 the difference is -5.5, or 0.783 with a turn added; from 0.5 to 6.0 it is 5.5,
  // more than half a turn, and the other way round is 0.783 again.
  float e = b - a;
  if (a > b) e += kFieldTurn;
  return e > kPi ? kFieldTurn - e : e;
}

float clamp_angle_to_arc(float* out, float angle, float start, float end) {
  float a = WrapAngle(angle);
  start = WrapAngle(start);
  end = WrapAngle(end);
  // For an arc from 5.5 to 1.0 and the angle 0.5, a becomes 6.783 and end 7.283, so the angle
  // written may exceed one turn; the result is 1.283 / 1.783 = 0.72. start and end must be
  // different angles because of that division.
  if (start > end) {
    // The arc crosses 0: it runs on past a whole turn.
    if (a < end) a += kFieldTurn;
    end += kFieldTurn;
  }
  // With an arc from 0.5 to 1.5, the angle 6.0 is nearer the start and becomes -0.283, so 0.5 is
  // written and the result is -0.783, before the start and not far past the end.
  if (a < start || a > end) {
    // Outside: a whole turn towards the nearer end.
    if (angle_distance(a, start) < angle_distance(a, end)) {
      if (std::fabs(end - a) < std::fabs(start - a)) a -= kFieldTurn;
    } else if (std::fabs(end - a) > std::fabs(start - a)) {
      a += kFieldTurn;
    }
  }
  *out = std::fmin(std::fmax(a, start), end);
  return (a - start) / (end - start);
}

std::string& replace_file_name(std::string& out, std::string_view a, std::string_view b) {
  // Separators are found a whole character at a time: the trail byte of a double-byte character may
  // be a backslash.
  // Where the drive and folder end: after the last separator, or after "X:".
  const auto folder_end = [](std::string_view path) {
    const auto lead = [&](std::size_t i) { return sorvane::is_cp932_lead_byte(static_cast<unsigned char>(path[i])); };
    std::size_t end = path.size() >= 2 && path[1] == ':' && !lead(0) ? 2 : 0;
    for (std::size_t i = end; i < path.size(); ++i) {
      if (lead(i)) {
        ++i;
      } else if (path[i] == '\\' || path[i] == '/') {
        end = i + 1;
      }
    }
    return end;
  };
  // b must not view the text of out, which is overwritten before b is read.
  out.assign(a.substr(0, folder_end(a)));
  out.append(b.substr(folder_end(b)));
  return out;
}

bool depth_format_has_stencil() {
  const D3DApplication* app = D3DApplication::Instance();
  if (!app) return false;
  const D3DFORMAT f = app->depth_stencil_format;
  return f == D3DFMT_D15S1 || f == D3DFMT_D24S8 || f == D3DFMT_D24X4S4;
}

void set_viewport_rect(const RECT* rect, float min_z, float max_z) {
  const D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  D3DVIEWPORT9 viewport{0, 0, app->back_buffer_width, app->back_buffer_height, min_z, max_z};
  // The corners become an unsigned origin and size, so left and top must not be negative, nor
  // right and bottom lie before them.
  if (rect) {
    viewport.X = static_cast<DWORD>(rect->left);
    viewport.Y = static_cast<DWORD>(rect->top);
    viewport.Width = static_cast<DWORD>(rect->right - rect->left);
    viewport.Height = static_cast<DWORD>(rect->bottom - rect->top);
  }
  D3D_SetViewport(viewport);
}
