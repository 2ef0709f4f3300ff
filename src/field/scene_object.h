// tolvenn::CObject: a thing placed in a 3D scene — a field, a character drawn as a sprite animation
// or an X model, a camera — with a body record, an id, a transform, a colour and a speed. Its 36
// virtual operations keep the order the scene code relies on; the kinds override what they show.
// Every object the scene keeps stands in one list, in creation order, through which the objects are
// updated, drawn and found; objects marked dead leave it at the next sweep.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3dx9_math.h"

namespace tolvenn {

// What kind of thing an object is and how big it is; copied as a whole.
struct SObjectBody {
  enum kind_t : std::int32_t { kPlain = 0, kSprite = 2, kModel = 3, kField = 5, kCamera = 6 };

  std::int32_t kind = kPlain;
  // How many directional motion variants a sprite object has (0 for other kinds).
  std::int32_t direction_mode = 0;
  float body_scale = 1.0f;
  float radius = 0.0f;
  float ground_height = 0.0f;
  // Added to the display height of sprite and model objects.
  float height_offset = 0.0f;
  float height = 0.0f;
};

// Object flag bits.
namespace object_flag {
inline constexpr std::uint8_t kUpdated = 0x1;
inline constexpr std::uint8_t kDrawn = 0x2;
inline constexpr std::uint8_t kDead = 0x4;  // removed by the next sweep
}  // namespace object_flag

class CObject {
 public:
  // `class_name` is what the load line shows.
  explicit CObject(const char* class_name = "tolvenn::CObject") : class_name_(class_name) {}
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual ~CObject() = default;
  virtual void Unload() {}
  // Logs "<class> Loading." and succeeds.
  virtual bool Load(const char* path);
  // (radius × body scale, height × body scale + height offset, 0).
  virtual void GetExtent(D3DXVECTOR3* out);
  virtual void SetPosition(float x, float y, float z) { SetPosition(D3DXVECTOR3(x, y, z)); }
  virtual void SetPosition(const D3DXVECTOR3& v) { position = v; }
  virtual void SetOffset(float x, float y, float z) { SetOffset(D3DXVECTOR3(x, y, z)); }
  virtual void SetOffset(const D3DXVECTOR3& v) { offset = v; }
  virtual void SetScale(float x, float y, float z) { SetScale(D3DXVECTOR3(x, y, z)); }
  virtual void SetScale(const D3DXVECTOR3& v) { scale = v; }
  virtual void SetAngles(float x, float y, float z) { SetAngles(D3DXVECTOR3(x, y, z)); }
  virtual void SetPivot(const D3DXVECTOR3& v) { pivot = v; }
  virtual void SetYawPitchRoll(float yaw, float pitch, float roll) { SetAngles(D3DXVECTOR3(pitch, yaw, roll)); }
  virtual void SetAngles(const D3DXVECTOR3& v) { angles = v; }
  virtual void SetColour(float r, float g, float b, float a) { colour = D3DXCOLOR(r, g, b, a); }
  virtual void SetColour(const D3DXCOLOR& c) { colour = c; }
  virtual D3DXVECTOR3* GetPosition() { return &position; }
  virtual D3DXVECTOR3* GetOffset() { return &offset; }
  virtual D3DXVECTOR3* GetScale() { return &scale; }
  virtual D3DXVECTOR3* GetPivot() { return &pivot; }
  virtual D3DXVECTOR3* GetAngles() { return &angles; }
  virtual D3DXCOLOR* GetColour() { return &colour; }
  virtual void SetYaw(float yaw) { SetYawPitchRoll(yaw, angles.x, angles.z); }
  // Directions 0 to 7 count clockwise in steps of 45°.
  virtual void SetDirection(int direction);
  virtual float GetYaw() { return angles.y; }
  // The yaw as the nearest of the eight directions.
  virtual int GetDirection();
  virtual void ClearMotion() {}
  virtual void SetMotion(const char* /*name*/, bool /*loop*/, double /*dt*/) {}
  virtual double GetMotionLength(const char* /*name*/) { return 0.0; }
  virtual void SetSpeed(double s) { speed = s; }
  virtual double GetSpeed() { return speed; }
  virtual void Update(double /*dt*/) {}
  virtual void Draw(int /*pass*/, int /*layer*/) {}
  virtual void DrawShadow() {}
  // The camera object keeps and gives back the field camera here.
  virtual void SaveView() {}
  virtual void RestoreView() {}

  SObjectBody body;
  // The owner's number by which the object is found.
  std::int32_t id = 0;
  // The camera object's entry 0 is the id of the object it follows.
  std::vector<std::int32_t> attached_ids;
  std::uint8_t flags = object_flag::kUpdated | object_flag::kDrawn;
  D3DXVECTOR3 position{0, 0, 0};
  D3DXVECTOR3 offset{0, 0, 0};  // added to the position when shown
  D3DXVECTOR3 scale{1, 1, 1};
  D3DXVECTOR3 pivot{0, 0, 0};   // a model's rotation centre; a camera's look-at point
  D3DXVECTOR3 angles{0, 0, 0};  // radians: x pitch, y yaw, z roll
  D3DXCOLOR colour{1, 1, 1, 1};
  double speed = 1.0;  // multiplies every update step

 private:
  const char* class_name_;
};

using ObjectHandle = std::shared_ptr<CObject>;

// The scene's objects in creation order.
std::vector<ObjectHandle>& ObjectList();

// A sprite object (kind 2) or a model object (kind 3) loaded from `path` and appended to the list;
// null, with nothing appended, for another kind or a failed load.
ObjectHandle CreateObject(int kind, const char* path);
void AddObject(const ObjectHandle& object);
// The list's handle of the object, or null.
ObjectHandle FindObjectShared(const CObject* object);
// The first listed object with that id, or null.
ObjectHandle FindObjectById(std::int32_t id);
// Removes the objects marked dead, keeping the order of the rest; the count removed.
int SweepDeadObjects();

// An angle in radians (or degrees with `full` 360) brought into [0, full): a negative value first
// gets whole turns added, then the remainder of division by a turn.
float WrapAngle(float value, float full);

}  // namespace tolvenn
