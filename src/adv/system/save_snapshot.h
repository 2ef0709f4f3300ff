// The save snapshot: the small picture of the screen and the text of the page that a save slot
// keeps. The scenario asks for a capture when the screen may be worth keeping; the frame takes it
// after drawing. While the snapshot hold (system flag 11) is set only the first request after it
// goes through, so saves keep the picture of that moment. Thumbnails are 256 × 144, or 32 × 18
// with system flag 25. Slots saved automatically wait in a queue for the next capture at rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "device/texture/d3d_texture.h"

struct SaveSnapshot {
  std::uint8_t requested = 0;     // a capture is due at the end of the frame
  std::uint8_t armed = 1;         // the next request goes through even under the hold
  std::uint8_t stable = 0;        // the screen was at rest at the last state update
  std::uint8_t textRestart = 1;   // the next state update is not at rest (a new text began)
  std::uint8_t resetPending = 0;  // the pending text empties before the next append
  std::string pendingText;        // lines shown since the last capture
  std::string snapshotText;       // the pending text as it was at the last capture
  D3DTextureRef thumbnail;
  D3DTextureRef renderTarget;
  std::uint8_t targetSmall = 0;
  std::uint8_t smallAtCapture = 0;
  std::vector<std::int32_t> slotQueue;
};

SaveSnapshot& Snapshot();

// The slots' thumbnail files, which the save screens above the scenario keep. (The layers answer
// through the scenario's layer service, a battle through its slot, scenario_battle.h.)
class SlotThumbnails {
 public:
  virtual ~SlotThumbnails() = default;
  // Writes the slot's picture (0 on success, 2 on failure); deletes it for a null texture.
  virtual int Save(int slot, D3DTexture* texture, bool small, const std::string& text) = 0;
  virtual void Delete(int slot) = 0;
};

// Without the save screens no thumbnail is written.
class NullSlotThumbnails : public SlotThumbnails {
 public:
  int Save(int, D3DTexture*, bool, const std::string&) override { return notice.Answer(2); }
  void Delete(int) override { notice.Note(); }
  AbsentPartNotice notice{"slot thumbnails"};
};

ServiceSlot<SlotThumbnails, NullSlotThumbnails>& SlotThumbnailsSlot();

// The request rule: through when armed or the hold is clear; armed again only while the hold is clear.
void RequestSaveSnapshot();
// `_request_snapshot_for_save`: force always asks.
void CmdRequestSnapshotForSave(bool force);
// `_snapshot_for_save`: takes the capture now when one is asked for (force: always).
void CmdSnapshotForSave(bool force);
// Every frame after the layers: at rest when no new text began and nothing moves; at rest asks for
// a capture as the request rule allows.
void UpdateSnapshotState();
// After drawing, when asked: the pending text becomes the snapshot's, the back buffer is copied into
// the thumbnail, and at rest the queued slots get it.
void CaptureSaveThumbnail();
// A line the message window starts to show.
void AppendSnapshotText(const char* text);
// The wait command's new text: the snapshot is not at rest and its text starts anew.
void RestartSnapshotText();
// The game reset's part: texts, thumbnail and queue emptied.
void ResetSaveSnapshot();
// The save code's: the current thumbnail as the slot's picture; true when written.
bool SaveCurrentThumbnail(int slot);
// An automatic save: the slot's picture goes, and outside a replay it waits for the next capture.
void QueueSlotThumbnail(int slot);
