// The battle scene node's pointer, driven by scripted input on the recording interface over a 3D
// layer whose ground under the screen point (100 x, 100 y) is the centre of cell (x, y): the pick of
// the cell and the direction from the player (and "outside" over the null layer), the hover and the
// route preview to a unit in reach, clicks and the held left button turned into commands, the
// pointer's hold on the field standing in for the target key, and the overlays of the held keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai_fixture.h"
#include "battle/interface/footer.h"
#include "battle/keys/key_table.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/battle_services.h"
#include "battle/unit/player_unit.h"
#include "core/input.h"
#include "core/scene/core_stack.h"
#include "data/state/player_records.h"
#include "device/input/di_application.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane::battle;
using sorvane::horizontal_t;

// Index of the key in the device's state arrays; hold() and lift() write there directly, so the
// test depends on the default key table binding this code to the grid overlay.
constexpr int pointer_test_shift_key = 0x2A;
constexpr int pointer_test_tab_key = 0x0F;
// Must agree on both sides: pick_ground divides by it and point_at multiplies by it. The cursors
// written out in the case tables also assume 100, so changing it alone would move those cases to
// other cells.
constexpr int pointer_test_cell_pixels = 100;

// The ground under the screen point (100 x, 100 y) is the centre of cell (x, y).
class pointer_test_ground_layer_t final : public layer_3d_t {
 public:
  float camera_time() const override { return 0.0f; }
  float default_light_distance() const override { return 0.0f; }
  bool set_light(int, const D3DLIGHT9&) override { return false; }
  void clear_light(int) override {}
  bool light_in_use(int) const override { return false; }
  void step_field(double) override {}
  void load_model(std::function<void()>) override {}
  void set_parameter_records(const std::array<float, 6>&, const std::array<float, 4>&) override {}
  void collect_models(std::vector<std::shared_ptr<void>>&) override {}
  // Answers for every screen point, even one off the window: x = -60 becomes grid -0.6. That lets
  // the tests tell "off the window" from "no ground under the pointer", which only the null layer
  // gives.
  D3DXVECTOR3 pick_ground(const POINT& screen) const override {
    // Divides as float because the fraction matters: 230 must become 2.3, not 2, or the direction
    // inside the player's own cell would be lost.
    const auto at = [](LONG v) { return static_cast<float>(v) / static_cast<float>(pointer_test_cell_pixels); };
    return sorvane::stratum::grid_to_world_f({at(screen.x), at(screen.y)});
  }
};

// Replaces just the 3D layer; script scopes still come from the null parts, and refreshing the
// input devices does nothing, so the states the tests write stay as written.
class pointer_test_ground_parts_t final : public scene_parts_maker_t {
 public:
  std::unique_ptr<layer_3d_t> make_layer_3d() override { return std::make_unique<pointer_test_ground_layer_t>(); }
  std::unique_ptr<script_scope_t> open_scope() override { return null_.open_scope(); }
  void refresh_input_devices() override {}

 private:
  null_scene_parts_maker_t null_;
};

// Installed before the battle is made, so that the battle's 3D layer is the ground layer.
struct pointer_test_ground_installed_t {
  // Registers the address of a member, which is already built when the constructor body runs.
  pointer_test_ground_installed_t() { battle_services().scene_parts.Use(&parts); }
  // Takes the pointer back before the member it points to is destroyed.
  ~pointer_test_ground_installed_t() { battle_services().scene_parts.Use(nullptr); }
  pointer_test_ground_parts_t parts;
};

