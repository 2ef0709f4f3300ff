// The six scene script functions, filled when the effect runtime starts.
#include "effect/scene_particles.h"
#include "script/bindings/script_operations.h"

// Each script function forwards to one scene function and keeps no state. The lambdas take doubles
// and narrow them where the scene function wants floats.
void FillSceneScriptOperations() {
  using sorvane::script::FillScriptOperation;
  FillScriptOperation("_SceneRelease", [] { SceneRelease(); });
  // Drops the int from SceneExec, so the script function returns nothing.
  FillScriptOperation("_SceneExec", [](bool prewarm) { SceneExec(prewarm); });
  // Only speed and size are narrowed; rate stays a double, as the settings store it. A null
  // texture is passed on, since SceneSetInfo picks the default picture for it.
  FillScriptOperation("_SceneSetInfo",
                      [](std::int32_t kind, double speed, double size, double rate, const char* texture) {
                        SceneSetInfo(kind, static_cast<float>(speed), static_cast<float>(size), rate, texture);
                      });
  FillScriptOperation("_SceneSetArea", scene_set_area);
  FillScriptOperation("_SceneSetCamera", [](double duration, double yaw, double pitch, double roll) {
    SceneSetCamera(duration, static_cast<float>(yaw), static_cast<float>(pitch), static_cast<float>(roll));
  });
  FillScriptOperation("_SceneSetFov", scene_set_fov);
}
