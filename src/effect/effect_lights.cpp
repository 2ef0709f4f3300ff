/*
 * Gives effect lights their hardware slots and sends their data to the device. The restore pass
 * walks the shared list: a light without an index asks for a free one, a light that has one is
 * sent again, and failure sets it back to -1 so that the next pass searches afresh.
 */
#include "effect/effect_lights.h"

#include <algorithm>
#include <cfloat>

#include "device/d3d/d3d_application.h"

namespace {

IDirect3DDevice9* light_device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

}  // namespace

void efEffect::CLight::Disable() {
  // Leaves the light in the list, so a later restore may give it a new index.
  if (index == -1) return;
  if (IDirect3DDevice9* d = light_device()) d->LightEnable(static_cast<DWORD>(index), FALSE);
  index = -1;
}

std::vector<efEffect::CLight*>& effect_lights() {
  static std::vector<efEffect::CLight*> lights;
  return lights;
}

HRESULT AllocEffectLight(int* index, const D3DLIGHT9* light) {
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* d = light_device();
  if (!d) return D3DERR_INVALIDCALL;
  const int count = static_cast<int>(app->max_active_lights);
  int i = 1;
  for (; i < count; ++i) {
    BOOL on = FALSE;
    const HRESULT hr = d->GetLightEnable(static_cast<DWORD>(i), &on);
    // D3D9 answers D3DERR_INVALIDCALL for an index that was never set, so that answer counts as
    // free. With max_active_lights 8 the search covers 1 to 7.
    if (hr == D3DERR_INVALIDCALL || (SUCCEEDED(hr) && !on)) break;
  }
  *index = i;
  if (i >= count) return D3DERR_INVALIDCALL;
  if (!light) return d->LightEnable(static_cast<DWORD>(i), FALSE);
  HRESULT hr = d->SetLight(static_cast<DWORD>(i), light);
  if (SUCCEEDED(hr)) hr = d->LightEnable(static_cast<DWORD>(i), TRUE);
  return hr;
}

bool SetEffectLightRange(D3DLIGHT9* light, float range, float factor) {
  if (light->Type == D3DLIGHT_DIRECTIONAL) return false;
  // Handled apart because the formula below divides by the square of the range.
  if (range == 0.0f) {
    light->Range = 0.0f;
    light->Attenuation0 = light->Attenuation1 = light->Attenuation2 = FLT_MAX;
    return true;
  }
  light->Range = range * 9.86960506f;
  light->Attenuation0 = 1.0f;
  // Range 2 gives 6.283 / 4 = 1.571 here, and a Range of 19.74.
  light->Attenuation1 = 6.28318548f / (range * range);
  light->Attenuation2 = light->Attenuation1 * factor;
  return true;
}

void UnlinkEffectLight(const efEffect::CLight* light) {
  auto& lights = effect_lights();
  lights.erase(std::remove(lights.begin(), lights.end(), light), lights.end());
}

HRESULT sorvane::effect::restore_effect_lights() {
  HRESULT last = D3D_OK;
  IDirect3DDevice9* d = light_device();
  for (efEffect::CLight* light : effect_lights()) {
    if (light->index == -1) {
      int index = -1;
      last = AllocEffectLight(&index, &light->light);
      light->index = SUCCEEDED(last) ? index : -1;
      continue;
    }
    if (!d) {
      light->index = -1;
      last = D3DERR_INVALIDCALL;
      continue;
    }
    last = d->SetLight(static_cast<DWORD>(light->index), &light->light);
    if (SUCCEEDED(last)) last = d->LightEnable(static_cast<DWORD>(light->index), TRUE);
    if (FAILED(last)) light->index = -1;
  }
  return last;
}
