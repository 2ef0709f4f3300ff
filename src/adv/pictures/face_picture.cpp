/*
 * Loads a face picture into a plane of the current page record and hands the plane an update
 * callback. CmdFace() fixes the side, the size and the bottom edge; FaceFade() then recomputes
 * alpha and position from the window's fade ratio. The two share a small static entry per record,
 * which carries the record's index and the bottom edge to the callback.
 */
#include "adv/pictures/face_picture.h"

#include <array>
#include <string>

#include "adv/message/message_sizes.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/pictures/picture_path.h"
#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"
#include "app/shell/screen_geometry.h"
#include "device/plane/d3d_plane.h"

namespace {

// What the fade of a record's face needs: the record and where its window's bottom lies.
struct face_fade_t {
  int record = 0;
  float bottom = 0.0f;
};
// The entries are static because planes keep pointers to them as callback data, beyond the end of
// CmdFace().
std::array<face_fade_t, kPageRecordCount>& FaceFades() {
  static std::array<face_fade_t, kPageRecordCount> fades;
  return fades;
}

}  // namespace

void CmdFace(const char* name) {
  PageRecord& r = CurrentPage();
  // The old face goes before anything can fail, so an unknown name or a failed load leaves the
  // window without a face. The backlog is told only after a successful load.
  r.facePlane.reset();
  if (!name || name[0] == '*') return;
  const std::string path = PicturePath("face", name);
  if (path.empty()) return;
  const bool right = GetSystemFlag(kFlagFaceRight);
  D3DPlaneRef plane = D3DPlaneRef::Adopt(new D3DPlane());
  if (FAILED(plane->LoadTexture(path.c_str(), right ? D3DPlane::kLoadMirrored : 0))) return;
  const auto s = static_cast<float>(ScreenScale);
  plane->scale_x = plane->scale_y = s;
  plane->filter = ScreenScale == 1.0 ? 1 : 2;
  r.faceRight = right ? 1 : 0;
  const auto w = static_cast<float>(plane->width), h = static_cast<float>(plane->height);
  // The pivot is the picture's lower corner on its own side, so x and y below place that corner at
  // the edge of the game rectangle.
  plane->pivot_x = right ? w : 0.0f;
  plane->pivot_y = h;
  plane->x = static_cast<float>(right ? GameRect.right : GameRect.left);
  const int record = CurrentPageRecord & 1;
  float bottom = static_cast<float>(GameRect.bottom);
  if (record == 1) {
    const MessageSizes sz = CurrentMessageSizes();
    // Bottom of the upper window, from the message sizes: with top 0, M 20 and L 30 it is 80 + 10
    // - 15 + 90 = 165.
    bottom = static_cast<float>(GameRect.top + 4 * sz.M + sz.M / 2 - sz.L / 2 + 3 * sz.L);
  }
  plane->y = bottom;
  face_fade_t& fade = FaceFades()[static_cast<std::size_t>(record)];
  fade = face_fade_t{record, bottom};
  plane->update = &FaceFade;
  plane->update_data = &fade;
  plane->changed |= D3DPlane::kChangedPosition;
  r.facePlane = std::move(plane);
  // The page's backlog entry keeps the face shown beside it.
  ScenarioServices().backlog->SetFace(name);
}

HRESULT FaceFade(D3DPlane* plane, void* user) {
  const auto* fade = static_cast<const face_fade_t*>(user);
  const PageRecord& r = PageRecords()[static_cast<std::size_t>(fade->record)];
  const double ratio = MessageFadeRatio(fade->record);
  // Ratio 0 is a fully shown face at its edge, ratio 1 an invisible one moved out by its whole
  // scaled width. At 0.5 the alpha is 255 - 127 = 128, and a face 200 wide at scale 1 has moved
  // 100 pixels.
  plane->SetAlpha(static_cast<std::uint8_t>(255 - static_cast<int>(ratio * 255.0)));
  const auto e = static_cast<float>(plane->width * ratio * ScreenScale);
  plane->x = r.faceRight ? static_cast<float>(GameRect.right) + e : static_cast<float>(GameRect.left) - e;
  plane->y = fade->bottom;
  plane->changed |= D3DPlane::kChangedPosition;
  return S_OK;
}
