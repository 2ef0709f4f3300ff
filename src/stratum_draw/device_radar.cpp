// The radar's textures on the device.
#include "stratum_draw/device_radar.h"

#include <vector>

#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "stratum/rogue_map.h"

namespace sorvane::stratum {

namespace {

// An empty A4R4G4B4 texture of one level in the default pool, or none.
D3DTextureRef make_texture(int width, int height) {
  D3DTexture* made = nullptr;
  // The sizes are checked before the casts, as a negative one would turn into a huge unsigned
  // size: -1 becomes 4294967295.
  if (width <= 0 || height <= 0 ||
      FAILED(CreateEmptyTexture(&made, static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A4R4G4B4,
                                D3DPOOL_DEFAULT))) {
    return {};
  }
  return D3DTextureRef::Adopt(made);
}

}  // namespace

// The application is kept so that the destructor leaves the same one it joined. The listener holds
// a bare pointer to this object, so it must be removed before the object goes.
device_radar_t::device_radar_t() : application_(D3DApplication::Instance()) {
  if (application_) application_->AddDeviceResetListener(&device_reset, this);
}

device_radar_t::~device_radar_t() {
  if (application_) application_->RemoveDeviceResetListener(&device_reset, this);
}

void device_radar_t::device_reset(int phase, BOOL /*ok*/, void* user) {
  auto* self = static_cast<device_radar_t*>(user);
  // An attached map handles both phases itself, told false for phase 0 and true for the others.
  // With no map there are no flags to rebuild from, so the textures are only dropped in phase 0;
  // default-pool textures still alive would make the device reset fail.
  if (self->map_) {
    self->map_->DeviceCallback(phase != 0);
  } else if (phase == 0) {
    self->release();
  }
}

void device_radar_t::release() {
  radar_.reset();
  open_map_.reset();
}

bool device_radar_t::create_radar(int width, int height, std::span<const std::uint32_t> picture) {
  radar_ = make_texture(width, height);
  if (!radar_) return false;
  radar_->ColorFill(nullptr, 0);
  // The picture is used only when it has exactly one value for each pixel, 2048 for 64 by 32. With
  // any other size, an empty picture included, the radar stays blank and the call still succeeds.
  if (picture.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return true;
  std::vector<std::uint8_t> rgba(picture.size() * 4);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // Reorders each packed value into the bytes red, green, blue, alpha: 0x80FF4020 becomes FF,
    // 40, 20, 80.
    const std::uint32_t argb = picture[i];
    rgba[i * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb);
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
  }
  WriteTextureRGBA(radar_->texture.get(), RECT{0, 0, width, height}, rgba.data(), static_cast<UINT>(width) * 4);
  return true;
}

bool device_radar_t::create_open_map(int width, int height) {
  open_map_ = make_texture(width, height);
  if (!open_map_) return false;
  // The mask starts at zero in colour and alpha, and multiplying by it hides the whole radar until
  // fill_open_map fills parts of it.
  open_map_->ColorFill(nullptr, 0);
  return true;
}

void device_radar_t::name_and_backup(bool with_open_map) {
  if (radar_) {
    SetD3DObjectName(radar_.get(), "RadarMap");
    radar_->Backup();
  }
  if (with_open_map && open_map_) {
    SetD3DObjectName(open_map_.get(), "OpenMap");
    open_map_->Backup();
  }
}

void device_radar_t::fill_open_map(const RECT* rect, D3DCOLOR colour) {
  if (open_map_) open_map_->ColorFill(rect, colour);
}

void device_radar_t::draw_radar(const radar_rect_t& dest, D3DCOLOR colour) {
  D3DApplication* app = D3DApplication::Instance();
  if (!radar_ || !app || !app->device) return;
  IDirect3DDevice9* device = app->device;
  if (open_map_) {
    device->SetTexture(1, open_map_->texture.get());
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Stage 1 reads the same texture coordinates as stage 0, so a point of the mask falls on the
    // same relative place of the picture even when the two textures differ in size.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  }
  const QuadRect quad{dest.left, dest.top, dest.right, dest.bottom};
  D3DTexture::DrawQuad(radar_.get(), &quad, nullptr, colour);
  // Stage 1 is switched off again, or later draws would be multiplied by the mask as well.
  // Unbinding the texture also matters for a reset: the device holds a reference to a bound
  // texture, which would keep it alive after release.
  if (open_map_) {
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    D3D_SetTexture(1, nullptr);  // logs "D3D_SetTexture: <error>" when it fails
  }
}

RECT device_radar_t::client_rect() const { return GameRect; }

double device_radar_t::display_scale() const { return ScreenScale; }

}  // namespace sorvane::stratum
