/*
 * Runs a small walkable 3D scene as one process in the application's stack. StartEffectTest builds
 * the scene, wraps it in a process and then loads it; the wrapper passes updates, draws and window
 * messages on. An update reads input while the scene's process is on top, turns it into camera
 * values, steps and motions, then updates the objects and aims the camera at the character. The
 * chosen action and the debug flag are file-level variables, so they outlast a scene.
 */
#include "field/effect_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adv/variables/script_variables.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/typed_word.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_levels.h"
#include "field/camera_object.h"
#include "field/field_effects.h"
#include "field/field_object.h"
#include "field/scene_field_define.h"
#include "platform/input/dik_codes.h"

namespace tolvenn {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kLookHeight = 2.6666667f;
// The pad axis reading from which the stick counts as in use; a direction key counts as 1000 on
// the same scale.
constexpr int kAxisHeld = 500;

// The action chosen with Shift and a digit (0 none, 1 to 10) and whether it loops.
int g_action = 0;
bool g_action_loop = false;
bool g_debug = false;
CGameProc* g_current = nullptr;

// Indexed by g_action - 1. The %d stays in the name given to SetMotion; it is filled with 1 just
// to ask for the motion's length.
constexpr const char* kActionFormats[10] = {"ATTACK0_%d", "ATTACK10_%d", "CAST0_%d", "CAST1_%d", "DAMAGE_%d",
                                            "DEFENSE_%d", "JUMP0_%d",    "JUMP1_%d", "FAINT_%d", "BASIC_%d"};

DIApplication& In() { return DIApplication::Instance(); }
bool Key(int code) { return In().KeyDown(code); }
bool Ctrl() { return Key(DIK_LCONTROL) || Key(DIK_RCONTROL); }
// Either Ctrl key or pad button 2 quickens time fourfold.
bool Quick() { return Ctrl() || In().PadButtonDown(2); }
bool Shift() { return Key(DIK_LSHIFT) || Key(DIK_RSHIFT); }

// No button, wheel, watched key, pad axis or pad button in use.
bool InputIdle() {
  DIApplication& in = In();
  for (int b = 0; b < DIApplication::kMouseButtonCount; ++b) {
    if (in.MouseButtonDown(b)) return false;
  }
  if (in.wheelMove != 0) return false;
  static constexpr BYTE kKeys[] = {DIK_UP,      DIK_DOWN,    DIK_LEFT,    DIK_RIGHT,   DIK_RETURN,     DIK_ESCAPE,
                                   DIK_BACK,    DIK_SPACE,   DIK_TAB,     DIK_NEXT,    DIK_PRIOR,      DIK_HOME,
                                   DIK_END,     DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4,    DIK_NUMPAD5,
                                   DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9, DIK_NUMPADENTER};
  for (BYTE k : kKeys) {
    if (in.KeyDown(k)) return false;
  }
  for (LONG a : in.padAxis) {
    if (std::abs(a) >= kAxisHeld) return false;
  }
  for (int b = 0; b < DIApplication::kPadButtonCount; ++b) {
    if (in.PadButtonDown(b)) return false;
  }
  return true;
}

// The camera yaw the view looks along, from the view matrix.
float ViewYaw() {
  // Without a device the matrix stays zero and atan2(0, 0) gives a yaw of 0. Otherwise _11 and _31
  // are the x and z parts of the camera's right axis, the first column of a view matrix.
  D3DMATRIX view{};
  if (D3DApplication* app = D3DApplication::Instance(); app && app->device) {
    app->device->GetTransform(D3DTS_VIEW, &view);
  }
  return static_cast<float>(std::atan2(view._31, view._11));
}

// (x, 0, z) normalised and turned about the vertical axis by minus the camera yaw.
D3DXVECTOR3 TurnToView(D3DXVECTOR3 v) {
  // Unit length keeps diagonal steps as long as straight ones. If ViewYaw gives -pi/2, c is 0 and
  // s is 1, so (0, 0, 1) becomes (1, 0, 0).
  D3DXVec3Normalize(&v, &v);
  const float yaw = -ViewYaw();
  const float c = std::cos(yaw);
  const float s = std::sin(yaw);
  return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

// The move from the arrow keys, the keypad and the pad; false when there is none.
bool KeyDirection(D3DXVECTOR3* out) {
  DIApplication& in = In();
  long x = in.padAxis[0];
  long y = in.padAxis[1];
  // The stick is dropped when both axes are under the threshold; once one passes it, the other is
  // kept however small. Keys are added afterwards, so opposite keys cancel out.
  if (std::abs(x) < kAxisHeld && std::abs(y) < kAxisHeld) x = y = 0;
  if (Key(DIK_DOWN) || Key(DIK_NUMPAD2) || Key(DIK_NUMPAD5)) y += 1000;
  if (Key(DIK_UP) || Key(DIK_NUMPAD8)) y -= 1000;
  if (Key(DIK_RIGHT) || Key(DIK_NUMPAD6)) x += 1000;
  if (Key(DIK_LEFT) || Key(DIK_NUMPAD4)) x -= 1000;
  if (Key(DIK_NUMPAD9)) x += 1000, y -= 1000;
  if (Key(DIK_NUMPAD3)) x += 1000, y += 1000;
  if (Key(DIK_NUMPAD1)) x -= 1000, y += 1000;
  if (Key(DIK_NUMPAD7)) x -= 1000, y -= 1000;
  if (x == 0 && y == 0) return false;
  // Vertical screen movement is stretched by the camera's pitch: with tan(pitch) = 2, Up and Right
  // give x = 1000, y = -1000 and so z = 2000, before TurnToView scales the result to length one.
  const float pitch = FieldDefine().camera.pitch();
  const float z = -std::trunc(std::tan(pitch) * static_cast<float>(y));
  *out = TurnToView(D3DXVECTOR3(static_cast<float>(x), 0.0f, z));
  return true;
}

}  // namespace

// ---- the process wrapper ----

CGameProc::CGameProc(const char* name, std::shared_ptr<CGameMain> scene, CGameProc** cell)
    : CProcess(name), scene_(std::move(scene)), cell_(cell) {
  // Putting the script on top matters to the scene: CEffTest::Update takes input only while
  // "EffTest" is the top process.
  BringProcessToTop("Script");
}

CGameProc::~CGameProc() {
  // The cell is cleared only if it still holds this process, so a newer one stored there is not
  // lost.
  if (cell_ && *cell_ == this) *cell_ = nullptr;
  scene_.reset();
}

int CGameProc::Update(double dt) {
  scene_->BeforeCall();
  scene_->Update(dt);
  return 0;
}

int CGameProc::Draw() {
  if (IsTopProcess("EffTest")) {
    // The scene hides nothing of the script screen it was started from: the processes below are
    // drawn first, without this one.
    CProcess* remembered = nullptr;
    CProcess* first_script = nullptr;
    CProcess* next = nullptr;
    // Picks the first drawable process not named "Script" and the drawable one after it. For
    // EffTest, Script, A, B it remembers A, takes B as next, and draws B, then A; the script is
    // drawn only when no A is found.
    for (CProcess* p : ProcessStack()) {
      // The walk passes over the system menu wherever it stands.
      if (p == this || !p->draw_enabled || p->name() == "SystemMenu") continue;
      if (remembered) {
        next = p;
        break;
      }
      if (p->name() != "Script") {
        remembered = p;
      } else if (!first_script) {
        first_script = p;
      }
    }
    // A walk like the one above skips processes with this flag off, so a nested draw does not come
    // back to this one.
    draw_enabled = 0;
    if (remembered) {
      if (next) next->Draw();
      remembered->Draw();
    } else if (first_script) {
      first_script->Draw();
    }
    draw_enabled = 1;
  }
  scene_->BeforeCall();
  scene_->Draw();
  return 0;
}

int CGameProc::WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  scene_->BeforeCall();
  // The low word of wparam is 0 when the window is being deactivated. The scene still receives the
  // message itself afterwards.
  if (message == WM_ACTIVATE && LOWORD(wparam) != 0) scene_->OnActivate();
  return scene_->WindowMessage(window, message, wparam, lparam);
}

