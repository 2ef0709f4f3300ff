// The bodies of the script functions that ask the system rather than the page: save and load
// requests by slot, the title's memory marks, direct backlog entries, the debug display, random
// numbers and the weighted lottery.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"

// What the scenario asks of the system screens above it (the save files, the save and load screens
// and the top-level menus). The system screens put their object in the slot.
class ScenarioSystemScreens {
 public:
  virtual ~ScenarioSystemScreens() = default;
  // The slot last used, -1 when none was used yet.
  virtual int LastUsedSlot() = 0;
  // The newest automatic slot becomes the last used.
  virtual void SelectLatestAutoSlot() = 0;
  virtual void LoadGameData(int command, bool flag, int slot) = 0;
  // The quick slot (slot 0) holds a save.
  virtual bool QuickSlotFilled() = 0;
  // A save point: the save image of the label, with its title (null: none) and flag.
  virtual void PushGameData(const std::string& label, const char* title, bool flag) = 0;
  // The save and load screens (from a script or not; the save screen's force switch): true when opened.
  virtual bool OpenSaveMenu(bool from_script, bool force_switch) = 0;
  virtual bool OpenLoadMenu(bool from_script) = 0;
  // A top-level menu (system menu, save or load screen, message box) is open.
  virtual bool ToplevelMenuOpen() = 0;
  // For the resets: the save and load screens and the other top-level menus closed, and the global
  // variables of the system save read again.
  virtual void CloseToplevelMenus() = 0;
  virtual void LoadSystemSaveData() = 0;
  // Closes the system menu; false when it was not open.
  virtual bool CloseSystemMenu() = 0;
};

// Without the system screens nothing is saved, loaded or opened, and no slot was used.
class NullScenarioSystemScreens : public ScenarioSystemScreens {
 public:
  int LastUsedSlot() override { return notice.Answer(-1); }
  void SelectLatestAutoSlot() override { notice.Note(); }
  void LoadGameData(int, bool, int) override { notice.Note(); }
  bool QuickSlotFilled() override { return notice.Answer(false); }
  void PushGameData(const std::string&, const char*, bool) override { notice.Note(); }
  bool OpenSaveMenu(bool, bool) override { return notice.Answer(false); }
  bool OpenLoadMenu(bool) override { return notice.Answer(false); }
  bool ToplevelMenuOpen() override { return notice.Answer(false); }
  void CloseToplevelMenus() override { notice.Note(); }
  void LoadSystemSaveData() override { notice.Note(); }
  bool CloseSystemMenu() override { return notice.Answer(false); }
  AbsentPartNotice notice{"system screens"};
};

ServiceSlot<ScenarioSystemScreens, NullScenarioSystemScreens>& SystemScreensSlot();

// The title's gallery above the scenario: the pictures and scripts the story shows are marked seen
// there. The title screen puts its gallery in the slot.
class ScenarioGallery {
 public:
  virtual ~ScenarioGallery() = default;
  // Marks the gallery item of a picture or script name as seen (and saves the marks when asked):
  // true when an item has that name.
  virtual bool SetMeFlag(const char* name, bool save) = 0;
};

// Without the title nothing is marked.
class NullScenarioGallery : public ScenarioGallery {
 public:
  bool SetMeFlag(const char*, bool) override { return notice.Answer(false); }
  AbsentPartNotice notice{"title gallery"};
};

ServiceSlot<ScenarioGallery, NullScenarioGallery>& GallerySlot();

inline constexpr int kLastSlot = 110;
inline constexpr std::uint16_t kPositiveModeCode = 0x7F00;
inline constexpr std::uint16_t kNegativeModeCode = 0x7F01;

// The window-menu command of a slot (0 to 110), or 0 for any other slot.
int SaveCommandId(int slot);
int LoadCommandId(int slot);
// The high word that carries the sign of a mode.
std::uint16_t ModeCode(int mode);

// `_SaveGameFile` / `_LoadGameFile`: post the slot's command to the main window (slot -1 of a load:
// the last used slot). `_LoadGameData`: loads at once (a negative slot: the last used one); called
// from a running script, which the load's reset would pull the Lua state from under, the load
// waits for RunPendingLoadGameData at the next frame's start.
void CmdSaveGameFile(int slot, int mode);
void CmdLoadGameFile(int slot, int mode);
void CmdLoadGameData(int slot, bool flag);
// Runs the load a script asked for, if any (a later request replaces an earlier one); true when one ran.
bool RunPendingLoadGameData();

// `_SetMemory`: an empty name takes the top script's file name.
void CmdSetMemory(const char* name);
// `_RecordLog`: a whole backlog entry at once.
void CmdRecordLog(const char* line, const char* name, const char* voice, const char* face);
// `_DispDebugMsg`: the text and a line break on the debug display; a text too long for the line is cut.
void CmdDispDebugMsg(const char* text);
inline constexpr std::size_t kDebugMessageCapacity = 32768;

// `_random`: from the lower to the higher bound, in either order; equal bounds n give 0 to |n|-1.
// The span is taken in 64 bits, so the widest bounds work; a span of 2^32 gives low.
std::int32_t CmdRandom(std::int32_t a, std::int32_t b);
std::int32_t CmdRandomWith(std::int32_t a, std::int32_t b, std::int32_t r);

// The lottery table: pairs {id, weight} in order of addition.
std::vector<std::pair<std::int32_t, std::int32_t>>& LotteryTable();
void CmdClearlot();
void CmdSetlot(std::int32_t id, std::int32_t weight);
std::int32_t CmdTotallot();
// The id whose running weight first exceeds a draw modulo the total; -1 when the total is not
// positive or nothing qualifies.
std::int32_t CmdGetlot();
std::int32_t CmdGetlotWith(std::int32_t draw);
