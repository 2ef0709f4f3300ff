/*
 * Places, moves and removes standing characters through one template, Place, with PictureStand and
 * ModelStand supplying what differs between a picture and a model. A script command goes through
 * Command, which works out the seconds and uses the given name as the search key too; StandPicture
 * and L2DStandPicture enter at Place with a key from their caller. The layer list is the shared
 * state: a stand is found there by its kind together with its row name or the position number in
 * its object's moved field.
 */
#include "adv/pictures/stand_pictures.h"

#include "adv/layers/layer_capture.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/pictures/picture_path.h"
#include "adv/pictures/stage_positions.h"
#include "adv/process/scenario_services.h"
#include "adv/voice/character_voices.h"
#include "app/files/file_access.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"

namespace {

constexpr const char* kStandPrefix = "s_";

bool EffectsOn() { return sorvane::settings::MainSettingValues().Get("AdvEffectEnable") != 0; }

// What differs between stand pictures and Live2D stands.
struct PictureStand {
  static constexpr int kKind = LAYERKIND_STAND;
  static CLayer* Object(const LayerEntry& row) { return row.picture.get(); }
  static std::string Path(const std::string& name) { return PicturePath("stand", name); }
  static CLayer* Make(const std::string& path, const std::string& row, int priority) {
    if (FAILED(CreatePictureLayer(path.c_str(), LAYERKIND_STAND, row.c_str(), priority, 1.0f, 1.0f))) return nullptr;
    return FindPictureLayer(row);
  }
  static void Give(CLayer* layer, LayerActionList& list) { SetLayerActions(layer, list, 0); }
  static float Scale(double scale) { return static_cast<float>(scale); }  // the size factor carries the screen
  static void SetSizeFactor(CLayer* layer) { layer->size_factor = static_cast<float>(ScreenScale); }
  // Place writes x and y straight into the fields, so the position bit is set by hand here.
  static void Placed(CLayer* layer) { layer->changed |= D3DPlane::kChangedPosition; }
  static double RefadeSeconds(const LayerAction& fade) { return fade.duration; }
};

struct ModelStand {
  static constexpr int kKind = LAYERKIND_L2D_STAND;
  static CL2DModel* Object(const LayerEntry& row) { return row.model.get(); }
  static std::string Path(const std::string& name) { return ModelPath(name); }
  static CL2DModel* Make(const std::string& path, const std::string& row, int priority) {
    return CreateL2DLayer(LAYERKIND_L2D_STAND, row.c_str(), path.c_str(), priority);
  }
  static void Give(CL2DModel* model, LayerActionList& list) { SetL2DActions(model, list, 0); }
  // SetSizeFactor does nothing for a model, so the target of a scale action has to contain the
  // screen scale: 0.8 at a ScreenScale of 1.5 gives 1.2, where a picture's action gets 0.8.
  static float Scale(double scale) { return static_cast<float>(scale * ScreenScale); }
  static void SetSizeFactor(CL2DModel*) {}
  static void Placed(CL2DModel*) {}
  static double RefadeSeconds(const LayerAction&) { return 0.3; }
};

double GameWidth() { return GameRect.right - GameRect.left; }
double GameHeight() { return GameRect.bottom - GameRect.top; }

LayerAction FloatAction(std::int32_t type, int ease, double seconds, float a, float b) {
  LayerAction r;
  MakeLayerAction(type, ease, seconds, r, FloatBits(a), FloatBits(b));
  return r;
}
LayerAction SimpleAction(std::int32_t type, std::uint32_t value, double seconds) {
  LayerAction r;
  MakeSimpleLayerAction(type, value, seconds, r);
  return r;
}
LayerAction AlphaAction(double seconds, std::uint32_t alpha) { return SimpleAction(kActionAlpha, alpha, seconds); }

// The first stand row of the kind whose object exists and whose name begins with "s_" + key; an
// empty key names no character.
LayerEntry* FindStand(int kind, const std::string& key) {
  // An empty key would leave the bare prefix "s_", which every row named by StandRowName begins
  // with, and so match some other character.
  if (key.empty()) return nullptr;
  // Only the beginning is compared, so the key "yuki" also finds the row "s_yuki_smile"; with
  // several matches the first in the layer list wins.
  const std::string prefix = kStandPrefix + key;
  for (LayerEntry& row : Layers())
    if (row.kind == kind && row.subject() && BeginsWithNoCase(row.name, prefix)) return &row;
  return nullptr;
}

LayerEntry* StandAt(int kind, int position) {
  for (LayerEntry& row : Layers())
    if (row.kind == kind && row.subject() && row.subject()->moved == position) return &row;
  return nullptr;
}

// A character found by its key is only moved and rescaled, and `name` is not read; otherwise the
// place is cleared of its old stand and a new one is made from `name`.
template <class Kind>
void Place(const std::string& name, int p, double t, int ease, const std::string& key) {
  // StandPicture and L2DStandPicture come here without StandSeconds, so the effects setting is
  // tested again.
  if (!EffectsOn()) t = 0.0;
  if (LayerEntry* found = FindStand(Kind::kKind, key)) {
    auto* object = Kind::Object(*found);
    if (p == kStageKeep || p == object->moved) return;
    const StagePosition& to = StagePositionOf(p);
    LayerActionList list;
    list.push_back(FloatAction(kActionMoveTo, ease, t, static_cast<float>(GameRect.left + GameWidth() * to.x),
                               static_cast<float>(GameRect.top + GameHeight() * to.y)));
    const float scale = Kind::Scale(to.scale);
    list.push_back(FloatAction(kActionScale, ease, t, scale, scale));
    // Carries a fade over into the new list. A new stand's fade-in is alpha 0 at once and then
    // alpha 255 over t, so the search runs from the back to find the final 255 and not the
    // starting 0.
    for (auto it = object->actions.rbegin(); it != object->actions.rend(); ++it) {
      if (it->type != kActionAlpha) continue;
      list.push_back(AlphaAction(Kind::RefadeSeconds(*it), it->value1));
      break;
    }
    Kind::Give(object, list);
    found->priority = to.priority;
    object->moved = p;
    Kind::SetSizeFactor(object);
    return;
  }
  // A character that is not on stage has no place to keep, so it goes to position 3, the middle.
  if (p == kStageKeep) p = 3;
  LayerEntry* replaced = StandAt(Kind::kKind, p);
  const StagePosition& to = StagePositionOf(p);
  // Only a stand entering a free place fades in by itself; one that replaces another is covered by
  // the screen fade below.
  LayerActionList fades;
  if (!replaced && !name.empty() && t > 0.0) {
    fades.push_back(AlphaAction(0.0, 0));
    fades.push_back(AlphaAction(t, 255));
  }
  if (replaced) {
    // Copied because the removal below destroys the row that holds the string.
    const std::string old_row = replaced->name;
    if (name.empty() && t > 0.0) {
      LayerActionList out{AlphaAction(t, 0), SimpleAction(kActionRemove, 0, 0.0)};
      Kind::Give(Kind::Object(*replaced), out);
    } else {
      // The screen fade has to start while the old stand is still in the list, since it blends
      // from the screen as it was.
      if (!name.empty()) StartScreenFade(t);
      RemoveLayers(old_row.c_str());
    }
  }
  if (name.empty()) return;
  std::string path = Kind::Path(name);
  if (path.empty()) return;
  // When the plain file is not found, the side is added to the name: "yuki" at position 4 (x 0.25)
  // becomes "yukil", and from x 0.5 on it becomes "yukir". The row keeps the plain name, so later
  // commands still find it.
  if (!LocateFile(path)) path = Kind::Path(name + (to.x < 0.5 ? "l" : "r"));
  auto* object = Kind::Make(path, StandRowName(name), to.priority);
  if (!object) return;
  object->x = object->base_x = static_cast<float>(GameRect.left + GameWidth() * to.x);
  object->y = object->base_y = static_cast<float>(GameRect.top + GameHeight() * to.y);
  object->scale_x = object->scale_y = static_cast<float>(to.scale * ScreenScale);
  object->rotation = 0.0f;
  object->moved = p;
  Kind::SetSizeFactor(object);
  Kind::Placed(object);
  if (!fades.empty()) {
    Kind::Give(object, fades);
    // Set again after Give, as in the move above, because StandAt looks for the position number in
    // this field.
    object->moved = p;
  }
}

// The shared part of the two commands; `remove_all` takes every stand of the kind off.
template <class Kind>
void Command(const char* name, std::int32_t p, double time, std::int32_t ease) {
  const std::string given = name ? name : "";
  const double t = StandSeconds(time);
  if (given.empty() && p == kStageKeep) {
    StartScreenFade(t);
    // Erasing returns the next row, so the iterator moves on only for rows that are kept. Rows of
    // the other kind stay.
    for (auto it = Layers().begin(); it != Layers().end();) it = it->kind == Kind::kKind ? Layers().erase(it) : ++it;
    return;
  }
  Place<Kind>(given, p, t, ease, given);
  // Only the script commands record the name; the two placing functions below leave it alone.
  LastLayerName() = given;
}

}  // namespace

std::string StandRowName(const std::string& name) { return kStandPrefix + name; }

double StandSeconds(double time) {
  scenario_services_t& sc = ScenarioServices();
  if (!EffectsOn() || sc.saveRecords->Replaying() || sc.skipAuto->IsSkipping()) return 0.0;
  return time < 0.0 ? 0.3 : time;
}

void CmdStand(const char* name, std::int32_t position, double time, std::int32_t ease) {
  Command<PictureStand>(name, position, time, ease);
}

void CmdL2dStand(const char* name, std::int32_t position, double time, std::int32_t ease) {
  Command<ModelStand>(name, position, time, ease);
}

// The seconds are used as given: the 0.3 for a negative time and the zero while skipping or
// replaying come from StandSeconds, which the caller has to apply.
void StandPicture(const std::string& name, int position, double seconds, int ease, const std::string& key) {
  Place<PictureStand>(name, position, seconds, ease, key);
}

void L2DStandPicture(const std::string& name, int position, double seconds, int ease, const std::string& key) {
  Place<ModelStand>(name, position, seconds, ease, key);
}
