// Scene particles: ambient flakes, fireflies, embers or rain that scenario scenes and the title fill
// the screen with. One effect, CSceneMgr, owns a pool of billboard particles, emits new ones at a rate
// around the application's look-at point, advances them and draws them under its own camera and
// projection, so they do not depend on the scene's 3D set-up. It runs under the scenario's mask, so it
// keeps moving while the scenario screen restricts the run mask to that bit. Scripts steer it through
// the settings, the scene camera and the field of view below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"

class D3DTexture;

// What the next particles look like; the defaults until a script sets them.
struct scene_settings_t {
  int kind = 4;  // 0 flakes, 1 fireflies, 2 embers, 3 rain; any other value emits nothing
  float speed = 0.0f;
  float size = 0.0f;
  double rate = 0.0;
  std::string texture;  // effect picture of the particles
  float half_width = 0.0f;
  float top = 0.0f;
  float half_depth = 0.0f;
  float bottom = 0.0f;
};

// The scene camera turns from one set of angles (yaw, pitch, roll, radians) to another over a duration.
struct scene_camera_t {
  float from[3] = {0, 0, 0};
  float to[3] = {0, 0, 0};
  double duration = 0.0;
  double elapsed = 0.0;
};

scene_settings_t& scene_settings();
scene_camera_t& scene_camera();
// The scene's vertical field of view in radians; 0 means 60°.
float& scene_fov();

class CSceneMgr : public CEffect {
 public:
  // The program's one manager: registered on layer 5 under the scenario's masks and stored as the
  // current one.
  CSceneMgr();
  // Deletes every particle, releases the texture and forgets the manager.
  ~CSceneMgr() override;

  // (Re)loads the settings' texture and switches the particles on; with prewarm, advances the scene
  // so that it starts full (150, 50, 150 or 10 steps of 0.1 s for kinds 0 to 3).
  void Start(bool prewarm);
  // Moves the camera, emits at the settings' rate and advances every particle.
  bool Update(double dt) override;
  // The live particles under the scene camera and projection; the application's matrices are put back.
  bool Draw() override;

  // The current manager, or null.
  static CSceneMgr* Current();

  D3DTexture* texture = nullptr;       // one counted reference
  std::vector<CBillboard*> particles;  // owned; a dead one (flag 1 clear) is rebuilt by the next emission
  bool active = false;
  bool visible = false;
  std::uint64_t emissions = 0;  // particles emitted since construction

 private:
  void emit();
  void draw_particles();

  // The dead particles (or empty entries) by index, in order, as the last advance found them; an
  // emission rebuilds the first one not yet taken, so it never searches, and a full pool refuses at
  // once until an advance finds a particle dead.
  std::vector<std::size_t> dead_;
  std::size_t next_dead_ = 0;
  bool budget_said_ = false;  // whether the log has said the budget was reached
};

// The sway of flakes and embers: base + (A − base)·ease(t / life) + a·(cos φ·cos ωt, sin ωt,
// sin φ·cos ωt) with A the end point and B = (ω, a, φ).
bool SceneSwayTrack(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                    const void* b);

// Creates the manager when there is none, then starts it. Always 0.
int SceneExec(bool prewarm);
// The first call of this or of scene_set_area in the program's life starts from the reset settings
// (SceneResetInfo). Stores kind, speed, size and rate; kinds 0 to 3 reset the area; the texture is the given name, or
// "firefly" for kind 1 and "ball_02" for the others when the name is null, empty or starts with '*'.
void SceneSetInfo(int kind, float speed, float size, double rate, const char* texture);
// The default settings.
void SceneResetInfo();
// Turns the camera to the angles (degrees) over the duration, from the previous target; at once for 0.
void SceneSetCamera(double duration, float yaw, float pitch, float roll);
// The emission box: half width = half depth = width, top and bottom (after the reset of a first
// touch, as SceneSetInfo).
void scene_set_area(float width, float top, float bottom);
// The field of view from degrees (0: 60°).
void scene_set_fov(float degrees);
// Deletes the manager when there is one.
void SceneRelease();
// Fills the six scene script functions.
void FillSceneScriptOperations();
