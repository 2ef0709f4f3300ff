// The effect-test scene: a developer scene that scripts start with a field mesh and a character
// name. It shows the field with its definition and a character that walks on the field's walking
// ground under mouse, keys or pad, followed by a camera the player turns and zooms; Shift and a
// digit play an action, and a right click hands control back to the script with "Result" = 1.
//
// Scenes of this kind (tolvenn::CGameMain) run inside the process stack through a process wrapper,
// tolvenn::CGameProc, which draws the processes below it first.
#pragma once

#include <memory>
#include <string>

#include "app/shell/process.h"
#include "field/collision_mesh.h"
#include "field/scene_object.h"

namespace tolvenn {

class CFieldObj;
class CCameraObj;

// A scene played inside a process; the order of the operations is the order its wrapper relies on.
class CGameMain {
 public:
  explicit CGameMain(const char* name) : name_(name) {}
  virtual ~CGameMain() = default;
  CGameMain(const CGameMain&) = delete;
  CGameMain& operator=(const CGameMain&) = delete;

  virtual void Hook() {}  // nothing calls it but `EFFTEST_Begin`; it does nothing
  virtual void Update(double dt) = 0;
  virtual void Draw() = 0;
  // 1 = not handled.
  virtual int WindowMessage(HWND /*window*/, UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/) { return 1; }
  virtual void BeforeCall() {}
  virtual void OnActivate() {}
  virtual void OnTerminate() {}

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The process that runs one scene. `cell`, when given, is cleared when the process is destroyed.
class CGameProc : public CProcess {
 public:
  CGameProc(const char* name, std::shared_ptr<CGameMain> scene, CGameProc** cell);
  ~CGameProc() override;

  int Update(double dt) override;
  int Draw() override;
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void Terminate() override;

  CGameMain* scene() const { return scene_.get(); }

 private:
  std::shared_ptr<CGameMain> scene_;
  CGameProc** cell_;
};

// The id of the field, the character and the camera in the object list.
inline constexpr std::int32_t kEffTestFieldId = -1;
inline constexpr std::int32_t kEffTestPlayerId = -10;
inline constexpr std::int32_t kEffTestCameraId = -20;

class CEffTest : public CGameMain {
 public:
  CEffTest();
  ~CEffTest() override;

  // Loads the field, its walking ground, the character and the camera and runs thirty updates;
  // false, logged, when the field or the character is missing.
  bool Setup(const char* field, const char* character);
  // Another mesh placed in the field (position, scale, then pitch, yaw and roll in radians).
  bool AddFieldMesh(const char* name, float x, float y, float z, float sx, float sy, float sz, float pitch, float yaw,
                    float roll);

  void Update(double dt) override;
  void Draw() override;
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  CObject* character() const { return character_.get(); }
  const CollisionBody& body() const { return body_; }
  double action_timer() const { return action_timer_; }

 private:
  void HandleInput(double dt);
  bool MouseCamera(double dt);
  bool KeyboardCamera(double dt);
  bool GroundDirectionToCursor(D3DXVECTOR3* out) const;
  void Stand();
  bool IsSprite() const;

  POINT remembered_{-1, -1};
  bool mouse_walk_ = false;
  bool wait_release_ = false;
  double action_timer_ = 0.0;
  CollisionMesh* mesh_ = nullptr;
  CollisionBody body_;
  bool replace_body_ = false;
  std::shared_ptr<CFieldObj> field_;
  ObjectHandle character_;
  std::shared_ptr<CCameraObj> camera_;
  double character_speed_ = 1.0;
  // The mouse camera's tracking.
  bool tracking_ = false;
  POINT tracked_{0, 0};
  double pending_zoom_ = 0.0;
  POINT last_pointer_{0, 0};
};

// Releases the running test and starts a new one; false (the new one released again) when its
// set-up fails.
bool StartEffectTest(const char* field, const char* character);
// The running test's process, or null.
CGameProc* CurrentEffectTest();
void ReleaseEffectTest();
// The word typed in the scene that toggles the debug flag, and the flag.
inline constexpr const char* kEffTestDebugWord = "lanterns";
bool EffTestDebugFlag();

// Fills the six effect-test script functions.
void FillEffectTestOperations();

}  // namespace tolvenn