void CGameProc::Terminate() { scene_->OnTerminate(); }

// ---- the scene ----

CEffTest::CEffTest() : CGameMain("EffTest") {}

CEffTest::~CEffTest() {
  // The list and the effects are emptied before the scene drops its own handles. The mesh is a raw
  // pointer that the scene owns, so it needs the explicit release.
  ObjectList().clear();
  sorvane::field::ClearAllEffects();
  if (mesh_) Collision_Release(mesh_);
  mesh_ = nullptr;
  field_.reset();
  character_.reset();
  camera_.reset();
}

bool CEffTest::IsSprite() const { return character_ && character_->body.kind == SObjectBody::kSprite; }

bool CEffTest::Setup(const char* field, const char* character) {
  // A failed load does not stop the set-up: field_ goes back to null, the remaining parts are
  // still tried, and the result is judged at the end.
  const char* field_name = field ? field : "";
  field_ = std::make_shared<CEffFieldObj>();
  CFieldObj::LoadFieldDefinition(field_name);
  if (field_->Load(field_name)) {
    field_->id = kEffTestFieldId;
    AddObject(field_);
  } else {
    field_.reset();
  }

  // A field "town" looks for "townwayB". Missing ground is no failure: with mesh_ null the
  // character starts at the origin and walks without collision.
  const std::string ground = MakeFilePath(21, "%swayB", field ? field : "");
  if (SUCCEEDED(Collision_Load(ground, &mesh_)) && mesh_) {
    body_.radius = 0.1f;
    body_.height = 4.0f;
    Collision_Place(mesh_, &body_, D3DXVECTOR3(0, 0, 0));
  } else {
    mesh_ = nullptr;
  }

  // The character is a sprite if a file of its name is found under path 6, otherwise a model.
  const bool sprite = LocateFileW(MakeFilePath(6, "%s", character ? character : "")) != 0;
  character_ = CreateObject(sprite ? SObjectBody::kSprite : SObjectBody::kModel, character ? character : "");
  if (character_) {
    character_->id = kEffTestPlayerId;
    character_->body.direction_mode = sprite ? 4 : 0;
    character_->body.radius = sprite ? 2.0f : 1.0f;
    character_->body.height = 8.0f;
    character_->SetPosition(mesh_ ? body_.position : D3DXVECTOR3(0, 0, 0));
    character_->SetScale(1, 1, 1);
    character_->SetDirection(sprite ? 4 : 2);
    character_->SetMotion(sprite ? "STAND_%d" : "STAND", true, 0.0);
  }

  camera_ = CreateCamera();
  if (camera_) {
    camera_->id = kEffTestCameraId;
    camera_->SetFollowId(kEffTestPlayerId);
  }

  // One second of scene time at normal speed. It runs before the check below, so Update has to
  // cope with a missing field, character or camera.
  for (int i = 0; i < 30; ++i) Update(1.0 / 30.0);

  if (!field_ || !character_) {
    // The handles are told as present (1) or missing (0).
    DebugPrintf("error: is not 3d-data. %d %d", field_ ? 1 : 0, character_ ? 1 : 0);
    return false;
  }
  return true;
}

