/*
 * Runs one scene of drifting particles under a camera of its own. The script functions only store
 * settings, camera and field of view in function statics, which outlive the manager; SceneExec
 * creates or restarts the single manager that reads them. Each update emits first, filling the
 * slots found dead by the update before, and then ages the particles and lists the dead again.
 * Draw puts the scene's camera in place of the application's, writes the quads in batches and puts
 * everything back.
 */
#include "effect/scene_particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_view.h"
#include "effect/random_points.h"
#include "effect/scene_particle_budget.h"
#include "effect/toolkit_support.h"

using sorvane::effect::toolkit::u;
using sorvane::effect::toolkit::with_alpha;

namespace {

constexpr float kDegree = 0.017453292f;
constexpr float kSixtyDegrees = 1.0471976f;
constexpr float kPiThird = 1.0471976f;
constexpr float kPiSixth = 0.5235988f;
constexpr float kTwoPi = 6.28318548f;
constexpr double kPrewarmStep = 0.1;
constexpr std::size_t kQuads = 256;
// Must stay four times kQuads, since a full batch is drawn with the one shared index list.
constexpr int kBatchVertices = 1024;

CSceneMgr* g_current = nullptr;

// Emission interval of the kind at the rate; 0 (nothing) for other kinds.
double emission_interval(int kind, double rate) {
  switch (kind) {
    case 0:
    case 2:
      return 0.05 / rate;
    case 1:
      return 0.1 / rate;
    case 3:
      return 0.005 / rate;
    default:
      return 0.0;
  }
}

// At 0.1 s a step this is 15, 5, 15 and 1 seconds of scene time, run before the first frame shows.
int prewarm_steps(int kind) {
  constexpr int kSteps[] = {150, 50, 150, 10};
  return kind >= 0 && kind <= 3 ? kSteps[kind] : 0;
}

// A random alpha byte from `low` up to `low + span − 1` by the next raw word.
std::uint32_t random_alpha(std::uint32_t low, std::uint32_t span) {
  return low + sorvane::Xorshift::shared_next() % span;
}

// A particle built anew: what the emitter of its kind makes.
struct particle_plan_t {
  BillboardDesc desc;
  double life = 0.0;
  BillboardTrack position;
  BillboardTrack alpha;
};

// The order omega, amplitude, phi is the one SceneSwayTrack reads back. Slower particles also sway
// more slowly, as omega is scaled by v / speed.
void sway(particle_plan_t* plan, const D3DXVECTOR3& end, float v, float speed, float amplitude) {
  const float omega = (u() * kPiThird + kPiSixth) * v / speed;
  const float phi = u() * kTwoPi;
  const float b[3] = {omega, amplitude, phi};
  plan->position.Set(SceneSwayTrack, ease_linear, end, 3, b);
}

// Each draw has its own statement, which keeps the order of the shared random stream fixed. The
// speed must not be 0, because the lives are divided by it; Update checks that before it emits.
particle_plan_t plan_particle(const scene_settings_t& s, const D3DXVECTOR3& look_at) {
  particle_plan_t plan;
  const float x = (2.0f * u() - 1.0f) * s.half_width;
  const float z = (2.0f * u() - 1.0f) * s.half_depth;
  const float height = s.top - s.bottom;
  D3DXVECTOR3 start(0, 0, 0);
  D3DXVECTOR2 size(0, 0);
  D3DCOLOR colour = 0;
  switch (s.kind) {
    case 0: {
      start = look_at + D3DXVECTOR3(x, s.top, z);
      const float v = (u() * 0.2f + 0.8f) * s.speed;
      // The whole path is covered within the life, so the particle really moves at about four
      // times v. With a height of 100 and a v of 10 the life is 100 / 10 · 0.25 = 2.5 s.
      plan.life = std::fabs(height / v) * 0.25f;
      const float w = (u() * 0.1f + 0.1f) * s.size;
      size = D3DXVECTOR2(w, w);
      colour = with_alpha(0xFFFFFF, random_alpha(102, 102));
      // The end lies below the bottom by the particle's width plus 1. Narrow particles sway wider:
      // for a size of 1, a width of 0.1 gives an amplitude of 1.25 and a width of 0.2 gives 0.625.
      sway(&plan, look_at + D3DXVECTOR3(x, s.bottom - (w + 1.0f), z), v, s.speed, s.size * s.size / (8.0f * w));
      break;
    }
    case 1: {
      start = look_at + D3DXVECTOR3(x, s.bottom + u() * height, z);
      const float v = (u() * 0.2f + 0.8f) * s.speed;
      // A faster particle lives for a shorter time, so the distance its starting velocity carries
      // it does not depend on the speed setting.
      plan.life = (2.0f * u() + 2.0f) / v;
      const float w = (u() * 0.3f + 0.3f) * s.size;
      size = D3DXVECTOR2(w, w);
      colour = with_alpha(0xFFFFFF, random_alpha(160, 95));
      const float ka = u() * 0.6f + 0.7f;
      D3DXVECTOR3 d1, d2;
      RandomUnitVector(&d1);
      const float kb = u() * 0.6f + 1.0f;
      RandomUnitVector(&d2);
      const D3DXVECTOR3 velocity = ka * d1 * s.speed, acceleration = kb * d2 * s.speed;
      plan.position.Set(tween_vec3_ballistic, ease_linear, velocity, 3, acceleration);
      const float attack = 0.3f, release = 0.7f;
      // Only this kind sets an alpha track; the others leave the plan's track empty.
      plan.alpha.Set(tween_float_attack_release, ease_linear, &attack, 1, &release);
      break;
    }
    case 2: {
      const float v = (u() * 0.2f + 0.8f) * s.speed;
      plan.life = std::fabs(height / v) * 0.1f;
      const float w = (u() * 0.2f + 0.2f) * s.size;
      const float h = (u() * 0.4f + 1.3f) * w;
      size = D3DXVECTOR2(w, h);
      // Waits for the height, since the particle starts below the bottom by its own height plus 1
      // and rises from there.
      start = look_at + D3DXVECTOR3(x, s.bottom - (h + 1.0f), z);
      colour = with_alpha(0xC86428, random_alpha(128, 127));
      sway(&plan, look_at + D3DXVECTOR3(x, s.top, z), v, s.speed, s.size * s.size / (6.0f * w));
      break;
    }
    default: {
      start = look_at + D3DXVECTOR3(x, s.top, z);
      const float v = (u() * 0.2f + 0.8f) * s.speed;
      plan.life = std::fabs(height / v) * 0.01f;
      const float w = (u() * 0.025f + 0.025f) * s.size;
      // The streak's length is 40 to 80 times its width: for a size of 1, from 0.025 · 40 = 1 up
      // to 0.05 · 80 = 4.
      const float h = (u() * 40.0f + 40.0f) * w;
      size = D3DXVECTOR2(w, h);
      colour = with_alpha(0x6464C8, random_alpha(102, 102));
      const D3DXVECTOR3 end = look_at + D3DXVECTOR3(x, s.bottom - (h + 1.0f), z);
      plan.position.Set(tween_vec3, ease_linear, end, 3, nullptr);
      break;
    }
  }
  InitBillboardDesc(&plan.desc, start, size, colour, BillboardRect{}, 0.0f);
  return plan;
}

// Rebuilds a particle in place from its plan, alive.
void rebuild(CBillboard* p, const particle_plan_t& plan) {
  // Overwrites whatever an earlier life left in a reused slot: age, overrun mask, every track and
  // all flags. A track left in place would go on driving the new particle.
  p->base = p->current = plan.desc;
  p->life = plan.life;
  p->base_alpha = static_cast<float>(plan.desc.colour >> 24) / 255.0f;
  p->age = 0.0;
  p->overrun_mask = 0;
  for (BillboardTrack& t : p->tracks) t = BillboardTrack{};
  p->tracks[kTrackPosition] = plan.position;
  p->tracks[kTrackAlpha] = plan.alpha;
  // Serves as the alive mark here: Update clears it when the particle ends, and draw_particles
  // skips particles without it.
  p->flags = CBillboard::kRegistered;
}

// The index list of 256 quads, two triangles each, shared by every batch.
const std::array<std::uint16_t, 6 * kQuads>& quad_indices() {
  static const auto indices = [] {
    std::array<std::uint16_t, 6 * kQuads> out{};
    for (std::size_t i = 0; i < kQuads; ++i) {
      const auto base = static_cast<std::uint16_t>(4 * i);
      // Quad 1 gives 4, 5, 6 and 6, 5, 7: both triangles share the edge 5–6 and wind the same way.
      // The highest index is 1023, well within 16 bits.
      const std::uint16_t quad[6] = {base,
                                     static_cast<std::uint16_t>(base + 1),
                                     static_cast<std::uint16_t>(base + 2),
                                     static_cast<std::uint16_t>(base + 2),
                                     static_cast<std::uint16_t>(base + 1),
                                     static_cast<std::uint16_t>(base + 3)};
      std::copy(std::begin(quad), std::end(quad), out.begin() + static_cast<std::ptrdiff_t>(6 * i));
    }
    return out;
  }();
  return indices;
}

}  // namespace

