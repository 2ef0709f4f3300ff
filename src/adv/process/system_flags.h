// The engine's numbered system flags (0 to 25) that scenario code tests and scripts switch.
#pragma once

#include <cstdint>

enum SystemFlagNo : int {
  kFlagSavingEnabled = 1,
  kFlagSkipOff4 = 4,
  kFlagInterfaceLock = 8,
  kFlagAdvEffect = 9,
  kFlagSnapshotHold = 11,
  kFlagUpperWindow = 17,
  kFlagFaceRight = 18,
  kFlagTwoWindows = 19,
};
constexpr int kSystemFlagCount = 26;

bool GetSystemFlag(int number);
// Numbers outside 0..25 are ignored.
void SetSystemFlag(int number, bool on);
void ResetSystemFlags();
