/*
 * Turns the tokens of a field definition into the values of an SFieldDefine. Parse walks the
 * tokens and hands the keyword of each to RunKeyword, whose cases read the arguments through the
 * shared Read helpers, convert degrees and colour components, and store the result. Simple
 * directives are handled in the switch itself; those with checks or optional values have readers
 * of their own. A handler must take exactly its own arguments, because the loop treats the next
 * token as a directive. A bad argument ends in Fail with the directive's own message, which stops
 * the parse.
 */
#include "field/field_extend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "field/field_define.h"

namespace {

// The messages of the field definition file (CP932); "%s" takes the offending token.
// タイトルの指定が間違ってます。%s
constexpr const char* kTitleMessage =
    "\x83^\x83\x43\x83g\x83\x8B\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// バックグラウンド画像の指定が間違ってます。%s
constexpr const char* kBgImageMessage =
    "\x83o\x83\x62\x83N\x83O\x83\x89\x83\x45\x83\x93\x83h\x89\xE6\x91\x9C\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1"
    "\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// バックグラウンド色の指定が間違ってます。%s
constexpr const char* kBgColorMessage =
    "\x83o\x83\x62\x83N\x83O\x83\x89\x83\x45\x83\x93\x83h\x90\x46\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1"
    "\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// バックグラウンド形状の指定が間違ってます。%s
constexpr const char* kBgFormMessage =
    "\x83o\x83\x62\x83N\x83O\x83\x89\x83\x45\x83\x93\x83h\x8C`"
    "\x8F\xF3\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// 空の指定が間違ってます。%s
constexpr const char* kSkyMessage =
    "\x8B\xF3\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// カメラの指定が間違ってます。%s
constexpr const char* kCameraMessage =
    "\x83J\x83\x81\x83\x89\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// カメラ位置範囲の指定が間違ってます。%s
constexpr const char* kCameraPosMessage =
    "\x83J\x83\x81\x83\x89\x88\xCA\x92u\x94\xCD\x88\xCD\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4"
    "\x82\xDC\x82\xB7\x81\x42%s";
// カメラ方角範囲の指定が間違ってます。%s
constexpr const char* kCameraAxisMessage =
    "\x83J\x83\x81\x83\x89\x95\xFB\x8Ap\x94\xCD\x88\xCD\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4"
    "\x82\xDC\x82\xB7\x81\x42%s";
// カメラ仰角範囲の指定が間違ってます。%s
constexpr const char* kCameraAngleMessage =
    "\x83J\x83\x81\x83\x89\x8B\xC2\x8Ap\x94\xCD\x88\xCD\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4"
    "\x82\xDC\x82\xB7\x81\x42%s";
// カメラズーム範囲の指定が間違ってます。%s
constexpr const char* kCameraZoomMessage =
    "\x83J\x83\x81\x83\x89\x83Y\x81["
    "\x83\x80\x94\xCD\x88\xCD\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// カメラ速度の指定が間違ってます。%s
constexpr const char* kCameraSpeedMessage =
    "\x83J\x83\x81\x83\x89\x91\xAC\x93x\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7"
    "\x81\x42%s";
// カメラオフセットの指定が間違ってます。%s
constexpr const char* kCameraOffsetMessage =
    "\x83J\x83\x81\x83\x89\x83I\x83t\x83Z\x83\x62\x83g\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82"
    "\xDC\x82\xB7\x81\x42%s";
// パースの指定が間違ってます。%s
constexpr const char* kPerspectiveMessage =
    "\x83p\x81[\x83X\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// ライトの指定が間違ってます。%s
constexpr const char* kLightMessage =
    "\x83\x89\x83\x43\x83g\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// ライトのディフューズの指定が間違ってます。%s
constexpr const char* kLightDiffuseMessage =
    "\x83\x89\x83\x43\x83g\x82\xCC\x83\x66\x83\x42\x83t\x83\x85\x81["
    "\x83Y\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// ライトのスペキュラの指定が間違ってます。%s
constexpr const char* kLightSpecularMessage =
    "\x83\x89\x83\x43\x83g\x82\xCC\x83X\x83y\x83L\x83\x85\x83\x89\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1"
    "\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// ライトのアンビエントの指定が間違ってます。%s
constexpr const char* kLightAmbientMessage =
    "\x83\x89\x83\x43\x83g\x82\xCC\x83\x41\x83\x93\x83r\x83G\x83\x93\x83g\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1"
    "\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// ライトの方向の指定が間違ってます。%s
constexpr const char* kLightDirMessage =
    "\x83\x89\x83\x43\x83g\x82\xCC\x95\xFB\x8C\xFC\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC"
    "\x82\xB7\x81\x42%s";
// アンビエントの指定が間違ってます。%s
constexpr const char* kAmbientMessage =
    "\x83\x41\x83\x93\x83r\x83G\x83\x93\x83g\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82"
    "\xB7\x81\x42%s";
// フォグの指定が間違ってます。%s
constexpr const char* kFogMessage =
    "\x83t\x83H\x83O\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// 影の指定が間違ってます。%s
constexpr const char* kShadowMessage =
    "\x89\x65\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// グレアの指定が間違ってます。%s
constexpr const char* kGlareMessage =
    "\x83O\x83\x8C\x83\x41\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";

// Degrees as the files write them, to radians.
constexpr float kRadiansPerDegree = 0.017453292f;
// One whole turn, as the yaw limits add it.
constexpr float kTurn = 6.2831855f;

// Packs the components as 0xAARRGGBB with full alpha: 255, 128, 0 gives 0xFFFF8000. The masks keep
// a component beyond eight bits from spilling into its neighbour. The result is never 0, so a
// background colour that has been set can be told from one still at 0.
std::uint32_t OpaqueColor(const std::int32_t rgb[3]) {
  return 0xFF000000u + static_cast<std::uint32_t>(rgb[0] & 0xFF) * 65536u +
         static_cast<std::uint32_t>(rgb[1] & 0xFF) * 256u + static_cast<std::uint32_t>(rgb[2] & 0xFF);
}

// The low eight bits of a component are mapped to 0..1 and then scaled, while alpha passes through
// unscaled. With scale 0.1, 255 becomes 0.1 and 51 becomes 0.02.
D3DCOLORVALUE ColorValue(const std::int32_t rgb[3], float scale, float alpha) {
  return {static_cast<float>(rgb[0] & 0xFF) / 255.0f * scale, static_cast<float>(rgb[1] & 0xFF) / 255.0f * scale,
          static_cast<float>(rgb[2] & 0xFF) / 255.0f * scale, alpha};
}

// The unit direction of an azimuth and an elevation in degrees.
D3DVECTOR Direction(float azimuth_degrees, float elevation_degrees) {
  // Azimuth turns in the x-z plane from +x towards +z, and elevation lifts towards +y: 0, 0 gives
  // (1, 0, 0) and 90, 0 gives (0, 0, 1). An elevation of -90 points straight down whatever the
  // azimuth.
  const float az = azimuth_degrees * kRadiansPerDegree;
  const float el = elevation_degrees * kRadiansPerDegree;
  D3DXVECTOR3 v(std::cos(az) * std::cos(el), std::sin(el), std::sin(az) * std::cos(el));
  // The length is already 1 apart from rounding; this takes the rounding out.
  D3DXVec3Normalize(&v, &v);
  return {v.x, v.y, v.z};
}

// The screen's aspect at this moment.
float ScreenAspect() { return static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight); }

}  // namespace

