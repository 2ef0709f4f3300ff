// The readable sprite source of the content build: statements into a file that reads back, faults
// reported by line, and the sample's own sprites loading and playing.
#include <fstream>
#include <sstream>

#include "spr/sprite_text.h"
#include "sprite/sprite_test_support.h"

namespace sprite_test {
namespace {

// Turns sprite text into a SpriteSource with ParseSpriteText, then into file bytes with
// WriteSpriteFile, and checks the result at both stages. The parser reports faults of form with
// their line; limits of the file format come up only in the writer, which answers with no bytes.
// The last test sends real content through the same path and plays the sprites it gives.
TEST(SpriteText, StatementsBecomeTheFile) {
  const std::string text =
      "# a comment line\n"
      "magic SPX4\n"
      "texture pics\\a.png 2   # trailing comment\n"
      "part 0 3  1 2 10 20  -5 -6 rotate 0 0 1.5 scale 2 1 1\n"
      "points 2 3,-4 5,6\n"
      "pattern Walk  s40p3,a m1,2,3  \n";
  SpriteSource source;
  std::string error;
  ASSERT_TRUE(ParseSpriteText(text, &source, &error)) << error;
  EXPECT_EQ(source.magic, "SPX4");
  ASSERT_EQ(source.textures.size(), 1u);
  EXPECT_EQ(source.textures[0].name, "pics\\a.png");
  EXPECT_EQ(source.textures[0].blend, 2);
  ASSERT_EQ(source.parts.size(), 1u);
  const SpritePart& p = source.parts[0];
  EXPECT_EQ(p.frame, 3);
  // The text gives left, top, width and height, while the part stores edges: 1 + 10 = 11 here and
  // 2 + 20 = 22 below.
  EXPECT_EQ(p.right, 11);
  EXPECT_EQ(p.bottom, 22);
  EXPECT_EQ(p.x, -5);
  EXPECT_EQ(p.rotation[2], 1.5f);
  EXPECT_EQ(p.scale[0], 2.0f);
  // The points statement names frame 2, so the lists grow to three, with empty ones for frames 0
  // and 1.
  ASSERT_EQ(source.point_lists.size(), 3u);
  EXPECT_TRUE(source.point_lists[0].empty());
  EXPECT_EQ(source.point_lists[2], (std::vector<std::uint32_t>{SpritePoint(3, -4), SpritePoint(5, 6)}));
  ASSERT_EQ(source.patterns.size(), 1u);
  EXPECT_EQ(source.patterns[0].first, "Walk");
  // Spaces around the pattern text are cut, but the one inside it stays.
  EXPECT_EQ(source.patterns[0].second, "s40p3,a m1,2,3");

  const auto bytes = WriteSpriteFile(source, &error);
  SpriteFileImage image;
  ASSERT_TRUE(ReadSpriteFileImage(bytes.data(), bytes.size(), &image, &error)) << error;
  EXPECT_TRUE(image.move3d);
  EXPECT_EQ(image.patterns[0].text, "s40p3,a m1,2,3");
  EXPECT_EQ(image.point_lists[2].size(), 2u);
}

TEST(SpriteText, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"magic SPA5\nframe 1\n", "line 2: unknown statement frame"},
      {"part 0 1 2\n", "line 1: part needs"},
      {"part 0 1 0 0 1 1 0 0 spin 1 2 3\n", "line 1: expected rotate or scale"},
      {"points 1 3;4\n", "line 1: a point is written X,Y"},
      {"texture a.png\n", "line 1: texture needs"},
  };
  for (const Case& c : cases) {
    SpriteSource source;
    std::string error;
    EXPECT_FALSE(ParseSpriteText(c.text, &source, &error)) << c.text;
    // A result of 0 from rfind with start 0 means the error begins with the expected text; the
    // wording after it is free.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  // What the format cannot hold is refused by the writer.
  SpriteSource source;
  std::string error;
  // The parser takes both this magic and the name of 32 characters below, so the refusal has to
  // come from the writer.
  ASSERT_TRUE(ParseSpriteText("magic SPX2\n", &source, &error));
  EXPECT_TRUE(WriteSpriteFile(source, &error).empty());
  ASSERT_TRUE(ParseSpriteText("pattern " + std::string(32, 'N') + " p1\n", &source, &error));
  EXPECT_TRUE(WriteSpriteFile(source, &error).empty());
}

using SampleSpriteTest = SpriteEnv;

TEST_F(SampleSpriteTest, TheSampleSpritesLoadAndLoopTheirPatterns) {
  // The enter cursor (its mark hangs above and left of its point) and the backlog's voice mark.
  struct Case {
    const char* name;
    const char* pattern;
    bool above;
  };
  for (const Case& c : {Case{"dibo", "STANDARD", true}, Case{"voice", "VOICE", false}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = std::string(SORVANE_SOURCE_DIR) + "/content/sprite/";
    std::ifstream in(folder + c.name + ".sprite");
    std::stringstream text;
    text << in.rdbuf();
    SpriteSource source;
    std::string error;
    ASSERT_TRUE(ParseSpriteText(text.str(), &source, &error)) << error;
    WriteSprite(c.name, source);
    std::ifstream picture(folder + c.name + ".png", std::ios::binary);
    // The picture is copied byte for byte, and before Create, so that the sprite finds it when it
    // loads.
    WriteFile(std::string("sprite/") + c.name + ".png",
              std::vector<std::uint8_t>(std::istreambuf_iterator<char>(picture), {}));

    ISprite* s = ISprite::Create(c.name, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->SetPatternByName(c.pattern, 25, 0.0));
    EXPECT_GT(s->GetPatternDuration(nullptr), 0.0);
    s->x = 100.0f, s->y = 100.0f;
    s->Draw(true);
    EXPECT_FALSE(s->rect().Empty());
    if (c.above) {
      EXPECT_LE(s->rect().bottom, 100);
    } else {
      EXPECT_EQ(s->rect().top, 100);
    }
    std::vector<int> frames;
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(s->Advance(1.0 / 30));
      // Only changes of frame are kept, so more than two entries mean at least two changes in
      // about 3.3 seconds. The test for empty must come first, as back() needs an element.
      if (frames.empty() || frames.back() != s->frame()) frames.push_back(s->frame());
    }
    EXPECT_TRUE(s->flags & sprite_flag::kPlaying);  // it loops
    EXPECT_GT(frames.size(), 2u);                   // and animates
    delete s;
  }
}

}  // namespace
}  // namespace sprite_test
