/*
 * Turns a number or a label kind into a handful of billboards that then animate by themselves. A
 * spawn function refuses a bad position, the constructor splits the number into decimal digits,
 * and the first update builds the billboards and ends the pop-up. Size and sideways direction are
 * read from the camera in that update, so later camera movement does not change them. The easing
 * curves shape the rise, growth and slam of what was built.
 */
#include "effect/catalogue/battle_popups.h"

#include <cmath>
#include <new>

#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/refused_input.h"
#include "effect/effect_view.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr double kPi = 3.1415927410125732;  // π as a float holds it
constexpr int kLayer = 8;
constexpr double kDigitLife = 0.7;
constexpr double kLabelLife = 1.2;
constexpr double kEchoLife = 0.5;

// The size of the whole pop-up and of a label for the camera's distance now.
struct popup_scale_t {
  float j;
  float d;
};

popup_scale_t scale_for_view(bool big) {
  // Beyond 40 units the size grows in step with the distance, which keeps the number readable: at
  // 80 units j is 2 for a normal number and 3 for a big one.
  const float distance = effect_view().distance;
  const float base = big ? 1.5f : 1.0f;
  const bool far = distance > 40.0f;
  return {far ? base * distance / 40.0f : base, far ? distance / 40.0f * 2.625f : 3.5f};
}

// The camera's horizontal right direction; a camera looking straight down takes +x.
D3DXVECTOR3 horizontal_right() {
  const D3DXVECTOR3& v = effect_view().direction;
  const double dx = v.x, dz = v.z;
  const double across = std::sqrt(dx * dx + dz * dz);
  // Written as a negated comparison so that a result that is not a number also takes +x instead of
  // reaching the division.
  if (!(across > 0.0)) return D3DXVECTOR3(1.0f, 0.0f, 0.0f);
  // The arc cosine covers only half a turn, so a negative dz is mirrored afterwards. Looking along
  // +z gives 0 degrees and +x as right; looking along -z gives 180 degrees and -x.
  double theta = std::acos(dx / across) * 180.0 / kPi - 90.0;
  if (dz < 0.0) theta = 180.0 - theta;
  theta = theta * kPi / 180.0;
  return D3DXVECTOR3(static_cast<float>(std::cos(theta)), 0.0f, static_cast<float>(std::sin(theta)));
}

// The cell of digit d in row k of the 320 × 192 atlas; row 4 reaches the picture's bottom edge.
BillboardRect digit_cell(int d, int k) {
  BillboardRect r;
  // Cells are 32 by 40 pixels, read one pixel inside their edges so neighbours do not bleed in.
  // Digit 3 in row 1 spans 97 to 127 across and 41 to 79 down. Row 4 would end at 199, past the
  // 192 of the picture, so it stops at 1.
  r.u0 = static_cast<float>((32 * d + 1) / 320.0);
  r.u1 = static_cast<float>((32 * d + 31) / 320.0);
  r.v0 = static_cast<float>((40 * k + 1) / 192.0);
  r.v1 = k == 4 ? 1.0f : static_cast<float>((40 * k + 39) / 192.0);
  return r;
}

void rise_by(CBillboard* b, float height, ease_curve_t curve) {
  const float by[3] = {0.0f, height, 0.0f};
  b->SetTrack(kTrackPosition, tween_vec3_offset, curve, by, 3);
}

CEffect* popup_number(const D3DXVECTOR3& at, int number, int row, bool big) {
  if (sorvane::effect::catalogue::refuses_unplaced(at)) return nullptr;
  return new (std::nothrow) efEffect::CPopup(at, number, row, big);
}

CEffect* popup_label(const D3DXVECTOR3& at, int kind) {
  if (sorvane::effect::catalogue::refuses_unplaced(at)) return nullptr;
  return new (std::nothrow) efEffect::CPopup(at, kind);
}

}  // namespace

float ease_popup_jump(double x) {
  if (x < 0.3) {
    const double t = x / 0.3;
    // kPi lies slightly above π, so the sine can fall just below 0 at the end of the arc; fabs
    // keeps the curve from dipping.
    const double s = std::fabs(std::sin(kPi * t));
    return static_cast<float>(t < 0.5 ? s : s * 0.5 + 0.5);
  }
  if (x < 0.5) return static_cast<float>(std::fabs(std::sin(kPi * ((x - 0.3) / 0.2))) * 0.25 + 0.5);
  return 0.5f;
}

float ease_popup_grow(double x) { return x < 0.3 ? static_cast<float>(x / 0.3) : 1.0f; }

// Starts slowly and lands fast: at 0.1 only a quarter of the change is done, at 0.2 all of it.
float ease_popup_slam(double x) {
  if (x >= 0.2) return 1.0f;
  const double f = x / 0.2;
  return static_cast<float>(f * f);
}

