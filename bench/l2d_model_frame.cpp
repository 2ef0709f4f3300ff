// A frame of eight sample characters on a device that draws nothing: each plays a motion through
// its motion queue, swings its hair, updates its model context (deformers and meshes) and draws
// with a mask (the clipped irises). The parameters change every frame, so nothing is skipped.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/motion/live2d_motion.h"
#include "live2d/motion/motion_queue.h"
#include "live2d/physics/physics_hair.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compiles the model source to the binary form in memory; a source that does not parse gives an
// empty vector, and the parser's message is dropped.
std::vector<std::uint8_t> SampleData() {
  l2dc::model_t model;
  std::string error;
  if (!l2dc::parse_model_source(ReadText(SORVANE_SOURCE_DIR "/content/model/sample/sample.l2d"), model, error))
    return {};
  return l2dc::write_model(model);
}

// The model is a raw pointer that the benchmark deletes by hand, while the queue and the hair go
// with their owners.
struct Character {
  live2d::Live2DModelD3D* model = nullptr;
  std::unique_ptr<live2d::MotionQueueManager> queue;
  std::unique_ptr<live2d::PhysicsHair> hair;
};

void BM_EightSampleModelsUpdateAndDraw(benchmark::State& state) {
  live2d::Live2D::init(nullptr);
  D3DApplication app;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 256;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  app.CreateDevice(d3d9::MakeNullBackend(), pp);
  IDirect3DTexture9* mask = nullptr;
  IDirect3DSurface9* surface = nullptr;
  IDirect3DTexture9* texture = nullptr;
  // Direct3D 9 takes render targets only in the default pool. GetSurfaceLevel then adds a
  // reference of its own, so the surface needs a Release besides the texture's.
  app.device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mask, nullptr);
  mask->GetSurfaceLevel(0, &surface);
  app.device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  // These setters are static: one device and one mask target serve all eight models.
  live2d::Live2DModelD3D::setDevice(app.device);
  live2d::Live2DModelD3D::setMaskTexture(mask);
  live2d::Live2DModelD3D::setMaskSurface(surface);
  const std::vector<std::uint8_t> bytes = SampleData();
  const std::string idle = ReadText(SORVANE_SOURCE_DIR "/content/model/sample/motion/idle.mtn");
  std::vector<Character> characters(8);
  for (Character& c : characters) {
    c.model = live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
    if (!c.model) {
      state.SkipWithError("the sample did not load");
      return;
    }
    c.model->setTexture(0, texture);
    c.queue = std::make_unique<live2d::MotionQueueManager>();
    auto* motion = live2d::Live2DMotion::loadMotion(idle.data(), static_cast<int>(idle.size()));
    motion->loop = true;
    c.queue->startMotion(motion, true);
    c.hair = std::make_unique<live2d::PhysicsHair>();
    // The hair takes the two head angles as inputs and writes its swing to PARAM_HAIR_FRONT.
    c.hair->addSrcParam(live2d::PhysicsSrc::kRootX, "PARAM_ANGLE_X", 0.005f, 1);
    c.hair->addSrcParam(live2d::PhysicsSrc::kGravityAngle, "PARAM_ANGLE_Z", 1, 1);
    c.hair->addTargetParam(live2d::PhysicsTarget::kAngle, "PARAM_HAIR_FRONT", 0.02f, 1);
  }
  // Simulated milliseconds: the first frame runs at 1033, the next at 1066, however long a frame
  // really takes, so each repetition plays the same sequence of times.
  std::int64_t now = 1000;
  for (auto _ : state) {
    now += 33;
    live2d::setUserTime(now);
    for (Character& c : characters) {
      // The order matters: the motion sets the parameters, the hair reads the angles among them
      // and adds its own, update() turns the result into meshes, and draw() shows them.
      c.queue->updateParam(*c.model);
      c.hair->update(*c.model, now);
      c.model->update();
      c.model->draw();
    }
  }
  // The models go before the texture and mask they draw with are released.
  for (Character& c : characters) {
    c.queue.reset();
    c.hair.reset();
    delete c.model;
  }
  texture->Release();
  surface->Release();
  mask->Release();
  live2d::setUserTime(-1);
  live2d::Live2D::dispose();
}
// One iteration is a frame of all eight characters, so the reported time is not per model.
BENCHMARK(BM_EightSampleModelsUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
