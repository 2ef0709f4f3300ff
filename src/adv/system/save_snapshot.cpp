/*
 * Keeps one shared snapshot, picture and text, and decides when it is taken and which save slots
 * get it. UpdateSnapshotState judges whether the screen is at rest and may raise a request;
 * CaptureSaveThumbnail answers it, copies the back buffer and, at rest, hands the result to the
 * queued slots. The hold flag and the armed mark together gate the requests. Text gathers line by
 * line between captures and is frozen into the snapshot along with the picture.
 */
#include "adv/system/save_snapshot.h"

#include <algorithm>

#include "adv/engine/scenario_battle.h"
#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"
#include "adv/replay/replay_state.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"

namespace {

constexpr UINT kSmallWidth = 32;
constexpr UINT kLargeWidth = 256;

bool Held() { return GetSystemFlag(kFlagSnapshotHold); }

// The render target of the given size class, made on first use.
D3DTexture* RenderTarget(SaveSnapshot& s, bool small) {
  if (small != (s.targetSmall != 0)) {
    s.renderTarget.reset();
    s.targetSmall = small ? 1 : 0;
  }
  if (s.renderTarget) return s.renderTarget.get();
  const UINT w = small ? kSmallWidth : kLargeWidth;
  const UINT h = w * 720 / 1280;
  for (D3DFORMAT format : {D3DFMT_X1R5G5B5, D3DFMT_UNKNOWN}) {
    D3DTexture* t = nullptr;
    if (SUCCEEDED(CreateEmptyTexture(&t, w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT)) && t) {
      s.renderTarget = D3DTextureRef::Adopt(t);
      break;
    }
  }
  if (!s.renderTarget || !s.renderTarget->texture) {
    s.renderTarget.reset();
    return nullptr;
  }
  return s.renderTarget.get();
}

// Copies the game rectangle of the back buffer into the render target; true when the thumbnail is set.
bool RenderSaveThumbnail(SaveSnapshot& s) {
  // Dropping the old picture first means that a failed copy leaves no thumbnail instead of a stale
  // one.
  s.thumbnail.reset();
  const bool small = GetSystemFlag(kFlagSmallThumbnails);
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return false;
  D3DTexture* target = RenderTarget(s, small);
  if (!target) return false;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(app->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return false;
  const auto back_ref = CountedRef<IDirect3DSurface9>::Adopt(back);
  IDirect3DSurface9* dest = nullptr;
  if (FAILED(target->texture->GetSurfaceLevel(0, &dest)) || !dest) return false;
  const auto dest_ref = CountedRef<IDirect3DSurface9>::Adopt(dest);
  const auto bw = static_cast<LONG>(back->Desc().Width);
  const auto bh = static_cast<LONG>(back->Desc().Height);
  // The game rectangle is clipped to the back buffer, because StretchRect fails on a source that
  // reaches outside its surface.
  const RECT source{std::max<LONG>(GameRect.left, 0), std::max<LONG>(GameRect.top, 0),
                    std::min<LONG>(GameRect.right, bw), std::min<LONG>(GameRect.bottom, bh)};
  if (source.right <= source.left || source.bottom <= source.top) return false;
  const LONG tw = target->width;
  const RECT area{0, 0, tw, std::min<LONG>(target->height, tw * 720 / 1280)};
  if (FAILED(app->device->StretchRect(back, &source, dest, &area, D3DTEXF_NONE))) return false;
  // The thumbnail is the render target itself, so the next capture at this size draws over it.
  s.thumbnail = D3DTextureRef::Share(target);
  s.smallAtCapture = small ? 1 : 0;
  return true;
}

}  // namespace

SaveSnapshot& Snapshot() {
  static SaveSnapshot snapshot;
  return snapshot;
}

ServiceSlot<SlotThumbnails, NullSlotThumbnails>& SlotThumbnailsSlot() {
  static ServiceSlot<SlotThumbnails, NullSlotThumbnails> slot;
  return slot;
}

void RequestSaveSnapshot() {
  SaveSnapshot& s = Snapshot();
  const bool held = Held();
  if (s.armed || !held) s.requested = 1;
  s.armed = held ? 0 : 1;
}

void CmdRequestSnapshotForSave(bool force) {
  if (!force) {
    RequestSaveSnapshot();
    return;
  }
  Snapshot().requested = 1;
  Snapshot().armed = 1;
}

void CmdSnapshotForSave(bool force) {
  SaveSnapshot& s = Snapshot();
  if (!force) {
    if (s.requested) CaptureSaveThumbnail();
    return;
  }
  const bool held = Held();
  // The hold is lifted only for this capture and put back as it was. The update is run for its
  // fresh verdict on stable, which decides whether queued slots are served. armed stays 1, so the
  // next request passes even under the hold.
  SetSystemFlag(kFlagSnapshotHold, false);
  s.requested = 1;
  s.armed = 1;
  UpdateSnapshotState();
  if (s.requested) CaptureSaveThumbnail();
  SetSystemFlag(kFlagSnapshotHold, held);
}

void UpdateSnapshotState() {
  SaveSnapshot& s = Snapshot();
  bool busy = ScenarioServices().layers->ActionsRunning();
  if (!busy) busy = ScenarioBattleSlot()->Busy();
  s.stable = (!s.textRestart && !busy) ? 1 : 0;
  // The mark lasts for one update, so a new text holds back the state of rest just once.
  s.textRestart = 0;
  if (s.stable && (s.armed || !Held())) s.requested = 1;
}

void CaptureSaveThumbnail() {
  SaveSnapshot& s = Snapshot();
  s.requested = 0;
  s.snapshotText = s.pendingText;
  s.resetPending = 1;
  RenderSaveThumbnail(s);
  if (!s.stable) return;
  // With stable cleared, a further capture leaves the queue alone until an update finds the screen
  // at rest again; until then newly queued slots wait.
  s.stable = 0;
  SlotThumbnails& thumbnails = *SlotThumbnailsSlot();
  while (!s.slotQueue.empty()) {
    const std::int32_t slot = s.slotQueue.back();
    s.slotQueue.pop_back();
    thumbnails.Delete(slot);
    thumbnails.Save(slot, s.thumbnail.get(), s.smallAtCapture != 0, s.snapshotText);
  }
}

void AppendSnapshotText(const char* text) {
  SaveSnapshot& s = Snapshot();
  // In a replay each line replaces the one before, so the pending text is only the latest line. A
  // null text still empties it when a reset is due.
  if (s.resetPending || ReplayStatus().replaying) {
    s.pendingText.clear();
    s.resetPending = 0;
  }
  if (text) s.pendingText += text;
}

void RestartSnapshotText() {
  Snapshot().textRestart = 1;
  Snapshot().pendingText.clear();
}

// The request, armed, stable and text restart marks and the render target are left as they are.
void ResetSaveSnapshot() {
  SaveSnapshot& s = Snapshot();
  s.pendingText.clear();
  s.snapshotText.clear();
  s.thumbnail.reset();
  s.smallAtCapture = 0;
  s.slotQueue.clear();
}

bool SaveCurrentThumbnail(int slot) {
  const SaveSnapshot& s = Snapshot();
  return SlotThumbnailsSlot()->Save(slot, s.thumbnail.get(), s.smallAtCapture != 0, s.snapshotText) == 0;
}

void QueueSlotThumbnail(int slot) {
  SlotThumbnailsSlot()->Delete(slot);
  if (!ReplayStatus().replaying) Snapshot().slotQueue.push_back(slot);
}
