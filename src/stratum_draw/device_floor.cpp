// The floor's drawing aids on the device.
#include "stratum_draw/device_floor.h"

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/line/d3dx_line.h"
#include "device/texture/file_texture.h"

namespace sorvane::stratum {

namespace {

constexpr int kBitmapKind = 18;

// A line primitive's ID3DXLine, smoothed.
class device_line_object_t : public device_line_t {
 public:
  // Takes over the caller's reference, which the destructor releases; a copy would release it a
  // second time, hence the deleted copy operations. The pointer is used at once and must not be
  // null.
  explicit device_line_object_t(ID3DXLine* line) : line_(line) { line_->SetAntialias(TRUE); }
  ~device_line_object_t() override { line_->Release(); }
  device_line_object_t(const device_line_object_t&) = delete;
  device_line_object_t& operator=(const device_line_object_t&) = delete;

  void set_width(float width) override { line_->SetWidth(width); }
  float width() const override { return line_->GetWidth(); }
  void begin() override { line_->Begin(); }
  void draw_transform(std::span<const D3DXVECTOR3> points, const D3DXMATRIX& transform, D3DCOLOR colour) override {
    line_->DrawTransform(points.data(), static_cast<DWORD>(points.size()), &transform, colour);
  }
  void end() override { line_->End(); }
  // ID3DXLine keeps device resources of its own: they must be let go before the device is reset
  // and taken up again afterwards, or the reset fails.
  void on_lost_device() override { line_->OnLostDevice(); }
  void on_reset_device() override { line_->OnResetDevice(); }

 private:
  ID3DXLine* line_;
};

// The frame's picture.
class file_picture_t : public device_texture_t {
 public:
  explicit file_picture_t(std::string path) : file(std::make_shared<graphic::file_texture_t>(std::move(path))) {}
  std::shared_ptr<graphic::file_texture_t> file;
};

}  // namespace

DWORD device_floor_t::render_state(D3DRENDERSTATETYPE state) {
  // Stays 0 when there is no current device, so the caller still gets a defined value.
  DWORD value = 0;
  if (IDirect3DDevice9* d = graphic::current_device()) d->GetRenderState(state, &value);
  return value;
}

void device_floor_t::set_render_state(D3DRENDERSTATETYPE state, DWORD value) {
  if (IDirect3DDevice9* d = graphic::current_device()) d->SetRenderState(state, value);
}

DWORD device_floor_t::fvf() {
  DWORD value = 0;
  if (IDirect3DDevice9* d = graphic::current_device()) d->GetFVF(&value);
  return value;
}

void device_floor_t::set_fvf(DWORD value) {
  if (IDirect3DDevice9* d = graphic::current_device()) d->SetFVF(value);
}

// The scope object stays on the stack until pop_texture destroys it, so each push needs its own
// pop.
void device_floor_t::push_texture(DWORD stage, const device_texture_t* texture) {
  const auto* picture = dynamic_cast<const file_picture_t*>(texture);
  if (picture) {
    textures_.push_back(std::make_unique<graphic::texture_scope_t>(picture->file, stage));
  } else {
    // The cast gives null for a null texture and for one that is not a file_picture_t. A scope is
    // pushed even then, which keeps pushes and pops in step.
    textures_.push_back(std::make_unique<graphic::texture_scope_t>(nullptr, stage));
  }
}

// The stage plays no part: the scope pushed last ends first. After pushes for stages 0 and 1, the
// first pop ends the scope of stage 1, whichever stage it names. With nothing pushed, the call
// does nothing.
void device_floor_t::pop_texture(DWORD /*stage*/) {
  if (!textures_.empty()) textures_.pop_back();
}

// Filters have a stack apart from the textures, so a filter pop can never end a texture scope.
void device_floor_t::push_filter(DWORD filter) {
  filters_.push_back(std::make_unique<graphic::filter_scope_t>(filter));
}

void device_floor_t::pop_filter() {
  if (!filters_.empty()) filters_.pop_back();
}

void device_floor_t::draw_indexed_triangles(UINT vertex_count, UINT triangle_count, const void* indices,
                                            D3DFORMAT index_format, const void* vertices, UINT stride) {
  // The vertices and indices are read from the caller's memory during the call, three indices to a
  // triangle: a quad takes 4 vertices, 2 triangles and 6 indices. Direct3D leaves stream 0 and the
  // index buffer unset afterwards, so a later draw from buffers must set them again.
  if (IDirect3DDevice9* d = graphic::current_device()) {
    d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertex_count, triangle_count, indices, index_format, vertices,
                              stride);
  }
}

std::unique_ptr<device_line_t> device_floor_t::create_line() {
  ID3DXLine* line = nullptr;
  // The wrapper uses its line in the constructor, so a failed creation has to end here; callers
  // get null and must check for it.
  if (FAILED(D3DXCreateLine(graphic::current_device(), &line)) || !line) return nullptr;
  return std::make_unique<device_line_object_t>(line);
}

std::shared_ptr<device_texture_t> device_floor_t::bitmap_texture(const std::string& name) {
  // The name goes in as an argument, not as the format, so a percent sign in it is taken
  // literally.
  return std::make_shared<file_picture_t>(MakeFilePath(kBitmapKind, "%s", name.c_str()));
}

void device_floor_t::add_reset_listener(device_reset_callback_t callback, void* user) {
  // Without an application the request is dropped, not kept for later, so the listener must be
  // added once the application exists.
  if (D3DApplication* app = D3DApplication::Instance()) app->AddDeviceResetListener(callback, user);
}

void device_floor_t::remove_reset_listener(device_reset_callback_t callback, void* user) {
  if (D3DApplication* app = D3DApplication::Instance()) app->RemoveDeviceResetListener(callback, user);
}

RECT device_floor_t::client_rect() { return GameRect; }

double device_floor_t::display_scale() { return ScreenScale; }

}  // namespace sorvane::stratum
