// The effect-test scene: its set-up and failure, the process it runs in, the return to the script
// by a right click, the camera drag, the fast play under Ctrl, actions, and its script functions,
// driven by input events as a scripted run feeds them.
#include <gtest/gtest.h>

#include <cmath>

#include "adv/layers/layer_list.h"
#include "adv/variables/script_variables.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "field/camera_object.h"
#include "field/effect_test.h"
#include "field/field_effects.h"
#include "field/sprite_object.h"
#include "platform/input/dik_codes.h"
#include "scene_test_support.h"
#include "script/bindings/script_operations.h"

namespace {

using namespace tolvenn;
using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

// Notes the sound cues the scene plays.
class CueRecorder final : public sorvane::field::field_effects_t {
 public:
  // The overrides other than play_sound do nothing and report zero or S_OK, so the scene runs with
  // no effects behind it and the sound cues are the one trace it leaves here.
  void update_view() override {}
  void clear_view_mark() override {}
  HRESULT restore_lights() override { return S_OK; }
  void update_all(double) override {}
  void draw_range(int) override {}
  void draw_layer(int, int) override {}
  void clear_all() override {}
  // Joins the cue name and the percentage into one string, such as "se001 100", so a test can
  // compare both at once; the third argument is dropped.
  int play_sound(const char* cue, int percent, double) override {
    cues.push_back(std::string(cue) + " " + std::to_string(percent));
    return 1;
  }
  int entry_count() override { return 0; }
  int free_count() override { return 0; }
  int live_count(int) override { return 0; }
  void set_current_layer(int) override {}
  void set_draw_mask(int) override {}
  // In the order of the calls. The recorder is a member of the fixture, which gtest builds anew
  // for each test, so the list starts empty.
  std::vector<std::string> cues;
};

class EffTestScene : public fieldtest::SceneTest {
 protected:
  // The base fixture comes first, then the recorder, the models and the script process, so a test
  // body can start the scene at once.
  void SetUp() override {
    SceneTest::SetUp();
    sorvane::field::field_effects().Use(&cues_);
    // The tests that expect the character at a height of 0 stand on this plane.
    WriteMesh("yard", "plane g -10 -10 10 10 0\n");
    WriteMesh("yardwayB", "material white 1 1 1 1\nplane g -10 -10 10 10 0 material white\n");
    // The motion checks look for names beginning with STAND, RUN and ATTACK0, so the character
    // needs one of each.
    WriteWalker("hero", {"STAND_1", "RUN_1", "ATTACK0_1"});
    script_ = new CProcess("Script");
    // The input object is a single instance shared between tests, so keys or buttons an earlier
    // one left held are let go here. The second poll has no new event behind it, which puts the
    // releases seen by the first one in the past before a scene looks.
    DIApplication::Instance().FeedEvent(InputEvent{InputEventKind::ReleaseAll});
    DIApplication::Instance().Poll();
    DIApplication::Instance().Poll();
  }
  void Release() override {
    // The scene goes first, while the script process and the sound recorder it works with still
    // exist.
    ReleaseEffectTest();
    if (script_) script_->Release();
    script_ = nullptr;
    DIApplication::Instance().FeedEvent(InputEvent{InputEventKind::ReleaseAll});
    DIApplication::Instance().Poll();
    DIApplication::Instance().Poll();
    // The effects holder outlives this fixture, and without this line it would keep a pointer to
    // the destroyed cues_.
    sorvane::field::field_effects().Use(nullptr);
    SceneTest::Release();
  }
  // Needs a started test: CurrentEffectTest() is null before a successful start and again after
  // the release, and the result is dereferenced here.
  CEffTest& Scene() { return *dynamic_cast<CEffTest*>(CurrentEffectTest()->scene()); }
  // Hands over one event, which the scene sees after the next poll, normally the one in Frame. For
  // the mouse buttons, code 0 is the left and 1 the right; for keys it is a DIK code. Events that
  // need a pad or a wheel value are built by the tests themselves.
  static void Feed(InputEventKind kind, int code = 0, int x = 0, int y = 0) {
    InputEvent e{kind};
    e.code = code;
    e.x = x, e.y = y;
    DIApplication::Instance().FeedEvent(e);
  }
  // One frame: the input polled, then the test process updated by dt.
  static void Frame(double dt = 1.0 / 60.0) {
    // Polling first lets this update see everything fed since the last frame; several events fed
    // in a row therefore arrive together.
    DIApplication::Instance().Poll();
    CurrentEffectTest()->Update(dt);
  }
  // A started test brought to the top, "Result" 0 and the pointer resting at (100, 100).
  static bool EnterWithPointerAt100() {
    // Failure is returned rather than asserted, because gtest's ASSERT macros cannot be used in a
    // function that returns a value; callers wrap the call in ASSERT_TRUE.
    if (!StartEffectTest("yard", "hero")) return false;
    BringProcessToTop("EffTest");
    SetVar("Result", 0);
    Feed(InputEventKind::MouseMove, 0, 100, 100);
    // Takes in the jump of the pointer to (100, 100) before any button goes down, so that it
    // cannot count as part of a drag.
    Frame();
    return true;
  }
  // Counts every process of that name on the stack, so a duplicate shows up as 2.
  static int Count(const char* name) {
    int n = 0;
    for (CProcess* p : ProcessStack()) n += p->name() == name ? 1 : 0;
    return n;
  }

