// Actor auras: which orb rings each kind spawns, how often and how large, the pause while the
// figure is nearly invisible, the slots by kind, the resident effect of the twinkle aura, and the
// hover of floating actors.
#include <cmath>
#include <numbers>

#include "actor_registry_fixture.h"
#include "battle/interface/auras.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/ground_fire.h"
#include "effect/effect.h"
#include "effect/recording_effect_runtime.h"

namespace {

using namespace sorvane;
using Interface::actor_t;

constexpr double kStep = 1.0 / 64.0;  // exact in binary, so the countdowns add up exactly
constexpr float kAmplitude = 2.0f;
constexpr int kResidentEffect = 500;

data_test::record_t singly_row(std::int32_t key, float scale, float scale_factor, std::int32_t effect = 0) {
  const float nan = actor_test::kNan;
  data_test::record_t r(32, key);
  r.set<std::int32_t>(4, effect).set<float>(8, nan).set<float>(12, scale).set<float>(16, nan);
  r.set<float>(20, scale_factor).set<float>(24, 0.0f);
  return r;
}

// A resident effect that tells what the aura does to it.
class resident_double_t final : public CEffect {
 public:
  explicit resident_double_t(bool* gone) : CEffect(0, 0.0), gone_(gone) {}
  ~resident_double_t() override { *gone_ = true; }
  void SetPosition(const D3DXVECTOR3* p) override { position = *p; }
  void SetParam(std::uint32_t v) override { param = v; }
  void SetParam3(std::uint32_t v) override { param3 = v; }
  bool Update(double dt) override {
    updates.push_back(dt);
    return keep_going;
  }
  D3DXVECTOR3 position{0, 0, 0};
  std::uint32_t param = 0;
  std::uint32_t param3 = 0;
  std::vector<double> updates;
  bool keep_going = true;

 private:
  bool* gone_;
};

class actor_auras_test_t : public actor_test::registry_test_t {
 protected:
  // Kinds 1, 2, 5 and 7 have entries (absolute scales and factors of the figure width); 3 and 6
  // have none, so their anchors take the figure width. Entry 37 is put by the tests that want it.
  std::vector<data_test::record_t> singly_rows{
      singly_row(32, 3.5f, actor_test::kNan), singly_row(35, actor_test::kNan, 0.5f),
      singly_row(38, 1.75f, actor_test::kNan), singly_row(40, actor_test::kNan, 2.0f)};
  actor_auras_test_t() { put_table("btSingly", 32, singly_rows); }
  // The registered effects the tests leave running (the web's delayed cue) go with the test.
  ~actor_auras_test_t() override { runtime.delete_left_effects(); }

  // One running sub-step after the figures' frame preparation, as the battle's frame does.
  void frame(double dt) {
    for (const auto& [id, actor] : impl.actors) actor->figure().body().prepare_draw();
    step(dt);
  }
  std::vector<effect_test::effect_call_t> rings() const {
    std::vector<effect_test::effect_call_t> out;
    for (const auto& call : runtime.calls)
      if (call.what.rfind("orb_ring", 0) == 0) out.push_back(call);
    return out;
  }

