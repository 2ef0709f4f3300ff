/*
 * Answers the save and load screens' questions about slots from the arguments alone, keeping no
 * state between calls. Slot numbers are ordered as player slots, then automatic ones, then the
 * suspend slot, so many rules come down to comparing with kPlayerSlotCount or kSuspendSlot. Save
 * times and text widths come in through callbacks, which leaves file access and fonts to the
 * caller. The mode functions map one mode to the next, to a prompt or to a lit command.
 */
#include "saveload/slot_rules.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "core/codepage.h"
#include "save/save_paths.h"
#include "system/system_services.h"

namespace saveload {

int PageCountOf(int kind) { return kind == kSaveScreen ? 10 : 12; }

int PageOfSlot(int slot) { return slot / kSlotsPerPage; }

bool IsSlotInRange(int slot) { return IsSaveSlot(slot); }

newest_slots_t FindNewestSlots(const std::function<slot_state_t(int slot)>& state) {
  newest_slots_t r;
  std::int64_t latest = 0, latest_auto = 0;
  // The test on r.newest lets the first valid slot in whatever its time, even 0; after that an
  // equal time loses. With slots 3 and 7 both at time 50, slot 3 stays.
  auto consider = [&](int slot) {
    const slot_state_t s = state(slot);
    if (!s.valid || (r.newest >= 0 && s.time <= latest)) return;
    r.newest = slot;
    latest = s.time;
    r.page = slot == kSuspendSlot ? kSuspendPage : PageOfSlot(slot);
  };
  for (int slot = 1; slot < kPlayerSlotCount; ++slot) consider(slot);
  consider(kSuspendSlot);
  for (int slot = kFirstAutoSlot; slot <= kLastAutoSlot; ++slot) {
    const slot_state_t s = state(slot);
    if (!s.valid || (r.newest_auto >= 0 && s.time <= latest_auto)) continue;
    r.newest_auto = slot;
    latest_auto = s.time;
  }
  return r;
}

bool IsSlotSelectable(int kind, int slot, bool valid) {
  if (kind == kSaveScreen) return slot < kPlayerSlotCount;
  return valid && slot <= kSuspendSlot;
}

bool IsSlotSelectableInMode(int kind, int mode, int slot, bool valid) {
  if (slot < 0) return false;
  // An empty slot must lie in the slot table, because the save screen and the target modes accept
  // empty slots below.
  if (!valid && !IsSlotInRange(slot)) return false;
  switch (mode) {
    case kModeNormal:
      return IsSlotSelectable(kind, slot, valid);
    case kModeCopySource:
      // Automatic saves can be copied but not moved: a valid slot 105 passes here and fails under
      // kModeMoveSource.
      return valid && slot < kSuspendSlot;
    case kModeDelete:  // the suspend save is kept
    case kModeMoveSource:
      return valid && slot < kPlayerSlotCount;
    case kModeCopyTarget:
    case kModeMoveTarget:
      return slot < kPlayerSlotCount;
    default:
      return false;
  }
}

std::optional<int> StepPage(int page, int delta, int count, bool wrap) {
  if (count <= 0) return std::nullopt;
  int p = page + delta;
  if (wrap) {
    // Overshooting lands on the far end, however large the step: with 12 pages, page 1 and delta
    // -3 give 11, not 10.
    if (p < 0) p = count - 1;
    if (p >= count) p = 0;
  }
  if (p < 0 || p >= count) return std::nullopt;
  return p;
}

std::string CutToWidth(const std::string& text, float max_width,
                       const std::function<float(const std::string&)>& width) {
  if (width(text) <= max_width) return text;
  // Whole characters go from the end (never half of a double-byte one) until what is left fits.
  std::string cut = text;
  while (!cut.empty()) {
    // Each pass scans from the start, since a CP932 trail byte can look like a lead byte when read
    // backwards. It leaves `last` at the start of the final character: a double-byte character
    // followed by "A" is cut from 3 bytes to 2, then to 0. A lone lead byte at the end counts as
    // one byte, so the index never passes the end.
    std::size_t last = 0;
    for (std::size_t i = 0; i < cut.size();) {
      last = i;
      const bool lead = sorvane::is_cp932_lead_byte(static_cast<unsigned char>(cut[i])) && i + 1 < cut.size();
      i += lead ? 2 : 1;
    }
    cut.resize(last);
    if (width(cut) <= max_width) return cut;
  }
  return {};
}

bool DragDistanceReached(int press_x, int press_y, int x, int y) {
  const double dx = x - press_x, dy = y - press_y;
  // A move of 10 by 12 pixels is about 15.6 and starts nothing; 10 by 13 is about 16.4 and does.
  return std::sqrt(dx * dx + dy * dy) >= kDragThreshold;
}

bool CanDragSlot(int slot, bool valid) { return valid && slot >= 0 && slot != kSuspendSlot; }

drag_plan_t DragPlanOf(int mode, int slot) {
  switch (mode) {
    case kModeCopySource:
    case kModeCopyTarget:
      return {kModeCopyTarget, kModeCopySource};
    case kModeMoveSource:
    case kModeMoveTarget:
      // The return mode ignores the kind of slot: dragging automatic slot 103 here makes a copy,
      // yet still goes back to kModeMoveSource.
      return {slot < kPlayerSlotCount ? kModeMoveTarget : kModeCopyTarget, kModeMoveSource};
    case kModeDelete:
      return {slot < kPlayerSlotCount ? kModeMoveTarget : kModeCopyTarget, kModeDelete};
    default:
      return {slot < kPlayerSlotCount ? kModeMoveTarget : kModeCopyTarget, kModeNormal};
  }
}

bool DeleteKeyTakes(int slot, bool valid) { return valid && slot >= 0 && slot < kPlayerSlotCount; }

int DeleteKeyReturnMode(int mode) {
  switch (mode) {
    case kModeCopySource:
    case kModeCopyTarget:
      return kModeCopySource;
    case kModeMoveSource:
    case kModeMoveTarget:
      return kModeMoveSource;
    case kModeDelete:
      return kModeDelete;
    default:
      return kModeNormal;
  }
}

const char* PromptOf(int mode) {
  switch (mode) {
    case kModeCopySource:
      return "コピーするデータを選んでください";
    case kModeMoveSource:
      return "移動するデータを選んでください";
    case kModeDelete:
      return "削除するデータを選んでください";
    case kModeCopyTarget:
      return "コピー先を選んでください";
    case kModeMoveTarget:
      return "移動先を選んでください";
    default:
      return "";
  }
}

bool CommandLit(int value, int mode) {
  return value == mode || (value == kModeCopySource && mode == kModeCopyTarget) ||
         (value == kModeMoveSource && mode == kModeMoveTarget);
}

std::string FormatSlotTime(std::int64_t nanoseconds_since_1970) {
  const std::time_t seconds = static_cast<std::time_t>(nanoseconds_since_1970 / 1000000000);
  std::tm local{};
  // A time that cannot be expressed as a local date gives an empty text instead of formatting an
  // unfilled tm.
  if (localtime_r(&seconds, &local) == nullptr) return std::string();
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::exception&) {
    // An unknown locale in the environment: the classic one.
  }
  out << std::put_time(&local, "%x") << ' ' << std::put_time(&local, "%X");
  return out.str();
}

std::string SlotMenuText(bool valid, std::int64_t nanoseconds_since_1970, const std::string& title) {
  if (!valid) return GameText("データ無し");
  // The title already is in the game's code page, so the date alone goes through GameText.
  return GameText(FormatSlotTime(nanoseconds_since_1970).c_str()) + " " + title;
}

}  // namespace saveload
