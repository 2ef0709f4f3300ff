/*
 * Keeps a camera pose in the inherited object fields and steps the shared field camera toward it
 * on each active update. TakeFieldCamera and RestoreView work the other way, copying a pose into
 * the object at once, the first from the field camera and the second from the copy SaveView made,
 * so SaveView has to come first.
 */
#include "field/camera_object.h"

#include <cmath>

#include "field/scene_field_define.h"

namespace tolvenn {

CCameraObj::CCameraObj() : CObject("tolvenn::CCameraObj") { body.kind = SObjectBody::kCamera; }

void CCameraObj::Update(double dt) {
  if (!(flags & object_flag::kUpdated)) return;
  SFieldDefine& define = FieldDefine();
  sorvane::graphic::raw_camera_t target;
  target.set_focus(pivot + look_offset_);
  // Yaw comes before pitch in the camera values, while angles keeps pitch in x and yaw in y.
  target.values[3] = angles.y;
  target.values[4] = angles.x;
  target.values[5] = scale.z;
  // The look-at speed fills three slots, one per coordinate, so four speeds become six; reading
  // them back takes slots 0, 3, 4 and 5.
  define.camera_speed = {colour.r, colour.r, colour.r, colour.g, colour.b, colour.a};
  define.StepCamera(target, speed * dt, sorvane::graphic::camera_time_step);
}

void CCameraObj::SaveView() {
  const SFieldDefine& define = FieldDefine();
  saved_camera_ = define.camera;
  saved_speeds_ = define.camera_speed;
}

void CCameraObj::RestoreView() {
  SetPivot(saved_camera_.focus());
  SetAngles(D3DXVECTOR3(saved_camera_.pitch(), saved_camera_.yaw(), 0.0f));
  SetDistance(saved_camera_.distance());
  SetSpeeds(saved_speeds_[0], saved_speeds_[3], saved_speeds_[4], saved_speeds_[5]);
}

void CCameraObj::SetFollowId(std::int32_t id) {
  // Grows the list only when it is empty, so ids after the first are kept.
  if (attached_ids.empty()) attached_ids.resize(1);
  attached_ids[0] = id;
}

std::int32_t CCameraObj::GetFollowId() { return attached_ids.empty() ? 0 : attached_ids[0]; }

void CCameraObj::LookFrom(const D3DXVECTOR3& point) {
  const D3DXVECTOR3 d = pivot - point;
  const float distance = D3DXVec3Length(&d);
  // The negated test also catches NaN, before the divisions below.
  if (!(distance > 0.0f)) return;
  SetDistance(distance);
  // With the pivot at the origin and the point at (0, 3, -4), d is (0, -3, 4) and the distance 5,
  // so pitch is asin(0.6), about 0.64, and yaw 0.
  SetAngles(D3DXVECTOR3(std::asin(-d.y / distance), std::atan2(d.x, d.z), 0.0f));
}

D3DXVECTOR3 CCameraObj::GetEye() {
  D3DXMATRIX back, pitch, yaw, move, m;
  D3DXMatrixTranslation(&back, 0.0f, 0.0f, -scale.z);
  D3DXMatrixRotationX(&pitch, angles.x);
  D3DXMatrixRotationY(&yaw, angles.y);
  D3DXMatrixTranslation(&move, pivot.x, pivot.y, pivot.z);
  // Row vectors apply the product left to right: step back, pitch, yaw, then move to the pivot.
  // Another order would swing the eye around the wrong centre.
  m = back * pitch * yaw * move;
  const D3DXVECTOR3 origin(0, 0, 0);
  D3DXVECTOR3 eye;
  D3DXVec3TransformCoord(&eye, &origin, &m);
  return eye;
}

void CCameraObj::TakeFieldCamera() {
  const SFieldDefine& define = FieldDefine();
  SetPivot(define.camera.focus());
  SetAngles(D3DXVECTOR3(define.camera.pitch(), define.camera.yaw(), 0.0f));
  SetDistance(define.camera.distance());
  SetSpeeds(define.camera_speed[0], define.camera_speed[3], define.camera_speed[4], define.camera_speed[5]);
}

std::shared_ptr<CCameraObj> CreateCamera() {
  auto camera = std::make_shared<CCameraObj>();
  AddObject(camera);
  return camera;
}

}  // namespace tolvenn
