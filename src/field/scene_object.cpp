/*
 * Creates scene objects by kind and keeps them in one shared list of owning handles, which the
 * find, add and sweep functions all work on. An object enters the list only once its load has
 * succeeded, and a sweep drops the list's handle, so an object lives on while someone else holds
 * one.
 */
#include "field/scene_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log.h"
#include "field/model_object.h"
#include "field/sprite_object.h"

namespace tolvenn {

float WrapAngle(float value, float full) {
  // The added turns can land exactly on `full`, which the remainder then brings to 0: -400 with
  // 360 gains 720 and gives 320, while -360 gains 720 and gives 0.
  if (value < 0.0f) value += (1.0f - std::trunc(value / full)) * full;
  return std::fmod(value, full);
}

bool CObject::Load(const char*) {
  DebugPrintf("%s Loading.", class_name_);
  return true;
}

void CObject::GetExtent(D3DXVECTOR3* out) {
  *out = D3DXVECTOR3(body.radius * body.body_scale, body.height * body.body_scale + body.height_offset, 0.0f);
}

void CObject::SetDirection(int direction) {
  if (direction < 0 || direction > 7) return;  // only the eight directions have a yaw
  SetYaw(static_cast<float>(direction) * std::numbers::pi_v<float> / 4.0f);
}

int CObject::GetDirection() {
  const float degrees = WrapAngle(GetYaw() * 180.0f / std::numbers::pi_v<float>, 360.0f);
  // Half a step is added so that truncation rounds to the nearest direction; 350 gives 372.5 / 45,
  // so 8, which the modulo turns back into 0.
  return static_cast<int>((degrees + 22.5f) / 45.0f) % 8;
}

std::vector<ObjectHandle>& ObjectList() {
  static std::vector<ObjectHandle> list;
  return list;
}

ObjectHandle CreateObject(int kind, const char* path) {
  ObjectHandle object;
  if (kind == SObjectBody::kSprite)
    object = std::make_shared<CSpriteObj>();
  else if (kind == SObjectBody::kModel)
    object = std::make_shared<CModelObj>();
  else
    return nullptr;
  if (!object->Load(path)) return nullptr;
  if (auto* model = dynamic_cast<CModelObj*>(object.get())) model->FollowOwnClock();
  AddObject(object);
  return object;
}

void AddObject(const ObjectHandle& object) {
  auto& list = ObjectList();
  // The list grows by half its size, at least to the size needed.
  if (list.size() == list.capacity()) list.reserve(std::max(list.size() + 1, list.size() + list.size() / 2));
  list.push_back(object);
}

ObjectHandle FindObjectShared(const CObject* object) {
  for (const ObjectHandle& h : ObjectList())
    if (h.get() == object) return h;
  return nullptr;
}

ObjectHandle FindObjectById(std::int32_t id) {
  for (const ObjectHandle& h : ObjectList())
    if (h && h->id == id) return h;
  return nullptr;
}

int SweepDeadObjects() {
  auto& list = ObjectList();
  // Null handles are left in the list.
  const auto removed = std::erase_if(list, [](const ObjectHandle& h) { return h && (h->flags & object_flag::kDead); });
  return static_cast<int>(removed);
}

}  // namespace tolvenn