// The define is held by plain pointer and not owned: it must be non-null and outlive the parse,
// since the handlers dereference it unchecked.
CFieldExtend::CFieldExtend(SFieldDefine* define) : CTextLoader("CFieldExtend"), define_(define) {}

CFieldExtend::~CFieldExtend() = default;

bool CFieldExtend::Parse(const char* first) {
  // A null first token skips the loop, so a text without tokens counts as success.
  for (const char* token = first; token; token = NextToken()) {
    if (!RunKeyword(FindTextKeyword(token))) return false;
  }
  return true;
}

// On failure the elements before the bad one are already written. Callers therefore read into
// local arrays and copy to the define only after success.
bool CFieldExtend::ReadReals(float* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!ReadReal(&out[i])) return false;
  return true;
}

bool CFieldExtend::ReadInts(std::int32_t* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!ReadInt(&out[i])) return false;
  return true;
}

bool CFieldExtend::ReadColor(std::int32_t rgb[3]) {
  if (!ReadInts(rgb, 3)) return false;
  // The colour takes each component's low eight bits; one beyond 0 to 255 is said in the log (not as
  // the file's error: the text is accepted), so that an author sees why the colour differs from the
  // numbers.
  for (int i = 0; i < 3; ++i) {
    // Only the first component out of range is logged, as the loop ends there. The array keeps the
    // number as read and the masking happens in OpaqueColor and ColorValue, so 300 ends up as 44
    // and -1 as 255.
    if (rgb[i] < 0 || rgb[i] > 255) {
      DebugPrintf("%s: file(%s): colour component %d lies outside 0 to 255; its low eight bits (%d) are taken",
                  name().c_str(), path().c_str(), rgb[i], rgb[i] & 0xFF);
      break;
    }
  }
  return true;
}

