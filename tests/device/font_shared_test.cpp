// Fonts of one description share a glyph object and its pages; descriptions are stored as 68
// little-endian bytes; face names map to installed faces; glyph pictures land in the pages once.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "device/font/d3d_font.h"
#include "device/font/font_face_map.h"
#include "font_test_support.h"

using font_test::Cp932;

namespace {

D3DFontDesc Desc(const std::u16string& face, LONG height, float factor = 0, DWORD flags = 0) {
  D3DFontDesc desc;
  desc.logfont.lfHeight = height;
  desc.logfont.lfWeight = 400;
  desc.logfont.lfCharSet = 128;
  desc.logfont.lfQuality = 4;
  sorvane::font::SetFaceName(&desc.logfont, Cp932(face).c_str());
  desc.factor = factor;
  desc.flags = flags;
  return desc;
}

TEST(FontShared, OneDescriptionOneGlyphObject) {
  const D3DFontDesc desc = Desc(u"メイリオ", 20, 0.35f, 3);
  D3DFont* a = nullptr;
  D3DFont* b = nullptr;
  D3DFont* other = nullptr;
  D3DFont* weight = nullptr;
  ASSERT_EQ(CreateD3DFont(&a, &desc, 0), S_OK);
  ASSERT_EQ(CreateD3DFont(&b, &desc, 0), S_OK);
  const D3DFontDesc taller = Desc(u"メイリオ", 21, 0.35f, 3);
  const D3DFontDesc heavier = Desc(u"メイリオ", 20, 0.5f, 3);
  ASSERT_EQ(CreateD3DFont(&other, &taller, 0), S_OK);
  ASSERT_EQ(CreateD3DFont(&weight, &heavier, 0), S_OK);
  EXPECT_EQ(a->Shared(), b->Shared());
  EXPECT_EQ(&a->Shared()->Pages(), &b->Shared()->Pages());
  EXPECT_NE(a->Shared(), other->Shared());
  EXPECT_NE(a->Shared(), weight->Shared());
  EXPECT_EQ(a->flags, 3u) << "the handle starts with the description's flag word";

  // A picture made through one font is in the pages the other draws from.
  const sorvane::font::GlyphImage image = a->Shared()->Image(U'あ');
  ASSERT_GE(image.page, 0);
  EXPECT_EQ(b->Shared()->Pages().Count(), 1u);
  const sorvane::font::GlyphImage again = b->Shared()->Image(U'あ');
  EXPECT_EQ(again.x, image.x);
  EXPECT_EQ(again.y, image.y);

  // The glyph object lives while a font uses it, and is kept a while after its last font is released.
  D3DFont::SSharedObject* first = a->Shared();
  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(b->Shared(), first);
  EXPECT_EQ(b->Release(), 0u);
  other->Release();
  weight->Release();
}

TEST(FontShared, ReleasedGlyphObjectIsTakenBackByTheNextFontOfItsDescriptionAndPageSize) {
  const D3DFontDesc desc = Desc(u"メイリオ", 23);
  D3DFont* font = nullptr;
  ASSERT_EQ(CreateD3DFont(&font, &desc, 0), S_OK);
  D3DFont::SSharedObject* first = font->Shared();
  const sorvane::font::GlyphImage image = first->Image(U'い');
  ASSERT_GE(image.page, 0);
  const std::size_t pages = first->Pages().Count();
  EXPECT_EQ(font->Release(), 0u);

  // Opened again: the same object, its picture where it was, no page added.
  ASSERT_EQ(CreateD3DFont(&font, &desc, 0), S_OK);
  ASSERT_EQ(font->Shared(), first);
  const sorvane::font::GlyphImage again = font->Shared()->Image(U'い');
  EXPECT_EQ(again.page, image.page);
  EXPECT_EQ(again.x, image.x);
  EXPECT_EQ(again.y, image.y);
  EXPECT_EQ(font->Shared()->Pages().Count(), pages);
  EXPECT_EQ(font->Release(), 0u);

  // Another page size makes a fresh object with pages of that size.
  ASSERT_EQ(CreateD3DFont(&font, &desc, 1024), S_OK);
  EXPECT_EQ(font->Shared()->Pages().PageSize(), 1024);
  EXPECT_EQ(font->Shared()->Pages().Count(), 0u);
  font->Release();

  // Many other descriptions released after it push it out: the next font starts with empty pages.
  for (int height = 60; height < 80; ++height) {
    const D3DFontDesc other = Desc(u"メイリオ", height);
    D3DFont* made = nullptr;
    ASSERT_EQ(CreateD3DFont(&made, &other, 0), S_OK);
    made->Release();
  }
  ASSERT_EQ(CreateD3DFont(&font, &desc, 1024), S_OK);
  EXPECT_EQ(font->Shared()->Pages().Count(), 0u);
  font->Release();
}

TEST(FontShared, CreationRefusesBadArguments) {
  D3DFont* font = reinterpret_cast<D3DFont*>(0x1);
  EXPECT_EQ(CreateD3DFont(&font, static_cast<const D3DFontDesc*>(nullptr), 0), E_INVALIDARG);
  EXPECT_EQ(font, nullptr);
  const D3DFontDesc desc = Desc(u"Arial", 16);
  EXPECT_EQ(CreateD3DFont(nullptr, &desc, 0), E_INVALIDARG);
  const std::uint8_t short_bytes[59] = {};
  EXPECT_EQ(CreateD3DFont(&font, short_bytes, sizeof short_bytes, 0), E_INVALIDARG);
  EXPECT_EQ(CreateD3DFontFromLogFont(&font, nullptr), E_INVALIDARG);
}

TEST(FontShared, ExtremeHeightsAreCappedNotOverflowed) {
  struct Case {
    LONG asked, made;
  };
  const Case cases[] = {{INT_MIN, -sorvane::font::kMaxFontHeight},
                        {INT_MAX, sorvane::font::kMaxFontHeight},
                        {-5000, -sorvane::font::kMaxFontHeight},
                        {-20, -20},
                        {20, 20}};
  for (const Case& c : cases) {
    const D3DFontDesc desc = Desc(u"Arial", c.asked);
    D3DFont* font = nullptr;
    ASSERT_EQ(CreateD3DFont(&font, &desc, 0), S_OK) << c.asked;
    EXPECT_EQ(font->logfont.lfHeight, c.made) << c.asked;
    EXPECT_GT(font->Shared()->PixelHeight(), 0) << c.asked;
    EXPECT_LE(font->Shared()->PixelHeight(), sorvane::font::kMaxFontHeight) << c.asked;
    EXPECT_GT(font->Shared()->LineHeight(), 0) << c.asked;
    font->Release();
  }
}

TEST(FontShared, DescriptionBytesRoundTrip) {
  const D3DFontDesc desc = Desc(u"ＭＳ Ｐ明朝", -18, 0.25f, 0x2000800);
  const sorvane::font::DescriptionKey bytes = sorvane::font::EncodeDescription(desc);
  EXPECT_EQ(bytes[0], 0xEE);  // -18 little-endian
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[64], 0x00);
  EXPECT_EQ(bytes[65], 0x08);
  EXPECT_EQ(bytes[67], 0x02);
  D3DFontDesc back;
  ASSERT_TRUE(sorvane::font::DecodeDescription(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(back.logfont.lfHeight, -18);
  EXPECT_EQ(sorvane::font::FaceName(back.logfont), Cp932(u"ＭＳ Ｐ明朝"));
  EXPECT_FLOAT_EQ(back.factor, 0.25f);
  EXPECT_EQ(back.flags, 0x2000800u);
  // A plain 60-byte LOGFONTA: weight 0, flags 0. Bytes after the face's zero make no other key.
  ASSERT_TRUE(sorvane::font::DecodeDescription(bytes.data(), 60, &back));
  EXPECT_EQ(back.flags, 0u);
  D3DFontDesc noisy = desc;
  noisy.logfont.lfFaceName[30] = 'x';
  noisy.logfont.lfFaceName[29] = '\0';
  D3DFontDesc clean = desc;
  clean.logfont.lfFaceName[29] = '\0';
  EXPECT_EQ(sorvane::font::EncodeDescription(noisy), sorvane::font::EncodeDescription(clean));
}

TEST(FontShared, FaceNamesMapToInstalledFaces) {
  struct Case {
    std::u16string face;
    std::string family;
  };
  const Case cases[] = {
      {u"ＭＳ ゴシック", "IPAGothic"}, {u"BIZ UDゴシック", "IPAGothic"}, {u"ＭＳ Ｐゴシック", "IPAPGothic"},
      {u"メイリオ", "IPAPGothic"},     {u"ＭＳ Ｐ明朝", "IPAPMincho"},   {u"ＭＳ 明朝", "IPAMincho"},
  };
  for (const Case& c : cases) {
    const D3DFontDesc desc = Desc(c.face, 20);
    EXPECT_EQ(sorvane::font::SubstituteFamilies(sorvane::font::FaceName(desc.logfont)).front(), c.family);
    const sorvane::font::FaceFile file = sorvane::font::FindFaceFile(desc.logfont);
    EXPECT_FALSE(file.path.empty());
  }
  const sorvane::font::FaceFile gothic = sorvane::font::FindFaceFile(Desc(u"ＭＳ ゴシック", 20).logfont);
  EXPECT_EQ(gothic.family, "IPAGothic");
  D3DFontDesc arial = Desc(u"Arial", 20);
  arial.logfont.lfCharSet = 0;
  const std::string family = sorvane::font::FindFaceFile(arial.logfont).family;
  EXPECT_TRUE(family == "Liberation Sans" || family == "Arimo" || family == "DejaVu Sans") << family;
  // An unknown face still gives a file (fontconfig's best match), so a font can be made.
  D3DFont* font = nullptr;
  const D3DFontDesc unknown = Desc(u"No Such Face 123", 16);
  ASSERT_EQ(CreateD3DFont(&font, &unknown, 0), S_OK);
  font->Release();
  // Bold with a face that has none is thickened.
  D3DFontDesc bold = Desc(u"ＭＳ ゴシック", 20);
  bold.logfont.lfWeight = 700;
  EXPECT_TRUE(sorvane::font::FindFaceFile(bold.logfont).synthetic_bold);
}

TEST(FontShared, GlyphPicturesArePackedOnceAndOverflowToNewPages) {
  D3DFont* font = nullptr;
  const D3DFontDesc desc = Desc(u"ＭＳ ゴシック", 40);
  ASSERT_EQ(CreateD3DFont(&font, &desc, 128), S_OK);  // 128-pixel pages: a few glyphs each
  D3DFont::SSharedObject* shared = font->Shared();
  EXPECT_EQ(shared->Pages().PageSize(), 128);
  std::set<std::tuple<int, int, int>> places;
  for (char32_t c = U'あ'; c < U'あ' + 40; ++c) {
    const sorvane::font::GlyphImage image = shared->Image(c);
    ASSERT_GE(image.page, 0);
    EXPECT_LE(image.x + image.width, 128);
    EXPECT_LE(image.y + image.height, 128);
    EXPECT_TRUE(places.emplace(image.page, image.x, image.y).second) << "two glyphs in one place";
  }
  EXPECT_GT(shared->Pages().Count(), 1u);
  const std::size_t pages = shared->Pages().Count();
  shared->Image(U'あ');
  EXPECT_EQ(shared->Pages().Count(), pages);
  EXPECT_EQ(shared->Image(U' ').page, -1) << "a space has no picture";
  // Coverage was written where the picture of "あ" lies.
  const sorvane::font::GlyphImage a = shared->Image(U'あ');
  const sorvane::font::GlyphPage& page = shared->Pages().Page(a.page);
  int lit = 0;
  for (int y = a.y; y < a.y + a.height; ++y)
    for (int x = a.x; x < a.x + a.width; ++x) lit += page.coverage[static_cast<std::size_t>(y) * page.size + x] > 128;
  EXPECT_GT(lit, 20);
  font->Release();
}

}  // namespace
