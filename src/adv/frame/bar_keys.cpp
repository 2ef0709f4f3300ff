/*
 * Answers for each bar direction from two keys, arrow or numpad, either being enough; left and
 * right test a held key, down a fresh press.
 */
#include "adv/frame/bar_keys.h"

#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"

bool IsLeftKeyDown() {
  const DIApplication& in = DIApplication::Instance();
  return in.KeyDown(DIK_LEFT) || in.KeyDown(DIK_NUMPAD4);
}

bool IsRightKeyDown() {
  const DIApplication& in = DIApplication::Instance();
  return in.KeyDown(DIK_RIGHT) || in.KeyDown(DIK_NUMPAD6);
}

bool IsDownKeyPressed() {
  const DIApplication& in = DIApplication::Instance();
  return in.KeyTrigger(DIK_DOWN) || in.KeyTrigger(DIK_NUMPAD2);
}