// Emission reads these values for each particle, so a change reaches a running scene with its next
// particles. The texture is the exception: it is loaded only in Start.
scene_settings_t& scene_settings() {
  static scene_settings_t settings;
  return settings;
}

scene_camera_t& scene_camera() {
  static scene_camera_t camera;
  return camera;
}

// In radians; 0 means not set, and Draw then uses sixty degrees.
float& scene_fov() {
  static float fov = 0.0f;
  return fov;
}

// Adds a circling offset to the straight path. The circle stands upright in the plane of heading
// phi, and its radius is the amplitude at every moment. At t = 0 the offset is amplitude · (cos
// phi, 0, sin phi), so the particle begins beside its base point, not on it.
bool SceneSwayTrack(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                    const void* b) {
  const auto& from = *static_cast<const D3DXVECTOR3*>(base);
  const auto& to = *static_cast<const D3DXVECTOR3*>(a);
  const auto* wave = static_cast<const float*>(b);
  const float omega = wave[0], amplitude = wave[1], phi = wave[2];
  const float p = curve(t / duration);
  const auto wt = static_cast<float>(omega * t);
  *static_cast<D3DXVECTOR3*>(out) =
      from + (to - from) * p +
      amplitude * D3DXVECTOR3(std::cos(phi) * std::cos(wt), std::sin(wt), std::sin(phi) * std::cos(wt));
  return true;
}

