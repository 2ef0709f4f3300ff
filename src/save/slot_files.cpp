#include "save/slot_files.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/files/atomic_file.h"
#include "core/log.h"
#include "save/save_file_ops.h"
#include "save/save_paths.h"
#include "save/slot_table.h"
#include "save/thumbnail_file.h"

namespace {

// One step of a slot command: the target becomes a copy of the source. A source that may be
// missing (a thumbnail, the backup of a slot that held no save) removes the target then; a required
// one (the save being copied) fails the step, and the target stays as it was.
struct step_t {
  const std::string* target;
  const std::string* source;
  bool required = false;
};

bool RunStep(const char* operation, const step_t& step) {
  if (!step.required) return MirrorFile(*step.target, *step.source);
  const int result = CopyFileRetrying(*step.target, *step.source);
  if (result == ENOENT)
    DebugPrintf("%s: %s is gone: it is not copied, and %s stays as it was.", operation, step.source->c_str(),
                step.target->c_str());
  else if (result != 0)
    DebugPrintf("%s: %s <- %s: error %d.", operation, step.target->c_str(), step.source->c_str(), result);
  return result == 0;
}

// Runs the steps in order up to the first that fails; the number of steps done. A step that fails
// leaves its target as it was (files are replaced whole or not at all).
std::size_t RunSteps(const char* operation, std::initializer_list<step_t> steps) {
  std::size_t done = 0;
  for (const step_t& step : steps) {
    if (!RunStep(operation, step)) break;
    ++done;
  }
  return done;
}

bool RunAll(const char* operation, std::initializer_list<step_t> steps) {
  return RunSteps(operation, steps) == steps.size();
}

// Puts the backups back over the targets of the first `done` steps, the ones that were replaced;
// false (logged) when any of them could not be restored. Every one is tried even after one failed,
// so as much as possible comes back.
bool RollBack(const char* operation, std::initializer_list<step_t> backups, std::size_t done) {
  bool ok = true;
  for (const step_t& step : backups) {
    if (done == 0) break;
    --done;
    if (!MirrorFile(*step.target, *step.source)) {
      ok = false;
      DebugPrintf("%s: rollback failed: %s was not restored from %s; the backup is kept.", operation,
                  step.target->c_str(), step.source->c_str());
    }
  }
  return ok;
}

void DeleteAll(std::initializer_list<const std::string*> paths) {
  for (const std::string* path : paths) DeleteFileRetrying(*path);
}

std::string WorkFile(const char* extension) { return SlotSideFilePath(kWorkFileNumber, extension); }

// The slot commands' work files: the renumbered thumbnail of a copy, and of each side of an
// exchange. These names, and no other, are the ones the start-up sweep removes.
constexpr const char* kCopyWork = ".snap.wrk";
constexpr const char* kSwapWorkA = ".a.snap.wrk";
constexpr const char* kSwapWorkB = ".b.snap.wrk";
constexpr const char* kWorkExtensions[] = {kCopyWork, kSwapWorkA, kSwapWorkB};

bool IsWorkFileName(const std::string& name) {
  for (const char* extension : kWorkExtensions)
    if (name == std::filesystem::path(WorkFile(extension)).filename().string()) return true;
  return false;
}

}  // namespace

bool CopySaveSlot(int target, int source) {
  if (!IsSaveSlot(source) || source == kSuspendSlot || !IsPlayerSlot(target) || !SlotRecord(source).valid) return false;
  if (target == source) return true;
  const std::string a = SlotFilePath(target), b = SlotFilePath(source);
  const std::string am = SlotSideFilePath(target, ".bmp"), bm = SlotSideFilePath(source, ".bmp");
  const std::string w = WorkFile(kCopyWork), kb = WorkFile(".body.bak"), km = WorkFile(".snap.bak");

  constexpr const char* kOperation = "CopySaveSlot";
  bool ok = RunAll(kOperation, {{&kb, &a}, {&km, &am}});
  const save_header_t kept = SlotRecord(target);
  ok = ok && RunStep(kOperation, {&w, &bm}) && RenumberThumbnail(w, target, source);
  bool keep_backups = false;
  if (ok) {
    // The source's save must be there still: one gone since the screen opened is not copied.
    const std::size_t done = RunSteps(kOperation, {{&a, &b, true}, {&am, &w}});
    if (done < 2) {
      keep_backups = !RollBack(kOperation, {{&a, &kb}, {&am, &km}}, done);
      SlotRecord(target) = kept;
      ok = false;
    } else {
      SlotRecord(target) = SlotRecord(source);
    }
  }
  DeleteAll({&w});
  if (!keep_backups) DeleteAll({&kb, &km});
  return ok;
}

