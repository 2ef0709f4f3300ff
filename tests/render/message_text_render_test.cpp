// The message window's text drawn as the reveal draws it (glyph by glyph into the window's text
// texture, shown through its planes) on a game-sized back buffer: every copy of a word along the
// lines looks exactly like the same word drawn straight onto the screen. A glyph reaching past its
// half of the text texture is cut at the half's edge. The planes draw only the rectangles that hold
// ink, and the screen is the same as with the whole strips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "adv/message/device_message_backend.h"
#include "adv/message/device_message_font.h"
#include "adv/page/page_record.h"
#include "app/shell/screen_geometry.h"
#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "device/font/font_description.h"
#include "render/gl_window.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kWindowTop = 520;  // the text half is the back buffer below it

class MessageTextRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kScreenWidth, kScreenHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(app_, false, &device));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    saved_game_rect_ = GameRect;
    GameRect = RECT{0, 0, kScreenWidth, kScreenHeight};

    LOGFONTA desc{};
    desc.lfHeight = 24;
    desc.lfWeight = 400;
    desc.lfCharSet = 128;
    desc.lfQuality = 4;
    sorvane::font::SetFaceName(&desc, sorvane::wide_to_multibyte(u"ＭＳ ゴシック").c_str());
    font_ = backend_.MakeFont(desc, 1.0f, 4);
    ASSERT_NE(font_, nullptr);
    record().textTop = record().nameTop = kWindowTop;
  }
  void TearDown() override {
    record().Clear();
    font_.reset();
    GameRect = saved_game_rect_;
    app_.ReleaseDevice();
  }

  static PageRecord& record() { return PageRecords()[0]; }
  IDirect3DDevice9* device() { return app_.device; }

  std::vector<std::uint8_t> Screen() {
    IDirect3DSurface9* back = nullptr;
    device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    std::vector<std::uint8_t> rgba;
    EXPECT_EQ(device()->ReadPixelsRGBA(back, &rgba), D3D_OK);
    back->Release();
    return rgba;
  }
  void ClearScreen() { device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0); }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  DeviceMessageBackend backend_;
  std::shared_ptr<MessageFont> font_;
  RECT saved_game_rect_{};
};

TEST_F(MessageTextRenderTest, RevealedWordsMatchTheWordDrawnStraightOntoTheScreen) {
  const std::string word = "lamps ";
  const int advance = font_->TextWidth(word);
  ASSERT_GT(advance, 0);
  const int line_height = font_->Height();
  const int word_height = line_height + 8;  // descenders and a little room

  // The word drawn straight onto the back buffer, blended over black as the text target blends.
  ClearScreen();
  device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  D3DFont* f = static_cast<DeviceMessageFont&>(*font_).font();
  const int ref_x = 8, ref_y = 8;
  ASSERT_EQ(D3DFont::Draw(static_cast<float>(ref_x), static_cast<float>(ref_y), nullptr, 0, word.data(),
                          word.data() + word.size(), nullptr, f, f->flags, 0xFFFFFFFFu, 1.0f, 1.0f, nullptr),
            D3D_OK);
  const std::vector<std::uint8_t> reference = Screen();
  int lit = 0;
  for (int y = 0; y < word_height; ++y)
    for (int x = 0; x < advance; ++x) lit += reference[((ref_y + y) * kScreenWidth + ref_x + x) * 4] > 96;
  ASSERT_GT(lit, 40) << "the reference word is drawn";

  // Three lines of the word, each glyph drawn on its own at its pen position as the reveal does.
  ClearScreen();
  ASSERT_TRUE(backend_.BeginTextTarget(record()));
  const int x0 = 40;
  const int copies = (kScreenWidth - 2 * x0) / advance;
  std::vector<std::pair<int, int>> placed;  // text-target positions of each copy
  for (int line = 0; line < 3; ++line) {
    const int y = 12 + line * (line_height + 15);
    for (int c = 0; c < copies; ++c) {
      const int x = x0 + c * advance;
      for (std::size_t i = 0; i < word.size(); ++i)
        backend_.DrawGlyph(record(), x + font_->TextWidth(word.substr(0, i)), y, *font_, 0xFFFFFFFFu, nullptr,
                           word.substr(i, 1));
      placed.emplace_back(x, y);
    }
  }
  backend_.EndTextTarget();
  device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  for (D3DPlane* p : {record().shadowPlane.get(), record().maskPlane.get(), record().wordPlane.get()}) {
    ASSERT_NE(p, nullptr);
    p->SetColor(0xFFFFFFFFu);  // a fully shown window
    ASSERT_EQ(p->Draw(true), D3D_OK);
  }
  const std::vector<std::uint8_t> screen = Screen();

  // Every copy equals the reference (the text texture keeps 5 or 6 bits a channel).
  const D3DPlane& words = *record().wordPlane;
  for (const auto& [tx, ty] : placed) {
    const int sx = static_cast<int>(words.x) + tx, sy = static_cast<int>(words.y) + ty;
    int wrong = 0;
    for (int y = 0; y < word_height; ++y)
      for (int x = 0; x < advance; ++x) {
        const int got = screen[((sy + y) * kScreenWidth + sx + x) * 4 + 1];
        const int want = reference[((ref_y + y) * kScreenWidth + ref_x + x) * 4 + 1];
        wrong += std::abs(got - want) > 8;
      }
    EXPECT_EQ(wrong, 0) << "the copy at text position (" << tx << ", " << ty << ")";
  }
}

