// The battle actor over its btActor record: the record's names read within their fields, the
// motion names, the figure's facing and footprint, auras through status updates, record changes,
// scale, alpha and fades, the residuum, the interface's actor registry and a carried figure.
#include <cmath>
#include <cstring>
#include <limits>

#include "actor_fixture.h"
#include "actor_registry_fixture.h"
#include "battle/interface/actor_turn.h"
#include "battle/interface/hug.h"
#include "battle/interface/motion_names.h"
#include "data/data_fixture.h"
#include "interface_fixture.h"
#include "puppet_fixture.h"

namespace {

using namespace sorvane;
using Interface::actor_t;
using Interface::unit_actor_init_t;

using actor_test::kAuras;
using actor_test::kFreeTurn;
using actor_test::kNan;
using actor_test::kNanWidth;
using actor_test::kOther;
using actor_test::kRecord;
using actor_test::kStartMotion;

// Derives from the shared registry fixture without adding anything, so the TEST_F cases below are
// reported under a suite name of their own.
class battle_actor_test_t : public actor_test::registry_test_t {};

// The name field is the 24 bytes from offset 12 and the start motion the 12 bytes from offset 36.
// With no zero in either, a read that looked for a terminator would run on into the next field.
TEST(ActorRecord, NamesFillingTheirFieldsStayInsideThem) {
  actor_test::record_bytes_t bytes = actor_test::actor_bytes();
  std::memset(&bytes[12], 'm', 24);
  std::memset(&bytes[36], 's', 12);
  std::memset(&bytes[48], 'x', 8);  // no zero after the start motion either
  const data::actor_record_t record(bytes.data());
  EXPECT_EQ(record.name(), std::string(24, 'm'));
  EXPECT_EQ(record.start_motion(), std::string(12, 's'));
  // The length is given as 6 so that the zero inside the literal is copied too; the read must stop
  // there and leave out "zz". The record was made before this write, so it has to read the buffer
  // in place.
  std::memcpy(&bytes[36], "run\0zz", 6);
  EXPECT_EQ(record.start_motion(), "run");
}

TEST(ActorMotionNames, NumbersNameTheirMotions) {
  // Numbers 3 and 7 share one name, so a name does not lead back to a single number. 0, 9 and -1
  // give an empty name rather than an error.
  const std::pair<int, const char*> cases[] = {{0, ""},    {1, "STAND"}, {3, "DAMAGE"}, {7, "DAMAGE"},
                                               {8, "RUN"}, {9, ""},      {-1, ""}};
  for (const auto& [number, name] : cases) EXPECT_EQ(Interface::motion_name(number).str(), name) << number;
}

TEST_F(battle_actor_test_t, FacingFollowsDirectionAndFreeTurn) {
  // Direction 8 keeps the figure's own yaw (0), or exactly the free turn.
  EXPECT_FLOAT_EQ(add(1, kRecord, {0, 0}, 8)->facing, 0.0f);
  // Direction 2 is a quarter turn: 2 * 2 * pi / 8 = pi / 2.
  EXPECT_FLOAT_EQ(add(2, kRecord, {0, 0}, 2)->facing, 2 * 2 * std::numbers::pi_v<float> * 0.125f);

  // The actor stream and the local copy start from the same state, so the test can foretell each
  // draw. Seeding comes after the two plain actors, so whatever they do cannot shift the sequence.
  Interface::actor_turn_stream().set_state(0x123456789ULL);
  Xorshift::xorshift_t<64> copy(0x123456789ULL);
  // The cast cuts off the fraction: a draw of 0.5 gives 6.5, then 6, and so k = 0. Draws from 0 up
  // to but not including 1 cover -6 to 6.
  const int k = static_cast<int>(copy.next_unit() * 13.0) - 6;
  // In degrees this is k * 10 + 270, so the free turn lies between 210 and 330.
  const float turn = static_cast<float>(k) * 0.17453292f + 4.712389f;
  const auto free = add(3, kFreeTurn, {0, 0}, 8);
  EXPECT_FLOAT_EQ(free->turn_offset, turn);
  EXPECT_FLOAT_EQ(free->facing, turn);
  // The second free-turning actor takes the next draw, so this line must follow the first draw
  // from the copy. Its direction is then added to the turn: pi / 2 for direction 2.
  const int k2 = static_cast<int>(copy.next_unit() * 13.0) - 6;
  const auto facing = add(4, kFreeTurn, {0, 0}, 2);
  EXPECT_FLOAT_EQ(facing->facing, static_cast<float>(k2) * 0.17453292f + 4.712389f + std::numbers::pi_v<float> / 2);
  EXPECT_GE(k, -6);
  EXPECT_LE(k, 6);
}

TEST_F(battle_actor_test_t, TwoCellFootprintStandsAtItsCentre) {
  const auto one = add(1, kRecord, {3, 4});
  // The last argument is the footprint's size in cells. The centre of two cells lies 2.5 units
  // further along x and 2.5 back along z, while the base position stays that of the starting cell;
  // the figure is placed at the centre.
  const auto two = add(2, kRecord, {3, 4}, 4, 2);
  EXPECT_FLOAT_EQ(two->position().x - one->position().x, 2.5f);
  EXPECT_FLOAT_EQ(two->position().z - one->position().z, -2.5f);
  EXPECT_EQ(two->base_position(), one->base_position());
  EXPECT_EQ(two->figure().body().base_position, two->position());
}

TEST_F(battle_actor_test_t, StatusUpdatesKeepBirthAurasAndDropTheirOwn) {
  const auto actor = add(1, kAuras);
  ASSERT_TRUE(actor->auras[3]);
  // Kind 5 comes twice in one update and must end with the value 2.0, not 0.5.
  actor->apply_status({}, {{5, 0.5f}, {5, 2.0f}, {2, 1.0f}});
  ASSERT_TRUE(actor->auras[5]);
  EXPECT_FLOAT_EQ(actor->aura_values.at(5), 2.0f);
  // Kind 2 is in both updates and stays, kind 5 is missing from this one and goes. The non-empty
  // first list is what leaves the conditions set; the empty update further down clears them.
  actor->apply_status({7}, {{2, 1.0f}});
  EXPECT_TRUE(actor->auras[3]);   // from the record's flag
  EXPECT_FALSE(actor->auras[5]);  // an earlier update's kind
  EXPECT_TRUE(actor->auras[2]);
  ASSERT_TRUE(actor->conditions);
  actor->apply_status({}, {});
  EXPECT_FALSE(actor->conditions);
}

TEST_F(battle_actor_test_t, RecordChangeNeedsARecordAndKeepsAurasAndModifiers) {
  const auto actor = add(1);
  actor->set_aura(core, {4, 1.5f}, true);
  // The source is held in a variable to the end of the test, so that the record changes happen
  // while the alpha of 0.5 is in force.
  const auto faded = actor->alpha_source(0.5);
  puppet::puppet_t* before = actor->puppet.get();
  const std::int32_t marker_kind = actor->marker.kind;
  // An id without a record must leave everything as it was, the marker too, although a marker kind
  // of 5 is passed along.
  actor->change_record(2.0f, 0x7777, 5);
  EXPECT_EQ(actor->puppet.get(), before);
  EXPECT_EQ(actor->marker.kind, marker_kind);
  EXPECT_EQ(actor->current_record_id(), kRecord);

  // With a real record the puppet is replaced and the scale ratio becomes the first argument. The
  // marker kind passed is 0, and the old kind stays.
  actor->change_record(2.0f, kOther, 0);
  EXPECT_NE(actor->puppet.get(), before);
  EXPECT_EQ(actor->current_record_id(), kOther);
  EXPECT_EQ(actor->marker.kind, marker_kind);
  EXPECT_TRUE(actor->auras[4]);
  EXPECT_FALSE(actor->auras[1]);
  EXPECT_FLOAT_EQ(actor->scale_ratio, 2.0f);
  EXPECT_EQ(alphas(*actor), std::vector<double>{0.5});
  EXPECT_EQ(actor->figure().body().base_position, actor->position());
}

// A figure rebuilt for a record whose look its start motion picks (a floor item) plays that motion,
// as a figure made for the record does; without it only the shadow would show.
TEST_F(battle_actor_test_t, ARebuiltFigureStartsItsRecordsStartMotion) {
  puppet_test::fake_maker_t maker;
  maker.clips = {{"HERB", 1.0}};
  // Gives the name of the motion the figure's body is currently asked to play, or an empty string
  // when there is no request, as for a record without a start motion.
  const auto motion_of = [](const actor_t& actor) {
    const std::shared_ptr<puppet::implement_t::passive_t> request = actor.figure().body().current_request();
    return request ? request->name.str() : std::string();
  };
  const auto made = add(1, kStartMotion);
  EXPECT_EQ(motion_of(*made), "HERB");
  const auto plain = add(2);
  EXPECT_EQ(motion_of(*plain), "");
  // Both starting points are tried: a figure that already had the start motion and one that had
  // none.
  for (const auto& actor : {made, plain}) {
    actor->change_record(1.0f, kStartMotion, 0);
    EXPECT_EQ(motion_of(*actor), "HERB") << actor->id();
  }
}

// The old figure's start motion goes with it: record changes do not pile up handles, and what else
// the actor keeps among its start motions (an attachment) stays.
TEST_F(battle_actor_test_t, ARecordChangeLetsGoOfTheOldFiguresStartMotionOnly) {
  puppet_test::fake_maker_t maker;
  maker.clips = {{"HERB", 1.0}};
  const auto actor = add(1, kStartMotion);
  ASSERT_EQ(actor->start_motions.size(), 1u);
  // A weak pointer watches the first handle without keeping it alive; a shared one would make the
  // expiry check below fail.
  const std::weak_ptr<void> first = actor->start_motions.front();
  const auto attachment = std::make_shared<int>(7);
  actor->start_motions.push_back(attachment);
  // If old handles were kept, three changes would leave five entries: the first, the attachment
  // and three more. Two are expected, the attachment and the current figure's motion.
  for (int k = 0; k < 3; ++k) actor->change_record(1.0f, kStartMotion, 0);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(actor->start_motions.size(), 2u);
  actor->change_record(1.0f, kRecord, 0);
  ASSERT_EQ(actor->start_motions.size(), 1u) << "a record without a start motion keeps none";
  EXPECT_EQ(actor->start_motions.front(), attachment);
}

TEST_F(battle_actor_test_t, TimedAlphaFadesDownHoldsAndReturns) {
  const auto actor = add(1);
  actor->time_alpha(0.2, 1.0, 0.25, 0.25);
  // The whole course takes 1.0 s, fades included: down until 0.25, held until 0.75, back at 1.0.
  // Halfway down, at 0.125, the alpha is 1 - 0.8 / 2 = 0.6.
  const double expected[] = {0.6, 0.2, 0.2, 0.2, 0.2, 0.2, 0.6, 1.0};
  for (double e : expected) {
    step(0.125);
    ASSERT_EQ(alphas(*actor).size(), 1u);
    EXPECT_NEAR(alphas(*actor)[0], e, 1e-9);
  }
  // The source still counts at the moment it reaches 1.0 and is gone one step later.
  step(0.125);
  EXPECT_TRUE(alphas(*actor).empty());
}

TEST_F(battle_actor_test_t, ScaleAndFadeRunOverTime) {
  const auto actor = add(1);
  actor->scale(2.0f, 0.5);
  // Half of the 0.5 s has passed, so the scale stands midway between 1 and 2, at 1.5.
  step(0.25);
  EXPECT_FLOAT_EQ(actor->extent().y, 1.5f);
  step(0.25);
  EXPECT_FLOAT_EQ(actor->extent().x, 2.0f);

  actor->ignite(false, false);
  ASSERT_TRUE(actor->fade_value);
  // Four steps of 0.125 s carry the fade down to 0, where it stays in place until the opposite
  // call ends it.
  for (int i = 0; i < 4; ++i) step(0.125);
  EXPECT_DOUBLE_EQ(*actor->fade_value, 0.0);
  ASSERT_FALSE(actor->marker.hiders.empty());
  EXPECT_FALSE(actor->marker.hiders.back().expired()) << "the marker stays hidden while the fade lives";
  // With both flags true the fade ends at once: no step is run before the value and its alpha are
  // gone.
  actor->ignite(true, true);
  EXPECT_FALSE(actor->fade_value);
  EXPECT_TRUE(alphas(*actor).empty());
}

TEST_F(battle_actor_test_t, RegistryCachesErasesAndLeavesOneResiduum) {
  auto first = add(1, kRecord, {1, 1});
  add(2);
  // The newest actor stands first in the cache, and each of the two additions has raised the
  // revision by one.
  EXPECT_EQ(impl.actor_cache[0].id, 2);
  EXPECT_EQ(impl.actor_cache[1].id, 1);
  EXPECT_EQ(impl.actors_revision, 2);
  // Taken by value now, because the actor no longer exists when the residuum's position is
  // compared with it.
  const D3DXVECTOR3 where = first->position();

  // Unit 0 names no actor, so nothing is erased.
  impl.erase_actor(0);
  EXPECT_EQ(impl.actors.size(), 2u);
  impl.erase_actor(1);
  EXPECT_TRUE(alphas(*first) == std::vector<double>{0.0});  // vanishes while commands hold it
  for (const auto& entry : impl.actor_cache) EXPECT_NE(entry.id, 1);
  EXPECT_EQ(impl.find_informer(1), nullptr);  // still alive in this test's handle
  // Erasing takes the actor out of the registry, but the residuum appears when the last handle
  // goes. Until then the unit has no informer.
  first.reset();
  ASSERT_NE(impl.find_informer(1), nullptr);
  EXPECT_EQ(impl.find_informer(1)->position(), where);
  EXPECT_TRUE(std::isnan(impl.actor_position(1).x));

  // A second actor of the unit going leaves the first residuum as it was.
  add(1, kRecord, {7, 7});
  // The new actor's handle was not kept, so it goes right here, at another cell; the informer must
  // still report the first place.
  impl.erase_actor(1);
  EXPECT_EQ(impl.find_informer(1)->position(), where);
}

TEST_F(battle_actor_test_t, TopsAndPreloads) {
  add(1, kNanWidth);
  add(2);
  impl.find_actor(1)->scale(3.0f, 0.0);
  const D3DXVECTOR2 nan_top = ui.actor_top(1);
  EXPECT_FLOAT_EQ(nan_top.x, 5.0f);
  EXPECT_FLOAT_EQ(nan_top.y, 18.0f);
  EXPECT_FLOAT_EQ(ui.actor_top(2).x, 4.0f);
  // A unit without an actor answers with the zero point.
  EXPECT_EQ(ui.actor_top(9), D3DXVECTOR2(0.0f, 0.0f));
  EXPECT_FALSE(add(0));
  EXPECT_FALSE(add(5, 0x7777));

  const auto one = impl.preload_record(kOther);
  // The second preload of a record must hand back the same figure. It waits 1000 units below the
  // ground with alpha 0, so it is not seen.
  const auto two = impl.preload_record(kOther);
  ASSERT_TRUE(one.figure);
  EXPECT_EQ(one.figure, two.figure);
  EXPECT_EQ(one.figure->body().base_position, D3DXVECTOR3(0.0f, -1000.0f, 0.0f));
  EXPECT_DOUBLE_EQ(*one.alpha, 0.0);
  EXPECT_FALSE(impl.preload_record(0x7777).figure);
}

TEST_F(battle_actor_test_t, CarriedFigureRidesBesideItsCarrier) {
  struct case_t {
    horizontal_t<int> carried_cell;
    int carrier_size;
    float z_shift;
    float radius;
  };
  // Behind (the carried figure came from -z, |d| >= 100 degrees) and in front of its carrier.
  const case_t cases[] = {{{5, 6}, 1, -0.75f, 1.5f}, {{5, 4}, 1, 0.75f, 1.5f}, {{5, 4}, 2, 0.75f, 4.0f}};
  // Unit numbers run on through the cases, so each case gets two new actors.
  gameid::UNIT_ID unit = 1;
  for (const case_t& c : cases) {
    const auto carrier = add(unit++, kRecord, {5, 5}, 4, c.carrier_size);
    const auto carried = add(unit++, kRecord, c.carried_cell);
    carried->begin_hug(*carrier, true);
    ASSERT_TRUE(carried->is_carried());
    // No step is run after the hug begins: with true as its second argument the figure is in its
    // carried place at the first prepare.
    impl.figures.prepare_all();
    const D3DXVECTOR3 at = carried->figure().body().base_position;
    const D3DXVECTOR3 centre = carrier->position();
    const float dx = at.x - centre.x;
    // The shift along z is taken out first; what remains must lie on a circle of the given radius
    // around the carrier's centre, which for size 2 is the centre of both cells.
    const float dz = at.z - centre.z - c.z_shift;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), c.radius, 1e-4) << c.carried_cell.y;
    carried->end_hug();
    // Lets the return hop run out before the next case starts.
    step(0.5);
    impl.figures.prepare_all();
    step(0.1);
  }
}