CSceneMgr::CSceneMgr() : CEffect(5, 0.0, 1) {
  if (update_mask != 2) update_mask = sorvane::effect::kScenarioMask;
  draw_mask = sorvane::effect::kScenarioMask;
  g_current = this;
}

CSceneMgr::~CSceneMgr() {
  for (CBillboard* p : particles) delete p;
  if (texture) texture->Release();
  // A manager made later may have taken the place already; it must stay current when an older one
  // is deleted.
  if (g_current == this) g_current = nullptr;
}

CSceneMgr* CSceneMgr::Current() { return g_current; }

// Particles already alive are kept, and go on with the new texture. The old texture is released
// first, so a failed load leaves the scene untextured.
void CSceneMgr::Start(bool prewarm) {
  if (texture) texture->Release();
  texture = nullptr;
  const scene_settings_t& s = scene_settings();
  if (!s.texture.empty()) {
    const std::string path = MakeFilePath(20, "%s", s.texture.c_str());
    D3DTexture* loaded = nullptr;
    if (SUCCEEDED(LoadTexture(path.c_str(), &loaded))) texture = loaded;
  }
  // Must come before the prewarm steps, because Update returns at once while the manager is
  // inactive.
  active = visible = true;
  if (!prewarm) return;
  const int steps = prewarm_steps(s.kind);
  // Direct steps, past the registry: the manager's own time stays 0, so each step emits
  // trunc(0.1 / interval) particles.
  for (int i = 0; i < steps; ++i) Update(kPrewarmStep);
}

