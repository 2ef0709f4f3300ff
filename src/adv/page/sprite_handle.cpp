/*
 * Keeps the one shared factory, created empty on first use.
 */
#include "adv/page/sprite_handle.h"

SpriteFactory& MessageSpriteFactory() {
  static SpriteFactory factory;
  return factory;
}
