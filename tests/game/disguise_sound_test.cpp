// The disguise over the real sound device and music player: while it is shown every sound is held
// at silence and the music is paused with its cap at 0; when it ends the limit, the cap, the
// music's own level and its playing come back, and the music is heard again.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/main_settings.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "disguise/disguise.h"
#include "disguise/disguise_question.h"
#include "disguise/disguise_start.h"

namespace {

// The loudest sample of a stretch of the mixer's output.
int Loudest(DirectSound& ds, MusicPlayer& music) {
  std::vector<std::int16_t> out(std::size_t{2} * 4410);
  music.Service();
  ds.Render(out.data(), out.size() / 2);
  int peak = 0;
  for (std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

TEST(DisguiseSound, SilencesAndPausesWhileShownAndGivesEverythingBack) {
  std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/voice/La0001.ogg", std::ios::binary);
  auto bytes =
      std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes->empty());
  DirectSound* ds = DirectSound::Create(DirectSound::Output::kNone);
  ASSERT_NE(ds, nullptr);
  MusicPlayer* music = GetMusicWindow();
  ASSERT_NE(music, nullptr);
  DirectSound::SetVolumeLimit(-500);
  ASSERT_TRUE(music->PlayFromMemory(bytes, "La0001.ogg", 1, 0));
  music->SetVolumeCap(9000);
  music->SendMessage(WM_MUSIC_VOLUME, 7000);
  EXPECT_GT(Loudest(*ds, *music), 0);

  auto& settings = sorvane::settings::MainSettingValues();
  settings.Set("WindowDisguiseType", 1);
  StartDisguiseScreens();
  ASSERT_TRUE(ToggleDisguise());
  EXPECT_EQ(DirectSound::GetVolumeLimit(), -10000);
  EXPECT_EQ(music->GetVolumeCap(), 0);
  EXPECT_TRUE(music->IsPaused());
  EXPECT_EQ(Loudest(*ds, *music), 0);

  EXPECT_FALSE(ToggleDisguise());  // asks first
  AnswerDisguiseQuestion(kDisguiseYes);
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_EQ(DirectSound::GetVolumeLimit(), -500);
  EXPECT_EQ(music->GetVolumeCap(), 9000);
  EXPECT_EQ(music->GetVolumeLevel(), 7000);  // the music's own level was never touched
  EXPECT_FALSE(music->IsPaused());
  EXPECT_GT(Loudest(*ds, *music), 0);

  StopDisguiseScreens();
  settings.Set("WindowDisguiseType", 2);
  DirectSound::SetVolumeLimit(0);
  DirectSound::Destroy();
}

}  // namespace
