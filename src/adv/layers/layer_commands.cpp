/*
 * Translates script arguments into layers, transitions and action records. CmdLayer makes a layer
 * and remembers its name, which CmdTrans and CmdEffect fall back on when given none. A CmdEffect
 * call with a non-zero type converts its numbers to the action's units and appends a record to the
 * pending list; a call with type 0 hands the whole list to one layer and empties it. So the
 * actions have to come before the type 0 call.
 */
#include "adv/layers/layer_commands.h"

#include "adv/layers/layer_list.h"
#include "adv/pictures/picture_path.h"
#include "adv/process/system_flags.h"
#include "adv/replay/replay_state.h"
#include "adv/system/system_commands.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "core/numbers.h"
#include "core/saturating_float.h"
#include "device/d3d/d3d_application.h"
#include "device/sound/sound_levels.h"
#include "device/texture/image_cache.h"
#include "script/bindings/script_operations.h"

namespace {

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

std::string Text(const char* s) { return s ? s : ""; }

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

// Each channel keeps its low 8 bits and does not saturate: 256 becomes 0 and -1 becomes 255.
D3DCOLOR Argb(I a, I r, I g, I b) {
  return (static_cast<D3DCOLOR>(a & 0xFF) << 24) | (static_cast<D3DCOLOR>(r & 0xFF) << 16) |
         (static_cast<D3DCOLOR>(g & 0xFF) << 8) | static_cast<D3DCOLOR>(b & 0xFF);
}

// The name a command works on: the given one, or the last layer's when empty.
std::string LayerOrLast(const char* layer) {
  const std::string name = Text(layer);
  return name.empty() ? LastLayerName() : name;
}

// Hands the pending actions to the row's object with the mode, runs the immediate ones and removes
// the row when one of them asked for it.
void HandOverActions(const std::string& name, int mode) {
  LayerEntry* row = FindLayer(name);
  LayerActionList& pending = PendingLayerActions();
  if (!row) {
    // Without a row the actions are dropped, or they would go to the next layer handed over.
    pending.clear();
    return;
  }
  bool keep = true;
  if (row->picture) {
    SetLayerActions(row->picture.get(), pending, mode);
    keep = UpdateLayerActions(row->picture.get(), 0.0);
  } else if (row->sprite) {
    // No list is passed: SetSpriteActions reads the pending list itself.
    SetSpriteActions(row->sprite.get(), mode);
    keep = UpdateSpriteActions(row->sprite.get(), 0.0);
  } else if (row->model) {
    SetL2DActions(row->model.get(), pending, mode);
    keep = UpdateL2DActions(row->model.get(), 0.0);
  }
  pending.clear();
  // FindLayer matches by prefix, so the row's full name is used here, not the given one.
  if (!keep) RemoveLayers(row->name.c_str());
}

// A script's number as an action's value: a float (infinite beyond the float range), or a 32-bit
// word of its int (saturated; NaN 0).
float Real(double value) { return sorvane::to_float_saturated(value); }
// Negative values keep their bit pattern: -1 is stored as 0xFFFFFFFF and i1() reads it back as -1.
std::uint32_t Word(double value) { return static_cast<std::uint32_t>(sorvane::to_int32_clamped(value)); }

}  // namespace

// Of the commands here CmdLayer alone writes this; CmdTrans and CmdEffect leave it as it was even
// when they name another layer.
std::string& LastLayerName() {
  static std::string name;
  return name;
}

void CmdLayer(const char* picture, const char* layer, I a, I r, I g, I b, I priority, double x, double y) {
  const std::string source = Text(picture);
  const std::string given = Text(layer);
  const std::string name = given.empty() ? "BG" : given;
  // A negative priority asks for the default: 0 for the unnamed "BG" layer, 1 for a named one.
  if (priority < 0) priority = given.empty() ? 0 : 1;
  if (!source.empty()) {
    std::string from;
    if (source[0] == '#') {
      from = source.size() == 1 ? "#BG" : source;
    } else {
      from = PicturePath("visual", source);
      // The picture shown is seen: the title's gallery opens it.
      GallerySlot()->SetMeFlag(source.c_str(), true);
    }
    // Set before the path check, so later commands aim at this name even when no path came back
    // for the picture.
    LastLayerName() = name;
    if (from.empty()) return;
    SetImageCacheBypass(true);
    CreatePictureLayer(from.c_str(), LAYERKIND_PICTURE, name.c_str(), priority,
                       x < 0 ? 1.0f : sorvane::to_float_saturated(x), y < 0 ? 1.0f : sorvane::to_float_saturated(y));
    SetImageCacheBypass(false);
  } else {
    // For a plate x and y are its size in virtual pixels, not scale factors as for a picture.
    CreateColorLayer(name.c_str(), Argb(a, r, g, b), priority, x < 0 ? kVirtualWidth : sorvane::to_int32_clamped(x),
                     y < 0 ? kVirtualHeight : sorvane::to_int32_clamped(y));
  }
  LastLayerName() = name;
}

