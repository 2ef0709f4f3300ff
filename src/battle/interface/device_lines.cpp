/*
 * Owns a set of D3DX lines from construction to destruction and passes the device's lost and
 * restored phases on to them through a static listener.
 */
#include "battle/interface/device_lines.h"

#include "device/d3d/d3d_application.h"
#include "device/d3d/graphic_scopes.h"
#include "device/line/d3dx_line.h"

namespace sorvane::Interface {

device_lines_t::device_lines_t(std::initializer_list<float> widths) {
  IDirect3DDevice9* device = graphic::current_device();
  for (const float width : widths) {
    ID3DXLine* line = nullptr;
    if (device && SUCCEEDED(D3DXCreateLine(device, &line)) && line) {
      line->SetAntialias(TRUE);
      line->SetWidth(width);
    }
    // A failed line is stored as null as well, so that an index still matches its place in widths.
    lines_.push_back(line);
  }
  if (D3DApplication* app = D3DApplication::Instance()) app->AddDeviceResetListener(&reset_listener, this);
}

device_lines_t::~device_lines_t() {
  // The listener holds a raw pointer to this object, so it is removed before the lines are
  // released.
  if (D3DApplication* app = D3DApplication::Instance()) app->RemoveDeviceResetListener(&reset_listener, this);
  for (ID3DXLine* line : lines_)
    if (line) line->Release();
}

void device_lines_t::on_device_reset(bool restored) {
  for (ID3DXLine* line : lines_) {
    if (!line) continue;
    if (restored)
      line->OnResetDevice();
    else
      line->OnLostDevice();
  }
}

void device_lines_t::reset_listener(int phase, BOOL /*ok*/, void* user) {
  static_cast<device_lines_t*>(user)->on_device_reset(phase != 0);
}

}  // namespace sorvane::Interface
