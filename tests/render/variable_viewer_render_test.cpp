// The variable viewer drawn on a game-sized back buffer: a list longer than the screen shows the
// rows it is scrolled to and, on its title line, which of them they are; a list that fits has no
// such note.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/system/variable_viewer.h"
#include "adv/system/variable_viewer_draw.h"
#include "adv/system/variable_viewer_layout.h"
#include "adv/variables/script_variables.h"
#include "app/archive/archive_set.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "render/gl_window.h"
#include "support/golden.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::uint32_t kBackground = 0xFF808080u;

// "グローバル変数インデックス" in CP932: the line the list starts after.
constexpr const char* kHeading =
    "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58";

class VariableViewerRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(app_, false, &device));
    // The game's drawing states: the box and the glyphs blend over the scene.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetClientSize(kWidth, kHeight);
    char pattern[] = "/tmp/sorvane_viewer_render_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* sub : {"game", "user", "config"}) std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    sorvane::archive::Archives().Clear();
    ScriptVariables().clear();
  }
  void TearDown() override {
    TheVariableViewer().Close();
    ScriptVariables().clear();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
    app_.ReleaseDevice();
  }

  // Opens the viewer on a list of `count` variables Var000, Var001 ..., each holding ten times its
  // number.
  void OpenList(int count) {
    const std::string path = MakeFilePath(7, "%s", "_variable.esc");
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string text = std::string(kHeading) + "\r\n";
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Var%03d", i);
      text += std::string(name) + "\t// number " + std::to_string(i) + "\r\n";
      SetVar(name, i * 10);
    }
    std::ofstream(path, std::ios::binary) << text << "end\r\n";
    TheVariableViewer().Open();
  }

  // The screen with the viewer drawn over the grey.
  golden::image_t Draw() {
    app_.device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    app_.device->BeginScene();
    DrawVariableViewer();
    app_.device->EndScene();
    golden::image_t image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgba = render_test::read_back_buffer(app_.device);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }
  static golden::image_t Crop(const golden::image_t& image, const RECT& r) {
    return golden::crop(image, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  std::filesystem::path base_;
};

// One test: the viewer's font stays made for the device it was first drawn with.
TEST_F(VariableViewerRenderTest, ALongListShowsTheRowsItIsScrolledToAndWhichTheyAre) {
  OpenList(100);
  const VariableViewerLayout layout = LayOutVariableViewer(100, kWidth, kHeight);
  ASSERT_EQ(layout.shown, 30u);
  TheVariableViewer().scroll().To(100, 100, layout.shown);
  const golden::image_t end = Draw();
  // The last thirty rows, Var070 to Var099, under "rows 71-100 of 100".
  EXPECT_TRUE(golden::matches_golden(Crop(end, layout.box), "render/golden/variable_viewer_list_end.png"));
  // Around the box the screen is untouched.
  EXPECT_TRUE(golden::one_colour(golden::crop(end, 0, 0, kWidth, layout.box.top)));

  // A list that fits has nothing on its title line right of its name.
  TheVariableViewer().Close();
  OpenList(10);
  const VariableViewerLayout short_layout = LayOutVariableViewer(10, kWidth, kHeight);
  ASSERT_EQ(short_layout.shown, 10u);
  const RECT& box = short_layout.box;
  const golden::image_t fits = Draw();
  EXPECT_TRUE(golden::one_colour(golden::crop(fits, box.left + 200, box.top, box.right - box.left - 200, 18)));
  EXPECT_FALSE(golden::one_colour(golden::crop(fits, box.left, box.top, 200, 18)));  // "Value List"
}

}  // namespace
