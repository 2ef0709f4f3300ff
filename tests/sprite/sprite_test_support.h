// Fixtures for the sprite tests: the texture fixture's game folder and device (null backend), a
// sound device without output, sprite files written with the project's writer into sprite\, and a
// picture and a sound they can name.
#pragma once

#include <string>
#include <vector>

#include "device/sound/direct_sound.h"
#include "device/sound_test_support.h"
#include "device/texture_test_support.h"
#include "spr/sprite_writer.h"
#include "sprite/sprite.h"

namespace sprite_test {

using texture_test::LogRecorder;

// A source with one 16 × 16 texture "tex.png" and one 8 × 8 part per frame id in `frames`.
inline SpriteSource OnePartPerFrame(const std::string& magic, std::vector<int> frames,
                                    std::vector<std::pair<std::string, std::string>> patterns) {
  SpriteSource s;
  s.magic = magic;
  s.textures.push_back({"tex.png", 0});
  for (int f : frames) {
    SpritePart p;
    p.frame = static_cast<std::uint16_t>(f);
    p.left = 0, p.top = 0, p.right = 8, p.bottom = 8;
    p.x = -4, p.y = -8;
    s.parts.push_back(p);
  }
  s.patterns = std::move(patterns);
  return s;
}

class SpriteEnv : public texture_test::TextureEnv {
 protected:
  void SetUp() override {
    texture_test::TextureEnv::SetUp();
    SetDebugLog(true);
    WritePicture("sprite/tex.png", 16, 16);
    sounds_ = DirectSound::Create(DirectSound::Output::kNone);
  }
  void TearDown() override {
    EXPECT_EQ(ISprite::Count(), 0u) << "a test left sprites alive";
    EXPECT_EQ(SpriteDataCount(), 0u) << "a test left sprite files loaded";
    DirectSound::Destroy();
    texture_test::TextureEnv::TearDown();
  }

  // Writes sprite\<name>.spr from a source.
  void WriteSprite(const std::string& name, const SpriteSource& source) {
    std::string error;
    const auto bytes = WriteSpriteFile(source, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    WriteFile("sprite/" + name + ".spr", bytes);
  }
  void WriteSound(const std::string& name) {
    WriteFile("sound/" + name + ".wav", sound_test::make_wave(sound_test::constant(441, 1000)));
  }

  DirectSound* sounds_ = nullptr;
};

}  // namespace sprite_test
