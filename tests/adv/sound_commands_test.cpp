// The scenario's music and sound commands: the music number and its restore mark, replay, the
// loop rules, stopping by name and all at once, folders and file kinds.
#include <algorithm>
#include <vector>

#include "adv/engine/scenario_shell_commands.h"
#include "adv/system/variable_viewer.h"
#include "app/files/path_table.h"
#include "app/shell/dialog_box.h"

#include "sound_test_fixture.h"

namespace sound_cmd_test {
namespace {

using ::testing::UnorderedElementsAre;

TEST_F(SoundCommandTest, MusicNumberPlaysOnceUntilAGameIsLoaded) {
  CmdPlaymusic(3, 7, 50);
  EXPECT_EQ(GetVar("MusicNo"), 3);
  ASSERT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().GetIndex(), 2);
  EXPECT_EQ(Music().GetArgument(), 7);
  EXPECT_EQ(Music().GetVolumeLevel(), 5000);  // 50 % of the full music level
  EXPECT_FALSE(Music().IsPaused());

  // The same number again changes nothing: the stopped music stays stopped.
  Music().Stop();
  CmdPlaymusic(3, 7, 50);
  EXPECT_FALSE(Music().IsPlaying());

  // After a load the mark restarts it, once.
  SetMusicRestoreMark();
  CmdPlaymusic(3, 1, 100);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().GetArgument(), 1);
  EXPECT_FALSE(MusicRestoreMark());

  CmdPlaymusic(0, 0, 100);
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_EQ(GetVar("MusicNo"), 0);

  // A number without a file leaves the music silent but is kept as the number asked for.
  CmdPlaymusic(9, 0, 100);
  EXPECT_EQ(GetVar("MusicNo"), 9);
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_NE(log.find("_playmusic: the music 9 cannot be played"), std::string::npos);

  CmdPlaymusic(5, 0, 100);
  CmdStopmusic();
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_EQ(GetVar("MusicNo"), 0);
}

// An open variable viewer shows "MusicNo" as each music command leaves it.
TEST_F(SoundCommandTest, TheOpenVariableViewerFollowsTheMusicNumber) {
  const std::string path = MakeFilePath(7, "%s", "_variable.esc");
  ASSERT_FALSE(path.empty());
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The list's heading word (in the game's code page), then the one variable it shows.
  std::ofstream(path, std::ios::binary)
      << "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e"
         "\x83\x58\r\nMusicNo\r\nend\r\n";
  TheVariableViewer().Open();
  ASSERT_EQ(TheVariableViewer().rows().size(), 1u);
  const auto shown = [] { return TheVariableViewer().rows()[0].dec; };
  CmdPlaymusic(3, 0, 100);
  EXPECT_EQ(shown(), "3");
  CmdPlaymusic(0, 0, 100);
  EXPECT_EQ(shown(), "0");
  CmdPlaymusic(5, 0, 100);
  EXPECT_EQ(shown(), "5");
  CmdStopmusic();
  EXPECT_EQ(shown(), "0");
  TheVariableViewer().Close();
}

// What a staff roll is timed by: a request of the music already playing lets it play on, and the
// position counts from that request as it does from a fresh start.
TEST_F(SoundCommandTest, TheMusicPositionCountsFromTheLastRequestOfItsMusic) {
  const auto play_ms = [](int ms) {
    std::vector<std::int16_t> out(441 * 2);
    for (int i = 0; i < ms / 10; ++i) {
      Music().Service();
      DirectSound::Get()->Render(out.data(), 441);
    }
  };
  const auto elapsed = [] { return Music().SendMessage(WM_MUSIC_ELAPSED, 0); };
  CmdPlaymusic(3, 0, 100);
  play_ms(1500);  // past the end of the one-second file: the music loops on
  EXPECT_EQ(elapsed(), 1500);
  EXPECT_EQ(ScenarioMusicPosition(), 1500u);

  CmdPlaymusic(3, 0, 100);  // already playing: nothing restarts
  EXPECT_EQ(elapsed(), 1500);
  EXPECT_EQ(ScenarioMusicPosition(), 0u);
  play_ms(400);
  EXPECT_EQ(ScenarioMusicPosition(), 400u);

  // A pause reads as no position; another music counts from its own start.
  Music().SendMessage(WM_MUSIC_PAUSE, 1);
  EXPECT_EQ(ScenarioMusicPosition(), 0u);
  CmdPlaymusic(5, 0, 100);
  play_ms(200);
  EXPECT_EQ(ScenarioMusicPosition(), 200u);
  CmdStopmusic();
  EXPECT_EQ(ScenarioMusicPosition(), 0u);
}

