/*
 * Turns one effect command into the spawn calls that belong to its id. A single switch picks the
 * case, which unpacks the command's position, target, scale, direction and raw words into the
 * arguments its helper takes and adds the constants that set one id apart from another using the
 * same helper. Some cases hand the helper's pointer back to the caller, the others spawn and
 * return nullptr. A scope object opened before the switch spans every spawn, and an id without a
 * case ends in a notice and a fallback marker.
 */
#include "effect/effect_dispatcher.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"

namespace sorvane::effect {

namespace {

// The per-id words: a float argument reads the word's bits, "as an integer" reads it as int32.
float word_float(std::uint32_t word) { return std::bit_cast<float>(word); }
// The same 32 bits mean different things through the two readers: 0x3F800000 is 1.0f through
// word_float but 1065353216 here, and 0xFFFFFFFF is −1 here but a NaN there. Each case therefore
// has to pick the reader that matches how the sender packed the word for that id. Neither reader
// converts or checks anything.
int word_int(std::uint32_t word) { return std::bit_cast<std::int32_t>(word); }

// The facing angle of the command's first direction component as a horizontal vector.
D3DXVECTOR3 horizontal_direction(const EffectCommand& c) {
  // The angle is in radians and is measured from +z towards +x: 0 gives (0, 0, 1) and about 1.5708
  // gives (1, 0, 0) up to rounding. The result has length 1 for any finite angle, so it carries no
  // speed or size, and y is 0 whatever the command holds. The other components of the direction
  // are not read.
  return D3DXVECTOR3(std::sin(c.direction.x), 0.0f, std::cos(c.direction.x));
}

// The command's scale, or the id's own default for a scale of 0.
float scale_or(const EffectCommand& c, float fallback) { return c.scale == 0.0f ? fallback : c.scale; }

}  // namespace

// Returns a pointer only for the ids whose case forwards one. A nullptr is the normal answer for
// most ids and does not mean that nothing was spawned, so a caller cannot use it to detect
// failure. Every case ends in its own return, so no case runs on into the next and nothing after
// the switch is reached.
CEffect* dispatch_effect_command(const EffectCommand& c) {
  // The guard is a named local so that it lasts until the function returns. An unnamed temporary
  // would be destroyed at the end of this statement, before any helper ran. In a case such as
  // "return SpawnEffect96(c)" the call is evaluated first and the guard destroyed afterwards, so
  // those spawns are covered too.
  const dispatching_id_scope_t scope(c.id);
  // Stacked labels give several ids one body, and the compiler rejects a label used twice, so an
  // id can belong to one body only. The number in a helper's name is no guide to the ids that
  // reach it: 163 calls SpawnEffect18 and 183 calls SpawnEffect61. Search for the helper's callers
  // before changing its arguments.
  switch (c.id) {
    case 1: {
      SpawnEffect1(c.position, c.scale);
      return nullptr;
    }
    case 2: {
      SpawnDustPuffs(c.position, c.scale);
      return nullptr;
    }
    case 3: {
      SpawnSmokeAt(c.position, c.scale);
      return nullptr;
    }
    case 4: {
      SpawnEffect4(c.position);
      return nullptr;
    }
    case 5: {
      SpawnEffect5(c.position, c.kind, c.scale);
      return nullptr;
    }
    case 6: {
      SpawnEffect6(c.position, c.kind);
      return nullptr;
    }
    case 7: {
      SpawnEffect7(c.position, c.scale);
      return nullptr;
    }
    case 8: {
      SpawnEffect8(c.position, c.scale);
      return nullptr;
    }
    case 9: {
      SpawnEffect9(c.position, c.scale);
      return nullptr;
    }
    case 10: {
      SpawnEffect10(c.position, c.scale);
      return nullptr;
    }
    case 11: {
      // The two parts are sized separately: for scale 2 the sparks get 3.0 and the rings 2.0.
      // Changing the factor here alters their proportion for this id only, because ids 18, 164 and
      // 606 make their own calls to SpawnImpactRings.
      SpawnBallSparks2(c.position, 0xC8C86432u, c.scale * 1.5f);
      SpawnImpactRings(c.position, 0xF0C85032u, c.scale, 1, 1.4f, 0);
      return nullptr;
    }
    case 12:
    // Id 161 shares this body, so an edit made for id 12 also changes 161. The only thing that
    // still tells the two apart is the id given to the scope object above.
    case 161: {
      SpawnEffect12(c.position, c.scale);
      return nullptr;
    }
    case 13: {
      // The number word holds a float's bit pattern, not a count: 0x40000000 arrives as 2.0f. A
      // sender that stored the integer 2 would be read as about 2.8e-45. Ids 14 to 16 and many
      // later cases unpack it the same way.
      SpawnEffect13(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 14: {
      SpawnEffect14(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 15: {
      SpawnEffect15(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 16: {
      SpawnEffect16(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 17: {
      SpawnEffect17(c.position, c.scale);
      return nullptr;
    }
    case 18: {
      SpawnEffect18(c.position, c.scale);
      // The rings are what separates this id from 163, which calls SpawnEffect18 with the same
      // arguments and stops there. Id 606 has the same shape with another first helper and another
      // ring constant.
      SpawnImpactRings(c.position, 0xF0C85032u, c.scale, 2, 1, 0);
      return nullptr;
    }
    case 19: {
      // The flag word goes through untouched here, whereas ids 52, 54 and 69 read it as a float,
      // 406 and 572 as a signed integer, and 684 to 690 as zero or not zero. What a sender must
      // store in it depends on the id.
      SpawnEffect19(c.position, c.target, c.flag, c.scale, word_float(c.number));
      return nullptr;
    }
    case 20: {
      SpawnEffect20(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 21: {
      // Ids 21 and 600 differ only in the packed constant. Id 91 changes more: it passes 0.9 and 0
      // where these two pass 1.0 and 4. The scale and the number are both floats and stand side by
      // side, so swapping them would still compile.
      efEffect::NewCHealing(c.scale, word_float(c.number), c.position, 1.0f, 0xC86464C8u, 4, 0);
      return nullptr;
    }
    case 22: {
      SpawnEffect22(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 23: {
      SpawnEffect23(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 24:
    // Id 599 is far from its partner in number but runs the same call, so both must be considered
    // when the arguments change.
    case 599: {
      SpawnEffect24(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 25: {
      // Here the number word is a signed integer, unlike in the cases just above, and the scale is
      // passed twice. Id 317 calls the same factory with 0.0 and 0 in the last two places, and ids
      // 416 to 418 replace the number and the second scale with fixed pairs: 3 and 0.0, 4 and 2.0,
      // 8 and 3.0.
      efEffect::NewCRevival(c.scale, c.position, word_int(c.number), c.scale, 1);
      return nullptr;
    }
    case 26: {
      // Only a third of the scale is passed on, while id 513 passes it whole. Id 26 at scale 6 and
      // id 513 at scale 2 therefore make the same call.
      SpawnEffect26(c.position, c.scale / 3.0f);
      return nullptr;
    }
    case 27: {
      SpawnEffect27(c.position, c.scale);
      return nullptr;
    }
    case 28: {
      SpawnEffect28(c.position, c.scale);
      return nullptr;
    }
    case 29:
    case 360: {
      SpawnEffect29(c.position, c.scale);
      return nullptr;
    }
    case 30:
    case 361: {
      SpawnEffect30(c.position, c.scale);
      return nullptr;
    }
    case 31:
    case 362: {
      SpawnEffect31(c.position, c.scale);
      return nullptr;
    }
    case 32:
    // Ids 32 and 33 are one effect under two ids. The pairs around them are split instead: 360,
    // 361 and 362 repeat 29, 30 and 31 in that order.
    case 33: {
      SpawnEffect32(c.position, c.scale);
      return nullptr;
    }
    case 34: {
      SpawnEffect34(c.position, c.scale);
      return nullptr;
    }
    case 35: {
      SpawnEffect35(c.position, c.scale);
      return nullptr;
    }
    case 36: {
      SpawnEffect36(c.position, c.scale);
      return nullptr;
    }
    case 37: {
      SpawnEffect37(c.position, c.scale);
      return nullptr;
    }
    case 38: {
      // One is added to the scale, so a command with scale 0 still asks for size 1, and scale 2
      // asks for 3. Ids 357, 358 and 359 repeat the call with a different packed constant each, so
      // a change to the formula belongs in all four.
      efEffect::NewCDowner(3, c.scale + 1.0f, c.position, 0xC8969632u);
      return nullptr;
    }
    case 39:
    case 355: {
      SpawnEffect39(c.position, c.scale);
      return nullptr;
    }
    case 40:
    case 356: {
      SpawnEffect40(c.position, c.scale);
      return nullptr;
    }
    case 41: {
      // Ids 41 to 44 form one family that varies only in the packed constant. Ids 85 and 86 use
      // the same factory with 0xC8000000, and 86 is the one that passes 2 instead of 5 as the last
      // argument.
      efEffect::NewCUpper(c.scale, c.position, 0xC8C85032u, 1.0f, true, 5);
      return nullptr;
    }
    case 42: {
      efEffect::NewCUpper(c.scale, c.position, 0xC8C83232u, 1.0f, true, 5);
      return nullptr;
    }
    case 43: {
      efEffect::NewCUpper(c.scale, c.position, 0xC8643296u, 1.0f, true, 5);
      return nullptr;
    }
    case 44: {
      efEffect::NewCUpper(c.scale, c.position, 0xC83232C8u, 1.0f, true, 5);
      return nullptr;
    }
    case 45:
    // Id 148 lies inside a run of ids that return a pointer, but it belongs to this body and so
    // gives its caller nullptr.
    case 148: {
      SpawnEffect45(c.position, c.scale);
      return nullptr;
    }
    case 46: {
      SpawnEffect46(c.position);
      return nullptr;
    }
    case 47: {
      SpawnEffect46(c.position);
      // The storm is added to everything id 46 does, at a fixed 1.6 that ignores the command's
      // scale. Id 567 starts the same storm alone at a seventh of the scale, so it needs scale
      // 11.2 to match the size used here.
      efEffect::NewCFireStorm(1.6f, c.position);
      return nullptr;
    }
    case 48: {
      // All the arguments after the position are constants, so the command's scale, number and
      // flag have no effect on this id. Ids 49, 50, 51 and 53 are fixed in the same way.
      SpawnEffect48(c.position, 0.6f, 0.9f, 0.0f, 1.0f, 4.0f, 0.0);
      return nullptr;
    }
    case 49: {
      SpawnEffect49(c.position);
      return nullptr;
    }
    case 50: {
      SpawnEffect50(c.position, 1.0f, 0.0);
      return nullptr;
    }
    case 51: {
      SpawnEffect51(c.position, 3, 1.6f, true);
      return nullptr;
    }
    case 52: {
      // This is the adjustable form of id 51. The number is a float that has to become an int, and
      // a plain cast of a value outside int's range, such as 3e9, is undefined in C++, so it goes
      // through saturating_cast. The flag is compared as a float: 0x3F800000 gives true, 0 and
      // 0x80000000 (which is −0) give false, and a NaN gives true.
      SpawnEffect51(c.position, saturating_cast<int>(word_float(c.number)), c.scale, word_float(c.flag) != 0.0f);
      return nullptr;
    }
    case 53: {
      SpawnEffect53(c.position, 3, 2.0f, true);
      return nullptr;
    }
    case 54: {
      // Stands to id 53 as 52 stands to 51. A command with number 0x40400000 (3.0f), scale 2 and
      // flag 0x3F800000 makes exactly the call that id 53 makes with its constants.
      SpawnEffect53(c.position, saturating_cast<int>(word_float(c.number)), c.scale, word_float(c.flag) != 0.0f);
      return nullptr;
    }
    case 55:
    // The second ids of this body and the next run against the first: 55 goes with 381 and 56 with
    // 380. Putting them in ascending order would swap two effects.
    case 381: {
      SpawnEffect55(c.position, c.scale);
      return nullptr;
    }
    case 56:
    case 380: {
      SpawnEffect56(c.position, c.scale);
      return nullptr;
    }
    case 57:
    case 339: {
      SpawnEffect57(c.position, c.scale);
      return nullptr;
    }
    case 58:
    case 340: {
      SpawnEffect58(c.position, c.scale);
      return nullptr;
    }
    case 59: {
      // Neither value comes from the command, so every request for this id has the same size
      // whatever scale it carries.
      efEffect::NewCTornado(10.8f, 36, c.position);
      return nullptr;
    }
    case 60: {
      SpawnEffect60(c.position, c.scale);
      return nullptr;
    }
    case 61: {
      // The fixed 15 is the whole difference from id 183, which passes the command's scale to the
      // same helper. Id 62 and id 192 are paired in the same way, both with the facing angle
      // added.
      SpawnEffect61(c.position, 15.0f);
      return nullptr;
    }
    case 62: {
      SpawnEffect62(c.position, 15.0f, c.direction.x);
      return nullptr;
    }
    case 63: {
      // A scale of 0 means "not given" and becomes 5. The test is an exact comparison, so −0 also
      // becomes 5, while 0.001, a negative scale or a NaN is passed on as it is. Id 607 makes this
      // call with 1 instead of 0 before the number.
      SpawnEffect63(c.position, c.target, scale_or(c, 5.0f), 1, 0, word_float(c.number));
      return nullptr;
    }
    case 64: {
      SpawnEffect64(c.position, c.target, c.scale, word_float(c.number));
      return nullptr;
    }
    case 65: {
      // Uses a fixed size and angle and plays a sound of its own. Ids 204, 251 and 304 call the
      // same helper with the command's scale and a computed angle, and add no sound in their case.
      SpawnEffect65(c.position, 7.0f, 0.0f);
      // The sound is started here, next to the spawn call, so another id that reuses SpawnEffect65
      // has to ask for it again if it wants it.
      PlayEffectSound("sb022", 100, 0.0);
      return nullptr;
    }
    case 66: {
      // Id 389 calls this helper with 24 instead of 16 and 1 instead of 0, and keeps the 8 and the
      // 0.03. The command supplies nothing but the position in either case.
      SpawnEffect66(c.position, 16, 8, 0, 0.03f);
      return nullptr;
    }
    case 67: {
      SpawnEffect67(c.position, c.scale);
      return nullptr;
    }
    case 68: {
      SpawnEffect68(c.position, c.target, c.scale, word_float(c.number));
      return nullptr;
    }
    case 69: {
      // This is the one id that lets the sender choose the boolean. Ids 237 and 327 fix it to
      // false and 274 fixes it to true, so they make the same call with the flag word ignored.
      SpawnEffect69(c.position, c.target, c.scale, word_float(c.flag) != 0.0f, word_float(c.number));
      return nullptr;
    }
    case 70: {
      // The boolean is fixed to false, so a flag sent with this id does nothing. Id 275 is the
      // true form of this call and 276 that of id 71. Ids 238 and 328 repeat this case, and 239
      // and 329 repeat id 71.
      SpawnEffect70(c.position, c.target, c.scale, false, word_float(c.number));
      return nullptr;
    }
    case 71: {
      SpawnEffect71(c.position, c.target, c.scale, false, word_float(c.number));
      return nullptr;
    }
    case 72: {
      SpawnEffect72(c.position, c.target, c.scale);
      return nullptr;
    }
    case 73: {
      SpawnEffect73(c.position, c.target, c.flag, c.scale, word_float(c.number), 0);
      return nullptr;
    }
    case 74:
    case 225:
    case 265:
    // Four ids share this body, and the two bodies after it have five ids each. The groups are not
    // parallel: 245 belongs only with 75, and 379 only with 76.
    case 324: {
      SpawnEffect74(c.position, c.target, c.flag, c.scale, word_float(c.number));
      return nullptr;
    }
    case 75:
    case 226:
    case 245:
    case 266:
    case 325: {
      SpawnEffect75(c.position, c.target, c.flag, c.scale, word_float(c.number));
      return nullptr;
    }
    case 76:
    case 227:
    case 267:
    case 326:
    case 379: {
      // The 0 before the number separates this group from id 597, which passes 1 there and is
      // otherwise the same. The number comes last here, after that constant, just as in
      // SpawnEffect73 the constant comes after the number.
      SpawnEffect76(c.position, c.target, c.flag, c.scale, 0, word_float(c.number));
      return nullptr;
    }
    case 77: {
      SpawnEffect77(c.position, c.scale);
      return nullptr;
    }
    case 78: {
      SpawnEffect78(c.position, c.target, word_float(c.number));
      return nullptr;
    }
    case 79: {
      SpawnEffect79(c.position, c.target, word_float(c.number));
      return nullptr;
    }
    case 80: {
      SpawnEffect80(c.position, c.scale);
      return nullptr;
    }
    case 81: {
      // The same helper serves id 92, which adds a second effect, and id 311, which passes a third
      // of the scale. Three scales therefore have to be thought of when its size is tuned.
      SpawnEffect81(c.position, c.target, c.scale, 0);
      return nullptr;
    }
    case 82: {
      // The last argument is 0 here and in id 313. Id 399 passes the number word there and also
      // swaps the two end points, so the helper has to work in both directions.
      SpawnEffect82(c.position, c.target, c.scale, 0.0f);
      return nullptr;
    }
    case 83: {
      // SpawnBallStream is shared by ids 83, 312, 314, 403 and 453. Of these, 312 and 314 double
      // the scale, so id 314 at scale 1 makes the same call as id 83 at scale 2.
      SpawnBallStream(c.position, 0xC8643296u, c.scale, 5);
      return nullptr;
    }
    case 84: {
      SpawnEffect84(c.position, c.scale);
      return nullptr;
    }
    case 85: {
      efEffect::NewCUpper(c.scale, c.position, 0xC8000000u, 1.0f, true, 5);
      return nullptr;
    }
    case 86: {
      efEffect::NewCUpper(c.scale, c.position, 0xC8000000u, 1.0f, true, 2);
      return nullptr;
    }
    case 87: {
      SpawnEffect87(c.position, c.scale);
      return nullptr;
    }
    case 88: {
      SpawnEffect88(c.position);
      return nullptr;
    }
    case 89: {
      SpawnEffect89(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 90: {
      // The angle is turned into a horizontal unit vector because this helper takes a vector. Most
      // of the facing effects below take the bare angle in direction.x instead, so the two forms
      // cannot be exchanged between helpers.
      SpawnEffect90(c.position, c.scale, 0, horizontal_direction(c));
      return nullptr;
    }
    case 91: {
      efEffect::NewCHealing(c.scale, word_float(c.number), c.position, 0.9f, 0xC8C86496u, 0, 0);
      return nullptr;
    }
    case 92: {
      // Two effects are built from one scale: for scale 2 the first gets 6 and the second 2. Only
      // the second uses the target, so the first stays at the command's position.
      SpawnEffect29(c.position, c.scale * 3.0f);
      SpawnEffect81(c.position, c.target, c.scale, 0);
      return nullptr;
    }
    case 93: {
      SpawnEffect93(c.position, c.scale);
      return nullptr;
    }
    case 94: {
      SpawnEffect94(c.position, c.scale);
      return nullptr;
    }
    case 95: {
      // The scale is not used: the 3 is a constant, and the position is all that this id takes
      // from the command.
      efEffect::NewCMorningShot(3, c.position);
      return nullptr;
    }
    case 96:
    case 142:
      // From here on, many cases hand over the whole command and return the helper's pointer
      // untested, so a null from the helper reaches the caller as it is. Which fields matter is
      // decided in the helper, so the dispatcher does not show what such an id reads.
      return SpawnEffect96(c);
    case 97:
      // Ids 97, 126 and 143 share this helper. Id 126 changes the packed constant and keeps the 0,
      // while 143 keeps the constant and passes 1.
      return SpawnEffect97(c, 0xC8C85032u, 0);
    case 98:
      // The pointer is returned for id 98, but id 382 makes the identical call and returns
      // nullptr. Merging the two labels would change what a caller of 382 receives. Ids 104 and
      // 384 are split for the same reason.
      return SpawnEffect98(c);
    case 99:
    case 145:
      return SpawnEffect99(c);
    case 100:
      return SpawnEffect100(c);
    case 101:
      return SpawnEffect101(c);
    case 102:
      return SpawnEffect102(c);
    case 103:
      return SpawnLightningRun(c, false);
    case 104:
      return SpawnEffect104(c);
    case 105:
      return SpawnEffect105(c);
    case 106:
    case 108:
    // Id 107 is left out of this group on purpose of its own case below, and the helper called
    // here is also the one the default branch uses. A change to SpawnEffect106 therefore shows up
    // for every unknown id as well.
    case 109: {
      SpawnEffect106(c.position, c.scale);
      return nullptr;
    }
    case 107:
      return SpawnEffect107(c);
    case 110:
      return SpawnEffect110(c);
    case 111:
      return SpawnEffect111(c);
    case 112:
      return SpawnEffect112(c);
    case 113:
      return SpawnEffect113(c);
    case 114:
      return SpawnEffect114(c);
    case 115:
      return SpawnEffect115(c);
    case 116:
      return SpawnEffect116(c);
    case 117:
      return SpawnEffect117(c);
    case 118:
      return SpawnEffect118(c);
    case 119:
      return SpawnEffect119(c);
    case 120:
      return SpawnEffect120(c);
    case 121:
      return SpawnEffect121(c);
    case 122:
      return SpawnEffect122(c);
    case 123:
      return SpawnEffect123(c);
    case 124:
      return SpawnEffect124(c);
    case 125:
      return SpawnEffect125(c);
    case 126:
      return SpawnEffect97(c, 0xC8643296u, 0);
    case 127:
      return SpawnEffect127(c);
    case 128: {
      // The kind goes between the position and the scale here and in ids 5, 461, 510, 586, 653,
      // 665 and 670. Other helpers, such as those of 400, 462 and 654, take it after the scale.
      SpawnEffect128(c.position, c.kind, c.scale);
      return nullptr;
    }
    case 129:
    case 332:
      return SpawnEffect129(c);
    case 130:
    // The second ids in this stretch, 150 here and 152 and 153 further down, return the same
    // helper's pointer as their partners. They need no case of their own as long as both callers
    // expect a pointer.
    case 150:
      return SpawnEffect130(c);
    case 131:
      return SpawnEffect131(c);
    case 132:
      return SpawnEffect132(c);
    case 133:
      return SpawnEffect133(c);
    case 134:
      return SpawnEffect134(c);
    case 135:
    case 152:
      return SpawnEffect135(c);
    case 136:
    case 153:
      return SpawnEffect136(c);
    case 137:
      return SpawnEffect137(c);
    case 138:
      return SpawnEffect138(c);
    case 139:
      return SpawnEffect139(c);
    case 140:
      return SpawnEffect140(c);
    case 141:
      return SpawnEffect141(c);
    case 143:
      return SpawnEffect97(c, 0xC8C85032u, 1);
    case 144:
      return SpawnEffect144(c);
    case 146:
    case 147:
      return SpawnEffect146(c);
    case 149:
      return SpawnEffect149(c);
    case 151:
      return SpawnEffect151(c);
    case 154: {
      // Takes the whole command like the cases around it, but its result, if it has one, is not
      // passed on. Id 155 is the same, while 156 next to them does return a pointer.
      SpawnEffect154(c);
      return nullptr;
    }
    case 155: {
      SpawnEffect155(c);
      return nullptr;
    }
    case 156:
      return SpawnEffect156(c);
    case 157: {
      // The packed constant is what varies between users of this helper: ids 203, 250 and 303 pass
      // 0xC86464C8 with the same position and scale.
      SpawnEffect157(c.position, 0xC8643296u, c.scale);
      return nullptr;
    }
    case 158:
      return SpawnEffect158(c);
    case 159:
    case 243:
    case 376: {
      SpawnEffect159(c.position, c.scale);
      return nullptr;
    }
    case 160: {
      SpawnEffect160(c.position, c.scale);
      return nullptr;
    }
    case 162: {
      SpawnEffect162(c.position, c.scale);
      return nullptr;
    }
    case 163: {
      SpawnEffect18(c.position, c.scale);
      return nullptr;
    }
    case 164: {
      // The streaks are made 1.4 times as large as the rings: scale 2 gives 2.8 and 2.0. The rings
      // use the same constant as in ids 11 and 18, with a count argument of 1 as in id 11 rather
      // than 2 as in 18.
      SpawnHitStreakBurst(c.position, 0xC8C86432u, 0.15f, c.scale * 1.4f, 0.6f, 0);
      SpawnImpactRings(c.position, 0xF0C85032u, c.scale, 1, 1, 0);
      return nullptr;
    }
    case 165: {
      SpawnEffect165(c.position, c.scale);
      return nullptr;
    }
    case 166: {
      SpawnEffect166(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 167: {
      SpawnEffect167(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 168: {
      // Only the flash receives the number word. The sparks that follow are fixed apart from their
      // size, which is 1.1 times the scale, so a sender cannot adjust them through the number.
      SpawnHitFlash(c.position, 0x78DC4669u, c.scale, word_float(c.number), 0xC8DC4669u, 2, 0, 0);
      SpawnBallSparks(c.position, 0x8CC86496u, 0.3f, c.scale * 1.1f, 6, 0.6f, 0);
      return nullptr;
    }
    case 169: {
      SpawnEffect169(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 170: {
      SpawnEffect170(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 171: {
      SpawnEffect171(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 172: {
      SpawnShineBurst(c.position, 0xC8C86432u, c.scale, 0);
      return nullptr;
    }
    case 173: {
      SpawnEffect173(c.position, c.scale);
      return nullptr;
    }
    case 174: {
      SpawnEffect174(c.position, c.scale);
      return nullptr;
    }
    case 175: {
      SpawnEffect175(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 176: {
      SpawnEffect176(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 177: {
      // Ids 558 to 562 call this helper with other packed constants and nothing else changed. A
      // change to the argument list has to be repeated in all six cases.
      SpawnEffect177(c.position, 0xC8FFFFFFu, c.scale);
      return nullptr;
    }
    case 178: {
      SpawnEffect178(c.position, c.scale);
      return nullptr;
    }
    case 179: {
      SpawnEffect179(c.position, c.scale);
      return nullptr;
    }
    case 180: {
      SpawnEffect180(c.position, c.scale);
      return nullptr;
    }
    case 181: {
      SpawnEffect181(c.position, c.scale, 0);
      return nullptr;
    }
    case 182:
    case 240: {
      SpawnEffect182(c.position, c.scale);
      return nullptr;
    }
    case 183: {
      SpawnEffect61(c.position, c.scale);
      return nullptr;
    }
    case 184: {
      SpawnEffect184(c.position, c.scale);
      return nullptr;
    }
    case 185: {
      SpawnEffect185(c.position, c.scale);
      return nullptr;
    }
    case 186: {
      SpawnEffect186(c.position, c.scale);
      return nullptr;
    }
    case 187:
    case 277: {
      // The boolean is false for both ids here and true for id 386, which otherwise makes the same
      // call.
      SpawnEffect187(c.position, false, c.scale);
      return nullptr;
    }
    case 188:
    case 258: {
      SpawnEffect188(c.position, c.scale);
      return nullptr;
    }
    case 189:
    case 231:
    case 259: {
      // The facing goes through as the raw angle in direction.x, in whatever range the sender
      // used, since nothing here wraps or checks it. Ids 189, 231 and 259 share the body, but id
      // 190 just below has a helper of its own and no second id.
      SpawnEffect189(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 190: {
      SpawnEffect190(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 191:
    case 232:
    case 260: {
      SpawnEffect191(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 192: {
      SpawnEffect62(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 193: {
      SpawnEffect193(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 194: {
      // The second size follows the first: 1.5 times the scale here and 2.5 times in id 195, so
      // scale 2 gives 3 and 5. The last argument changes with it, 0 here and 1 there.
      efEffect::NewCSwordSkill(c.scale, c.scale * 1.5f, c.position, c.direction.x, 0);
      return nullptr;
    }
    case 195: {
      efEffect::NewCSwordSkill(c.scale, c.scale * 2.5f, c.position, c.direction.x, 1);
      return nullptr;
    }
    case 196: {
      // The factory's pointer is dropped, its third argument is 1 and its last is 0. Id 344 uses
      // the same factory with 0 and a value from the command, and keeps the pointer long enough to
      // change the effect's time.
      efEffect::NewCLindelSkill7(c.scale, c.position, 1, 0.0f);
      return nullptr;
    }
    case 197: {
      SpawnEffect197(c.position, c.scale);
      return nullptr;
    }
    case 198: {
      SpawnEffect198(c.position, c.scale);
      // Belongs to id 198 alone. Ids 253 and 254 make the same spawn call without this line, which
      // is why they are a separate case and not extra labels on this one.
      PlayEffectSound("ef077", 100, 0.0);
      return nullptr;
    }
    case 199:
    case 305: {
      // This triple is repeated by ids 305, 306 and 307, each paired with the helper at the same
      // place in the row. The number comes before the angle, and both are floats, so an exchange
      // of the two would go unnoticed by the compiler.
      SpawnEffect199(c.position, c.scale, word_float(c.number), c.direction.x);
      return nullptr;
    }
    case 200:
    case 306: {
      SpawnEffect200(c.position, c.scale, word_float(c.number), c.direction.x);
      return nullptr;
    }
    case 201:
    case 307: {
      SpawnEffect201(c.position, c.scale, word_float(c.number), c.direction.x);
      return nullptr;
    }
    case 202: {
      SpawnEffect202(c.position, c.scale);
      return nullptr;
    }
    case 203:
    case 250:
    case 303: {
      SpawnEffect157(c.position, 0xC86464C8u, c.scale);
      return nullptr;
    }
    case 204:
    case 251:
    case 304: {
      // The angle handed on is worked out by MirroredAngle from two inputs, the number word read
      // as a float and the facing angle. Passing direction.x alone, as the neighbouring cases do,
      // would leave the number word without any effect.
      SpawnEffect65(c.position, c.scale, MirroredAngle(word_float(c.number), c.direction.x));
      return nullptr;
    }
    case 205:
    case 256:
    case 257: {
      SpawnEffect205(c.position, c.scale);
      return nullptr;
    }
    case 206: {
      SpawnEffect206(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 207: {
      SpawnEffect207(c.position, c.scale);
      return nullptr;
    }
    case 208: {
      SpawnEffect208(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 209:
      return SpawnEffect209(c);
    case 210:
      // Returns the helper's pointer, while ids 244 and 375 make the same call and return nullptr.
      // Keep them apart unless the callers of those two ids are ready for a pointer.
      return SpawnEffect210(c);
    case 211: {
      SpawnEffect211(c.position);
      return nullptr;
    }
    case 212: {
      SpawnEffect212(c.position);
      return nullptr;
    }
    case 213:
      return SpawnEffect213(c.position, c.scale);
    case 214:
      return SpawnEffect214(c.position, c.scale);
    case 215: {
      SpawnEffect215(c.position, c.scale);
      return nullptr;
    }
    case 216: {
      SpawnEffect216(c.position, c.target, c.scale, word_float(c.number));
      return nullptr;
    }
    case 217: {
      SpawnEffect217(c.position, c.target, c.scale, word_float(c.number));
      return nullptr;
    }
    case 218: {
      SpawnEffect218(c.position, c.target, c.scale, word_float(c.number));
      return nullptr;
    }
    case 219: {
      SpawnEffect219(c.position, c.target, c.scale, word_float(c.number));
      return nullptr;
    }
    case 220: {
      SpawnEffect220(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 221: {
      SpawnEffect221(c.position, c.scale);
      return nullptr;
    }
    case 222: {
      SpawnEffect222(c.position, c.scale);
      return nullptr;
    }
    case 223: {
      SpawnEffect223(c.position, c.scale);
      return nullptr;
    }
    case 224:
    case 374: {
      SpawnEffect224(c.position, c.scale);
      return nullptr;
    }
    case 228: {
      // The number is read as an integer and the flag word is passed unread, which is the reverse
      // of the float reading used by most target effects. Ids 229, 246, 230 and 378 follow this
      // layout, so a float packed into the number would arrive as a huge integer: 1.0f becomes
      // 1065353216.
      SpawnEffect228(c.position, word_int(c.number), c.scale, c.flag);
      return nullptr;
    }
    case 229:
    case 246: {
      SpawnEffect229(c.position, word_int(c.number), c.scale, c.flag);
      return nullptr;
    }
    case 230:
    case 378: {
      SpawnEffect230(c.position, word_int(c.number), c.scale, c.flag);
      return nullptr;
    }
    case 233:
    case 261: {
      SpawnEffect233(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 234: {
      SpawnEffect234(c.position, c.scale);
      return nullptr;
    }
    case 235:
    case 247:
    case 262: {
      SpawnEffect235(c.position, c.scale);
      return nullptr;
    }
    case 236:
    case 263:
    case 377: {
      SpawnEffect236(c.position, c.scale);
      return nullptr;
    }
    case 237:
    case 327: {
      SpawnEffect69(c.position, c.target, c.scale, false, word_float(c.number));
      return nullptr;
    }
    case 238:
    case 328: {
      SpawnEffect70(c.position, c.target, c.scale, false, word_float(c.number));
      return nullptr;
    }
    case 239:
    case 329: {
      SpawnEffect71(c.position, c.target, c.scale, false, word_float(c.number));
      return nullptr;
    }
    case 241: {
      SpawnEffect241(c.position, c.scale);
      return nullptr;
    }
    case 242: {
      SpawnEffect242(c.position, c.scale);
      return nullptr;
    }
    case 244:
    case 375: {
      // The call is made for its spawns and the returned pointer is ignored, unlike in id 210.
      SpawnEffect210(c);
      return nullptr;
    }
    case 248:
    case 268:
    case 269:
    case 270: {
      // The two angles that ids 201 and 307 take from the command are fixed here to 180 and 0. The
      // four ids therefore look the same whatever number or facing they carry.
      SpawnEffect201(c.position, c.scale, 180.0f, 0.0f);
      return nullptr;
    }
    case 249: {
      SpawnEffect249(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 252: {
      // Id 434 is the other user of this long argument list. It passes 180 for 162, 3 for 1, and 1
      // in each of the last two places. The values are positional, so compare the two cases before
      // moving any of them.
      SpawnEffect252(c.position, false, c.scale, 162, 0, 1, 0, 0, 0);
      return nullptr;
    }
    case 253:
    case 254: {
      SpawnEffect198(c.position, c.scale);
      return nullptr;
    }
    case 255: {
      SpawnEffect255(c.position, c.scale);
      return nullptr;
    }
    case 264:
    case 383: {
      SpawnEffect264(c);
      return nullptr;
    }
    case 271: {
      // Ids 271 to 273 take the same five values in the same order as ids 74 and 75: the raw flag
      // comes before the scale, and the number last as a float.
      SpawnEffect271(c.position, c.target, c.flag, c.scale, word_float(c.number));
      return nullptr;
    }
    case 272: {
      SpawnEffect272(c.position, c.target, c.flag, c.scale, word_float(c.number));
      return nullptr;
    }
    case 273: {
      SpawnEffect273(c.position, c.target, c.flag, c.scale, word_float(c.number));
      return nullptr;
    }
    case 274: {
      // Ids 274, 275 and 276 are the true forms of the calls that 237, 238 and 239 make with
      // false. The sender's flag is not consulted in any of the six.
      SpawnEffect69(c.position, c.target, c.scale, true, word_float(c.number));
      return nullptr;
    }
    case 275: {
      SpawnEffect70(c.position, c.target, c.scale, true, word_float(c.number));
      return nullptr;
    }
    case 276: {
      SpawnEffect71(c.position, c.target, c.scale, true, word_float(c.number));
      return nullptr;
    }
    case 278:
      // The factory is called directly and its pointer is returned. Id 402 does the same, while
      // the other cases that call a factory directly return nullptr.
      return efEffect::NewCSetTrap(c.scale, c.position);
    case 279: {
      SpawnEffect279(c.position, c.scale);
      return nullptr;
    }
    case 280: {
      SpawnEffect280(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 281:
      return SpawnEffect281(c);
    case 282:
      return SpawnEffect282(c.position, c.scale);
    case 283:
      return SpawnEffect283(c.position, c.scale);
    case 284: {
      SpawnEffect284(c.position, c.scale);
      return nullptr;
    }
    case 285: {
      // Ids 285 to 287 and 290 to 302 pass the whole command and return nullptr. Their callers get
      // no handle, so anything that must be set on the effect has to happen inside the helper.
      SpawnEffect285(c);
      return nullptr;
    }
    case 286: {
      SpawnEffect286(c);
      return nullptr;
    }
    case 287: {
      SpawnEffect287(c);
      return nullptr;
    }
    case 288: {
      SpawnEffect288(c.position, c.scale);
      return nullptr;
    }
    case 289: {
      SpawnEffect289(c.position, c.scale);
      return nullptr;
    }
    case 290:
    case 294: {
      SpawnEffect290(c);
      return nullptr;
    }
    case 291: {
      SpawnEffect291(c);
      return nullptr;
    }
    case 292: {
      SpawnEffect292(c);
      return nullptr;
    }
    case 293: {
      SpawnEffect293(c);
      return nullptr;
    }
    case 295: {
      SpawnEffect295(c);
      return nullptr;
    }
    case 296: {
      SpawnEffect296(c);
      return nullptr;
    }
    case 297: {
      SpawnEffect297(c);
      return nullptr;
    }
    case 298: {
      SpawnEffect298(c);
      return nullptr;
    }
    case 299: {
      SpawnEffect299(c);
      return nullptr;
    }
    case 300: {
      SpawnEffect300(c);
      return nullptr;
    }
    case 301: {
      SpawnEffect301(c);
      return nullptr;
    }
    case 302: {
      SpawnEffect302(c);
      return nullptr;
    }
    case 308: {
      // Ids 308 to 310 are three grades of one effect. The two booleans go false and false, then
      // true and false, then true and true, the factor goes 1.0, 1.4, 3.0, and the extra size is
      // 0, 1.5 and 2 times the scale. For scale 2 that last value is 0, 3 and 4.
      SpawnEffect308(c.position, false, c.scale, word_float(c.number), c.direction.x, 1.0f, 0.0f, false);
      return nullptr;
    }
    case 309: {
      SpawnEffect308(c.position, true, c.scale, word_float(c.number), c.direction.x, 1.4f, c.scale * 1.5f, false);
      return nullptr;
    }
    case 310: {
      SpawnEffect308(c.position, true, c.scale, word_float(c.number), c.direction.x, 3.0f, c.scale * 2.0f, true);
      return nullptr;
    }
    case 311: {
      // Ids 311, 313, 315 and 316 divide the scale by 3, so a command with scale 3 gives the
      // helper 1. The undivided forms of three of them are ids 81, 82 and 72. The stream ids 312
      // and 314 between them multiply by 2 instead.
      SpawnEffect81(c.position, c.target, c.scale / 3.0f, 0);
      return nullptr;
    }
    case 312: {
      SpawnBallStream(c.position, 0xC83232C8u, c.scale * 2.0f, 5);
      return nullptr;
    }
    case 313: {
      SpawnEffect82(c.position, c.target, c.scale / 3.0f, 0.0f);
      return nullptr;
    }
    case 314: {
      SpawnBallStream(c.position, 0xC8643296u, c.scale * 2.0f, 5);
      return nullptr;
    }
    case 315: {
      SpawnEffect315(c.position, c.target, c.scale / 3.0f);
      return nullptr;
    }
    case 316: {
      SpawnEffect72(c.position, c.target, c.scale / 3.0f);
      return nullptr;
    }
    case 317: {
      // Unlike id 25, the scale is used once and the last two arguments are both zero. The number
      // is still read as a signed integer.
      efEffect::NewCRevival(c.scale, c.position, word_int(c.number), 0.0f, 0);
      return nullptr;
    }
    case 318: {
      SpawnEffect318(c);
      return nullptr;
    }
    case 319: {
      SpawnEffect319(c);
      return nullptr;
    }
    case 320: {
      SpawnEffect320(c);
      return nullptr;
    }
    case 321: {
      // Ids 321 to 323 mirror the three grades of ids 308 to 310: the same first boolean, the same
      // factors 1.0, 1.4 and 3.0, and the same extra sizes. The final grade's switch is written as
      // 0, 0 and 1 here instead of a boolean. When one ladder is retuned, check the other.
      SpawnHitImpact(c.position, false, c.scale, word_float(c.number), c.direction.x, 1.0f, 0.0f, 0, 4, 0);
      return nullptr;
    }
    case 322: {
      SpawnHitImpact(c.position, true, c.scale, word_float(c.number), c.direction.x, 1.4f, c.scale * 1.5f, 0, 4, 0);
      return nullptr;
    }
    case 323: {
      SpawnHitImpact(c.position, true, c.scale, word_float(c.number), c.direction.x, 3.0f, c.scale * 2.0f, 1, 4, 0);
      return nullptr;
    }
    case 330: {
      // The same packed constant is written in two places because the helper takes two. Changing
      // only one of them would make the two values differ.
      SpawnEffect330(c.position, 0xC8C83232u, c.scale, 0xC8C83232u);
      return nullptr;
    }
    case 331:
      return SpawnEffect331(c);
    case 333: {
      SpawnEffect333(c.position, c.scale);
      return nullptr;
    }
    case 334: {
      SpawnEffect334(c.position, c.scale);
      return nullptr;
    }
    case 335: {
      SpawnEffect335(c.position, c.scale);
      return nullptr;
    }
    case 336: {
      // Ids 336 and 337 use one helper with the pairs 5 and 0, and 9 and 1. The number 337
      // therefore has no helper named after it.
      SpawnEffect336(c.position, 5, c.scale, 0);
      return nullptr;
    }
    case 337: {
      SpawnEffect336(c.position, 9, c.scale, 1);
      return nullptr;
    }
    case 338: {
      SpawnEffect338(c.position, c.scale);
      return nullptr;
    }
    case 341: {
      SpawnEffect341(c);
      return nullptr;
    }
    case 342: {
      SpawnEffect342(c);
      return nullptr;
    }
    case 343: {
      SpawnEffect343(c);
      return nullptr;
    }
    case 344: {
      // The number is used twice: it goes to the factory and then, negated, into the new effect's
      // time, so number 0.5 leaves the time at −0.5. The write has to follow the creation, and the
      // pointer is tested first because a null could not be written through. The scale is enlarged
      // by 1.75, so scale 2 becomes 3.5, and the pointer is not returned to the caller.
      if (CEffect* effect = efEffect::NewCLindelSkill7(c.scale * 1.75f, c.position, 0, word_float(c.number)))
        effect->time = -word_float(c.number);
      return nullptr;
    }
    case 345: {
      SpawnEffect345(c);
      return nullptr;
    }
    case 346: {
      SpawnEffect346(c);
      return nullptr;
    }
    case 347: {
      SpawnEffect347(c);
      return nullptr;
    }
    case 348:
      // Ids 348 to 354 all return their helper's pointer. The block ends there: 355 and 356 belong
      // to the bodies of 39 and 40, and 357 returns nullptr.
      return SpawnEffect348(c);
    case 349:
      return SpawnEffect349(c);
    case 350:
      return SpawnEffect350(c);
    case 351:
      return SpawnEffect351(c);
    case 352:
      return SpawnEffect352(c);
    case 353:
      return SpawnEffect353(c);
    case 354:
      return SpawnEffect354(c);
    case 357: {
      // Same call as id 38 with another constant. The added 1 keeps a scale of 0 visible in the
      // result as size 1.
      efEffect::NewCDowner(3, c.scale + 1.0f, c.position, 0xC8643296u);
      return nullptr;
    }
    case 358: {
      efEffect::NewCDowner(3, c.scale + 1.0f, c.position, 0xC832C832u);
      return nullptr;
    }
    case 359: {
      efEffect::NewCDowner(3, c.scale + 1.0f, c.position, 0xC83232C8u);
      return nullptr;
    }
    case 363: {
      SpawnEffect363(c.position, c.scale);
      return nullptr;
    }
    case 364: {
      SpawnEffect364(c.position, c.scale);
      return nullptr;
    }
    case 365: {
      SpawnEffect365(c.position, c.scale);
      return nullptr;
    }
    case 366: {
      // Ids 366 to 371 and later 616 and 617 differ only in the packed constant. In seven of the
      // eight its top byte is 0xA0, and in id 371 it is 0x78, so copying one case as a pattern for
      // another should include that byte.
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA032C832u, 1);
      return nullptr;
    }
    case 367: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA0C86496u, 1);
      return nullptr;
    }
    case 368: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA0C86432u, 1);
      return nullptr;
    }
    case 369: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA0969632u, 1);
      return nullptr;
    }
    case 370: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA064FA14u, 1);
      return nullptr;
    }
    case 371: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0x78FFFFFFu, 1);
      return nullptr;
    }
    case 372:
      return SpawnEffect372(c);
    case 373: {
      SpawnEffect373(c);
      return nullptr;
    }
    case 382: {
      // Repeats id 98's call but ignores the pointer, so the caller sees nullptr even when the
      // effect exists.
      SpawnEffect98(c);
      return nullptr;
    }
    case 384: {
      SpawnEffect104(c);
      return nullptr;
    }
    case 385: {
      SpawnEffect385(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 386: {
      SpawnEffect187(c.position, true, c.scale);
      return nullptr;
    }
    case 387: {
      SpawnEffect387(c.position, c.scale);
      return nullptr;
    }
    case 388: {
      SpawnEffect388(c.position, c.scale);
      return nullptr;
    }
    case 389: {
      // The larger form of id 66. The command's scale has no influence, so the difference in size
      // comes only from the constants.
      SpawnEffect66(c.position, 24, 8, 1, 0.03f);
      return nullptr;
    }
    case 390: {
      SpawnEffect390(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 391: {
      SpawnEffect391(c.position, c.scale);
      return nullptr;
    }
    case 392: {
      SpawnEffect392(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 393: {
      SpawnEffect393(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 394: {
      SpawnEffect394(c.position, c.scale);
      return nullptr;
    }
    case 395: {
      SpawnEffect395(c.position, c.scale);
      return nullptr;
    }
    case 396: {
      SpawnEffect396(c.position, c.scale);
      return nullptr;
    }
    case 397: {
      SpawnEffect397(c.position, c.scale);
      return nullptr;
    }
    case 398: {
      SpawnEffect398(c.position, c.scale);
      return nullptr;
    }
    case 399: {
      // Two effects run between the same two points in opposite directions: this one from position
      // to target, the next from target to position. Both get the same number, so their timing
      // stays tied together. The sizes are fixed at 5 and 1, and because the 5 is a constant, a
      // scale sent with this id is ignored.
      SpawnEffect63(c.position, c.target, 5.0f, 0, 0, word_float(c.number));
      SpawnEffect82(c.target, c.position, 1.0f, word_float(c.number));
      return nullptr;
    }
    case 400: {
      // The order is scale, kind, number, as in ids 462 and 654. Ids 640 to 642, 644 and 681 put
      // the kind before the scale, so the two layouts should not be copied from one another.
      SpawnEffect400(c.position, c.target, c.scale, c.kind, word_float(c.number));
      return nullptr;
    }
    case 401: {
      SpawnEffect401(c.position, c.scale);
      return nullptr;
    }
    case 402:
      return efEffect::NewCFlowerLight(c.scale, c.position);
    case 403: {
      SpawnBallStream(c.position, 0xC8969632u, c.scale, 5);
      return nullptr;
    }
    case 404: {
      SpawnEffect404(c.position, c.scale);
      return nullptr;
    }
    case 405: {
      SpawnEffect405(c.position, c.scale);
      return nullptr;
    }
    case 406: {
      // No position is passed. Both words are read as signed integers, and the scale and facing
      // angle follow. Id 585 makes the same call with 1 as the last argument, so the command's
      // position does not matter for either id.
      SpawnEffect406(word_int(c.number), word_int(c.flag), c.scale, c.direction.x, 0);
      return nullptr;
    }
    case 407:
    case 408: {
      // The scale is not passed on, so the kind is the only value besides the position that can
      // vary this effect.
      SpawnEffect407(c.position, c.kind);
      return nullptr;
    }
    case 409: {
      SpawnEffect409(c.position, c.scale);
      return nullptr;
    }
    case 410: {
      SpawnEffect410(c.position, c.scale);
      return nullptr;
    }
    case 411: {
      SpawnEffect411(c.position, c.scale);
      return nullptr;
    }
    case 412: {
      SpawnEffect412(c.position);
      return nullptr;
    }
    case 413: {
      SpawnEffect413(c.position);
      return nullptr;
    }
    case 414: {
      SpawnEffect414(c.position);
      return nullptr;
    }
    case 415: {
      SpawnEffect415(c.position, c.scale);
      return nullptr;
    }
    case 416: {
      // Ids 416, 417 and 418 are presets of the call in id 25: the integer is 3, 4 or 8 and the
      // float 0, 2 or 3. The number word is ignored, and the scale still sets the first argument.
      efEffect::NewCRevival(c.scale, c.position, 3, 0.0f, 1);
      return nullptr;
    }
    case 417: {
      efEffect::NewCRevival(c.scale, c.position, 4, 2.0f, 1);
      return nullptr;
    }
    case 418: {
      efEffect::NewCRevival(c.scale, c.position, 8, 3.0f, 1);
      return nullptr;
    }
    case 419: {
      // Size and constants are fixed, so only the position varies. Id 420 uses the same 1.5 with
      // its first constant written in decimal: 1315920 is 0x00141450 in the notation used here.
      efEffect::NewCWorldEnd(1.5f, c.position, 0x00A0D2F0u, 0x00FFFFFFu);
      return nullptr;
    }
    case 420: {
      efEffect::NewCWorldEnd(1.5f, c.position, 1315920, 0);
      return nullptr;
    }
    case 421: {
      SpawnEffect421(c.position, c.scale);
      return nullptr;
    }
    case 422: {
      efEffect::NewCCurseRain(c.scale, c.position);
      return nullptr;
    }
    case 423: {
      SpawnEffect423(c.position, c.scale);
      return nullptr;
    }
    case 424: {
      // Id 647 is the other form of this call, with false for true and 2 for 3. Both trailing
      // values change together with the boolean.
      SpawnEffect424(c.position, true, c.scale, 3);
      return nullptr;
    }
    case 425: {
      SpawnEffect425(c.position, c.scale);
      return nullptr;
    }
    case 426: {
      SpawnEffect426(c.position, c.scale);
      return nullptr;
    }
    case 427: {
      // The scale is reduced to six tenths before it reaches the factory, so a command needs scale
      // 5 to get 3.
      efEffect::NewCTempest(c.scale * 0.6f, c.position);
      return nullptr;
    }
    case 428: {
      // The last argument is 1 here and 2 in id 661, with everything else the same.
      SpawnEffect428(c.position, c.scale, 1);
      return nullptr;
    }
    case 429: {
      SpawnEffect429(c.position, c.scale);
      return nullptr;
    }
    case 430: {
      SpawnEffect430(c.position, c.scale);
      return nullptr;
    }
    case 431: {
      SpawnEffect431(c.position, c.scale);
      return nullptr;
    }
    case 432: {
      SpawnEffect432(c.position, c.scale);
      return nullptr;
    }
    case 433: {
      SpawnEffect433(c.position, c.scale);
      return nullptr;
    }
    case 434: {
      // The second user of SpawnEffect252, described at id 252. Besides the larger first number,
      // its last two arguments are 1 where the other case has 0.
      SpawnEffect252(c.position, false, c.scale, 180, 0, 3, 0, 1, 1);
      return nullptr;
    }
    case 435: {
      SpawnEffect435(c.position, c.scale);
      return nullptr;
    }
    case 436: {
      SpawnEffect436(c.position, c.target);
      return nullptr;
    }
    case 437: {
      SpawnEffect437(c.position, c.scale, 0.0);
      return nullptr;
    }
    case 438: {
      SpawnEffect438(c.position, c.scale);
      return nullptr;
    }
    case 439: {
      SpawnEffect439(c.position, c.target, c.scale);
      return nullptr;
    }
    case 440: {
      SpawnEffect440(c.position, c.target, c.scale);
      return nullptr;
    }
    case 441: {
      SpawnEffect441(c.position, c.scale);
      return nullptr;
    }
    case 442: {
      SpawnEffect442(c.position, c.scale);
      return nullptr;
    }
    case 443: {
      SpawnEffect443(c.position, c.scale);
      return nullptr;
    }
    case 444: {
      // The number comes before the scale here, against the usual order. Both are floats, so
      // putting them in the common order would compile and silently swap their roles.
      SpawnEffect444(c.position, word_float(c.number), c.scale);
      return nullptr;
    }
    case 445: {
      SpawnEffect445(c.position, c.target, c.scale);
      return nullptr;
    }
    case 446: {
      SpawnEffect446(c.position, c.scale);
      return nullptr;
    }
    case 447: {
      SpawnEffect447(c.position, c.target, c.scale);
      return nullptr;
    }
    case 448: {
      // The leading string is all that separates this id from 449. The scale is not passed, so the
      // effect runs from the position to the target at whatever size the helper gives it.
      SpawnEffect448("spear_n", c.position, c.target);
      return nullptr;
    }
    case 449: {
      SpawnEffect448("sword_n", c.position, c.target);
      return nullptr;
    }
    case 450: {
      SpawnEffect450(c.position, c.target);
      return nullptr;
    }
    case 451: {
      SpawnEffect451(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 452: {
      SpawnEffect452(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 453: {
      // A ball stream like id 83's with a sound started alongside it. The other stream ids stay
      // silent in their cases, so the sound has to remain here and not move into the shared
      // helper.
      SpawnBallStream(c.position, 0xC8C83232u, c.scale, 5);
      PlayEffectSound("ef098", 100, 0.0);
      return nullptr;
    }
    case 454: {
      // The angle is worked out in double and rounded to float once, giving about 2.199 radians,
      // or 126 degrees. It is constant, so the command's facing does not turn this effect.
      SpawnEffect454(c.position, c.scale, static_cast<float>(0.7 * std::numbers::pi));
      PlayEffectSound("sb021", 100, 0.0);
      return nullptr;
    }
    case 455: {
      SpawnEffect455(c.position, c.scale);
      return nullptr;
    }
    case 456: {
      SpawnEffect456(c.position, c.scale);
      return nullptr;
    }
    case 457: {
      SpawnEffect457(c.position, c.scale);
      return nullptr;
    }
    case 458: {
      SpawnEffect458(c.position, c.scale);
      return nullptr;
    }
    case 459: {
      SpawnEffect459(c.position, c.scale);
      return nullptr;
    }
    case 460: {
      SpawnEffect460(c.position, c.scale);
      return nullptr;
    }
    case 461: {
      // This case and the next order the same fields differently: here the kind precedes the
      // scale, in id 462 it follows it.
      SpawnEffect461(c.position, c.kind, c.scale);
      return nullptr;
    }
    case 462: {
      SpawnEffect462(c.position, c.target, c.scale, c.kind, word_float(c.number));
      return nullptr;
    }
    case 463: {
      SpawnEffect463(c.position, c.scale);
      return nullptr;
    }
    case 464: {
      SpawnEffect464(c.position, c.scale);
      return nullptr;
    }
    case 465: {
      SpawnEffect465(c.position, c.scale);
      return nullptr;
    }
    case 466: {
      SpawnEffect466(c.position, c.scale);
      return nullptr;
    }
    case 467: {
      SpawnEffect467(c.position, c.scale);
      return nullptr;
    }
    case 468: {
      SpawnEffect468(c.position, c.scale);
      return nullptr;
    }
    case 469:
      // Ids 469 to 479 take only position and scale and all return the helper's pointer. Id 480
      // after them goes back to returning nullptr.
      return SpawnEffect469(c.position, c.scale);
    case 470:
      return SpawnEffect470(c.position, c.scale);
    case 471:
      return SpawnEffect471(c.position, c.scale);
    case 472:
      return SpawnEffect472(c.position, c.scale);
    case 473:
      return SpawnEffect473(c.position, c.scale);
    case 474:
      return SpawnEffect474(c.position, c.scale);
    case 475:
      return SpawnEffect475(c.position, c.scale);
    case 476:
      return SpawnEffect476(c.position, c.scale);
    case 477:
      return SpawnEffect477(c.position, c.scale);
    case 478:
      return SpawnEffect478(c.position, c.scale);
    case 479:
      return SpawnEffect479(c.position, c.scale);
    case 480: {
      // Ids 480, 481, 482 and 486 pass 3, 8, 13 and 4 to one helper, and ids 483 to 485 pass 3, 8
      // and 13 to another. Id 486 therefore belongs with the first group although it follows the
      // second.
      SpawnEffect480(c.position, 3);
      return nullptr;
    }
    case 481: {
      SpawnEffect480(c.position, 8);
      return nullptr;
    }
    case 482: {
      SpawnEffect480(c.position, 13);
      return nullptr;
    }
    case 483: {
      SpawnEffect483(c.position, 3);
      return nullptr;
    }
    case 484: {
      SpawnEffect483(c.position, 8);
      return nullptr;
    }
    case 485: {
      SpawnEffect483(c.position, 13);
      return nullptr;
    }
    case 486: {
      SpawnEffect480(c.position, 4);
      return nullptr;
    }
    case 487: {
      SpawnEffect487(c.position);
      return nullptr;
    }
    case 488: {
      SpawnEffect488(c.position);
      return nullptr;
    }
    case 489: {
      // Ids 489 and 490 share this helper with 3 and 5. The scale is ignored, so the count
      // argument is the only difference between them.
      SpawnEffect489(c.position, 3);
      return nullptr;
    }
    case 490: {
      SpawnEffect489(c.position, 5);
      return nullptr;
    }
    case 491: {
      // All eight calls are made at once, with last arguments 0.0, 0.1 and so on up to 0.7. Each
      // is computed from the index and not added up step by step, so rounding errors do not build
      // up. The sound stands outside the loop and is requested once, not eight times.
      for (int i = 0; i < 8; ++i) SpawnEffect491(c.position, c.scale, 0.1 * i);
      PlayEffectSound("ef026", 95, 0.0);
      return nullptr;
    }
    case 492: {
      SpawnEffect492(c.position, c.scale);
      return nullptr;
    }
    case 493: {
      SpawnEffect493(c.position, c.scale);
      return nullptr;
    }
    case 494: {
      SpawnEffect494(c.position, c.scale);
      return nullptr;
    }
    case 495: {
      SpawnEffect495(c.position, c.scale);
      return nullptr;
    }
    case 496: {
      // The two sizes are linked: for scale 6 the first is 2 and the second 6. The two packed
      // constants share their lower three bytes and differ in the top one, 0xA0 and 0x78. Ids 497,
      // 501 and 502 keep the same pattern, so a change of constant should be made in both places.
      SpawnEffect496(c.position, 0xA0643296u, c.scale / 3.0f, c.scale, 0x78643296u, 5);
      return nullptr;
    }
    case 497: {
      SpawnEffect496(c.position, 0xA0505050u, c.scale / 3.0f, c.scale, 0x78505050u, 5);
      return nullptr;
    }
    case 498: {
      SpawnEffect498(c.position, c.scale);
      return nullptr;
    }
    case 499: {
      SpawnEffect499(c.position, c.scale);
      return nullptr;
    }
    case 500: {
      SpawnEffect500(c.position, c.scale);
      return nullptr;
    }
    case 501: {
      SpawnEffect496(c.position, 0xA0C85032u, c.scale / 3.0f, c.scale, 0x78C85032u, 5);
      return nullptr;
    }
    case 502: {
      SpawnEffect496(c.position, 0xA03232C8u, c.scale / 3.0f, c.scale, 0x783232C8u, 5);
      return nullptr;
    }
    case 503: {
      SpawnEffect503(c.position, c.scale);
      return nullptr;
    }
    case 504: {
      // Another constant for the burst of id 172, with the same trailing 0.
      SpawnShineBurst(c.position, 0xC86464C8u, c.scale, 0);
      return nullptr;
    }
    case 505: {
      SpawnEffect505(c.position, c.scale);
      return nullptr;
    }
    case 506: {
      SpawnEffect506(c.position, c.scale);
      return nullptr;
    }
    case 507: {
      SpawnEffect507(c.position);
      return nullptr;
    }
    case 508: {
      SpawnEffect508(c.position);
      return nullptr;
    }
    case 509: {
      SpawnEffect509(c.position, c.scale);
      return nullptr;
    }
    case 510: {
      SpawnEffect510(c.position, c.kind, c.scale);
      return nullptr;
    }
    case 511: {
      SpawnEffect511(c.position, c.scale);
      return nullptr;
    }
    case 512: {
      SpawnEffect512(c.position, c.scale);
      return nullptr;
    }
    case 513: {
      // Passes the scale undivided, three times what id 26 would pass for the same command.
      SpawnEffect26(c.position, c.scale);
      return nullptr;
    }
    case 514: {
      SpawnEffect514(c.position, c.scale);
      return nullptr;
    }
    case 515: {
      SpawnEffect515(c.position, c.scale);
      return nullptr;
    }
    case 516: {
      // Both size arguments receive a third of the scale, so scale 6 gives 2 and 2. Ids 516, 519,
      // 522 and 525 differ only in the packed constant, and the ids between them call helpers of
      // their own.
      efEffect::NewCHeal(c.scale / 3.0f, c.scale / 3.0f, c.position, 0xC8969632u, 4, 1);
      return nullptr;
    }
    case 517: {
      SpawnEffect517(c.position, c.scale);
      return nullptr;
    }
    case 518: {
      SpawnEffect518(c.position, c.scale);
      return nullptr;
    }
    case 519: {
      efEffect::NewCHeal(c.scale / 3.0f, c.scale / 3.0f, c.position, 0xC86464C8u, 4, 1);
      return nullptr;
    }
    case 520: {
      SpawnEffect520(c.position, c.scale);
      return nullptr;
    }
    case 521: {
      SpawnEffect521(c.position, c.scale);
      return nullptr;
    }
    case 522: {
      efEffect::NewCHeal(c.scale / 3.0f, c.scale / 3.0f, c.position, 0xC8643296u, 4, 1);
      return nullptr;
    }
    case 523: {
      SpawnEffect523(c.position, c.scale);
      return nullptr;
    }
    case 524: {
      SpawnEffect524(c.position, c.scale);
      return nullptr;
    }
    case 525: {
      efEffect::NewCHeal(c.scale / 3.0f, c.scale / 3.0f, c.position, 0xC8C83296u, 4, 1);
      return nullptr;
    }
    case 526: {
      // The start and end points are followed by the constant and then by the number as a float.
      // Id 527 has the same layout with a constant whose top byte also differs, 0x78 instead of
      // 0xA0.
      efEffect::NewCMoveFire(c.scale, c.position, c.target, 0xA0C85032u, word_float(c.number));
      return nullptr;
    }
    case 527: {
      efEffect::NewCMoveFire(c.scale, c.position, c.target, 0x786464C8u, word_float(c.number));
      return nullptr;
    }
    case 528: {
      SpawnEffect528(c.position);
      return nullptr;
    }
    case 529: {
      SpawnEffect529(c.position);
      return nullptr;
    }
    case 530: {
      SpawnEffect530(c.position);
      return nullptr;
    }
    case 531: {
      SpawnEffect531(c.position);
      return nullptr;
    }
    case 532: {
      SpawnEffect532(c.position);
      return nullptr;
    }
    case 533: {
      SpawnEffect533(c.position);
      return nullptr;
    }
    case 534: {
      // Ids 534 to 536 take the facing angle but no scale, while the position-only ids on both
      // sides of them ignore both.
      SpawnEffect534(c.position, c.direction.x);
      return nullptr;
    }
    case 535: {
      SpawnEffect535(c.position, c.direction.x);
      return nullptr;
    }
    case 536: {
      SpawnEffect536(c.position, c.direction.x);
      return nullptr;
    }
    case 537: {
      SpawnEffect537(c.position);
      return nullptr;
    }
    case 538: {
      SpawnEffect538(c.position);
      return nullptr;
    }
    case 539: {
      SpawnEffect539(c.position);
      return nullptr;
    }
    case 540: {
      SpawnEffect540(c.position);
      return nullptr;
    }
    case 541: {
      // A scale of 0 becomes 6, and every other value is used as sent. The 40 and −0.1 are the
      // same in id 609, which passes true for the boolean.
      SpawnEffect541(c.position, false, scale_or(c, 6.0f), 40, -0.1f);
      return nullptr;
    }
    case 542: {
      SpawnEffect542(c.position);
      return nullptr;
    }
    case 543: {
      SpawnEffect543(c.position);
      return nullptr;
    }
    case 544: {
      SpawnEffect544(c.position);
      return nullptr;
    }
    case 545: {
      SpawnEffect545(c.position, false, c.scale);
      return nullptr;
    }
    case 546: {
      // The size is a fixed 6, so unlike in id 541 the scale is neither used nor given a default.
      SpawnEffect546(c.position, 6.0f);
      return nullptr;
    }
    case 547: {
      SpawnEffect547(c.position);
      return nullptr;
    }
    case 548: {
      SpawnEffect548(c.position);
      return nullptr;
    }
    case 549: {
      // The first call uses the facing as a horizontal unit vector with a separate 0.05, so the
      // length of the vector adds nothing to that value. The second call is the whole of id 547,
      // so a change to that effect also appears here.
      SpawnEffect549(c.position, horizontal_direction(c), 0.05f);
      SpawnEffect547(c.position);
      return nullptr;
    }
    case 550: {
      SpawnEffect550(c.position, c.scale);
      return nullptr;
    }
    case 551: {
      SpawnEffect551(c.position, c.direction.x);
      return nullptr;
    }
    case 552: {
      SpawnEffect552(c.position, c.direction.x);
      return nullptr;
    }
    case 553: {
      SpawnEffect553(c.position, c.scale);
      return nullptr;
    }
    case 554: {
      // The angle comes before the scale in this helper, the reverse of ids 573 to 577. Id 608
      // passes true for the boolean and is otherwise the same.
      SpawnEffect554(c.position, false, c.direction.x, c.scale);
      return nullptr;
    }
    case 555: {
      // Ids 555 and 556 read nothing from the command, and 557 reads only the number as a float.
      // Where such a command is placed makes no difference to the call.
      SpawnEffect555();
      return nullptr;
    }
    case 556: {
      SpawnEffect556();
      return nullptr;
    }
    case 557: {
      SpawnEffect557(word_float(c.number));
      return nullptr;
    }
    case 558: {
      SpawnEffect177(c.position, 0xC8FF4646u, c.scale);
      return nullptr;
    }
    case 559: {
      SpawnEffect177(c.position, 0xC8DCDC28u, c.scale);
      return nullptr;
    }
    case 560: {
      SpawnEffect177(c.position, 0xC8648CFFu, c.scale);
      return nullptr;
    }
    case 561: {
      SpawnEffect177(c.position, 0xC8A028FFu, c.scale);
      return nullptr;
    }
    case 562: {
      SpawnEffect177(c.position, 0xC8C8C8C8u, c.scale);
      return nullptr;
    }
    case 563: {
      SpawnEffect563(c.position);
      return nullptr;
    }
    case 564: {
      // Repeats the loop and sound of id 491 and then starts a second sound. The loop is written
      // out again here, so a change to the count or the 0.1 spacing in one case does not reach the
      // other.
      for (int i = 0; i < 8; ++i) SpawnEffect491(c.position, c.scale, 0.1 * i);
      PlayEffectSound("ef026", 95, 0.0);
      PlayEffectSound("ef300", 100, 0.0);
      return nullptr;
    }
    case 565: {
      SpawnEffect565(c.position, c.target, c.scale, 0);
      return nullptr;
    }
    case 566: {
      // Combines ids 432 and 205, the second at half size: scale 4 gives 4 and 2.
      SpawnEffect432(c.position, c.scale);
      SpawnEffect205(c.position, c.scale * 0.5f);
      return nullptr;
    }
    case 567: {
      // Dividing by 7 means that scale 7 gives a storm of size 1. Id 47 bypasses this with its
      // fixed 1.6.
      efEffect::NewCFireStorm(c.scale / 7.0f, c.position);
      return nullptr;
    }
    case 568: {
      SpawnOrbRingRed(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 569: {
      SpawnOrbRingBlueDouble(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 570: {
      SpawnOrbRingBlue(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 571: {
      SpawnEffect571(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 572: {
      // The flag word is read as a signed integer here and is passed ahead of the scale, while the
      // number keeps its float reading. The other ring ids, 568 to 570, take no such value and
      // ignore the flag.
      SpawnOrbRingColored(c.position, word_int(c.flag), c.scale, word_float(c.number));
      return nullptr;
    }
    case 573: {
      SpawnEffect573(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 574: {
      SpawnEffect574(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 575: {
      SpawnEffect575(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 576: {
      SpawnEffect576(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 577: {
      SpawnEffect577(c.position, c.scale, c.direction.x);
      return nullptr;
    }
    case 578: {
      SpawnEffect578(c.position, c.scale);
      return nullptr;
    }
    case 579: {
      SpawnEffect579(c.position, c.scale);
      return nullptr;
    }
    case 580: {
      SpawnEffect580(c.position);
      return nullptr;
    }
    case 581: {
      SpawnEffect581(c.position, c.scale);
      return nullptr;
    }
    case 582: {
      SpawnEffect582(c.position, c.scale);
      return nullptr;
    }
    case 583: {
      SpawnEffect583(c.position, c.scale);
      return nullptr;
    }
    case 584: {
      // The effect is made twice in the same place, and the third argument, 0.0 and then 0.15, is
      // the only difference. Position and scale are identical, so without that argument the two
      // would be the same call repeated.
      SpawnEffect584(c.position, c.scale, 0.0f);
      SpawnEffect584(c.position, c.scale, 0.15f);
      return nullptr;
    }
    case 585: {
      SpawnEffect406(word_int(c.number), word_int(c.flag), c.scale, c.direction.x, 1);
      return nullptr;
    }
    case 586: {
      SpawnEffect586(c.position, c.kind, c.scale);
      return nullptr;
    }
    case 587: {
      SpawnEffect587(c.position, c.scale);
      return nullptr;
    }
    case 588: {
      SpawnEffect588(c.position, c.scale);
      return nullptr;
    }
    case 589: {
      // The value that id 16 takes from the number word is fixed to 0 here, so the number is
      // ignored. The second effect is half the size: scale 2 gives 2 and 1.
      SpawnEffect16(c.position, c.scale, 0.0f);
      efEffect::NewCDownHitEx(c.scale * 0.5f, c.position);
      return nullptr;
    }
    case 590: {
      // FLT_MAX, the largest finite float, fills the two places where ids 321 to 323 pass the
      // number and the facing angle, so neither is read from the command. The other values follow
      // the top grade, id 323, except that the extra size is 0 and not twice the scale. Id 591
      // changes only the 4 to 3.
      SpawnHitImpact(c.position, true, c.scale, FLT_MAX, FLT_MAX, 3.0f, 0.0f, 1, 4, 0);
      return nullptr;
    }
    case 591: {
      SpawnHitImpact(c.position, true, c.scale, FLT_MAX, FLT_MAX, 3.0f, 0.0f, 1, 3, 0);
      return nullptr;
    }
    case 592: {
      SpawnEffect592(c.position, c.scale, 0);
      return nullptr;
    }
    case 593: {
      SpawnEffect593(c.position, c.scale);
      return nullptr;
    }
    case 594: {
      // Shared with ids 620 to 623, 626, 627, 629, 630 and 632. In each of these calls the last
      // argument is one less than the first number: 2 and 1 here, 7 and 6 in id 621. The value
      // after the scale runs from 1 to 3. Keep the first relation when a case is added or changed.
      SpawnEffect594(c.position, 2, c.scale, 3, 1);
      return nullptr;
    }
    case 595: {
      SpawnEffect595(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 596: {
      SpawnEffect595(c.position, c.scale, word_float(c.number));
      // Everything before this line equals id 595. The streaks are 1.2 times the scale, so scale 5
      // gives 6, and they take nothing from the number word.
      SpawnHitStreaks(c.position, 0xF0C85032u, c.scale * 1.2f, 12, 0.5f, 0.8f, 0.2f);
      return nullptr;
    }
    case 597: {
      // The 1 separates this id from id 76 and its group, which pass 0. It has to stay a case of
      // its own for that reason.
      SpawnEffect76(c.position, c.target, c.flag, c.scale, 1, word_float(c.number));
      return nullptr;
    }
    case 598: {
      SpawnEffect598(c.position, word_int(c.number), c.scale);
      return nullptr;
    }
    case 600: {
      // Differs from id 21 in the packed constant alone, so tuning the 1.0 or the 4 there leaves
      // this case behind unless it is edited too.
      efEffect::NewCHealing(c.scale, word_float(c.number), c.position, 1.0f, 0xC8A050F0u, 4, 0);
      return nullptr;
    }
    case 601: {
      SpawnEffect601(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 602: {
      SpawnEffect602(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 603: {
      SpawnEffect603(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 604: {
      SpawnEffect604(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 605: {
      SpawnEffect605(c.position, c.scale);
      return nullptr;
    }
    case 606: {
      SpawnEffect606(c.position, c.scale);
      // Completes the same two-part pattern as id 18, with two as the count argument and a
      // different ring constant. Both parts use the plain scale.
      SpawnImpactRings(c.position, 0xF06464C8u, c.scale, 2, 1, 0);
      return nullptr;
    }
    case 607: {
      // Matches id 63 down to the default size of 5, with 1 instead of 0 ahead of the number.
      SpawnEffect63(c.position, c.target, scale_or(c, 5.0f), 1, 1, word_float(c.number));
      return nullptr;
    }
    case 608: {
      SpawnEffect554(c.position, true, c.direction.x, c.scale);
      return nullptr;
    }
    case 609: {
      SpawnEffect541(c.position, true, scale_or(c, 6.0f), 40, -0.1f);
      return nullptr;
    }
    case 610: {
      SpawnEffect545(c.position, true, c.scale);
      return nullptr;
    }
    case 611: {
      // Here the default for scale 0 is 6, in id 615 it is 5 and in id 654 it is 3. The default
      // belongs to the id and not to the command, so the sender can leave the scale at 0 and get
      // the right size for each.
      efEffect::NewCHoumeizan(scale_or(c, 6.0f), c.position);
      return nullptr;
    }
    case 612: {
      SpawnEffect612(c.position, c.scale);
      return nullptr;
    }
    case 613: {
      SpawnEffect613(c.position, c.scale);
      return nullptr;
    }
    case 614: {
      SpawnEffect614(c.position, c.scale);
      return nullptr;
    }
    case 615: {
      efEffect::NewCReppa(scale_or(c, 5.0f), 0, c.position);
      return nullptr;
    }
    case 616: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA05050FFu, 1);
      return nullptr;
    }
    case 617: {
      efEffect::NewCCureBadStatus(c.scale, c.position, 0xA0C83232u, 1);
      return nullptr;
    }
    case 618: {
      SpawnEffect618(c.position, c.scale, 0);
      return nullptr;
    }
    case 619: {
      SpawnEffect619(c.position, c.scale);
      return nullptr;
    }
    case 620: {
      SpawnEffect594(c.position, 1, c.scale, 3, 0);
      return nullptr;
    }
    case 621: {
      // Ids 621, 622 and 623 are steps 1, 2 and 3 of one setting, with 7 and 6 held fixed. The
      // rows at 627 to 629 and 630 to 632 climb the same way, except that their middle ids, 628
      // and 631, call helpers of their own.
      SpawnEffect594(c.position, 7, c.scale, 1, 6);
      return nullptr;
    }
    case 622: {
      SpawnEffect594(c.position, 7, c.scale, 2, 6);
      return nullptr;
    }
    case 623: {
      SpawnEffect594(c.position, 7, c.scale, 3, 6);
      return nullptr;
    }
    case 624: {
      SpawnEffect624(c.position, c.scale, 0);
      return nullptr;
    }
    case 625: {
      SpawnEffect625(c.position, c.scale);
      return nullptr;
    }
    case 626: {
      SpawnEffect594(c.position, 4, c.scale, 3, 3);
      return nullptr;
    }
    case 627: {
      SpawnEffect594(c.position, 6, c.scale, 1, 5);
      return nullptr;
    }
    case 628: {
      SpawnEffect628(c.position, c.scale);
      return nullptr;
    }
    case 629: {
      SpawnEffect594(c.position, 6, c.scale, 3, 5);
      return nullptr;
    }
    case 630: {
      SpawnEffect594(c.position, 3, c.scale, 1, 2);
      return nullptr;
    }
    case 631: {
      SpawnEffect631(c.position, c.scale);
      return nullptr;
    }
    case 632: {
      SpawnEffect594(c.position, 3, c.scale, 3, 2);
      return nullptr;
    }
    case 633: {
      SpawnEffect633(c.position, c.scale);
      return nullptr;
    }
    case 634: {
      SpawnEffect634(c.position, c.scale);
      return nullptr;
    }
    case 635: {
      SpawnEffect635(c.position, c.scale);
      return nullptr;
    }
    case 636: {
      SpawnEffect636(c.position, c.scale);
      return nullptr;
    }
    case 637: {
      SpawnEffect637(c.position, c.scale);
      return nullptr;
    }
    case 638: {
      SpawnEffect638(c.position, c.scale);
      return nullptr;
    }
    case 639: {
      SpawnEffect639(c.position, c.scale);
      return nullptr;
    }
    // The talismans take hold when the value word read as a float is not 0 (a NaN holds, −0 does not).
    case 640: {
      SpawnEffect640(c.position, c.kind, c.scale, word_float(c.number) != 0.0f);
      return nullptr;
    }
    case 641: {
      SpawnEffect641(c.position, c.kind, c.scale, word_float(c.number) != 0.0f);
      return nullptr;
    }
    case 642: {
      SpawnEffect642(c.position, c.kind, c.scale, word_float(c.number) != 0.0f);
      return nullptr;
    }
    case 643: {
      SpawnEffect643(c.position, c.scale);
      return nullptr;
    }
    case 644:
      // Unlike ids 640 to 642 before it, this one passes the number itself and not just whether it
      // is zero, and it returns the helper's pointer.
      return SpawnEffect644(c.position, c.kind, c.scale, word_float(c.number));
    case 645: {
      // Ids 645 and 646 receive the whole direction vector. The other cases that unpack a
      // direction use only its first component, so for these two the remaining components matter
      // as well.
      SpawnEffect645(c.position, c.scale, c.direction);
      return nullptr;
    }
    case 646: {
      SpawnEffect646(c.position, c.scale, c.direction);
      return nullptr;
    }
    case 647: {
      SpawnEffect424(c.position, false, c.scale, 2);
      return nullptr;
    }
    case 648: {
      SpawnEffect648(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 649: {
      // Ids 649 and 650 are the 0 and 1 forms of one helper.
      SpawnEffect649(c.position, c.scale, 0);
      return nullptr;
    }
    case 650: {
      SpawnEffect649(c.position, c.scale, 1);
      return nullptr;
    }
    case 651: {
      SpawnEffect651(c.position, c.scale);
      return nullptr;
    }
    case 652: {
      // Takes no position. The number is a signed integer, followed by the scale and the facing
      // angle, much like id 406 without its flag.
      SpawnEffect652(word_int(c.number), c.scale, c.direction.x);
      return nullptr;
    }
    case 653:
      return SpawnEffect653(c.position, c.kind, c.scale);
    case 654: {
      // Scale 0 becomes 3 before the helper sees it, so the helper cannot tell a missing scale
      // from a real 3.
      SpawnEffect654(c.position, c.target, scale_or(c, 3.0f), c.kind, word_float(c.number));
      return nullptr;
    }
    case 655: {
      // A position or scale that is not finite makes nothing, the streaks included.
      if (!sorvane::effect::catalogue::finite_request(c.position, c.scale)) return nullptr;
      // The test above has to come before this first spawn. Placed between the two calls, it would
      // stop the second effect but leave the streaks already made. The streaks are 0.7 times the
      // scale and the second effect's larger size is 1.5 times, so scale 2 gives 1.4 and 3.
      SpawnHitStreakBurst(c.position, 0xC8C83232u, 0.1f, c.scale * 0.7f, 1, 0.1);
      SpawnEffect655(c.position, 0xC8DC4669u, c.scale, 0, c.scale * 1.5f, 0.1f);
      return nullptr;
    }
    case 656: {
      // A position or scale that is not finite makes nothing, the streaks included.
      if (!sorvane::effect::catalogue::finite_request(c.position, c.scale)) return nullptr;
      SpawnHitStreakBurst(c.position, 0xC85A5AE6u, 0.1f, c.scale * 0.7f, 1, 0.1);
      // The two calls get 0.0 and 0.1, so they differ only in that last argument. The streaks
      // before the loop are made once and have a 0.1 of their own.
      for (int i = 0; i < 2; ++i) SpawnEffect656(c.position, c.scale, 0.1 * i);
      return nullptr;
    }
    case 657: {
      // A position or scale that is not finite makes nothing, the streaks included.
      if (!sorvane::effect::catalogue::finite_request(c.position, c.scale)) return nullptr;
      SpawnHitStreakBurst(c.position, 0xC8FFD700u, 0.1f, c.scale * 0.7f, 1, 0.1);
      // Uses the plain scale, while the streaks use 0.7 of it. The streak call matches those in
      // ids 655 and 656 except for its packed constant, so a new size or timing has to be set in
      // all three.
      SpawnLightningBolts(c.position, c.scale, 0.1, 0.1);
      return nullptr;
    }
    case 658: {
      SpawnEffect658(c.position, c.scale);
      return nullptr;
    }
    case 659: {
      SpawnEffect659(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 660: {
      SpawnEffect660(c.position, c.scale);
      return nullptr;
    }
    case 661: {
      SpawnEffect428(c.position, c.scale, 2);
      return nullptr;
    }
    case 662: {
      SpawnEffect662(c.position, c.scale);
      return nullptr;
    }
    case 663: {
      SpawnEffect663(c.position, c.scale);
      return nullptr;
    }
    case 664: {
      SpawnEffect664(c.position, c.scale);
      return nullptr;
    }
    case 665:
      // Ids 665 and 667 return a pointer although the cases around them return nullptr, so check
      // the return when moving or copying one of these.
      return SpawnEffect665(c.position, c.kind, c.scale);
    case 666: {
      SpawnEffect666(c.position, c.scale);
      return nullptr;
    }
    case 667:
      return SpawnEffect667(c.position, c.scale);
    case 668: {
      SpawnEffect668(c.position, c.scale);
      return nullptr;
    }
    case 669: {
      SpawnEffect669(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 670: {
      SpawnEffect670(c.position, c.kind, c.scale);
      return nullptr;
    }
    case 671: {
      SpawnEffect671(c.position, c.scale);
      return nullptr;
    }
    case 672: {
      SpawnEffect672(c.position, c.scale);
      return nullptr;
    }
    case 673: {
      SpawnEffect673(c.position, c.scale);
      return nullptr;
    }
    case 674: {
      SpawnEffect674(c.position, c.scale);
      return nullptr;
    }
    case 675: {
      SpawnEffect675(c.position, c.scale);
      return nullptr;
    }
    case 676: {
      SpawnEffect676(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 677: {
      SpawnEffect677(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 678: {
      SpawnEffect678(c.position, c.scale, word_float(c.number));
      return nullptr;
    }
    case 679: {
      SpawnEffect679(c.position, c.scale);
      return nullptr;
    }
    case 680: {
      SpawnEffect680(c.position, c.scale);
      return nullptr;
    }
    case 681: {
      // The kind, the scale and the number all reach the helper, in that order, with the number as
      // a float and not reduced to a yes or no as in ids 640 to 642.
      SpawnEffect681(c.position, c.kind, c.scale, word_float(c.number));
      return nullptr;
    }
    case 682: {
      SpawnEffect682(c.position);
      return nullptr;
    }
    case 683: {
      SpawnEffect683(c.position);
      return nullptr;
    }
    case 684:
    case 686: {
      // The flag is tested as an integer word here, not as a float as in id 52. The two tests
      // disagree for 0x80000000, which is true here but is −0 and so false there. The number is a
      // signed integer. Ids 685 to 690 follow the same layout.
      SpawnEffect684(c.position, word_int(c.number), c.flag != 0);
      return nullptr;
    }
    case 685:
    case 689: {
      // The shared ids are interleaved: 684 goes with 686 and 685 with 689, while 687, 688 and 690
      // stand alone. Treating 684 to 690 as a plain sequence would attach the wrong helper.
      SpawnEffect685(c.position, word_int(c.number), c.flag != 0);
      return nullptr;
    }
    case 687: {
      SpawnEffect687(c.position, word_int(c.number), c.flag != 0);
      return nullptr;
    }
    case 688: {
      SpawnEffect688(c.position, word_int(c.number), c.flag != 0);
      return nullptr;
    }
    case 690: {
      SpawnEffect690(c.position, word_int(c.number), c.flag != 0);
      return nullptr;
    }
    case 691:
      // Ids 691 to 694 return their helper's pointer, and 695 after them returns nullptr.
      return SpawnEffect691(c.position, c.scale);
    case 692:
      return SpawnEffect692(c.position, c.scale);
    case 693:
      return SpawnEffect693(c.position, c.scale);
    case 694:
      return SpawnEffect694(c.position, c.scale);
    case 695: {
      // The burst and its sound are requested together, both with a last argument of 0. The sound
      // takes no value from the command, so it does not change with the scale.
      SpawnGustBurst(c.position, c.scale, 0);
      PlayEffectSound("ef105", 100, 0.0);
      return nullptr;
    }
    // Reached for any id without a label above. The marker is the one that ids 106, 108 and 109
    // produce, and the caller gets nullptr just as for most known ids, so the notice is the only
    // thing here that sets an unknown id apart. A new id needs its own label, or it ends up here.
    default:
      // Ids outside 1..695: the smoke marker, with one line for all of them.
      notice_unknown_effect_id(c.id);
      SpawnEffect106(c.position, c.scale);
      return nullptr;
  }
}

}  // namespace sorvane::effect