bool CEffTest::AddFieldMesh(const char* name, float x, float y, float z, float sx, float sy, float sz, float pitch,
                            float yaw, float roll) {
  if (!field_) return false;
  D3DXMATRIX scaling;
  D3DXMATRIX rotation;
  D3DXMATRIX translation;
  D3DXQUATERNION q;
  // Row vectors apply the product from left to right: scale, turn, move. With scale 2 and x = 10,
  // a point at 1 lands at 12 when unturned; moving first would give 22.
  D3DXMatrixScaling(&scaling, sx, sy, sz);
  D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
  D3DXMatrixRotationQuaternion(&rotation, &q);
  D3DXMatrixTranslation(&translation, x, y, z);
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, &scaling, &rotation);
  D3DXMatrixMultiply(&m, &m, &translation);
  return static_cast<bool>(field_->AddMesh(name ? name : "", &m));
}

void CEffTest::Stand() {
  if (character_) character_->SetMotion(IsSprite() ? "STAND_%d" : "STAND", true, 0.0);
}

void CEffTest::Update(double dt) {
  const bool active = IsTopProcess("EffTest");
  // Quickening comes before the cap, so a step never exceeds 1/12 s: 1/60 becomes 1/15, but 1/30
  // becomes 1/12 instead of 4/30.
  if (Quick()) dt *= 4.0;
  dt = std::min(dt, 1.0 / 12.0);
  if (active) HandleInput(dt);

  // The loop runs over a copy, so an object may change the list during its update. Cameras are
  // left out here; the scene's own is set below, once the character has moved.
  for (const ObjectHandle& o : std::vector<ObjectHandle>(ObjectList())) {
    if (o->body.kind == SObjectBody::kCamera) continue;
    o->Update(o == character_ ? dt * character_speed_ : dt);
  }

  ObjectHandle followed = camera_ ? FindObjectById(camera_->GetFollowId()) : character_;
  if (followed && followed == character_) {
    SFieldDefine& define = FieldDefine();
    define.camera.set_focus(character_->position + D3DXVECTOR3(0, kLookHeight, 0));
    if (camera_) camera_->TakeFieldCamera();
  }

  action_timer_ = std::max(0.0, action_timer_ - dt);

  // HandleInput may have put the script on top. Input is then ignored on return until everything
  // is released, so a key still held does not act again.
  if (active && !IsTopProcess("EffTest")) {
    remembered_ = POINT{-1, -1};
    wait_release_ = true;
  }
  SweepDeadObjects();
}

