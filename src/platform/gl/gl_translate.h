// Direct3D 9 state values and formats in OpenGL terms: one free function per kind of value (blend
// factors and operations, comparisons, stencil operations, texture addressing and filtering,
// primitive types, cull and fill modes, texel formats). Pure tables: nothing here talks to GL.
#pragma once

#include <GL/glcorearb.h>

#include "platform/d3d9/d3d9_constants.h"

namespace gl {

// How a Direct3D format's texels are stored and uploaded in GL, and the swizzle that makes GL
// sample what Direct3D samples (alpha 1 for X formats, A8 as black with alpha, luminance as grey).
// A8 is stored in four channels, so that a draw into an A8 target stores and blends its alpha as
// Direct3D does; its one byte a texel is uploaded widened to (0, 0, 0, byte) (`alpha_bytes`).
struct TexelFormat {
  GLint internal;
  GLenum format;
  GLenum type;
  GLint swizzle[4];
  bool alpha_bytes;
};

TexelFormat TexelFormatOf(D3DFORMAT format);
// Whether the format stores alpha (a target without alpha reads back and blends as alpha 1).
bool FormatHasAlpha(D3DFORMAT format);
// Whether the format stores colour (a draw into an A8 target writes its alpha alone).
bool FormatHasColour(D3DFORMAT format);

GLenum BlendFactorOf(DWORD blend);        // D3DBLEND_*
GLenum BlendEquationOf(DWORD op);         // D3DBLENDOP_*
GLenum CompareFuncOf(DWORD func);         // D3DCMP_*
GLenum StencilOpOf(DWORD op);             // D3DSTENCILOP_*
GLint AddressModeOf(DWORD address);       // D3DTADDRESS_*
GLint MagFilterOf(DWORD filter);          // D3DTEXF_* of D3DSAMP_MAGFILTER
GLint MinFilterOf(DWORD min, DWORD mip);  // D3DSAMP_MINFILTER and D3DSAMP_MIPFILTER together
GLenum PolygonModeOf(DWORD fill);         // D3DFILL_*

// The GL primitive a draw is sent as: strips and fans are sent as lists, so only points, lines and
// triangles remain.
GLenum PrimitiveModeOf(D3DPRIMITIVETYPE type);

// The face GL culls for a D3DCULL_* mode other than none. Rows run top-down in the targets, so a
// triangle clockwise on screen is counter-clockwise to GL.
GLenum CullFaceOf(DWORD cull);

}  // namespace gl
