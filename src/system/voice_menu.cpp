/*
 * Builds a menu page of three entries for every character voice row plus one entry that closes it,
 * and turns input on those entries into changes of the voice table. An item's id holds both its
 * row and its kind, so the decide and input handlers work from the id alone. Both handlers send
 * changes through one routine, which updates the table, stores the resulting value in the settings
 * and then rewrites the row's captions. The captions are read back from the table, so the table is
 * the one source of what the page shows. A single reference holds the test voice, so starting
 * another test or destroying the page stops it.
 */
#include "system/voice_menu.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "adv/skip/reading_modes_start.h"
#include "adv/voice/character_voices.h"
#include "adv/voice/scenario_voices.h"
#include "app/settings/settings_store.h"
#include "core/log.h"
#include "system/system_flows.h"
#include "system/system_menu.h"
#include "system/system_services.h"

namespace {

void play(const char* cue) { PlaySystemSound(cue); }

// The kind must be 1 to 3, so that dividing by 4 gives the row back and the remainder the kind:
// row 2's switch is 2 * 4 + 2 = 10, and 10 / 4 = 2, 10 % 4 = 2. Row ids are therefore never 0,
// which the handlers use for "no item".
int ItemId(int row, int kind) { return row * 4 + kind; }

}  // namespace

voice_menu_t::voice_menu_t(ScenarioVoices& voices)
    : toplevel_menu_t(AnySystemMenuFlagOpen()), scenario_(voices), voices_(voices.table) {
  menu2::CMenu2& m = menu();
  m.wrapVertical = true;
  const int rows = static_cast<int>(CharacterVoiceRows().size());
  for (int row = 0; row < rows; ++row) {
    for (int kind : {kVoiceMenuVolume, kVoiceMenuSwitch, kVoiceMenuLastVoice}) {
      // Caption already reads the table here, which works because the initializer list has bound
      // voices_ before the body runs.
      m.Items().push_back(menu2::CMenu2Item(0, Caption(row, kind), kSystemMenuEnabled, any::CAny(ItemId(row, kind))));
      m.UpdateHoverTip(menu2::Cell{-1, -1});
    }
  }
  m.Items().push_back(menu2::CMenu2Item(0, GameText("戻る"), any::CAny(kVoiceMenuBack)));
  m.UpdateHoverTip(menu2::Cell{-1, -1});
}

voice_menu_t::~voice_menu_t() {
  if (test_voice_) test_voice_->Stop();
}

int voice_menu_t::Volume(int row) const {
  const CharacterVoices::Entry& e = voices_.entry(row);
  // A character never set yet plays at full volume.
  return e.pending ? 100 : PackedVoiceVolume(e.value);
}

// The table stores an "off" bit, so a value without it reads as on.
bool voice_menu_t::On(int row) const { return (voices_.entry(row).value & kVoiceOffByPlayer) == 0; }

std::string voice_menu_t::Caption(int row, int kind) {
  const char* name = CharacterVoiceRows()[static_cast<std::size_t>(row)].valueName;
  char text[160];
  if (kind == kVoiceMenuVolume) {
    // The width of 3 keeps the percent sign in place as the number goes from 0 to 100. A text too
    // long for the buffer is cut and still ends in a zero.
    std::snprintf(text, sizeof(text), "%s  %s %3d%%", name, GameText("音量").c_str(), Volume(row));
  } else if (kind == kVoiceMenuSwitch) {
    std::snprintf(text, sizeof(text), "%s  %s", name, GameText(On(row) ? "オン" : "オフ").c_str());
  } else {
    std::string last;
    if (!voices_.GetLastVoiceName(row, &last)) last = GameText("なし");
    std::snprintf(text, sizeof(text), "%s  %s %s", name, GameText("最後のボイス").c_str(), last.c_str());
  }
  return text;
}

void voice_menu_t::Refresh(int row) {
  for (menu2::CMenu2Item& item : menu().Items()) {
    const int id = item.Id();
    // The closing entry needs its own test, since 1000 / 4 would make it look like part of row
    // 250.
    if (id / 4 != row || id == kVoiceMenuBack) continue;
    std::string text = Caption(row, id % 4);
    if (item.caption == text) continue;
    item.caption = std::move(text);
    item.Touch();
  }
}

