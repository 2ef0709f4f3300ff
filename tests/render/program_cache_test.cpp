// The fixed-function programs on a real driver: programs specialised for their state build on
// first use and are kept, and the general program (the costliest to compile) is never built while
// every specialised one builds.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/gl_loader.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/program_key.h"
#include "render/gl_window.h"

namespace {

render_test::gl_window_t window;

class ProgramCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window.open(64, 64); }
  static void TearDownTestSuite() { window.close(); }
};

TEST_F(ProgramCacheTest, SpecialisedProgramsBuildWithoutTheGeneralOne) {
  D3DApplication app;
  IDirect3DDevice9* device = nullptr;
  ASSERT_TRUE(window.attach_device(app, false, &device));
  gl::Functions f;
  const char* missing = nullptr;
  ASSERT_TRUE(f.Load([](const char* name) { return SDL_GL_GetProcAddress(name); }, &missing)) << missing;
  // Pipelines of separable programs where the context runs them, linked programs everywhere.
  const bool pipelines = f.separate_stages;
  for (bool separate : {pipelines, false}) {
    SCOPED_TRACE(separate ? "pipelines" : "linked programs");
    f.separate_stages = separate;
    gl::ProgramCache cache(f);
    EXPECT_EQ(cache.Size(), 0u);  // nothing is built before a draw asks
    gl::FixedFunctionBlock start{};
    std::string error;
    EXPECT_TRUE(cache.ProgramFor(gl::KeyOf(start), &error)) << error;
    EXPECT_EQ(cache.Size(), 1u);

    // A textured stage modulated by the diffuse colour, then the same state again.
    gl::FixedFunctionBlock textured{};
    textured.color_op[0].v[0] = 4;  // modulate
    textured.color_op[0].v[1] = 2;  // texture
    textured.color_op[0].v[2] = 0;  // diffuse
    textured.color_op[1].v[0] = 1;  // stage 1 off
    textured.alpha_op[0] = textured.color_op[0];
    const gl::FixedFunctionProgram program = cache.ProgramFor(gl::KeyOf(textured));
    EXPECT_TRUE(program);
    EXPECT_EQ(cache.ProgramFor(gl::KeyOf(textured)), program);
    EXPECT_EQ(cache.Size(), gl::KeyOf(textured) == gl::KeyOf(start) ? 1u : 2u);
    EXPECT_FALSE(cache.GeneralBuilt());
    if (separate) {
      // The same vertex stage: one vertex program serves both keys' pipelines.
      EXPECT_EQ(cache.VertexPrograms(), 1u);
      EXPECT_EQ(cache.ProgramFor(gl::KeyOf(start)).vertex, program.vertex);
      // Transformed, lit vertices need a vertex stage of their own.
      gl::FixedFunctionBlock lit = textured;
      lit.lighting = 1;
      EXPECT_NE(cache.ProgramFor(gl::KeyOf(lit)).vertex, program.vertex);
      EXPECT_EQ(cache.VertexPrograms(), 2u);
    } else {
      EXPECT_EQ(cache.VertexPrograms(), 0u);
      EXPECT_EQ(program.vertex, program.program);
    }
  }
  app.ReleaseDevice();
}

// The general program, the fallback of any key whose specialised program does not build, builds
// itself: it carries every code path the specialised ones leave out.
TEST_F(ProgramCacheTest, TheGeneralProgramBuilds) {
  gl::Functions f;
  const char* missing = nullptr;
  ASSERT_TRUE(f.Load([](const char* name) { return SDL_GL_GetProcAddress(name); }, &missing)) << missing;
  std::string error;
  const GLuint general = gl::BuildFixedFunctionProgram(f, std::string(), &error);
  EXPECT_NE(general, 0u) << error;
  if (general) f.DeleteProgram(general);
}

}  // namespace
