// The radar of the cockpit over a floor whose map textures are a counting stand-in: the modes and
// their cell sizes, the mask redrawn on leaving off, the marks of the actors (kind, shown flag,
// radar holds, snapping in both modes, blinking), the rings (limit, count reset, fade and growth)
// and the frozen radar of a won battle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/shell/screen_geometry.h"
#include "battle/actor_fixture.h"
#include "battle/counting_radar_textures.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/radar.h"
#include "battle/interface_fixture.h"
#include "stratum/grid.h"
#include "stratum/horizontal.h"
#include "stratum/stratum.h"

namespace {

using battle_test::counting_textures_t;
using sorvane::Interface::radar_t;

// The interface of a battle on a floor of width x height cells (a single room inside its rock).
class radar_test_t : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_rect_ = GameRect;
    saved_scale_ = ScreenScale;
    GameRect = RECT{0, 0, 1280, 720};
    ScreenScale = 1.0;
  }
  void TearDown() override {
    GameRect = saved_rect_;
    ScreenScale = saved_scale_;
  }

  void make_floor(int width, int height) {
    ASSERT_TRUE(floor.make_single_room_floor({width - 4, height - 5}, nullptr, nullptr, &textures));
    ui = std::make_unique<sorvane::Interface::battle_interface_t>(core, layer, scope, &floor);
  }
  sorvane::Interface::cockpit_t& cockpit() { return *ui->impl->cockpit; }
  radar_t& radar() { return *cockpit().make_radar(); }

  // A shown actor of the mark kind standing on the cell.
  std::shared_ptr<sorvane::Interface::actor_t> put_actor(gameid::UNIT_ID id, int kind,
                                                         sorvane::horizontal_t<int> cell) {
    auto actor = actor_test::make_actor(*ui->impl, id, sorvane::stratum::grid_to_world(cell));
    actor->marker.kind = kind;
    actor->marker.shown = 1;
    ui->impl->insert_actor(actor);
    return actor;
  }
  void step(double dt) {
    sorvane::advancer::step_t s;
    s.dt = dt;
    s.running_dt = dt;
    s.running = true;
    s.front = true;
    core.advancers().advance_all(s);
  }
  void draw() {
    sorvane::draw::context_t context;
    radar().draw(context);
  }

  counting_textures_t textures;
  sorvane::stratum::stratum_t floor;
  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  std::unique_ptr<sorvane::Interface::battle_interface_t> ui;
  RECT saved_rect_{};
  double saved_scale_ = 1.0;
};

TEST_F(radar_test_t, ModesGiveTheirCellSizes) {
  struct row_t {
    int width, height, mode;
    float cell;
  };
  const row_t rows[] = {
      {40, 30, 2, 5.0f},   // small
      {40, 30, 0, 5.0f},   // 0 counts as small
      {40, 30, 3, 8.0f},   // 13.5 capped to 8
      {90, 60, 3, 6.0f},   // 0.75 x 720 / 90
      {100, 20, 3, 5.0f},  // 5.4 rounds to 5
      {60, 60, 3, 8.0f},   // 9.0 capped to 8
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " mode " << row.mode);
    ui.reset();
    floor = sorvane::stratum::stratum_t();
    make_floor(row.width, row.height);
    cockpit().set_radar(row.mode);
    EXPECT_EQ(radar().cell_size, row.cell);
    EXPECT_EQ(radar().mode, row.mode == 0 ? 2 : row.mode);
  }
}

TEST_F(radar_test_t, LeavingOffRedrawsTheMaskOnce) {
  make_floor(40, 30);
  const int before = textures.mask_clears;
  EXPECT_EQ(radar().mode, radar_t::off);
  cockpit().set_radar(2);
  EXPECT_EQ(textures.mask_clears, before + 1);
  cockpit().set_radar(2);  // the same mode: nothing
  cockpit().set_radar(0);  // counts as the same
  cockpit().set_radar(3);  // small to large: no redraw
  cockpit().set_radar(2);
  EXPECT_EQ(textures.mask_clears, before + 1);
  cockpit().set_radar(1);  // off keeps the cell size
  EXPECT_EQ(radar().cell_size, 5.0f);
  cockpit().set_radar(3);
  EXPECT_EQ(textures.mask_clears, before + 2);
}