  CueRecorder cues_;
  CProcess* script_ = nullptr;
  std::string log_;
  // Listens from construction on, before SetUp runs. It must stay declared after log_, which the
  // callback writes to and which therefore has to be built first.
  int listener_ = sorvane::AddLogListener([this](std::string_view t) { log_.append(t); });

 public:
  // The callback holds this fixture's address, so it is removed before the members go.
  ~EffTestScene() override { sorvane::RemoveLogListener(listener_); }
};

TEST_F(EffTestScene, SetupPlacesTheCharacterOnTheGroundAndTheCameraAboveIt) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  ASSERT_NE(CurrentEffectTest(), nullptr);
  EXPECT_TRUE(IsTopProcess("Script"));  // the script keeps running above the test
  EXPECT_EQ(Count("EffTest"), 1);
  ASSERT_NE(FindObjectById(kEffTestFieldId), nullptr);
  ObjectHandle hero = FindObjectById(kEffTestPlayerId);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->body.kind, SObjectBody::kSprite);
  EXPECT_EQ(hero->body.direction_mode, 4);
  EXPECT_FLOAT_EQ(hero->body.radius, 2.0f);
  EXPECT_FLOAT_EQ(hero->body.height, 8.0f);
  // The scene has a body of its own, much thinner and lower than the character's 2 by 8.
  EXPECT_FLOAT_EQ(Scene().body().radius, 0.1f);
  EXPECT_FLOAT_EQ(Scene().body().height, 4.0f);
  EXPECT_NEAR(hero->position.y, 0.0f, 1e-4);
  ASSERT_NE(FindObjectById(kEffTestCameraId), nullptr);
  EXPECT_NEAR(FieldDefine().camera.values[1], hero->position.y + 2.6666667f, 1e-4);
}

TEST_F(EffTestScene, AMissingFieldOrCharacterFailsLoggingWhichOfTheTwoIsThere) {
  EXPECT_FALSE(StartEffectTest("nowhere", "hero"));
  // The first digit stands for the field and the second for the character, 1 meaning found. The
  // log gathers both attempts, and the differing digits tell them apart.
  EXPECT_NE(log_.find("error: is not 3d-data. 0 1"), std::string::npos) << log_;
  EXPECT_EQ(CurrentEffectTest(), nullptr);
  EXPECT_EQ(Count("EffTest"), 0);
  EXPECT_FALSE(StartEffectTest("yard", "nobody"));
  EXPECT_NE(log_.find("error: is not 3d-data. 1 0"), std::string::npos) << log_;
  EXPECT_EQ(Count("EffTest"), 0);
}

TEST_F(EffTestScene, CreatingTwiceLeavesOneTest) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  // The second start also reports success, yet adds no second process.
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  EXPECT_EQ(Count("EffTest"), 1);
}

