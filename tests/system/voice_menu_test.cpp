// The voice page of the display settings: each character's volume, switch and last voice, changed
// through the voice table and kept in the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adv/process/scenario_state.h"
#include "adv/voice/character_voices.h"
#include "adv/voice/scenario_voices.h"
#include "app/settings/settings_store.h"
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

  // The shown-only entry refuses; Back closes the page and leaves the display settings.
  Decide(lindel * 4 + kVoiceMenuLastVoice);
  EXPECT_EQ(recorded_.cues.back(), "se003");
  Decide(kVoiceMenuBack);
  EXPECT_EQ(recorded_.cues.back(), "se002");
  EXPECT_FALSE(IsToplevelMenuOpen<voice_menu_t>());
  EXPECT_TRUE(IsToplevelMenuOpen<display_menu_t>());
}

}  // namespace
