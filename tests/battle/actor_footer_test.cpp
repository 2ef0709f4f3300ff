// The footer at a figure's feet (the HP gauge by marker kind, the valet's number, the display switch,
// the marker mask's bit for kind 2, the gauge suppressors, the figure behind the camera) and the
// status icons beside it (sorted once each, cycling every half second, kept while cycling).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actor_registry_fixture.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/conditions.h"
#include "battle/interface/footer.h"
#include "core/scene/camera_3d.h"
#include "widget/image/image_box.h"
#include "widget/text/font_text.h"

namespace {

using namespace sorvane;
using Interface::footer_t;

// Only the object test builds an actor from this record; the other units here use kRecord. Its
// btActor row is the one made with the extra argument 0x10.
constexpr std::int32_t kObject = 0x01000009;

// Every picture is as wide as its id less 1200, so a widget tells which picture it shows.
data_test::record_t picture(std::int32_t id) {
  // The width goes at byte 24 and the height at byte 28, so id 1217 becomes a picture 17 wide and
  // 10 high. Ids must stay above 1200 and differ from one another, or picture_of can't tell them
  // apart.
  data_test::record_t r(64, id);
  r.set<float>(24, static_cast<float>(id - 1200)).set<float>(28, 10.0f);
  return r;
}

// Undoes picture(): a box 17 wide gives back 1217. This needs the box to have the picture's own
// width, and the rounding absorbs float error in its edges.
std::int32_t picture_of(const widget::detail::image_box_t& box) {
  return 1200 + static_cast<std::int32_t>(std::lround(box.local().right - box.local().left));
}

class footer_test_t : public actor_test::registry_test_t {
 protected:
  // The tables go in before a test makes an actor from them, and the screen, viewport and camera
  // are fixed so that projected points can be worked out again in the tests.
  footer_test_t() {
    std::vector<data_test::record_t> pictures;
    for (std::int32_t id = 1209; id <= 1228; ++id) pictures.push_back(picture(id));
    for (std::int32_t id = 1301; id <= 1304; ++id) pictures.push_back(picture(id));
    put_table("btImage", 64, pictures);
    put_table("btActor", 96, {actor_test::actor_row(actor_test::kRecord), actor_test::actor_row(kObject, 0x10)});
    ScreenScale = 1.0;
    GameRect = RECT{0, 0, 1280, 720};
    camera().set_viewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
    camera().set_camera_eye_fill({0.0f, 0.0f, 0.0f}, 0.0f);
    camera().step(0.0);
    // The display switch starts off, so a gauge that shows does so because of its kind or of what
    // the test did. The setting outlives the fixture, hence the destructor's return to 1.
    settings::MainSettingValues().Set("BtlTextVisible", 0);
  }
  ~footer_test_t() override { settings::MainSettingValues().Set("BtlTextVisible", 1); }

  core::camera_3d_t& camera() { return layer.camera(); }
  // Moves the camera on along its line of sight past the origin, so that the origin lies behind it.
  void look_away() {
    // With the view target at the origin and the eye 100 units off, the target moves 200 units on
    // along the line of sight and the eye ends 100 units beyond the origin, still facing the same
    // way.
    const D3DXVECTOR3 back = camera().eye() - camera().view_target();
    camera().set_camera_eye_fill(-2.0f * back, 0.0f);
    camera().step(0.0);
  }