TEST_F(EffTestScene, ARightClickWithoutMovingReturnsToTheScript) {
  ASSERT_TRUE(EnterWithPointerAt100());
  Feed(InputEventKind::MouseButtonDown, 1, 100, 100);
  Frame();
  // Pressing alone changes nothing; the click is decided when the button comes up.
  EXPECT_TRUE(IsTopProcess("EffTest"));
  Feed(InputEventKind::MouseButtonUp, 1, 100, 100);
  Frame();
  EXPECT_TRUE(IsTopProcess("Script"));
  EXPECT_EQ(GetVar("Result"), 1);
  ASSERT_EQ(cues_.cues.size(), 1u);
  EXPECT_EQ(cues_.cues[0], "se001 100");
}

TEST_F(EffTestScene, ADragOfThreePixelsOnlyTurnsTheCamera) {
  ASSERT_TRUE(EnterWithPointerAt100());
  const float yaw = FieldDefine().camera.values[3];
  Feed(InputEventKind::MouseButtonDown, 1, 100, 100);
  Frame();
  Feed(InputEventKind::MouseMove, 0, 103, 100);
  Frame();
  // The button comes up 3 pixels from where it went down, so the release is not taken for a click:
  // the test stays on top, "Result" stays 0 and no cue sounds.
  Feed(InputEventKind::MouseButtonUp, 1, 103, 100);
  Frame();
  EXPECT_TRUE(IsTopProcess("EffTest"));
  EXPECT_EQ(GetVar("Result"), 0);
  EXPECT_TRUE(cues_.cues.empty());
  EXPECT_NE(FieldDefine().camera.values[3], yaw);
}

TEST_F(EffTestScene, OnlyACtrlKeyStopsTheDragTurningTheCameraNotPadButtonTwo) {
  ASSERT_TRUE(EnterWithPointerAt100());
  InputEvent pad;
  pad.kind = InputEventKind::PadAdded;
  pad.pad = 1;
  pad.code = static_cast<int>(sorvane::platform::PadKind::XInput);
  // The pad is announced before its button is used, under the same number, 1, that the held event
  // carries.
  DIApplication::Instance().FeedEvent(pad);
  struct Case {
    InputEventKind down, up;
    int code;
    bool turns;
  };
  const Case cases[] = {{InputEventKind::PadButtonDown, InputEventKind::PadButtonUp, 2, true},
                        {InputEventKind::KeyDown, InputEventKind::KeyUp, DIK_RCONTROL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    InputEvent held{c.down};
    held.pad = 1;
    held.code = c.code;
    DIApplication::Instance().FeedEvent(held);
    // Read afresh for each case, since the first one has already turned the camera.
    const float yaw = FieldDefine().camera.values[3];
    Feed(InputEventKind::MouseButtonDown, 1, 100, 100);
    Frame();
    Feed(InputEventKind::MouseMove, 0, 103, 100);
    Frame();
    EXPECT_EQ(FieldDefine().camera.values[3] != yaw, c.turns);
    // The pointer, the mouse button and the held key or pad button all go back, so the next case
    // starts with nothing pressed.
    Feed(InputEventKind::MouseMove, 0, 100, 100);
    Feed(InputEventKind::MouseButtonUp, 1, 100, 100);
    held.kind = c.up;
    DIApplication::Instance().FeedEvent(held);
    Frame();
  }
}

TEST_F(EffTestScene, TheArrowKeysWalkTheCharacterOnTheGround) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  BringProcessToTop("EffTest");
  const D3DXVECTOR3 start = FindObjectById(kEffTestPlayerId)->position;
  Feed(InputEventKind::KeyDown, DIK_RIGHT);
  // Ten frames are a sixth of a second, so covering more than 1 unit means a speed above 6 units a
  // second.
  for (int i = 0; i < 10; ++i) Frame();
  const D3DXVECTOR3 end = FindObjectById(kEffTestPlayerId)->position;
  EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 1.0f);
  EXPECT_NEAR(end.y, 0.0f, 1e-4);  // on the ground
  // The scene's own body has to move along with the character.
  EXPECT_NEAR(Scene().body().position.x, end.x, 1e-4);
}

