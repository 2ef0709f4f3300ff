// The engine's numbered system flags (0 to 25) that scenario code tests and scripts switch. Most are
// 32-bit words held here; a few stand for a value kept elsewhere (a setting of the player, the
// current page record, the strict wait's flag) and read and write it there. Setting some of them
// acts on the engine (skip toggles, the backlog, two-window mode); those acts are the commands'
// (CmdSetSystemFlag), not the plain store's (SetSystemFlag).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

enum SystemFlagNo : int {
  kFlagLoadingEnabled = 0,
  kFlagSavingEnabled = 1,
  kFlagReturnToTitle = 2,
  kFlagAutoMode = 3,
  kFlagSkipOff4 = 4,  // skip forbidden
  kFlagBacklogForbidden = 5,
  kFlagBacklogRecordingOff = 6,
  kFlagClosing = 7,
  kFlagInterfaceLock = 8,
  kFlagAdvEffect = 9,
  kFlagMovieSkip = 10,
  kFlagSnapshotHold = 11,
  kFlagScriptMark = 12,
  kFlagImagePosting = 13,
  kFlagSkipping = 14,
  kFlagSkipLowCancel = 15,
  kFlagFrameMarks = 16,
  kFlagUpperWindow = 17,
  kFlagFaceRight = 18,
  kFlagTwoWindows = 19,
  kFlagCtrlSkipOff = 20,
  kFlagLayerWallClock = 21,
  kFlagStrictWaitOut = 22,
  kFlagSkipRequest = 23,
  kFlagCtrlLatch = 24,
  kFlagSmallThumbnails = 25,
};
constexpr int kSystemFlagCount = 26;

// The words of the flags held here (the scenario's, scenario_state.h). Flags 9, 10, 15, 17 and 22
// have no word of their own; flag 16's word is the render mark, `extraPass` the other frame mark.
struct SystemFlagWords {
  SystemFlagWords();  // the start values: loading, saving and return to title on
  std::array<std::int32_t, kSystemFlagCount> word{};
  std::int32_t extraPass = 0;
};

// The flag's value: the stored word, or the value it stands for; 0 outside 0..25.
std::int32_t SystemFlagValue(int number);
// The flag holds exactly 1 (flag 22: the strict wait ran out).
bool GetSystemFlag(int number);
// Stores the flag without any of the acts of the commands. Numbers outside 0..25 and flag 22 are
// ignored.
void SetSystemFlag(int number, bool on);
// Every flag held here to 0 (a bare start for tests).
void ResetSystemFlags();
// The values of a game reset: flags 0, 1 and 2 on, the others held here off, the strict wait
// marked run out; the settings (9, 10, 15) stay.
void ResetGameSystemFlags();

// `_SetSystemFlag`: true when the flag held exactly 1 before (false for 7, 14, 15, 22, 23 and
// numbers outside 0..25).
bool CmdSetSystemFlag(int number, bool on);
// `_GetSystemFlag`.
bool CmdGetSystemFlag(int number);
// `_ResetSystemFlag`: 0 and 2 set on; 9, 10 and 15 untouched; 22 clears the strict wait's flag; every
// other flag set off.
void CmdResetSystemFlag(int number);
// The frame marks of flag 16 as the frame function uses them: each answers whether its mark was
// set and clears it (the extra pass in this tick; the render mark: the next pass draws nothing).
bool TakeFrameExtraPass();
bool TakeFrameDrawSkip();
// `_IsEffectSkip`: skip mode runs or the screen effects are switched off.
bool IsEffectSkip();
