/*
 * Keeps the one process-wide list of layer rows, each for a picture, a sprite or a Live2D model.
 * The Create functions drop the rows already using a name and append a new row only when its
 * object could be built. UpdateLayers is the per-step path: it sorts the rows, advances each
 * object's actions, erases the rows whose update asks for it, and then moves mouths, models and
 * the capture timer. Lookups go by name without regard to case.
 */
#include "adv/layers/layer_list.h"

#include <cmath>
#include <iterator>

#include "adv/layers/scenario_layers.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/voice/character_voices.h"
#include "app/files/path_table.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/input/di_application.h"
#include "live2d/app/live2d_manager.h"

namespace {

// The member order is the Direct3D layout of a pretransformed vertex with a colour and one texture
// coordinate pair, so it has to change together with kFvfTVertex.
struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// Equal lengths turn the prefix test into a whole-name comparison: "bg" equals "BG" but not "BG2".
bool SameName(const std::string& a, const std::string& b) { return a.size() == b.size() && BeginsWithNoCase(a, b); }

std::string NameOr(const char* name, const char* fallback) { return name && *name ? name : fallback; }

bool Skipping() { return ScenarioServices().skipAuto->IsSkipping(); }

// A model's name: its settings file's name without the folder and the settings' extension.
std::string ModelNameOfPath(const std::string& path) {
  static constexpr std::string_view kSettingsExtension = ".model.json";
  // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  // "a/lindel.model.json" and "a/lindel.json" both give "lindel"; a name whose only dot comes
  // first is not cut.
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  if (name.size() > kSettingsExtension.size() &&
      BeginsWithNoCase(std::string_view(name).substr(name.size() - kSettingsExtension.size()), kSettingsExtension))
    name.resize(name.size() - kSettingsExtension.size());
  else if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

// A four-vertex strip of w × h pixels with texture coordinates up to (u1, v1), corners half a pixel
// before the pixel centres.
HRESULT MakeStrip(CLayer& layer, float w, float h, float depth, float u1, float v1, D3DCOLOR color) {
  // Direct3D 9 puts pixel centres at whole coordinates, so a width of 100 runs from -0.5 to 99.5
  // and covers pixels 0 to 99; without the shift a texture would be sampled between texels.
  const float r = w - 0.5f, b = h - 0.5f;
  const TVertex strip[4] = {{-0.5f, -0.5f, depth, 1.0f, color, 0.0f, 0.0f},
                            {r, -0.5f, depth, 1.0f, color, u1, 0.0f},
                            {-0.5f, b, depth, 1.0f, color, 0.0f, v1},
                            {r, b, depth, 1.0f, color, u1, v1}};
  layer.width = static_cast<int>(w);
  layer.height = static_cast<int>(h);
  return layer.CreateVB(D3DPT_TRIANGLESTRIP, 0, D3DPlane::kFvfTVertex, strip, 4);
}

LayerEntry& AppendRow(int kind, const std::string& name, int priority) {
  LayerEntry& row = Layers().emplace_back();
  row.kind = kind;
  row.name = name;
  row.priority = priority;
  return row;
}

// A picture layer copying another: the same texture, transform, colour, blend and actions.
HRESULT CopyPictureLayer(CLayer& to, const CLayer& from) {
  to.SetTexture(from.texture);
  to.pivot_x = from.pivot_x;
  to.pivot_y = from.pivot_y;
  to.x = from.x;
  to.y = from.y;
  to.z = 0.0f;
  to.base_x = from.base_x;
  to.base_y = from.base_y;
  to.scale_x = from.scale_x;
  to.scale_y = from.scale_y;
  to.rotation = from.rotation;
  to.filter = from.filter;
  to.src_blend = from.src_blend;
  to.dest_blend = from.dest_blend;
  to.actions = from.actions;
  to.shake_x = from.shake_x;
  to.shake_y = from.shake_y;
  to.shake_clock = from.shake_clock;
  to.scroll_u = from.scroll_u;
  to.scroll_v = from.scroll_v;
  to.size_factor = from.size_factor;
  to.width = from.width;
  to.height = from.height;
  if (from.vertices.empty()) return E_FAIL;
  const HRESULT hr = to.CreateVB(from.primitive, from.base, from.fvf, from.vertices.data(), from.vertex_count);
  to.SetColor(from.color);
  return hr;
}

}  // namespace

ActionSubject* LayerEntry::subject() const {
  if (picture) return picture.get();
  if (sprite) return sprite.get();
  return model.get();
}

// A std::list, so pointers to rows stay valid while others are added, erased or sorted.
LayerList& Layers() {
  static LayerList list;
  return list;
}

periodic_capture_t& PeriodicCapture() {
  static periodic_capture_t capture;
  return capture;
}

// Takes the first row whose name begins with the prefix, whatever its kind, so for "BG" the list
// order decides between "BG" and "BG2". The three finders below want the whole name and a row of
// their own kind.
LayerEntry* FindLayer(const std::string& prefix) {
  for (LayerEntry& row : Layers())
    if (BeginsWithNoCase(row.name, prefix)) return &row;
  return nullptr;
}

CLayer* FindPictureLayer(const std::string& name) {
  for (LayerEntry& row : Layers())
    if (row.picture && SameName(row.name, name)) return row.picture.get();
  return nullptr;
}

CSprite* FindSpriteLayer(const std::string& name) {
  for (LayerEntry& row : Layers())
    if (row.sprite && SameName(row.name, name)) return row.sprite.get();
  return nullptr;
}

CL2DModel* FindL2DLayer(const std::string& name) {
  for (LayerEntry& row : Layers())
    if (row.model && SameName(row.name, name)) return row.model.get();
  return nullptr;
}

void RemoveLayers(const char* name) {
  LayerList& list = Layers();
  // Null clears the list, "BG" removes every row of that name, and "*BG" keeps only those rows.
  if (!name) {
    list.clear();
    return;
  }
  const bool keep_only = name[0] == '*';
  // A copy is needed: HandOverActions passes the name out of a row that this loop erases.
  const std::string match = keep_only ? name + 1 : name;
  for (auto it = list.begin(); it != list.end();) {
    const bool same = SameName(it->name, match);
    const bool goes = keep_only ? !same : same;
    it = goes ? list.erase(it) : std::next(it);
  }
}

HRESULT CreateColorLayer(const char* name, D3DCOLOR color, int priority, int width, int height) {
  const std::string row_name = NameOr(name, "BG");
  RemoveLayers(row_name.c_str());
  CLayerRef layer = CLayerRef::Adopt(new CLayer());
  const auto w = static_cast<float>(width * ScreenScale), h = static_cast<float>(height * ScreenScale);
  const HRESULT hr = MakeStrip(*layer, w, h, 0.1f, 1.0f, 1.0f, color);
  if (FAILED(hr)) return hr;
  layer->x = static_cast<float>(GameRect.left);
  layer->y = static_cast<float>(GameRect.top);
  layer->plate_width = w;
  layer->plate_height = h;
  layer->changed |= D3DPlane::kChangedPosition;
  AppendRow(LAYERKIND_PICTURE, row_name, priority).picture = std::move(layer);
  return hr;
}

HRESULT CreatePictureLayer(const char* source, int kind, const char* name, int priority, float scale_x, float scale_y) {
  const std::string row_name = NameOr(name, "BG");
  const std::string from = source ? source : "";
  // A copy's source is looked up before the rows of the name go, so "#BG" into "BG" still copies.
  CLayerRef original;
  // Share holds a reference, so the original outlives the removal of its row just below.
  if (!from.empty() && from[0] == '#') original = CLayerRef::Share(FindPictureLayer(from.substr(1)));
  RemoveLayers(row_name.c_str());
  CLayerRef layer = CLayerRef::Adopt(new CLayer());
  HRESULT hr;
  if (!from.empty() && from[0] == '#') {
    if (!original) return E_FAIL;
    hr = CopyPictureLayer(*layer, *original);
  } else {
    const std::string path = MakeFilePath(18, "%s", from.c_str());
    D3DTexture* loaded = nullptr;
    hr = path.empty() ? E_FAIL : LoadTexture(path.c_str(), &loaded, false);
    if (FAILED(hr)) return hr;
    layer->texture = D3DTextureRef::Adopt(loaded);
    const int iw = loaded->image_width, ih = loaded->image_height;
    // Stands leave ScreenScale out of their strip; the other kinds include it.
    const float screen = kind == LAYERKIND_STAND ? 1.0f : static_cast<float>(ScreenScale);
    // The scale changes how much texture is shown, not how large each texel is drawn. An 800-pixel
    // image in a 1024-pixel texture has u1 = 0.78125; scale_x 0.5 halves u1 and the strip
    // together, showing the left half unshrunk.
    const float u1 = loaded->width > 0 ? static_cast<float>(iw) / static_cast<float>(loaded->width) * scale_x : 1.0f;
    const float v1 = loaded->height > 0 ? static_cast<float>(ih) / static_cast<float>(loaded->height) * scale_y : 1.0f;
    hr = MakeStrip(*layer, static_cast<float>(iw) * scale_x * screen, static_cast<float>(ih) * scale_y * screen, 0.0f,
                   u1, v1, 0xFFFFFFFFu);
    layer->pivot_x = static_cast<float>(iw) / 2.0f;
    layer->pivot_y = static_cast<float>(ih) / 2.0f;
    // Integer halves keep the position on whole pixels: a width of 801 gives 400, while the pivot
    // is 400.5.
    layer->x = layer->base_x = static_cast<float>(GameRect.left + iw / 2);
    layer->y = layer->base_y = static_cast<float>(GameRect.top + ih / 2);
    layer->changed |= D3DPlane::kChangedPosition;
  }
  if (FAILED(hr)) return hr;
  AppendRow(kind, row_name, priority).picture = std::move(layer);
  return hr;
}

CSprite* CreateSpriteLayer(const char* name, const char* source) {
  const std::string row_name = name ? name : "";
  const std::string from = source ? source : "";
  auto sprite = std::make_unique<CSprite>();
  if (!from.empty() && from[0] == '#') {
    // The original is copied before RemoveLayers, as it may itself be a row of the new name.
    const CSprite* original = FindSpriteLayer(from.substr(1));
    if (!original) {
      RemoveLayers(row_name.c_str());
      return nullptr;
    }
    sprite->CopyFrom(*original);
    sprite->owner_layer = CSprite::kLayerOwner;
  }
  RemoveLayers(row_name.c_str());
  if ((from.empty() || from[0] != '#') && !sprite->Load(from.c_str(), 0)) return nullptr;
  sprite->layer_name = row_name;
  sprite->base_x = sprite->x;
  sprite->base_y = sprite->y;
  sprite->scale_x = sprite->scale_y = static_cast<float>(ScreenScale);
  // Point filtering is only for a sprite drawn one to one; a turn, a scale or a position such as
  // 12.5 falls between pixels and needs linear.
  const bool whole = sprite->x == std::floor(sprite->x) && sprite->y == std::floor(sprite->y);
  sprite->filter = sprite->rotation == 0.0f && ScreenScale == 1.0 && whole ? D3DTEXF_POINT : D3DTEXF_LINEAR;
  CSprite* made = sprite.get();
  AppendRow(LAYERKIND_SPRITE, row_name, 110).sprite = std::move(sprite);
  return made;
}

CL2DModel* CreateL2DLayer(int kind, const char* name, const char* source, int priority) {
  const std::string row_name = name ? name : "";
  const std::string from = source ? source : "";
  auto model = std::make_unique<CL2DModel>();
  bool loaded;
  if (!from.empty() && from[0] == '#') {
    // Copied or loaded before the old rows go, because the original may be one of them; the old
    // rows go even when this fails.
    CL2DModel* original = FindL2DLayer(from.substr(1));
    loaded = original && original->CopyFrom(*model);
    if (loaded) model->model_name = original->model_name;
  } else {
    const std::string path = MakeFilePath(17, "%s", from.c_str());
    loaded = !path.empty() && model->Load(path.c_str(), kind == LAYERKIND_L2D ? 1 : 3);
    model->model_name = ModelNameOfPath(path);
  }
  RemoveLayers(row_name.c_str());
  if (!loaded) return nullptr;
  model->layer_name = row_name;
  if (kind == LAYERKIND_L2D) {
    model->x = static_cast<float>(GameRect.left);
    model->y = static_cast<float>(GameRect.top);
  }
  model->base_x = model->x;
  model->base_y = model->y;
  CL2DModel* made = model.get();
  AppendRow(kind, row_name, priority).model = std::move(model);
  return made;
}

// For a null object the three setters empty the list, so its actions cannot reach a later one.
int SetLayerActions(CLayer* layer, LayerActionList& list, int mode) {
  if (!layer) {
    list.clear();
    return 0;
  }
  return layer->SetActions(list, mode);
}

int SetSpriteActions(CSprite* sprite, int mode) {
  LayerActionList& list = PendingLayerActions();
  if (!sprite) {
    list.clear();
    return 0;
  }
  return sprite->SetActions(list, mode);
}

int SetL2DActions(CL2DModel* model, LayerActionList& list, int mode) {
  if (!model) {
    list.clear();
    return 0;
  }
  return model->SetActions(list, mode);
}

// False asks the caller to remove the row; a null object answers true, so its row stays.
bool UpdateLayerActions(CLayer* layer, double dt) { return !layer || layer->UpdateActions(dt, Skipping()); }
bool UpdateSpriteActions(CSprite* sprite, double dt) { return !sprite || sprite->UpdateActions(dt, Skipping()); }
bool UpdateL2DActions(CL2DModel* model, double dt) { return !model || model->UpdateActions(dt, Skipping()); }

void SortLayers() {
  LayerList& list = Layers();
  if (list.size() < 2) return;
  // std::list::sort is a stable merge sort: rows that compare equal keep their order.
  list.sort([](const LayerEntry& a, const LayerEntry& b) {
    // Priority 0 comes before 110. Of two pictures with equal priority the one further right comes
    // first: x = 300 before x = 100.
    if (a.priority != b.priority) return a.priority < b.priority;
    return a.picture && b.picture && a.picture->x > b.picture->x;
  });
}

namespace {

// Which voices open which model's mouth: a voice whose name begins with the prefix moves the
// stand of that model ("s_" and its name) and every Live2D layer.
struct lip_sync_row_t {
  const char* prefix;
  const char* model;
};
constexpr lip_sync_row_t kLipSyncTable[] = {{"Li", "lindel"}};

}  // namespace

void RemoveModelLayers() {
  Layers().remove_if([](const LayerEntry& row) { return row.model != nullptr; });
}

void UpdateLipSync() {
  for (const lip_sync_row_t& row : kLipSyncTable) {
    const double level = ScenarioServices().voices->LipSyncLevel(row.prefix);
    // A negative level leaves the mouths as they are.
    if (level < 0.0) continue;
    const std::string stand = std::string("s_") + row.model;
    for (LayerEntry& entry : Layers()) {
      if (!entry.model) continue;
      const bool named =
          entry.name.size() >= 2 && (entry.name[0] == 's' || entry.name[0] == 'S') && entry.name[1] == '_';
      // A name starting with "s_" is compared by prefix, so "s_lindel" and "s_lindel2" both move,
      // while a Live2D layer named "s_other" does not. Names without it depend on the kind alone.
      const bool matches = named ? BeginsWithNoCase(entry.name, stand) : entry.kind == LAYERKIND_L2D;
      if (matches) entry.model->set_lip_sync_value(static_cast<float>(level));
    }
  }
}

void UpdateLayers(double dt) {
  // System flag 21: the layers run on the wall clock.
  if (GetSystemFlag(kFlagLayerWallClock)) dt = LayerWallClockStep();
  // Sorted before the actions run, so a priority changed by one of them shows in the order at the
  // next sort.
  SortLayers();
  LayerList& list = Layers();
  for (auto it = list.begin(); it != list.end();) {
    bool keep = true;
    if (it->picture)
      keep = UpdateLayerActions(it->picture.get(), dt);
    else if (it->sprite) {
      keep = UpdateSpriteActions(it->sprite.get(), dt);
      // Layer sprites play here (no hook of theirs can end them, so the result is only a stop).
      if (keep && dt > 0.0) it->sprite->Advance(dt);
    } else if (it->model)
      keep = UpdateL2DActions(it->model.get(), dt);
    it = keep ? std::next(it) : list.erase(it);
  }
  // A step of 0 runs the actions above but moves none of these time-driven parts. The timer
  // counted here is what RefreshPeriodicCapture compares with the interval.
  if (dt > 0.0) UpdateLipSync();
  if (dt > 0.0 && Live2DManager::Instance()) live2d_advance(dt);
  if (dt > 0.0 && PeriodicCapture().interval > 0.0) PeriodicCapture().timer += dt;
}

// Only the number changes and the row stays in place, so this does not disturb a walk over the
// list such as the one in UpdateLayers. The picture overload finds its row by pointer, the other
// two by layer_name.
void SetPriorityOfObject(const CLayer* picture, int priority) {
  for (LayerEntry& row : Layers())
    if (row.picture.get() == picture) {
      row.priority = priority;
      return;
    }
}

void SetPriorityOfObject(const CSprite* sprite, int priority) {
  if (LayerEntry* row = FindLayer(sprite->layer_name)) row->priority = priority;
}

void SetPriorityOfObject(const CL2DModel* model, int priority) {
  if (LayerEntry* row = FindLayer(model->layer_name)) row->priority = priority;
}

// A linked sprite moved under the pointer: a mouse move is posted, so the link sees it.
void RefreshLinkHover(const CSprite* sprite) {
  if (ScenarioServices().links->HasLink(sprite->layer_name)) PostPointerMove();
}

// Masking to 16 bits keeps a negative x from spilling into y's half: (100, 50) packs to
// 0x00320064, and x = -1 fills only the low word with 0xFFFF. Posting leaves the handling to the
// message loop.
void PostPointerMove() {
  const POINT p = DIApplication::Instance().pointer;
  PostMessage(
      MainWindow(), WM_MOUSEMOVE, 0,
      static_cast<LPARAM>((static_cast<std::uint32_t>(p.y & 0xFFFF) << 16) | static_cast<std::uint32_t>(p.x & 0xFFFF)));
}
