// The voice page of the display settings: each character's volume (stepped by Enter, Left and
// Right), switch and last voice (played as the page's test), changed through the voice table and
// kept in the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adv/process/scenario_state.h"
#include "adv/voice/character_voices.h"
#include "adv/voice/scenario_voices.h"
#include "app/settings/settings_store.h"
#include "device/sound_test_support.h"
#include "menu2/widget/widgets.h"
#include "system/display_menu.h"
#include "system/system_services.h"
#include "system/voice_menu.h"
#include "system_fixture.h"

namespace {

using sorvane::settings::Settings;
using sorvane::settings::SettingsStore;

class VoiceMenuTest : public system_test::SystemEnv {
 protected:
  void SetUp() override {
    SystemEnv::SetUp();
    Settings() = SettingsStore();
    Settings().WriteBinary(kVoiceSection, "__LINDEL", "Li_0042", 8);
  }
  void TearDown() override {
    Scenario().parts.voices.reset();
    Settings() = SettingsStore();
    SystemEnv::TearDown();
  }
  // The caption of the item with this id on the front menu, and decides it.
  static const menu2::CMenu2Item* Item(int id, menu2::Cell* at = nullptr) {
    menu2::CMenu2& m = ToplevelMenus().front()->menu();
    for (int row = 0; row < static_cast<int>(m.Items().size()); ++row) {
      const menu2::Cell cell{0, row};
      const menu2::CMenu2Item* item = m.GetItem(cell);
      if (item && item->Id() == id) {
        if (at) *at = cell;
        return item;
      }
    }
    return nullptr;
  }
  static void Decide(int id) {
    menu2::Cell cell{-1, -1};
    ASSERT_NE(Item(id, &cell), nullptr) << id;
    toplevel_menu_t& front = *ToplevelMenus().front();
    front.OnDecide(front.menu(), true, &cell);
  }
  // The scenario's voices over the voice table as the settings hold it, and the page open on them.
  CharacterVoices& OpenPage() {
    Scenario().parts.voices = std::make_unique<ScenarioVoices>();
    CharacterVoices& table = Scenario().parts.voices->table;
    table.Load();
    EXPECT_TRUE(OpenVoiceMenu());
    return table;
  }
  // The cursor on the item, and a key pressed and let go on it, a frame each as the game runs them:
  // the input polled, the menus drawn and updated.
  static void Press(int id, int key) {
    menu2::Cell cell{-1, -1};
    ASSERT_NE(Item(id, &cell), nullptr) << id;
    ToplevelMenus().front()->menu().SetCursor(cell, true);
    Frame();
    for (const bool down : {true, false}) {
      sorvane::platform::InputEvent e;
      e.kind = down ? sorvane::platform::InputEventKind::KeyDown : sorvane::platform::InputEventKind::KeyUp;
      e.code = key;
      DIApplication::Instance().FeedEvent(e);
      Frame();
    }
  }
  static int CursorId() {
    const menu2::CMenu2Item* item = ToplevelMenus().front()->menu().GetCursorItem();
    return item ? item->Id() : -1;
  }
  static void Frame() {
    DIApplication::Instance().Poll();
    menu2::CWidgets::Root().Draw();
    menu2::CWidgets::Root().AdvanceDrawStamp();
    menu2::CWidgets::Root().Update(1.0 / 30.0);
  }
  static constexpr int kLeft = 0xCB, kRight = 0xCD;
};

TEST_F(VoiceMenuTest, ThePageChangesEachCharactersVolumeAndSwitchAndKeepsThem) {
  // Without the scenario's voices there is nothing to set.
  ASSERT_TRUE(OpenDisplayMenu(0));
  Decide(kDisplayMenuVoices);
  EXPECT_FALSE(IsToplevelMenuOpen<voice_menu_t>());
  EXPECT_EQ(recorded_.cues.back(), "se003");

  Scenario().parts.voices = std::make_unique<ScenarioVoices>();
  CharacterVoices& table = Scenario().parts.voices->table;
  table.Load();
  Decide(kDisplayMenuVoices);
  ASSERT_TRUE(IsToplevelMenuOpen<voice_menu_t>());
  const int lindel = 1, mens = 0;
  const int volume = lindel * 4 + kVoiceMenuVolume, on = lindel * 4 + kVoiceMenuSwitch;
  EXPECT_NE(Item(volume)->caption.find("LINDEL"), std::string::npos);
  EXPECT_NE(Item(volume)->caption.find("100%"), std::string::npos) << Item(volume)->caption;
  EXPECT_NE(Item(lindel * 4 + kVoiceMenuLastVoice)->caption.find("Li_0042"), std::string::npos);
  EXPECT_NE(Item(mens * 4 + kVoiceMenuLastVoice)->caption.find(GameText("なし")), std::string::npos);

  // Full volume goes round to 0, then up by steps; each change reaches the table and the settings.
  const struct {
    int id;
    int percent;
    bool on;
    int plays;  // the volume a LINDEL voice plays at
  } steps[] = {
      {volume, 0, true, 0}, {volume, 10, true, 10}, {on, 10, false, 0}, {on, 10, true, 10}, {on, 10, false, 0}};
  for (const auto& step : steps) {
    Decide(step.id);
    EXPECT_EQ(recorded_.cues.back(), "se001");
    const DWORD stored = Settings().ReadDword(kVoiceSection, "LINDEL").value_or(0xFFFFFFFF);
    EXPECT_EQ(PackedVoiceVolume(stored), step.percent);
    EXPECT_EQ((stored & kVoiceOffByPlayer) == 0, step.on);
    EXPECT_EQ(table.GetVoiceVolume("Li_0001", false, 10000), step.plays);
    char percent[8];
    std::snprintf(percent, sizeof(percent), "%3d%%", step.percent);
    EXPECT_NE(Item(volume)->caption.find(percent), std::string::npos) << Item(volume)->caption;
    EXPECT_NE(Item(on)->caption.find(GameText(step.on ? "オン" : "オフ")), std::string::npos) << Item(on)->caption;
  }
  // The next start reads what the page set.
  CharacterVoices next;
  next.Load();
  EXPECT_EQ(next.GetVoiceVolume("Li_0001", false, 10000), 0);
  EXPECT_EQ(PackedVoiceVolume(next.entry(lindel).value), 10);

  // Without a sound device the last voice does not play: its entry refuses. Back closes the page
  // and leaves the display settings.
  Decide(lindel * 4 + kVoiceMenuLastVoice);
  EXPECT_EQ(recorded_.cues.back(), "se003");
  Decide(kVoiceMenuBack);
  EXPECT_EQ(recorded_.cues.back(), "se002");
  EXPECT_FALSE(IsToplevelMenuOpen<voice_menu_t>());
  EXPECT_TRUE(IsToplevelMenuOpen<display_menu_t>());
}

// Left and Right on a volume entry lower and raise the volume a step at a time within 0 to 100, the
// cursor staying on the entry; on other entries they do what they do in any list.
TEST_F(VoiceMenuTest, LeftAndRightStepAVolumeEntryWithinItsScale) {
  OpenPage();
  const int lindel = 1;
  const int volume = lindel * 4 + kVoiceMenuVolume;
  const struct {
    int key;
    int percent;
    const char* cue;
  } steps[] = {{kRight, 100, "se003"}, {kLeft, 90, "se001"}, {kLeft, 80, "se001"}, {kRight, 90, "se001"}};
  for (const auto& step : steps) {
    recorded_.cues.clear();
    Press(volume, step.key);
    EXPECT_EQ(PackedVoiceVolume(Settings().ReadDword(kVoiceSection, "LINDEL").value_or(100)), step.percent);
    EXPECT_EQ(recorded_.cues, std::vector<std::string>{step.cue});
    EXPECT_EQ(CursorId(), volume);
    char percent[8];
    std::snprintf(percent, sizeof(percent), "%3d%%", step.percent);
    EXPECT_NE(Item(volume)->caption.find(percent), std::string::npos) << Item(volume)->caption;
  }
  for (int i = 0; i < 12; ++i) Press(volume, kLeft);
  EXPECT_EQ(PackedVoiceVolume(Settings().ReadDword(kVoiceSection, "LINDEL").value_or(100)), 0);
  ASSERT_FALSE(recorded_.cues.empty());
  EXPECT_EQ(recorded_.cues.back(), "se003");  // at the bottom of the scale
  // The switch below it: Left leaves it and the volume alone.
  Press(lindel * 4 + kVoiceMenuSwitch, kLeft);
  EXPECT_NE(CursorId(), lindel * 4 + kVoiceMenuSwitch);
  EXPECT_EQ(PackedVoiceVolume(Settings().ReadDword(kVoiceSection, "LINDEL").value_or(100)), 0);
}

// The last voice entry is the page's test: it plays the character's last voice once, as it sounds
// at the row's volume and switch now, beside the page's voices; with no voice heard yet, or none to
// hear, it refuses.
TEST_F(VoiceMenuTest, TheLastVoiceEntryPlaysTheCharacter_sLastVoiceAsItWouldSoundNow) {
  sound_test::device_member_t device;
  device.SetUp();
  device.files["voice\\Li_0042"] = sound_test::make_wave(sound_test::constant(44100, 16000));
  OpenPage();
  const int lindel = 1, mens = 0;
  const int test = lindel * 4 + kVoiceMenuLastVoice;
  // The loudest sample of the next tenth of a second.
  auto loudness = [&] {
    int loudest = 0;
    for (std::int16_t v : device.render(4410)) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    return loudest;
  };
  auto playing = [&] {
    int count = 0;
    for (DSSound* listed : device.ds->Sounds()) {
      const CountedRef<DSSound> sound = CountedRef<DSSound>::Adopt(listed);  // the list's reference
      count += sound->IsPlaying() && sound->GetName() == "Li_0042";
    }
    return count;
  };
  recorded_.cues.clear();
  Decide(test);
  EXPECT_EQ(playing(), 1);
  EXPECT_TRUE(recorded_.cues.empty());
  const int full = loudness();
  EXPECT_GT(full, 0);
  EXPECT_TRUE(Scenario().parts.voices->voiceList.empty());  // not a voice of the page
  EXPECT_EQ(Scenario().parts.voices->voiceOnPage, 0);

  // At half the volume it plays again, softer; the test before it stops.
  for (int i = 0; i < 5; ++i) Press(lindel * 4 + kVoiceMenuVolume, kLeft);
  Decide(test);
  EXPECT_EQ(playing(), 1);
  const int half = loudness();
  EXPECT_GT(half, 0);
  EXPECT_LT(half, full);

  // Switched off there is nothing to hear; nor from a character with no voice heard yet.
  Decide(lindel * 4 + kVoiceMenuSwitch);
  for (const int row : {lindel, mens}) {
    SCOPED_TRACE(row);
    recorded_.cues.clear();
    Decide(row * 4 + kVoiceMenuLastVoice);
    EXPECT_EQ(recorded_.cues, std::vector<std::string>{"se003"});
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(loudness(), 0);
  }
  EXPECT_NE(Item(mens * 4 + kVoiceMenuLastVoice)->caption.find(GameText("なし")), std::string::npos);

  // Closing the page ends a test still playing.
  Decide(lindel * 4 + kVoiceMenuSwitch);
  Decide(test);
  EXPECT_EQ(playing(), 1);
  Decide(kVoiceMenuBack);
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(device.ds->SoundCount(), 0u);  // and lets it go
  Scenario().parts.voices.reset();
  device.TearDown();
}

}  // namespace