// The table is set first and its entry read back, so the settings receive the value as the table
// packs it, not the raw arguments. Refresh comes last because the captions are made from that same
// entry. The row must be a valid index; the callers check it.
void voice_menu_t::Change(int row, int percent, bool on) {
  const CharacterVoiceRow& r = CharacterVoiceRows()[static_cast<std::size_t>(row)];
  voices_.SetCharacterVoice(r.controlId, percent, on);
  sorvane::settings::Settings().WriteDword(kVoiceSection, r.valueName, voices_.entry(row).value);
  DebugPrintf("Voice settings: %s at %d%%, %s", r.valueName, Volume(row), On(row) ? "on" : "off");
  Refresh(row);
}

void voice_menu_t::OnDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  const menu2::CMenu2Item* item = decided && cell ? m.GetItem(*cell) : nullptr;
  // A decision on no item leaves the id 0, which falls out at the range check below without
  // closing the page.
  const int id = item ? item->Id() : 0;
  if (!decided || id == kVoiceMenuBack) {
    play("se002");
    Close(false);
    return;
  }
  const int row = id / 4;
  if (id <= 0 || row >= static_cast<int>(CharacterVoiceRows().size())) return;
  switch (id % 4) {
    case kVoiceMenuVolume: {
      // The volume goes from 95 to 100, not 105, and only from 100 does the next decision go to 0.
      const int next = Volume(row) >= 100 ? 0 : std::min(100, Volume(row) + kVoiceMenuVolumeStep);
      Change(row, next, On(row));
      play("se001");
      return;
    }
    case kVoiceMenuSwitch:
      Change(row, Volume(row), !On(row));
      play("se001");
      return;
    default:
      TestVoice(row);
      return;
  }
}

menu2::Input_ID voice_menu_t::input_filter_hook(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool mouse,
                                                bool query) {
  const int way = id == menu2::kInputLeft ? -1 : id == menu2::kInputRight ? 1 : 0;
  // A query must not change anything, so it leaves before the volume is touched.
  if (query || mouse || way == 0) return menu2::kInputNone;
  const menu2::CMenu2Item* item = m.GetCursorItem();
  const int item_id = item ? item->Id() : 0;
  const int row = item_id / 4;
  if (item_id <= 0 || item_id == kVoiceMenuBack || item_id % 4 != kVoiceMenuVolume ||
      row >= static_cast<int>(CharacterVoiceRows().size()))
    return menu2::kInputNone;
  // Unlike a decision, the arrows stop at the ends: from 95 Right gives 100, and a further Right
  // stays there. A held key then makes no repeated sound.
  const int next = std::clamp(Volume(row) + way * kVoiceMenuVolumeStep, 0, 100);
  if (next != Volume(row)) {
    Change(row, next, On(row));
    play("se001");
  } else if (!repeat) {
    play("se003");  // at the end of the scale
  }
  return static_cast<menu2::Input_ID>(-1);  // the cursor stays on the row
}

void voice_menu_t::TestVoice(int row) {
  // The earlier test is stopped before the new one starts, so two voices never overlap, even when
  // the new request yields nothing.
  if (test_voice_) test_voice_->Stop();
  std::string name;
  test_voice_ = scenario_.PlayTestVoice(row, &name);
  const char* value = CharacterVoiceRows()[static_cast<std::size_t>(row)].valueName;
  if (test_voice_) {
    DebugPrintf("Voice settings: %s's last voice \"%s\" plays at %d%%", value, name.c_str(),
                test_voice_->GetVolumePercent());
    return;
  }
  // No voice heard yet (the entry says so), or none to hear at this volume and switch.
  if (!name.empty()) DebugPrintf("Voice settings: %s's last voice \"%s\" is not heard", value, name.c_str());
  play("se003");
}

bool OpenVoiceMenu() {
  ScenarioVoices* voices = CurrentVoices();
  if (!voices || IsToplevelMenuOpen<voice_menu_t>()) return false;
  PushToplevelMenu(std::make_shared<voice_menu_t>(*voices));
  return true;
}
