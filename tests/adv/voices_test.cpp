// Character voices: the volume a voice name plays at (prefixes, the "voice" settings and their
// packing, the male and female defaults), playing page voices with the stop request and while
// skipping, fades stepped by the frame, the voice length and lip-sync level, names kept inside the
// voice folder, and the last voice of each character.
#include <gtest/gtest.h>

#include "adv/process/system_flags.h"
#include "adv/skip/skip_auto_modes.h"
#include "adv/voice/scenario_voices.h"
#include "app/settings/settings_store.h"
#include "device/sound/attenuation.h"
#include "device/sound_test_support.h"
#include "page_test_support.h"

namespace {

using sorvane::settings::Settings;
using sorvane::settings::SettingsStore;

// Gives a test a fake sound device with voice files, fresh settings and a ScenarioVoices
// registered with the scenario services. TearDown goes in reverse: the service pointer is
// withdrawn before the object is destroyed, and the object goes before the device it plays on.
class VoicesTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Voice volumes come from the settings, so values left by another test would change the
    // results.
    Settings() = SettingsStore();
    device.SetUp();
    ScenarioServices().skipAuto.Use(&modes);
    voices.emplace();
    // 10000 is the full level here. A sound's own volume counts down from it: 0 is full and -10000
    // is silent.
    voices->voiceLevelOverride = 10000;
    ScenarioServices().voices.Use(&*voices);
    // One second of a constant level at 44100 Hz for each file; "Li_short" a tenth of a second.
    for (const char* name : {"Li0001", "Li0002", "La0001", "Me0001", "_sys", "Xx0001"}) AddFile(name, 44100);
    AddFile("Li_short", 4410);
  }
  void TearDown() override {
    ScenarioServices().voices.Use(nullptr);
    voices.reset();
    device.TearDown();
    Settings() = SettingsStore();
    PageFixture::TearDown();
  }
  void AddFile(const std::string& name, std::size_t frames, std::int16_t level = 16000) {
    // Voices are opened below the voice folder, so the fake file needs that prefix while tests
    // pass the bare name.
    device.files["voice\\" + name] = sound_test::make_wave(sound_test::constant(frames, level));
  }
  // Plays n frames: the fades move first, then the device renders the same stretch of time, about
  // 735 samples at 60 frames a second.
  void Frames(int n, double step = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      voices->UpdateSoundFades(step);
      device.render(static_cast<std::size_t>(44100 * step));
    }
  }

  sound_test::device_member_t device;
  SkipAutoModes modes;
  // Optional so that it can be built after the device is up and destroyed before the device is
  // taken down.
  std::optional<ScenarioVoices> voices;
};