// The order of the bases matters. They are built left to right, so the ground parts are registered
// before ai_test_t sets up the battle, and destroyed in reverse, so the battle is gone before the
// parts are. The key table, the device states, the pointer hold and the range table are shared by
// the whole process, which is why the constructor sets them all up anew for each test.
class ScenePointer : public pointer_test_ground_installed_t, public battle_test::ai_test_t {
 protected:
  ScenePointer() {
    floor({"#######", "#11111#", "#11111#", "#11111#", "#######"});
    // The player's bare-handed attack reaches the cell ahead.
    put("btRange", vdlc::compile(R"(document { "570425585": { "1": [0, [0,-1], [1,-1]] } })"));
    // Follows the put above, so that the ranges are taken from the new script; the destructor
    // resets the table again to keep this range out of later tests.
    sorvane::data::reset_range_table();
    sorvane::data::KEYCFG::instance().set_defaults();
    sorvane::data::KEYCFG::instance().rebuild_overlaps();
    release_all();
    sorvane::data::reset_latest_result();
    state_dirty() = 0;
    // Same value as the clock member, from which next_turn counts on.
    set_clock(10.0);
    input.active = input.top = input.accepting = true;
    // The pointer's first place in a test counts as a move, so that the pointer chooses.
    sorvane::core::core_stack().track_pointer(-1, -1);
  }
  ~ScenePointer() override {
    release_all();
    sorvane::data::reset_range_table();
  }

  static DIApplication& device() { return DIApplication::Instance(); }
  // Clears the previous states along with the current ones, so that no key or button of an earlier
  // test shows up as a press or a release in the first frame.
  static void release_all() {
    std::fill(std::begin(device().keyState), std::end(device().keyState), 0);
    std::fill(std::begin(device().prevKeyState), std::end(device().prevKeyState), 0);
    std::fill(std::begin(device().mouseButton), std::end(device().mouseButton), 0);
    std::fill(std::begin(device().prevMouseButton), std::end(device().prevMouseButton), 0);
    sorvane::input::pointer_hold().reset();
  }
  // Sets both states, so the key reads as already held and not as newly pressed.
  static void hold(int code) { device().prevKeyState[code] = device().keyState[code] = DIApplication::kDown; }
  static void lift(int code) { device().prevKeyState[code] = device().keyState[code] = 0; }
  // The left button goes down in this frame, stays down, or is up.
  static void press_left() {
    // Up before and down now is what makes a press. frame() does not carry the current state over
    // to the previous one, so a test that wants the button held must call keep_left before its
    // next frame.
    device().prevMouseButton[0] = 0;
    device().mouseButton[0] = DIApplication::kDown;
  }
  static void keep_left() { device().prevMouseButton[0] = device().mouseButton[0] = DIApplication::kDown; }
  static void lift_left() { device().prevMouseButton[0] = device().mouseButton[0] = 0; }