TEST_F(EffTestScene, AnActionWithoutZPlaysOnceAndCtrlPlaysFourTimesAsFastUpToATwelfth) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  BringProcessToTop("EffTest");
  Feed(InputEventKind::KeyDown, DIK_LSHIFT);
  Feed(InputEventKind::KeyDown, DIK_1);
  Frame();
  // Both keys are let go after the starting frame, so Shift does not affect the arrow key pressed
  // below.
  Feed(InputEventKind::KeyUp, DIK_1);
  Feed(InputEventKind::KeyUp, DIK_LSHIFT);
  const double length = Scene().action_timer();
  // The two fast frames below take 1/15 + 1/12 = 0.15 seconds off the timer, so a longer action
  // cannot run out midway.
  ASSERT_GT(length, 0.2);
  // Walking is blocked while the action plays.
  const D3DXVECTOR3 start = FindObjectById(kEffTestPlayerId)->position;
  Feed(InputEventKind::KeyDown, DIK_RIGHT);
  // A frame of no length leaves the timer alone, so length is still the starting value for the
  // sums below.
  Frame(0.0);
  EXPECT_EQ(FindObjectById(kEffTestPlayerId)->position.x, start.x);
  Feed(InputEventKind::KeyUp, DIK_RIGHT);
  Feed(InputEventKind::KeyDown, DIK_LCONTROL);
  Frame(1.0 / 60.0);
  // Four times 1/60 is 1/15, about 0.067, which is under the limit of 1/12 and counts in full.
  EXPECT_NEAR(Scene().action_timer(), length - 1.0 / 15.0, 1e-9);
  Frame(1.0 / 30.0);
  // Four times 1/30 would be about 0.133, so the step is cut to 1/12, about 0.083.
  EXPECT_NEAR(Scene().action_timer(), length - 1.0 / 15.0 - 1.0 / 12.0, 1e-9);
}

TEST_F(EffTestScene, AnActionWithZLoopsUntilTheCharacterMoves) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  BringProcessToTop("EffTest");
  auto hero = std::dynamic_pointer_cast<CSpriteObj>(FindObjectById(kEffTestPlayerId));
  ASSERT_NE(hero, nullptr);
  Feed(InputEventKind::KeyDown, DIK_LSHIFT);
  Feed(InputEventKind::KeyDown, DIK_Z);
  Feed(InputEventKind::KeyDown, DIK_1);
  Frame();
  Feed(InputEventKind::KeyUp, DIK_1);
  // A second frame with Shift and Z still down but the 1 key up: the loop must outlast the key
  // that chose it.
  Frame();
  Feed(InputEventKind::KeyUp, DIK_Z);
  Feed(InputEventKind::KeyUp, DIK_LSHIFT);
  // A looped action sets no timer: it plays on, frame after frame, long past its length.
  EXPECT_EQ(Scene().action_timer(), 0.0);
  // 180 frames of 1/60 are three seconds.
  for (int i = 0; i < 180; ++i) Frame();
  // rfind with position 0 matches at the start alone, so this asks whether the name begins with
  // ATTACK0, whatever follows it.
  EXPECT_EQ(hero->motion_name().rfind("ATTACK0", 0), 0u) << hero->motion_name();
  // The first step ends it: the character runs.
  const D3DXVECTOR3 start = hero->position;
  Feed(InputEventKind::KeyDown, DIK_RIGHT);
  Frame();
  EXPECT_EQ(hero->motion_name().rfind("RUN", 0), 0u) << hero->motion_name();
  EXPECT_NE(hero->position.x, start.x);
  Feed(InputEventKind::KeyUp, DIK_RIGHT);
  Frame();
  EXPECT_EQ(hero->motion_name().rfind("STAND", 0), 0u) << hero->motion_name();
}

TEST_F(EffTestScene, AStillCharacterStandsWhileShiftAndZAreHeldWithNoActionChosen) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  BringProcessToTop("EffTest");
  auto hero = std::dynamic_pointer_cast<CSpriteObj>(FindObjectById(kEffTestPlayerId));
  ASSERT_NE(hero, nullptr);
  Feed(InputEventKind::KeyDown, DIK_RIGHT);
  Frame();
  ASSERT_EQ(hero->motion_name().rfind("RUN", 0), 0u) << hero->motion_name();
  // Shift turns the arrows over to the camera: the character stops, and stands.
  Feed(InputEventKind::KeyDown, DIK_LSHIFT);
  Feed(InputEventKind::KeyDown, DIK_Z);
  // The right arrow is still down here, so standing shows that Shift took it away from the
  // character, and that Shift with Z starts no action by itself.
  Frame();
  EXPECT_EQ(hero->motion_name().rfind("STAND", 0), 0u) << hero->motion_name();
}

