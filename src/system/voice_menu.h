// The voice settings as an in-game page (opened from the display settings): for each character of
// the voice table its volume, its switch and the last voice heard from it. A change goes to the
// table at once and is kept in the settings section "voice", so the next start reads it back.
#pragma once

#include <string>

#include "system/toplevel_menu.h"

class CharacterVoices;

// Item ids: a row's volume entry is row × 4 + 1, its switch row × 4 + 2, its last voice row × 4 + 3
// (shown only); kVoiceMenuBack closes the page.
constexpr int kVoiceMenuBack = 1000;
constexpr int kVoiceMenuVolume = 1;
constexpr int kVoiceMenuSwitch = 2;
constexpr int kVoiceMenuLastVoice = 3;
// A decided volume entry raises the volume by this much; past 100 it starts again at 0.
constexpr int kVoiceMenuVolumeStep = 10;

class voice_menu_t : public toplevel_menu_t {
 public:
  // The page changes `voices`, which outlives it.
  explicit voice_menu_t(CharacterVoices& voices);
  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;

  // What a row shows: its volume in percent and the player's switch (the male or female default may
  // still keep the voice off).
  int Volume(int row) const;
  bool On(int row) const;

 private:
  // Sets a row's volume and switch through the table and keeps its value in the settings.
  void Change(int row, int percent, bool on);
  std::string Caption(int row, int kind);
  void Refresh(int row);

  CharacterVoices& voices_;
};

// Opens the page over the scenario's voices unless it is open; false when it was not opened (open
// already, or no scenario voices).
bool OpenVoiceMenu();
