// tolvenn::CCameraObj: the camera of the 3D scene. It holds a look-at point (the pivot), yaw and
// pitch (the angles), a distance (scale z) and four easing speeds (the colour: look-at, yaw, pitch,
// distance), and every update eases the field camera of the scene's field definition toward itself.
// It can follow an object by id, keep the field camera aside and give it back.
#pragma once

#include <array>

#include "core/scene/camera.h"
#include "field/scene_object.h"

namespace tolvenn {

class CCameraObj : public CObject {
 public:
  CCameraObj();

  // Eases the field camera toward {look-at + look offset, yaw, pitch, distance} by speed × dt.
  void Update(double dt) override;
  // Keeps the field camera and its six speeds aside.
  void SaveView() override;
  // Takes back the look-at point, yaw, pitch, distance and the four speeds kept aside.
  void RestoreView() override;

  virtual void SetFollowId(std::int32_t id);
  // The id of the followed object; 0 when it follows none.
  virtual std::int32_t GetFollowId();
  virtual void LookFrom(float x, float y, float z) { LookFrom(D3DXVECTOR3(x, y, z)); }
  // Distance, pitch and yaw that put the eye at `point`; a point at the look-at point itself gives
  // no direction and leaves the camera as it is.
  virtual void LookFrom(const D3DXVECTOR3& point);
  virtual void SetLookAt(float x, float y, float z) { SetLookAt(D3DXVECTOR3(x, y, z)); }
  virtual void SetLookAt(const D3DXVECTOR3& v) { SetPivot(v); }
  virtual void SetDistance(float d) { SetScale(D3DXVECTOR3(scale.x, scale.y, d)); }
  virtual void SetSpeeds(float look_at, float yaw, float pitch, float distance) {
    SetSpeeds(std::array<float, 4>{look_at, yaw, pitch, distance});
  }
  virtual void SetSpeeds(const std::array<float, 4>& speeds) {
    SetColour(D3DXCOLOR(speeds[0], speeds[1], speeds[2], speeds[3]));
  }
  // The eye: `distance` behind the look-at point, raised by the pitch and turned by the yaw.
  virtual D3DXVECTOR3 GetEye();
  virtual D3DXVECTOR3* GetLookAt() { return GetPivot(); }
  virtual float* GetDistance() { return &scale.z; }
  virtual D3DXCOLOR* GetSpeeds() { return GetColour(); }
  virtual void SetLookOffset(float x, float y, float z) { SetLookOffset(D3DXVECTOR3(x, y, z)); }
  virtual void SetLookOffset(const D3DXVECTOR3& v) { look_offset_ = v; }
  virtual D3DXVECTOR3* GetLookOffset() { return &look_offset_; }
  // Becomes the field camera as it stands, with its speeds.
  virtual void TakeFieldCamera();

 private:
  sorvane::graphic::raw_camera_t saved_camera_;
  std::array<float, 6> saved_speeds_{};
  D3DXVECTOR3 look_offset_{0, 0, 0};
};

// A camera object appended to the object list.
std::shared_ptr<CCameraObj> CreateCamera();

}  // namespace tolvenn