TEST_F(MessageTextRenderTest, EachHalfOfTheTextTextureIsClippedToItself) {
  ASSERT_TRUE(backend_.BeginTextTarget(record()));
  const int half = TextHalfHeight(record());
  // A glyph whose top lies 8 pixels above the end of the upper half: its grey mask would run on
  // into the lower half, and its coloured copy past the end of the lower half.
  const int x = 100, y = half - 8;
  backend_.DrawGlyph(record(), x, y, *font_, 0xFFFFFFFFu, nullptr, "WW");
  backend_.EndTextTarget();
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(record().textTexture->texture->GetSurfaceLevel(0, &surface), D3D_OK);
  std::vector<std::uint8_t> texels;
  ASSERT_EQ(device()->ReadPixelsRGBA(surface, &texels), D3D_OK);
  surface->Release();
  const int width = record().textTexture->width;
  auto lit = [&](int top, int bottom) {
    int n = 0;
    for (int ty = top; ty < bottom; ++ty)
      for (int tx = x; tx < x + 2 * font_->Height(); ++tx) n += texels[(ty * width + tx) * 4 + 1] > 64;
    return n;
  };
  EXPECT_GT(lit(y, half), 0) << "the top of the mask in the upper half";
  EXPECT_EQ(lit(half, half + font_->Height()), 0) << "nothing of the mask in the lower half";
  EXPECT_GT(lit(half + y, 2 * half), 0) << "the top of the coloured copy in the lower half";
}

TEST_F(MessageTextRenderTest, InkRectanglesShowTheSameScreenAsTheWholeStrips) {
  ASSERT_TRUE(backend_.BeginTextTarget(record()));
  const int line_height = font_->Height();
  const char* lines[] = {"Lamps along the quay,", "and a boat", "far out."};
  int y = 10;
  for (const char* text : lines) {
    const std::string line = text;
    for (std::size_t i = 0; i < line.size(); ++i)
      backend_.DrawGlyph(record(), 30 + font_->TextWidth(line.substr(0, i)), y, *font_, 0xFFFFD080u, nullptr,
                         line.substr(i, 1));
    y += line_height + 12;
  }
  backend_.EndTextTarget();
  D3DPlane* planes[3] = {record().shadowPlane.get(), record().maskPlane.get(), record().wordPlane.get()};
  for (D3DPlane* p : planes) ASSERT_NE(p, nullptr);
  // Ink covers a few word-sized rectangles, far less than the strip.
  const D3DPlane& words = *planes[2];
  ASSERT_EQ(words.vertex_count % 6, 0u);
  EXPECT_GE(words.vertex_count, 6u);
  float area = 0;
  for (UINT q = 0; q < words.vertex_count; q += 6) {
    float corner[2][2];
    for (int c = 0; c < 2; ++c)  // vertex 0 is the top left, vertex 4 the bottom right of each quad
      std::memcpy(corner[c], &words.vertices[(q + (c == 0 ? 0 : 4)) * words.stride], sizeof corner[c]);
    area += (corner[1][0] - corner[0][0]) * (corner[1][1] - corner[0][1]);
  }
  EXPECT_LT(area, static_cast<float>(words.width) * static_cast<float>(words.height) / 8.0f);

  device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // A fading window: linear filtering at a position between pixels, over a grey screen.
  auto draw = [&] {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF806040u, 1.0f, 0);
    for (D3DPlane* p : planes) {
      p->x += 0.375f;
      p->y += 0.25f;
      p->filter = D3DTEXF_LINEAR;
      p->SetColor(0xC0FFFFFFu);
      p->changed |= D3DPlane::kChangedPosition;
      EXPECT_EQ(p->Draw(true), D3D_OK);
      p->x -= 0.375f;
      p->y -= 0.25f;
    }
    return Screen();
  };
  const std::vector<std::uint8_t> by_ink = draw();
  const int half = TextHalfHeight(record());
  for (int k = 0; k < 3; ++k) {
    const D3DCOLOR colour = planes[k]->color;
    ASSERT_EQ(planes[k]->CutStrip(0, k == 2 ? half : 0, planes[k]->width, planes[k]->height), D3D_OK);
    planes[k]->color = colour;
  }
  const std::vector<std::uint8_t> by_strip = draw();
  ASSERT_EQ(by_ink.size(), by_strip.size());
  int differ = 0, lit = 0;
  for (std::size_t i = 0; i < by_ink.size(); i += 4) {
    differ += by_ink[i] != by_strip[i] || by_ink[i + 1] != by_strip[i + 1] || by_ink[i + 2] != by_strip[i + 2];
    lit += by_strip[i] != 0x80;
  }
  EXPECT_GT(lit, 200) << "the text shows";
  EXPECT_EQ(differ, 0);

  // A cleared window has no ink: its planes draw no pixel.
  backend_.ClearTextTarget(record());
  EXPECT_EQ(words.vertex_count, 3u);
  const std::vector<std::uint8_t> empty = draw();
  int marked = 0;
  for (std::size_t i = 0; i < empty.size(); i += 4) marked += empty[i] != 0x80 || empty[i + 2] != 0x40;
  EXPECT_EQ(marked, 0);
}

}  // namespace