  effect_test::recording_effect_runtime_t runtime;
};

TEST_F(actor_auras_test_t, EachKindSpawnsItsRingsAtItsPeriod) {
  struct case_t {
    int kind;
    const char* what;
    double period;
    float factor;  // the anchor's size factor: the entry's scale, or the width 4 × its factor
    float orbs;    // the orb size; 0: the radius
    int colour;
    float z_shift;
  };
  const case_t cases[] = {
      {1, "orb_ring_blue_double", 0.1, 3.5f, 0.7f, 0, 0.0f},  {2, "orb_ring_blue", 0.1, 2.0f, 1.2f, 0, 0.0f},
      {3, "orb_ring_blue_double", 0.1, 4.0f, 0.7f, 0, -1.0f}, {5, "orb_ring_red", 0.075, 1.75f, 1.2f, 0, 0.0f},
      {6, "orb_ring_colored", 0.3, 4.0f, 0.0f, 4, 0.0f},      {7, "orb_ring_colored", 0.3, 8.0f, 0.0f, 1, 0.0f},
  };
  gameid::UNIT_ID unit = 10;
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.kind);
    std::shared_ptr<actor_t> actor = add(++unit, actor_test::kRecord, {unit, 2});
    runtime.calls.clear();
    actor->set_aura(core, {c.kind, kAmplitude}, true);
    EXPECT_EQ(actor->aura_parameter, kAmplitude);
    frame(kStep);  // the first running step spawns at once
    ASSERT_EQ(rings().size(), 1u);
    const auto ring = rings()[0];
    const puppet::implement_t& body = actor->figure().body();
    const float radius = kAmplitude * body.drawn_scale_x() * c.factor / 1.75f;
    EXPECT_EQ(ring.what, c.what);
    EXPECT_FLOAT_EQ(ring.size, radius);
    EXPECT_FLOAT_EQ(ring.extra, c.orbs == 0.0f ? radius : c.orbs);
    EXPECT_EQ(ring.number, c.colour);
    EXPECT_EQ(ring.position, body.world_position() + D3DXVECTOR3(0.0f, 0.0f, c.z_shift));
    // The next spawn comes once the period has run down, one at most per step.
    const int steps = static_cast<int>(std::ceil(c.period / kStep));
    for (int i = 1; i < steps; ++i) frame(kStep);
    EXPECT_EQ(rings().size(), 1u);
    frame(kStep);
    EXPECT_EQ(rings().size(), 2u);
    frame(1.0);
    EXPECT_EQ(rings().size(), 3u);
    actor->set_aura(core, {c.kind, kAmplitude}, false);
  }
}

// The interface's change carries the rules' pair: the rate sizes the ring of the standing aura.
TEST_F(actor_auras_test_t, AChangeThroughTheInterfaceSizesTheRingsByItsParameter) {
  std::shared_ptr<actor_t> actor = add(5);
  for (const float rate : {1.0f, 2.5f}) {
    SCOPED_TRACE(rate);
    runtime.calls.clear();
    run(ui.change_aura(5, {2, rate}, true));
    EXPECT_EQ(actor->aura_parameter, rate);
    frame(kStep);
    ASSERT_FALSE(rings().empty());
    // Kind 2's anchor: the figure width 4 × its entry's factor 0.5.
    EXPECT_FLOAT_EQ(rings()[0].size, rate * actor->figure().body().drawn_scale_x() * 2.0f / 1.75f);
  }
  run(ui.change_aura(5, {2, 2.5f}, false));
  EXPECT_FALSE(actor->auras[2]);
}

TEST_F(actor_auras_test_t, ANearlyInvisibleFigurePausesTheRings) {
  std::shared_ptr<actor_t> actor = add(5);
  std::shared_ptr<double> alpha = actor->alpha_source(0.25);
  actor->set_aura(core, {1, kAmplitude}, true);
  for (int i = 0; i < 20; ++i) frame(kStep);
  EXPECT_TRUE(rings().empty());
  // Visible again: the rings resume once the period that the last try began has run down.
  *alpha = 0.26;
  frame(0.1);
  EXPECT_EQ(rings().size(), 1u);
}

TEST_F(actor_auras_test_t, SlotsByKind) {
  std::shared_ptr<actor_t> actor = add(5);
  actor->set_aura(core, {6, 1.0f}, true);
  const std::weak_ptr<Interface::base_aura_t> first = actor->auras[6];
  actor->set_aura(core, {6, kAmplitude}, true);
  EXPECT_TRUE(first.expired());
  using kind6_t = Interface::pulse2_aura_t<4, 39>;
  EXPECT_TRUE(std::dynamic_pointer_cast<kind6_t>(actor->auras[6]));
  frame(kStep);
  EXPECT_EQ(rings().size(), 1u);

  for (int kind : {1, 3, 4}) actor->set_aura(core, {kind, 1.0f}, true);
  actor->set_aura(core, {1, 1.0f}, false);
  EXPECT_FALSE(actor->auras[1]);
  EXPECT_TRUE(std::dynamic_pointer_cast<Interface::smoke2_aura_t>(actor->auras[3]));
  EXPECT_TRUE(std::dynamic_pointer_cast<Interface::twinkle_aura_t>(actor->auras[4]));
  // Kind 0 empties its slot; kinds beyond 7 change nothing.
  actor->set_aura(core, {8, 1.0f}, true);
  actor->set_aura(core, {-1, 1.0f}, true);
  EXPECT_TRUE(actor->auras[3]);
}