bool CFieldExtend::RunKeyword(text_keyword_t keyword) {
  using K = text_keyword_t;
  SFieldDefine& d = *define_;
  // The light directives all work on light 0.
  D3DLIGHT9& light = d.lights[0];
  // Six is the longest run of reals a directive takes here (camera, camera_pos and camera_speed).
  float r[6];
  std::int32_t rgb[3];
  switch (keyword) {
    case K::title:
      return ReadTitle();
    case K::bg_image: {
      const char* name = ReadName();
      if (!name) return Fail(kBgImageMessage);
      // The name is copied before the scales are read, so the stored image does not depend on the
      // token pointer staying valid across further reads. Nothing reaches the define until both
      // scales are in.
      const std::string image = name;
      if (!ReadReals(r, 2)) return Fail(kBgImageMessage);
      d.background_image = image;
      d.background_scale_u = r[0];
      d.background_scale_v = r[1];
      // An image without a colour is given opaque white. A bg_color seen earlier is never 0,
      // because its alpha is set, and so survives; one that comes later simply overwrites the
      // white.
      if (d.background_color == 0) d.background_color = 0xFFFFFFFFu;
      return true;
    }
    case K::bg_color:
      if (!ReadColor(rgb)) return Fail(kBgColorMessage);
      d.background_color = OpaqueColor(rgb);
      return true;
    case K::bg_form:
      return ReadBackgroundForm();
    case K::sky: {
      const char* name = ReadName();
      if (!name) return Fail(kSkyMessage);
      const std::string image = name;
      if (!ReadReals(r, 2)) return Fail(kSkyMessage);
      d.sky_image = image;
      d.sky_scroll_u = r[0];
      d.sky_scroll_v = r[1];
      return true;
    }
    case K::camera:
      if (!ReadReals(r, 6)) return Fail(kCameraMessage);
      // The fourth and fifth values are angles and turn into radians; the position and the last
      // value stay as written.
      d.camera.values = {r[0], r[1], r[2], r[3] * kRadiansPerDegree, r[4] * kRadiansPerDegree, r[5]};
      return true;
    case K::camera_pos:
      if (!ReadReals(r, 6)) return Fail(kCameraPosMessage);
      // The text gives the three minimums first, then the three maximums. The limit arrays use the
      // camera's own order: 0 to 2 position, 3 axis, 4 angle, 5 zoom.
      for (int i = 0; i < 3; ++i) {
        d.camera_min[i] = r[i];
        d.camera_max[i] = r[i + 3];
      }
      return true;
    case K::camera_axis:
      return ReadCameraAxis();
    case K::camera_angle:
      if (!ReadReals(r, 2)) return Fail(kCameraAngleMessage);
      d.camera_min[4] = r[0] * kRadiansPerDegree;
      d.camera_max[4] = r[1] * kRadiansPerDegree;
      return true;
    case K::camera_zoom:
      if (!ReadReals(r, 2)) return Fail(kCameraZoomMessage);
      d.camera_min[5] = r[0];
      d.camera_max[5] = r[1];
      return true;
    case K::camera_speed:
      if (!ReadReals(r, 6)) return Fail(kCameraSpeedMessage);
      // Stored as written, without the degree conversion that the camera and its angle limits get.
      for (int i = 0; i < 6; ++i) d.camera_speed[i] = r[i];
      return true;
    case K::camera_offset:
      if (!ReadReals(r, 3)) return Fail(kCameraOffsetMessage);
      for (int i = 0; i < 3; ++i) d.camera_offset[i] = r[i];
      return true;
    case K::perspective:
      return ReadPerspective();
    case K::light:
      // One colour feeds diffuse and specular in full and ambient at a tenth. A later
      // light_diffuse, light_specular or light_ambient can then replace a single part, whereas a
      // light directive placed after those overwrites them all.
      if (!ReadColor(rgb) || !ReadReals(r, 2)) return Fail(kLightMessage);
      light.Diffuse = ColorValue(rgb, 1.0f, 1.0f);
      light.Specular = ColorValue(rgb, 1.0f, 1.0f);
      light.Ambient = ColorValue(rgb, 0.1f, 0.1f);
      light.Direction = Direction(r[0], r[1]);
      d.light_enabled[0] = 1;
      return true;
    case K::light_diffuse:
      if (!ReadColor(rgb)) return Fail(kLightDiffuseMessage);
      light.Diffuse = ColorValue(rgb, 1.0f, 1.0f);
      // This directive switches the light on just as light does; light_specular, light_ambient and
      // light_dir change values only.
      d.light_enabled[0] = 1;
      return true;
    case K::light_specular:
      if (!ReadColor(rgb)) return Fail(kLightSpecularMessage);
      light.Specular = ColorValue(rgb, 1.0f, 1.0f);
      return true;
    case K::light_ambient:
      if (!ReadColor(rgb)) return Fail(kLightAmbientMessage);
      light.Ambient = ColorValue(rgb, 1.0f, 1.0f);
      return true;
    case K::light_dir:
      if (!ReadReals(r, 2)) return Fail(kLightDirMessage);
      light.Direction = Direction(r[0], r[1]);
      return true;
    case K::ambient:
      if (!ReadColor(rgb)) return Fail(kAmbientMessage);
      d.ambient = OpaqueColor(rgb);
      return true;
    case K::specular:
      // Takes no arguments: the word alone sets the switch.
      d.specular = 1;
      return true;
    case K::fog:
      // The distances come before the colour in the text, and the short circuit keeps that reading
      // order.
      if (!ReadReals(r, 2) || !ReadColor(rgb)) return Fail(kFogMessage);
      d.fog_start = r[0];
      d.fog_end = r[1];
      d.fog_color = OpaqueColor(rgb);
      d.fog_enabled = 1;
      return true;
    case K::shadow: {
      if (!ReadReals(r, 2)) return Fail(kShadowMessage);
      // The third value is optional. It is checked before anything is stored, so a wrong one
      // leaves the earlier shadow values whole, and a missing one leaves shadow[2] as it was.
      const optional_t third = ReadOptionalReal(&r[2]);
      if (third == optional_t::wrong) return Fail(kShadowMessage);
      d.shadow[0] = r[0];
      d.shadow[1] = r[1];
      if (third == optional_t::read) d.shadow[2] = r[2];
      return true;
    }
    case K::shadowmap:
      return ReadShadowMap();
    case K::glare:
      return ReadGlare();
    default:
      // Unknown words land here, and so does a surplus argument of the directive before, since the
      // loop takes it for a keyword.
      return Fail(kTextDataMessage);
  }
}

