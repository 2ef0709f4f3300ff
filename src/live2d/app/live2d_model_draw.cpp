// How a CLive2DModel is placed, drawn and asked for the screen rectangle of a hit area: a 2D
// placement in back-buffer pixels on top of the model matrix; drawing through the shared offscreen
// target, put on the screen as one quad carrying the model's alpha.
#include <algorithm>
#include <array>
#include <cstring>

#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/app/live2d_model.h"
#include "live2d/framework/l2d_model_matrix.h"
#include "live2d/framework/l2d_view_matrix.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/settings/model_setting_json.h"
#include "platform/d3dx9_math.h"

namespace {

// The draw matrix of the latest ComputeDrawMatrix, shared by every model.
float draw_matrix[16];

// The saver's arrays take their size from these two lists and its loops run over them, so a state
// added here is saved and restored with no other change.
constexpr std::array<D3DSAMPLERSTATETYPE, 4> kSavedSamplerStates = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER,
                                                                    D3DSAMP_MIPFILTER, D3DSAMP_MAXANISOTROPY};
constexpr std::array<D3DRENDERSTATETYPE, 6> kSavedRenderStates = {D3DRS_SEPARATEALPHABLENDENABLE,
                                                                  D3DRS_SRCBLENDALPHA,
                                                                  D3DRS_DESTBLENDALPHA,
                                                                  D3DRS_SRCBLEND,
                                                                  D3DRS_DESTBLEND,
                                                                  D3DRS_CULLMODE};

// The sampler states of samplers 0 and 1 and the blend and cull states a model's drawing changes,
// put back when it ends.
class saved_states_t {
 public:
  // Reads the current values at construction, so it has to be created before the first state
  // change it should undo.
  explicit saved_states_t(IDirect3DDevice9* device) : device_(device) {
    for (DWORD s = 0; s < 2; ++s)
      for (std::size_t i = 0; i < kSavedSamplerStates.size(); ++i)
        device_->GetSamplerState(s, kSavedSamplerStates[i], &samplers_[s][i]);
    for (std::size_t i = 0; i < kSavedRenderStates.size(); ++i)
      device_->GetRenderState(kSavedRenderStates[i], &states_[i]);
  }
  // Runs when Draw's scope ends, after the last quad or mesh has been issued with the changed
  // states.
  ~saved_states_t() {
    for (DWORD s = 0; s < 2; ++s)
      for (std::size_t i = 0; i < kSavedSamplerStates.size(); ++i)
        device_->SetSamplerState(s, kSavedSamplerStates[i], samplers_[s][i]);
    for (std::size_t i = 0; i < kSavedRenderStates.size(); ++i)
      device_->SetRenderState(kSavedRenderStates[i], states_[i]);
  }
  // A copy would write the same saved values back a second time, at the end of its own scope.
  saved_states_t(const saved_states_t&) = delete;
  saved_states_t& operator=(const saved_states_t&) = delete;

 private:
  // Borrowed without a reference; the device has to outlive this object.
  IDirect3DDevice9* device_;
  DWORD samplers_[2][kSavedSamplerStates.size()]{};
  DWORD states_[kSavedRenderStates.size()]{};
};

}  // namespace

// Returns the shared buffer, so the result holds until the next call for any model; copy it to
// keep it longer. Null when the model matrix, application, manager or view is not there, or the
// back buffer has no size.
const float* CLive2DModel::ComputeDrawMatrix() {
  const D3DApplication* app = D3DApplication::Instance();
  const Live2DManager* manager = Live2DManager::Instance();
  if (!model_matrix_ || !app || !manager || !manager->view_matrix) return nullptr;
  const auto w = static_cast<float>(app->back_buffer_width);
  const auto h = static_cast<float>(app->back_buffer_height);
  if (w <= 0 || h <= 0) return nullptr;
  // The view's full width and height in view units. The height is negative because pixel y grows
  // downward and view y upward: with screen_bottom at 1, y = 0 gives (0 − 0.5) × −2 = 1, the top
  // edge.
  const float sx = 2 * std::abs(manager->view_matrix->screen_right);
  const float sy = -2 * std::abs(manager->view_matrix->screen_bottom);
  // The mult calls below change the model matrix in place. Without this copy, put back before
  // returning, the placement would pile up with each call.
  float kept[16];
  std::memcpy(kept, model_matrix_->get_array(), sizeof kept);
  // The order matters: the origin point is moved to zero first, so scaling and rotation turn about
  // it, and the last translation carries it to (x, y).
  model_matrix_->multTranslate(-origin_x / w * sx, -origin_y / h * sy);
  model_matrix_->multScale(scale_x, scale_y);
  model_matrix_->multRotate(rotation);
  model_matrix_->multTranslate((x / w - 0.5f) * sx, (y / h - 0.5f) * sy);
  std::memcpy(draw_matrix, model_matrix_->get_array(), sizeof draw_matrix);
  model_matrix_->setMatrix(kept);
  return draw_matrix;
}

