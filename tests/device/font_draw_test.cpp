// The drawing step and the icon sheets, on the device's null backend: quads become one triangle-list
// draw per texture for all offsets; LoadUserIcon/ReleaseUserIcon/GetUserIconInfo keep their values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "device/font/font_renderer.h"
#include "device/font/user_icon.h"
#include "font_test_support.h"
#include "platform/d3d9/null_backend.h"

using font_test::Cp932;

namespace {

// Draws text with D3DFont on a null-backend device and judges it by the backend's draw counts and
// the quads of the returned layout. SetUp goes in order: device, font, then a loader that makes
// sheet textures without reading files. LoadUserIcon sets a default sheet shared by all fonts,
// which a font's own user_icon overrides. Default sheet and loader are global state, so TearDown
// clears both before app_ is destroyed.
class FontDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 240;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    D3DFontDesc desc;
    desc.logfont.lfHeight = 20;
    desc.logfont.lfWeight = 400;
    desc.logfont.lfCharSet = 128;
    desc.logfont.lfQuality = 4;
    sorvane::font::SetFaceName(&desc.logfont, Cp932(u"ＭＳ ゴシック").c_str());
    ASSERT_EQ(CreateD3DFont(&font_, &desc, 0), S_OK);
    // Sheets come from this loader: a 64 × 32 texture named after the path; "missing" fails.
    SetUserIconTextureLoader([this](const std::string& path, int, int, UserIconTexture* out) {
      if (path == "missing") return false;
      IDirect3DTexture9* texture = nullptr;
      if (FAILED(app_.device->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))) return false;
      // The texture's one reference passes to owner, whose deleter releases it. The plain pointer
      // in texture is good only as long as some copy of owner lives.
      out->owner = std::shared_ptr<void>(texture, [](void* t) { static_cast<IDirect3DTexture9*>(t)->Release(); });
      out->texture = texture;
      out->name = path;
      out->image_width = out->texture_width = 64;
      out->image_height = out->texture_height = 32;
      return true;
    });
  }
  void TearDown() override {
    ReleaseUserIcon();
    // The loader captured this, so it must not outlive the fixture.
    SetUserIconTextureLoader(nullptr);
    if (font_ != nullptr) font_->Release();
  }
  const d3d9::BackendStats& Stats() { return app_.device->Backend().Stats(); }

  D3DApplication app_;
  D3DFont* font_ = nullptr;
};

TEST_F(FontDrawTest, OffsetsDrawInOneBatchPerTexture) {
  const std::string text = "ab" + Cp932(u"あ");
  const D3DXVECTOR2 offsets[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // Clears the counters so that nothing done during set-up is counted.
  app_.device->Backend().ResetStats();
  sorvane::font::TextLayout layout;
  ASSERT_EQ(D3DFont::Draw(10, 20, offsets, 8, text.data(), text.data() + text.size(), nullptr, font_, 0x900, 0xFF000000,
                          1, 1, &layout),
            D3D_OK);
  EXPECT_EQ(layout.quads.size(), 3u);
  EXPECT_EQ(Stats().draws, 1u) << "one glyph page, one draw";
  // Three quads at eight offsets with two triangles each make 48 triangles, all in the single
  // draw.
  EXPECT_EQ(Stats().primitives, 3u * 8u * 2u);
  DWORD fvf = 0;
  app_.device->GetFVF(&fvf);
  EXPECT_EQ(fvf, sorvane::font::kTextVertexFvf);
  // Texture stage 0 is put back as it was.
  DWORD alpha_op = 0;
  app_.device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alpha_op);
  // SELECTARG1 is Direct3D's default alpha operation for stage 0, so finding it here shows that
  // the draw undid its change.
  EXPECT_EQ(alpha_op, static_cast<DWORD>(D3DTOP_SELECTARG1));
}

TEST_F(FontDrawTest, VerticesSitHalfAPixelUpLeftAndTurnAboutThePivot) {
  sorvane::font::TextQuad quad;
  quad.left = 10, quad.top = 20, quad.right = 14, quad.bottom = 28;
  quad.src_left = 0, quad.src_top = 0, quad.src_right = 4, quad.src_bottom = 8;
  quad.colour = 0xFF123456;
  std::vector<sorvane::font::TextVertex> v;
  sorvane::font::AppendQuadVertices(quad, 100, 200, 0, 16, 16, &v);
  ASSERT_EQ(v.size(), 6u);
  // The position is quad plus origin less half a pixel: 10 + 100 - 0.5 = 109.5 and 20 + 200 - 0.5
  // = 219.5. Direct3D 9 needs that shift for texels to meet pixel centres. Vertex 5 is the bottom
  // right corner, with u = 4 / 16 and v = 8 / 16.
  EXPECT_FLOAT_EQ(v[0].x, 109.5f);
  EXPECT_FLOAT_EQ(v[0].y, 219.5f);
  EXPECT_FLOAT_EQ(v[5].x, 113.5f);
  EXPECT_FLOAT_EQ(v[5].u, 0.25f);
  EXPECT_FLOAT_EQ(v[5].v, 0.5f);
  EXPECT_EQ(v[0].colour, 0xFF123456u);
  // A half turn about the quad's centre swaps its corners.
  quad.angle = 3.14159265f;
  quad.pivot_x = 12, quad.pivot_y = 24;
  // Vertices are appended, so without this v[0] would still be the first quad's.
  v.clear();
  sorvane::font::AppendQuadVertices(quad, 0, 0, 0, 16, 16, &v);
  // The corner (10, 20) lies (-2, -4) from the pivot and turns to (14, 28); the half pixel comes
  // off afterwards. Shifting before the turn would give 14.5 and 28.5.
  EXPECT_NEAR(v[0].x, 13.5f, 1e-4);
  EXPECT_NEAR(v[0].y, 27.5f, 1e-4);
}

