// The six effect-test script functions: start, steer and release the effect-test scene, bring it
// to the top of the process stack and capture the screen under it as a layer.
#include "adv/layers/layer_capture.h"
#include "field/effect_test.h"
#include "script/bindings/script_operations.h"

namespace tolvenn {

void FillEffectTestOperations() {
  using sorvane::script::FillScriptOperation;
  FillScriptOperation("EFFTEST_SetEnable", [](bool enable) {
    if (CGameProc* p = CurrentEffectTest()) p->update_enabled = p->draw_enabled = enable ? 1 : 0;
  });
  FillScriptOperation("EFFTEST_Release", [] { ReleaseEffectTest(); });
  FillScriptOperation("EFFTEST_Create",
                      [](const char* field, const char* actor) { return StartEffectTest(field, actor); });
  FillScriptOperation("_EFFTEST_AddObject", [](const char* mesh, float x, float y, float z, float sx, float sy,
                                               float sz, float pitch, float yaw, float roll) {
    CGameProc* p = CurrentEffectTest();
    auto* scene = p ? dynamic_cast<CEffTest*>(p->scene()) : nullptr;
    return scene != nullptr && scene->AddFieldMesh(mesh, x, y, z, sx, sy, sz, pitch, yaw, roll);
  });
  // Without a test process there is nothing to capture: no layer is made.
  FillScriptOperation("EFFTEST_Capture", [] {
    CGameProc* p = CurrentEffectTest();
    if (!p) return;
    p->Update(0.0);
    p->Draw();
    CaptureLayer("EffTest", nullptr, 1.0, 0);
  });
  FillScriptOperation("EFFTEST_Begin", [] {
    CGameProc* p = CurrentEffectTest();
    if (!p) return false;
    p->scene()->Hook();
    p->update_enabled = p->draw_enabled = 1;
    BringProcessToTop("EffTest");
    return true;
  });
}

}  // namespace tolvenn