// Dead slots are used up before the list grows. The list never shrinks, so once no listed slot is
// left its size is the number held against the budget. A refused emission returns before the plan
// is made and takes no random numbers.
void CSceneMgr::emit() {
  const bool reuse = next_dead_ < dead_.size();
  if (!reuse && particles.size() >= kMaxSceneParticles) {
    if (!budget_said_)
      ErrorPrintf("scene particles: %zu live at once, the most a scene holds; the rate %g is not met",
                  kMaxSceneParticles, scene_settings().rate);
    budget_said_ = true;
    return;
  }
  ++emissions;
  // The plan is centred on the application's look_at at the moment of birth; older particles do
  // not follow when it moves.
  const particle_plan_t plan = plan_particle(scene_settings(), D3DApplication::Instance()->look_at);
  if (reuse) {
    CBillboard*& slot = particles[dead_[next_dead_++]];
    if (!slot) slot = new CBillboard(plan.life, plan.desc, 5);
    rebuild(slot, plan);
    return;
  }
  auto* p = new CBillboard(plan.life, plan.desc, 5);
  rebuild(p, plan);
  particles.push_back(p);
}

bool CSceneMgr::Update(double dt) {
  if (!active || dt == 0.0) return true;
  scene_camera_t& camera = scene_camera();
  camera.elapsed = std::min(camera.elapsed + dt, camera.duration);
  const scene_settings_t& s = scene_settings();
  // A speed of 0 makes every life endless (and a NaN one meaningless): such a kind emits nothing,
  // like a rate of 0.
  const bool moving = s.speed != 0.0f && !std::isnan(s.speed);
  if (moving && D3DApplication::Instance()) {
    // The cap bounds the work of one update when the rate is huge or the step long.
    const std::uint32_t n = std::min(CountEffectTicks(emission_interval(s.kind, s.rate), time, dt), kMaxSceneEmissions);
    for (std::uint32_t i = 0; i < n; ++i) emit();
  }
  // The advance lists the dead particles in order, for the emissions of the next update.
  dead_.clear();
  // Clearing comes after the emissions, which still need the old list; done earlier, no slot would
  // be reused and the list would grow to its limit.
  next_dead_ = 0;
  for (std::size_t i = 0; i < particles.size(); ++i) {
    CBillboard* p = particles[i];
    if (!p || !(p->flags & CBillboard::kRegistered)) {
      dead_.push_back(i);
      continue;
    }
    // Particles emitted just above are aged by this same step too.
    p->age += dt;
    if (!p->Update(dt)) {
      p->flags &= ~CBillboard::kRegistered;
      // The ended object is kept, not deleted, so that emit can rebuild it in place.
      dead_.push_back(i);
    }
  }
  return true;
}

// Relies on a particle writing four vertices or none, as the index list counts in fours. Four
// vertices make two triangles, hence pending / 2, and a flush at 1024 leaves room for the next
// quad.
void CSceneMgr::draw_particles() {
  D3DApplication* app = D3DApplication::Instance();
  static std::array<ScreenVertex, kBatchVertices> vertices;
  const auto& indices = quad_indices();
  UINT pending = 0;
  auto flush = [&] {
    if (pending == 0) return;
    app->device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, pending, pending / 2, indices.data(), D3DFMT_INDEX16,
                                        vertices.data(), sizeof(ScreenVertex));
    pending = 0;
  };
  for (CBillboard* p : particles) {
    if (!p || !(p->flags & CBillboard::kRegistered)) continue;
    pending += static_cast<UINT>(p->WriteVertices(&vertices[pending]));
    if (pending > kBatchVertices - 1) flush();
  }
  flush();
}