TEST_F(VoicesTest, TheVolumeOfAVoiceName) {
  // A setting of -1 is not written at all, which keeps "absent" apart from a stored 0, meaning
  // off.
  struct Case {
    const char* name;
    const char* voice;
    // settings of the section "voice" (absent when negative)
    long long lindel = -1, female = -1, male = -1;
    int level = 10000;
    int expected;
  } const cases[] = {
      {"no name", "", -1, -1, -1, 10000, 0},
      {"a leading underscore always plays", "_sys", -1, -1, -1, 10000, 100},
      {"... whatever the settings", "_sys", 0x10000, 0, 0, 10000, 100},
      {"a leading star never plays", "*Li0001", -1, -1, -1, 10000, 0},
      {"a known character at first use", "Li0001", -1, -1, -1, 10000, 100},
      {"prefixes match without case", "lI0001", -1, -1, -1, 10000, 100},
      {"no row: 0", "Xx0001", -1, -1, -1, 10000, 0},
      {"the stored volume", "Li0001", 40, -1, -1, 10000, 40},
      {"switched off by the player", "Li0001", 0x10000 | 40, -1, -1, 10000, 0},
      {"the female default off", "La0001", -1, 0, -1, 10000, 0},
      {"the male default stays on", "Me0001", -1, 0, -1, 10000, 100},
      {"the male default off", "Me0001", -1, -1, 0, 10000, 0},
      {"voices off", "Li0001", -1, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A first use writes the value back to the settings, so each case needs an empty store and a
    // new table.
    Settings() = SettingsStore();
    // The volume is in the low 16 bits and the player's switch is in bit 16, so 0x10000 | 40 is a
    // volume of 40 that is switched off.
    if (c.lindel >= 0) Settings().WriteDword(kVoiceSection, "LINDEL", static_cast<DWORD>(c.lindel));
    if (c.female >= 0) Settings().WriteDword(kVoiceSection, "female", static_cast<DWORD>(c.female));
    if (c.male >= 0) Settings().WriteDword(kVoiceSection, "male", static_cast<DWORD>(c.male));
    CharacterVoices table;
    table.Load();
    EXPECT_EQ(table.GetVoiceVolume(c.voice, false, c.level), c.expected);
  }
}

TEST_F(VoicesTest, AFirstUseWritesTheValueBackAndTheSettingsPageRepacksIt) {
  CharacterVoices table;
  table.Load();
  // After Load the row is still pending: its value is settled at the first use. That is why the
  // "female" setting written below, after Load, still counts.
  EXPECT_EQ(table.entry(1).pending, 1);
  Settings().WriteDword(kVoiceSection, "female", 0);
  EXPECT_EQ(table.GetVoiceVolume("Li0001", false, 10000), 0);
  // The full volume is stored together with the default-off bit, so the character is silent while
  // its volume is kept.
  EXPECT_EQ(Settings().ReadDword(kVoiceSection, "LINDEL"), 100u | kVoiceDefaultOff);
  // The settings page switches the character on again and sets 150 %: clamped, default bit kept.
  EXPECT_TRUE(table.SetCharacterVoice(1305, 150, true));
  EXPECT_EQ(table.entry(1).value, 100u | kVoiceDefaultOff);
  // The default bit is worked out again on each repacking. With "female" on, the next
  // SetCharacterVoice drops it and the volume of 30 is heard.
  Settings().WriteDword(kVoiceSection, "female", 1);
  EXPECT_TRUE(table.SetCharacterVoice(1305, 30, true));
  EXPECT_EQ(table.GetVoiceVolume("Li0001", false, 10000), 30);
  // Switching off keeps the 30 in the volume half and adds the player's bit to it.
  EXPECT_TRUE(table.SetCharacterVoice(1305, 30, false));
  EXPECT_EQ(table.entry(1).value, 30u | kVoiceOffByPlayer);
  // An id that no row has is refused.
  EXPECT_FALSE(table.SetCharacterVoice(9999, 30, true));
  // The volume half is a signed 16-bit number.
  EXPECT_EQ(PackedVoiceVolume(0x2FFFFu), -1);
  // Bits above the volume half are ignored: 0x10064 gives 0x64, which is 100.
  EXPECT_EQ(PackedVoiceVolume(0x10064u), 100);
}

TEST_F(VoicesTest, OncePlayVoiceFollowsTheStoredValueElseTheMark) {
  CharacterVoices table;
  EXPECT_TRUE(table.IsOncePlayVoice("Li0001"));   // no mark
  EXPECT_FALSE(table.IsOncePlayVoice("La0001"));  // a generic row
  // A stored value takes the place of the row's mark, so the same voice now gives the other
  // answer.
  Settings().WriteDword(kVoiceSection, "LADIES", 100);
  EXPECT_TRUE(table.IsOncePlayVoice("La0001"));
}

TEST_F(VoicesTest, TheLastVoiceOfEachCharacterIsKept) {
  // Seven bytes are the six characters and the closing zero, the same form SaveLastVoiceNames
  // writes below.
  Settings().WriteBinary(kVoiceSection, "__MENS", "Me0009", 7);
  CharacterVoices table;
  std::string name;
  EXPECT_TRUE(table.GetLastVoiceName(0, &name));
  EXPECT_EQ(name, "Me0009");
  EXPECT_FALSE(table.GetLastVoiceName(1, &name));
  // The second argument asks for the name to be remembered as the character's last voice; other
  // tests pass false.
  table.GetVoiceVolume("Li0002", true, 10000);
  table.GetVoiceVolume("Xx0001", true, 10000);  // no row: nothing kept
  table.SaveLastVoiceNames();
  // The names are kept under "__" and the key of the character's volume setting.
  const auto stored = Settings().ReadBinary(kVoiceSection, "__LINDEL");
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored->data())), "Li0002");
  EXPECT_EQ(stored->size(), 7u);
}

