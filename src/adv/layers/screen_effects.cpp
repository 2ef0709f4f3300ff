/*
 * Keeps the program's one effect slot, built on the first call.
 */
#include "adv/layers/screen_effects.h"

screen_effects_slot_t& ScreenEffects() {
  static screen_effects_slot_t slot;
  return slot;
}