TEST_F(EffTestScene, HoldingTheLeftButtonWalksTowardTheCursorOnALetterBoxedScreen) {
  // The client is the back buffer (64 × 64); the game's rectangle is letter-boxed inside it, so the
  // client pixels and the 1280 × 720 screen's differ in scale and origin.
  SetClientSize(64, 64);
  // Makes sure the screen really is letter-boxed: a 1280 × 720 picture fitted to a width of 64 is
  // 36 high, which leaves 28 rows over.
  ASSERT_NE(GameRect.top, 0);
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  BringProcessToTop("EffTest");
  CurrentEffectTest()->Draw();  // the field's camera, projection and viewport
  D3DApplication* app = D3DApplication::Instance();
  D3DMATRIX view{}, projection{};
  D3DVIEWPORT9 viewport{};
  app->device->GetTransform(D3DTS_VIEW, &view);
  app->device->GetTransform(D3DTS_PROJECTION, &projection);
  app->device->GetViewport(&viewport);
  const D3DXVECTOR3 start = FindObjectById(kEffTestPlayerId)->position;
  // D3DX multiplies row vectors from the left, so the view matrix comes before the projection.
  const D3DXMATRIX view_projection = D3DXMATRIX(view) * D3DXMATRIX(projection);
  D3DXVECTOR3 screen;
  D3DXVec3TransformCoord(&screen, &start, &view_projection);
  // Projected x runs from -1 to 1 and is stretched over the viewport: 0 in one 64 wide gives 32
  // from its left edge. The row below is flipped, since projected y grows upward and pixel rows
  // grow downward.
  const int x = static_cast<int>(viewport.X + (screen.x + 1.0f) * 0.5f * viewport.Width);
  const int y = static_cast<int>(viewport.Y + (1.0f - screen.y) * 0.5f * viewport.Height);
  // The cursor straight to the right of the character: it walks right (+x under a camera at yaw 0),
  // not off toward or away from the camera.
  Feed(InputEventKind::MouseMove, 0, x + 12, y);
  Frame();
  Feed(InputEventKind::MouseButtonDown, 0, x + 12, y);
  for (int i = 0; i < 4; ++i) Frame();
  Feed(InputEventKind::MouseButtonUp, 0, x + 12, y);
  Frame();
  const D3DXVECTOR3 end = FindObjectById(kEffTestPlayerId)->position;
  SetClientSize(1280, 720);
  EXPECT_GT(end.x - start.x, 0.5f);
  // A walk of 1 unit in x may stray by less than 0.2 in z.
  EXPECT_LT(std::fabs(end.z - start.z), 0.2f * (end.x - start.x));
}

TEST_F(EffTestScene, EachWheelNotchOfAPollZoomsByFive) {
  ASSERT_TRUE(EnterWithPointerAt100());
  // The zoom moves at most 100 a second, so two seconds see it all through.
  const auto zoom_after = [](int wheel) {
    // Each call measures from the zoom it finds, so the three checks do not depend on one
    // another's totals.
    const float before = FieldDefine().camera.values[5];
    InputEvent e{InputEventKind::MouseWheel};
    e.value = wheel;
    DIApplication::Instance().FeedEvent(e);
    for (int i = 0; i < 120; ++i) Frame();
    return FieldDefine().camera.values[5] - before;
  };
  EXPECT_NEAR(zoom_after(-120), 5.0f, 1e-3);
  // Three notches in a single event count as three, giving 15; the sign is reversed, so a positive
  // wheel value lowers the zoom.
  EXPECT_NEAR(zoom_after(-360), 15.0f, 1e-3);
  EXPECT_NEAR(zoom_after(240), -10.0f, 1e-3);
}

