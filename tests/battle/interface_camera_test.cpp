// The battle interface's commands on the camera, sound, regard, skip hold, script requests and range
// effects, run on a hand-stepped core, and its answer whether a floor point is on the screen.
#include <cmath>
#include <tuple>

#include "actor_fixture.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/waits.h"
#include "battle/puppet/events.h"
#include "interface_fixture.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane;
using interface_test::interface_test_t;

constexpr float nan = NAN;

TEST_F(interface_test_t, CameraVectorRestoresItsDefaultOnceAfterAGivenValue) {
  core::camera_3d_t& camera = layer.camera();
  camera.default_camera = {0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f};
  camera.default_camera_lags = {1.0f, 1.0f, 1.0f, 4.0f, 5.0f, 6.0f};
  const auto vector = [&] {
    const auto& v = camera.camera()->values;
    return std::make_tuple(v[3], v[4], v[5]);
  };

  driver::push_into(impl.primary, ui.camera_move(0.5f, {1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(vector(), std::make_tuple(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(camera.camera_lags[5], 0.5f);

  driver::push_into(impl.primary, ui.camera_move(nan, {nan, 3.0f, nan}));
  EXPECT_EQ(vector(), std::make_tuple(10.0f, 3.0f, 30.0f));
  EXPECT_FLOAT_EQ(camera.camera_lags[3], 4.0f);
  EXPECT_FLOAT_EQ(camera.camera_lags[4], 5.0f);

  // The flags of 3 and 5 are clear now: a NaN leaves what is there.
  camera.detach_camera().values[3] = 99.0f;
  driver::push_into(impl.primary, ui.camera_move(0.25f, {nan, 4.0f, nan}));
  EXPECT_EQ(vector(), std::make_tuple(99.0f, 4.0f, 30.0f));
  EXPECT_FLOAT_EQ(camera.camera_lags[3], 4.0f);
  EXPECT_FLOAT_EQ(camera.camera_lags[4], 0.25f);

  // The perspective values follow the same rule with their own flags.
  camera.default_perspective = {0.5f, 1.5f, 1.0f, 100.0f};
  driver::push_into(impl.primary, ui.perspective(0.25f, nan, 2.0f));
  driver::push_into(impl.primary, ui.perspective(nan, 1.0f, nan));
  EXPECT_FLOAT_EQ(camera.perspective()->values[0], 0.5f);
  EXPECT_FLOAT_EQ(camera.perspective()->values[1], 1.0f);
}

TEST_F(interface_test_t, CameraFocusNeedsAWholePointAndANanLagTakesTheDefaultLags) {
  core::camera_3d_t& camera = layer.camera();
  camera.default_camera_lags = {7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f};
  camera.camera_lags = {1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f};
  stratum::set_floor_size(10, 10);

  driver::push_into(impl.primary, ui.camera(nan, {1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(camera.camera()->focus(), D3DXVECTOR3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(camera.camera_lags, (std::array<float, 6>{7.0f, 8.0f, 9.0f, 2.0f, 2.0f, 2.0f}));

  // Nothing for a NaN component or an unset cell.
  driver::push_into(impl.primary, ui.camera(0.0f, {nan, 0.0f, 0.0f}));
  driver::push_into(impl.primary, ui.camera_default(0.0f, {unset_int, 4}));
  EXPECT_EQ(camera.camera()->focus(), D3DXVECTOR3(1.0f, 2.0f, 3.0f));

  // A cell at the height given (NaN: 0), the centre of a rectangle, a grid point.
  driver::push_into(impl.primary, ui.camera_cell(0.5f, {2, 3}, nan));
  EXPECT_EQ(camera.camera()->focus(), stratum::grid_to_world({2, 3}, 0.0f));
  EXPECT_FLOAT_EQ(camera.camera_lags[0], 0.5f);
  driver::push_into(impl.primary, ui.camera_point_value({2, 2, 4, 4}, 6.0f));
  EXPECT_EQ(camera.camera()->focus(), stratum::center_to_world({2, 2, 4, 4}, 6.0f));
  driver::push_into(impl.primary, ui.camera_to_default({1.5f, 2.5f}));
  EXPECT_EQ(camera.camera()->focus(), stratum::grid_to_world_f({1.5f, 2.5f}, 0.0f));
  EXPECT_FLOAT_EQ(camera.camera_lags[0], 7.0f);
}

// A floor point is on the screen where the camera's projection puts it in front of the camera and
// inside the game's rectangle: the focus and the cell beside it are; cells far to the side or far
// ahead and a point outside a letter-boxed rectangle are not, nor is a point behind a camera that
// looks up, though it projects back through the view onto the middle of the screen.
TEST_F(interface_test_t, AFloorPointIsOnScreenWhereTheCameraSeesIt) {
  stratum::set_floor_size(20, 20);
  core::camera_3d_t& camera = layer.camera();
  camera.set_viewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  const D3DXVECTOR3 focus = stratum::grid_to_world_f({10.0f, 10.0f});
  layer.set_camera_eye_fill(focus, 0.0f);
  camera.step(0.0);
  const D3DXVECTOR3 seen = camera.project(focus);
  const RECT whole{0, 0, 1280, 720};
  // A rectangle whose bottom edge lies just above the focus.
  const RECT above{0, 0, 1280, static_cast<LONG>(seen.y)};
  struct row_t {
    const char* what;
    horizontal_t<float> point;
    RECT rect;
    bool seen;
  };
  const row_t rows[] = {
      {"the focus", {10.0f, 10.0f}, whole, true},
      {"the cell beside it", {11.0f, 10.0f}, whole, true},
      {"far to the side", {400.0f, 10.0f}, whole, false},
      {"far ahead", {10.0f, -400.0f}, whole, false},
      {"the focus below the rectangle", {10.0f, 10.0f}, above, false},
  };
  const RECT saved = GameRect;
  for (const row_t& row : rows) {
    GameRect = row.rect;
    EXPECT_EQ(ui.on_screen(row.point.x, row.point.y), row.seen) << row.what;
  }

  // The camera looks up at a point above the floor: the floor point on its line of sight behind
  // the eye projects onto the middle of the screen, yet is not seen.
  GameRect = whole;
  layer.set_camera_eye_fill(focus + D3DXVECTOR3{0.0f, 100.0f, 0.0f}, 0.0f);
  camera.detach_camera().values[4] = -0.3f;
  camera.step(0.0);
  D3DXVECTOR3 forward = camera.view_target() - camera.eye();
  D3DXVec3Normalize(&forward, &forward);
  const D3DXVECTOR3 behind = camera.eye() - forward * (camera.eye().y / forward.y);
  const D3DXVECTOR3 mirrored = camera.project(behind);
  EXPECT_NEAR(mirrored.x, 640.0f, 1.0f);
  EXPECT_NEAR(mirrored.y, 360.0f, 1.0f);
  const horizontal_t<float> cell = stratum::world_to_grid(behind);
  EXPECT_FALSE(ui.on_screen(cell.x, cell.y));
  GameRect = saved;
  stratum::set_floor_size(0, 0);
}

TEST_F(interface_test_t, CuesPlayWhenTheChainReachesThem) {
  std::vector<std::pair<std::string, float>> cues;
  puppet::set_cue_player([&](const std::string& cue, float volume) { cues.emplace_back(cue, volume); });
  auto wait = driver::push_into(impl.primary, ui.wait_time(0.1));
  driver::push(wait, ui.play_se("se001", 1.0));
  driver::push(wait, ui.play_se_text(basic_string_t<char>::from_cstr("sc700"), 0.5f));
  EXPECT_TRUE(cues.empty());
  step(0.1);
  puppet::set_cue_player(nullptr);
  const std::vector<std::pair<std::string, float>> expected = {{"se001", 1.0f}, {"sc700", 0.5f}};
  EXPECT_EQ(cues, expected);
}

TEST_F(interface_test_t, RegardSnapsOntoAnActorAtTheFocusAndEndsForAMissingOne) {
  layer.set_camera_eye_fill({5.0f, 0.0f, 5.0f}, 0.0f);
  auto near = actor_test::make_actor(impl, 1, {5.0f, 0.0f, 5.0005f});
  auto far = actor_test::make_actor(impl, 2, {9.0f, 0.0f, 5.0f});
  impl.insert_actor(near);
  impl.insert_actor(far);

  driver::push_into(impl.primary, ui.regard(1));
  EXPECT_EQ(impl.regarded.lock(), near);
  EXPECT_EQ(impl.regard_mode, 1);

  impl.lead = {1.0f, 0.0f, 0.0f};
  impl.leading = 1;
  driver::push_into(impl.primary, ui.regard(2));
  EXPECT_EQ(impl.regarded.lock(), far);
  EXPECT_EQ(impl.regard_mode, -1);
  EXPECT_EQ(impl.leading, 0);
  EXPECT_EQ(impl.last_position, far->position());

  driver::push_into(impl.primary, ui.end_regard());
  EXPECT_TRUE(impl.regarded.expired());
  driver::push_into(impl.primary, ui.regard(2));
  driver::push_into(impl.primary, ui.regard(77));
  EXPECT_TRUE(impl.regarded.expired());
}

TEST_F(interface_test_t, TouchNodesHoldsTheSkipKeyOnlyWhileSkippingIsNotAllowedEverywhere) {
  settings::MainSettings& values = settings::MainSettingValues();
  const DWORD saved = values.Get("BtlSkipEnable");
  auto object = std::make_shared<int>(1);
  values.Set("BtlSkipEnable", 1);
  driver::push_into(impl.primary, ui.touch_nodes(object));
  EXPECT_FALSE(core.state().hold_front_alive());
  values.Set("BtlSkipEnable", 0);
  auto node = ui.touch_nodes(object);
  EXPECT_FALSE(core.state().hold_front_alive());  // building it does nothing
  driver::push_into(impl.primary, node);
  EXPECT_TRUE(core.state().hold_front_alive());
  object.reset();
  EXPECT_FALSE(core.state().hold_front_alive());
  values.Set("BtlSkipEnable", saved);
}

TEST_F(interface_test_t, ScriptRequestsQueueInTheOrderTheirCommandsRan) {
  int started = 0;
  auto busy = driver::push_into(impl.primary, probe("busy"));
  // The win event goes behind everything the primary driver is running.
  driver::push(ui.join_primary(), ui.post_record("win_event", [&] { ++started; }));
  auto wait = driver::push_into(impl.secondary, ui.wait_time(0.1));
  driver::push(wait, ui.post_record("youkon", nullptr));
  auto adv = driver::push(wait, std::make_shared<Interface::wait_adv_t>(&impl));
  EXPECT_FALSE(scope.has_queued_script());

  step(0.1);
  busy->end();
  step(0.1);
  std::deque<core::script_request_t>& queue = scope.script_requests();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].label, "youkon");
  EXPECT_EQ(queue[1].label, "win_event");
  EXPECT_TRUE(queue[1].script.empty());
  ASSERT_TRUE(queue[1].start);
  queue[1].start();
  EXPECT_EQ(started, 1);

  // The presentation behind wait_adv goes on once the scripts have taken every request.
  step(0.1);
  EXPECT_FALSE(adv->finished());
  queue.clear();
  step(0.1);
  EXPECT_TRUE(adv->finished());
}

// The real interface with its range effects recorded.
class range_interface_t final : public Interface::battle_interface_t {
 public:
  using battle_interface_t::battle_interface_t;
  struct call_t {
    int kind;
    stratum::cell_rect_t source;
    std::vector<std::int32_t> units;
    std::vector<stratum::cell_rect_t> targets;
    bool one;
    bool operator==(const call_t&) const = default;
  };
  Interface::node_ptr range_effect(int kind, const stratum::cell_rect_t& source, const std::vector<std::int32_t>& units,
                                   const std::vector<stratum::cell_rect_t>& targets) override {
    calls.push_back({kind, source, units, targets, false});
    return nullptr;
  }
  Interface::node_ptr range_effect_one(int kind, const stratum::cell_rect_t& source, std::int32_t unit,
                                       const stratum::cell_rect_t& target) override {
    calls.push_back({kind, source, {unit}, {target}, true});
    return nullptr;
  }
  std::vector<call_t> calls;
};

TEST_F(interface_test_t, RangeEffectAdaptersPassTheirRecordsOn) {
  range_interface_t effects{core, layer, scope, nullptr};
  const stratum::cell_rect_t a{1, 1, 2, 2}, b{5, 5, 7, 7}, c{9, 9, 10, 10};
  const Interface::unit_area_t user{11, a}, target{22, b}, other{33, c};
  using call_t = range_interface_t::call_t;
  const std::vector<std::pair<std::function<void()>, call_t>> cases = {
      {[&] { effects.range_effect_hit(52, user, target); }, {52, a, {22}, {b}, true}},
      {[&] { effects.range_effect_modify(40, target, target); }, {40, b, {22}, {b}, true}},
      {[&] { effects.range_effect_singly(7, user, other); }, {7, a, {33}, {c}, true}},
      {[&] {
         effects.range_effect_list(50, user, {target, other});
       },
       {50, a, {22, 33}, {b, c}, false}},
      {[&] { effects.range_effect_list(50, user, {}); }, {50, a, {}, {}, false}},
      {[&] { effects.range_effect_inline(46, target); }, {46, b, {22}, {b}, true}},
      {[&] { effects.range_effect_add(41, other); }, {41, c, {33}, {c}, true}},
      {[&] { effects.range_effect_record(9, user); }, {9, a, {11}, {a}, true}},
      {[&] { effects.range_effect_45(target); }, {45, b, {22}, {b}, true}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    effects.calls.clear();
    cases[i].first();
    ASSERT_EQ(effects.calls.size(), 1u) << i;
    EXPECT_TRUE(effects.calls[0] == cases[i].second) << i;
  }
}

}  // namespace
