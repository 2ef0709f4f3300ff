// Scene particle calls as scripts make them: any kind, speed, size, rate, area, camera and field of
// view (NaN, infinities, huge values), the manager started, released and restarted, and frames of
// any step updated and drawn on the null device. Nothing may crash, no update may add more than
// 1,024 particles, and no scene may hold more than its budget of live ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/scene_particle_budget.h"
#include "effect/scene_particles.h"

#include "fuzz_effect_env.h"

namespace {

using fuzz_effect::application;
using fuzz_effect::reader_t;

const char* texture_name(std::uint8_t pick) {
  static const char* const kNames[] = {nullptr, "", "*", "*snow", "firefly", "no_such_picture", "..\\..\\x"};
  return kNames[pick % (sizeof kNames / sizeof kNames[0])];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  SceneResetInfo();
  scene_camera() = scene_camera_t{};
  scene_fov() = 0.0f;
  reader_t in(data, size);
  for (int call = 0; call < 24 && !in.done(); ++call) {
    switch (in.next<std::uint8_t>() % 7) {
      case 0:
        SceneExec((in.next<std::uint8_t>() & 1) != 0);
        break;
      case 1: {
        const int kind = in.next<std::int32_t>();
        const float speed = in.next<float>(), particle_size = in.next<float>();
        const double rate = in.next<double>();
        SceneSetInfo(kind, speed, particle_size, rate, texture_name(in.next<std::uint8_t>()));
        break;
      }
      case 2: {
        const float width = in.next<float>(), top = in.next<float>();
        scene_set_area(width, top, in.next<float>());
        break;
      }
      case 3: {
        const double duration = in.next<double>();
        const float yaw = in.next<float>(), pitch = in.next<float>();
        SceneSetCamera(duration, yaw, pitch, in.next<float>());
        break;
      }
      case 4:
        scene_set_fov(in.next<float>());
        break;
      case 5:
        SceneRelease();
        break;
      default: {
        const double dt = in.next<double>();
        CSceneMgr* m = CSceneMgr::Current();
        const std::uint64_t before = m ? m->emissions : 0;
        {
          sorvane::effect::run_mask_scope_t scope(sorvane::effect::kScenarioMask);
          UpdateAllEffects(dt);
        }
        if (m && CSceneMgr::Current() == m && m->emissions - before > kMaxSceneEmissions) std::abort();
        if (m && CSceneMgr::Current() == m && m->particles.size() > kMaxSceneParticles) std::abort();
        DrawEffectLayer(5, 0xFFFFFFFFu);
        break;
      }
    }
  }
  ClearAllEffects();
  if (CSceneMgr::Current() || !sorvane::effect::registry().table.empty()) std::abort();
  return 0;
}
