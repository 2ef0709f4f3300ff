// Recording doubles of every catalogue factory and class: each call is kept with its arguments
// (vectors as three numbers, flags as 0 or 1, a command as its id) and answers the recorded effect.
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/small_spawners.h"
#include "effect_dispatch/recorded_calls.h"

using recorded::arg;

// Arguments are flattened in the order of the braces, not kept as parameters: position (1, 2, 3)
// with scale 0.5 leaves args {1, 2, 3, 0.5} and an empty text. A test therefore finds the scale at
// index 3, although it is the second parameter.
CEffect* SpawnEffect1(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect1", {arg(position), arg(scale)});
}
// With no scale to add, the entry holds three numbers, where a position-and-scale double leaves
// four. Comparing the length of args as well as the values notices a dispatcher that reached a
// double of the wrong shape.
CEffect* SpawnEffect4(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect4", {arg(position)}); }
// The kind sits between the vector and the scale: kind 2 at (1, 2, 3) with scale 0.5 gives {1, 2,
// 3, 2, 0.5}. Index 3 is thus the kind here but the scale in SpawnEffect1.
CEffect* SpawnEffect5(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect5", {arg(position), arg(kind), arg(scale)});
}
// A whole number keeps its value but loses its type: kind 2 at (1, 2, 3) is recorded as {1, 2, 3,
// 2}, the same list SpawnEffect7 leaves for a scale of 2.0. The name has to settle which of the
// two was meant.
CEffect* SpawnEffect6(const D3DXVECTOR3& position, int kind) {
  return recorded::record("SpawnEffect6", {arg(position), arg(kind)});
}
CEffect* SpawnEffect7(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect7", {arg(position), arg(scale)});
}
CEffect* SpawnEffect8(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect8", {arg(position), arg(scale)});
}
// No range check or clamping takes place: a scale of 0 or -1 is recorded as given. What the list
// shows is the caller's own argument, not a value corrected on the way.
CEffect* SpawnEffect9(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect9", {arg(position), arg(scale)});
}
// Names have to be compared whole. "SpawnEffect1" is a prefix of "SpawnEffect10", so a search by
// prefix would count calls of this double as calls of the other.
CEffect* SpawnEffect10(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect10", {arg(position), arg(scale)});
}
CEffect* SpawnEffect12(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect12", {arg(position), arg(scale)});
}
// Both trailing parameters are floats, so passing them in the wrong order still compiles. Their
// places reveal it: scale 0.5 and value 2 at (1, 2, 3) give {1, 2, 3, 0.5, 2}, while a swapped
// pair gives {1, 2, 3, 2, 0.5}.
CEffect* SpawnEffect13(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect13", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect14(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect14", {arg(position), arg(scale), arg(value)});
}
// A swap of scale and value shows only when the two differ. If a test uses 1.0 for both, the list
// ends in 1, 1 either way, so distinct inputs are needed to pin the order.
CEffect* SpawnEffect15(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect15", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect16(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect16", {arg(position), arg(scale), arg(value)});
}
// Equal calls are not merged: two calls at (0, 0, 0) with scale 1 leave two equal entries. A test
// can therefore count how often the factory ran, and has to expect one entry for each call.
CEffect* SpawnEffect17(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect17", {arg(position), arg(scale)});
}
// The result is the same pointer that SpawnEffect17 returns, because record answers one static
// effect. Comparing pointers cannot tell which double ran; the recorded name can. The object has
// static storage, so a caller must not delete it.
CEffect* SpawnEffect18(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect18", {arg(position), arg(scale)});
}
// Two vectors give six leading numbers: position in 0 to 2, target in 3 to 5, then flag at 6,
// scale at 7 and value at 8. Position (1, 2, 3), target (4, 5, 6), flag 1, scale 0.5 and value 2
// become {1, 2, 3, 4, 5, 6, 1, 0.5, 2}.
CEffect* SpawnEffect19(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value) {
  return recorded::record("SpawnEffect19", {arg(position), arg(target), arg(flag), arg(scale), arg(value)});
}
CEffect* SpawnEffect20(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect20", {arg(position), arg(scale), arg(value)});
}
// The recorded name is that of the class, without the New of the function, so an expectation has
// to say efEffect::CHealing. The position comes third here: scale and value take 0 and 1, position
// 2 to 4, arg3 5, colour 6, arg5 7 and arg6 8.
CEffect* efEffect::NewCHealing(float scale, float value, const D3DXVECTOR3& position, float arg3, std::uint32_t colour,
                               int arg5, float arg6) {
  // The colour goes through the unsigned overload, so 0xFF000000 is kept as 4278190080 and not as
  // a negative number. A double holds 32-bit integers exactly, so no bit of the colour is lost and
  // it can be compared with ==.
  return recorded::record("efEffect::CHealing",
                          {arg(scale), arg(value), arg(position), arg(arg3), arg(colour), arg(arg5), arg(arg6)});
}
// The position leads again, unlike in the class factory above: index 0 is x here but the scale
// there. An index worked out for one shape must not be reused for the other.
CEffect* SpawnEffect22(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect22", {arg(position), arg(scale), arg(value)});
}
// SpawnEffect22, SpawnEffect23 and SpawnEffect24 take the same parameters, so equal inputs leave
// equal args in all three. A check on the numbers alone would pass for the wrong one; the name has
// to be checked with them.
CEffect* SpawnEffect23(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect23", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect24(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect24", {arg(position), arg(scale), arg(value)});
}
// Seven numbers in mixed order: scale1 at 0, position at 1 to 3, value at 4, scale2 at 5 and arg4
// at 6. With 0.5, (1, 2, 3), 4, 2 and -1 the list is {0.5, 1, 2, 3, 4, 2, -1}; the signed overload
// keeps the minus.
CEffect* efEffect::NewCRevival(float scale1, const D3DXVECTOR3& position, int value, float scale2, int arg4) {
  return recorded::record("efEffect::CRevival", {arg(scale1), arg(position), arg(value), arg(scale2), arg(arg4)});
}
// The id in the entry is asked of the dispatcher at the moment of the call and is not taken from
// the 26 in the name. If another id leads here, the entry shows that id beside this name, which
// lets a test check the mapping from ids to factories.
CEffect* SpawnEffect26(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect26", {arg(position), arg(scale)});
}
CEffect* SpawnEffect27(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect27", {arg(position), arg(scale)});
}
// The three coordinates are copied out of the reference before the call returns. The caller may
// change or drop its vector afterwards, for instance to place the next effect, without altering
// this entry.
CEffect* SpawnEffect28(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect28", {arg(position), arg(scale)});
}
CEffect* SpawnEffect29(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect29", {arg(position), arg(scale)});
}
CEffect* SpawnEffect30(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect30", {arg(position), arg(scale)});
}
CEffect* SpawnEffect31(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect31", {arg(position), arg(scale)});
}
// The elements of a braced list are evaluated and stored from left to right, and record walks them
// in that order. Moving arg(scale) before arg(position) would still compile but would shift each
// recorded number, so the braces have to follow the order that tests expect.
CEffect* SpawnEffect32(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect32", {arg(position), arg(scale)});
}
CEffect* SpawnEffect34(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect34", {arg(position), arg(scale)});
}
CEffect* SpawnEffect35(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect35", {arg(position), arg(scale)});
}
CEffect* SpawnEffect36(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect36", {arg(position), arg(scale)});
}
CEffect* SpawnEffect37(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect37", {arg(position), arg(scale)});
}
// The integer opens the list: arg0 at 0, scale at 1, position at 2 to 4 and colour at 5. arg0 3,
// scale 0.5, position (1, 2, 3) and colour 255 are kept as {3, 0.5, 1, 2, 3, 255}.
CEffect* efEffect::NewCDowner(int arg0, float scale, const D3DXVECTOR3& position, std::uint32_t colour) {
  return recorded::record("efEffect::CDowner", {arg(arg0), arg(scale), arg(position), arg(colour)});
}
CEffect* SpawnEffect39(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect39", {arg(position), arg(scale)});
}
CEffect* SpawnEffect40(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect40", {arg(position), arg(scale)});
}
// Six parameters become eight numbers: scale at 0, position at 1 to 3, colour at 4, arg3 at 5,
// arg4 at 6 and arg5 at 7. arg4 is a bool, so index 6 holds exactly 0 or 1, whatever non-zero
// number a caller passed.
CEffect* efEffect::NewCUpper(float scale, const D3DXVECTOR3& position, std::uint32_t colour, float arg3, bool arg4,
                             int arg5) {
  return recorded::record("efEffect::CUpper",
                          {arg(scale), arg(position), arg(colour), arg(arg3), arg(arg4), arg(arg5)});
}
CEffect* SpawnEffect45(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect45", {arg(position), arg(scale)});
}
CEffect* SpawnEffect46(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect46", {arg(position)}); }
// arg0 stands before the position, so 2 at (1, 2, 3) is kept as {2, 1, 2, 3}. SpawnEffect45 would
// keep the same inputs as {1, 2, 3, 2}: equal in length, different in meaning.
CEffect* efEffect::NewCFireStorm(float arg0, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CFireStorm", {arg(arg0), arg(position)});
}
// Nine numbers come from seven parameters: position at 0 to 2, crystal_size at 3, wind_size at 4,
// turn at 5, lean at 6, spread at 7 and delay at 8. The five floats in the middle convert freely
// into one another, so distinct test values are needed to prove their order.
double SpawnEffect48(const D3DXVECTOR3& position, float crystal_size, float wind_size, float turn, float lean,
                     float spread, double delay) {
  // The delay is narrowed to float before it is kept: 0.1 is recorded as about 0.1000000015, not
  // as the double 0.1. An expected value for index 8 has to go through float as well; 0.25 or 1.5
  // comes out unchanged.
  recorded::record("SpawnEffect48", {arg(position), arg(crystal_size), arg(wind_size), arg(turn), arg(lean),
                                     arg(spread), arg(static_cast<float>(delay))});
  // This entry answers a double, so the effect pointer from record is dropped. The fixed 0.0 means
  // that a caller adding the result to a time sees that time unchanged.
  return 0.0;
}
CEffect* SpawnEffect49(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect49", {arg(position)}); }
// Here the delay keeps its full double precision: 0.1 stays the double 0.1 at index 4, without the
// float step of SpawnEffect48. Adding the cast for the sake of uniformity would change the
// recorded number and break an exact comparison.
CEffect* SpawnEffect50(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect50", {arg(position), arg(scale), arg(delay)});
}
// After the position come an int, a float and a bool at 3, 4 and 5. arg1 4, arg2 0.5 and arg3 true
// at (1, 2, 3) give {1, 2, 3, 4, 0.5, 1}.
CEffect* SpawnEffect51(const D3DXVECTOR3& position, int arg1, float arg2, bool arg3) {
  return recorded::record("SpawnEffect51", {arg(position), arg(arg1), arg(arg2), arg(arg3)});
}
// The shape is that of SpawnEffect51. An arg1 of 1 and an arg3 of true are both recorded as 1, so
// the place in the list, not the number, says which one is being read.
CEffect* SpawnEffect53(const D3DXVECTOR3& position, int arg1, float arg2, bool arg3) {
  return recorded::record("SpawnEffect53", {arg(position), arg(arg1), arg(arg2), arg(arg3)});
}
CEffect* SpawnEffect55(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect55", {arg(position), arg(scale)});
}
// The body reads its two parameters and no global settings, so the same arguments give the same
// name, numbers and text on each run. The id is the one part that depends on what is being
// dispatched.
CEffect* SpawnEffect56(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect56", {arg(position), arg(scale)});
}
CEffect* SpawnEffect57(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect57", {arg(position), arg(scale)});
}
CEffect* SpawnEffect58(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect58", {arg(position), arg(scale)});
}
// arg0 is a float and arg1 an int, ahead of the position at 2 to 4. Conversion to int happens at
// the call, before the double sees the argument: 1.5 passed for arg1 arrives and is recorded as 1.
CEffect* efEffect::NewCTornado(float arg0, int arg1, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CTornado", {arg(arg0), arg(arg1), arg(position)});
}
CEffect* SpawnEffect60(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect60", {arg(position), arg(scale)});
}
CEffect* SpawnEffect61(const D3DXVECTOR3& position, float arg1) {
  return recorded::record("SpawnEffect61", {arg(position), arg(arg1)});
}
// The direction at index 4 is the raw float. It is not wrapped into one turn or converted between
// units, so 7.0 stays 7.0, and a test has to expect the very number the caller computed.
CEffect* SpawnEffect62(const D3DXVECTOR3& position, float arg1, float direction) {
  return recorded::record("SpawnEffect62", {arg(position), arg(arg1), arg(direction)});
}
// Ten numbers: position at 0 to 2, target at 3 to 5, scale at 6, arg3 at 7, arg4 at 8 and value at
// 9. arg3 and arg4 are neighbours of the same type, so a swap compiles and shows only if their
// values differ.
CEffect* SpawnEffect63(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3, int arg4,
                       float value) {
  return recorded::record("SpawnEffect63", {arg(position), arg(target), arg(scale), arg(arg3), arg(arg4), arg(value)});
}
// The target is kept as the absolute point that was passed, not as an offset from the position. A
// call from (1, 2, 3) to (4, 2, 3) records 4 at index 3, not the distance 3. Scale and value
// follow at 6 and 7.
CEffect* SpawnEffect64(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  return recorded::record("SpawnEffect64", {arg(position), arg(target), arg(scale), arg(value)});
}
CEffect* SpawnEffect65(const D3DXVECTOR3& position, float arg1, float arg2) {
  return recorded::record("SpawnEffect65", {arg(position), arg(arg1), arg(arg2)});
}
// Integers and floats alternate after the position: arg1 at 3, arg2 at 4, arg3 at 5 and arg4 at 6.
// With 7, 0.5, 8 and 1.5 at (1, 2, 3) the list is {1, 2, 3, 7, 0.5, 8, 1.5}.
CEffect* SpawnEffect66(const D3DXVECTOR3& position, int arg1, float arg2, int arg3, float arg4) {
  return recorded::record("SpawnEffect66", {arg(position), arg(arg1), arg(arg2), arg(arg3), arg(arg4)});
}
CEffect* SpawnEffect67(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect67", {arg(position), arg(scale)});
}
CEffect* SpawnEffect68(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  return recorded::record("SpawnEffect68", {arg(position), arg(target), arg(scale), arg(value)});
}
// The flag is a bool here, so a caller's 2 or 256 becomes true and is recorded as 1 at index 7.
// SpawnEffect74 takes an unsigned flag and would keep 2 or 256 as it is.
CEffect* SpawnEffect69(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value) {
  return recorded::record("SpawnEffect69", {arg(position), arg(target), arg(scale), arg(flag), arg(value)});
}
CEffect* SpawnEffect70(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value) {
  return recorded::record("SpawnEffect70", {arg(position), arg(target), arg(scale), arg(flag), arg(value)});
}
// SpawnEffect69, SpawnEffect70 and SpawnEffect71 share one parameter list: scale at 6, flag at 7
// and value at 8 after the two vectors. The same expected numbers serve all three, with the name
// as the difference.
CEffect* SpawnEffect71(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value) {
  return recorded::record("SpawnEffect71", {arg(position), arg(target), arg(scale), arg(flag), arg(value)});
}
CEffect* SpawnEffect72(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return recorded::record("SpawnEffect72", {arg(position), arg(target), arg(scale)});
}
// arg5 comes last, so the first nine places match SpawnEffect74: flag at 6, scale at 7, value at
// 8. The integer then makes a tenth number at index 9.
CEffect* SpawnEffect73(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value, int arg5) {
  return recorded::record("SpawnEffect73", {arg(position), arg(target), arg(flag), arg(scale), arg(value), arg(arg5)});
}
CEffect* SpawnEffect74(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value) {
  return recorded::record("SpawnEffect74", {arg(position), arg(target), arg(flag), arg(scale), arg(value)});
}
CEffect* SpawnEffect75(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value) {
  return recorded::record("SpawnEffect75", {arg(position), arg(target), arg(flag), arg(scale), arg(value)});
}
// arg4 stands between scale and value: flag at 6, scale at 7, arg4 at 8 and value at 9.
// SpawnEffect73 also leaves ten numbers but has the value at 8 and its integer at 9, so the length
// cannot reveal a mix-up between the two.
CEffect* SpawnEffect76(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       int arg4, float value) {
  return recorded::record("SpawnEffect76", {arg(position), arg(target), arg(flag), arg(scale), arg(arg4), arg(value)});
}
CEffect* SpawnEffect77(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect77", {arg(position), arg(scale)});
}
// flight_time takes index 6, the place where SpawnEffect72 has its scale. It is recorded in
// whatever unit the caller used, without conversion, so 1.5 stays 1.5.
CEffect* SpawnEffect78(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float flight_time) {
  return recorded::record("SpawnEffect78", {arg(position), arg(target), arg(flight_time)});
}
CEffect* SpawnEffect79(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float flight_time) {
  return recorded::record("SpawnEffect79", {arg(position), arg(target), arg(flight_time)});
}
CEffect* SpawnEffect80(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect80", {arg(position), arg(scale)});
}
CEffect* SpawnEffect81(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3) {
  return recorded::record("SpawnEffect81", {arg(position), arg(target), arg(scale), arg(arg3)});
}
// The eight places are those of SpawnEffect81, but arg3 is a float here. A 2.5 passed for it is
// kept as 2.5 at index 7, while the int parameter of SpawnEffect81 would already have cut it to 2.
CEffect* SpawnEffect82(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float arg3) {
  return recorded::record("SpawnEffect82", {arg(position), arg(target), arg(scale), arg(arg3)});
}
// This one is recorded under a name without a number, so a search for names starting with
// SpawnEffect passes it by. The colour at index 3 is unsigned: 0xFFFFFFFF is kept as 4294967295
// and not as -1. Scale and arg3 follow at 4 and 5.
CEffect* SpawnBallStream(const D3DXVECTOR3& position, std::uint32_t colour, float scale, int arg3) {
  return recorded::record("SpawnBallStream", {arg(position), arg(colour), arg(scale), arg(arg3)});
}
CEffect* SpawnEffect84(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect84", {arg(position), arg(scale)});
}
CEffect* SpawnEffect87(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect87", {arg(position), arg(scale)});
}
CEffect* SpawnEffect88(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect88", {arg(position)}); }
CEffect* SpawnEffect89(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect89", {arg(position), arg(scale), arg(value)});
}
// The second vector comes last, behind two plain numbers: scale at 3, arg2 at 4 and direction at 5
// to 7. It is not normalised, so a direction of (0, 0, 2) is kept as 0, 0, 2.
CEffect* SpawnEffect90(const D3DXVECTOR3& position, float scale, int arg2, const D3DXVECTOR3& direction) {
  return recorded::record("SpawnEffect90", {arg(position), arg(scale), arg(arg2), arg(direction)});
}
CEffect* SpawnEffect93(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect93", {arg(position), arg(scale)});
}
CEffect* SpawnEffect94(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect94", {arg(position), arg(scale)});
}
// The integer leads, so arg0 1 at (5, 6, 7) is kept as {1, 5, 6, 7}. The entry is named
// efEffect::CMorningShot, after the class and not after the function that was called.
CEffect* efEffect::NewCMorningShot(int arg0, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CMorningShot", {arg(arg0), arg(position)});
}
// A command adds a single number, its id. Anything else it carries leaves no trace in the entry,
// so a test that cares about the position or scale inside a command cannot learn them from this
// record.
CEffect* SpawnEffect96(const EffectCommand& command) { return recorded::record("SpawnEffect96", {arg(command)}); }
// The command's id, the colour and arg2 make three numbers, as many as a lone position would.
// Index 0 is an id here and an x coordinate in SpawnEffect88, so the name has to be read before
// the numbers.
CEffect* SpawnEffect97(const EffectCommand& command, std::uint32_t colour, int arg2) {
  return recorded::record("SpawnEffect97", {arg(command), arg(colour), arg(arg2)});
}
// Two ids meet in this entry: the one the dispatcher reports goes into call.id, and the one the
// command carries goes into args[0]. They come from separate sources, so a test can check that
// they agree.
CEffect* SpawnEffect98(const EffectCommand& command) { return recorded::record("SpawnEffect98", {arg(command)}); }
CEffect* SpawnEffect99(const EffectCommand& command) { return recorded::record("SpawnEffect99", {arg(command)}); }
CEffect* SpawnEffect100(const EffectCommand& command) { return recorded::record("SpawnEffect100", {arg(command)}); }
CEffect* SpawnEffect101(const EffectCommand& command) { return recorded::record("SpawnEffect101", {arg(command)}); }
CEffect* SpawnEffect102(const EffectCommand& command) { return recorded::record("SpawnEffect102", {arg(command)}); }
// arg1 tells the variants of one function apart: with a command of id 103 the list is {103, 1} for
// true and {103, 0} for false. Leaving the flag out of the braces would make both uses look alike.
CEffect* SpawnLightningRun(const EffectCommand& command, bool arg1) {
  return recorded::record("SpawnLightningRun", {arg(command), arg(arg1)});
}
CEffect* SpawnEffect104(const EffectCommand& command) { return recorded::record("SpawnEffect104", {arg(command)}); }
CEffect* SpawnEffect105(const EffectCommand& command) { return recorded::record("SpawnEffect105", {arg(command)}); }
// A position and a scale are recorded here, although the doubles around it take a command. The
// list has four numbers rather than one, and the id of the command is then found in call.id alone.
CEffect* SpawnEffect106(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect106", {arg(position), arg(scale)});
}
CEffect* SpawnEffect107(const EffectCommand& command) { return recorded::record("SpawnEffect107", {arg(command)}); }
CEffect* SpawnEffect110(const EffectCommand& command) { return recorded::record("SpawnEffect110", {arg(command)}); }
CEffect* SpawnEffect111(const EffectCommand& command) { return recorded::record("SpawnEffect111", {arg(command)}); }
CEffect* SpawnEffect112(const EffectCommand& command) { return recorded::record("SpawnEffect112", {arg(command)}); }
CEffect* SpawnEffect113(const EffectCommand& command) { return recorded::record("SpawnEffect113", {arg(command)}); }
CEffect* SpawnEffect114(const EffectCommand& command) { return recorded::record("SpawnEffect114", {arg(command)}); }
// The reference to the command is not stored. Its id is read during the call and copied into the
// entry, so the caller may pass a temporary or reuse the same command for the next dispatch.
CEffect* SpawnEffect115(const EffectCommand& command) { return recorded::record("SpawnEffect115", {arg(command)}); }
CEffect* SpawnEffect116(const EffectCommand& command) { return recorded::record("SpawnEffect116", {arg(command)}); }
CEffect* SpawnEffect117(const EffectCommand& command) { return recorded::record("SpawnEffect117", {arg(command)}); }
CEffect* SpawnEffect118(const EffectCommand& command) { return recorded::record("SpawnEffect118", {arg(command)}); }
CEffect* SpawnEffect119(const EffectCommand& command) { return recorded::record("SpawnEffect119", {arg(command)}); }
// A whole id such as 120 is exact as a double, so comparing args[0] with == is reliable here. This
// differs from fractional scales, where the float step has to be allowed for.
CEffect* SpawnEffect120(const EffectCommand& command) { return recorded::record("SpawnEffect120", {arg(command)}); }
CEffect* SpawnEffect121(const EffectCommand& command) { return recorded::record("SpawnEffect121", {arg(command)}); }
CEffect* SpawnEffect122(const EffectCommand& command) { return recorded::record("SpawnEffect122", {arg(command)}); }
CEffect* SpawnEffect123(const EffectCommand& command) { return recorded::record("SpawnEffect123", {arg(command)}); }
CEffect* SpawnEffect124(const EffectCommand& command) { return recorded::record("SpawnEffect124", {arg(command)}); }
CEffect* SpawnEffect125(const EffectCommand& command) { return recorded::record("SpawnEffect125", {arg(command)}); }
CEffect* SpawnEffect127(const EffectCommand& command) { return recorded::record("SpawnEffect127", {arg(command)}); }
// Five numbers again, in the order of SpawnEffect5: position at 0 to 2, kind at 3 and scale at 4.
// A caller that unpacks a command for this factory is checked on each value it took out.
CEffect* SpawnEffect128(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect128", {arg(position), arg(kind), arg(scale)});
}
CEffect* SpawnEffect129(const EffectCommand& command) { return recorded::record("SpawnEffect129", {arg(command)}); }
CEffect* SpawnEffect130(const EffectCommand& command) { return recorded::record("SpawnEffect130", {arg(command)}); }
CEffect* SpawnEffect131(const EffectCommand& command) { return recorded::record("SpawnEffect131", {arg(command)}); }
CEffect* SpawnEffect132(const EffectCommand& command) { return recorded::record("SpawnEffect132", {arg(command)}); }
CEffect* SpawnEffect133(const EffectCommand& command) { return recorded::record("SpawnEffect133", {arg(command)}); }
// The text in quotes is written by hand and is not tied to the function's name by the compiler.
// When a double is copied for a new effect, both have to change; otherwise the new function is
// logged under the old name and the error shows up as a wrong call in a test.
CEffect* SpawnEffect134(const EffectCommand& command) { return recorded::record("SpawnEffect134", {arg(command)}); }
CEffect* SpawnEffect135(const EffectCommand& command) { return recorded::record("SpawnEffect135", {arg(command)}); }
CEffect* SpawnEffect136(const EffectCommand& command) { return recorded::record("SpawnEffect136", {arg(command)}); }
CEffect* SpawnEffect137(const EffectCommand& command) { return recorded::record("SpawnEffect137", {arg(command)}); }
CEffect* SpawnEffect138(const EffectCommand& command) { return recorded::record("SpawnEffect138", {arg(command)}); }
CEffect* SpawnEffect139(const EffectCommand& command) { return recorded::record("SpawnEffect139", {arg(command)}); }
CEffect* SpawnEffect140(const EffectCommand& command) { return recorded::record("SpawnEffect140", {arg(command)}); }
CEffect* SpawnEffect141(const EffectCommand& command) { return recorded::record("SpawnEffect141", {arg(command)}); }
CEffect* SpawnEffect144(const EffectCommand& command) { return recorded::record("SpawnEffect144", {arg(command)}); }
CEffect* SpawnEffect146(const EffectCommand& command) { return recorded::record("SpawnEffect146", {arg(command)}); }
CEffect* SpawnEffect149(const EffectCommand& command) { return recorded::record("SpawnEffect149", {arg(command)}); }
CEffect* SpawnEffect151(const EffectCommand& command) { return recorded::record("SpawnEffect151", {arg(command)}); }
// The answer is the address of a static object and so is not null, whatever the command holds. How
// a caller behaves when a spawn yields nothing cannot be tried out through this double.
CEffect* SpawnEffect154(const EffectCommand& command) { return recorded::record("SpawnEffect154", {arg(command)}); }
CEffect* SpawnEffect155(const EffectCommand& command) { return recorded::record("SpawnEffect155", {arg(command)}); }
CEffect* SpawnEffect156(const EffectCommand& command) { return recorded::record("SpawnEffect156", {arg(command)}); }
// The colour comes before the scale: index 3 is the colour and index 4 the scale. Colour
// 0x80FFFFFF with scale 1 at (1, 2, 3) is kept as {1, 2, 3, 2164260863, 1}.
CEffect* SpawnEffect157(const D3DXVECTOR3& position, std::uint32_t colour, float scale) {
  return recorded::record("SpawnEffect157", {arg(position), arg(colour), arg(scale)});
}
CEffect* SpawnEffect158(const EffectCommand& command) { return recorded::record("SpawnEffect158", {arg(command)}); }
CEffect* SpawnEffect159(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect159", {arg(position), arg(scale)});
}
// The scale reaches the list after any arithmetic the caller did in float. If a test repeats that
// arithmetic in double, the last digits can differ; doing it in float with the same steps gives
// the recorded number.
CEffect* SpawnEffect160(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect160", {arg(position), arg(scale)});
}
CEffect* SpawnEffect162(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect162", {arg(position), arg(scale)});
}
CEffect* SpawnEffect165(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect165", {arg(position), arg(scale)});
}
CEffect* SpawnEffect166(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect166", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect167(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect167", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect169(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect169", {arg(position), arg(scale), arg(value)});
}
// Default arguments are filled in by the compiler at the place of the call, so a value left out by
// the caller and one written there look the same at index 4. The entry cannot show which of the
// two it was.
CEffect* SpawnEffect170(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect170", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect171(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect171", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect173(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect173", {arg(position), arg(scale)});
}
CEffect* SpawnEffect174(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect174", {arg(position), arg(scale)});
}
CEffect* SpawnEffect175(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect175", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect176(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect176", {arg(position), arg(scale), arg(value)});
}
// Colour at 3 and scale at 4, as in SpawnEffect157. The two cannot be told apart by type in the
// list, and a small colour such as 1 would look like a scale of 1, so a test does better with a
// colour that no scale would have.
CEffect* SpawnEffect177(const D3DXVECTOR3& position, std::uint32_t colour, float scale) {
  return recorded::record("SpawnEffect177", {arg(position), arg(colour), arg(scale)});
}
CEffect* SpawnEffect178(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect178", {arg(position), arg(scale)});
}
CEffect* SpawnEffect179(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect179", {arg(position), arg(scale)});
}
CEffect* SpawnEffect180(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect180", {arg(position), arg(scale)});
}
// The delay at index 4 is rounded to float first. A third of a second, computed in double, is
// recorded as about 0.3333333433, so an expected value written as 1.0 / 3 needs the same cast to
// match exactly.
CEffect* SpawnEffect181(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect181", {arg(position), arg(scale), arg(static_cast<float>(delay))});
}
CEffect* SpawnEffect182(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect182", {arg(position), arg(scale)});
}
CEffect* SpawnEffect184(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect184", {arg(position), arg(scale)});
}
CEffect* SpawnEffect185(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect185", {arg(position), arg(scale)});
}
CEffect* SpawnEffect186(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect186", {arg(position), arg(scale)});
}
// The bool stands before the scale. True with scale 0.5 at (1, 2, 3) gives {1, 2, 3, 1, 0.5}. If a
// caller swapped them it would still compile: 0.5 turns into true and true into 1.0, so the list
// would end in 1, 1.
CEffect* SpawnEffect187(const D3DXVECTOR3& position, bool arg1, float scale) {
  return recorded::record("SpawnEffect187", {arg(position), arg(arg1), arg(scale)});
}
CEffect* SpawnEffect188(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect188", {arg(position), arg(scale)});
}
// An argument of zero still takes its place: scale 1 with direction 0 at (1, 2, 3) gives {1, 2, 3,
// 1, 0}. The length stays five for each direction, and index 4 can be read without testing the
// size first.
CEffect* SpawnEffect189(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect189", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect190(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect190", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect191(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect191", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect193(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect193", {arg(position), arg(scale), arg(direction)});
}
// Two scales lead, and the vector starts at index 2: scale1 at 0, scale2 at 1, position at 2 to 4,
// direction at 5 and arg4 at 6. Seven numbers come from five parameters because the vector alone
// counts for three.
CEffect* efEffect::NewCSwordSkill(float scale1, float scale2, const D3DXVECTOR3& position, float direction, int arg4) {
  return recorded::record("efEffect::CSwordSkill",
                          {arg(scale1), arg(scale2), arg(position), arg(direction), arg(arg4)});
}
// The 7 belongs to the class name and is not recorded as a number. The list is scale at 0,
// position at 1 to 3, arg2 at 4 and arg3 at 5; scale 2, (1, 2, 3), 4 and 0.5 give {2, 1, 2, 3, 4,
// 0.5}.
CEffect* efEffect::NewCLindelSkill7(float scale, const D3DXVECTOR3& position, int arg2, float arg3) {
  return recorded::record("efEffect::CLindelSkill7", {arg(scale), arg(position), arg(arg2), arg(arg3)});
}
CEffect* SpawnEffect197(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect197", {arg(position), arg(scale)});
}
CEffect* SpawnEffect198(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect198", {arg(position), arg(scale)});
}
// The value pushes the direction one place back: scale at 3, value at 4, direction at 5. In
// SpawnEffect189 the direction is already at 4, so a shared helper that reads it by index has to
// know which shape it is given.
CEffect* SpawnEffect199(const D3DXVECTOR3& position, float scale, float value, float direction) {
  return recorded::record("SpawnEffect199", {arg(position), arg(scale), arg(value), arg(direction)});
}
CEffect* SpawnEffect200(const D3DXVECTOR3& position, float scale, float value, float direction) {
  return recorded::record("SpawnEffect200", {arg(position), arg(scale), arg(value), arg(direction)});
}
CEffect* SpawnEffect201(const D3DXVECTOR3& position, float scale, float value, float direction) {
  return recorded::record("SpawnEffect201", {arg(position), arg(scale), arg(value), arg(direction)});
}
CEffect* SpawnEffect202(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect202", {arg(position), arg(scale)});
}
CEffect* SpawnEffect205(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect205", {arg(position), arg(scale)});
}
// Scale at 3 and direction at 4, both floats. A direction that was computed from other values
// carries float rounding, so comparing it with a constant such as pi over two needs a tolerance or
// the same float expression.
CEffect* SpawnEffect206(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect206", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect207(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect207", {arg(position), arg(scale)});
}
CEffect* SpawnEffect208(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect208", {arg(position), arg(scale), arg(direction)});
}
// The position and scale that the neighbours receive as parameters are not visible here: the whole
// command is handed over, and the entry keeps its id as the one number.
CEffect* SpawnEffect209(const EffectCommand& command) { return recorded::record("SpawnEffect209", {arg(command)}); }
CEffect* SpawnEffect210(const EffectCommand& command) { return recorded::record("SpawnEffect210", {arg(command)}); }
CEffect* SpawnEffect211(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect211", {arg(position)}); }
CEffect* SpawnEffect212(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect212", {arg(position)}); }
CEffect* SpawnEffect213(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect213", {arg(position), arg(scale)});
}
CEffect* SpawnEffect214(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect214", {arg(position), arg(scale)});
}
CEffect* SpawnEffect215(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect215", {arg(position), arg(scale)});
}
// SpawnEffect216 to SpawnEffect219 leave eight numbers: position, target, scale at 6 and value at
// 7. Both vectors are written even if they are equal, so a call from (1, 2, 3) to the same point
// starts {1, 2, 3, 1, 2, 3} and the later places do not move.
CEffect* SpawnEffect216(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  return recorded::record("SpawnEffect216", {arg(position), arg(target), arg(scale), arg(value)});
}
CEffect* SpawnEffect217(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  return recorded::record("SpawnEffect217", {arg(position), arg(target), arg(scale), arg(value)});
}
CEffect* SpawnEffect218(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  return recorded::record("SpawnEffect218", {arg(position), arg(target), arg(scale), arg(value)});
}
CEffect* SpawnEffect219(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  return recorded::record("SpawnEffect219", {arg(position), arg(target), arg(scale), arg(value)});
}
CEffect* SpawnEffect220(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect220", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect221(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect221", {arg(position), arg(scale)});
}
CEffect* SpawnEffect222(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect222", {arg(position), arg(scale)});
}
CEffect* SpawnEffect223(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect223", {arg(position), arg(scale)});
}
CEffect* SpawnEffect224(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect224", {arg(position), arg(scale)});
}
// value is signed and flag unsigned. A -1 passed for both is recorded as -1 at index 3 but as
// 4294967295 at index 5, since the conversion to unsigned happens before the double is entered.
// The scale lies between them at 4.
CEffect* SpawnEffect228(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag) {
  return recorded::record("SpawnEffect228", {arg(position), arg(value), arg(scale), arg(flag)});
}
CEffect* SpawnEffect229(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag) {
  return recorded::record("SpawnEffect229", {arg(position), arg(value), arg(scale), arg(flag)});
}
CEffect* SpawnEffect230(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag) {
  return recorded::record("SpawnEffect230", {arg(position), arg(value), arg(scale), arg(flag)});
}
CEffect* SpawnEffect233(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect233", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect234(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect234", {arg(position), arg(scale)});
}
CEffect* SpawnEffect235(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect235", {arg(position), arg(scale)});
}
CEffect* SpawnEffect236(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect236", {arg(position), arg(scale)});
}
// The vector holds floats, so the three coordinates are rounded in the same way as the scale: an x
// of 0.1 appears as about 0.1000000015 at index 0. Whole and half coordinates keep tests free of
// this.
CEffect* SpawnEffect241(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect241", {arg(position), arg(scale)});
}
CEffect* SpawnEffect242(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect242", {arg(position), arg(scale)});
}
CEffect* SpawnEffect249(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect249", {arg(position), arg(scale), arg(direction)});
}
// Nine parameters give eleven numbers: arg1 at 3, scale at 4, arg3 to arg6 at 5 to 8, arg7 at 9
// and arg8 at 10. Past the position the index is the parameter's number plus two, counting the
// position as parameter 0.
CEffect* SpawnEffect252(const D3DXVECTOR3& position, bool arg1, float scale, float arg3, float arg4, float arg5,
                        float arg6, bool arg7, bool arg8) {
  return recorded::record("SpawnEffect252", {arg(position), arg(arg1), arg(scale), arg(arg3), arg(arg4), arg(arg5),
                                             arg(arg6), arg(arg7), arg(arg8)});
}
CEffect* SpawnEffect255(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect255", {arg(position), arg(scale)});
}
CEffect* SpawnEffect264(const EffectCommand& command) { return recorded::record("SpawnEffect264", {arg(command)}); }
// Flag at 6, scale at 7 and value at 8 after the two vectors, the places SpawnEffect19 uses as
// well. The flag is an unsigned number and not a bool, so it is kept in full and a 2 is distinct
// from a 1.
CEffect* SpawnEffect271(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value) {
  return recorded::record("SpawnEffect271", {arg(position), arg(target), arg(flag), arg(scale), arg(value)});
}
CEffect* SpawnEffect272(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value) {
  return recorded::record("SpawnEffect272", {arg(position), arg(target), arg(flag), arg(scale), arg(value)});
}
CEffect* SpawnEffect273(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value) {
  return recorded::record("SpawnEffect273", {arg(position), arg(target), arg(flag), arg(scale), arg(value)});
}
// The class factory puts the scale first, so scale 0.5 at (1, 2, 3) is kept as {0.5, 1, 2, 3}. The
// record follows the factory's own order and does not rearrange arguments to look like the
// position-first functions.
CEffect* efEffect::NewCSetTrap(float scale, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CSetTrap", {arg(scale), arg(position)});
}
// For the inputs that CSetTrap keeps as {0.5, 1, 2, 3} this double leaves {1, 2, 3, 0.5}. The two
// lists are equal only when all four numbers are the same, which makes such inputs a poor choice
// for a test.
CEffect* SpawnEffect279(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect279", {arg(position), arg(scale)});
}
CEffect* SpawnEffect280(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect280", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect281(const EffectCommand& command) { return recorded::record("SpawnEffect281", {arg(command)}); }
CEffect* SpawnEffect282(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect282", {arg(position), arg(scale)});
}
CEffect* SpawnEffect283(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect283", {arg(position), arg(scale)});
}
CEffect* SpawnEffect284(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect284", {arg(position), arg(scale)});
}
// A command double leaves one number, while SpawnEffect284 just above leaves four. Where both
// kinds follow each other in one log, the entries have to be read by name first and by index
// second.
CEffect* SpawnEffect285(const EffectCommand& command) { return recorded::record("SpawnEffect285", {arg(command)}); }
CEffect* SpawnEffect286(const EffectCommand& command) { return recorded::record("SpawnEffect286", {arg(command)}); }
CEffect* SpawnEffect287(const EffectCommand& command) { return recorded::record("SpawnEffect287", {arg(command)}); }
CEffect* SpawnEffect288(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect288", {arg(position), arg(scale)});
}
CEffect* SpawnEffect289(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect289", {arg(position), arg(scale)});
}
// args[0] is whatever id the command holds, not the 290 of the name. A command with id 7 handed
// straight to this function is recorded as {7}, so the number proves something about the caller
// and not about the double.
CEffect* SpawnEffect290(const EffectCommand& command) { return recorded::record("SpawnEffect290", {arg(command)}); }
CEffect* SpawnEffect291(const EffectCommand& command) { return recorded::record("SpawnEffect291", {arg(command)}); }
CEffect* SpawnEffect292(const EffectCommand& command) { return recorded::record("SpawnEffect292", {arg(command)}); }
CEffect* SpawnEffect293(const EffectCommand& command) { return recorded::record("SpawnEffect293", {arg(command)}); }
CEffect* SpawnEffect295(const EffectCommand& command) { return recorded::record("SpawnEffect295", {arg(command)}); }
CEffect* SpawnEffect296(const EffectCommand& command) { return recorded::record("SpawnEffect296", {arg(command)}); }
CEffect* SpawnEffect297(const EffectCommand& command) { return recorded::record("SpawnEffect297", {arg(command)}); }
CEffect* SpawnEffect298(const EffectCommand& command) { return recorded::record("SpawnEffect298", {arg(command)}); }
CEffect* SpawnEffect299(const EffectCommand& command) { return recorded::record("SpawnEffect299", {arg(command)}); }
CEffect* SpawnEffect300(const EffectCommand& command) { return recorded::record("SpawnEffect300", {arg(command)}); }
CEffect* SpawnEffect301(const EffectCommand& command) { return recorded::record("SpawnEffect301", {arg(command)}); }
CEffect* SpawnEffect302(const EffectCommand& command) { return recorded::record("SpawnEffect302", {arg(command)}); }
// Ten numbers, with a bool at either end of five floats: heavy at 3, scale at 4, angle at 5,
// facing at 6, stretch at 7, burst at 8 and flash at 9. Setting heavy and flash to different
// values shows whether the caller mixed them up.
CEffect* SpawnEffect308(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash) {
  return recorded::record("SpawnEffect308", {arg(position), arg(heavy), arg(scale), arg(angle), arg(facing),
                                             arg(stretch), arg(burst), arg(flash)});
}
// The third parameter lands at index 6, since each of the two vectors before it takes three
// places. The scale at (1, 2, 3) towards (4, 5, 6) with 0.5 is thus the seventh number in {1, 2,
// 3, 4, 5, 6, 0.5}.
CEffect* SpawnEffect315(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return recorded::record("SpawnEffect315", {arg(position), arg(target), arg(scale)});
}
CEffect* SpawnEffect318(const EffectCommand& command) { return recorded::record("SpawnEffect318", {arg(command)}); }
CEffect* SpawnEffect319(const EffectCommand& command) { return recorded::record("SpawnEffect319", {arg(command)}); }
CEffect* SpawnEffect320(const EffectCommand& command) { return recorded::record("SpawnEffect320", {arg(command)}); }
// Ten parameters become twelve numbers: arg1 at 3, scale at 4, value at 5, direction at 6, arg5 at
// 7, arg6 at 8, arg7 at 9, arg8 at 10 and arg9 at 11. The bools at 3 and 9 accept any number, so a
// shifted argument list may still compile and shows up here instead.
CEffect* SpawnHitImpact(const D3DXVECTOR3& position, bool arg1, float scale, float value, float direction, float arg5,
                        float arg6, bool arg7, int arg8, double arg9) {
  // arg9 arrives as a double but is stored at float precision, so 0.3 is kept as about
  // 0.3000000119. The other fractional arguments are floats already and need no cast.
  return recorded::record("SpawnHitImpact",
                          {arg(position), arg(arg1), arg(scale), arg(value), arg(direction), arg(arg5), arg(arg6),
                           arg(arg7), arg(arg8), arg(static_cast<float>(arg9))});
}
// The scale separates the two colours: colour1 at 3, scale at 4, colour2 at 5. Both colours have
// the same type, so exchanging them compiles; it is seen here as long as the two differ.
CEffect* SpawnEffect330(const D3DXVECTOR3& position, std::uint32_t colour1, float scale, std::uint32_t colour2) {
  return recorded::record("SpawnEffect330", {arg(position), arg(colour1), arg(scale), arg(colour2)});
}
CEffect* SpawnEffect331(const EffectCommand& command) { return recorded::record("SpawnEffect331", {arg(command)}); }
CEffect* SpawnEffect333(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect333", {arg(position), arg(scale)});
}
CEffect* SpawnEffect334(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect334", {arg(position), arg(scale)});
}
CEffect* SpawnEffect335(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect335", {arg(position), arg(scale)});
}
// Two integers enclose the scale: arg1 at 3, scale at 4 and arg3 at 5. With 2, 0.5 and 9 at (1, 2,
// 3) the list is {1, 2, 3, 2, 0.5, 9}.
CEffect* SpawnEffect336(const D3DXVECTOR3& position, int arg1, float scale, int arg3) {
  return recorded::record("SpawnEffect336", {arg(position), arg(arg1), arg(scale), arg(arg3)});
}
CEffect* SpawnEffect338(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect338", {arg(position), arg(scale)});
}
// Entries are appended, so the log keeps the order of the calls. If one dispatch reaches more than
// one double, a test can check the sequence as well as the names, and a change of order in the
// caller will show.
CEffect* SpawnEffect341(const EffectCommand& command) { return recorded::record("SpawnEffect341", {arg(command)}); }
CEffect* SpawnEffect342(const EffectCommand& command) { return recorded::record("SpawnEffect342", {arg(command)}); }
CEffect* SpawnEffect343(const EffectCommand& command) { return recorded::record("SpawnEffect343", {arg(command)}); }
CEffect* SpawnEffect345(const EffectCommand& command) { return recorded::record("SpawnEffect345", {arg(command)}); }
CEffect* SpawnEffect346(const EffectCommand& command) { return recorded::record("SpawnEffect346", {arg(command)}); }
CEffect* SpawnEffect347(const EffectCommand& command) { return recorded::record("SpawnEffect347", {arg(command)}); }
CEffect* SpawnEffect348(const EffectCommand& command) { return recorded::record("SpawnEffect348", {arg(command)}); }
CEffect* SpawnEffect349(const EffectCommand& command) { return recorded::record("SpawnEffect349", {arg(command)}); }
CEffect* SpawnEffect350(const EffectCommand& command) { return recorded::record("SpawnEffect350", {arg(command)}); }
CEffect* SpawnEffect351(const EffectCommand& command) { return recorded::record("SpawnEffect351", {arg(command)}); }
CEffect* SpawnEffect352(const EffectCommand& command) { return recorded::record("SpawnEffect352", {arg(command)}); }
CEffect* SpawnEffect353(const EffectCommand& command) { return recorded::record("SpawnEffect353", {arg(command)}); }
// The text of this entry stays empty, because the overload for commands fills in numbers alone. A
// check that compares whole records has to expect an empty string here, not the name of the
// effect.
CEffect* SpawnEffect354(const EffectCommand& command) { return recorded::record("SpawnEffect354", {arg(command)}); }
CEffect* SpawnEffect363(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect363", {arg(position), arg(scale)});
}
CEffect* SpawnEffect364(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect364", {arg(position), arg(scale)});
}
CEffect* SpawnEffect365(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect365", {arg(position), arg(scale)});
}
// Scale at 0, position at 1 to 3, colour at 4 and arg3 at 5. Scale 1, (5, 6, 7), colour 0xFF00 and
// arg3 2 are kept as {1, 5, 6, 7, 65280, 2}; the hexadecimal colour reads as a decimal number in
// the list.
CEffect* efEffect::NewCCureBadStatus(float scale, const D3DXVECTOR3& position, std::uint32_t colour, int arg3) {
  return recorded::record("efEffect::CCureBadStatus", {arg(scale), arg(position), arg(colour), arg(arg3)});
}
CEffect* SpawnEffect372(const EffectCommand& command) { return recorded::record("SpawnEffect372", {arg(command)}); }
CEffect* SpawnEffect373(const EffectCommand& command) { return recorded::record("SpawnEffect373", {arg(command)}); }
CEffect* SpawnEffect385(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect385", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect387(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect387", {arg(position), arg(scale)});
}
CEffect* SpawnEffect388(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect388", {arg(position), arg(scale)});
}
CEffect* SpawnEffect390(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect390", {arg(position), arg(scale), arg(value)});
}
// SpawnEffect390 and SpawnEffect392 take a further value, this one does not: four numbers against
// five. A caller that treats the three alike has to leave the value out here, and the missing
// index 4 shows that it did.
CEffect* SpawnEffect391(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect391", {arg(position), arg(scale)});
}
CEffect* SpawnEffect392(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect392", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect393(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect393", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect394(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect394", {arg(position), arg(scale)});
}
CEffect* SpawnEffect395(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect395", {arg(position), arg(scale)});
}
CEffect* SpawnEffect396(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect396", {arg(position), arg(scale)});
}
CEffect* SpawnEffect397(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect397", {arg(position), arg(scale)});
}
CEffect* SpawnEffect398(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect398", {arg(position), arg(scale)});
}
// Nine numbers: position, target, scale at 6, scheme at 7 and travel_seconds at 8. The scheme is
// recorded as the bare integer and not looked up, so a test checks which number was chosen and not
// what it stands for.
CEffect* SpawnEffect400(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int scheme,
                        float travel_seconds) {
  return recorded::record("SpawnEffect400", {arg(position), arg(target), arg(scale), arg(scheme), arg(travel_seconds)});
}
CEffect* SpawnEffect401(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect401", {arg(position), arg(scale)});
}
CEffect* efEffect::NewCFlowerLight(float scale, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CFlowerLight", {arg(scale), arg(position)});
}
CEffect* SpawnEffect404(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect404", {arg(position), arg(scale)});
}
CEffect* SpawnEffect405(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect405", {arg(position), arg(scale)});
}
// There is no position, so the list starts with value at 0, then flag at 1, scale at 2, direction
// at 3 and arg4 at 4. Five numbers also come from a position with two more arguments, but there
// index 0 is x. The flag is an int, so a 2 stays 2.
CEffect* SpawnEffect406(int value, int flag, float scale, float direction, int arg4) {
  return recorded::record("SpawnEffect406", {arg(value), arg(flag), arg(scale), arg(direction), arg(arg4)});
}
CEffect* SpawnEffect407(const D3DXVECTOR3& position, int kind) {
  return recorded::record("SpawnEffect407", {arg(position), arg(kind)});
}
CEffect* SpawnEffect409(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect409", {arg(position), arg(scale)});
}
CEffect* SpawnEffect410(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect410", {arg(position), arg(scale)});
}
CEffect* SpawnEffect411(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect411", {arg(position), arg(scale)});
}
CEffect* SpawnEffect412(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect412", {arg(position)}); }
CEffect* SpawnEffect413(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect413", {arg(position)}); }
CEffect* SpawnEffect414(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect414", {arg(position)}); }
CEffect* SpawnEffect415(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect415", {arg(position), arg(scale)});
}
// arg0 at 0, position at 1 to 3, then the two colours side by side at 4 and 5. Since the colours
// are neighbours of one type, only different values can show that colour1 and colour2 arrived in
// the right order.
CEffect* efEffect::NewCWorldEnd(float arg0, const D3DXVECTOR3& position, std::uint32_t colour1, std::uint32_t colour2) {
  return recorded::record("efEffect::CWorldEnd", {arg(arg0), arg(position), arg(colour1), arg(colour2)});
}
CEffect* SpawnEffect421(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect421", {arg(position), arg(scale)});
}
CEffect* efEffect::NewCCurseRain(float scale, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CCurseRain", {arg(scale), arg(position)});
}
CEffect* SpawnEffect423(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect423", {arg(position), arg(scale)});
}
// The six places match those of SpawnEffect336, but index 3 is a bool here and an int there. A 5
// passed as arg1 is recorded as 1 by this double and as 5 by the other.
CEffect* SpawnEffect424(const D3DXVECTOR3& position, bool arg1, float scale, int arg3) {
  return recorded::record("SpawnEffect424", {arg(position), arg(arg1), arg(scale), arg(arg3)});
}
CEffect* SpawnEffect425(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect425", {arg(position), arg(scale)});
}
CEffect* SpawnEffect426(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect426", {arg(position), arg(scale)});
}
// Because the name is qualified, the parameters have to match a declaration under efEffect or the
// definition does not compile. An unqualified function such as SpawnEffect428 would silently
// become a new overload instead, and a caller of the declared one would then fail at link time.
CEffect* efEffect::NewCTempest(float scale, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CTempest", {arg(scale), arg(position)});
}
// arg2 follows the scale at index 4 and is an int. The order is the reverse of SpawnEffect5, where
// the integer is at 3 and the scale at 4, so 2 and 0.5 trade places between the two lists.
CEffect* SpawnEffect428(const D3DXVECTOR3& position, float scale, int arg2) {
  return recorded::record("SpawnEffect428", {arg(position), arg(scale), arg(arg2)});
}
CEffect* SpawnEffect429(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect429", {arg(position), arg(scale)});
}
CEffect* SpawnEffect430(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect430", {arg(position), arg(scale)});
}
CEffect* SpawnEffect431(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect431", {arg(position), arg(scale)});
}
CEffect* SpawnEffect432(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect432", {arg(position), arg(scale)});
}
CEffect* SpawnEffect433(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect433", {arg(position), arg(scale)});
}
CEffect* SpawnEffect435(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect435", {arg(position), arg(scale)});
}
// Two points and nothing else: six numbers, with the target at 3 to 5. Any scaling the caller
// works out has no parameter to travel in here and so cannot be checked through this entry.
CEffect* SpawnEffect436(const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  return recorded::record("SpawnEffect436", {arg(position), arg(target)});
}
// The delay at index 4 is kept as a double, as in SpawnEffect50. A delay of 0.1 can be compared
// with the plain constant 0.1, which would fail for a double that casts to float, such as
// SpawnEffect181.
CEffect* SpawnEffect437(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect437", {arg(position), arg(scale), arg(delay)});
}
CEffect* SpawnEffect438(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect438", {arg(position), arg(scale)});
}
// The scale is at index 6, behind position and target. Since both points have the same type,
// exchanging them compiles; a call meant from (1, 2, 3) to (4, 5, 6) would then start with 4
// instead of 1.
CEffect* SpawnEffect439(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return recorded::record("SpawnEffect439", {arg(position), arg(target), arg(scale)});
}
CEffect* SpawnEffect440(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return recorded::record("SpawnEffect440", {arg(position), arg(target), arg(scale)});
}
CEffect* SpawnEffect441(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect441", {arg(position), arg(scale)});
}
CEffect* SpawnEffect442(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect442", {arg(position), arg(scale)});
}
CEffect* SpawnEffect443(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect443", {arg(position), arg(scale)});
}
// The value comes before the scale here: index 3 is the value and index 4 the scale.
// SpawnEffect451 has them the other way round, so 2 and 0.5 end the list as 2, 0.5 in this double
// when value is 2 and scale is 0.5, but as 0.5, 2 there.
CEffect* SpawnEffect444(const D3DXVECTOR3& position, float value, float scale) {
  return recorded::record("SpawnEffect444", {arg(position), arg(value), arg(scale)});
}
CEffect* SpawnEffect445(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return recorded::record("SpawnEffect445", {arg(position), arg(target), arg(scale)});
}
CEffect* SpawnEffect446(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect446", {arg(position), arg(scale)});
}
CEffect* SpawnEffect447(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return recorded::record("SpawnEffect447", {arg(position), arg(target), arg(scale)});
}
// The parameter named scale is text, so it goes into call.text and adds nothing to args: "abc"
// with (1, 2, 3) and (4, 5, 6) gives text "abc" and args {1, 2, 3, 4, 5, 6}. Index 0 is therefore
// x although the text comes first. The pointer must not be null, since a std::string is built from
// it.
CEffect* SpawnEffect448(const char* scale, const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  return recorded::record("SpawnEffect448", {arg(scale), arg(position), arg(target)});
}
// The six numbers are those SpawnEffect448 would leave for the same two points. Apart from the
// name, the text sets the entries apart: it is empty here, because vectors fill numbers alone.
CEffect* SpawnEffect450(const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  return recorded::record("SpawnEffect450", {arg(position), arg(target)});
}
CEffect* SpawnEffect451(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect451", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect452(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect452", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect454(const D3DXVECTOR3& position, float scale, float arg2) {
  return recorded::record("SpawnEffect454", {arg(position), arg(scale), arg(arg2)});
}
CEffect* SpawnEffect455(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect455", {arg(position), arg(scale)});
}
CEffect* SpawnEffect456(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect456", {arg(position), arg(scale)});
}
CEffect* SpawnEffect457(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect457", {arg(position), arg(scale)});
}
CEffect* SpawnEffect458(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect458", {arg(position), arg(scale)});
}
CEffect* SpawnEffect459(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect459", {arg(position), arg(scale)});
}
CEffect* SpawnEffect460(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect460", {arg(position), arg(scale)});
}
CEffect* SpawnEffect461(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect461", {arg(position), arg(kind), arg(scale)});
}
// Scale at 6, kind at 7 and value at 8 behind the two vectors. The places agree with
// SpawnEffect400, where an integer also lies between two floats, so both can be checked with the
// same index arithmetic.
CEffect* SpawnEffect462(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int kind, float value) {
  return recorded::record("SpawnEffect462", {arg(position), arg(target), arg(scale), arg(kind), arg(value)});
}
CEffect* SpawnEffect463(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect463", {arg(position), arg(scale)});
}
CEffect* SpawnEffect464(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect464", {arg(position), arg(scale)});
}
CEffect* SpawnEffect465(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect465", {arg(position), arg(scale)});
}
CEffect* SpawnEffect466(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect466", {arg(position), arg(scale)});
}
// SpawnEffect463 to SpawnEffect479 all take a position and a scale. A table of test cases can
// expect {x, y, z, scale} for the whole run and vary just the id and the name.
CEffect* SpawnEffect467(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect467", {arg(position), arg(scale)});
}
CEffect* SpawnEffect468(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect468", {arg(position), arg(scale)});
}
CEffect* SpawnEffect469(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect469", {arg(position), arg(scale)});
}
CEffect* SpawnEffect470(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect470", {arg(position), arg(scale)});
}
CEffect* SpawnEffect471(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect471", {arg(position), arg(scale)});
}
CEffect* SpawnEffect472(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect472", {arg(position), arg(scale)});
}
CEffect* SpawnEffect473(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect473", {arg(position), arg(scale)});
}
CEffect* SpawnEffect474(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect474", {arg(position), arg(scale)});
}
// The second of the flattened coordinates is y, so a lift that the caller adds to the position
// shows up at index 1. At (1, 2, 3), raised by 0.5, the list starts {1, 2.5, 3}.
CEffect* SpawnEffect475(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect475", {arg(position), arg(scale)});
}
CEffect* SpawnEffect476(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect476", {arg(position), arg(scale)});
}
CEffect* SpawnEffect477(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect477", {arg(position), arg(scale)});
}
CEffect* SpawnEffect478(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect478", {arg(position), arg(scale)});
}
CEffect* SpawnEffect479(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect479", {arg(position), arg(scale)});
}
// Four numbers as in the run above, but the fourth is the integer arg1 and not a scale. A scale
// passed here by mistake would lose its fraction on the way in: 0.5 is recorded as 0.
CEffect* SpawnEffect480(const D3DXVECTOR3& position, int arg1) {
  return recorded::record("SpawnEffect480", {arg(position), arg(arg1)});
}
CEffect* SpawnEffect483(const D3DXVECTOR3& position, int arg1) {
  return recorded::record("SpawnEffect483", {arg(position), arg(arg1)});
}
CEffect* SpawnEffect487(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect487", {arg(position)}); }
CEffect* SpawnEffect488(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect488", {arg(position)}); }
CEffect* SpawnEffect489(const D3DXVECTOR3& position, int arg1) {
  return recorded::record("SpawnEffect489", {arg(position), arg(arg1)});
}
// The delay is recorded without a float step, so two delays that differ by less than float
// precision stay distinct at index 4. The scale at 3 is a float and does not have that precision.
CEffect* SpawnEffect491(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect491", {arg(position), arg(scale), arg(delay)});
}
CEffect* SpawnEffect492(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect492", {arg(position), arg(scale)});
}
CEffect* SpawnEffect493(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect493", {arg(position), arg(scale)});
}
CEffect* SpawnEffect494(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect494", {arg(position), arg(scale)});
}
CEffect* SpawnEffect495(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect495", {arg(position), arg(scale)});
}
// Two colours and two scales interleave: colour1 at 3, scale1 at 4, scale2 at 5, colour2 at 6 and
// arg5 at 7. The scales are neighbours and easy to exchange, while a colour put in a scale's place
// would stand out as a very large number if its high bits are set.
CEffect* SpawnEffect496(const D3DXVECTOR3& position, std::uint32_t colour1, float scale1, float scale2,
                        std::uint32_t colour2, int arg5) {
  return recorded::record("SpawnEffect496",
                          {arg(position), arg(colour1), arg(scale1), arg(scale2), arg(colour2), arg(arg5)});
}
CEffect* SpawnEffect498(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect498", {arg(position), arg(scale)});
}
CEffect* SpawnEffect499(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect499", {arg(position), arg(scale)});
}
CEffect* SpawnEffect500(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect500", {arg(position), arg(scale)});
}
CEffect* SpawnEffect503(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect503", {arg(position), arg(scale)});
}
CEffect* SpawnEffect505(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect505", {arg(position), arg(scale)});
}
CEffect* SpawnEffect506(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect506", {arg(position), arg(scale)});
}
CEffect* SpawnEffect507(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect507", {arg(position)}); }
CEffect* SpawnEffect508(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect508", {arg(position)}); }
CEffect* SpawnEffect509(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect509", {arg(position), arg(scale)});
}
// The kind is at 3 and the scale at 4. An int converts to float and back without a mandatory
// error, so a caller that passes scale 0.5 as kind and kind 2 as scale compiles and is recorded as
// {x, y, z, 0, 2}.
CEffect* SpawnEffect510(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect510", {arg(position), arg(kind), arg(scale)});
}
CEffect* SpawnEffect511(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect511", {arg(position), arg(scale)});
}
CEffect* SpawnEffect512(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect512", {arg(position), arg(scale)});
}
CEffect* SpawnEffect514(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect514", {arg(position), arg(scale)});
}
CEffect* SpawnEffect515(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect515", {arg(position), arg(scale)});
}
// The recorded name efEffect::CHeal is the beginning of efEffect::CHealing, so the two must be
// compared in full. The order also differs: scale1 at 0, scale2 at 1, position at 2 to 4, colour
// at 5, arg4 at 6 and arg5 at 7.
CEffect* efEffect::NewCHeal(float scale1, float scale2, const D3DXVECTOR3& position, std::uint32_t colour, int arg4,
                            int arg5) {
  return recorded::record("efEffect::CHeal",
                          {arg(scale1), arg(scale2), arg(position), arg(colour), arg(arg4), arg(arg5)});
}
CEffect* SpawnEffect517(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect517", {arg(position), arg(scale)});
}
CEffect* SpawnEffect518(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect518", {arg(position), arg(scale)});
}
CEffect* SpawnEffect520(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect520", {arg(position), arg(scale)});
}
CEffect* SpawnEffect521(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect521", {arg(position), arg(scale)});
}
CEffect* SpawnEffect523(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect523", {arg(position), arg(scale)});
}
CEffect* SpawnEffect524(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect524", {arg(position), arg(scale)});
}
// Nine numbers with the scale first: position at 1 to 3, target at 4 to 6, colour at 7 and value
// at 8. The leading scale moves both vectors one place on from where the position-first functions
// have them.
CEffect* efEffect::NewCMoveFire(float scale, const D3DXVECTOR3& position, const D3DXVECTOR3& target,
                                std::uint32_t colour, float value) {
  return recorded::record("efEffect::CMoveFire", {arg(scale), arg(position), arg(target), arg(colour), arg(value)});
}
// SpawnEffect528 to SpawnEffect533 take a position alone, so three numbers are the whole list.
// With nothing but the position to compare, the name carries the proof that the right one of them
// was chosen.
CEffect* SpawnEffect528(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect528", {arg(position)}); }
CEffect* SpawnEffect529(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect529", {arg(position)}); }
CEffect* SpawnEffect530(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect530", {arg(position)}); }
CEffect* SpawnEffect531(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect531", {arg(position)}); }
CEffect* SpawnEffect532(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect532", {arg(position)}); }
CEffect* SpawnEffect533(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect533", {arg(position)}); }
// Index 3 is the direction here, where SpawnEffect550 has its scale. A caller that handed over the
// scale instead would compile, so a test needs a direction that differs from the scale in use.
CEffect* SpawnEffect534(const D3DXVECTOR3& position, float direction) {
  return recorded::record("SpawnEffect534", {arg(position), arg(direction)});
}
CEffect* SpawnEffect535(const D3DXVECTOR3& position, float direction) {
  return recorded::record("SpawnEffect535", {arg(position), arg(direction)});
}
CEffect* SpawnEffect536(const D3DXVECTOR3& position, float direction) {
  return recorded::record("SpawnEffect536", {arg(position), arg(direction)});
}
CEffect* SpawnEffect537(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect537", {arg(position)}); }
CEffect* SpawnEffect538(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect538", {arg(position)}); }
CEffect* SpawnEffect539(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect539", {arg(position)}); }
CEffect* SpawnEffect540(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect540", {arg(position)}); }
// After the position come arg1 at 3, scale at 4, arg3 at 5 and arg4 at 6. Seven numbers also
// result from two points and a scale, as in SpawnEffect439, so the length does not identify the
// shape.
CEffect* SpawnEffect541(const D3DXVECTOR3& position, bool arg1, float scale, int arg3, float arg4) {
  return recorded::record("SpawnEffect541", {arg(position), arg(arg1), arg(scale), arg(arg3), arg(arg4)});
}
CEffect* SpawnEffect542(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect542", {arg(position)}); }
CEffect* SpawnEffect543(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect543", {arg(position)}); }
CEffect* SpawnEffect544(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect544", {arg(position)}); }
CEffect* SpawnEffect545(const D3DXVECTOR3& position, bool arg1, float scale) {
  return recorded::record("SpawnEffect545", {arg(position), arg(arg1), arg(scale)});
}
CEffect* SpawnEffect546(const D3DXVECTOR3& position, float size) {
  return recorded::record("SpawnEffect546", {arg(position), arg(size)});
}
CEffect* SpawnEffect547(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect547", {arg(position)}); }
CEffect* SpawnEffect548(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect548", {arg(position)}); }
// The direction is a full vector at 3 to 5, and arg2 follows at 6. SpawnEffect551 takes its
// direction as one float at index 3, so the same word means three numbers in one double and one
// number in the other.
CEffect* SpawnEffect549(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float arg2) {
  return recorded::record("SpawnEffect549", {arg(position), arg(direction), arg(arg2)});
}
CEffect* SpawnEffect550(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect550", {arg(position), arg(scale)});
}
CEffect* SpawnEffect551(const D3DXVECTOR3& position, float direction) {
  return recorded::record("SpawnEffect551", {arg(position), arg(direction)});
}
CEffect* SpawnEffect552(const D3DXVECTOR3& position, float direction) {
  return recorded::record("SpawnEffect552", {arg(position), arg(direction)});
}
CEffect* SpawnEffect553(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect553", {arg(position), arg(scale)});
}
// The direction comes before the scale: arg1 at 3, direction at 4, scale at 5. SpawnEffect573 has
// the scale ahead of the direction, so a call copied from one to the other compiles with the two
// exchanged.
CEffect* SpawnEffect554(const D3DXVECTOR3& position, bool arg1, float direction, float scale) {
  return recorded::record("SpawnEffect554", {arg(position), arg(arg1), arg(direction), arg(scale)});
}
// An empty list still makes an entry: args and text are empty, while the id and the name are
// filled in. The call is therefore counted like the others, but reading args[0] from it would go
// past the end.
CEffect* SpawnEffect555() { return recorded::record("SpawnEffect555", {}); }
CEffect* SpawnEffect556() { return recorded::record("SpawnEffect556", {}); }
// A lone float gives a list of one number, just as a command does. A single entry in args is thus
// no proof that it is a command's id; here it is the value.
CEffect* SpawnEffect557(float value) { return recorded::record("SpawnEffect557", {arg(value)}); }
CEffect* SpawnEffect563(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect563", {arg(position)}); }
// Scale at 6 and arg3 at 7, the layout of SpawnEffect81. The integer keeps its sign, so a -1
// passed for arg3 can be told from a 0.
CEffect* SpawnEffect565(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3) {
  return recorded::record("SpawnEffect565", {arg(position), arg(target), arg(scale), arg(arg3)});
}
// SpawnEffect573 to SpawnEffect577 share this shape, with the scale at 3 and the direction at 4.
// Scale 0.5 and direction 2 at (1, 2, 3) give {1, 2, 3, 0.5, 2} in each of them.
CEffect* SpawnEffect573(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect573", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect574(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect574", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect575(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect575", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect576(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect576", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect577(const D3DXVECTOR3& position, float scale, float direction) {
  return recorded::record("SpawnEffect577", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect578(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect578", {arg(position), arg(scale)});
}
CEffect* SpawnEffect579(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect579", {arg(position), arg(scale)});
}
CEffect* SpawnEffect580(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect580", {arg(position)}); }
CEffect* SpawnEffect581(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect581", {arg(position), arg(scale)});
}
CEffect* SpawnEffect582(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect582", {arg(position), arg(scale)});
}
CEffect* SpawnEffect583(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect583", {arg(position), arg(scale)});
}
CEffect* SpawnEffect584(const D3DXVECTOR3& position, float scale, float arg2) {
  return recorded::record("SpawnEffect584", {arg(position), arg(scale), arg(arg2)});
}
// The kind is written ahead of the scale, at index 3. It is kept without a check against a set of
// known kinds, so a number outside that set is recorded and not refused.
CEffect* SpawnEffect586(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect586", {arg(position), arg(kind), arg(scale)});
}
CEffect* SpawnEffect587(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect587", {arg(position), arg(scale)});
}
CEffect* SpawnEffect588(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect588", {arg(position), arg(scale)});
}
// The scale precedes the position, and the entry is called efEffect::CDownHitEx. Looking for
// NewCDownHitEx, the name used in the calling code, finds nothing in the log.
CEffect* efEffect::NewCDownHitEx(float scale, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CDownHitEx", {arg(scale), arg(position)});
}
// The float step applies to the delay: 0.05 is kept as about 0.0500000007 at index 4.
// SpawnEffect491 has the same parameters but keeps the double, so an exact expectation cannot be
// shared between them unless the delay fits a float.
CEffect* SpawnEffect592(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect592", {arg(position), arg(scale), arg(static_cast<float>(delay))});
}
CEffect* SpawnEffect593(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect593", {arg(position), arg(scale)});
}
// arg1 at 3, scale at 4, arg3 at 5 and arg4 at 6. The last two are integers side by side; 1, 0.5,
// 7 and 8 at (1, 2, 3) give {1, 2, 3, 1, 0.5, 7, 8}.
CEffect* SpawnEffect594(const D3DXVECTOR3& position, int arg1, float scale, int arg3, int arg4) {
  return recorded::record("SpawnEffect594", {arg(position), arg(arg1), arg(scale), arg(arg3), arg(arg4)});
}
CEffect* SpawnEffect595(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect595", {arg(position), arg(scale), arg(value)});
}
// The value is an int at index 3, ahead of the scale. In SpawnEffect595 the value is a float at
// index 4, behind it. Inputs of value 2 and scale 0.5 therefore end as 2, 0.5 here and as 0.5, 2
// there.
CEffect* SpawnEffect598(const D3DXVECTOR3& position, int value, float scale) {
  return recorded::record("SpawnEffect598", {arg(position), arg(value), arg(scale)});
}
CEffect* SpawnEffect601(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect601", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect602(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect602", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect603(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect603", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect604(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect604", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect605(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect605", {arg(position), arg(scale)});
}
CEffect* SpawnEffect606(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect606", {arg(position), arg(scale)});
}
CEffect* efEffect::NewCHoumeizan(float scale, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CHoumeizan", {arg(scale), arg(position)});
}
CEffect* SpawnEffect612(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect612", {arg(position), arg(scale)});
}
CEffect* SpawnEffect613(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect613", {arg(position), arg(scale)});
}
CEffect* SpawnEffect614(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect614", {arg(position), arg(scale)});
}
// Scale and delay both come before the position, which starts at index 2. The delay at 1 is
// rounded to float: scale 2, delay 0.1 and (1, 2, 3) are kept as {2, about 0.1000000015, 1, 2, 3}.
CEffect* efEffect::NewCReppa(float scale, double delay, const D3DXVECTOR3& position) {
  return recorded::record("efEffect::CReppa", {arg(scale), arg(static_cast<float>(delay)), arg(position)});
}
// The same kinds of argument as in CReppa, in another order: position at 0 to 2, scale at 3 and
// the float-rounded delay at 4. A delay of 0.5 is unaffected by the rounding and makes a simple
// test value.
CEffect* SpawnEffect618(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect618", {arg(position), arg(scale), arg(static_cast<float>(delay))});
}
CEffect* SpawnEffect619(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect619", {arg(position), arg(scale)});
}
CEffect* SpawnEffect624(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect624", {arg(position), arg(scale), arg(static_cast<float>(delay))});
}
CEffect* SpawnEffect625(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect625", {arg(position), arg(scale)});
}
CEffect* SpawnEffect628(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect628", {arg(position), arg(scale)});
}
CEffect* SpawnEffect631(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect631", {arg(position), arg(scale)});
}
CEffect* SpawnEffect633(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect633", {arg(position), arg(scale)});
}
CEffect* SpawnEffect634(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect634", {arg(position), arg(scale)});
}
CEffect* SpawnEffect635(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect635", {arg(position), arg(scale)});
}
CEffect* SpawnEffect636(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect636", {arg(position), arg(scale)});
}
CEffect* SpawnEffect637(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect637", {arg(position), arg(scale)});
}
CEffect* SpawnEffect638(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect638", {arg(position), arg(scale)});
}
CEffect* SpawnEffect639(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect639", {arg(position), arg(scale)});
}
// SpawnEffect640, SpawnEffect641 and SpawnEffect642 share the order kind at 3, scale at 4 and flag
// at 5. Kind 2, scale 0.5 and true at (1, 2, 3) give {1, 2, 3, 2, 0.5, 1}.
CEffect* SpawnEffect640(const D3DXVECTOR3& position, int kind, float scale, bool flag) {
  return recorded::record("SpawnEffect640", {arg(position), arg(kind), arg(scale), arg(flag)});
}
CEffect* SpawnEffect641(const D3DXVECTOR3& position, int kind, float scale, bool flag) {
  return recorded::record("SpawnEffect641", {arg(position), arg(kind), arg(scale), arg(flag)});
}
CEffect* SpawnEffect642(const D3DXVECTOR3& position, int kind, float scale, bool flag) {
  return recorded::record("SpawnEffect642", {arg(position), arg(kind), arg(scale), arg(flag)});
}
CEffect* SpawnEffect643(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect643", {arg(position), arg(scale)});
}
CEffect* SpawnEffect644(const D3DXVECTOR3& position, int kind, float scale, float value) {
  return recorded::record("SpawnEffect644", {arg(position), arg(kind), arg(scale), arg(value)});
}
// The scale lies between the two vectors, at index 3, and the direction follows at 4 to 6. With
// two points and a scale, as in SpawnEffect72, there are also seven numbers, but there the scale
// is at 6.
CEffect* SpawnEffect645(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction) {
  return recorded::record("SpawnEffect645", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect646(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction) {
  return recorded::record("SpawnEffect646", {arg(position), arg(scale), arg(direction)});
}
CEffect* SpawnEffect648(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect648", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect649(const D3DXVECTOR3& position, float scale, int arg2) {
  return recorded::record("SpawnEffect649", {arg(position), arg(scale), arg(arg2)});
}
CEffect* SpawnEffect651(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect651", {arg(position), arg(scale)});
}
// No position is passed: value at 0, scale at 1 and direction at 2. That makes three numbers, as
// many as a position alone, so a reader that takes the first three for x, y and z would misread
// this entry.
CEffect* SpawnEffect652(int value, float scale, float direction) {
  return recorded::record("SpawnEffect652", {arg(value), arg(scale), arg(direction)});
}
CEffect* SpawnEffect653(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect653", {arg(position), arg(kind), arg(scale)});
}
// Scale at 6, scheme at 7 and flight_time at 8, behind position and target. An int between two
// floats is easily shifted by one; scheme 3 with scale 0.5 and time 2 has to end the list as 0.5,
// 3, 2.
CEffect* SpawnEffect654(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int scheme,
                        float flight_time) {
  return recorded::record("SpawnEffect654", {arg(position), arg(target), arg(scale), arg(scheme), arg(flight_time)});
}
// Eight numbers: colour at 3, scale1 at 4, arg3 at 5, scale2 at 6 and arg5 at 7. The four floats
// alternate between scales and plain arguments, so giving each its own value is the way to show
// that none has moved.
CEffect* SpawnEffect655(const D3DXVECTOR3& position, std::uint32_t colour, float scale1, float arg3, float scale2,
                        float arg5) {
  return recorded::record("SpawnEffect655",
                          {arg(position), arg(colour), arg(scale1), arg(arg3), arg(scale2), arg(arg5)});
}
CEffect* SpawnEffect656(const D3DXVECTOR3& position, float scale, double delay) {
  return recorded::record("SpawnEffect656", {arg(position), arg(scale), arg(delay)});
}
// Delay at 4 and window at 5 are both kept as full doubles, with no float step. They have the same
// type and stand side by side, so 0.1 and 0.4 at (1, 2, 3) with scale 1 must read {1, 2, 3, 1,
// 0.1, 0.4}.
CEffect* SpawnLightningBolts(const D3DXVECTOR3& position, float scale, double delay, double window) {
  return recorded::record("SpawnLightningBolts", {arg(position), arg(scale), arg(delay), arg(window)});
}
CEffect* SpawnEffect658(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect658", {arg(position), arg(scale)});
}
CEffect* SpawnEffect659(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect659", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect660(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect660", {arg(position), arg(scale)});
}
CEffect* SpawnEffect662(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect662", {arg(position), arg(scale)});
}
CEffect* SpawnEffect663(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect663", {arg(position), arg(scale)});
}
CEffect* SpawnEffect664(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect664", {arg(position), arg(scale)});
}
// colour_kind is an int and goes through the signed overload, unlike the 32-bit colours of other
// doubles. Index 3 thus shows the number that was chosen and not a colour derived from it.
CEffect* SpawnEffect665(const D3DXVECTOR3& position, int colour_kind, float scale) {
  return recorded::record("SpawnEffect665", {arg(position), arg(colour_kind), arg(scale)});
}
CEffect* SpawnEffect666(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect666", {arg(position), arg(scale)});
}
CEffect* SpawnEffect667(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect667", {arg(position), arg(scale)});
}
CEffect* SpawnEffect668(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect668", {arg(position), arg(scale)});
}
CEffect* SpawnEffect669(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect669", {arg(position), arg(scale), arg(value)});
}
// Kind at 3, scale at 4. A kind worked out by the caller from the effect's id is recorded as the
// result alone, so one case for each id is needed to cover such a computation.
CEffect* SpawnEffect670(const D3DXVECTOR3& position, int kind, float scale) {
  return recorded::record("SpawnEffect670", {arg(position), arg(kind), arg(scale)});
}
CEffect* SpawnEffect671(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect671", {arg(position), arg(scale)});
}
CEffect* SpawnEffect672(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect672", {arg(position), arg(scale)});
}
CEffect* SpawnEffect673(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect673", {arg(position), arg(scale)});
}
CEffect* SpawnEffect674(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect674", {arg(position), arg(scale)});
}
CEffect* SpawnEffect675(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect675", {arg(position), arg(scale)});
}
CEffect* SpawnEffect676(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect676", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect677(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect677", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect678(const D3DXVECTOR3& position, float scale, float value) {
  return recorded::record("SpawnEffect678", {arg(position), arg(scale), arg(value)});
}
CEffect* SpawnEffect679(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect679", {arg(position), arg(scale)});
}
CEffect* SpawnEffect680(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect680", {arg(position), arg(scale)});
}
// Kind at 3, scale at 4 and value at 5, the layout of SpawnEffect644. Kind 1, scale 0.5 and value
// 3 at (1, 2, 3) give {1, 2, 3, 1, 0.5, 3}.
CEffect* SpawnEffect681(const D3DXVECTOR3& position, int kind, float scale, float value) {
  return recorded::record("SpawnEffect681", {arg(position), arg(kind), arg(scale), arg(value)});
}
CEffect* SpawnEffect682(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect682", {arg(position)}); }
CEffect* SpawnEffect683(const D3DXVECTOR3& position) { return recorded::record("SpawnEffect683", {arg(position)}); }
// The five doubles from here to SpawnEffect690 take an int and a bool and no scale: value 7 with
// true at (1, 2, 3) gives {1, 2, 3, 7, 1}. The flag is the last number in each, so a false shows
// as a closing 0.
CEffect* SpawnEffect684(const D3DXVECTOR3& position, int value, bool flag) {
  return recorded::record("SpawnEffect684", {arg(position), arg(value), arg(flag)});
}
CEffect* SpawnEffect685(const D3DXVECTOR3& position, int value, bool flag) {
  return recorded::record("SpawnEffect685", {arg(position), arg(value), arg(flag)});
}
CEffect* SpawnEffect687(const D3DXVECTOR3& position, int value, bool flag) {
  return recorded::record("SpawnEffect687", {arg(position), arg(value), arg(flag)});
}
CEffect* SpawnEffect688(const D3DXVECTOR3& position, int value, bool flag) {
  return recorded::record("SpawnEffect688", {arg(position), arg(value), arg(flag)});
}
CEffect* SpawnEffect690(const D3DXVECTOR3& position, int value, bool flag) {
  return recorded::record("SpawnEffect690", {arg(position), arg(value), arg(flag)});
}
CEffect* SpawnEffect691(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect691", {arg(position), arg(scale)});
}
CEffect* SpawnEffect692(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect692", {arg(position), arg(scale)});
}
CEffect* SpawnEffect693(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect693", {arg(position), arg(scale)});
}
CEffect* SpawnEffect694(const D3DXVECTOR3& position, float scale) {
  return recorded::record("SpawnEffect694", {arg(position), arg(scale)});
}
// The result type is CPrimitive, so the shared effect that record returns cannot be passed on. The
// call is logged as usual with scale at 3 and arg2 at 4.
CPrimitive* SpawnGustBurst(const D3DXVECTOR3& position, float scale, double arg2) {
  // arg2 is rounded to float as it is kept; 0.1 appears as about 0.1000000015, while 0.5 stays
  // exact.
  recorded::record("SpawnGustBurst", {arg(position), arg(scale), arg(static_cast<float>(arg2))});
  // There is no shared primitive to answer with, so the caller gets null. Code run against this
  // double has to check the pointer before using it.
  return nullptr;
}

// The bodies of the runtime's dust and smoke entries, which the runtime's service reaches.
CBillboard* sorvane::effect::dust_puffs(const D3DXVECTOR3& position, float size) {
  // The name is recorded without its sorvane::effect qualifier, unlike the efEffect classes, which
  // keep theirs. An expectation therefore says dust_puffs, with the size at index 3.
  recorded::record("dust_puffs", {arg(position), arg(size)});
  // Null instead of a billboard: the entry in the log is the sole result of the call, and a caller
  // that goes on to adjust the returned object must be ready to find none.
  return nullptr;
}
efEffect::CSmoke* sorvane::effect::smoke_at(const D3DXVECTOR3& position, float size) {
  // Four numbers in the order of dust_puffs: size 2 at (1, 2, 3) gives {1, 2, 3, 2}. The two
  // entries are told apart by their names, since equal inputs leave equal lists.
  recorded::record("smoke_at", {arg(position), arg(size)});
  // The shared effect is a plain CEffect and not a CSmoke, so casting it to the result type would
  // be invalid. Null is returned instead, and the caller must not dereference it.
  return nullptr;
}