bool CEffTest::GroundDirectionToCursor(D3DXVECTOR3* out) const {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || !character_) return false;
  // The cursor and the projected character are compared in the back buffer's pixels, where the
  // viewport lies: the client pixel scaled to the back buffer.
  const POINT p = In().pointer;
  // Example: with a 1280-wide back buffer and a 640-wide screen, pointer x = 100 becomes 200.
  const double vx = ScreenWidth > 0 ? p.x * static_cast<double>(app->back_buffer_width) / ScreenWidth : p.x;
  const double vy = ScreenHeight > 0 ? p.y * static_cast<double>(app->back_buffer_height) / ScreenHeight : p.y;
  D3DMATRIX view{};
  D3DMATRIX projection{};
  D3DVIEWPORT9 viewport{};
  app->device->GetTransform(D3DTS_VIEW, &view);
  app->device->GetTransform(D3DTS_PROJECTION, &projection);
  app->device->GetViewport(&viewport);
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, reinterpret_cast<const D3DXMATRIX*>(&view), reinterpret_cast<const D3DXMATRIX*>(&projection));
  D3DXVECTOR3 s;
  // This divides by w, giving -1 to 1 across the viewport. That y grows upwards while pixel y
  // grows downwards, hence 1 - s.y below and sy - vy, which is positive when the cursor is above
  // the character.
  D3DXVec3TransformCoord(&s, &character_->position, &m);
  const double sx = viewport.X + (s.x + 1.0) * 0.5 * viewport.Width;
  const double sy = viewport.Y + (1.0 - s.y) * 0.5 * viewport.Height;
  const D3DXVECTOR3 d(static_cast<float>(vx - sx), 0.0f, static_cast<float>(sy - vy));
  if (d.x == 0.0f && d.z == 0.0f) return false;
  *out = TurnToView(d);
  return true;
}

bool CEffTest::MouseCamera(double dt) {
  DIApplication& in = In();
  auto& values = FieldDefine().camera.values;
  const auto before = values;
  const POINT p = in.pointer;
  const bool any = in.MouseButtonDown(0) || in.MouseButtonDown(1) || in.MouseButtonDown(2);
  if (in.MouseButtonTrigger(0) || in.MouseButtonTrigger(1) || in.MouseButtonTrigger(2)) {
    // A drag must begin inside the screen but may continue outside it.
    if (p.x >= 0 && p.y >= 0 && p.x < ScreenWidth && p.y < ScreenHeight) {
      tracking_ = true;
      tracked_ = p;
    }
  }
  // Letting go of the right button ends the drag even if another is still held; a new press is
  // needed to start again.
  if (tracking_ && ((!in.MouseButtonDown(1) && in.prevMouseButton[1] & DIApplication::kDown) || !any)) {
    tracking_ = false;
  }
  if (tracking_) {
    const double dx = p.x - tracked_.x;
    const double dy = p.y - tracked_.y;
    const bool left = in.MouseButtonDown(0);
    const bool right = in.MouseButtonDown(1);
    if (right && !left) {
      // Radians: four pixels across turn by one degree, and the next line needs eight pixels down
      // for one degree.
      values[3] += static_cast<float>(dx * kPi / 180.0 * 0.25);
      values[4] += static_cast<float>(dy * kPi / 180.0 * 0.125);
      tracked_ = p;
    }
    if (in.MouseButtonDown(2) || (left && right)) {
      values[5] += static_cast<float>(dy * kPi / 180.0 * 64.0);
      tracked_ = p;
    }
  }
  // Each notch towards the user zooms out by 5, each away in by 5; a poll may hold several notches.
  if (in.wheelMove != 0) {
    // A notch is 120 wheel units; smaller movements still count as one. A reading of -360 gives
    // three notches and adds 15 to the pending zoom.
    const long notches = std::max(1L, std::abs(static_cast<long>(in.wheelMove)) / 120L);
    pending_zoom_ += (in.wheelMove < 0 ? 5.0 : -5.0) * static_cast<double>(notches);
  }
  // The zoom is paid out at no more than 100 units per second: at dt = 1/50 a notch of 5 takes
  // steps of 2, 2 and 1.
  const double step = std::clamp(pending_zoom_, -100.0 * dt, 100.0 * dt);
  values[5] += static_cast<float>(step);
  pending_zoom_ -= step;
  return values != before;
}

