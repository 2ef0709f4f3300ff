/*
 * Carries out script commands on layers that are addressed by name. Text() first turns null
 * arguments into empty strings, so the commands treat null and empty alike. An empty layer name
 * then means the last layer used, "BG", a new numbered name or every layer, depending on the
 * command. LastLayerName() links the commands: several set it, and later ones without a name work
 * on that layer. Pictures, models, motions and expressions that are asked for are also flagged in
 * the gallery slot.
 */
#include "adv/pictures/picture_commands.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "adv/layers/layer_capture.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/layers/scenario_screen.h"
#include "adv/pictures/picture_path.h"
#include "adv/process/scenario_services.h"
#include "adv/system/system_commands.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/image_cache.h"

namespace {

std::string Text(const char* s) { return s ? s : ""; }

std::string LayerOrLast(const char* layer) {
  const std::string name = Text(layer);
  return name.empty() ? LastLayerName() : name;
}

// A negative priority: 1 when a layer name was given, else 0.
int PriorityOr(std::int32_t priority, const std::string& given) {
  if (priority >= 0) return priority;
  return given.empty() ? 0 : 1;
}

}  // namespace

int& SpriteLayerCounter() {
  static int counter = 0;
  return counter;
}

void CmdPatch(const char* picture, const char* layer, std::int32_t x, std::int32_t y) {
  // The picture asked for is seen, patched in or not: the title's gallery opens it.
  if (!Text(picture).empty()) GallerySlot()->SetMeFlag(Text(picture).c_str(), true);
  const std::string name = LayerOrLast(layer);
  // With the setting on, a patch that starts at 512 or beyond on either axis is left out, though
  // its picture has already been flagged as seen.
  if (sorvane::settings::MainSettingValues().Get("LimitDifferenceCG") != 0 && (x >= 512 || y >= 512)) return;
  CLayer* target = FindPictureLayer(name);
  if (!target || !target->texture) return;
  const std::string path = PicturePath("visual", Text(picture));
  if (path.empty()) return;
  // The marker says a patch is under way until it is done; one left behind tells the next start.
  const std::string marker = MakeFilePathW(0, "%s", kPatchMarkerFile);
  const std::int32_t one = 1;
  // Written before the painting and removed after it, so the file exists exactly while the patch
  // runs. The early returns above come before it and leave no marker.
  SaveFileW(sizeof one, true, marker, &one);
  GetImageFileRect(path.c_str(), target->texture.get(), x, y);
  // The overload with an error code does not throw, so a failed removal does not end the command.
  std::error_code ignored;
  std::filesystem::remove(marker, ignored);
}

void CmdSprite(const char* file, const char* layer, double x, double y, const char* pattern, bool loop) {
  std::string source = SpriteName(Text(file));
  if (source.empty()) return;
  // The detour through unsigned char is required: toupper() is undefined for negative values,
  // which bytes above 127 are where char is signed.
  for (char& c : source) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string name = Text(layer);
  if (name.empty()) {
    char numbered[16];
    // Counts up for each unnamed sprite, even if its creation fails below: sp0000, sp0001, and
    // past four digits sp10000. The buffer holds any int.
    std::snprintf(numbered, sizeof numbered, "sp%04d", SpriteLayerCounter()++);
    name = numbered;
  }
  LastLayerName() = name;
  CSprite* sprite = CreateSpriteLayer(name.c_str(), source.c_str());
  if (!sprite) return;
  // x and y are fractions of the virtual screen: 0.5 is the middle, whatever the scale. The base
  // position is set to the same value as the current one.
  sprite->x = sprite->base_x = static_cast<float>(GameRect.left + x * kVirtualWidth * ScreenScale);
  sprite->y = sprite->base_y = static_cast<float>(GameRect.top + y * kVirtualHeight * ScreenScale);
  const std::string start = Text(pattern);
  if (!start.empty()) sprite->SetPatternByName(start, loop ? 24 : 8, 0.0);
}

void CmdRename(const char* layer, const char* name) {
  LayerEntry* row = FindLayer(Text(layer));
  if (!row) return;
  row->name = Text(name);
  // The sprite and the model keep their own copy of the layer name, which has to change together
  // with the row's.
  if (row->sprite) row->sprite->layer_name = row->name;
  if (row->model) row->model->layer_name = row->name;
  LastLayerName() = row->name;
}