namespace efEffect {

CPopup::CPopup(const D3DXVECTOR3& at, int label_kind) : CEffect(16, 0.0, 1), position(at), kind(label_kind) {
  for (int& d : digits) d = -1;
}

CPopup::CPopup(const D3DXVECTOR3& at, int number, int row_kind, bool big_digits)
    : CEffect(16, 0.0, 1), position(at), kind(row_kind), atlas_row(row_kind), big(big_digits) {
  for (int& d : digits) d = -1;
  // The magnitude in 64 bits: the most negative int has none in 32.
  remaining = number < 0 ? -static_cast<std::int64_t>(number) : number;
  // Zero needs its own digit, since the loop below would not run and nothing would be drawn.
  if (remaining == 0) {
    digits[0] = 0;
    digit_count = 1;
    return;
  }
  // Digits are stored lowest first: -305 becomes 5, 0, 3. Ten places hold the largest magnitude of
  // a 32-bit int, and the bound keeps the writes inside the array.
  while (remaining != 0 && digit_count < kMaxDigits) {
    digits[digit_count++] = static_cast<int>(remaining % 10);
    remaining /= 10;
  }
}

// A kind outside 0 to 4 and the two labels draws nothing, and the pop-up still ends here.
bool CPopup::Update(double) {
  if (kind >= 0 && kind <= 4) spawn_digits();
  if (kind == kMissLabel || kind == kLevelUpLabel) spawn_label();
  return false;
}

void CPopup::spawn_digits() {
  const popup_scale_t s = scale_for_view(big);
  const D3DXVECTOR3 right = horizontal_right();
  const float w = 0.84f * 0.93f * s.j;
  const float h = 1.05f * 0.93f * s.j;
  const auto n = static_cast<float>(digit_count);
  for (; draw_index < digit_count; ++draw_index) {
    // Centres the row on the position, with the lowest digit furthest right: three digits at j = 1
    // stand at 1.12, 0 and -1.12. A digit that cannot be allocated leaves a gap and the others
    // keep their places.
    const float offset = 0.56f * s.j * (n - 1.0f) - 1.12f * s.j * static_cast<float>(draw_index);
    D3DXVECTOR3 at = position + offset * right;
    if (big) at.y += 0.75f * s.j;
    BillboardDesc desc = big ? quad(at, 3.0f * w, 3.0f * h, 0xFFFFFFFFu) : quad(at, w, h, 0xFFFFFFFFu);
    desc.rect = digit_cell(digits[draw_index], atlas_row);
    auto* b = new (std::nothrow) CBillboard(kDigitLife, desc, kLayer);
    if (!b) continue;
    b->depth_test = false;
    // Big digits start at three times their size and slam down to it in place; normal ones keep
    // their size and rise.
    if (big) {
      size_to(b, w, h, ease_popup_slam);
      alpha_fade(b, 0.2f, 0.75f);
    } else {
      rise_by(b, 1.5f * s.j, ease_sqrt);
      alpha_fade(b, 0.0f, 0.75f);
    }
    finish(b, "bt_number");
  }
}

void CPopup::spawn_label() const {
  const popup_scale_t s = scale_for_view(false);
  const char* texture = kind == kMissLabel ? "bt_miss" : "B_lvup";
  if (auto* label =
          new (std::nothrow) CBillboard(kLabelLife, quad(position, 0.5f * s.d, 0.25f * s.d, 0xFFFFFFFFu), kLayer)) {
    label->depth_test = false;
    rise_by(label, 3.0f * s.j, ease_popup_jump);
    size_to(label, s.d, 0.5f * s.d, ease_popup_grow);
    alpha_fade(label, 0.0f, 0.8f);
    finish(label, texture);
  }
  const int echoes = kind == kMissLabel ? 1 : 2;
  for (int i = 0; i < echoes; ++i) {
    // The height where the label comes to rest: its rise of 3 j times the 0.5 at which the jump
    // curve settles.
    const D3DXVECTOR3 at = position + D3DXVECTOR3(0.0f, 1.5f * s.j, 0.0f);
    auto* echo = new (std::nothrow) CBillboard(kEchoLife, quad(at, s.d, 0.5f * s.d, 0x28FFFFFFu), kLayer);
    if (!echo) continue;
    // The echoes start at 0.36 s and 0.46 s, once the label has had its first jump.
    echo->age = -(0.36 + 0.1 * i);
    echo->depth_test = false;
    size_to(echo, 2.0f * s.d, s.d, ease_sqrt);
    alpha_fade(echo, 0.0f, 0.5f);
    finish(echo, texture);
  }
}

}  // namespace efEffect

CEffect* SpawnEffect682(const D3DXVECTOR3& position) { return popup_label(position, efEffect::CPopup::kMissLabel); }
CEffect* SpawnEffect683(const D3DXVECTOR3& position) { return popup_label(position, efEffect::CPopup::kLevelUpLabel); }
// The digit row does not follow the order of the ids: 684, 687, 688, 685 and 690 take rows 0 to 4.
// The flag asks for big digits.
CEffect* SpawnEffect684(const D3DXVECTOR3& position, int value, bool flag) {
  return popup_number(position, value, 0, flag);
}
CEffect* SpawnEffect687(const D3DXVECTOR3& position, int value, bool flag) {
  return popup_number(position, value, 1, flag);
}
CEffect* SpawnEffect688(const D3DXVECTOR3& position, int value, bool flag) {
  return popup_number(position, value, 2, flag);
}
CEffect* SpawnEffect685(const D3DXVECTOR3& position, int value, bool flag) {
  return popup_number(position, value, 3, flag);
}
CEffect* SpawnEffect690(const D3DXVECTOR3& position, int value, bool flag) {
  return popup_number(position, value, 4, flag);
}