bool CEffTest::KeyboardCamera(double dt) {
  // The arrows also steer the walk, so HandleInput calls this only with Shift held, when it does
  // not read KeyDirection. The rates are 25 and 90 degrees per second.
  auto& values = FieldDefine().camera.values;
  const auto before = values;
  const auto d = static_cast<float>(dt);
  if (Key(DIK_DOWN)) values[4] -= 0.4363323f * d;
  if (Key(DIK_UP)) values[4] += 0.4363323f * d;
  if (Key(DIK_RIGHT)) values[3] -= static_cast<float>(kPi / 2.0) * d;
  if (Key(DIK_LEFT)) values[3] += static_cast<float>(kPi / 2.0) * d;
  if (Key(DIK_PRIOR)) values[5] -= 100.0f * d;
  if (Key(DIK_NEXT)) values[5] += 100.0f * d;
  return values != before;
}

void CEffTest::HandleInput(double dt) {
  DIApplication& in = In();
  if (wait_release_) {
    if (!InputIdle()) return;
    wait_release_ = false;
  }
  int cursor = CursorController::Instance().requestedType;
  const bool mouse_idle =
      !in.MouseButtonDown(0) && !in.MouseButtonDown(1) && !in.MouseButtonDown(2) && in.wheelMove == 0;
  // Type 2 lasts while the mouse is busy, then falls back to 1. Type 0 stays until WindowMessage
  // sees the mouse move.
  if (cursor == 2) {
    cursor = mouse_idle ? 1 : 2;
  } else if (cursor != 0) {
    cursor = 1;
  }

  const bool back_press = in.KeyTrigger(DIK_ESCAPE) || in.PadButtonTrigger(1);
  if (in.MouseButtonTrigger(1) || back_press) remembered_ = in.pointer;
  const bool right_release = !in.MouseButtonDown(1) && (in.prevMouseButton[1] & DIApplication::kDown);
  if (right_release || back_press) {
    const POINT p = in.pointer;
    // Up to two pixels of travel on each axis is a click, more is a camera drag: from (100, 100),
    // release at (102, 99) counts and at (103, 100) does not. A back press has just stored the
    // pointer, so its distance is 0.
    if (!in.MouseButtonDown(0) && std::abs(p.x - remembered_.x) <= 2 && std::abs(p.y - remembered_.y) <= 2) {
      BringProcessToTop("Script");
      SetVar("Result", 1);
      sorvane::field::PlayEffectSound("se001", 100, 0.0);
    }
    Stand();
    return;
  }

  D3DXVECTOR3 move(0, 0, 0);
  D3DXVECTOR3 facing(0, 0, 0);
  if (!Shift()) {
    // Once the right button has been down, the left one does not walk until both are up, so ending
    // a two-button zoom does not set the character off.
    if (in.MouseButtonDown(1)) mouse_walk_ = true;
    if (!in.MouseButtonDown(0) && !in.MouseButtonDown(1)) mouse_walk_ = false;
    if (!in.MouseButtonDown(0)) {
      if (KeyDirection(&move)) {
        facing = move;
        cursor = 0;
      } else if (in.mouseMoveX != 0 && in.mouseMoveY != 0) {
        GroundDirectionToCursor(&facing);
      }
    } else if (!mouse_walk_ && GroundDirectionToCursor(&move)) {
      facing = move;
    }
  } else {
    static constexpr BYTE kDigits[10] = {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9, DIK_0};
    for (int i = 0; i < 10; ++i) {
      if (in.KeyTrigger(kDigits[i])) g_action = i + 1;
    }
    // Read on each frame with Shift down: releasing Z first lets the action play once more and
    // end, while releasing Shift first leaves it looping.
    g_action_loop = Key(DIK_Z);
  }

  if (!Ctrl()) {
    const bool by_mouse = MouseCamera(dt);
    const bool by_keys = Shift() && KeyboardCamera(dt);
    // A camera change cancels walking for the frame, including frames in which pending zoom is
    // still being paid out.
    if (by_mouse || by_keys) {
      move = facing = D3DXVECTOR3(0, 0, 0);
      if (by_keys) cursor = 0;
    }
  }

  const bool moving = move.x != 0.0f || move.z != 0.0f;
  if (moving && g_action_loop) {
    g_action = 0;
    g_action_loop = false;
  }

  // While a one-shot action plays, steps, turns and new motions wait; a digit pressed meanwhile
  // stays in g_action and starts afterwards.
  if (action_timer_ <= 0.0 && character_) {
    if (moving) {
      // The direction has length one, so the speed is 24 units per second: 0.4 at 1/60 s.
      const D3DXVECTOR3 step = move * static_cast<float>(character_speed_ * 24.0 * dt);
      if (mesh_ && !Key(DIK_C)) {
        if (replace_body_) {
          // Free steps (C held) move the character but not the body, so the body is placed at the
          // character again before it collides.
          Collision_Place(mesh_, &body_, character_->position);
          replace_body_ = false;
        }
        Collision_Move(mesh_, &body_, step);
        character_->SetPosition(body_.position);
      } else {
        character_->SetPosition(character_->position + step);
        if (mesh_) replace_body_ = true;
      }
    }
    // With x first, yaw 0 faces +z and pi/2 faces +x.
    if (facing.x != 0.0f || facing.z != 0.0f) character_->SetYaw(std::atan2(facing.x, facing.z));

    if (g_action != 0) {
      const char* format = kActionFormats[g_action - 1];
      character_->SetMotion(format, g_action_loop, 0.0);
      if (!g_action_loop) {
        char name[32];
        std::snprintf(name, sizeof name, format, 1);
        // The timer blocks input for the length of the motion's variant 1, and clearing g_action
        // keeps it from starting again. A looping action keeps g_action and is set anew on each
        // frame.
        action_timer_ = character_->GetMotionLength(name);
        g_action = 0;
      }
    } else {
      if (moving) {
        character_->SetMotion(IsSprite() ? "RUN_%d" : "RUN", true, 0.0);
      } else {
        Stand();
      }
    }
  }

  SetCursorType(cursor);

  if (CheckTypedWord(kEffTestDebugWord)) {
    g_debug = !g_debug;
    PlaySoundFile(MakeFilePath(9, "%s", g_debug ? "se001" : "se002").c_str(), SeVolumeLevel - 10000);
  }
}