  // Every unit stands on cell (0, 0), so one projected point serves all footers in a test. The
  // marker kind goes in at creation, since the footer picks its pictures, place and visibility
  // rules by it.
  std::shared_ptr<Interface::actor_t> unit(gameid::UNIT_ID id, std::int32_t marker_kind,
                                           std::int32_t record = actor_test::kRecord) {
    auto init =
        std::make_shared<Interface::unit_actor_init_t>(id, record, marker_kind, 1.0, 1, horizontal_t<int>{0, 0});
    return impl.add_actor(init);
  }
  // The input step and a frame's prepare of the footer.
  static void frame(footer_t& footer) {
    // The refresh comes first so that prepare sees the setting, watchers and suppressors as the
    // test has just left them. No time passes here; step() is what advances gauges and icons.
    footer.input->refresh();
    draw::context_t context;
    footer.prepare(context);
  }
  // A hidden gauge is one whose widget is gone, not one drawn at zero opacity. The figure behind
  // the camera is the other case and has to be checked through the footer's opacity.
  static bool gauge_shown(const footer_t& footer) { return footer.hp_drawer() && footer.hp_drawer()->gauge != nullptr; }
  // "(none)" tells a footer without a text drawer from one whose text is empty, as a valet's
  // number is at 0 HP.
  static std::string number(const footer_t& footer) {
    if (!footer.text_drawer()) return "(none)";
    return footer.text_drawer()->text.str();
  }
};

// The percent comes from the unrounded HP, so 1.5 of 3 is 50 although the number reads 1. Both
// results are cut down, not rounded: 33.9 of 100 gives 33. A maximum of zero or NaN works out as
// 1, so 50 of NaN is 100 percent with the number 1. NaN or negative HP counts as none, and a
// number beyond 32 bits stops at 2147483647.
TEST_F(footer_test_t, HpGivesAWholePercentAndTheValetsNumber) {
  struct case_t {
    double hp, max;
    std::int32_t percent;
    const char* number;
  } const cases[] = {
      {0.5, 100.0, 0, ""},
      {0.0, 0.0, 0, ""},
      {1.0, 0.0, 100, "1"},
      {150.0, 100.0, 100, "100"},
      {33.9, 100.0, 33, "33"},
      {1.5, 3.0, 50, "1"},
      {NAN, 100.0, 0, ""},
      {50.0, NAN, 100, "1"},
      {2.0, 1e30, 0, "2"},
      {-5.0, 10.0, 0, ""},
      {1e300, 1e300, 100, "2147483647"},
  };
  for (const case_t& c : cases) {
    const Interface::footer_hp_t shown = Interface::footer_hp_of(c.hp, c.max);
    EXPECT_EQ(shown.percent, c.percent) << c.hp << " of " << c.max;
    EXPECT_EQ(shown.number, c.number) << c.hp << " of " << c.max;
  }
}

TEST_F(footer_test_t, FramesAndGaugesByKindAndVariant) {
  struct case_t {
    std::int32_t kind;
    std::int32_t frame, gauge;
  } const cases[] = {{8, 1212, 1222},  {12, 1210, 1220}, {13, 1209, 1219}, {9, 1213, 1223},
                     {11, 1213, 1223}, {1, 1211, 1221},  {6, 1211, 1221},  {0, 1211, 1221}};
  // In each row the gauge's picture is the frame's plus 10, and the variant adds 5 to both: kind 8
  // has 1212 and 1222 plain, 1217 and 1227 in the variant. Kinds without a picture of their own
  // share 1211.
  for (const case_t& c : cases) {
    EXPECT_EQ(Interface::footer_frame_image(c.kind, false), c.frame) << c.kind;
    EXPECT_EQ(Interface::footer_gauge_image(c.kind, false), c.gauge) << c.kind;
    EXPECT_EQ(Interface::footer_frame_image(c.kind, true), c.frame + 5) << c.kind;
    EXPECT_EQ(Interface::footer_gauge_image(c.kind, true), c.gauge + 5) << c.kind;
  }
  // Built: the frame first, the bar at the percent, the number last, in the valet's variant colour.
  auto valet = unit(1, 8);
  // The last argument picks the variant: 1 here gives 1217 and 1227, and the later call with 0
  // goes back to 1212. 40 of 80 makes the bar stand at 50.
  valet->set_footer_hp(40.0, 80.0, 1);
  footer_t& footer = *valet->footer;
  frame(footer);
  ASSERT_TRUE(gauge_shown(footer));
  EXPECT_EQ(picture_of(*footer.hp_drawer()->frame), 1217);
  EXPECT_EQ(picture_of(*footer.hp_drawer()->gauge), 1227);
  EXPECT_EQ(footer.hp_drawer()->gauge->value, 50.0);
  EXPECT_EQ(footer.text_drawer()->colour, footer_t::valet_hp_colour);
  EXPECT_TRUE(footer.text_drawer()->small);
  std::vector<int> ranks;
  // The gauge is tested for before the image box because it passes as one too, as the calls to
  // picture_of show. In the other order both children would rank 0 and a swapped drawing order
  // would go unseen.
  footer.children().for_each([&](draw::node_t& child) {
    ranks.push_back(dynamic_cast<widget::image_gauge_t*>(&child) ? 1
                    : dynamic_cast<widget::image_box_t*>(&child) ? 0
                                                                 : 2);
  });
  EXPECT_EQ(ranks, (std::vector<int>{0, 1}));  // the number waits for the display switch
  // Without the variant the widgets are made anew in the plain pictures and colour.
  valet->set_footer_hp(40.0, 80.0, 0);
  frame(footer);
  EXPECT_EQ(picture_of(*footer.hp_drawer()->frame), 1212);
  EXPECT_EQ(footer.text_drawer()->colour, footer_t::plain_colour);
}

// With the switch off the valet keeps its gauge but not its number, while the enemy loses the
// gauge. Setting and watcher are tried one at a time, each from a state where the enemy's gauge is
// hidden.
TEST_F(footer_test_t, TheGaugeShowsBySettingSkipOrWatcherExceptAValetsAlways) {
  auto enemy = unit(1, 1);
  auto valet = unit(2, 7);
  enemy->set_footer_hp(50.0, 100.0, 0);
  valet->set_footer_hp(50.0, 100.0, 0);
  frame(*enemy->footer);
  frame(*valet->footer);
  EXPECT_FALSE(gauge_shown(*enemy->footer));
  EXPECT_TRUE(gauge_shown(*valet->footer));
  EXPECT_FALSE(valet->footer->text_drawer()->has_widget());

  settings::MainSettingValues().Set("BtlTextVisible", 1);
  frame(*enemy->footer);
  frame(*valet->footer);
  EXPECT_TRUE(gauge_shown(*enemy->footer));
  EXPECT_TRUE(valet->footer->text_drawer()->has_widget());
  settings::MainSettingValues().Set("BtlTextVisible", 0);
  frame(*enemy->footer);
  EXPECT_FALSE(gauge_shown(*enemy->footer));

  // The watcher counts for as long as its object lives. Nothing takes it off the list by hand:
  // dropping the test's reference is enough to hide the gauge in the next frame, so the list must
  // not own it.
  auto watcher = std::make_shared<int>(0);
  Interface::push_display_watcher(watcher);
  frame(*enemy->footer);
  EXPECT_TRUE(gauge_shown(*enemy->footer));
  watcher.reset();
  frame(*enemy->footer);
  EXPECT_FALSE(gauge_shown(*enemy->footer));
  EXPECT_TRUE(gauge_shown(*valet->footer));
  // All footers of the core share one switch.
  EXPECT_EQ(enemy->footer->input, valet->footer->input);
}

TEST_F(footer_test_t, AChangedSizeUpdatesTheTextWidgetItHas) {
  settings::MainSettingValues().Set("BtlTextVisible", 1);
  auto valet = unit(2, 7);
  valet->set_footer_hp(50.0, 100.0, 0);  // the valet's number, small
  frame(*valet->footer);
  // Keeping the old widget alive makes the later comparison sound: a new widget could not be given
  // the same address while this reference holds it.
  const std::shared_ptr<widget::font_text_t> made = valet->footer->text_drawer()->widget;
  ASSERT_TRUE(made);
  valet->footer->set_text(basic_string_t<char>::create("Ally"), false, 0xFFFFFFFFu);
  frame(*valet->footer);
  EXPECT_EQ(valet->footer->text_drawer()->widget, made);
  EXPECT_FALSE(valet->footer->text_drawer()->small);
  EXPECT_EQ(number(*valet->footer), "Ally");
}

// The twenty is hexadecimal: the mask value is 0x20, bit 5 counted from 0. The setting is on
// throughout, so the mask alone decides, and it is read again in each frame.
TEST_F(footer_test_t, KindTwoFollowsBitTwentyOfTheMarkerMask) {
  settings::MainSettingValues().Set("BtlTextVisible", 1);
  auto marked = unit(1, 2);
  marked->set_footer_hp(50.0, 100.0, 0);
  impl.marker_mask = 0;
  frame(*marked->footer);
  EXPECT_FALSE(gauge_shown(*marked->footer));
  impl.marker_mask = 0x20;
  frame(*marked->footer);
  EXPECT_TRUE(gauge_shown(*marked->footer));
  impl.marker_mask = 0x01;
  frame(*marked->footer);
  EXPECT_FALSE(gauge_shown(*marked->footer));
}

// All three kinds show their gauge with the display switch off, so a gauge that disappears here
// does so through the suppressor. Kind 6 is the control that must not react to it.
TEST_F(footer_test_t, TheSuppressorHidesKindsTwelveAndThirteenUntilReleased) {
  auto twelve = unit(1, 12);
  auto thirteen = unit(2, 13);
  auto valet = unit(3, 6);
  for (const auto& a : {twelve, thirteen, valet}) {
    a->set_footer_hp(50.0, 100.0, 0);
    frame(*a->footer);
    ASSERT_TRUE(gauge_shown(*a->footer));
  }
  auto suppressor = std::make_shared<int>(0);
  Interface::push_gauge_suppressor(impl, suppressor);
  for (const auto& a : {twelve, thirteen, valet}) frame(*a->footer);
  EXPECT_FALSE(gauge_shown(*twelve->footer));
  EXPECT_FALSE(gauge_shown(*thirteen->footer));
  EXPECT_TRUE(gauge_shown(*valet->footer));
  // A new value while suppressed stays hidden; the release brings it back at the new value.
  twelve->set_footer_hp(100.0, 100.0, 0);
  frame(*twelve->footer);
  EXPECT_FALSE(gauge_shown(*twelve->footer));
  suppressor.reset();
  frame(*twelve->footer);
  frame(*thirteen->footer);
  EXPECT_TRUE(gauge_shown(*twelve->footer));
  EXPECT_TRUE(gauge_shown(*thirteen->footer));

  // The interface's node pushes one when it runs.
  auto held = std::make_shared<int>(0);
  // The node is a temporary and runs within the push. Once it is gone, held is the last owner, so
  // its reset releases the gauges; a node kept in a local would go on hiding them.
  driver::push_into(impl.primary, ui.suppress_gauges(held));
  frame(*twelve->footer);
  EXPECT_FALSE(gauge_shown(*twelve->footer));
  held.reset();
  frame(*twelve->footer);
  ASSERT_TRUE(gauge_shown(*twelve->footer));

  // The node holds what it was given: a caller that lets go before the node runs still hides the
  // gauges, for as long as the node is kept.
  auto given = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = given;
  const auto node = ui.suppress_gauges(given);
  given.reset();
  EXPECT_FALSE(watch.expired());
  driver::push_into(impl.primary, node);
  frame(*twelve->footer);
  EXPECT_FALSE(gauge_shown(*twelve->footer));
}

TEST_F(footer_test_t, TheFooterStandsAtTheFeetAndHidesBehindTheCamera) {
  auto valet = unit(1, 6);
  auto enemy = unit(2, 1);
  settings::MainSettingValues().Set("BtlTextVisible", 1);
  valet->set_footer_hp(50.0, 100.0, 0);
  enemy->set_footer_hp(50.0, 100.0, 0);
  frame(*valet->footer);
  frame(*enemy->footer);
  // The footer's anchor lies 0.05 above the ground under the body. A projected depth between 0 and
  // 1 means that the point is in view, and the same depth then orders footers of equal priority.
  const D3DXVECTOR3 feet =
      camera().project({valet->figure().body().world_position().x, 0.05f, valet->figure().body().world_position().z});
  ASSERT_GT(feet.z, 0.0f);
  ASSERT_LT(feet.z, 1.0f);
  EXPECT_EQ(valet->footer->order().priority(), footer_t::draw_order);
  EXPECT_FLOAT_EQ(valet->footer->order().sub_order(), feet.z);
  ASSERT_TRUE(valet->footer->transform);
  EXPECT_FLOAT_EQ(valet->footer->transform->_41, std::nearbyint(feet.x));
  // The anchor is rounded to whole pixels before the offset by kind is added: 10 down for the
  // valet and 4 up for the enemy, which puts the two 14 pixels apart at the same feet.
  EXPECT_FLOAT_EQ(valet->footer->transform->_42, std::nearbyint(feet.y) + 10.0f);
  EXPECT_FLOAT_EQ(enemy->footer->transform->_42, std::nearbyint(feet.y) - 4.0f);
  EXPECT_EQ(valet->footer->opacity, valet->figure().body().alpha());

  look_away();
  const D3DXVECTOR3 behind = camera().project({0.0f, 0.05f, 0.0f});
  ASSERT_FALSE(behind.z > 0.0f && behind.z < 1.0f) << behind.z;
  frame(*valet->footer);
  EXPECT_EQ(valet->footer->opacity, 0.0);
}

TEST_F(footer_test_t, ObjectsShowTheirTextAndAMarkerKindChangeRemakesTheFooter) {
  auto object = unit(1, 3, kObject);
  object->set_footer_hp_or_text(basic_string_t<char>::create("Chest"), 50.0, 100.0, 0);
  ASSERT_TRUE(object->footer);
  EXPECT_FALSE(object->footer->hp_drawer());
  EXPECT_EQ(number(*object->footer), "Chest");
  object->set_footer_hp(50.0, 100.0, 0);  // an object's record shows no gauge
  EXPECT_FALSE(object->footer->hp_drawer());

  auto enemy = unit(2, 1);
  enemy->set_footer_hp(50.0, 100.0, 0);
  const footer_t* first = enemy->footer.get();
  enemy->set_footer_hp(60.0, 100.0, 0);
  EXPECT_EQ(enemy->footer.get(), first);
  // Changing the marker does nothing to the footer by itself; the next setter notices that the
  // kinds differ and makes a new one. The new footer starts without the old gauge, whereas the
  // same kind keeps its footer.
  enemy->marker.kind = 8;
  enemy->set_footer_text(basic_string_t<char>::create("Ally"));
  EXPECT_NE(enemy->footer.get(), first);
  EXPECT_EQ(enemy->footer->kind, 8);
  EXPECT_FALSE(enemy->footer->hp_drawer());
  EXPECT_EQ(number(*enemy->footer), "Ally");
}

// The first value stands at once. The second only sets a goal, so a frame without a step still
// shows 100, and the five seconds stepped afterwards are enough to end exactly on 10.
TEST_F(footer_test_t, TheGaugeRollsTowardANewPercent) {
  auto valet = unit(1, 6);
  valet->set_footer_hp(100.0, 100.0, 0);
  frame(*valet->footer);
  valet->set_footer_hp(10.0, 100.0, 0);
  frame(*valet->footer);
  EXPECT_EQ(valet->footer->hp_drawer()->gauge->value, 100.0);
  for (int i = 0; i < 100; ++i) step(0.05);
  frame(*valet->footer);
  EXPECT_EQ(valet->footer->hp_drawer()->gauge->value, 10.0);
}

// --- Status icons.

class conditions_test_t : public footer_test_t {
 protected:
  static std::int32_t shown(const Interface::conditions_t& icons) { return picture_of(*icons.icon); }
};

TEST_F(conditions_test_t, IconsAreSortedOnceAndCycleEveryHalfSecond) {
  auto a = unit(1, 1);
  a->apply_status({1302, 1301, 1302}, {});
  ASSERT_TRUE(a->conditions);
  Interface::conditions_t& icons = *a->conditions;
  EXPECT_EQ(icons.icons, (std::vector<std::int32_t>{1301, 1302}));
  EXPECT_EQ(shown(icons), 1301);
  // The steps end at 0.3, 0.6, 1.1, 1.35 and 1.6 s from the start, so the icon changes in those
  // that pass 0.5, 1.0 and 1.5 s.
  const struct {
    double dt;
    std::int32_t expected;
  } steps[] = {{0.3, 1301}, {0.3, 1302}, {0.5, 1301}, {0.25, 1301}, {0.25, 1302}};
  for (const auto& s : steps) {
    step(s.dt);
    EXPECT_EQ(shown(icons), s.expected) << s.dt;
  }

  // One icon never cycles, however long.
  auto b = unit(2, 1);
  b->apply_status({1303, 1303}, {});
  EXPECT_EQ(shown(*b->conditions), 1303);
  // The two equal ids become one icon, and its infinite timer can't be run down by any step.
  EXPECT_TRUE(std::isinf(b->conditions->timer));
  for (int i = 0; i < 20; ++i) step(0.5);
  EXPECT_EQ(shown(*b->conditions), 1303);
  // An empty list drops the icons.
  b->apply_status({}, {});
  EXPECT_FALSE(b->conditions);
}

TEST_F(conditions_test_t, AnUpdateKeepingTheShownIconDoesNotRestartTheCycle) {
  auto a = unit(1, 1);
  a->apply_status({1301, 1302}, {});
  // The reference is read after further updates, so an update with a non-empty list has to keep
  // this object. An empty list destroys it.
  Interface::conditions_t& icons = *a->conditions;
  step(0.3);
  a->apply_status({1301, 1302, 1304}, {});
  EXPECT_EQ(shown(icons), 1301);
  // 0.3 s of the half second are gone, and the longer list leaves the remaining 0.2 s alone
  // because 1301 is still in it.
  EXPECT_NEAR(icons.timer, 0.2, 1e-9);
  step(0.2);
  EXPECT_EQ(shown(icons), 1302);
  // A list without the shown icon shows the next at once; a single id shows that id at once.
  a->apply_status({1301, 1304}, {});
  // The next icon is the one that follows the lost 1302 in sorted order, which is 1304 and not the
  // first of the list.
  EXPECT_EQ(shown(icons), 1304);
  a->apply_status({1303}, {});
  EXPECT_EQ(shown(icons), 1303);
  EXPECT_TRUE(std::isinf(icons.timer));
}

TEST_F(conditions_test_t, IconsFollowTheFigureAndHideWhenItsTopIsBehindTheCamera) {
  auto a = unit(1, 1);
  a->apply_status({1301}, {});
  Interface::conditions_t& icons = *a->conditions;
  draw::context_t context;
  icons.prepare(context);
  const D3DXVECTOR3 s = a->figure().body().world_position();
  const D3DXVECTOR3 feet = camera().project(s);
  const D3DXVECTOR3 p2 = camera().project(s);
  const D3DXVECTOR3 p3 = camera().project(s + D3DXVECTOR3(5.0f, 0.0f, 0.0f));
  // The scale comes from how wide five world units look at the feet: 160 pixels give 160 / 128 /
  // 1.25 = 1. A figure farther off gets smaller icons, set closer to it, since the offsets are
  // multiplied by k as well.
  const float k = std::fabs(p3.x - p2.x) * 0.0078125f / 1.25f;
  const float c = a->extent().y * a->record().height() * a->scale_ratio;
  EXPECT_EQ(icons.order().priority(), Interface::conditions_t::draw_order);
  ASSERT_TRUE(icons.transform);
  EXPECT_FLOAT_EQ(icons.transform->_11, k);
  EXPECT_FLOAT_EQ(icons.transform->_41, std::nearbyint(feet.x) + 50.0f * k);
  EXPECT_NEAR(icons.transform->_42, std::nearbyint(feet.y) - 22.5f * k * c, 1e-3);
  EXPECT_EQ(icons.icon->alpha, a->figure().body().alpha());

  look_away();
  // What counts is the top of the figure, at its scaled height c, and not the feet as for the
  // footer. Hiding sets the icon's alpha to 0 and leaves the widget in place.
  const D3DXVECTOR3 top = camera().project(s + D3DXVECTOR3(0.0f, c, 0.0f));
  ASSERT_FALSE(top.z > 0.0f && top.z < 1.0f) << top.z;
  icons.prepare(context);
  EXPECT_EQ(icons.icon->alpha, 0.0);
}

}  // namespace