// Notes the order in which processes draw.
class DrawRecorder final : public CProcess {
 public:
  // The list belongs to the test and has to outlive the process, which keeps a bare pointer to it.
  DrawRecorder(const char* name, std::vector<std::string>* drawn) : CProcess(name), drawn_(drawn) {}
  int Draw() override {
    drawn_->push_back(name());
    return 0;
  }

 private:
  std::vector<std::string>* drawn_;
};

TEST_F(EffTestScene, TheScreensBelowAreDrawnFirstPassingOverTheSystemMenu) {
  ASSERT_TRUE(StartEffectTest("yard", "hero"));
  std::vector<std::string> drawn;
  // From the bottom: the fixture's Script, then these, then the test on top.
  auto* camp = new DrawRecorder("Camp", &drawn);
  auto* menu = new DrawRecorder("SystemMenu", &drawn);
  auto* board = new DrawRecorder("Board", &drawn);
  // The recorders were created after the test and so lie above it until this call.
  BringProcessToTop("EffTest");
  CurrentEffectTest()->Draw();
  // Drawing the test alone draws the others from within it, going down the stack from the nearest:
  // Board, then Camp, with SystemMenu left out.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Board", "Camp"}));
  // Released before drawn goes out of scope, as they still point to it.
  for (CProcess* p : {static_cast<CProcess*>(camp), static_cast<CProcess*>(menu), static_cast<CProcess*>(board)})
    p->Release();
}

TEST_F(EffTestScene, TheScriptFunctionsStartSteerAndReleaseTheTest) {
  FillEffectTestOperations();
  using sorvane::script::ArgValue;
  using sorvane::script::CallScriptOperation;
  using sorvane::script::ResultValue;
  ResultValue r;
  const ArgValue add[10] = {"rock", 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f};
  // Two results are in play: the return value tells whether the call went through, and r holds
  // what the function itself answered, here false.
  ASSERT_TRUE(CallScriptOperation("_EFFTEST_AddObject", add, r));
  EXPECT_FALSE(std::get<bool>(r));  // nothing to add to before create
  ASSERT_TRUE(CallScriptOperation("EFFTEST_Capture", nullptr, r));
  EXPECT_EQ(FindPictureLayer("EffTest"), nullptr);  // nor anything to capture
  const ArgValue create[2] = {"yard", "hero"};
  ASSERT_TRUE(CallScriptOperation("EFFTEST_Create", create, r));
  EXPECT_TRUE(std::get<bool>(r));
  ASSERT_TRUE(CallScriptOperation("EFFTEST_Create", create, r));
  EXPECT_EQ(Count("EffTest"), 1);
  const ArgValue off[1] = {false};
  // One switch turns off both updating and drawing; the capture below still has to work in that
  // state.
  ASSERT_TRUE(CallScriptOperation("EFFTEST_SetEnable", off, r));
  EXPECT_EQ(CurrentEffectTest()->update_enabled, 0);
  EXPECT_EQ(CurrentEffectTest()->draw_enabled, 0);
  // The capture updates and draws the scene once and makes the picture layer "EffTest" of the screen.
  ASSERT_TRUE(CallScriptOperation("EFFTEST_Capture", nullptr, r));
  EXPECT_NE(FindPictureLayer("EffTest"), nullptr) << log_;
  RemoveLayers("EffTest");
  // Begin must undo the switch-off as well as bring the test to the top.
  ASSERT_TRUE(CallScriptOperation("EFFTEST_Begin", nullptr, r));
  EXPECT_TRUE(IsTopProcess("EffTest"));
  EXPECT_EQ(CurrentEffectTest()->update_enabled, 1);
  EXPECT_EQ(CurrentEffectTest()->draw_enabled, 1);
  ASSERT_TRUE(CallScriptOperation("EFFTEST_Release", nullptr, r));
  EXPECT_EQ(CurrentEffectTest(), nullptr);
  EXPECT_EQ(Count("EffTest"), 0);
  // The functions stay registered beyond this test unless they are cleared by name.
  for (const char* name : {"EFFTEST_SetEnable", "EFFTEST_Release", "EFFTEST_Create", "_EFFTEST_AddObject",
                           "EFFTEST_Capture", "EFFTEST_Begin"}) {
    sorvane::script::ClearScriptOperation(name);
  }
}

}  // namespace
