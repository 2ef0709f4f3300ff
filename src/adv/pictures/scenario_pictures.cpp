/*
 * Ties pictures to the running scenario at three points: start-up puts one layer service into the
 * scenario's slot, each frame that service updates the faces and the Live2D controls, and script
 * calls are passed on to the picture commands. StartPictures has to run before the picture work
 * can be reached through the layer slot. The scenario's parts own the service object, while the
 * slot only points at it.
 */
#include "adv/pictures/scenario_pictures.h"

#include <algorithm>
#include <memory>

#include "adv/layers/layer_list.h"
#include "adv/layers/live2d_layer.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/pictures/face_picture.h"
#include "adv/pictures/live2d_controls.h"
#include "adv/pictures/picture_commands.h"
#include "adv/pictures/stand_pictures.h"
#include "adv/process/scenario_services.h"
#include "adv/process/scenario_state.h"
#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "live2d/app/live2d_manager.h"
#include "script/bindings/script_operations.h"

namespace {

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

// Idle means that nothing was touched: a mouse move, the wheel, a held button or a held key each
// ends it, whereas clicked is only the trigger of button 0. The pointer is clamped to the game
// rectangle, so a mouse 40 pixels left of GameRect.left is reported at GameRect.left.
live2d_input_t FrameInput() {
  const DIApplication& in = DIApplication::Instance();
  live2d_input_t input;
  input.clicked = in.MouseButtonTrigger(0);
  bool active = in.mouseMoveX != 0 || in.mouseMoveY != 0 || in.wheelMove != 0;
  for (int b = 0; b < DIApplication::kMouseButtonCount; ++b) active = active || in.MouseButtonDown(b);
  // The high bit of a key's state byte is DirectInput's mark for a key that is down.
  for (int k = 0; k < DIApplication::kKeyCount; ++k) active = active || (in.keyState[k] & 0x80) != 0;
  input.idle = !active;
  input.x = static_cast<float>(std::clamp<LONG>(in.pointer.x, GameRect.left, GameRect.right));
  input.y = static_cast<float>(std::clamp<LONG>(in.pointer.y, GameRect.top, GameRect.bottom));
  return input;
}

}  // namespace

void ScenarioPictures::UpdatePictures(double dt) {
  // The faces are updated even while the backlog or a blocking menu is up; only the Live2D part
  // below stops then.
  for (PageRecord& r : PageRecords())
    if (r.facePlane) UpdatePlaneLogged(r.facePlane.get());
  scenario_services_t& sc = ScenarioServices();
  if (Live2DControls().empty() || sc.backlog->IsOpen() || sc.menus->BlockingMenuShown()) return;
  // The scope object lives until the function returns, so it covers the whole control update.
  const live2d_projection_scope_t projection;
  UpdateLive2DControls(dt, FrameInput());
}

// A null name takes the same path as the script's _face, so showing and removing a face stay in
// one command.
void ScenarioPictures::RemoveFace() { CmdFace(nullptr); }

void StartPictures() {
  scenario_t& scenario = Scenario();
  // A second call keeps the existing object and only puts it into the slot again.
  if (!scenario.parts.layers) scenario.parts.layers = std::make_unique<ScenarioPictures>();
  scenario.services.layers.Use(scenario.parts.layers.get());
  // The Live2D manager's release of its models lets the layer rows drop theirs first.
  set_live2d_model_owner_release(RemoveModelLayers);
}

void FillPictureOperations() {
  FillScriptOperation("_face", [](S face) { CmdFace(face); });
  FillScriptOperation("_stand", [](S name, I position, double time, I ease) { CmdStand(name, position, time, ease); });
  FillScriptOperation("_l2d_stand",
                      [](S name, I position, double time, I ease) { CmdL2dStand(name, position, time, ease); });
  FillScriptOperation("_l2d_eyes", [](bool flag, S model) { CmdL2dEyes(flag, model); });
  FillScriptOperation("_l2d_touch",
                      [](S area, S group, S motions, S model) { CmdL2dTouch(area, group, motions, model); });
  FillScriptOperation(
      "_l2d_free", [](double interval, S group, S motions, S model) { CmdL2dFree(interval, group, motions, model); });
  FillScriptOperation("_patch", [](S picture, S layer, I x, I y) { CmdPatch(picture, layer, x, y); });
  FillScriptOperation("_sprite", [](S file, S layer, double x, double y, S pattern, bool loop) {
    CmdSprite(file, layer, x, y, pattern, loop);
  });
  FillScriptOperation("_rename", [](S layer, S name) { CmdRename(layer, name); });
  FillScriptOperation("_capture", [](S layer, S source, I priority, double interval, double scale) {
    CmdCapture(layer, source, priority, interval, scale);
  });
  FillScriptOperation("_clear", [](S layer) { CmdClear(layer); });
  FillScriptOperation("_setbgcolor", [](I red, I green, I blue) { CmdSetBgColor(red, green, blue); });
  FillScriptOperation("_priority", [](S layer, I priority) { CmdPriority(layer, priority); });
  FillScriptOperation("_l2d_layer", [](S model, S layer, I priority) { CmdL2dLayer(model, layer, priority); });
  FillScriptOperation("_l2d_motion", [](S motion, S layer, I priority) { CmdL2dMotion(motion, layer, priority); });
  FillScriptOperation("_l2d_motion_memo", [](S motion, S layer) { return CmdL2dMotionMemo(motion, layer); });
  FillScriptOperation("_l2d_express", [](S expression, S layer) { CmdL2dExpress(expression, layer); });
  FillScriptOperation("_l2d_speed", [](double speed) {
    // Without a manager the value is dropped; it is not kept for one created later.
    if (Live2DManager* manager = Live2DManager::Instance()) manager->speed = speed;
  });
  FillScriptOperation("_is_exist", [](S name, I kind) { return CmdIsExist(name, kind); });
}