void CEffTest::Draw() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  D3D_SetRenderTarget(nullptr);
  app->device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  if (field_) field_->DrawField(&GameRect, nullptr);
}

int CEffTest::WindowMessage(HWND /*window*/, UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/) {
  // Key control leaves the cursor at type 0; moving the mouse brings back type 1. The return value
  // 1 means not handled.
  if (message == WM_MOUSEMOVE && IsTopProcess("EffTest") && CursorController::Instance().requestedType == 0) {
    SetCursorType(1);
  }
  return 1;
}

// ---- the running test ----

CGameProc* CurrentEffectTest() { return g_current; }

void ReleaseEffectTest() {
  if (g_current) g_current->Release();
  g_current = nullptr;
}

bool EffTestDebugFlag() { return g_debug; }

bool StartEffectTest(const char* field, const char* character) {
  // The old scene's destructor empties the shared object list, so it has to go before the new
  // Setup fills that list.
  ReleaseEffectTest();
  auto scene = std::make_shared<CEffTest>();
  // The process receives the address of g_current, so the pointer becomes null even if the process
  // is destroyed from elsewhere.
  g_current = new CGameProc("EffTest", scene, &g_current);
  if (!scene->Setup(field, character)) {
    ReleaseEffectTest();
    return false;
  }
  return true;
}

}  // namespace tolvenn
