/*
 * Holds one process-wide list of counted plane references and runs the frame's update and draw
 * over it. Both passes walk a copy taken at their start, so a plane added during a pass waits for
 * the next one, and a plane removed during a pass is still visited and stays alive until the copy
 * goes.
 */
#include "device/plane/plane_list.h"

#include <algorithm>
#include <vector>

#include "core/log.h"

namespace {

std::vector<D3DPlaneRef>& Planes() {
  static std::vector<D3DPlaneRef> planes;
  return planes;
}

}  // namespace

void AddFramePlane(D3DPlane* plane) {
  if (plane) Planes().push_back(D3DPlaneRef::Share(plane));
}

bool RemoveFramePlane(D3DPlane* plane) {
  auto& planes = Planes();
  // A plane added twice is listed twice; only its first entry is dropped here.
  auto it = std::find_if(planes.begin(), planes.end(), [plane](const D3DPlaneRef& p) { return p.get() == plane; });
  if (it == planes.end()) return false;
  planes.erase(it);
  return true;
}

void ClearFramePlanes() { Planes().clear(); }

std::size_t FramePlaneCount() { return Planes().size(); }

void AdvancePlanes(double) {
  // A copy: an update may add or remove planes.
  const std::vector<D3DPlaneRef> planes = Planes();
  for (const D3DPlaneRef& p : planes) {
    const HRESULT hr = p->Update();
    if (FAILED(hr))
      DebugPrintf("%s: %s \"%s\"", "D3DPlane::Update", D3DErrorText(hr), p->name.empty() ? "no name" : p->name.c_str());
  }
}

void DrawPlanes() {
  const std::vector<D3DPlaneRef> planes = Planes();
  for (const D3DPlaneRef& p : planes) p->Draw(true);
}