bool CSceneMgr::Draw() {
  D3DApplication* app = D3DApplication::Instance();
  if (!visible || !app || !app->device) return true;
  // Saved by value, because setting the scene's camera below replaces the application's.
  const D3DXMATRIX world = app->world, view = app->view, projection = app->projection;
  const D3DXVECTOR3 eye = app->eye, look_at = app->look_at, up = app->up;
  const float near_plane = app->near_plane, far_plane = app->far_plane;

  const scene_camera_t& camera = scene_camera();
  D3DXQUATERNION from, to, q;
  D3DXQuaternionRotationYawPitchRoll(&from, camera.from[0], camera.from[1], camera.from[2]);
  D3DXQuaternionRotationYawPitchRoll(&to, camera.to[0], camera.to[1], camera.to[2]);
  // A duration of 0 shows the target orientation at once and avoids dividing by zero.
  const double t = camera.duration == 0.0 ? 1.0 : camera.elapsed / camera.duration;
  D3DXQuaternionSlerp(&q, &from, &to, static_cast<float>(t));
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &q);
  // The rotation is read as a view matrix, which holds the camera's axes in its columns: the third
  // is the look direction, the second is up. With the eye at the origin, the direction is also the
  // point looked at.
  D3D_SetViewMatrix(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(m._13, m._23, m._33), D3DXVECTOR3(m._12, m._22, m._32));
  const auto& settings = sorvane::settings::MainSettingValues();
  const int width = settings.GetInt("ScreenWidth"), height = settings.GetInt("ScreenHeight");
  const float aspect =
      width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1280.0f / 720.0f;
  D3D_SetProjectionMatrix(scene_fov() == 0.0f ? kSixtyDegrees : scene_fov(), aspect, 1.0f, 2000.0f);
  // Has to follow the new matrices and precede the drawing, so that the effect view matches the
  // scene's camera.
  UpdateEffectView(&effect_view());
  RestoreEffectLights();
  app->device->SetFVF(kScreenVertexFvf);
  D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);

  draw_particles();

  // Both copies are put back, the application's fields and the device's transforms, and the effect
  // view is then rebuilt from them. Otherwise whatever draws next would still use the scene's
  // camera.
  app->world = world;
  app->view = view;
  app->projection = projection;
  app->eye = eye;
  app->look_at = look_at;
  app->up = up;
  app->near_plane = near_plane;
  app->far_plane = far_plane;
  app->device->SetTransform(D3DTS_WORLD, &world);
  app->device->SetTransform(D3DTS_VIEW, &view);
  app->device->SetTransform(D3DTS_PROJECTION, &projection);
  UpdateEffectView(&effect_view());
  RestoreEffectLights();
  return true;
}

int SceneExec(bool prewarm) {
  CSceneMgr* manager = CSceneMgr::Current();
  // The constructor stores the new manager as the current one, which is how SceneRelease finds it.
  if (!manager) manager = new CSceneMgr();
  manager->Start(prewarm);
  return 0;
}

namespace {

// The particle settings start from the reset values when a script first touches them, once in the
// program's life; later calls change only what they set.
void reset_scene_settings_once() {
  static bool touched = false;
  if (std::exchange(touched, true)) return;
  SceneResetInfo();
}

}  // namespace

void SceneSetInfo(int kind, float speed, float size, double rate, const char* texture) {
  reset_scene_settings_once();
  scene_settings_t& s = scene_settings();
  s.kind = kind;
  s.speed = speed;
  s.size = size;
  s.rate = rate;
  if (kind >= 0 && kind <= 3) {
    // Choosing a known kind resets the area, so scene_set_area has to be called after this
    // function to have an effect.
    s.half_width = s.half_depth = 50.0f;
    s.top = kind == 1 ? 20.0f : 50.0f;
    s.bottom = kind == 1 ? -20.0f : -50.0f;
  }
  if (!texture || !*texture || *texture == '*')
    s.texture = kind == 1 ? "firefly" : "ball_02";
  else
    s.texture = texture;
}

void SceneResetInfo() { scene_settings() = scene_settings_t{}; }

// A move starts from the previous target, even if that was not yet reached. After a call with
// duration 0 and yaw 0, a call with duration 2 and yaw 90 turns through 45 degrees in its first
// second.
void SceneSetCamera(double duration, float yaw, float pitch, float roll) {
  scene_camera_t& c = scene_camera();
  const float angles[3] = {yaw * kDegree, pitch * kDegree, roll * kDegree};
  for (int i = 0; i < 3; ++i) {
    c.from[i] = duration != 0.0 ? c.to[i] : angles[i];
    c.to[i] = angles[i];
  }
  c.duration = duration;
  c.elapsed = 0.0;
}

void scene_set_area(float width, float top, float bottom) {
  reset_scene_settings_once();
  scene_settings_t& s = scene_settings();
  // The width is measured from the centre to the edge: 50 spreads particles over 100 units in both
  // x and z.
  s.half_width = s.half_depth = width;
  s.top = top;
  s.bottom = bottom;
}

void scene_set_fov(float degrees) { scene_fov() = degrees * kDegree; }

// Deleting null does nothing, so this may be called without a scene. Settings, camera and field of
// view stay for the next SceneExec.
void SceneRelease() { delete CSceneMgr::Current(); }
