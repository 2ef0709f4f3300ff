// Reading sprite files: the level rules, every section through the writer, the pattern compiler's
// code words, sharing of loaded files, and truncated or hostile files refused without a crash.
#include <cstring>

#include "core/little_endian.h"
#include "sprite/sprite_test_support.h"

namespace sprite_test {
namespace {

using namespace sprite_code;
using Words = std::vector<std::uint16_t>;

// Writes the source in the format its magic names and returns the image for reading or patching. A
// writer failure is an EXPECT, since gtest's ASSERT macros cannot be used in a function that
// returns a value; the caller then goes on with an empty vector.
std::vector<std::uint8_t> Bytes(const SpriteSource& s) {
  std::string error;
  auto bytes = WriteSpriteFile(s, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

TEST(SpriteFileLevel, MagicDecidesLevelAndMoveForm) {
  struct Case {
    const char* magic;
    int level;
    bool move3d;
  };
  // Level 0 means the magic is refused. In the SPX family the digit 0, not 2, marks level 2, so
  // SPX0 gives 2 and SPX2 gives 0, while SPA2 and SPA0 are the other way round. The letters must
  // match in case.
  const Case cases[] = {{"SPA2", 2, false}, {"SPA3", 3, false}, {"SPA4", 4, false}, {"SPA5", 5, false},
                        {"SPX0", 2, true},  {"SPX3", 3, true},  {"SPX4", 4, true},  {"SPX5", 5, true},
                        {"SPX2", 0, false}, {"SPA0", 0, false}, {"SPA6", 0, false}, {"SPB5", 0, false},
                        {"spa5", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magic);
    bool move3d = false;
    EXPECT_EQ(SpriteFileLevel(reinterpret_cast<const std::uint8_t*>(c.magic), &move3d), c.level);
    // The move form is compared only for an accepted magic; after a refusal its value is left
    // open.
    if (c.level) {
      EXPECT_EQ(move3d, c.move3d);
    }
  }
}

TEST(SpriteFileImage, EveryLevelReadsBackWhatWasWritten) {
  for (const char* magic : {"SPA2", "SPA3", "SPA4", "SPA5", "SPX0", "SPX5"}) {
    SCOPED_TRACE(magic);
    SpriteSource s = OnePartPerFrame(magic, {0, 1, 1}, {{"STAND", "p0,1"}, {"walk", "s40p1"}});
    s.textures.push_back({"sub\\second.png", 3});
    s.parts[2].texture = 1;
    // Parts 1 and 2 both belong to frame 1, and the extras go to the second of them. A reader that
    // matched extras by frame alone would change part 1 as well, which the check of its scale of
    // 1.0 below would catch.
    s.parts[2].rotation[2] = 0.5f;
    s.parts[2].scale[0] = 2.0f;
    s.point_lists = {{SpritePoint(-3, 4)}, {SpritePoint(1, 2), SpritePoint(-5, -6), SpritePoint(7, 8)}};
    const auto bytes = Bytes(s);
    SpriteFileImage image;
    std::string error;
    ASSERT_TRUE(ReadSpriteFileImage(bytes.data(), bytes.size(), &image, &error)) << error;
    // The digit 0 stands for level 2 and the others for themselves: SPX0 gives 2, SPX5 gives 5.
    const int level = magic[3] == '0' ? 2 : magic[3] - '0';
    EXPECT_EQ(image.level, level);
    ASSERT_EQ(image.textures.size(), 2u);
    EXPECT_EQ(image.textures[1].name, "sub\\second.png");
    EXPECT_EQ(image.textures[1].blend, 3);
    ASSERT_EQ(image.parts.size(), 3u);
    EXPECT_EQ(image.parts[2].texture, 1);
    EXPECT_EQ(image.parts[1].right, 8);
    EXPECT_EQ(image.parts[1].y, -8);
    // Part extras exist only at level 5.
    EXPECT_EQ(image.parts[2].rotation[2], level == 5 ? 0.5f : 0.0f);
    EXPECT_EQ(image.parts[2].scale[0], level == 5 ? 2.0f : 1.0f);
    EXPECT_EQ(image.parts[1].scale[0], 1.0f);
    // Level 2 has no point lists; level 3 keeps two points a list; 4 and 5 count them.
    const std::size_t lists = level == 2 ? 0 : 2;
    ASSERT_EQ(image.point_lists.size(), lists);
    if (lists) {
      EXPECT_EQ(image.point_lists[0], std::vector<std::uint32_t>{SpritePoint(-3, 4)});
      // The second list was written with three points, so level 3 reads back two and levels 4 and
      // 5 all three.
      EXPECT_EQ(image.point_lists[1].size(), level == 3 ? 2u : 3u);
    }
    ASSERT_EQ(image.patterns.size(), 2u);
    EXPECT_EQ(image.patterns[1].name, "walk");
    EXPECT_EQ(image.patterns[1].text, "s40p1");
  }
}

TEST(SpriteFileImage, LevelThreeListEndsEarlyAtTheEndPoint) {
  SpriteSource s = OnePartPerFrame("SPA3", {0}, {});
  // Both lists are shorter than the two points level 3 keeps for each, so the end point must stop
  // the reading without being counted as a point itself.
  s.point_lists = {{}, {SpritePoint(1, 1)}};
  auto bytes = Bytes(s);
  SpriteFileImage image;
  ASSERT_TRUE(ReadSpriteFileImage(bytes.data(), bytes.size(), &image, nullptr));
  EXPECT_EQ(image.point_lists[0].size(), 0u);
  EXPECT_EQ(image.point_lists[1].size(), 1u);
}

TEST(SpriteFileImage, PartExtraPastItsFramesRunChangesNothing) {
  SpriteSource s = OnePartPerFrame("SPA5", {1, 2}, {});
  s.parts[0].rotation[2] = 1.0f;
  auto bytes = Bytes(s);
  // Byte 28 of the level 5 header holds the offset of the part extras. With an offset of 0 the
  // patch below would land in the header, at byte 6, hence the assertion.
  const std::uint32_t extras = sorvane::read_le<std::uint32_t>(bytes.data() + 28);
  ASSERT_NE(extras, 0u);
  // The patched field is the part's index within its frame. Index 1 counted on from frame 1
  // without a check would reach parts[1], which belongs to frame 2, so both parts are checked for
  // an unchanged rotation.
  sorvane::write_le<std::int16_t>(bytes.data() + extras + 4 + 2, 1);  // frame 1 has one part only
  SpriteFileImage image;
  ASSERT_TRUE(ReadSpriteFileImage(bytes.data(), bytes.size(), &image, nullptr));
  EXPECT_EQ(image.parts[0].rotation[2], 0.0f);
  EXPECT_EQ(image.parts[1].rotation[2], 0.0f);
}

// Compiles one text; the code words after the name, the duration and frame count.
struct Compiled {
  Words code;
  std::uint32_t duration = 0, frames = 0;
  std::string warning;
};
// Every sound named takes the same index.
class FixedSounds final : public PatternSounds {
 public:
  // An index of -1 stands for a sound that could not be added; the compiler then leaves the sound
  // out of the code.
  explicit FixedSounds(int index) : index_(index) {}
  int AddSound(std::string_view) override { return index_; }

 private:
  int index_;
};

Compiled Compile(const std::string& text, bool move3d = false, int sound = 0) {
  FixedSounds sounds(sound);
  PatternCompiler compiler(move3d, &sounds);
  SpritePattern p;
  Compiled out;
  EXPECT_TRUE(compiler.Compile("NAME", text, &p, &out.warning));
  // The pattern's code index points just past its name. Reading on to the end of the buffer works
  // only because this compiler has compiled a single pattern; with several, the next record would
  // follow.
  out.code.assign(compiler.code().begin() + p.code, compiler.code().end());
  out.duration = p.duration;
  out.frames = p.frames;
  // The first word gives the record's length in bytes, while the buffer counts 16-bit words, hence
  // the factor of 2.
  EXPECT_EQ(compiler.code()[0], compiler.code().size() * 2) << "record length word";
  EXPECT_EQ(PatternName(compiler.code(), p), "NAME");
  return out;
}

TEST(PatternCompiler, TextsCompileToTheirCodeWords) {
  struct Case {
    const char* text;
    Words code;
    std::uint32_t duration, frames;
    bool warns;
  };
  // A frame lasts 20 unless an s command sets another time, which holds until the next one:
  // "s50p1,2 s20p3" gives 2 × 50 + 20 = 120. A range without a start begins at 1, labels count
  // from a = 0 in either case, fractions are cut towards zero, and an empty number between commas
  // is skipped. A text that warns compiles to kEnd alone but keeps the duration and frames counted
  // up to the fault, as 2 × 30 = 60 for "s30 p1,2\tn".
  const Case cases[] = {
      {"p1-4m40,0", {kFrameList, 1, 2, 3, 4, kListEnd, kMove, 40, 0, kEnd}, 80, 4, false},
      {"s50p1,2 s20p3",
       {kWait, 50, kFrameList, 1, 2, kListEnd, kWait, 20, kFrameList, 3, kListEnd, kEnd},
       120,
       3,
       false},
      {"", {kEnd}, 0, 0, false},
      {"p-3", {kFrameList, 1, 2, 3, kListEnd, kEnd}, 60, 3, false},
      {"P5-3,2", {kFrameList, 5, 2, kListEnd, kEnd}, 40, 2, false},  // a range not above the last frame adds none
      {"p1,B,z", {kFrameList, 1, kLabel, 1, kLabel, 25, kListEnd, kEnd}, 20, 1, false},
      {"p2.7 m-3,,  -1.5",
       {kFrameList, 2, kListEnd, kMove, static_cast<std::uint16_t>(-3), static_cast<std::uint16_t>(-1), kEnd},
       20,
       1,
       false},
      {"s30 p1,2\tn", {kEnd}, 60, 2, true},  // 'n' is no command: the pattern is empty, counts stay
      {"p1x", {kFrameList, 1, kLabel, 23, kListEnd, kEnd}, 20, 1, false},
      {"x", {kEnd}, 0, 0, true},
      {"p1,(hit", {kEnd}, 20, 1, true},  // a sound name without ')'
      {"p65280", {kEnd}, 0, 0, true},    // frame ids collide with the codes from 0xFF00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Compiled got = Compile(c.text);
    EXPECT_EQ(got.code, c.code);
    EXPECT_EQ(got.duration, c.duration);
    EXPECT_EQ(got.frames, c.frames);
    EXPECT_EQ(!got.warning.empty(), c.warns) << got.warning;
  }
}

TEST(PatternCompiler, ThreeDMovesAreFloatsAndSoundsNeedTheirFile) {
  const Compiled move = Compile("p1m1.5,-2,0.25", true);
  // The frame list code, frame 1 with the list end, the move code, three floats of two words each,
  // and the end: 11 words. The floats therefore start at word 4, low word first.
  ASSERT_EQ(move.code.size(), 1u + 2 + 1 + 6 + 1);
  auto f = [&](int i) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(move.code[4 + 2 * i]) |
                                (static_cast<std::uint32_t>(move.code[5 + 2 * i]) << 16));
  };
  EXPECT_EQ(move.code[3], kMove);
  EXPECT_EQ(f(0), 1.5f);
  EXPECT_EQ(f(1), -2.0f);
  EXPECT_EQ(f(2), 0.25f);

  EXPECT_EQ(Compile("p1,a,(hit),2", false, 0).code, (Words{kFrameList, 1, kLabel, 0, kSound, 0, 2, kListEnd, kEnd}));
  // Without an index both words of the sound go, the code and its operand, so frame 2 follows the
  // label directly.
  EXPECT_EQ(Compile("p1,a,(hit),2", false, -1).code, (Words{kFrameList, 1, kLabel, 0, 2, kListEnd, kEnd}));
}

TEST(PatternCompiler, CodePastSixtyFourKilobytesFailsTheCompile) {
  PatternCompiler compiler(false, nullptr);
  SpritePattern p;
  // 20000 frame words take about 40000 bytes, which fits once but not twice in 65536. The limit
  // thus covers the code of all patterns in one compiler; the 40000 frames further down exceed it
  // alone.
  EXPECT_TRUE(compiler.Compile("A", "p1-20000", &p, nullptr));
  EXPECT_FALSE(compiler.Compile("B", "p1-20000", &p, nullptr));  // together past 64 KB
  PatternCompiler single(false, nullptr);
  EXPECT_FALSE(single.Compile("C", "p1-40000", &p, nullptr));
}

using SpriteLoadTest = SpriteEnv;

TEST_F(SpriteLoadTest, SecondLoadSharesTheDataAndLookupsIgnoreCase) {
  WriteSprite("hero", OnePartPerFrame("SPA5", {1}, {{"STAND_1", "p1"}, {"stand_1", "p1,1"}, {"RUN", "s50p1,1,1"}}));
  ISprite* a = ISprite::Create("hero", 1);
  ASSERT_NE(a, nullptr);
  ISprite* b = ISprite::Create("HERO", 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->data(), b->data());
  EXPECT_EQ(a->data()->refs, 2);
  EXPECT_EQ(SpriteDataCount(), 1u);
  EXPECT_EQ(TextureCount(), 1u);
  // Names are compared without case, so patterns 0 and 1 are equal here and the lower index wins.
  EXPECT_EQ(a->FindPattern("stand_1"), 0);  // the first of two equal names keeps it
  EXPECT_EQ(a->FindPattern("Run"), 2);
  EXPECT_EQ(a->FindPattern("walk"), -1);
  EXPECT_EQ(a->FindPattern(std::string(40, 'A')), -1);
  // Three frames of 50 make 150, returned in seconds as 0.15: pattern times are milliseconds.
  EXPECT_DOUBLE_EQ(a->GetPatternDuration("run"), 0.15);
  EXPECT_EQ(a->scale_x, 1.0f);
  EXPECT_EQ(a->color, 0xFFFFFFFFu);
  EXPECT_EQ(a->filter, 1);
  EXPECT_NE(a->serial(), b->serial());
  delete a;
  EXPECT_EQ(b->data()->refs, 1);
  delete b;
}

TEST_F(SpriteLoadTest, PatternSoundsLoadThroughTheSoundLayer) {
  WriteSprite("noisy", OnePartPerFrame("SPA4", {1, 2}, {{"HIT", "p1,a,(hit),2"}, {"MISS", "p1,(gone),2"}}));
  // The sound must exist before Create, because the patterns are compiled and their sounds loaded
  // while the sprite loads. "gone" is never written, so MISS keeps its frames and loses only the
  // sound.
  WriteSound("hit");
  ISprite* s = ISprite::Create("noisy", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sound_count(), 1);
  const SpriteData& d = *s->data();
  const SpritePattern& hit = d.patterns[0];
  // All patterns of a sprite share one code buffer and a pattern gives only its start, so the
  // expected length, 9 words here, bounds the slice.
  EXPECT_EQ(Words(d.code.begin() + hit.code, d.code.begin() + hit.code + 9),
            (Words{kFrameList, 1, kLabel, 0, kSound, 0, 2, kListEnd, kEnd}));
  const SpritePattern& miss = d.patterns[1];
  EXPECT_EQ(Words(d.code.begin() + miss.code, d.code.begin() + miss.code + 5),
            (Words{kFrameList, 1, 2, kListEnd, kEnd}));
  delete s;
}

TEST_F(SpriteLoadTest, BrokenFilesAreRefusedWithALoggedError) {
  // Hostile variations of one good file, each a patch of its bytes.
  const auto good = Bytes(OnePartPerFrame("SPA5", {1}, {{"A", "p1"}}));
  // Offsets read from the intact file; the lambdas capture them by value, so a patch to the header
  // cannot move them.
  const std::uint32_t parts_at = sorvane::read_le<std::uint32_t>(good.data() + 24);
  const std::uint32_t patterns_at = sorvane::read_le<std::uint32_t>(good.data() + 32);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> patch;
  };
  const Case cases[] = {
      {"unknown level", [](auto& b) { b[3] = '9'; }},
      {"negative part count", [](auto& b) { sorvane::write_le<std::int16_t>(b.data() + 6, -1); }},
      {"257 textures", [](auto& b) { sorvane::write_le<std::int16_t>(b.data() + 4, 257); }},
      {"texture section past the end", [](auto& b) { sorvane::write_le<std::uint32_t>(b.data() + 16, 0xFFFFFFF0u); }},
      {"absolute texture name", [](auto& b) { std::memcpy(b.data() + 36, "/etc/tex.png", 13); }},
      {"texture name leaving the folder", [](auto& b) { std::memcpy(b.data() + 36, "..\\tex.png", 11); }},
      {"drive letter", [](auto& b) { std::memcpy(b.data() + 36, "C:tex.png", 10); }},
      {"texture name without an end", [](auto& b) { std::memset(b.data() + 36, 'a', 252); }},
      {"part of a missing texture", [=](auto& b) { sorvane::write_le<std::uint16_t>(b.data() + parts_at, 1); }},
      {"pattern text past the end",
       [=](auto& b) { sorvane::write_le<std::uint16_t>(b.data() + patterns_at + 32, 0xFFF0); }},
      {"pattern name without an end", [=](auto& b) { std::memset(b.data() + patterns_at, 'N', 32); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case patches a fresh copy, so one error cannot hide behind the one before it.
    auto bytes = good;
    c.patch(bytes);
    WriteFile("sprite/bad.spr", bytes);
    LogRecorder log;
    EXPECT_EQ(ISprite::Create("bad", 1), nullptr);
    EXPECT_TRUE(log.Contains("ParseSpriteFile: error:")) << log.text();
    EXPECT_EQ(TextureCount(), 0u);
  }
  // A point list whose count runs past the file (level 4).
  auto four = Bytes(OnePartPerFrame("SPA4", {1}, {{"A", "p1"}}));
  sorvane::write_le<std::int16_t>(four.data() + 8, 1);
  // Inserted after the 12-byte header and the one 256-byte texture record, these bytes read as a
  // count of 0x7FFFFFFF in little-endian order.
  four.insert(four.begin() + 12 + 256, {0xFF, 0xFF, 0xFF, 0x7F});
  WriteFile("sprite/bad.spr", four);
  EXPECT_EQ(ISprite::Create("bad", 1), nullptr);

  // Every cut of a good file short of its end is refused.
  for (const char* magic : {"SPA3", "SPX5"}) {
    SpriteSource s = OnePartPerFrame(magic, {1, 2}, {{"A", "p1,2"}, {"B", "p2"}});
    s.point_lists = {{SpritePoint(1, 1)}};
    s.parts[1].rotation[0] = 1.0f;
    const auto whole = Bytes(s);
    // The loop starts at an empty file and stops one byte short of the whole. It holds only while
    // the writer leaves no unused bytes at the end, as a cut that removed just those could still
    // be read.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      SpriteFileImage image;
      std::string error;
      EXPECT_FALSE(ReadSpriteFileImage(whole.data(), n, &image, &error)) << magic << " cut at " << n;
    }
  }
}

TEST_F(SpriteLoadTest, MissingTextureOrOversizedCodeLeavesNothingLoaded) {
  SpriteSource s = OnePartPerFrame("SPA5", {1}, {{"A", "p1"}});
  // The missing texture comes second, after one that can load, so the texture count of 0 at the
  // end also shows that the first was let go.
  s.textures.push_back({"missing.png", 0});
  WriteSprite("lost", s);
  LogRecorder log;
  EXPECT_EQ(ISprite::Create("lost", 1), nullptr);
  EXPECT_TRUE(log.Contains("texture not loaded: missing.png"));

  WriteSprite("long", OnePartPerFrame("SPA5", {1}, {{"A", "p1-20000"}, {"B", "p1-20000"}}));
  EXPECT_EQ(ISprite::Create("long", 1), nullptr);
  EXPECT_TRUE(log.Contains("64 KB"));
  EXPECT_EQ(TextureCount(), 0u);
  EXPECT_EQ(ISprite::Create("nothing_here", 1), nullptr);
}

TEST(SpriteFileImage, ByteFlipsNeverReadPastTheFile) {
  SpriteSource s = OnePartPerFrame("SPX5", {1, 2}, {{"A", "p1,2m1,2,3"}, {"B", "s10p-2,(x),a"}});
  s.point_lists = {{SpritePoint(1, 1)}, {}};
  s.parts[0].scale[1] = 3.0f;
  const auto whole = Bytes(s);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Zero ends strings early and clears counts, 0x7F as a high byte makes large positive numbers,
    // and 0xFF makes negative ones or overwrites a string's end.
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
      auto bytes = whole;
      bytes[i] = value;
      SpriteFileImage image;
      if (!ReadSpriteFileImage(bytes.data(), bytes.size(), &image, nullptr)) continue;
      PatternCompiler compiler(image.move3d, nullptr);
      SpritePattern p;
      // An image still accepted goes on through the compiler, as in a real load. Results are
      // ignored, since a changed text may or may not compile; the test asks only that the reading
      // and compiling come to an end.
      for (const auto& record : image.patterns) compiler.Compile(record.name, record.text, &p, nullptr);
    }
  }
}

}  // namespace
}  // namespace sprite_test
