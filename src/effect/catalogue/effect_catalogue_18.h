// The factories of the second part of the effect catalogue, as the effect dispatcher calls them, and the
// classes it constructs directly (each through a New function that allocates and constructs it).
// Each returns the effect it made, or null when nothing was made.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"

CEffect* SpawnEffect1(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect7(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect8(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect26(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect45(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect60(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect61(const D3DXVECTOR3& position, float arg1);
CEffect* SpawnEffect65(const D3DXVECTOR3& position, float arg1, float arg2);
CEffect* SpawnEffect72(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale);
CEffect* SpawnEffect81(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3);
CEffect* SpawnEffect82(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float arg3);
CEffect* SpawnEffect90(const D3DXVECTOR3& position, float scale, int arg2, const D3DXVECTOR3& direction);
CEffect* SpawnEffect106(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect129(const EffectCommand& command);
CEffect* SpawnEffect130(const EffectCommand& command);
CEffect* SpawnEffect131(const EffectCommand& command);
CEffect* SpawnEffect132(const EffectCommand& command);
CEffect* SpawnEffect133(const EffectCommand& command);
CEffect* SpawnEffect134(const EffectCommand& command);
CEffect* SpawnEffect135(const EffectCommand& command);
CEffect* SpawnEffect136(const EffectCommand& command);
CEffect* SpawnEffect137(const EffectCommand& command);
CEffect* SpawnEffect138(const EffectCommand& command);
CEffect* SpawnEffect141(const EffectCommand& command);
CEffect* SpawnEffect144(const EffectCommand& command);
CEffect* SpawnEffect151(const EffectCommand& command);
CEffect* SpawnEffect155(const EffectCommand& command);
CEffect* SpawnEffect156(const EffectCommand& command);
CEffect* SpawnEffect157(const D3DXVECTOR3& position, std::uint32_t colour, float scale);
CEffect* SpawnEffect159(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect175(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect176(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect178(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect179(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect180(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect181(const D3DXVECTOR3& position, float scale, double delay);
CEffect* SpawnEffect182(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect184(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect185(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect186(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect187(const D3DXVECTOR3& position, bool arg1, float scale);
CEffect* SpawnEffect189(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect190(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect191(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect197(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect198(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect199(const D3DXVECTOR3& position, float scale, float value, float direction);
CEffect* SpawnEffect200(const D3DXVECTOR3& position, float scale, float value, float direction);
CEffect* SpawnEffect201(const D3DXVECTOR3& position, float scale, float value, float direction);
CEffect* SpawnEffect202(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect205(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect206(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect208(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect209(const EffectCommand& command);
CEffect* SpawnEffect210(const EffectCommand& command);
CEffect* SpawnEffect213(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect214(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect215(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect220(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect221(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect222(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect223(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect224(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect228(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag);
CEffect* SpawnEffect233(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect241(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect242(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect249(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect252(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash, bool colour_set);
CEffect* SpawnEffect255(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect308(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash);
CEffect* SpawnEffect315(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale);
CEffect* SpawnEffect331(const EffectCommand& command);
CEffect* SpawnEffect333(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect334(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect335(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect350(const EffectCommand& command);
CEffect* SpawnEffect351(const EffectCommand& command);
CEffect* SpawnEffect352(const EffectCommand& command);
CEffect* SpawnEffect353(const EffectCommand& command);
CEffect* SpawnEffect354(const EffectCommand& command);
CEffect* SpawnEffect372(const EffectCommand& command);
CEffect* SpawnEffect385(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect398(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect406(int value, int flag, float scale, float facing, int arg4);
CEffect* SpawnEffect433(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect435(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect451(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect452(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect458(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect460(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect463(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect465(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect467(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect468(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect507(const D3DXVECTOR3& position);
CEffect* SpawnEffect508(const D3DXVECTOR3& position);
CEffect* SpawnEffect528(const D3DXVECTOR3& position);
CEffect* SpawnEffect529(const D3DXVECTOR3& position);
CEffect* SpawnEffect530(const D3DXVECTOR3& position);
CEffect* SpawnEffect531(const D3DXVECTOR3& position);
CEffect* SpawnEffect532(const D3DXVECTOR3& position);
CEffect* SpawnEffect533(const D3DXVECTOR3& position);
CEffect* SpawnEffect540(const D3DXVECTOR3& position);
CEffect* SpawnEffect541(const D3DXVECTOR3& position, bool arg1, float scale, int arg3, float arg4);
CEffect* SpawnEffect542(const D3DXVECTOR3& position);
CEffect* SpawnEffect543(const D3DXVECTOR3& position);
CEffect* SpawnEffect544(const D3DXVECTOR3& position);
CEffect* SpawnEffect545(const D3DXVECTOR3& position, bool arg1, float scale);
CEffect* SpawnEffect546(const D3DXVECTOR3& position, float size);
CEffect* SpawnEffect547(const D3DXVECTOR3& position);
CEffect* SpawnEffect548(const D3DXVECTOR3& position);
CEffect* SpawnEffect549(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float arg2);
CEffect* SpawnEffect550(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect551(const D3DXVECTOR3& position, float direction);
CEffect* SpawnEffect552(const D3DXVECTOR3& position, float direction);
CEffect* SpawnEffect553(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect555();
CEffect* SpawnEffect556();
CEffect* SpawnEffect557(float value);
CEffect* SpawnEffect565(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3);
CEffect* SpawnEffect573(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect574(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect575(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect576(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect577(const D3DXVECTOR3& position, float scale, float direction);
CEffect* SpawnEffect578(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect580(const D3DXVECTOR3& position);
CEffect* SpawnEffect587(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect588(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect598(const D3DXVECTOR3& position, int value, float scale);
CEffect* SpawnEffect602(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect603(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect604(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect612(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect613(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect636(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect637(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect638(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect639(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect644(const D3DXVECTOR3& position, int kind, float scale, float value);
CEffect* SpawnEffect645(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction);
CEffect* SpawnEffect646(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction);
CEffect* SpawnEffect652(int value, float scale, float facing);
CEffect* SpawnEffect653(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect655(const D3DXVECTOR3& position, std::uint32_t colour, float scale1, float angle, float scale2,
                        float arg5);
CEffect* SpawnEffect656(const D3DXVECTOR3& position, float scale, double delay);
CEffect* SpawnEffect666(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect671(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect672(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect673(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect674(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect675(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect691(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect692(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect693(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect694(const D3DXVECTOR3& position, float scale);
CEffect* SpawnHitImpact(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash, int colour_set, double delay);
// The rotate hit of a spinning blow at the position, its ring colour given as four 0..1 floats (each
// a byte: 255 from 1 up, 0 from 0 down, else rounded).
CEffect* MakeRotateHit(const D3DXVECTOR3& position, float size, double duration, float red, float green, float blue,
                       float alpha);
CEffect* SpawnBallStream(const D3DXVECTOR3& position, std::uint32_t colour, float scale, int arg3);
// Thirty running bolts out of the point, starting over 0.3 s from the delay less the window (at
// least 0).
CEffect* SpawnLightningBolts(const D3DXVECTOR3& position, float scale, double delay, double window);

// The gust burst at the position: four hopping ring bands and a spray of sparks, then six wind swirls
// from 0.25 s after them, all `delay` seconds late; the last swirl, or null.
class CPrimitive;
CPrimitive* SpawnGustBurst(const D3DXVECTOR3& position, float size, double delay);

// Pieces other catalogues build from: a smoke puff drifting up in a column (null when none was made),
// and a three-flash sword stroke across the screen (the start delay its callers give their sparks).
class CBillboard;
CBillboard* SpawnSmokeColumnOverlay(const D3DXVECTOR3* position, std::uint32_t colour, float size, float spread,
                                    int layer, double life, double start_age);
double SpawnSlashFlashes(const D3DXVECTOR3& position, std::uint32_t first_colour, float size, float angle,
                         std::uint32_t second_colour);
// A track of a quad's anchor swinging round its position: the angle from the base pair's first value
// to its second, the radius from the first parameter pair's first value to its second, the anchor
// (radius·sin angle, −radius·cos angle).
bool tween_polar(void* out, const void* base, double t, double duration, float (*curve)(double x), const void* a,
                 const void* b);

namespace efEffect {

// The chant glow round a caster: light streaks of the three colours converging on it for the duration.
CEffect* NewCAria(const D3DXVECTOR3& position, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3,
                  double duration, float size);
// A rock bursting out of the ground at the position with the dimensions, its mesh "crush_break" loaded
// as every maker of it loads it.
CEffect* NewCCrush(const D3DXVECTOR3& position, const D3DXVECTOR3& dimensions);
CEffect* NewCDownHitEx(float scale, const D3DXVECTOR3& position);
CEffect* NewCFireStorm(float arg0, const D3DXVECTOR3& position);
// A charged beam: `count` rings contracting onto the point one after another, then its release along
// the direction.
CEffect* NewCGodPower(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, int count);
CEffect* NewCHealing(float scale, float value, const D3DXVECTOR3& position, float arg3, std::uint32_t colour, int arg5,
                     float burst_size);
CEffect* NewCHoumeizan(float scale, const D3DXVECTOR3& position);
// A knife slash at the position: three thin streaks of the colour and angle stretching out to the
// length, their width the length times the width factor over 20.
CEffect* NewCKnifeSkill(const D3DXVECTOR3& position, std::uint32_t colour, float angle, float width_factor,
                        float length);
CEffect* NewCLindelSkill7(float scale, const D3DXVECTOR3& position, int arg2, float arg3);
CEffect* NewCMoveFire(float scale, const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t colour,
                      float value);
// A spinning blow at the position for the duration: counter-rotating rings, then rising wind discs
// and sparks; blue or red.
CEffect* NewCRotateBlow(const D3DXVECTOR3& position, bool blue, double duration, float size, float height);
CEffect* NewCSwordSkill(float scale1, float scale2, const D3DXVECTOR3& position, float direction, int arg4);
CEffect* NewCUpper(float scale, const D3DXVECTOR3& position, std::uint32_t colour, float arg3, bool arg4, int arg5);

}  // namespace efEffect