TEST_F(VoicesTest, APlayedVoiceTakesItsCharactersVolume) {
  Settings().WriteDword(kVoiceSection, "LADIES", 50);
  // The voices were built in SetUp, before this setting was written, so their table is loaded now.
  voices->table.Load();
  // Both waits are given running values so that the clearing checked below can be seen.
  ScenarioPlay().page.waitTimeMs = 3000;
  ScenarioPlay().timedWait = {5.0, 1};
  ASSERT_TRUE(voices->CmdPlayvoice("Li0001", false));
  ASSERT_EQ(voices->voiceList.size(), 1u);
  DSSound* li = voices->voiceList[0];
  EXPECT_EQ(li->GetVolume(), 0);
  EXPECT_EQ(li->GetKind(), DSSound::kKindVoice);
  EXPECT_EQ(li->GetName(), "Li0001");
  EXPECT_TRUE(li->IsPlaying());
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 0u);  // a voice clears the countdown and the timed wait
  EXPECT_EQ(ScenarioPlay().timedWait.flag, -1);
  // With the replay mark set, the sound's name gets "@@" in front, though the file opened is still
  // La0001.
  voices->replayMark = 1;
  ASSERT_TRUE(voices->CmdPlayvoice("La0001", false));
  DSSound* la = voices->voiceList[1];
  EXPECT_EQ(la->GetName(), "@@La0001");
  // The volume is an attenuation, so 50 % is not simply -5000; ScaleAttenuation does the
  // conversion. The voice level is the same number moved up by 10000.
  EXPECT_EQ(la->GetVolume(), ScaleAttenuation(0, 0.5));
  EXPECT_EQ(voices->currentVoiceLevel, la->GetVolume() + 10000);
  EXPECT_EQ(la->GetVolumePercent(), 50);
  EXPECT_TRUE(voices->IsAnyVoicePlaying());
  EXPECT_TRUE(voices->IsFirstVoicePlaying());
}

TEST_F(VoicesTest, NothingToPlayIsNoFailureAndAMissingFileIs) {
  // A voice at 0 % opens no sound but still counts as a voice on the page.
  EXPECT_TRUE(voices->CmdPlayvoice("Xx0001", false));  // 0 %: nothing to play
  EXPECT_TRUE(voices->voiceList.empty());
  EXPECT_EQ(voices->voiceOnPage, 1);
  // This character plays at full volume, so the call gets as far as opening the file and fails
  // there.
  EXPECT_FALSE(voices->CmdPlayvoice("Li9999", false));  // no file
  EXPECT_TRUE(voices->voiceList.empty());
}

TEST_F(VoicesTest, TheFirstVoiceAfterAPageReleasesTheVoicesBefore) {
  voices->CmdPlayvoice("Li0001", false);
  voices->CmdPlayvoice("La0001", false);
  voices->RequestVoiceStop();
  // The first voice after the request carries it out: the two old voices go, this one takes their
  // place and the request is reset. Without the reset, the next voice on the page would release
  // this one.
  voices->CmdPlayvoice("Me0001", false);
  ASSERT_EQ(voices->voiceList.size(), 1u);
  EXPECT_EQ(voices->voiceList[0]->GetName(), "Me0001");
  EXPECT_EQ(voices->stopRequest, 0);
  EXPECT_EQ(voices->voiceOnPage, 1);
  // Counted on the device, as a voice dropped from the list alone could still be held there.
  EXPECT_EQ(device.ds->SoundCount(), 1u);  // the released ones are gone
  voices->CmdStopvoice();
  EXPECT_TRUE(voices->voiceList.empty());
  EXPECT_EQ(voices->voiceOnPage, 0);
}

