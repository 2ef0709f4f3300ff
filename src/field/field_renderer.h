// The field renderer: DrawField draws one 3D field stage (a battle floor, a scene stage) into a
// render target — the water's reflection and under-water view first, then the background, the
// models and the glare — calling the field's draw hook between the stages. SetUpFieldTargets makes,
// resizes or releases the shared targets, textures, shadow map and material effect of the field
// render state from the definition, the field's flags, the device and the player's settings.
#pragma once

#include <cstdint>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "field/field_map.h"
#include "platform/d3d9/device.h"

class CFieldMap;
struct SFieldDefine;

// The sides of the field's targets for a screen and the settings "FieldReduce" and "ReflectLevel"
// (64-bit, so that a large setting gives a side no texture can have rather than a wrapped one).
struct field_target_sizes_t {
  std::int64_t base = 0;    // the smallest power of two of at least 256 and the screen's shorter side
  std::int64_t reduce = 1;  // 2 to the "FieldReduce", at least 1
  std::int64_t reflect = 0, under = 0, glare = 0, shadow = 0;
};
field_target_sizes_t FieldTargetSizes(UINT screen_width, UINT screen_height, int field_reduce, int reflect_level);

// One glare copy: where the glare target is drawn and in which grey.
struct glare_copy_t {
  QuadRect rect;
  D3DCOLOR colour;
};
// The most glare copies a frame draws. The copies are a list as long as the directions times the
// steps, which counts near the int range's end could neither number nor hold; more are drawn as
// fewer steps (and, beyond this many directions, fewer directions), with a log line.
inline constexpr std::int64_t kMaxGlareCopies = 4096;
// The directions and steps of the copies drawn for the counts given.
glare_counts_t DrawnGlareCounts(int directions, int steps);
// The glare copies over the rectangle: smeared along `directions` directions (two or more), or grown
// about the centre (fewer, a negative count too), `steps` steps each; each copy in the grey of its
// share of the intensity.
std::vector<glare_copy_t> GlareCopies(const RECT& rect, UINT screen_width, UINT screen_height, int directions,
                                      int steps, float length, float intensity);

// A channel value 0..1 as a byte: clamped, × 255, + 0.5, truncated.
std::uint32_t UnitToByte(float value);

// Brings the field's targets and resources in line with the definition, the flags, the device and
// the settings; every failure clears the field flag of its feature.
void SetUpFieldTargets(SFieldDefine* define, CFieldMap* map);

// Draws the field into `target` (null: the back buffer) within `rect` (null: the whole target) with
// the definition (null: no set-up, no background) and the map (null: the first map). The device's
// render target 0, viewport, transforms and the render, sampler and stage states the drawing changes
// are put back. Answers 0.
int DrawField(D3DTexture* target, SFieldDefine* define, const RECT* rect, CFieldMap* map);

// Sets the render states a frame's 2D drawing expects once the field is done: blending on, alpha
// test, fog, lighting, specular and depth off.
void SetTwoDStatesAfterField(IDirect3DDevice9* d);