TEST_F(radar_test_t, TheMapIsDrawnTwiceInTheCornerOrCentredAndNothingWhenOff) {
  make_floor(40, 30);
  draw();
  EXPECT_EQ(textures.draws, 0);
  cockpit().set_radar(2);
  draw();
  EXPECT_EQ(textures.draws, 2);
  EXPECT_FLOAT_EQ(textures.last.left, 1280.0f - 200.0f);
  EXPECT_FLOAT_EQ(textures.last.bottom, 720.0f);
  cockpit().set_radar(3);
  draw();
  EXPECT_EQ(textures.draws, 4);
  EXPECT_FLOAT_EQ(textures.last.left, (1280.0f - 320.0f) / 2.0f);
  EXPECT_FLOAT_EQ(textures.last.top, (720.0f - 240.0f) / 2.0f);
}

TEST_F(radar_test_t, MarksAreSnappedInBothModes) {
  make_floor(40, 30);
  put_actor(1, 7, {10, 4});
  struct row_t {
    int mode;
    float left, top, right, bottom;
  };
  // Small: map at (1080, 570), cells of 5, half size 0.75 x 0.725 x 5; every edge rounded down.
  // Large: map at (480, 240), cells of 8, half size 4.35; lower edges down, upper edges up.
  const row_t rows[] = {{2, 1128.5f, 588.5f, 1134.5f, 594.5f}, {3, 558.5f, 270.5f, 568.5f, 280.5f}};
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.mode);
    cockpit().set_radar(row.mode);
    draw();
    ASSERT_EQ(radar().vertices.size(), 4u);
    const auto& v = radar().vertices;
    EXPECT_EQ(v[0].x, row.left);
    EXPECT_EQ(v[0].y, row.top);
    EXPECT_EQ(v[3].x, row.right);
    EXPECT_EQ(v[3].y, row.bottom);
    EXPECT_EQ(v[0].colour, 0xFFFF0000u);
    // Cell (1, 0) of the picture, corners top-left, top-right, bottom-left, bottom-right.
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[1].u, 1.0f);
    EXPECT_EQ(v[2].v, 0.5f);
    EXPECT_EQ(radar().indices, (std::vector<std::uint16_t>{0, 1, 3, 0, 2, 3}));
  }
}

TEST_F(radar_test_t, HiddenUnshownAndKindZeroActorsHaveNoMark) {
  make_floor(40, 30);
  cockpit().set_radar(2);
  auto shown = put_actor(1, 4, {5, 5});
  auto unshown = put_actor(2, 4, {6, 5});
  unshown->marker.shown = 0;
  put_actor(3, 0, {7, 5});
  auto held = put_actor(4, 4, {8, 5});
  auto token = std::make_shared<int>(0);
  held->marker.radar_holds.push_back(std::weak_ptr<int>(std::make_shared<int>(1)));  // expired
  held->marker.radar_holds.push_back(token);
  draw();
  EXPECT_EQ(radar().vertices.size(), 4u);
  token.reset();  // the hold's object dies: the mark returns
  draw();
  EXPECT_EQ(radar().vertices.size(), 8u);
  EXPECT_TRUE(held->marker.radar_holds.empty());
}

TEST_F(radar_test_t, ActorsAreSortedByKindWhenTheMapChanges) {
  make_floor(40, 30);
  cockpit().set_radar(2);
  put_actor(1, 12, {5, 5});
  put_actor(2, 2, {6, 5});
  put_actor(3, 7, {7, 5});
  draw();
  ASSERT_EQ(radar().vertices.size(), 12u);
  EXPECT_EQ(radar().vertices[0].colour, 0xFFFFC000u);
  EXPECT_EQ(radar().vertices[4].colour, 0xFFFF0000u);
  EXPECT_EQ(radar().vertices[8].colour, 0xFFFFFFFFu);
  // A kind changed without a new actor map: the order stays until the map changes.
  ui->impl->actors[2]->marker.kind = 12;
  draw();
  EXPECT_EQ(radar().vertices[0].colour, 0xFFFFFFFFu);
  ui->impl->insert_actor(ui->impl->actors[2]);
  draw();
  EXPECT_EQ(radar().vertices[0].colour, 0xFFFF0000u);
}