TEST_F(VoicesTest, WhileSkippingAVoiceOpensOnlyWithItsAlwaysFlag) {
  // Reports each file as present, so the empty list while skipping cannot come from a missing
  // file.
  struct every_file_t : VoiceFiles {
    bool Exists(const std::string&) override { return true; }
  };
  voices->files = std::make_unique<every_file_t>();
  SetSystemFlag(kFlagSkipping, true);
  EXPECT_TRUE(voices->CmdPlayvoice("Li0001", false));
  EXPECT_TRUE(voices->voiceList.empty());
  EXPECT_TRUE(voices->CmdPlayvoice("Li0001", true));
  EXPECT_EQ(voices->voiceList.size(), 1u);
}

TEST_F(VoicesTest, AFadeReachesItsTargetInOneHundredFrameSteps) {
  voices->CmdPlayvoice("Li0001", false);
  voices->CmdPlayvoice("Li0002", false);
  voices->CmdFadevoice(50, 2.0);  // to half the current level over 2 s: steps of 20 ms
  // Half of the full level is 5000, which is -5000 as a sound volume.
  const LONG target = 50 * 10000 / 100 - 10000;
  // A frame of about 16.7 ms is shorter than a 20 ms step, so time left over has to carry to the
  // next frame: six frames make five steps.
  Frames(60);  // one second
  for (const auto& v : voices->voiceList) {
    EXPECT_LT(v->GetVolume(), -1000);
    EXPECT_GT(v->GetVolume(), target);
    // The percentage takes the fade's target at once, while the volume is still on its way.
    EXPECT_EQ(v->GetVolumePercent(), 50);
  }
  Frames(60);
  for (const auto& v : voices->voiceList) EXPECT_EQ(v->GetVolume(), target);
}

TEST_F(VoicesTest, VoiceTimesAndTheLipSyncLevel) {
  EXPECT_DOUBLE_EQ(voices->GetVoiceTime("Li_short"), 0.1);
  // Xx0001 has a file, but its character has no row, so its length is given as 0.
  EXPECT_DOUBLE_EQ(voices->GetVoiceTime("Xx0001"), 0.0);
  // Without a name the question is about the voices playing now, and there are none yet.
  EXPECT_DOUBLE_EQ(voices->GetVoiceTime(nullptr), 0.0);
  voices->CmdPlayvoice("Li0001", false);
  voices->CmdPlayvoice("Li_short", false);
  // 4410 samples are a tenth of a second: Li_short is at its end and Li0001 has 0.9 s left.
  device.render(4410);
  EXPECT_NEAR(voices->GetVoiceTime(nullptr), 0.9, 1e-3);  // the longest remaining
  // The level is doubled and capped at 1. Here 16000 / 32767 * 2 is about 0.977, just below the
  // cap.
  EXPECT_NEAR(voices->LipSyncLevel("li"), 16000.0 / 32767.0 * 2.0 > 1.0 ? 1.0 : 16000.0 / 32767.0 * 2.0, 1e-3);
  // -1 means that no voice of the character is playing, unlike 0 for a silent one.
  EXPECT_EQ(voices->LipSyncLevel("Me"), -1.0);
  // Of two voices of the character playing at once, the one started last moves the mouth.
  AddFile("Li_soft", 44100, 4000);
  voices->CmdPlayvoice("Li_soft", false);
  device.render(441);
  // About 0.244. Li0001 is still playing and would give 0.977, so the result tells which voice was
  // used.
  EXPECT_NEAR(voices->LipSyncLevel("Li"), 4000.0 / 32767.0 * 2.0, 1e-3);
}

TEST_F(VoicesTest, VoiceNamesStayInTheVoiceFolder) {
  for (const char* bad : {"..\\save\\x", "Li/../../etc/passwd", "/etc/passwd", "\\x", "C:x", ".."})
    EXPECT_FALSE(VoiceNameInFolder(bad)) << bad;
  // Two dots count as a step up only when they are a whole path part, so "Li..x" is a plain name;
  // subfolders are allowed.
  for (const char* good : {"Li0001", "Li\\sub\\x", "Li..x", "_sys"}) EXPECT_TRUE(VoiceNameInFolder(good)) << good;
  sound_test::log_catcher_t log;
  // The name starts with a known character, so it has a volume and is stopped by the folder check,
  // not by a missing row.
  EXPECT_FALSE(voices->CmdPlayvoice("Li\\..\\..\\secret", false));
  EXPECT_TRUE(log.has("leaves the voice folder"));
}

}  // namespace