bool CFieldExtend::ReadTitle() {
  // The title is checked, not kept: a name, six integers and up to five more.
  if (!ReadName()) return Fail(kTitleMessage);
  std::int32_t values[11];
  if (!ReadInts(values, 6)) return Fail(kTitleMessage);
  for (int i = 6; i < 11; ++i) {
    const optional_t read = ReadOptionalInt(&values[i]);
    if (read == optional_t::wrong) return Fail(kTitleMessage);
    // The arguments may end after the sixth to the tenth integer, and the title is then complete.
    if (read == optional_t::ended) return true;
  }
  // After the eleventh integer one more token goes: a directive is left for the loop.
  const char* extra = NextToken();
  // A twelfth value that is no directive is dropped. A directive has to be pushed back, or the
  // loop would step over it and then read its arguments as keywords.
  if (extra && IsDirective(extra)) PushBack();
  return true;
}

bool CFieldExtend::ReadBackgroundForm() {
  using K = text_keyword_t;
  SFieldDefine& d = *define_;
  const std::optional<std::int32_t> form =
      FindWordValue(NextToken(), {{K::form_flat, SFieldDefine::kFormFlat},
                                  {K::form_pipe, SFieldDefine::kFormPipe},
                                  {K::form_sphere, SFieldDefine::kFormSphere},
                                  {K::form_landscape, SFieldDefine::kFormLandscape}});
  if (!form) return Fail(kBgFormMessage);
  d.background_form = *form;
  // Only the landscape form takes a value. After another form a number is left unread, and the
  // loop refuses it as a directive.
  if (*form != SFieldDefine::kFormLandscape) return true;
  float value = 0.0f;
  const optional_t read = ReadOptionalReal(&value);
  if (read == optional_t::wrong) return Fail(kBgFormMessage);
  // Without a value the define keeps the one it had; the form itself is stored by now in either
  // case.
  if (read == optional_t::read) d.background_form_value = value;
  return true;
}

