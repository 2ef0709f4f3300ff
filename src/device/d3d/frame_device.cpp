/*
 * Lets the frame code drive the current drawing device through the shell's slot. Each call looks
 * the device up anew and keeps no pointer; without a device, Ready and BeginScene return false,
 * and clearing, ending the scene and presenting do nothing.
 */
#include "device/d3d/frame_device.h"

#include "app/shell/frame.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"

namespace {

IDirect3DDevice9* device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

class d3d_frame_device_t final : public shell::FrameDevice {
 public:
  bool Ready() override {
    D3DApplication* app = D3DApplication::Instance();
    return app && app->CheckDevice();
  }
  void PollInput() override { DIApplication::Instance().Poll(); }
  bool BeginScene() override { return device() && SUCCEEDED(device()->BeginScene()); }
  void ClearBlack() override {
    if (IDirect3DDevice9* d = device())
      d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
  }
  void EndScene() override {
    if (IDirect3DDevice9* d = device()) d->EndScene();
  }
  void Present() override {
    if (IDirect3DDevice9* d = device()) d->Present(nullptr, nullptr, nullptr, nullptr);
  }
};

}  // namespace

void StartFrameDevice() {
  // Static, so the pointer given to the slot stays valid after this returns; starting again hands
  // over the same object.
  static d3d_frame_device_t frame_device;
  shell::FrameDeviceSlot().Use(&frame_device);
}

void StopFrameDevice() { shell::FrameDeviceSlot().Use(nullptr); }
