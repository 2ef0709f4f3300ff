// The planes the frame itself advances and draws on top of the scene (after the processes), in the
// order they were added. The list holds a reference on each plane.
#pragma once

#include <cstddef>

#include "device/plane/d3d_plane.h"

void AddFramePlane(D3DPlane* plane);
// True when the plane was listed (its reference is dropped).
bool RemoveFramePlane(D3DPlane* plane);
void ClearFramePlanes();
std::size_t FramePlaneCount();

// The frame's plane step: each listed plane's Update. A failing update logs
// "D3DPlane::Update: <error> "<name>"" ("no name" for a plane without one) and the others go on.
// `dt` is the frame step in seconds; the planes' callbacks read their own clocks.
void AdvancePlanes(double dt);
// Draws every listed plane with its own blend states.
void DrawPlanes();
