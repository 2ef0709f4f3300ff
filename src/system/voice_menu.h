// The voice settings as an in-game page (opened from the display settings): for each character of
// the voice table its volume, its switch and the last voice heard from it, which the page plays as
// its test. A change goes to the table at once and is kept in the settings section "voice", so the
// next start reads it back.
#pragma once

#include <string>

#include "device/sound/ds_sound.h"
#include "platform/counted_ref.h"
#include "system/toplevel_menu.h"

class CharacterVoices;
class ScenarioVoices;

// Item ids: a row's volume entry is row × 4 + 1, its switch row × 4 + 2, its last voice row × 4 + 3
// (deciding it plays the voice); kVoiceMenuBack closes the page.
constexpr int kVoiceMenuBack = 1000;
constexpr int kVoiceMenuVolume = 1;
constexpr int kVoiceMenuSwitch = 2;
constexpr int kVoiceMenuLastVoice = 3;
// Left and Right on a volume entry lower and raise the volume by this much, within 0 to 100; a
// decided volume entry raises it, and past 100 it starts again at 0.
constexpr int kVoiceMenuVolumeStep = 10;

class voice_menu_t : public toplevel_menu_t {
 public:
  // The page changes the table of `voices` and plays its test voices through them; they outlive it.
  explicit voice_menu_t(ScenarioVoices& voices);
  ~voice_menu_t() override;
  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;
  // Left and Right on a volume entry step its volume; other entries and inputs go on as the menu's.
  menu2::Input_ID input_filter_hook(menu2::CMenu2& menu, menu2::Input_ID id, bool repeat, bool mouse,
                                    bool query) override;

  // What a row shows: its volume in percent and the player's switch (the male or female default may
  // still keep the voice off).
  int Volume(int row) const;
  bool On(int row) const;

 private:
  // Sets a row's volume and switch through the table and keeps its value in the settings.
  void Change(int row, int percent, bool on);
  std::string Caption(int row, int kind);
  void Refresh(int row);
  // Plays the row's last voice as it would sound now ("se003" when there is none to hear).
  void TestVoice(int row);

  ScenarioVoices& scenario_;
  CharacterVoices& voices_;
  CountedRef<DSSound> test_voice_;  // the test playing; it stops with the page
};

// Opens the page over the scenario's voices unless it is open; false when it was not opened (open
// already, or no scenario voices).
bool OpenVoiceMenu();