void CmdCapture(const char* layer, const char* source, std::int32_t priority, double interval, double scale) {
  std::string name = Text(layer);
  if (name.empty()) name = "BG";
  // The screen is drawn right before the capture.
  DrawScenarioScreen(1.0);
  const HRESULT hr = CaptureLayer(name.c_str(), source, scale, priority < 0 ? 1 : priority);
  LastLayerName() = name;
  // A periodic capture is set up only for a positive interval and a full success; the result 1
  // (S_FALSE) passes SUCCEEDED but is excluded. It replaces the one set before, with its elapsed
  // time at 0.
  if (SUCCEEDED(hr) && hr != 1 && interval > 0.0) PeriodicCapture() = periodic_capture_t{name, interval, 0.0};
}

void CmdClear(const char* layer) {
  // Requested first, while the layers about to be removed still exist.
  ScenarioServices().saveRecords->RequestSaveSnapshot();
  const std::string name = Text(layer);
  if (name.empty()) {
    // Clearing everything also turns the background opaque black; clearing one layer leaves the
    // colour as it is.
    ScenarioScreen().background = 0xFF000000u;
    RemoveLayers(nullptr);
  } else {
    RemoveLayers(name.c_str());
  }
}

void CmdSetBgColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
  auto byte = [](std::int32_t v) { return static_cast<D3DCOLOR>(static_cast<std::uint32_t>(v) & 0xFFu); };
  // The shift binds tighter than the bitwise or, so each byte lands in its own place: 255, 128, 0
  // gives 0xFFFF8000. A red of 300 wraps to 44.
  ScenarioScreen().background = 0xFF000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void CmdPriority(const char* layer, std::int32_t priority) {
  const std::string name = Text(layer);
  // A negative priority keeps the layer's present one. The name becomes the last layer in either
  // case, even if no such layer exists.
  if (LayerEntry* row = FindLayer(name); row && priority >= 0) row->priority = priority;
  LastLayerName() = name;
}

void CmdL2dLayer(const char* model, const char* layer, std::int32_t priority) {
  const std::string source = Text(model);
  const std::string given = Text(layer);
  const std::string name = given.empty() ? "BG" : given;
  std::string from;
  if (!source.empty() && source[0] == '#') {
    // A source that starts with '#' is passed on as it stands, without a path or a gallery flag; a
    // lone '#' becomes "#BG".
    from = source.size() == 1 ? "#BG" : source;
  } else {
    from = ModelPath(source);
    // The model shown is seen: the title's gallery opens it.
    if (!from.empty()) GallerySlot()->SetMeFlag(source.c_str(), true);
  }
  // Set before the path is tested, so a refused model name still changes the last layer.
  LastLayerName() = name;
  if (from.empty()) return;
  // The bypass is meant for this one creation. The call after it must stay paired with this one,
  // or later image loads would bypass the cache too.
  SetImageCacheBypass(true);
  // Passes the given name, not the final one: that is never empty here, so an unnamed layer would
  // get 1 instead of 0.
  CreateL2DLayer(LAYERKIND_L2D, name.c_str(), from.c_str(), PriorityOr(priority, given));
  SetImageCacheBypass(false);
}

namespace {

// A motion or expression the model plays is seen as "<model>_<name>".
void MarkModelSeen(const CL2DModel& model, const std::string& name) {
  GallerySlot()->SetMeFlag((model.model_name + "_" + name).c_str(), true);
}

}  // namespace

void CmdL2dMotion(const char* motion, const char* layer, std::int32_t priority) {
  CL2DModel* model = FindL2DLayer(LayerOrLast(layer));
  // Without a model nothing is flagged as seen, as the flag's name is built from the model's.
  if (!model) return;
  MarkModelSeen(*model, Text(motion));
  model->SetMotion(Text(motion), priority, true);
}

// A layer that does not exist gives an empty text.
std::string CmdL2dMotionMemo(const char* motion, const char* layer) {
  CL2DModel* model = FindL2DLayer(LayerOrLast(layer));
  return model ? model->MotionMemo(Text(motion)) : std::string();
}

void CmdL2dExpress(const char* expression, const char* layer) {
  CL2DModel* model = FindL2DLayer(LayerOrLast(layer));
  if (!model) return;
  MarkModelSeen(*model, Text(expression));
  model->SetExpression(Text(expression));
}

bool CmdIsExist(const char* name, std::int32_t kind) {
  const std::string given = Text(name);
  // Kind 1 asks for a file, 2 for a loaded texture, 3 for a picture layer and 4 for a sprite
  // layer. The file test takes the name as given and adds no folder or extension here.
  switch (kind) {
    case 1:
      return !given.empty() && LocateFile(given) != 0;
    case 2:
      return !given.empty() && FindTexture(given.c_str()) != nullptr;
    case 3:
      return FindPictureLayer(given) != nullptr;
    case 4:
      return FindSpriteLayer(given) != nullptr;
    default:
      return false;
  }
}
