// Field definitions: the defaults, every directive of the file, the messages of refused ones, the
// eased camera and perspective, and what the definition hands to the device.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "app/file_test_support.h"
#include "app/shell/screen_geometry.h"
#include "field_test_support.h"

namespace {

using fieldtest::FieldReader;

// Feeds short directive texts to a FieldReader that fills an SFieldDefine, then compares the
// definition, the accept flag and the printed line with expected values. ParseField gives each
// text a definition of its own, so one parse cannot colour the next; the file tests instead call
// Load repeatedly on one definition to show that values accumulate. The device tests skip parsing:
// they set members directly, call an Apply or Update method and read the result back from the
// device or the app. The screen size is shared global state which the default and parsed aspect
// ratios depend on, so tests that care about it hold a ScreenSize first.
struct Parsed {
  bool accepted;
  SFieldDefine define;
  std::u16string line;
};
// The reader writes through the pointer straight into p.define, so whatever was stored before a
// refused directive is still there for the caller to inspect. A refused text therefore returns a
// partly filled definition, not an empty one.
Parsed ParseField(const std::string& text) {
  Parsed p{false, SFieldDefine(), {}};
  FieldReader reader(&p.define);
  p.accepted = reader.ParseText(text);
  p.line = reader.Line();
  return p;
}

// Sets the screen size for the life of the object.
class ScreenSize {
 public:
  // The initialiser list copies the globals before the body overwrites them. Reversing that order
  // would save the new size and lose the old one.
  ScreenSize(int width, int height) : width_(ScreenWidth), height_(ScreenHeight) {
    ScreenWidth = width;
    ScreenHeight = height;
  }
  // Objects in one scope are destroyed in reverse order, so overlapping ones unwind properly: with
  // 1280 × 720 and then 800 × 600 alive, the second restores 1280 × 720 and the first restores the
  // size from before the test.
  ~ScreenSize() {
    ScreenWidth = width_;
    ScreenHeight = height_;
  }