bool SwapSaveSlots(int a_slot, int b_slot) {
  if (!IsPlayerSlot(a_slot) || !IsPlayerSlot(b_slot)) return false;
  if (!SlotRecord(a_slot).valid && !SlotRecord(b_slot).valid) return false;
  if (a_slot == b_slot) return true;
  const std::string a = SlotFilePath(a_slot), b = SlotFilePath(b_slot);
  const std::string am = SlotSideFilePath(a_slot, ".bmp"), bm = SlotSideFilePath(b_slot, ".bmp");
  const std::string bb = WorkFile(".b.body.bak"), ab = WorkFile(".a.body.bak");
  const std::string bs = WorkFile(".b.snap.bak"), as = WorkFile(".a.snap.bak");
  const std::string aw = WorkFile(kSwapWorkA), bw = WorkFile(kSwapWorkB);

  constexpr const char* kOperation = "SwapSaveSlots";
  bool ok = RunAll(kOperation, {{&bb, &a}, {&ab, &b}, {&bs, &am}, {&as, &bm}});
  const save_header_t kept_a = SlotRecord(a_slot), kept_b = SlotRecord(b_slot);
  ok = ok && RunAll(kOperation, {{&aw, &as}, {&bw, &bs}}) && RenumberThumbnail(aw, a_slot, b_slot) &&
       RenumberThumbnail(bw, b_slot, a_slot);
  bool keep_backups = false;
  if (ok) {
    const std::size_t done = RunSteps(kOperation, {{&a, &ab}, {&b, &bb}, {&am, &aw}, {&bm, &bw}});
    if (done < 4) {
      keep_backups = !RollBack(kOperation, {{&a, &bb}, {&b, &ab}, {&am, &bs}, {&bm, &as}}, done);
      SlotRecord(a_slot) = kept_a;
      SlotRecord(b_slot) = kept_b;
      ok = false;
    } else {
      std::swap(SlotRecord(a_slot), SlotRecord(b_slot));
    }
  }
  DeleteAll({&aw, &bw});
  if (!keep_backups) DeleteAll({&bb, &ab, &bs, &as});
  return ok;
}

bool DeleteSaveSlot(int slot) {
  if (!IsPlayerSlot(slot)) return false;
  if (DeleteFileRetrying(SlotFilePath(slot)) != 0) return false;
  DeleteFileRetrying(SlotSideFilePath(slot, ".bmp"));
  SlotRecord(slot).valid = false;
  return true;
}

int RemoveStaleSaveWorkFiles() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(SlotFilePath(0)).parent_path();
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  if (ec) {
    // No save folder yet is the first start; anything else is said, and the saves stay as they are.
    if (ec != std::errc::no_such_file_or_directory)
      DebugPrintf("Saves: the folder %s cannot be read for work files left by an interrupted save: %s.", folder.c_str(),
                  ec.message().c_str());
    return 0;
  }
  std::vector<fs::path> stale;
  for (; entries != fs::directory_iterator(); entries.increment(ec)) {
    const std::string name = entries->path().filename().string();
    const bool work = IsWorkFileName(name);
    // Only regular files of the game's own work names: a folder or a link of such a name is not
    // one the game made.
    std::error_code status_ec;
    if ((work || sorvane::files::IsAtomicWriteTemporary(name)) &&
        entries->symlink_status(status_ec).type() == fs::file_type::regular)
      stale.push_back(entries->path());
  }
  if (ec)
    DebugPrintf("Saves: the folder %s could not be read whole for work files left by an interrupted save: %s.",
                folder.c_str(), ec.message().c_str());
  int removed = 0;
  for (const auto& path : stale) {
    std::error_code remove_ec;
    if (fs::remove(path, remove_ec))
      ++removed;
    else if (remove_ec)
      DebugPrintf("Saves: the work file %s left by an interrupted save cannot be removed: %s.", path.c_str(),
                  remove_ec.message().c_str());
  }
  if (removed > 0) DebugPrintf("Saves: %d work files left by an interrupted save were removed.", removed);
  return removed;
}

void RestoreInterruptSave() {
  const std::string suspend = SlotFilePath(kSuspendSlot);
  const std::string backup = SlotFilePath(InterruptBackupNumber(kSuspendSlot));
  std::error_code ec;
  if (std::filesystem::exists(suspend, ec) || !std::filesystem::exists(backup, ec)) return;
  // The backup moves back whole (a rename); when that fails a copy is made and the backup stays
  // unless the copy is complete.
  if (MoveFileReplacing(suspend, backup) != 0) {
    if (CopyFileRetrying(suspend, backup) != 0) {
      DebugPrintf("RestoreInterruptSave: %s could not be restored; %s is kept.", suspend.c_str(), backup.c_str());
      return;
    }
    DeleteFileRetrying(backup);
  }
  DeleteSlotThumbnail(kSuspendSlot);
  RefreshSaveSlotList(true);
}