  void settle() {
    // Marks the battle's current step and turn as presented. The tests with a node call this after
    // placing the units and before make_node, and next_turn repeats it after a command.
    battle->turn_extra_a = battle->step;
    battle->turn_extra_b = battle->turn;
  }
  void point_at(horizontal_t<int> cell) {
    // Gives the exact centre of the cell, (300, 200) for cell (3, 2), and is marked as inside the
    // window; cases off the window write their cursor out by hand.
    input.cursor = {cell.x * pointer_test_cell_pixels, cell.y * pointer_test_cell_pixels, true, 0, {}};
  }
  // One sub-step of input with the direction record of the keys and stick.
  void frame(int direction = -1) {
    input.fresh = 1;
    input.cursor.direction = {};
    // Directions count eighths of a turn clockwise from north, so the angle is the direction times
    // pi/4: 2, east, gives about 1.57. With -1 the record stays empty and the frame has no key or
    // stick direction.
    if (direction >= 0) input.cursor.direction = {direction, 1, static_cast<float>(direction) * 0.7853982f};
    node->input(input);
  }
  // The player's turn ran and was presented: the battle may take commands again.
  void next_turn() {
    // The order matters: the turn is marked as presented and the clock moved on before the frame
    // runs, so that this frame can already give the next command, for instance from a button still
    // held.
    settle();
    set_clock(clock += 1.0);
    frame();
  }
  void make_node() { node = make_main(*battle); }
  std::vector<std::string> calls_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backward from position 0 can match only at the start, so this is a prefix test.
    // The calls keep their recorded order and pile up over the frames, hence the tests look at
    // back() for the latest.
    for (const std::string& call : *maker.calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  // Kept between frames: the cursor stays where point_at last put it, while frame() renews the
  // direction each time.
  sorvane::inputter::state_t input;
  std::shared_ptr<main_t> node;
  // Advanced by next_turn alone. A test that calls set_clock itself leaves this value behind, so
  // mixing the two can make time stand still or run backward.
  double clock = 10.0;
};

TEST_F(ScenePointer, ThePickFindsTheCellUnderThePointerAndTheDirectionFromThePlayer) {
  const auto hero = put_player({2, 2});
  struct case_t {
    const char* name;
    sorvane::input::input_t::cursor_t cursor;
    horizontal_t<int> cell;
    int direction;
    bool inside;
  };
  // Cells come from rounding and directions from the unrounded offset to the player at (2, 2).
  // Thus (230, 200) is grid (2.3, 2.0): still cell (2, 2), yet 0.3 to the east, direction 2. At
  // (250, 150) both halves of (2.5, 1.5) round to the even 2, and the offset (0.5, -0.5) points
  // north-east, direction 1. A zero offset has no direction and gives -1.
  const case_t cases[] = {
      {"east, two cells away", {400, 200, true, 0, {}}, {4, 2}, 2, true},
      {"north-west", {100, 100, true, 0, {}}, {1, 1}, 7, true},
      {"south", {200, 300, false, 0, {}}, {2, 3}, 4, true},
      {"off the window toward the west", {-60, 200, false, 0, {}}, {-1, 2}, 6, false},
      {"the player's own cell, off centre to the east", {230, 200, true, 0, {}}, {2, 2}, 2, true},
      {"the centre of the player's own cell", {200, 200, true, 0, {}}, {2, 2}, -1, true},
      {"half a cell rounds to even", {250, 150, true, 0, {}}, {2, 2}, 1, true},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    pointer_pick_t pick;
    pick.update(c.cursor, *battle, hero.get());
    EXPECT_EQ(pick.cell.x, c.cell.x);
    EXPECT_EQ(pick.cell.y, c.cell.y);
    EXPECT_EQ(pick.direction, c.direction);
    EXPECT_EQ(pick.inside, c.inside);
    // Two separate flags: on_screen repeats the cursor's own flag, while inside tells whether the
    // cell lies on the field. The south case has the first false and the second true.
    EXPECT_EQ(pick.on_screen, c.cursor.inside);
  }

  pointer_pick_t without_player;
  without_player.update({400, 200, true, 0, {}}, *battle, nullptr);
  EXPECT_EQ(without_player.cell.x, 4);
  EXPECT_EQ(without_player.direction, -1) << "no player, no direction";

  // The null 3D layer draws nothing: no ground is under the pointer, so the pick is outside the field.
  null_scene_parts_maker_t null_parts;  // holds the notice the layer logs through
  const std::unique_ptr<layer_3d_t> null_layer = null_parts.make_layer_3d();
  pointer_pick_t outside;
  outside.update({400, 200, true, 0, {}}, *null_layer, hero.get());
  EXPECT_EQ(outside.cell.x, pointer_pick_t::unset);
  EXPECT_EQ(outside.cell.y, pointer_pick_t::unset);
  // NaN is unequal even to itself, so it has to be tested with isnan. The direction stays -1
  // although a player is given, since there is no point to measure from.
  EXPECT_TRUE(std::isnan(outside.grid.x));
  EXPECT_EQ(outside.direction, -1);
  EXPECT_TRUE(std::isnan(outside.angle));
}

TEST_F(ScenePointer, HoveringAUnitBesideThePlayerPreviewsTheRouteAndFacesItUntilThePointerLeaves) {
  const auto hero = put_player({2, 2});
  // Starts facing north, so that the turn to 2 below can only come from the hover.
  hero->dir = 0;
  const auto foe = put_enemy({3, 2});
  settle();
  make_node();
  point_at({3, 2});
  frame();
  ASSERT_TRUE(node->ready);
  EXPECT_TRUE(node->hover.active);
  EXPECT_FALSE(node->hover.on_player);
  EXPECT_EQ(node->hover.target, foe->area());
  ASSERT_FALSE(calls_starting("route_drawer").empty());
  // The four numbers are the box of the target's cells with the far edges one past the end: a unit
  // on (3, 2) gives 3,2,4,3.
  EXPECT_EQ(calls_starting("route_drawer").back(), "route_drawer 3,2,4,3 mode 3") << "a target in reach beside";
  EXPECT_EQ(node->hover.route.size(), 1u);
  EXPECT_EQ(hero->dir, 2) << "the player faces the unit under the pointer";

  point_at({2, 2});
  frame();
  EXPECT_TRUE(node->hover.active && node->hover.on_player);
  EXPECT_EQ(calls_starting("route_drawer").back(), "route_drawer 2,2,3,3 mode 2") << "the player's own cell";

  point_at({2, 1});
  frame();
  EXPECT_FALSE(node->hover.active) << "an empty cell is no hover target";
  EXPECT_TRUE(node->hover.route.empty());

  point_at({3, 2});
  frame();
  ASSERT_TRUE(node->hover.active);
  // The foe stands on the cell to the east, so the key cannot move the player there and the hover
  // target remains in place.
  frame(2);
  set_clock(11.0);
  frame(2);  // a key took over (a stay facing the unit): the pointer no longer chooses
  // The cursor still lies on (3, 2) and no direction is given, so the hover is gone because the
  // keys chose last, not because the pointer left the unit.
  frame();
  EXPECT_FALSE(node->hover.active);
}

TEST_F(ScenePointer, ClicksAndTheHeldLeftButtonBecomeCommands) {
  struct case_t {
    const char* name;
    sorvane::input::input_t::cursor_t cursor;
    std::int32_t command;
    horizontal_t<int> hero_after;
  };
  // The player at (2, 2) faces east and the foe stands to the north at (2, 1). The cell at (500,
  // 200) is three cells away, but one click walks a single step, to (3, 2).
  const case_t cases[] = {
      {"a unit beside the player is attacked", {200, 100, true, 0, {}}, command_attack, {2, 2}},
      {"a cell farther east is walked toward", {500, 200, true, 0, {}}, command_move, {3, 2}},
      {"the player's own cell: a stay", {200, 200, true, 0, {}}, command_still, {2, 2}},
      {"off the window: nothing", {-150, 200, false, 0, {}}, command_none, {2, 2}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // The battle is shared by all cases, so each one starts from no units and a new node.
    battle->units.clear();
    const auto hero = put_player({2, 2});
    hero->dir = 2;
    put_enemy({2, 1});
    settle();
    make_node();
    input.cursor = c.cursor;
    // A frame without the button first lets the node get ready with the pointer in place; the
    // press then comes in a frame of its own.
    frame();
    ASSERT_TRUE(node->ready);
    const std::int32_t step_before = battle->step;
    press_left();
    frame();
    EXPECT_EQ(node->last_action, c.command);
    // A stay also uses up a step; only the case without a command leaves the counter alone.
    EXPECT_EQ(battle->step != step_before, c.command != command_none);
    EXPECT_EQ(hero->x, c.hero_after.x);
    EXPECT_EQ(hero->z, c.hero_after.y);
    if (c.command == command_attack) {
      EXPECT_EQ(hero->dir, 0) << "faced before the attack";
    }
    // The button must be up before the next case, or its first frame would already act on the
    // press.
    lift_left();
    node->suicide();
  }
}

TEST_F(ScenePointer, HoldingTheLeftButtonKeepsWalkingTowardThePointer) {
  const auto hero = put_player({1, 2});
  settle();
  make_node();
  point_at({5, 2});
  frame();
  press_left();
  frame();
  EXPECT_EQ(hero->x, 2);
  // Turns the press into a hold before next_turn, which runs the frame that reads it.
  keep_left();
  next_turn();
  EXPECT_EQ(hero->x, 3) << "held after a move, the button walks on";
  lift_left();
  next_turn();
  // The pointer still lies on (5, 2), so two more turns of walking would have brought the player
  // from 3 to 5.
  next_turn();
  EXPECT_EQ(hero->x, 3) << "released, it stops";
}

TEST_F(ScenePointer, APointerHoldOnTheFieldTargetsAsTheTargetKeyDoes) {
  const auto hero = put_player({2, 2});
  hero->dir = 0;
  settle();
  make_node();
  // The centre of the player's own cell gives no direction, so the pointer itself does not turn
  // the player in this test.
  point_at({2, 2});
  frame();
  ASSERT_TRUE(node->ready);
  ASSERT_FALSE(node->tab_held);

  // Written straight into the shared record, with no key down, so tab_held can come only from the
  // hold.
  sorvane::input::pointer_hold() = {true, 0, -1, 10.0, -1.0};
  frame();
  EXPECT_TRUE(node->tab_held);
  ASSERT_NE(node->tab_overlay, nullptr) << "the targeting overlay shows";
  EXPECT_TRUE(sorvane::Interface::display_watched());
  // The cell to the east is free, so without targeting this direction would be a step to (3, 2).
  frame(2);
  EXPECT_EQ(hero->x, 2) << "while targeting, the keys turn the player instead of moving it";
  EXPECT_EQ(hero->dir, 2);
  EXPECT_EQ(node->tab_overlay_facing, 2) << "the overlay follows the turn";

  sorvane::input::pointer_hold().reset();
  frame();
  EXPECT_FALSE(node->tab_held);
  EXPECT_EQ(node->tab_overlay, nullptr);
}

TEST_F(ScenePointer, TheGridAndTargetingOverlaysShowOnlyWhileTheirKeyIsHeldAndThePlayerMayAct) {
  put_player({2, 2});
  settle();
  make_node();
  frame();
  ASSERT_TRUE(node->ready);
  EXPECT_EQ(node->grid_overlay, nullptr);
  hold(pointer_test_shift_key);
  frame();
  EXPECT_NE(node->grid_overlay, nullptr);
  hold(pointer_test_tab_key);
  frame();
  EXPECT_NE(node->tab_overlay, nullptr);

  auto modal = std::make_shared<int>(1);  // a screen over the battle: the player may not act
  // Both keys are still down here, so the overlays vanish because of the modal screen alone.
  node->modal_nodes.push_back(modal);
  frame();
  EXPECT_FALSE(node->ready);
  EXPECT_EQ(node->grid_overlay, nullptr);
  EXPECT_EQ(node->tab_overlay, nullptr);
  // Dropping the object is enough; the test takes no entry off the list, so a modal screen blocks
  // the player just as long as it is alive.
  modal.reset();
  lift(pointer_test_shift_key);
  lift(pointer_test_tab_key);
  frame();
  EXPECT_TRUE(node->ready);
  EXPECT_EQ(node->grid_overlay, nullptr);
  EXPECT_EQ(node->tab_overlay, nullptr);
}

TEST_F(ScenePointer, TheAttackReachShowsWhileAUnitStandsInItAndThePlayerMayAct) {
  const auto hero = put_player({2, 2});
  hero->dir = 2;
  const auto foe = put_enemy({3, 2});
  settle();
  make_node();
  frame();
  ASSERT_TRUE(node->ready);
  EXPECT_EQ(node->reach.drawer, nullptr) << "not at once";
  // The reach shows 0.1 s after the player may act; that wait began at 10.0, so 10.2 is past it.
  set_clock(10.2);
  frame();
  EXPECT_NE(node->reach.drawer, nullptr) << "a unit stands in the reach";

  hero->dir = 0;  // facing away: nobody in reach
  frame();
  EXPECT_EQ(node->reach.drawer, nullptr);

  hero->dir = 2;
  frame();
  // Back without any move of the clock: turning away and back does not start the wait again,
  // unlike losing the right to act below.
  EXPECT_NE(node->reach.drawer, nullptr);

  auto modal = std::make_shared<int>(1);
  node->modal_nodes.push_back(modal);
  frame();
  EXPECT_EQ(node->reach.drawer, nullptr) << "dropped while the player may not act";
  modal.reset();
  frame();
  frame();
  EXPECT_EQ(node->reach.drawer, nullptr) << "back 0.1 s after the player may act again";
  // The wait started anew at 10.2, when the modal screen went away, so it ends at 10.3 and 10.31
  // is just past it.
  set_clock(10.31);
  frame();
  EXPECT_NE(node->reach.drawer, nullptr);
}

}  // namespace