TEST_F(FontDrawTest, IconsDrawFromTheDefaultSheetAfterTheGlyphs) {
  ASSERT_TRUE(LoadUserIcon("icons", 16, 16, 8));
  const std::string text = "a{03}";
  app_.device->Backend().ResetStats();
  sorvane::font::TextLayout layout;
  ASSERT_EQ(D3DFont::Draw(0, 0, nullptr, 0, text.data(), text.data() + text.size(), nullptr, font_, 0, 0xFFFFFFFF, 1, 1,
                          &layout),
            D3D_OK);
  // Glyph page and icon sheet are different textures, hence two draws.
  EXPECT_EQ(Stats().draws, 2u);
  ASSERT_EQ(layout.quads.size(), 2u);
  EXPECT_EQ(layout.quads[1].page, sorvane::font::kIconPage);
  // Cell 3 of a row of 16-pixel cells starts at 3 * 16 = 48.
  EXPECT_FLOAT_EQ(layout.quads[1].src_left, 48);
  // The font's own sheet wins over the default one.
  font_->user_icon = MakeUserIconSheet("other", 32, 32);
  ASSERT_NE(font_->user_icon, nullptr);
  font_->DrawAt(0, 0, text.data(), text.data() + text.size());
  const D3DXVECTOR2 size = font_->GetTextSize(text.data(), text.data() + text.size());
  // Cell 3 is past the 2 × 1 cells of that sheet: its room (32) is kept, nothing is drawn.
  EXPECT_FLOAT_EQ(size.x, font_->Shared()->Advance(U'a') + 32);
}

TEST_F(FontDrawTest, UserIconValuesAndRelease) {
  // The stale name shows that the call clears it even when it returns false; the numbers then fall
  // back to 16.
  std::string name = "stale";
  int div_x = 0, div_y = 0, size = 0;
  EXPECT_FALSE(GetUserIconInfo(&name, &div_x, &div_y, &size));
  EXPECT_EQ(name, "");
  EXPECT_EQ((std::vector<int>{div_x, div_y, size}), (std::vector<int>{16, 16, 16}));

  ASSERT_TRUE(LoadUserIcon("icons", 24, 20, 6));
  EXPECT_TRUE(GetUserIconInfo(&name, &div_x, &div_y, &size));
  EXPECT_EQ(name, "icons");
  EXPECT_EQ((std::vector<int>{div_x, div_y, size}), (std::vector<int>{24, 20, 6}));

  // A failed load keeps the sheet there was.
  EXPECT_TRUE(LoadUserIcon("missing", 8, 8, 8));
  EXPECT_TRUE(GetUserIconInfo(&name, &div_x, &div_y, &size));
  EXPECT_EQ(name, "icons");
  EXPECT_EQ(div_x, 24);

  ReleaseUserIcon();
  EXPECT_FALSE(GetUserIconInfo(&name, &div_x, &div_y, &size));
  EXPECT_EQ((std::vector<int>{div_x, div_y, size}), (std::vector<int>{16, 16, 16}));
  EXPECT_EQ(DefaultUserIcon(), nullptr);

  // An empty path releases too, and reports no sheet.
  ASSERT_TRUE(LoadUserIcon("icons", 24, 20, 6));
  EXPECT_FALSE(LoadUserIcon("", 1, 2, 3));
  // The name pointer may be null when just the numbers are wanted.
  EXPECT_FALSE(GetUserIconInfo(nullptr, &div_x, &div_y, &size));
  EXPECT_EQ(size, 16);
}

TEST_F(FontDrawTest, SelectUserIconSharesOneSheetPerKey) {
  ASSERT_TRUE(LoadUserIcon("icons", 16, 16, 0));
  D3DFont* second = nullptr;
  D3DFontDesc desc;
  desc.logfont = font_->logfont;
  ASSERT_EQ(CreateD3DFont(&second, &desc, 0), S_OK);
  font_->SelectUserIcon(20);
  // Same sheet and same cell size give both fonts one shared object.
  second->SelectUserIcon(20);
  ASSERT_NE(font_->user_icon, nullptr);
  EXPECT_EQ(font_->user_icon, second->user_icon);
  EXPECT_EQ(font_->user_icon->cell_width, 20);
  EXPECT_EQ(font_->user_icon->sheet.name, "icons");
  // Another cell size gives this font a sheet of its own and leaves the first font's as it was.
  second->SelectUserIcon(32);
  EXPECT_NE(font_->user_icon, second->user_icon);
  second->Release();
}

TEST_F(FontDrawTest, WithoutADeviceOnlyTheLayoutIsMade) {
  app_.ReleaseDevice();
  sorvane::font::TextLayout layout;
  const std::string text = "abc";
  // The layout is made before the device is needed, so a caller still gets its measurements along
  // with E_FAIL.
  EXPECT_EQ(D3DFont::Draw(0, 0, nullptr, 0, text.data(), text.data() + text.size(), nullptr, font_, 0, 0xFFFFFFFF, 1, 1,
                          &layout),
            E_FAIL);
  EXPECT_GT(layout.width, 0);
  // Without a font there is nothing to lay out, which counts as a bad argument and not as a
  // missing device.
  EXPECT_EQ(
      D3DFont::Draw(0, 0, nullptr, 0, text.data(), text.data() + text.size(), nullptr, nullptr, 0, 0, 1, 1, nullptr),
      E_INVALIDARG);
}

}  // namespace