void CmdTrans(const char* layer, const char* rule, float softness) {
  LayerEntry* row = FindLayer(LayerOrLast(layer));
  if (!row) return;
  const std::string rule_name = Text(rule);
  // The old effect goes first, so a call without a rule, or with softness 0, leaves the row
  // without one.
  row->effect.reset();
  row->technique = nullptr;
  if (!rule_name.empty() && softness > 0.0f && CanUsePixelShader2()) {
    row->effect = LoadEffect("transition");
    if (row->effect) row->technique = row->effect->GetTechniqueByName("universal");
  }
  row->rule.reset();
  if (!rule_name.empty()) {
    const std::string path = PicturePath("trans", rule_name);
    D3DTexture* loaded = nullptr;
    if (!path.empty() && SUCCEEDED(LoadTexture(path.c_str(), &loaded, false))) row->rule = D3DTextureRef::Adopt(loaded);
    if (row->picture) row->picture->rule_pending = 1;
  }
  row->softness = softness;
}

void CmdEffect(I type, double f, double g, I a, I r, I gr, I b, const char* text, double time, I ease) {
  if (type == 0) {
    HandOverActions(LayerOrLast(text), f >= 1.0 ? sorvane::to_int32_clamped(f) : 0);
    return;
  }
  const double s = ScreenScale;
  float v1 = 0.0f, v2 = 0.0f;
  std::uint32_t raw1 = 0, raw2 = 0;
  bool floats = true;
  std::string words;
  switch (type) {
    case kActionPivot:
    case kActionMoveBy:
      // Pivot and move-by values are offsets, so they omit the GameRect origin that a move-to
      // adds. With a virtual width of 1280 and a ScreenScale of 1.5, f = 0.5 gives 960 pixels.
      v1 = Real(f * kVirtualWidth * s);
      v2 = Real(g * kVirtualHeight * s);
      break;
    case kActionMoveTo:
      v1 = Real(GameRect.left + f * kVirtualWidth * s);
      v2 = Real(GameRect.top + g * kVirtualHeight * s);
      break;
    case kActionScale:
    case kActionScroll:
      v1 = Real(f);
      v2 = Real(g);
      break;
    case kActionRotate:
      v1 = Real(f * 360.0);
      break;
    case kActionShake:
      v1 = Real(s * f);
      v2 = Real(s * g);
      break;
    case kActionAlpha:
    case kActionPriority:
      floats = false;
      raw1 = Word(type == kActionAlpha ? f * 255.0 : f);
      break;
    case kActionBlend:
      floats = false;
      raw1 = Word(f);
      raw2 = Word(g);
      break;
    case kActionPattern:
      floats = false;
      words = Text(text);
      raw1 = Word(f);
      break;
    case kActionSound:
      floats = false;
      // With SeVolumeLevel at 8000 an f of 50 stores 50 * 8000 / 100 = 4000.
      words = Text(text);
      // A share of the sound-effect level (0..10000), which the sound plays at less 10000.
      raw1 = Word(static_cast<double>(sorvane::to_int32_clamped(f)) * SeVolumeLevel / 100);
      break;
    case kActionColor:
      floats = false;
      raw1 = Argb(a, r, gr, b);
      break;
    default:
      // Removal, loop and unlisted types carry no values, so both words stay 0.
      floats = false;
      break;
  }
  if (floats) {
    raw1 = FloatBits(v1);
    raw2 = FloatBits(v2);
  }
  // A time of 1000 counts as immediate, as ease 1000 counts as 0 below; a negative time is kept
  // and makes the action non-blocking.
  double duration = time == 1000.0 ? 0.0 : time;
  if (Setting("AdvEffectEnable") == 0) duration = 0.0;
  const double replayed_time = AccumulatedActionTime();
  LayerAction& action = PendingLayerActions().emplace_back();
  MakeLayerAction(type, ease == 1000 ? 0 : ease, duration, action, raw1, raw2);
  // Assigned after MakeLayerAction because that call clears the text.
  action.text = words;
  // With flag 20 set a replay does not wait for the effects it makes: their layers catch up with
  // no time of theirs.
  if (ReplayStatus().replaying && GetSystemFlag(kFlagCtrlSkipOff)) AccumulatedActionTime() = replayed_time;
}

// The lambdas only pass their arguments on; defaults and checks are in the Cmd functions.
void FillLayerCommandOperations() {
  FillScriptOperation("_layer", [](S picture, S layer, I a, I r, I g, I b, I priority, double x, double y) {
    CmdLayer(picture, layer, a, r, g, b, priority, x, y);
  });
  FillScriptOperation("_trans", [](S layer, S rule, float softness) { CmdTrans(layer, rule, softness); });
  FillScriptOperation("_effect", [](I type, double f, double g, I a, I r, I gr, I b, S text, double time, I ease) {
    CmdEffect(type, f, g, a, r, gr, b, text, time, ease);
  });
}