TEST_F(battle_actor_test_t, HugStartsOnceAndReturnsInAHop) {
  const auto carrier = add(1, kRecord, {5, 5});
  const auto carried = add(2, kRecord, {5, 3});
  carried->begin_hug(*carrier, false);
  step(0.2);
  auto hug = carried->hug.lock();
  // A second call during a running hug must neither replace it nor restart its clock: the elapsed
  // time stays at 0.2.
  carried->begin_hug(*carrier, false);
  EXPECT_EQ(carried->hug.lock(), hug);
  EXPECT_DOUBLE_EQ(hug->elapsed, 0.2);
  step(0.2);
  impl.figures.prepare_all();
  EXPECT_EQ(hug->state, actor_t::hug_t::held);

  carried->end_hug();
  // The hop back takes more than 0.15 s and is over by 0.3 s, so the two steps show the leaving
  // state and then the done state.
  step(0.15);
  impl.figures.prepare_all();
  EXPECT_EQ(hug->state, actor_t::hug_t::leaving);
  step(0.15);
  impl.figures.prepare_all();
  EXPECT_EQ(hug->state, actor_t::hug_t::done);
  step(0.01);
  // The actor holds its hug weakly, so this test's own handle must go before the actor can count
  // as no longer carried.
  hug.reset();
  EXPECT_FALSE(carried->is_carried());
  EXPECT_EQ(carried->figure().body().base_position, carried->position());
  EXPECT_FLOAT_EQ(carried->figure().body().figure().direction, carried->facing);
}

}  // namespace
