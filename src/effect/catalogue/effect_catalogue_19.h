// The factories of the third part of the effect catalogue, as the effect dispatcher calls them, and the
// classes it constructs directly (each through a New function that allocates and constructs it).
// Each returns the effect it made, or null when nothing was made.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"

// Declares the entry points that turn one effect request into a live effect. Most take a world
// position and a few loose numbers, while a handful take the whole EffectCommand and pick their
// own arguments from it. Results are pointers to test before use, apart from SpawnEffect48,
// SpawnBallShower and SpawnChargeGlow, which return a double, nothing and a bool. Vectors come in
// by const reference and may be temporaries that die when the call's statement ends, so an effect
// that outlives the call needs its own copy. No parameter has a default, so callers pass every
// argument.
CEffect* SpawnEffect4(const D3DXVECTOR3& position);
// The integer selector comes before the scale, and the two convert to each other silently.
// Swapped, a scale of 0.5 would arrive as kind 0 and a kind of 2 as a scale of 2.0.
CEffect* SpawnEffect5(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect6(const D3DXVECTOR3& position, int kind);
CEffect* SpawnEffect9(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect10(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect13(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect14(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect15(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect16(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect17(const D3DXVECTOR3& position, float scale);
// The flag is a 32-bit integer placed before the scale. A call that passes the scale first still
// compiles, but the fraction is lost (1.5 becomes 1), and a negative float has no defined
// conversion to an unsigned integer.
CEffect* SpawnEffect19(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value);
CEffect* SpawnEffect20(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect22(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect23(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect24(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect27(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect28(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect29(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect30(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect31(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect32(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect34(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect35(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect36(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect37(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect39(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect40(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect46(const D3DXVECTOR3& position);
// Returns a double, not an effect, so there is no pointer to test, and a caller that forwards a
// CEffect* has to produce one itself. The five sizes and angles in the middle share one type: a
// changed order compiles unnoticed, so keep the declaration, the definition and the calls in step.
double SpawnEffect48(const D3DXVECTOR3& position, float crystal_size, float wind_size, float turn, float lean,
                     float spread, double delay);
CEffect* SpawnEffect49(const D3DXVECTOR3& position);
// The delay is a double while the scale is a float. A float passed as the delay widens exactly,
// but it keeps its float rounding: 0.1f arrives as about 0.1000000015, which matters if the result
// is compared with a double 0.1.
CEffect* SpawnEffect50(const D3DXVECTOR3& position, float scale, double delay);
// The only fractional argument sits between an integer and a bool. Moved one place left it is cut
// to a whole number (0.75 becomes 0); moved one place right it becomes true for any value but
// zero.
CEffect* SpawnEffect51(const D3DXVECTOR3& position, int arg1, float arg2, bool arg3);
CEffect* SpawnEffect53(const D3DXVECTOR3& position, int arg1, float arg2, bool arg3);
CEffect* SpawnEffect55(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect56(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect62(const D3DXVECTOR3& position, float arg1, float direction);
// Same leading arguments as SpawnEffect64, but with two integers between the scale and the closing
// float. Changing a call from one to the other therefore means adding or dropping both integers,
// not just editing the number in the name.
CEffect* SpawnEffect63(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3, int arg4,
                       float value);
CEffect* SpawnEffect64(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value);
// Integers and floats alternate here: count, size, streaks, interval. Exchanging a neighbouring
// pair still compiles, so an interval of 0.05 put in the place of streaks would arrive as 0.
CEffect* SpawnEffect66(const D3DXVECTOR3& position, int count, float size, int streaks, float interval);
CEffect* SpawnEffect67(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect68(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value);
// Starts with the same five arguments as SpawnEffect19 and adds an integer at the end. With no
// default for it, a call written for SpawnEffect19 fails to compile here instead of running with a
// guessed value.
CEffect* SpawnEffect73(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value, int arg5);
CEffect* SpawnEffect77(const D3DXVECTOR3& position, float scale);
// The third argument is a time, where SpawnEffect439 and others with the same parameter types take
// a scale. The compiler can't tell the two apart, so check the meaning when moving a call between
// them.
CEffect* SpawnEffect78(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float flight_time);
CEffect* SpawnEffect79(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float flight_time);
CEffect* SpawnEffect80(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect84(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect87(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect88(const D3DXVECTOR3& position);
CEffect* SpawnEffect89(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect93(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect94(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect188(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect193(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect207(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect211(const D3DXVECTOR3& position);
CEffect* SpawnEffect212(const D3DXVECTOR3& position);
// The flag is a full 32-bit value, so 2 arrives as 2 and individual bits survive. The bool flag of
// SpawnEffect640 turns the same 2 into true, so the two can't carry the same information.
CEffect* SpawnEffect229(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag);
CEffect* SpawnEffect230(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag);
CEffect* SpawnEffect234(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect235(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect236(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect264(const EffectCommand& command);
CEffect* SpawnEffect279(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect280(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect282(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect283(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect284(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect285(const EffectCommand& command);
CEffect* SpawnEffect286(const EffectCommand& command);
CEffect* SpawnEffect287(const EffectCommand& command);
CEffect* SpawnEffect288(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect289(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect320(const EffectCommand& command);
// The scale stands between the two colours, so the colours aren't adjacent as they are in
// NewCWorldEnd. A colour put in the scale's place compiles but loses low bits: 0xFF804020 needs 32
// bits and a float holds 24, so it rounds to 0xFF804000.
CEffect* SpawnEffect330(const D3DXVECTOR3& position, std::uint32_t colour1, float scale, std::uint32_t colour2);
CEffect* SpawnEffect345(const EffectCommand& command);
CEffect* SpawnEffect346(const EffectCommand& command);
CEffect* SpawnEffect347(const EffectCommand& command);
CEffect* SpawnEffect363(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect364(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect365(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect387(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect388(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect390(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect391(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect392(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect393(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect394(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect395(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect396(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect397(const D3DXVECTOR3& position, float scale);
// Takes both an integer scheme and a travel time after the scale, the same parameter types in the
// same order as SpawnEffect654. Position and target are also the same type, so exchanging them
// gives no compile error.
CEffect* SpawnEffect400(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int scheme,
                        float travel_seconds);
CEffect* SpawnEffect401(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect404(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect405(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect409(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect410(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect411(const D3DXVECTOR3& position, float scale);
// Takes the position alone, as do the next two, so a caller has no argument with which to change
// the size or delay the start.
CEffect* SpawnEffect412(const D3DXVECTOR3& position);
CEffect* SpawnEffect413(const D3DXVECTOR3& position);
CEffect* SpawnEffect414(const D3DXVECTOR3& position);
CEffect* SpawnEffect415(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect421(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect423(const D3DXVECTOR3& position, float scale);
// The duration is a whole number of seconds: 2.5 is cut to 2, and anything between 0 and 1 becomes
// 0. The bool comes before the scale, so a scale passed first turns into true unless it is zero.
CEffect* SpawnEffect424(const D3DXVECTOR3& position, bool blue, float scale, int seconds);
CEffect* SpawnEffect425(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect426(const D3DXVECTOR3& position, float scale);
// The last argument is an integer, unlike the float that follows the scale in SpawnEffect454. A
// fraction given here is cut towards zero, so 0.9 becomes 0.
CEffect* SpawnEffect428(const D3DXVECTOR3& position, float scale, int arg2);
CEffect* SpawnEffect429(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect430(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect431(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect432(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect436(const D3DXVECTOR3& position, const D3DXVECTOR3& target);
CEffect* SpawnEffect437(const D3DXVECTOR3& position, float scale, double delay);
CEffect* SpawnEffect438(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect439(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale);
CEffect* SpawnEffect440(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale);
CEffect* SpawnEffect441(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect442(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect443(const D3DXVECTOR3& position, float scale);
// The height comes before the scale, although the scale directly follows the position in most of
// the neighbouring factories. Both are floats, so the usual order compiles and hands each value to
// the wrong parameter.
CEffect* SpawnEffect444(const D3DXVECTOR3& position, float height, float scale);
CEffect* SpawnEffect445(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale);
CEffect* SpawnEffect446(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect447(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale);
// The one factory here that takes a string, and it comes before the position. It has no scale, so
// the caller controls only the picture and the two points.
CEffect* SpawnEffect448(const char* picture, const D3DXVECTOR3& position, const D3DXVECTOR3& target);
CEffect* SpawnEffect450(const D3DXVECTOR3& position, const D3DXVECTOR3& target);
CEffect* SpawnEffect454(const D3DXVECTOR3& position, float scale, float arg2);
CEffect* SpawnEffect455(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect456(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect457(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect459(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect461(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect464(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect466(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect469(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect470(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect471(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect472(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect473(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect474(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect475(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect476(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect477(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect478(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect479(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect491(const D3DXVECTOR3& position, float scale, double delay);
// The direction comes before the scale, the reverse of SpawnEffect193. Both are floats, so copying
// the argument order from there exchanges them without a compile error.
CEffect* SpawnEffect554(const D3DXVECTOR3& position, bool arg1, float direction, float scale);
CEffect* SpawnEffect579(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect581(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect583(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect584(const D3DXVECTOR3& position, float scale, float arg2);
CEffect* SpawnEffect586(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect592(const D3DXVECTOR3& position, float scale, double delay);
CEffect* SpawnEffect593(const D3DXVECTOR3& position, float scale);
// The scale lies between integers, so shifting the arguments by one place cuts it to a whole
// number. A scale of 0.5 would arrive as 0.
CEffect* SpawnEffect594(const D3DXVECTOR3& position, int arg1, float scale, int arg3, int arg4);
CEffect* SpawnEffect601(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect605(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect614(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect618(const D3DXVECTOR3& position, float scale, double delay);
CEffect* SpawnEffect619(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect624(const D3DXVECTOR3& position, float scale, double delay);
CEffect* SpawnEffect625(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect628(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect631(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect633(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect634(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect635(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect640(const D3DXVECTOR3& position, int kind, float scale, bool flag);
CEffect* SpawnEffect641(const D3DXVECTOR3& position, int kind, float scale, bool flag);
CEffect* SpawnEffect642(const D3DXVECTOR3& position, int kind, float scale, bool flag);
CEffect* SpawnEffect643(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect654(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int scheme,
                        float flight_time);
CEffect* SpawnEffect658(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect662(const D3DXVECTOR3& position, float scale);
// The colour is chosen by a plain int, not given as a packed 32-bit colour as in SpawnEffect330.
CEffect* SpawnEffect665(const D3DXVECTOR3& position, int colour_kind, float scale);
CEffect* SpawnEffect667(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect676(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect677(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect678(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect682(const D3DXVECTOR3& position);
CEffect* SpawnEffect683(const D3DXVECTOR3& position);
// No scale in this group, only an integer and a bool. A scale passed by habit as the second
// argument is cut to a whole number, so 1.5 becomes 1.
CEffect* SpawnEffect684(const D3DXVECTOR3& position, int value, bool flag);
CEffect* SpawnEffect685(const D3DXVECTOR3& position, int value, bool flag);
CEffect* SpawnEffect687(const D3DXVECTOR3& position, int value, bool flag);
CEffect* SpawnEffect688(const D3DXVECTOR3& position, int value, bool flag);
CEffect* SpawnEffect690(const D3DXVECTOR3& position, int value, bool flag);

// Thirty light balls rising from a disc of radius `size`, brightening from 0.6 of the colour's alpha
// to the colour; also a piece of other factories.
void SpawnBallShower(const D3DXVECTOR3& position, std::uint32_t colour, float size, double delay);
// A charge glow at the position (a core, two rings and particles), its clock starting at `start_time`
// (negative: late). Always true, whatever of it could be made.
bool SpawnChargeGlow(const D3DXVECTOR3& position, bool flag, float size, float second_size, double life,
                     double start_time);

namespace efEffect {

// The New functions put the scale before the position, the reverse of the Spawn factories. Mixing
// up the two orders is caught by the compiler, since a vector doesn't convert to a float.
CEffect* NewCCureBadStatus(float scale, const D3DXVECTOR3& position, std::uint32_t colour, int arg3);
CEffect* NewCCurseRain(float scale, const D3DXVECTOR3& position);
// An integer comes ahead of the scale, and both are numbers. Exchanged, a scale of 0.8 would
// become 0 while the integer became the scale, with no compile error.
CEffect* NewCDowner(int arg0, float scale, const D3DXVECTOR3& position, std::uint32_t colour);
CEffect* NewCFlowerLight(float scale, const D3DXVECTOR3& position);
CEffect* NewCMorningShot(int arg0, const D3DXVECTOR3& position);
// Scale and delay both come before the position, whereas SpawnEffect437 takes position, scale,
// delay. The two numbers convert to each other, so exchanging them compiles and also rounds the
// delay to float precision.
CEffect* NewCReppa(float scale, double delay, const D3DXVECTOR3& position);
// The two scales are split by the position and an integer. Leaving out the integer fails to
// compile, but exchanging it with the second scale doesn't, and cuts that scale to a whole number.
CEffect* NewCRevival(float scale1, const D3DXVECTOR3& position, int value, float scale2, int arg4);
CEffect* NewCSetTrap(float scale, const D3DXVECTOR3& position);
CEffect* NewCTempest(float scale, const D3DXVECTOR3& position);
// The two colours are adjacent and of one type, so their order at the call is the only thing that
// tells them apart.
CEffect* NewCWorldEnd(float scale, const D3DXVECTOR3& position, std::uint32_t colour1, std::uint32_t colour2);

}  // namespace efEffect
