// The shaped backgrounds behind a field model: screen-space quads whose texture coordinates follow the
// camera, so that the background image wraps round the viewer as a pipe or a sphere, or lies as a
// ground plane out to the horizon (the landscape, fogged toward its far edge).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class D3DTexture;
struct SFieldDefine;

// A pre-transformed vertex of the pipe and the sphere (28 bytes).
struct field_screen_vertex_t {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
inline constexpr DWORD kFieldScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A pre-transformed vertex of the landscape (32 bytes): the specular alpha carries the fog factor.
struct field_fog_vertex_t {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
  float u, v;
};
inline constexpr DWORD kFieldFogFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// The fog settings a vertex fog factor is worked out from.
struct field_fog_t {
  DWORD mode = D3DFOG_NONE;
  float start = 0, end = 1, density = 1;
};
// The device's fog settings now: the vertex mode when it has one, else the table mode.
field_fog_t DeviceFog(IDirect3DDevice9* device);

// `colour` with the fog factor at `depth` in its alpha byte (255 unfogged, 0 wholly fogged); the
// colour unchanged for a mode without fog. A linear range under 10⁻⁶ counts as 10⁻⁶ with its sign.
D3DCOLOR FogFactorColour(const field_fog_t& fog, float depth, D3DCOLOR colour);

// The quads in strip order (top left, top right, bottom left, bottom right) for the rectangle, the
// texture and the camera of the device layer; the landscape's is empty when nothing of it shows.
std::array<field_screen_vertex_t, 4> BackgroundPipeQuad(const RECT& rect, const D3DTexture& texture, D3DCOLOR colour,
                                                        const SFieldDefine& define);
std::array<field_screen_vertex_t, 4> BackgroundSphereQuad(const RECT& rect, const D3DTexture& texture, D3DCOLOR colour,
                                                          const SFieldDefine& define);
std::optional<std::array<field_fog_vertex_t, 4>> BackgroundLandscapeQuad(const RECT& rect, const D3DTexture& texture,
                                                                         D3DCOLOR colour, const SFieldDefine& define,
                                                                         const field_fog_t& fog);

// Draw the quads above.
void DrawBackgroundPipe(const RECT& rect, D3DTexture* texture, D3DCOLOR colour, const SFieldDefine& define);
void DrawBackgroundSphere(const RECT& rect, D3DTexture* texture, D3DCOLOR colour, const SFieldDefine& define);
// 0 when nothing of the landscape is visible, else 1.
int DrawBackgroundLandscape(const RECT& rect, D3DTexture* texture, D3DCOLOR colour, const SFieldDefine& define);
