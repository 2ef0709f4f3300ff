// The factories of the first part of the effect catalogue: screen and field fades, smoke and explosions, status
// circles, hits and blood, wind, fire, ice, darkness, thunder and railgun effects, arrows, thunder beams, planet
// sparks, glaciation, catastrophe stones, special fire, healing and enchantments, as the effect dispatcher calls them,
// and the classes it constructs directly (each through a New function that allocates and constructs it). Each returns
// the effect it made, or null when nothing was made.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"

// The number in a name is the effect id, so a gap in the run, such as 13 to 17, is an id not
// declared here. The position comes by reference and may be a temporary, so a factory that needs
// it after the call must copy it.
CEffect* SpawnEffect12(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect18(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect57(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect58(const D3DXVECTOR3& position, float scale);
// The flag follows the scale in 69 to 71. C++ converts between bool and float implicitly, so
// swapped arguments still compile: a scale of 0.3 would become the flag true, and a flag of true a
// scale of 1.
CEffect* SpawnEffect69(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value);
CEffect* SpawnEffect70(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value);
CEffect* SpawnEffect71(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value);
// Here the flag is a 32-bit word and comes before the scale, the reverse of 69 to 71. Arguments in
// the order of those three still compile: a scale of 0.5 would be cut to the flag 0.
CEffect* SpawnEffect74(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value);
CEffect* SpawnEffect75(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value);
// Like 74 and 75, but with an integer between the scale and the last float. As no parameter has a
// default, a call written for 75 does not compile against it.
CEffect* SpawnEffect76(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       int arg4, float value);
// From here on many factories take the whole command instead of separate values. It is const, so a
// factory reads its fields but cannot change them through this reference.
CEffect* SpawnEffect96(const EffectCommand& command);
// Takes two integers beside the command. A colour and a plain int convert into each other, so the
// compiler accepts them in either order.
CEffect* SpawnEffect97(const EffectCommand& command, std::uint32_t colour, int arg2);
CEffect* SpawnEffect98(const EffectCommand& command);
CEffect* SpawnEffect99(const EffectCommand& command);
CEffect* SpawnEffect100(const EffectCommand& command);
CEffect* SpawnEffect101(const EffectCommand& command);
CEffect* SpawnEffect102(const EffectCommand& command);
CEffect* SpawnEffect104(const EffectCommand& command);
CEffect* SpawnEffect105(const EffectCommand& command);
CEffect* SpawnEffect107(const EffectCommand& command);
CEffect* SpawnEffect110(const EffectCommand& command);
CEffect* SpawnEffect111(const EffectCommand& command);
CEffect* SpawnEffect112(const EffectCommand& command);
CEffect* SpawnEffect113(const EffectCommand& command);
CEffect* SpawnEffect114(const EffectCommand& command);
CEffect* SpawnEffect115(const EffectCommand& command);
CEffect* SpawnEffect116(const EffectCommand& command);
CEffect* SpawnEffect117(const EffectCommand& command);
CEffect* SpawnEffect118(const EffectCommand& command);
CEffect* SpawnEffect119(const EffectCommand& command);
CEffect* SpawnEffect120(const EffectCommand& command);
CEffect* SpawnEffect121(const EffectCommand& command);
CEffect* SpawnEffect122(const EffectCommand& command);
CEffect* SpawnEffect123(const EffectCommand& command);
CEffect* SpawnEffect124(const EffectCommand& command);
CEffect* SpawnEffect125(const EffectCommand& command);
CEffect* SpawnEffect127(const EffectCommand& command);
// The kind comes before the scale. Swapped, 1.5 and 2 would arrive as kind 1 and scale 2.0, with
// no error.
CEffect* SpawnEffect128(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect139(const EffectCommand& command);
CEffect* SpawnEffect140(const EffectCommand& command);
CEffect* SpawnEffect146(const EffectCommand& command);
CEffect* SpawnEffect149(const EffectCommand& command);
CEffect* SpawnEffect154(const EffectCommand& command);
CEffect* SpawnEffect158(const EffectCommand& command);
CEffect* SpawnEffect160(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect162(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect165(const D3DXVECTOR3& position, float scale);
// Adds a second float after the scale. Both have the same type, so only their order tells them
// apart.
CEffect* SpawnEffect166(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect167(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect169(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect170(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect171(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect173(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect174(const D3DXVECTOR3& position, float scale);
// The colour stands before the scale. In the wrong place 0xFF000000 would become a scale of
// 4278190080.
CEffect* SpawnEffect177(const D3DXVECTOR3& position, std::uint32_t colour, float scale);
// Position and target have the same type in 216 to 219, so a swap of the two compiles and reverses
// the places. Unlike 271 to 273, these have no flag before the scale.
CEffect* SpawnEffect216(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value);
CEffect* SpawnEffect217(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value);
CEffect* SpawnEffect218(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value);
CEffect* SpawnEffect219(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value);
// The same parameter list as 74 and 75, with the flag word ahead of the scale. A call moved here
// from 216 needs the flag put in third place.
CEffect* SpawnEffect271(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value);
CEffect* SpawnEffect272(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value);
CEffect* SpawnEffect273(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value);
CEffect* SpawnEffect281(const EffectCommand& command);
CEffect* SpawnEffect290(const EffectCommand& command);
CEffect* SpawnEffect291(const EffectCommand& command);
CEffect* SpawnEffect292(const EffectCommand& command);
CEffect* SpawnEffect293(const EffectCommand& command);
CEffect* SpawnEffect295(const EffectCommand& command);
CEffect* SpawnEffect296(const EffectCommand& command);
CEffect* SpawnEffect297(const EffectCommand& command);
CEffect* SpawnEffect298(const EffectCommand& command);
CEffect* SpawnEffect299(const EffectCommand& command);
CEffect* SpawnEffect300(const EffectCommand& command);
CEffect* SpawnEffect301(const EffectCommand& command);
CEffect* SpawnEffect302(const EffectCommand& command);
CEffect* SpawnEffect318(const EffectCommand& command);
CEffect* SpawnEffect319(const EffectCommand& command);
// An integer stands on each side of the scale, so a value moved by one place is converted, and a
// fraction is lost where it lands in an int.
CEffect* SpawnEffect336(const D3DXVECTOR3& position, int arg1, float scale, int arg3);
CEffect* SpawnEffect338(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect341(const EffectCommand& command);
CEffect* SpawnEffect342(const EffectCommand& command);
CEffect* SpawnEffect343(const EffectCommand& command);
CEffect* SpawnEffect348(const EffectCommand& command);
CEffect* SpawnEffect349(const EffectCommand& command);
CEffect* SpawnEffect373(const EffectCommand& command);
// Takes a kind but no scale. A float passed by mistake is cut to an integer, so 0.5 would select
// kind 0.
CEffect* SpawnEffect407(const D3DXVECTOR3& position, int kind);
// Here the kind follows the scale, while 128, 510, 670 and 681 have it before. Check the order
// when copying a call from one to another.
CEffect* SpawnEffect462(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int kind, float value);
// 480, 483 and 489 take an integer after the position, but 487 and 488 take the position alone.
CEffect* SpawnEffect480(const D3DXVECTOR3& position, int arg1);
CEffect* SpawnEffect483(const D3DXVECTOR3& position, int arg1);
CEffect* SpawnEffect487(const D3DXVECTOR3& position);
CEffect* SpawnEffect488(const D3DXVECTOR3& position);
CEffect* SpawnEffect489(const D3DXVECTOR3& position, int arg1);
CEffect* SpawnEffect492(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect493(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect494(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect495(const D3DXVECTOR3& position, float scale);
// The two colours are not side by side: the first stands before both scales and the second after
// them. Exchanging the colours, or the scales, gives a call that still compiles.
CEffect* SpawnEffect496(const D3DXVECTOR3& position, std::uint32_t colour1, float scale1, float scale2,
                        std::uint32_t colour2, int arg5);
CEffect* SpawnEffect498(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect499(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect500(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect503(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect505(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect506(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect509(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect510(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect511(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect512(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect514(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect515(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect517(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect518(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect520(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect521(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect523(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect524(const D3DXVECTOR3& position, float scale);
// The float of 534 to 536 is named a direction, not a scale. The types match those of the position
// and scale factories round them, so the compiler cannot tell the two uses apart.
CEffect* SpawnEffect534(const D3DXVECTOR3& position, float direction);
CEffect* SpawnEffect535(const D3DXVECTOR3& position, float direction);
CEffect* SpawnEffect536(const D3DXVECTOR3& position, float direction);
CEffect* SpawnEffect537(const D3DXVECTOR3& position);
CEffect* SpawnEffect538(const D3DXVECTOR3& position);
CEffect* SpawnEffect539(const D3DXVECTOR3& position);
CEffect* SpawnEffect563(const D3DXVECTOR3& position);
CEffect* SpawnEffect582(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect595(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect606(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect648(const D3DXVECTOR3& position, float scale, float value);
// The last parameter is an int, where 648 just above has a float. The same call compiles for both,
// but a value of 0.75 would reach this one as 0.
CEffect* SpawnEffect649(const D3DXVECTOR3& position, float scale, int arg2);
CEffect* SpawnEffect651(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect659(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect660(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect663(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect664(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect668(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect669(const D3DXVECTOR3& position, float scale, float value);
CEffect* SpawnEffect670(const D3DXVECTOR3& position, int kind, float scale);
CEffect* SpawnEffect679(const D3DXVECTOR3& position, float scale);
CEffect* SpawnEffect680(const D3DXVECTOR3& position, float scale);
// Holds the kind, the scale and one more float in that order; 670 has the same start without the
// last float.
CEffect* SpawnEffect681(const D3DXVECTOR3& position, int kind, float scale, float value);
// The one Spawn function here without an id in its name. Its second argument is a bool, so a
// nonzero number or a non-null pointer passed there becomes true.
CEffect* SpawnLightningRun(const EffectCommand& command, bool arg1);

namespace efEffect {

// The two scales come before the position, unlike in the Spawn functions above. The result is a
// plain CEffect pointer, so a caller can use it without the definition of the class.
CEffect* NewCHeal(float scale1, float scale2, const D3DXVECTOR3& position, std::uint32_t colour, int arg4, int arg5);
// Here the position comes last, after a float and an int. Those two convert into each other, so
// swapping them compiles and cuts the fraction off the float.
CEffect* NewCTornado(float arg0, int arg1, const D3DXVECTOR3& position);

}  // namespace efEffect