bool CFieldExtend::ReadCameraAxis() {
  float degrees[2];
  if (!ReadReals(degrees, 2)) return Fail(kCameraAxisMessage);
  const float lowest = degrees[0] * kRadiansPerDegree;
  float highest = degrees[1] * kRadiansPerDegree;
  // This has to come before the wrapping, because fmod of an infinite gap gives NaN, and a NaN
  // limit would slip past the comparison below.
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return Fail(kCameraAxisMessage);
  if (highest < lowest) {
    // Raised by as many whole turns as it takes to reach the minimum, all at once.
    const double gap = static_cast<double>(lowest) - static_cast<double>(highest);
    // Example: 350 to 10 degrees leaves a gap of 340, so the raise is 20 and the maximum becomes
    // 370. A gap of exactly whole turns gives a raise of 0 and makes both limits equal. Using fmod
    // instead of a loop keeps the cost fixed however large the gap is.
    const double short_of_turn = std::fmod(gap, static_cast<double>(kTurn));
    const double raise = short_of_turn == 0.0 ? 0.0 : static_cast<double>(kTurn) - short_of_turn;
    highest = static_cast<float>(static_cast<double>(lowest) + raise);
  }
  define_->camera_min[3] = lowest;
  define_->camera_max[3] = highest;
  return true;
}

bool CFieldExtend::ReadPerspective() {
  float r[4];
  if (!ReadReals(r, 3)) return Fail(kPerspectiveMessage);
  // A view angle outside (0°, 180°) or a depth range that is empty or starts behind the eye makes no
  // projection: the matrix would divide by zero.
  if (!(r[0] > 0.0f && r[0] < 180.0f) || !(r[1] > 0.0f) || !(r[2] > r[1])) return Fail(kPerspectiveMessage);
  // The aspect comes last in the text but is stored second, between the view angle and the depth
  // range. The negated comparison also refuses a NaN.
  const optional_t aspect = ReadOptionalReal(&r[3]);
  if (aspect == optional_t::wrong || (aspect == optional_t::read && !(r[3] > 0.0f))) return Fail(kPerspectiveMessage);
  // When no aspect is given, the screen's aspect at parse time is stored as a number, so it does
  // not follow a later change of the screen size.
  define_->perspective.values = {r[0] * kRadiansPerDegree, aspect == optional_t::read ? r[3] : ScreenAspect(), r[1],
                                 r[2]};
  return true;
}

bool CFieldExtend::ReadShadowMap() {
  // Never fails: a token that is no real ends the values and is left for the loop.
  float values[2] = {0.7f, 0.01f};
  // The values are filled from the left and the rest keep their defaults: a single 0.5 gives
  // strength 0.5 and bias 0.01. A directive without values resets both to the defaults, even if an
  // earlier one had set them.
  for (float& value : values) {
    const char* token = NextToken();
    if (!token) break;
    // A real beyond the float range is no value either: the loop then refuses the token.
    if (!IsRealStart(token) || !std::isfinite(ToReal(token))) {
      PushBack();
      break;
    }
    value = ToReal(token);
  }
  define_->shadow_map_strength = values[0];
  define_->shadow_map_bias = values[1];
  return true;
}

bool CFieldExtend::ReadGlare() {
  SFieldDefine& d = *define_;
  // The defaults go straight into the define before any argument is read, because the list may end
  // after any value. A repeated glare directive thus starts from these defaults and not from the
  // earlier directive's values.
  d.glare_intensity = 0.3f;
  d.glare_reblend = 0.0f;
  d.glare_length = 0.06f;
  d.glare_directions = 4;
  d.glare_steps = 2;
  for (float* value : {&d.glare_intensity, &d.glare_reblend, &d.glare_length}) {
    const optional_t read = ReadOptionalReal(value);
    if (read == optional_t::wrong) return Fail(kGlareMessage);
    // The values are positional: a count can only be given after all three reals, so an end here
    // leaves the counts at 4 and 2.
    if (read == optional_t::ended) return true;
  }
  for (std::int32_t* value : {&d.glare_directions, &d.glare_steps}) {
    const optional_t read = ReadOptionalInt(value);
    if (read == optional_t::wrong) return Fail(kGlareMessage);
    if (read == optional_t::ended) return true;
  }
  return true;
}