TEST_F(actor_auras_test_t, ARemovedActorsAuraNeverSpawnsAgain) {
  std::shared_ptr<actor_t> actor = add(5);
  actor->set_aura(core, {1, kAmplitude}, true);
  auto aura = std::dynamic_pointer_cast<Interface::pulse_aura_t>(actor->auras[1]);
  actor.reset();
  impl.erase_actor(5);
  frame(kStep);
  EXPECT_TRUE(rings().empty());
  EXPECT_TRUE(std::isinf(aura->countdown));
  frame(100.0);
  EXPECT_TRUE(rings().empty());
}

TEST_F(actor_auras_test_t, WithoutEntry37TheTwinkleShowsNothing) {
  std::shared_ptr<actor_t> actor = add(5);
  actor->set_aura(core, {4, kAmplitude}, true);
  for (int i = 0; i < 5; ++i) frame(kStep);
  EXPECT_TRUE(actor->auras[4]);
  EXPECT_TRUE(runtime.commands.empty());
}

TEST_F(actor_auras_test_t, TheTwinkleKeepsItsResidentEffectAtTheFigure) {
  singly_rows.push_back(singly_row(37, actor_test::kNan, 1.0f, kResidentEffect));
  put_table("btSingly", 32, singly_rows);
  std::shared_ptr<actor_t> actor = add(5, actor_test::kRecord, {3, 3});
  actor->figure().body().prepare_draw();
  bool gone = false;
  auto* resident = new resident_double_t(&gone);
  runtime.made[kResidentEffect] = resident;
  actor->set_aura(core, {4, kAmplitude}, true);
  ASSERT_EQ(runtime.commands.size(), 1u);
  const puppet::implement_t& body = actor->figure().body();
  const float size = kAmplitude * body.drawn_scale_x() * 4.0f / 1.75f;
  EXPECT_EQ(runtime.commands[0].id, kResidentEffect);
  EXPECT_EQ(runtime.commands[0].position, body.world_position());
  EXPECT_FLOAT_EQ(runtime.commands[0].scale, size);
  EXPECT_EQ(resident->param3, 255u);

  // Unregistered, the aura advances it itself, following the figure and its alpha.
  std::shared_ptr<double> alpha = actor->alpha_source(0.5);
  frame(kStep);
  EXPECT_EQ(resident->updates, std::vector<double>{kStep});
  EXPECT_EQ(resident->time, kStep);
  EXPECT_EQ(resident->param3, 127u);
  EXPECT_EQ(resident->position, body.world_position());
  EXPECT_FLOAT_EQ(std::bit_cast<float>(resident->param), size);
  // Nearly invisible: only the alpha changes.
  *alpha = 0.1;
  resident->position = {0, 0, 0};
  frame(kStep);
  EXPECT_EQ(resident->param3, 25u);
  EXPECT_EQ(resident->position, D3DXVECTOR3(0, 0, 0));
  // An update that reports the end destroys it.
  resident->keep_going = false;
  frame(kStep);
  EXPECT_TRUE(gone);
}

TEST_F(actor_auras_test_t, ARegisteredResidentEffectIsKeptUntilTheRegistryLetsItGo) {
  singly_rows.push_back(singly_row(37, 1.0f, actor_test::kNan, kResidentEffect));
  put_table("btSingly", 32, singly_rows);
  std::shared_ptr<actor_t> actor = add(5);
  bool gone = false;
  auto* resident = new resident_double_t(&gone);
  resident->Register(1);
  runtime.made[kResidentEffect] = resident;
  actor->set_aura(core, {4, kAmplitude}, true);
  EXPECT_NE(resident->flags & CEffect::kOwnerKept, 0u);
  frame(kStep);
  EXPECT_TRUE(resident->updates.empty());  // the registry updates it
  EXPECT_FALSE(gone);
  runtime.registered.erase(resident);  // it ended in the registry
  frame(kStep);
  EXPECT_TRUE(gone);
}