TEST_F(SoundCommandTest, MusicVolumeFollowsTheSettingsAndFadesAtOnceWhileSkipping) {
  sorvane::settings::MainSettingValues().Set("MusicVolume", 10);  // a tenth: −20 dB, level 8000
  CmdPlaymusic(3, 0, 50);
  EXPECT_EQ(Music().GetVolumeLevel(), 4000);
  skip.skipping = true;
  CmdVolume(100, 5.0);
  EXPECT_EQ(Music().GetVolumeLevel(), 8000);
  sorvane::settings::MainSettingValues().Set("MusicMute", 1);
  EXPECT_EQ(MusicVolumeLevel(), 0);
}

TEST_F(SoundCommandTest, ReplayRecordsTheMusicAndStartsOnlyLoopingSounds) {
  replay.replaying = true;
  SetMusicRestoreMark();
  CmdPlaymusic(5, 2, 60);
  CmdVolume(40, 1.0);
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_EQ(GetVar("MusicNo"), 5);
  EXPECT_EQ(ReplayMusic().number, 5);
  EXPECT_EQ(ReplayMusic().argument, 2u);
  EXPECT_EQ(ReplayMusic().volume, 40);
  EXPECT_TRUE(MusicRestoreMark());  // kept for the first _playmusic after the replay

  CmdPlaysound("se\\bell", "", 100, 0);
  CmdPlaysound("se\\bell", "ding", 100, 0);
  CmdPlaysound("rain", "rain", 100, 1);
  EXPECT_THAT(Playing(), UnorderedElementsAre("rain"));
  ASSERT_EQ(ScenarioSoundMap().size(), 1u);
  EXPECT_EQ(ScenarioSoundMap()[0].file, "rain");

  CmdStopmusic();
  EXPECT_EQ(ReplayMusic().number, 0);
  EXPECT_EQ(GetVar("MusicNo"), 0);

  // The replay is over: the mark restarts the music whose number the replay left.
  replay.replaying = false;
  CmdPlaymusic(5, 2, 60);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_FALSE(MusicRestoreMark());
}

TEST_F(SoundCommandTest, LoopRules) {
  struct Case {
    const char* name;
    std::int32_t loop;
    bool loops;
  };
  const Case cases[] = {
      {"a", -1, true},  // a negative loop with a name loops
      {"", -1, false},  // and without one plays once
      {"b", 1, true},  {"c", 0, false}, {"d", 2, false}, {"", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.loop));
    ResetScenarioSounds();
    CmdPlaysound("se\\bell", c.name, 80, c.loop);
    std::vector<DSSound*> sounds = DirectSound::Get()->Sounds();
    ASSERT_FALSE(sounds.empty());
    DSSound* s = sounds.back();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ((s->GetStatus() & DSBSTATUS_LOOPING) != 0, c.loops);
    EXPECT_EQ(ScenarioSoundMap().size(), c.loops ? 1u : 0u);
    EXPECT_EQ(s->GetVolumePercent(), 80);
    EXPECT_EQ(s->GetVolume(), 80 * 10000 / 100 - 10000);
    EXPECT_EQ(s->GetKind(), DSSound::kKindSound);
    for (DSSound* x : sounds) x->Release();
  }
}

