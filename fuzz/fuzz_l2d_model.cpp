// The program's Live2D model walking its settings file: the input is the settings file. The files
// it may name are served from memory (a small model as "m.moc", a motion "a.mtn", an expression
// "e.json", a physics file "p.json" and a pose "o.json"; every other name is missing). The model loads what the file
// names, plays each of its usual groups once through and as its base, sets its expressions, and runs for two seconds on
// the manager's clock with the gaze, lip sync and the memo asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "fuzz_l2d_framework.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/app/live2d_model.h"
#include "live2d/framework/platform_manager.h"
#include "live2d/settings/model_setting_json.h"

namespace {

class memory_files_t : public live2d::framework::IPlatformManager {
 public:
  unsigned char* load_bytes(const char* path, int* size) override {
    const auto found = files.find(path ? path : "");
    if (found == files.end()) return nullptr;
    auto* bytes = new unsigned char[found->second.size() + 1];
    std::memcpy(bytes, found->second.data(), found->second.size());
    *size = static_cast<int>(found->second.size());
    return bytes;
  }
  void release_bytes(unsigned char* bytes) override { delete[] bytes; }
  live2d::ALive2DModel* load_model(const char* path) override {
    int size = 0;
    unsigned char* bytes = load_bytes(path, &size);
    if (!bytes) return nullptr;
    live2d::ALive2DModel* made = live2d::Live2DModelD3D::loadModel(bytes, size);
    release_bytes(bytes);
    return made;
  }
  live2d::framework::L2DTextureDesc* load_texture(live2d::ALive2DModel*, int, const char*) override { return nullptr; }
  void log(const char*) override {}

  std::map<std::string, std::string> files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Live2DManager* manager = new Live2DManager();
  static memory_files_t* files = [] {
    fuzz_l2d::model();  // starts the runtime
    auto* made = new memory_files_t();
    l2dc::model_t source;
    source.canvas_width = source.canvas_height = 256;
    source.params = {{"PARAM_ANGLE_X", -30, 30, 0}, {"PARAM_MOUTH_OPEN_Y", 0, 1, 0}};
    const std::vector<std::uint8_t> moc = l2dc::write_model(source);
    made->files["f\\m.moc"] = std::string(moc.begin(), moc.end());
    made->files["f\\a.mtn"] = "$fps=10\nPARAM_ANGLE_X=0,10,0\nPARAM_MOUTH_OPEN_Y=0,1\n";
    made->files["f\\e.json"] = R"({"params": [{"id": "PARAM_ANGLE_X", "val": 5}]})";
    made->files["f\\p.json"] = R"({"physics_hair": [{"setup": {"length": 20, "regist": 0.5, "mass": 1},
        "src": [{"id": "PARAM_ANGLE_X", "ptype": "x", "scale": 0.1, "weight": 1}],
        "targets": [{"id": "PARAM_MOUTH_OPEN_Y", "ptype": "angle", "scale": 0.03, "weight": 1}]}]})";
    made->files["f\\o.json"] = R"({"parts_visible": [{"group": [{"id": "PARTS_A"}, {"id": "PARTS_B"}]}]})";
    return made;
  }();
  if (size > (1u << 20)) return 0;
  live2d::framework::set_platform_manager(files);
  live2d_init();
  files->files["f\\s.model.json"] = std::string(reinterpret_cast<const char*>(data), size);
  {
    CLive2DModel model;
    if (model.Load("f\\s.model.json", 1)) {
      ModelSettingJson& settings = *model.settings();
      for (const char* group : {"idle", "tap", ""}) {
        model.SetMotion(group, 1);
        model.SetMotion(group, 3);
        model.MotionMemo(group);
      }
      model.SetMotion("idle", 2);
      for (int i = 0; i <= settings.expression_count(); ++i) model.SetExpression(settings.expression_name(i));
      model.setDrag(1, -1);
      for (int frame = 0; frame < 60; ++frame) {
        model.set_lip_sync_value(static_cast<float>(frame % 3) / 2);
        live2d_advance(1.0 / 30);
      }
      float l = 0, t = 0, r = 0, b = 0;
      for (int i = 0; i <= settings.hit_area_count(); ++i)
        model.GetHitAreaRect(settings.hit_area_name(i).c_str(), &l, &t, &r, &b);
    }
  }
  (void)manager;
  return 0;
}