 private:
  int width_, height_;
};

TEST(FieldDefine, TheConstructorGivesTheDefaults) {
  // Must stand before the definition is constructed, because the constructor takes the default
  // aspect from the screen size at that moment.
  ScreenSize screen(1280, 720);
  const SFieldDefine d;
  EXPECT_EQ(d.background_color, 0u);
  EXPECT_FLOAT_EQ(d.background_scale_u, 1.0f);
  EXPECT_FLOAT_EQ(d.sky_half_width, 1000.0f);
  EXPECT_FLOAT_EQ(d.sky_repeat, 9.0f);
  // lowest() is the most negative float, while min() would be the smallest positive one. The
  // position range is thus unbounded by default.
  EXPECT_EQ(d.camera_min[0], std::numeric_limits<float>::lowest());
  EXPECT_EQ(d.camera_max[2], std::numeric_limits<float>::max());
  EXPECT_EQ(d.camera_min[3], 0.0f);
  // Angles are held in radians: the yaw range is one whole turn, and the pitch range below runs
  // from 20 degrees (0.349066) to 40 degrees (0.698132).
  EXPECT_FLOAT_EQ(d.camera_max[3], 6.283185f);
  EXPECT_FLOAT_EQ(d.camera_min[4], 0.349066f);
  EXPECT_FLOAT_EQ(d.camera_max[4], 0.698132f);
  EXPECT_FLOAT_EQ(d.camera_min[5], 80.0f);
  EXPECT_FLOAT_EQ(d.camera_max[5], 240.0f);
  // The default camera sits at the lower ends of its own pitch and zoom ranges, 0.349066 and 80,
  // so the two groups of defaults have to be changed together.
  EXPECT_EQ(d.camera.values, (std::array<float, 6>{0, 0, 0, 0, 0.349066f, 80.0f}));
  EXPECT_EQ(d.perspective.values, (std::array<float, 4>{0.19635f, 1280.0f / 720.0f, 1.0f, 2000.0f}));
  EXPECT_EQ(d.lights[0].Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(d.lights[0].Diffuse.g, 0.7f);
  EXPECT_FLOAT_EQ(d.lights[0].Direction.z, 1.0f);
  // Direct3D numbers its light types from 1, so 0 marks a light that was never filled in, unlike
  // the first one.
  EXPECT_EQ(d.lights[1].Type, 0);
  EXPECT_EQ(d.light_enabled, (std::array<std::int32_t, 8>{}));
  EXPECT_EQ(d.ambient, 0xFF000000u);
  EXPECT_EQ(d.shadow, (std::array<float, 3>{0.0f, 0.0f, 0.1f}));
  EXPECT_FLOAT_EQ(d.fade, 1.0f);

  ScreenSize small(800, 600);
  EXPECT_FLOAT_EQ(SFieldDefine().perspective.aspect(), 800.0f / 600.0f);
}

TEST(FieldDefine, TheCameraDirectives) {
  // The numbers are the point looked at, then yaw and pitch in degrees, then the distance. The eye
  // height is 5 + 100 · sin 30° = 55, and the horizontal distance 100 · cos 30° = 86.6025 splits
  // evenly at 45° into 61.2372 on x and on z, both negative.
  Parsed p = ParseField("@camera 0 5 0 45 30 100");
  ASSERT_TRUE(p.accepted);
  EXPECT_NEAR(p.define.camera.yaw(), 0.785398f, 1e-6f);
  EXPECT_NEAR(p.define.camera.pitch(), 0.523599f, 1e-6f);
  D3DXVECTOR3 eye;
  p.define.CameraEye(&eye);
  EXPECT_NEAR(eye.x, -61.2372f, 1e-3f);
  EXPECT_NEAR(eye.y, 55.0f, 1e-3f);
  EXPECT_NEAR(eye.z, -61.2372f, 1e-3f);

  // A maximum below the minimum means a range that crosses zero, so it is raised by a whole turn:
  // 60° becomes 420°, which is 7.330383 radians, and the minimum of 300° stays.
  p = ParseField("@camera_axis 300 60");
  EXPECT_NEAR(p.define.camera_min[3], 5.235988f, 1e-6f);
  EXPECT_NEAR(p.define.camera_max[3], 7.330383f, 1e-5f);
  // A pair already in order is only converted to radians, with no turn added.
  p = ParseField("@camera_axis 10 20");
  EXPECT_NEAR(p.define.camera_max[3], 20 * 0.017453292f, 1e-6f);
  p = ParseField("@camera_axis 0 -1800");  // five whole turns below
  EXPECT_NEAR(p.define.camera_max[3], 0.0f, 1e-4f);
  // At this size adding one turn to a float changes nothing, so raising the value turn by turn
  // would never end. The result is only required to lie within the first turn from zero, since its
  // exact place is lost to rounding.
  p = ParseField("@camera_axis 0 -1e30");  // far below: raised into the turn above the minimum at once
  ASSERT_TRUE(p.accepted);
  EXPECT_GE(p.define.camera_max[3], 0.0f);
  EXPECT_LT(p.define.camera_max[3], 6.2831855f);

  // Several directives may share a line, each taking its own count of numbers. The position range
  // is given as three minimums followed by three maximums, not as pairs per axis.
  p = ParseField("@camera_pos -1 -2 -3 1 2 3 @camera_angle 10 80 @camera_zoom 5 50");
  EXPECT_EQ((std::array<float, 3>{p.define.camera_min[0], p.define.camera_min[1], p.define.camera_min[2]}),
            (std::array<float, 3>{-1, -2, -3}));
  EXPECT_EQ((std::array<float, 3>{p.define.camera_max[0], p.define.camera_max[1], p.define.camera_max[2]}),
            (std::array<float, 3>{1, 2, 3}));
  EXPECT_NEAR(p.define.camera_min[4], 0.174533f, 1e-6f);
  EXPECT_NEAR(p.define.camera_max[4], 1.396263f, 1e-6f);
  EXPECT_FLOAT_EQ(p.define.camera_min[5], 5.0f);
  EXPECT_FLOAT_EQ(p.define.camera_max[5], 50.0f);

  p = ParseField("@camera_speed 1 2 3 4 5 6 @camera_offset 7 8 9");
  EXPECT_EQ(p.define.camera_speed, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(p.define.camera_offset, (std::array<float, 3>{7, 8, 9}));
}

TEST(FieldDefine, ThePerspectiveTakesTheScreenAspectOfThatMoment) {
  SFieldDefine d;
  {
    // The size lasts only for the parse. The checks below run after it has been restored, so an
    // aspect of 2 shows that the ratio was stored when the directive was read and is not worked
    // out on demand.
    ScreenSize screen(1000, 500);
    FieldReader reader(&d);
    ASSERT_TRUE(reader.ParseText("@perspective 45 2 500"));
  }
  EXPECT_NEAR(d.perspective.fov(), 0.785398f, 1e-6f);
  EXPECT_FLOAT_EQ(d.perspective.aspect(), 2.0f);
  EXPECT_FLOAT_EQ(d.perspective.near_plane(), 2.0f);
  EXPECT_FLOAT_EQ(d.perspective.far_plane(), 500.0f);
  // An optional fourth number replaces the screen's aspect.
  EXPECT_FLOAT_EQ(ParseField("@perspective 45 2 500 1.25").define.perspective.aspect(), 1.25f);
}

TEST(FieldDefine, BackgroundSkyAndColours) {
  Parsed p = ParseField("@bg_image back.bmp 2 3");
  EXPECT_EQ(p.define.background_image, "back.bmp");
  EXPECT_FLOAT_EQ(p.define.background_scale_u, 2.0f);
  EXPECT_FLOAT_EQ(p.define.background_scale_v, 3.0f);
  // An image with no colour given turns the background from the default 0 to opaque white. A
  // colour set earlier survives, even black, because a parsed black is 0xFF000000 and so differs
  // from the untouched 0.
  EXPECT_EQ(p.define.background_color, 0xFFFFFFFFu);
  EXPECT_EQ(ParseField("@bg_color 0 0 0 @bg_image a 1 1").define.background_color, 0xFF000000u);
  EXPECT_EQ(ParseField("@bg_color 18 52 86").define.background_color, 0xFF123456u);
  EXPECT_EQ(ParseField("@ambient 256 257 -1").define.ambient, 0xFF0001FFu);  // the low eight bits

  // The capitals in PIPE check that the form's name is matched without regard to case.
  for (const auto& [text, form] : {std::pair{"@bg_form flat", 0}, {"@bg_form PIPE", 1}, {"@bg_form sphere", 2}}) {
    EXPECT_EQ(ParseField(text).define.background_form, form) << text;
  }
  p = ParseField("@bg_form landscape 0.25");
  EXPECT_EQ(p.define.background_form, 3);
  EXPECT_FLOAT_EQ(p.define.background_form_value, 0.25f);
  // The number after landscape is optional, and a directive in its place must be left for the
  // reader to carry out, not swallowed or refused.
  EXPECT_EQ(ParseField("@bg_form landscape @specular").define.specular, 1);

  p = ParseField("@sky sky.bmp 0.1 0.2");
  EXPECT_EQ(p.define.sky_image, "sky.bmp");
  EXPECT_FLOAT_EQ(p.define.sky_scroll_u, 0.1f);
  EXPECT_FLOAT_EQ(p.define.sky_scroll_v, 0.2f);
}

TEST(FieldDefine, LightFogShadowAndGlare) {
  Parsed p = ParseField("@light 255 0 51 90 0");
  // This refers into p, so the checks on it have to come before p is assigned again further down.
  const D3DLIGHT9& sun = p.define.lights[0];
  EXPECT_EQ(p.define.light_enabled[0], 1);
  EXPECT_FLOAT_EQ(sun.Diffuse.r, 1.0f);
  // Colour bytes are divided by 255, so 51 gives 0.2. The one colour also feeds the specular in
  // full and the ambient at a tenth, alpha included.
  EXPECT_FLOAT_EQ(sun.Diffuse.b, 0.2f);
  EXPECT_FLOAT_EQ(sun.Specular.r, 1.0f);
  EXPECT_FLOAT_EQ(sun.Ambient.r, 0.1f);
  EXPECT_FLOAT_EQ(sun.Ambient.a, 0.1f);
  EXPECT_NEAR(sun.Direction.x, 0.0f, 1e-6f);
  EXPECT_NEAR(sun.Direction.z, 1.0f, 1e-6f);
  EXPECT_EQ(sun.Type, D3DLIGHT_DIRECTIONAL);  // other fields kept

  p = ParseField("@light_dir 0 90 @light_specular 0 255 0 @light_ambient 255 255 255");
  EXPECT_NEAR(p.define.lights[0].Direction.y, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(p.define.lights[0].Specular.g, 1.0f);
  // Given by its own directive the ambient has full alpha, where "@light" leaves it at 0.1.
  EXPECT_FLOAT_EQ(p.define.lights[0].Ambient.a, 1.0f);
  EXPECT_EQ(p.define.light_enabled[0], 0);  // only "@light" and "@light_diffuse" switch it on
  EXPECT_EQ(ParseField("@light_diffuse 1 2 3").define.light_enabled[0], 1);

  p = ParseField("@fog 10 100 0 0 0");
  EXPECT_EQ(p.define.fog_enabled, 1);
  EXPECT_EQ(p.define.fog_color, 0xFF000000u);
  EXPECT_FLOAT_EQ(p.define.fog_end, 100.0f);

  p = ParseField("@shadow 1 2");
  EXPECT_EQ(p.define.shadow, (std::array<float, 3>{1, 2, 0.1f}));
  EXPECT_EQ(ParseField("@shadow 1 2 3").define.shadow, (std::array<float, 3>{1, 2, 3}));
  // Without numbers the directive still switches the map on with a strength of 0.7 and a bias of
  // 0.01. A single number replaces the strength alone, as the next case shows.
  p = ParseField("@shadowmap");
  EXPECT_FLOAT_EQ(p.define.shadow_map_strength, 0.7f);
  EXPECT_FLOAT_EQ(p.define.shadow_map_bias, 0.01f);
  p = ParseField("@shadowmap 0.5 @specular");
  EXPECT_FLOAT_EQ(p.define.shadow_map_strength, 0.5f);
  EXPECT_FLOAT_EQ(p.define.shadow_map_bias, 0.01f);
  EXPECT_EQ(p.define.specular, 1);

  p = ParseField("@glare");
  EXPECT_EQ(p.define.glare_directions, 4);
  EXPECT_EQ(p.define.glare_steps, 2);
  EXPECT_FLOAT_EQ(p.define.glare_length, 0.06f);
  EXPECT_FLOAT_EQ(p.define.glare_intensity, 0.3f);
  EXPECT_FLOAT_EQ(p.define.glare_reblend, 0.0f);
  p = ParseField("@glare 0.5");
  EXPECT_FLOAT_EQ(p.define.glare_intensity, 0.5f);
  EXPECT_FLOAT_EQ(p.define.glare_length, 0.06f);
  // The order in the text is intensity, reblend, length, directions, steps. Numbers left off the
  // end keep the values that a bare "@glare" gives.
  p = ParseField("@glare 0.5 0.2 0.1 6 3");
  EXPECT_FLOAT_EQ(p.define.glare_reblend, 0.2f);
  EXPECT_FLOAT_EQ(p.define.glare_length, 0.1f);
  EXPECT_EQ(p.define.glare_directions, 6);
  EXPECT_EQ(p.define.glare_steps, 3);
}

// The direction is the way the light shines, as the device takes it: (cos az · cos el, sin el,
// sin az · cos el). A light above the ground (a sun) has a negative elevation and points down; a
// positive one points up and lights the ground from below.
TEST(FieldDefine, TheLightShinesAlongItsAzimuthAndElevation) {
  struct case_t {
    float azimuth, elevation;
    float x, y, z;
  };
  // The sine and cosine of 40 degrees, for the row with elevation -40: x is cos 30° · cos 40°, y
  // is -sin 40° and z is sin 30° · cos 40°.
  const float c40 = std::cos(0.6981317f), s40 = std::sin(0.6981317f);
  const case_t cases[] = {
      {0, 0, 1, 0, 0},
      {90, 0, 0, 0, 1},
      {180, 0, -1, 0, 0},
      {0, -90, 0, -1, 0},                                                     // straight down
      {0, 90, 0, 1, 0},                                                       // straight up
      {30, -40, 0.8660254f * c40, -s40, 0.5f * c40},                          // down, toward east-north-east
      {240, -55, -0.5f * 0.5735764f, -0.8191520f, -0.8660254f * 0.5735764f},  // down, toward south-west
      {-60, 70, 0.5f * 0.3420201f, 0.9396926f, -0.8660254f * 0.3420201f},     // up
  };
  for (const case_t& c : cases) {
    char text[96];
    std::snprintf(text, sizeof text, "@light 255 255 255 %g %g", c.azimuth, c.elevation);
    char dir[96];
    std::snprintf(dir, sizeof dir, "@light_dir %g %g", c.azimuth, c.elevation);
    // Both directives must turn the same two angles into the same direction, so each row is run
    // through each of them.
    for (const char* line : {text, dir}) {
      // The direction is copied by value because the Parsed it comes from is a temporary that is
      // gone at the end of this statement.
      const D3DVECTOR d = ParseField(line).define.lights[0].Direction;
      EXPECT_NEAR(d.x, c.x, 1e-5f) << line;
      EXPECT_NEAR(d.y, c.y, 1e-5f) << line;
      EXPECT_NEAR(d.z, c.z, 1e-5f) << line;
    }
  }
}

TEST(FieldDefine, TheTitleIsCheckedNotKept) {
  EXPECT_TRUE(ParseField("@title t 1 2 3 4 5 6").accepted);
  EXPECT_TRUE(ParseField("@title t 1 2 3 4 5 6 7 8").accepted);
  // After the eleventh integer one more token is dropped, unless it is a directive.
  EXPECT_TRUE(ParseField("@title t 1 2 3 4 5 6 7 8 9 10 11 dropped").accepted);
  // A directive in the place of the dropped token is still carried out, so the specular flag is
  // set.
  EXPECT_EQ(ParseField("@title t 1 2 3 4 5 6 7 8 9 10 11 @specular").define.specular, 1);
  EXPECT_FALSE(ParseField("@title t 1 2 3 4 5").accepted);
  EXPECT_FALSE(ParseField("@title t 1 2 3 4 5 6 x").accepted);
}

TEST(FieldDefine, RefusedDirectivesPrintTheirMessageWithTheToken) {
  struct Case {
    const char* text;
    std::u16string message;
  };
  // Each message ends with the token at which reading stopped, or with null when the text ran out.
  // In the glare row with 4.5 the fraction passes as a count and the following x is named. A word
  // after a complete directive, as in "@shadowmap word", is taken as the start of the next one and
  // gets the general message instead.
  const Case cases[] = {
      {"@title t 1 2 3 4 5", u"タイトルの指定が間違ってます。null"},
      {"@bg_image a 1 x", u"バックグラウンド画像の指定が間違ってます。x"},
      {"@bg_color 1 2", u"バックグラウンド色の指定が間違ってます。null"},
      {"@bg_form round", u"バックグラウンド形状の指定が間違ってます。round"},
      {"@bg_form landscape x", u"バックグラウンド形状の指定が間違ってます。x"},
      {"@sky @fog", u"空の指定が間違ってます。@fog"},
      {"@camera 1 2 3 4 5", u"カメラの指定が間違ってます。null"},
      {"@camera_pos 1 2 3 4 5 a", u"カメラ位置範囲の指定が間違ってます。a"},
      {"@camera_axis 1", u"カメラ方角範囲の指定が間違ってます。null"},
      {"@camera_axis 1e39 0", u"カメラ方角範囲の指定が間違ってます。1e39"},
      {"@camera_axis 0 -1e39", u"カメラ方角範囲の指定が間違ってます。-1e39"},
      {"@camera_angle x", u"カメラ仰角範囲の指定が間違ってます。x"},
      {"@camera_zoom 1", u"カメラズーム範囲の指定が間違ってます。null"},
      {"@camera_speed 1", u"カメラ速度の指定が間違ってます。null"},
      {"@camera_offset 1 2 z", u"カメラオフセットの指定が間違ってます。z"},
      {"@perspective 45 1", u"パースの指定が間違ってます。null"},
      {"@perspective 45 1 100 wide", u"パースの指定が間違ってます。wide"},
      {"@light 1 2 3 4", u"ライトの指定が間違ってます。null"},
      {"@light_diffuse 1 x", u"ライトのディフューズの指定が間違ってます。x"},
      {"@light_specular", u"ライトのスペキュラの指定が間違ってます。null"},
      {"@light_ambient .5 1 1", u"ライトのアンビエントの指定が間違ってます。.5"},
      {"@light_dir 1", u"ライトの方向の指定が間違ってます。null"},
      {"@ambient a", u"アンビエントの指定が間違ってます。a"},
      {"@fog 1 2 3 4", u"フォグの指定が間違ってます。null"},
      {"@shadow 1", u"影の指定が間違ってます。null"},
      {"@shadow 1 2 x", u"影の指定が間違ってます。x"},
      {"@glare 0.1 x", u"グレアの指定が間違ってます。x"},
      {"@glare 0.1 0.2 0.3 4.5 x", u"グレアの指定が間違ってます。x"},
      {"@blend alpha", u"拡張データの記述が間違ってます。@blend"},
      {"@shadowmap word", u"拡張データの記述が間違ってます。word"},
      {"flat", u"拡張データの記述が間違ってます。flat"},
  };
  for (const Case& c : cases) {
    const Parsed p = ParseField(c.text);
    // Text that is parsed directly has no file name, so the line shows an asterisk in its place.
    EXPECT_FALSE(p.accepted) << c.text;
    EXPECT_EQ(p.line, u"CFieldExtend: error: file(*): line(1): " + c.message) << c.text;
  }
  // What came before the error stays.
  const Parsed p = ParseField("@shadowmap word");
  EXPECT_FLOAT_EQ(p.define.shadow_map_strength, 0.7f);
  EXPECT_FLOAT_EQ(p.define.shadow_map_bias, 0.01f);
  // A refused second line does not undo the first.
  EXPECT_EQ(ParseField("@specular\n@bad").define.specular, 1);
}

// A hostile field text: values beyond the float range, a projection that divides by zero. Each is
// refused with its directive's message naming the token; what came before stays. Glare counts and
// colours outside a byte are taken as given (the counts are the renderer's to bound, a colour keeps
// its low eight bits): the text is accepted and prints no error line.
TEST(FieldDefine, HostileValuesAreRefusedWithALineOrTakenAsGiven) {
  struct Case {
    const char* text;
    bool accepted;
    std::u16string line;  // the one line printed
  };
  // 1e39 is above the largest float, about 3.4e38, and the message names that number. A projection
  // is judged once its numbers are read, so the token named is the last one read: a field of view
  // of 180 is reported as 100, the far plane, and equal near and far planes as the second 10.
  const Case cases[] = {
      {"@camera 0 0 1e39 0 0 100", false, u"カメラの指定が間違ってます。1e39"},
      {"@camera 0 0 0 1e39 0 100", false, u"カメラの指定が間違ってます。1e39"},
      {"@camera_pos -1e39 0 0 1 1 1", false, u"カメラ位置範囲の指定が間違ってます。-1e39"},
      {"@perspective 0 0 0", false, u"パースの指定が間違ってます。0"},
      {"@perspective 45 10 10", false, u"パースの指定が間違ってます。10"},
      {"@perspective 180 1 100", false, u"パースの指定が間違ってます。100"},
      {"@perspective 45 1 100 0", false, u"パースの指定が間違ってます。0"},
      {"@light 255 255 255 1e39 0", false, u"ライトの指定が間違ってます。1e39"},
      {"@fog 0 1e39 10 10 10", false, u"フォグの指定が間違ってます。1e39"},
      {"@glare 1e39", false, u"グレアの指定が間違ってます。1e39"},
      {"@shadowmap 1e39", false, u"拡張データの記述が間違ってます。1e39"},
  };
  for (const Case& c : cases) {
    // The leading directive is valid and on the same line, so the flag checked below shows that a
    // refusal keeps what preceded it, while the reported line stays 1.
    const Parsed p = ParseField(std::string("@specular ") + c.text);
    EXPECT_EQ(p.accepted, c.accepted) << c.text;
    EXPECT_EQ(p.line, u"CFieldExtend: error: file(*): line(1): " + c.line) << c.text;
    EXPECT_EQ(p.define.specular, 1) << c.text;
  }
  // Counts are stored unchanged, including a negative one and the largest 32-bit value, so code
  // that uses them must not assume a range. The first row gives no step count and keeps 2.
  const struct {
    const char* text;
    std::int32_t directions, steps;
  } glares[] = {
      {"@glare 0.5 0.1 0.2 65", 65, 2},
      {"@glare 0.3 0 0.06 4 2147483647", 4, 2147483647},
      {"@glare 0.3 0 0.06 2147483647 2147483647", 2147483647, 2147483647},
      {"@glare 0.3 0 0.06 -5 2", -5, 2},
  };
  for (const auto& g : glares) {
    const Parsed p = ParseField(g.text);
    EXPECT_TRUE(p.accepted) << g.text;
    EXPECT_EQ(p.line, u"") << g.text;
    EXPECT_EQ(p.define.glare_directions, g.directions) << g.text;
    EXPECT_EQ(p.define.glare_steps, g.steps) << g.text;
  }
  EXPECT_TRUE(ParseField("@bg_color 300 0 -1").accepted);
  EXPECT_EQ(ParseField("@bg_color 300 0 -1").line, u"");
  // A refused projection leaves all four values as they were, so none of them is stored before the
  // whole set has passed.
  EXPECT_EQ(ParseField("@perspective 0 0 0").define.perspective.values, SFieldDefine().perspective.values);
  // 300 is 0x12C and keeps 0x2C, while -1 keeps 0xFF.
  EXPECT_EQ(ParseField("@bg_color 300 0 -1").define.background_color, 0xFF2C00FFu);
}

TEST(FieldDefine, AnEmptyFileChangesNothing) {
  const Parsed p = ParseField("// nothing here\n");
  EXPECT_TRUE(p.accepted);
  const SFieldDefine d;
  // A byte comparison covers each member of each light at once, including those that no directive
  // sets.
  EXPECT_EQ(std::memcmp(&p.define.lights, &d.lights, sizeof d.lights), 0);
  EXPECT_EQ(p.define.camera.values, d.camera.values);
  EXPECT_EQ(p.define.background_color, d.background_color);
}

class FieldDefineFiles : public apptest::TempRoots {};

TEST_F(FieldDefineFiles, LoadReadsOnTopOfWhatIsThere) {
  WriteBytes(content_ / "field" / "a.txt", "@specular\r\n@fog 1 2 3 4 5\r\n");
  WriteBytes(content_ / "field" / "b.txt", "@ambient 1 2 3\r\n@blend\r\n");
  SFieldDefine d;
  // A value other than the default, so that a failed load which reset the definition would show
  // up.
  d.glare_directions = 9;
  EXPECT_FALSE(d.Load("field\\missing.txt"));
  EXPECT_EQ(d.glare_directions, 9);
  EXPECT_TRUE(d.Load("field\\a.txt"));
  EXPECT_EQ(d.specular, 1);
  // The last three of the five fog numbers are the colour, 3 4 5; the first two are the start and
  // end distances.
  EXPECT_EQ(d.fog_color, 0xFF030405u);
  apptest::LogRecorder log;
  // The load fails on its second line, yet the ambient colour from the first line has already been
  // stored.
  EXPECT_FALSE(d.Load("field\\b.txt"));
  EXPECT_EQ(d.ambient, 0xFF010203u);
  EXPECT_EQ(d.fog_enabled, 1);  // the earlier file's values stay
  EXPECT_TRUE(log.Contains("CFieldExtend: error: file(field\\b.txt): line(2): ")) << log.text();
}

TEST(FieldDefine, StepCameraEasesByTheSpeeds) {
  SFieldDefine d;
  d.camera.values = {0, 0, 0, 0, 0, 0};
  sorvane::graphic::raw_camera_t target;
  target.values = {10, 10, 10, 10, 10, 10};
  d.camera_speed = {4, 4, 4, 4, 4, 1};
  // The result is true while some value is still on its way. Here five values stand at 2 of 10 and
  // only the last has arrived.
  EXPECT_TRUE(d.StepCamera(target, 1.0 / 60, 1.0 / 60));
  EXPECT_FLOAT_EQ(d.camera.values[0], 2.0f);   // a fifth of the way at speed 4
  EXPECT_FLOAT_EQ(d.camera.values[5], 10.0f);  // speed 1 jumps

  // A speed below 1 jumps just as 1 does. With all six values at the target there is nothing left
  // to ease, so the answer is false.
  d.camera_speed = {1, 1, 1, 1, 1, 0.5f};
  EXPECT_FALSE(d.StepCamera(target, 1.0 / 60, 1.0 / 60));
  EXPECT_EQ(d.camera.values, target.values);

  d.camera.values = {};
  d.camera_speed = {4, 4, 4, 4, 4, 4};
  EXPECT_FALSE(d.StepCamera(target, 1.0 / 60, 0.0));  // no time step: at once
  EXPECT_EQ(d.camera.values, target.values);

  sorvane::graphic::_FLDPERS perspective;
  perspective.values = {1, 2, 3, 4};
  d.perspective.values = {0, 0, 0, 0};
  // The perspective has a speed for each value too: the first goes a fifth of the way from 0 to 1,
  // the others jump, and the one still moving makes the answer true.
  d.perspective_speed = {4, 1, 1, 1};
  EXPECT_TRUE(d.StepPerspective(perspective, 1.0 / 60, 1.0 / 60));
  EXPECT_FLOAT_EQ(d.perspective.values[0], 0.2f);
  EXPECT_FLOAT_EQ(d.perspective.values[1], 2.0f);
}

class FieldDefineDevice : public fieldtest::NullDevice {
 protected:
  DWORD State(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    app_.device->GetRenderState(state, &value);
    return value;
  }
  // Direct3D passes float render states as the float's bits inside a DWORD. The bits have to be
  // copied, since a cast would convert the integer's value and give a meaningless number.
  float FloatState(D3DRENDERSTATETYPE state) {
    const DWORD bits = State(state);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

TEST_F(FieldDefineDevice, ApplyAmbientScalesByTheFade) {
  SFieldDefine d;
  d.ambient = 0xFF808080u;
  d.fade = 0.5f;
  d.ApplyAmbient();
  // The fade scales alpha as well as the colours: 255 · 0.5 = 127.5 rounds up to 0x80, and 0x80
  // halves to 0x40. The later cases hold each channel within 0 to 255, so 128 · 3 = 384 ends at
  // 255 and a negative fade gives 0.
  EXPECT_EQ(State(D3DRS_AMBIENT), 0x80404040u);
  d.fade = 1.0f;
  d.ApplyAmbient();
  EXPECT_EQ(State(D3DRS_AMBIENT), 0xFF808080u);
  d.fade = 3.0f;
  d.ApplyAmbient();
  EXPECT_EQ(State(D3DRS_AMBIENT), 0xFFFFFFFFu);
  d.fade = -1.0f;
  d.ApplyAmbient();
  EXPECT_EQ(State(D3DRS_AMBIENT), 0u);
}

TEST_F(FieldDefineDevice, ApplyFogFollowsTheCameraDistance) {
  SFieldDefine d;
  d.fog_enabled = 1;
  d.fog_color = 0xFF112233u;
  d.fog_start = 10;
  d.fog_end = 100;
  d.camera.values[5] = 80;
  // A fog offset other than zero shifts the fog by the camera distance less the offset, here 80 -
  // 100 = -20. The end moves from 100 to 80, and the start would be -10 but stops at 0. With the
  // offset at zero the distances are used as they stand.
  d.fog_offset = 100;
  d.ApplyFog();
  EXPECT_EQ(State(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(State(D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_LINEAR));
  EXPECT_EQ(State(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_NONE));
  EXPECT_EQ(State(D3DRS_RANGEFOGENABLE), 1u);
  EXPECT_EQ(State(D3DRS_FOGCOLOR), 0xFF112233u);
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), 0.0f);
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGEND), 80.0f);

  d.fog_offset = 0;
  d.ApplyFog();
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), 10.0f);
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGEND), 100.0f);

