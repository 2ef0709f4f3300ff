// The rules of the save and load screen that hold without any drawing: pages and the slots they
// show, the newest saves, which slots can be decided in each mode, paging steps, the comment cut,
// the drag threshold and what a drag does, the Delete key, prompts and dates.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace saveload {

// Screen kinds.
constexpr int kLoadScreen = 0, kSaveScreen = 1;
// Modes: normal, choosing a copy or move source, deleting, choosing a copy or move destination.
enum : int {
  kModeNormal = 0,
  kModeCopySource = 1,
  kModeMoveSource = 2,
  kModeDelete = 3,
  kModeCopyTarget = 4,
  kModeMoveTarget = 5,
};

constexpr int kSlotsPerPage = 10;
constexpr int kAutoPage = 10, kSuspendPage = 11;
// The highest slot number a cell can show (pages of ten up to the suspend page).
constexpr int kLastCellSlot = 119;
// The pointer moves this far (straight-line, in pixels) with the button held before a drag starts.
constexpr int kDragThreshold = 16;

// 10 pages on the save screen, 12 on the load screen.
int PageCountOf(int kind);
// The page showing the slot: slot / 10.
int PageOfSlot(int slot);
// A slot within the slot table (0 to 110); cells 111 to 119 stay blank.
bool IsSlotInRange(int slot);

struct slot_state_t {
  bool valid = false;
  std::int64_t time = 0;
};
struct newest_slots_t {
  int page = 0;
  int newest = -1;
  int newest_auto = -1;
};
// The newest save among slots 1-99 and 110 (slot 0 is skipped) and its page, and the newest
// automatic save (100-109). Only strictly later times replace: ties keep the earlier slot.
newest_slots_t FindNewestSlots(const std::function<slot_state_t(int slot)>& state);

// The screen's own rule (normal mode): saving takes player slots, loading takes any slot with a save.
bool IsSlotSelectable(int kind, int slot, bool valid);
// Whether a cell can be decided in a mode. Deleting takes player slots with a save only: the
// suspend save is kept.
bool IsSlotSelectableInMode(int kind, int mode, int slot, bool valid);

// The page a page step lands on: wrapping past either end when `wrap`, else nothing outside
// 0 .. count - 1.
std::optional<int> StepPage(int page, int delta, int count, bool wrap);

// The text when `width` measures it at most `max_width`; else the longest prefix of it (whole CP932
// characters) that fits; empty when not even the first character fits.
std::string CutToWidth(const std::string& text, float max_width, const std::function<float(const std::string&)>& width);

// The drag threshold: true once the pointer is at least 16 pixels from the press.
bool DragDistanceReached(int press_x, int press_y, int x, int y);
// A slot a drag may carry: one with a save, never the suspend slot.
bool CanDragSlot(int slot, bool valid);
// What a drag of the slot does in the mode: kind copy (4) or move (5), and the mode to return to.
// Automatic slots are always copied.
struct drag_plan_t {
  int kind;
  int return_mode;
};
drag_plan_t DragPlanOf(int mode, int slot);

// Whether the Delete key takes the slot under the cursor: a player slot with a save (the suspend
// save is kept).
bool DeleteKeyTakes(int slot, bool valid);
// The mode a delete started by the Delete key goes back to.
int DeleteKeyReturnMode(int mode);

// The prompt shown at the top in a mode (UTF-8; empty in the normal mode).
const char* PromptOf(int mode);
// Whether a command item (1 copy, 2 move, 3 delete) is lit in the mode.
bool CommandLit(int value, int mode);

// A slot's date and time in the user's locale: local date, a space, local time.
std::string FormatSlotTime(std::int64_t nanoseconds_since_1970);
// A slot's entry in the lists of saves (the title's menu of saved games), in the game's code page:
// "date time title" of a filled slot (the title given in the game's code page), "データ無し" of an
// empty one.
std::string SlotMenuText(bool valid, std::int64_t nanoseconds_since_1970, const std::string& title);

}  // namespace saveload
