// The scenario's Live2D layers are models of the Live2D runtime, whose objects take their memory
// from it: the runtime runs for the whole of the scenario's tests.
#include <gtest/gtest.h>

#include "live2d/live2d.h"

namespace {

class live2d_runtime_t : public ::testing::Environment {
 public:
  void SetUp() override { live2d::Live2D::init(); }
  void TearDown() override { live2d::Live2D::dispose(); }
};

[[maybe_unused]] ::testing::Environment* const runtime = ::testing::AddGlobalTestEnvironment(new live2d_runtime_t);

}  // namespace