TEST_F(radar_test_t, KindThirteenBlinksAndSendsFourRingsUntilItsCountIsReset) {
  make_floor(40, 30);
  cockpit().set_radar(2);
  put_actor(1, 13, {5, 5});
  std::vector<int> sent;
  std::vector<std::size_t> live;
  for (int second = 0; second < 7; ++second) {
    draw();  // ticks: the timer starts at 10 s, then once a second
    sent.push_back(radar().ring_counts[13]);
    live.push_back(radar().rings.size());
    step(0.5);
    draw();  // no tick half-way
    sent.push_back(radar().ring_counts[13]);
    step(0.5);
  }
  EXPECT_EQ(sent, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4}));
  // Each ring goes after its second, as the next one comes.
  EXPECT_EQ(live, (std::vector<std::size_t>{1, 1, 1, 1, 0, 0, 0}));
  ui->clear_radar_entry()->start();
  EXPECT_EQ(radar().ring_counts[13], 0);
  draw();
  EXPECT_EQ(radar().rings.size(), 1u);

  // The blink follows |cos 3t| over the alpha byte.
  radar().blink_clock = 0.3;
  draw();
  const auto expected = static_cast<std::uint32_t>(std::trunc(255.0 * std::fabs(std::cos(0.9))));
  EXPECT_EQ(radar().vertices[0].colour, (expected << 24) | 0xFFFFFFu);
}

TEST_F(radar_test_t, RingsFadeGrowFollowTheirActorAndGoAfterOneSecond) {
  make_floor(40, 30);
  cockpit().set_radar(2);
  auto actor = put_actor(1, 8, {5, 5});  // unlimited rings
  draw();
  ASSERT_EQ(radar().rings.size(), 1u);
  step(0.5);
  radar().tick_timer = 0.0;  // no new ring in this pass
  draw();
  ASSERT_EQ(radar().vertices.size(), 8u);
  const radar_t::vertex_t& ring = radar().vertices[4];
  EXPECT_EQ(ring.colour, (152u << 24) | 0xFF0000u);  // 192 - 160 x 0.25
  EXPECT_EQ(ring.u, 0.0f);
  EXPECT_EQ(ring.v, 0.0f);
  // Half size 0.5 x 0.75 x (1.1 + 1.7) x 5 = 5.25 around (1080 + 27.5, 570 + 27.5), rounded down.
  EXPECT_EQ(ring.x, std::floor(1107.5f - 5.25f) - 0.5f);
  EXPECT_EQ(radar().vertices[7].x, std::floor(1107.5f + 5.25f) - 0.5f);

  // An actor without a position has no mark, and its ring stays where it was.
  const D3DXVECTOR3 last = radar().rings.front().position;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  actor->position_ = D3DXVECTOR3(nan, nan, nan);
  step(0.1);
  draw();
  ASSERT_EQ(radar().vertices.size(), 4u);
  EXPECT_EQ(radar().rings.front().position, last);
  EXPECT_FALSE(std::isnan(radar().vertices[0].x));

  // The actor dies: the ring stays where it last was, and goes once its second is over.
  ui->impl->actors.clear();
  ++ui->impl->actors_revision;
  actor.reset();
  step(0.15);
  draw();
  ASSERT_EQ(radar().vertices.size(), 4u);
  step(0.25);
  draw();
  EXPECT_TRUE(radar().rings.empty());
  EXPECT_TRUE(radar().vertices.empty());
}

TEST_F(radar_test_t, AFrozenRadarNeitherAdvancesNorDraws) {
  make_floor(40, 30);
  cockpit().set_radar(3);
  put_actor(1, 1, {5, 5});
  const std::shared_ptr<radar_t> kept = ui->radar();
  ASSERT_EQ(kept.get(), &radar());
  EXPECT_TRUE(kept->frozen);
  EXPECT_EQ(kept->mode, 3);
  const double timer = kept->tick_timer;
  step(1.0);
  EXPECT_EQ(kept->tick_timer, timer);
  draw();
  EXPECT_EQ(textures.draws, 0);
  EXPECT_TRUE(kept->vertices.empty());
}

TEST_F(radar_test_t, TheInterfaceMakesAnOffRadarWhenThereIsNone) {
  make_floor(40, 30);
  const std::shared_ptr<radar_t> kept = ui->radar();
  EXPECT_EQ(kept->mode, radar_t::off);
  EXPECT_TRUE(kept->frozen);
}

}  // namespace