TEST_F(actor_auras_test_t, TheCataloguesPersistentEffectsEndWhenTheFigureFadesOut) {
  singly_rows.push_back(singly_row(37, 1.0f, actor_test::kNan, kResidentEffect));
  put_table("btSingly", 32, singly_rows);
  const D3DXVECTOR3 at(0, 0, 0);
  // The ground fire is not registered: the aura runs it, and deletes it when the figure's alpha is 0.
  {
    std::shared_ptr<actor_t> actor = add(5);
    auto* fire = dynamic_cast<efEffect::CGroundFire*>(SpawnEffect282(at, 1.0f));
    ASSERT_TRUE(fire);
    runtime.made[kResidentEffect] = fire;
    std::shared_ptr<double> alpha = actor->alpha_source(1.0);
    actor->set_aura(core, {4, kAmplitude}, true);
    auto aura = std::dynamic_pointer_cast<Interface::resident_aura_t>(actor->auras[4]);
    ASSERT_TRUE(aura && aura->effect.get() == fire);
    const double before = fire->time;
    frame(kStep);
    EXPECT_EQ(fire->time, before + kStep);
    EXPECT_FALSE(fire->ended);
    *alpha = 0.0;
    frame(kStep);
    EXPECT_FALSE(aura->effect);
  }
  // The web trap and the flower light are registered: opacity 0 ends them in the registry (the web
  // after its half-second fade), and the aura lets them go once the registry has.
  for (CEffect* (*make)(float, const D3DXVECTOR3&) : {efEffect::NewCSetTrap, efEffect::NewCFlowerLight}) {
    std::shared_ptr<actor_t> actor = add(5);
    CEffect* kept = make(1.0f, at);
    ASSERT_TRUE(kept);
    runtime.made[kResidentEffect] = kept;
    std::shared_ptr<double> alpha = actor->alpha_source(1.0);
    actor->set_aura(core, {4, kAmplitude}, true);
    auto aura = std::dynamic_pointer_cast<Interface::resident_aura_t>(actor->auras[4]);
    ASSERT_TRUE(aura && aura->registered);
    frame(kStep);
    EXPECT_TRUE(kept->Update(kStep));  // as the registry runs it
    *alpha = 0.0;
    frame(kStep);
    double ran = 0.0;
    while (kept->Update(0.125) && ran < 5.0) ran += 0.125;
    EXPECT_EQ(ran, make == efEffect::NewCSetTrap ? 0.375 : 0.0);
    EXPECT_TRUE(aura->effect);
    runtime.registered.erase(kept);  // the registry lets it go
    frame(kStep);
    EXPECT_FALSE(aura->effect);
  }
}

TEST_F(actor_auras_test_t, DroppingTheTwinkleDestroysItsEffect) {
  singly_rows.push_back(singly_row(37, 1.0f, actor_test::kNan, kResidentEffect));
  put_table("btSingly", 32, singly_rows);
  std::shared_ptr<actor_t> actor = add(5);
  bool gone = false;
  runtime.made[kResidentEffect] = new resident_double_t(&gone);
  actor->set_aura(core, {4, kAmplitude}, true);
  actor->set_aura(core, {4, kAmplitude}, false);
  EXPECT_TRUE(gone);
}

TEST_F(actor_auras_test_t, AFloatingActorHovers) {
  std::shared_ptr<actor_t> actor = add(5);
  const float ground = actor->position().y;
  actor->set_floating(core, true);
  frame(0.001);
  EXPECT_NEAR(actor->position().y - ground, 0.1f, 1e-5f);
  frame(std::numbers::pi - 0.001);
  EXPECT_NEAR(actor->position().y - ground, 2.1f, 1e-5f);
  EXPECT_NEAR(actor->figure().body().base_position.y - ground, 2.1f, 1e-5f);
  actor->set_floating(core, false);
  frame(1.0);
  EXPECT_NEAR(actor->position().y - ground, 2.1f, 1e-5f);
}

}  // namespace