void CLive2DModel::Draw() {
  const D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  // An alpha of exactly 0 skips the drawing; a negative one goes on and is clamped below.
  if (!model_ || updating_ || !initialized_ || alpha_ == 0 || !device) return;
  const saved_states_t saved(device);
  D3DMATRIX world{};
  const float* matrix = ComputeDrawMatrix();
  if (matrix) {
    // The saver does not cover transforms, so the world matrix is kept here and set again at the
    // end, in both cases only when there is a draw matrix.
    device->GetTransform(D3DTS_WORLD, &world);
    device->MultiplyTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(matrix));
  }
  // Overlapping meshes are first composed at full strength and then faded as one picture; fading
  // them one by one would let the covered ones show through.
  D3DTexture* offscreen = live2d_render_targets_failed() ? nullptr : live2d_offscreen_texture();
  if (offscreen) {
    live2d_begin_offscreen();
    model_->draw();
    live2d_end_offscreen();
    // Drawing the meshes may leave other blend modes set, so the quad chooses plain alpha blending
    // itself. The saver restores these three states afterwards.
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const QuadRect dest{0, 0, static_cast<float>(offscreen->width), static_cast<float>(offscreen->height)};
    // The alpha is tweened by scripts and may overshoot: it is held to 0–1 before it becomes a byte.
    const float alpha = alpha_ > 0 ? std::min(alpha_, 1.0f) : 0.0f;
    // 0.5 gives 127 and the colour 0x7FFFFFFF. Unclamped, 1.1 would give 280, whose top bit is
    // lost in the shift, leaving a faint 24.
    const auto a = static_cast<D3DCOLOR>(static_cast<int>(alpha * 255));
    D3DTexture::DrawQuad(offscreen, &dest, nullptr, (a << 24) | 0x00FFFFFFu, 0);
  } else {
    model_->draw();
  }
  if (matrix) device->SetTransform(D3DTS_WORLD, &world);
}

// The four outputs are written only on success. A model that is even slightly transparent reports
// no hit areas, and of several areas with one name the first counts.
bool CLive2DModel::GetHitAreaRect(const char* name, float* left, float* top, float* right, float* bottom) {
  if (alpha_ < 1 || !settings_ || !name) return false;
  int area = -1;
  for (int i = 0; i < settings_->hit_area_count() && area < 0; ++i)
    if (settings_->hit_area_name(i) == name) area = i;
  if (area < 0) return false;
  float l = 0, t = 0, r = 0, b = 0;
  // The class name is needed: this class overrides getHitAreaRect to call GetHitAreaRect, so an
  // unqualified call would recurse without end.
  if (!L2DBaseModel::getHitAreaRect(settings_->hit_area_id(area).c_str(), &l, &t, &r, &b)) return false;
  const D3DApplication* app = D3DApplication::Instance();
  const float* matrix = ComputeDrawMatrix();
  if (!matrix || !app) return false;
  D3DXMATRIX world(matrix), stretch;
  // Stretches y by 16/9 after the draw matrix, so a y of 0.5625 becomes 1, which the projection
  // puts at the viewport's top. The null view and projection count as identity.
  D3DXMatrixScaling(&stretch, 1, 1.7777778f, 1);
  D3DXMatrixMultiply(&world, &world, &stretch);
  D3DXVECTOR3 top_left(l, t, 0), bottom_right(r, b, 0), p1, p2;
  D3DXVec3Project(&p1, &top_left, &app->viewport, nullptr, nullptr, &world);
  D3DXVec3Project(&p2, &bottom_right, &app->viewport, nullptr, nullptr, &world);
  const auto s = static_cast<float>(ScreenScale);
  // The settings move the rectangle's centre and scale it about that centre: edges 100 and 200
  // with offset 10, scale 1.5 and a ScreenScale of 1 give centre 160, half width 75 and edges 85
  // and 235.
  const float centre_x = (p1.x + p2.x) / 2 + settings_->hit_area_offset_x(area) * s;
  const float half_width = (p2.x - p1.x) / 2 * settings_->hit_area_scale_x(area);
  const float centre_y = (p1.y + p2.y) / 2 + settings_->hit_area_offset_y(area) * s;
  const float half_height = (p2.y - p1.y) / 2 * settings_->hit_area_scale_y(area);
  *left = centre_x - half_width;
  *right = centre_x + half_width;
  *top = centre_y - half_height;
  *bottom = centre_y + half_height;
  return true;
}