  d.fog_enabled = 0;
  // Changed so that a start written while the fog is off could be told from the 10 left by the
  // call before.
  d.fog_start = 55;
  d.ApplyFog();
  EXPECT_EQ(State(D3DRS_FOGENABLE), 0u);
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), 10.0f);  // nothing else changes
}

TEST_F(FieldDefineDevice, ApplyLightsSetsTheEnabledLights) {
  // Puts the device in a state the definition would not produce, a point light that is enabled
  // with lighting on, so that a light left alone can be told from one that was rewritten.
  D3DLIGHT9 kept{};
  kept.Type = D3DLIGHT_POINT;
  kept.Range = 7;
  app_.device->SetLight(0, &kept);
  app_.device->LightEnable(0, TRUE);
  app_.device->SetRenderState(D3DRS_LIGHTING, TRUE);

  SFieldDefine d;
  d.ApplyLights();  // none enabled: lighting off, the device's lights as they were
  EXPECT_EQ(State(D3DRS_LIGHTING), 0u);
  D3DLIGHT9 now{};
  app_.device->GetLight(0, &now);
  EXPECT_EQ(now.Type, D3DLIGHT_POINT);
  EXPECT_EQ(now.Range, 7.0f);
  BOOL on = FALSE;
  app_.device->GetLightEnable(0, &on);
  EXPECT_TRUE(on);

  // Light 2 is enabled without 0 or 1, which checks that lights keep their index on the device and
  // are not packed together.
  d.light_enabled[2] = 1;
  d.lights[2] = d.lights[0];
  d.lights[2].Specular = {0.4f, 0.4f, 0.4f, 1.0f};
  d.lights[2].Ambient = {0.2f, 0.2f, 0.2f, 0.2f};
  d.fade = 0.5f;
  d.ApplyLights();
  EXPECT_EQ(State(D3DRS_LIGHTING), 1u);
  app_.device->GetLight(2, &now);
  // The fade of 0.5 halves the diffuse (0.7 to 0.35) and the ambient, alphas included, but not the
  // specular, which stays at 0.4.
  EXPECT_FLOAT_EQ(now.Diffuse.r, 0.35f);
  EXPECT_FLOAT_EQ(now.Diffuse.a, 0.5f);
  EXPECT_FLOAT_EQ(now.Ambient.a, 0.1f);
  EXPECT_FLOAT_EQ(now.Specular.r, 0.4f);
  // Light 0 was left on by the set-up above. Once the definition enables some light, those it does
  // not enable are switched off.
  app_.device->GetLightEnable(0, &on);
  EXPECT_FALSE(on);
  app_.device->GetLightEnable(2, &on);
  EXPECT_TRUE(on);
  EXPECT_FLOAT_EQ(d.lights[2].Diffuse.r, 0.7f);  // the definition keeps its own values
}

TEST_F(FieldDefineDevice, UpdateCameraLooksAtThePointPlusTheOffset) {
  SFieldDefine d;
  d.camera.values = {1, 2, 3, 0.5f, 0.4f, 50};
  d.camera_offset = {0, 10, 0};
  d.UpdateCamera();
  D3DXVECTOR3 eye;
  d.CameraEye(&eye);
  // The exact comparison relies on the shake still being at its default, so it has to come before
  // the shake is set.
  EXPECT_EQ(app_.eye, eye);
  EXPECT_EQ(app_.look_at, D3DXVECTOR3(1, 12, 3));
  EXPECT_EQ(app_.up, D3DXVECTOR3(0, 1, 0));

  d.camera_shake = -0.5f;  // the half-width counts by its size
  // The shaken point may differ from call to call, so the test repeats the update and checks only
  // that each axis stays within half a unit of the resting point (1, 12, 3).
  for (int i = 0; i < 20; ++i) {
    d.UpdateCamera();
    EXPECT_LE(std::fabs(app_.look_at.x - 1), 0.5f);
    EXPECT_LE(std::fabs(app_.look_at.y - 12), 0.5f);
    EXPECT_LE(std::fabs(app_.look_at.z - 3), 0.5f);
  }
}

}  // namespace