TEST_F(SoundCommandTest, StopSoundByNameAndAll) {
  CmdPlaysound("rain", "rain", 100, 1);
  CmdPlaysound("rain", "wind", 100, 1);
  CmdPlaysound("se\\bell", "ding", 100, 0);  // named, once
  CmdPlaysound("se\\bell", "", 100, 0);      // unnamed, once: no name reaches it
  EXPECT_THAT(Playing(), UnorderedElementsAre("rain", "wind", "ding", ""));

  // A sound under a name already taken replaces it.
  CmdPlaysound("rain", "wind", 100, 1);
  EXPECT_EQ(ScenarioSoundMap().size(), 2u);
  EXPECT_THAT(Playing(), UnorderedElementsAre("rain", "wind", "ding", ""));

  CmdStopsound("ding");
  EXPECT_THAT(Playing(), UnorderedElementsAre("rain", "wind", ""));
  CmdStopsound("Rain");  // names compare with case
  EXPECT_EQ(ScenarioSoundMap().size(), 2u);

  CmdStopsound("");
  EXPECT_TRUE(ScenarioSoundMap().empty());
  EXPECT_THAT(Playing(), UnorderedElementsAre(""));
}

TEST_F(SoundCommandTest, FadeKeepsThePercentAndPauseStopsAndRestartsTheLoops) {
  CmdPlaysound("rain", "rain", 100, 1);
  CmdFadesound("rain", 30, 0.0);
  ASSERT_EQ(ScenarioSoundMap().size(), 1u);
  EXPECT_EQ(ScenarioSoundMap()[0].percent, 30);
  EXPECT_EQ(ScenarioSoundMap()[0].sound->GetVolumePercent(), 30);

  PauseLoopSounds(true);
  EXPECT_TRUE(Playing().empty());
  PauseLoopSounds(false);
  EXPECT_THAT(Playing(), UnorderedElementsAre("rain"));
}

// The window procedure hears a disguise start and end: the looping sounds stop while it stands and
// then play again from their start.
TEST_F(SoundCommandTest, ADisguiseStopsTheLoopsAndTheyPlayAgainFromTheirStartWhenItEnds) {
  StartScenarioShellCommands();
  CmdPlaysound("rain", "rain", 100, 1);
  ASSERT_EQ(ScenarioSoundMap().size(), 1u);
  DSSound& rain = *ScenarioSoundMap()[0].sound;
  std::vector<std::int16_t> out(4410 * 2);
  DirectSound::Get()->Render(out.data(), 4410);  // a tenth of a second in
  EXPECT_NEAR(rain.GetRemainingTime(), rain.GetLength() - 0.1, 1e-3);

  NoteDisguise(true, false);
  EXPECT_TRUE(Playing().empty());
  DirectSound::Get()->Render(out.data(), 4410);
  NoteDisguise(false, false);
  EXPECT_THAT(Playing(), UnorderedElementsAre("rain"));
  EXPECT_NEAR(rain.GetRemainingTime(), rain.GetLength(), 1e-6);
  StopScenarioShellCommands();
}

TEST_F(SoundCommandTest, SoundFilesStayInTheirFolderAndFallBackToWave) {
  CmdPlaysound("rain", "", 100, 0);  // only rain.wav exists: the .ogg kind falls back to it
  EXPECT_EQ(Playing().size(), 1u);
  for (const char* name : {"..\\secret", "se\\..\\..\\secret", "/etc/passwd", "C:\\secret", ""}) {
    SCOPED_TRACE(name);
    CmdPlaysound(name, "x", 100, 1);
    EXPECT_TRUE(ScenarioSoundMap().empty());
  }
  EXPECT_NE(log.find("_playsound: the name \"..\\secret\" leaves its folder"), std::string::npos);
  CmdPlaysound("missing", "m", 100, 1);  // logged by the device, nothing plays
  EXPECT_TRUE(ScenarioSoundMap().empty());
}

TEST_F(SoundCommandTest, NothingPlaysWithoutSoundLevelOrDevice) {
  se_volume_level = 0;
  CmdPlaysound("rain", "rain", 100, 1);
  EXPECT_TRUE(Playing().empty());
  se_volume_level = 10000;
  DirectSound::Destroy();
  CmdPlaysound("rain", "rain", 100, 1);
  CmdStopsound("");
  CmdFadesound("rain", 10, 1.0);
  EXPECT_TRUE(ScenarioSoundMap().empty());
  ASSERT_NE(DirectSound::Create(DirectSound::Output::kNone), nullptr);
}

}  // namespace
}  // namespace sound_cmd_test
