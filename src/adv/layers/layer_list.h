// The scenario screen's layer list: named rows kept in drawing order (back to front), each holding
// a picture, a sprite or a Live2D model, with the transition a row may carry (effect, technique,
// rule image, softness). Lookup by name prefix or exact name, removal (with the "*X" form that keeps
// only the rows of X), the creators of every layer kind, the stable priority sort and the per-frame
// step of every row's actions.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "adv/layers/live2d_layer.h"
#include "adv/layers/picture_layer.h"
#include "adv/layers/sprite_layer.h"
#include "device/effect/d3d_effect.h"
#include "device/texture/d3d_texture.h"

enum LayerKind : std::int32_t {
  LAYERKIND_PICTURE = 0,
  LAYERKIND_STAND = 1,
  LAYERKIND_SPRITE = 2,
  LAYERKIND_L2D_STAND = 3,
  LAYERKIND_L2D = 4,
};

struct LayerEntry {
  std::int32_t kind = LAYERKIND_PICTURE;
  std::int32_t priority = 0;
  std::string name;
  CLayerRef picture;
  std::unique_ptr<CSprite> sprite;
  std::unique_ptr<CL2DModel> model;
  D3DEffectRef effect;
  D3DXHANDLE technique = nullptr;
  D3DTextureRef rule;
  float softness = 0.0f;

  // The object's actions, whichever kind it holds (null for an empty row).
  ActionSubject* subject() const;
};

using LayerList = std::list<LayerEntry>;

// The one list.
LayerList& Layers();

// The capture that refreshes a layer from the back buffer every interval seconds (0 or less: off).
struct periodic_capture_t {
  std::string name;
  double interval = 0.0;
  double timer = 0.0;
};
periodic_capture_t& PeriodicCapture();

// The first row whose name begins with `prefix` (without case), or null.
LayerEntry* FindLayer(const std::string& prefix);
// The first row of that exact name (without case) holding an object of the kind, or null.
CLayer* FindPictureLayer(const std::string& name);
CSprite* FindSpriteLayer(const std::string& name);
CL2DModel* FindL2DLayer(const std::string& name);
// Removes rows: a null name removes all; a name removes the rows of that name; "*X" removes every
// row whose name is not X ("*" alone every row with a non-empty name).
void RemoveLayers(const char* name);

// Creators: each removes the rows of its name first and appends its row (the sort puts it in place).
HRESULT CreateColorLayer(const char* name, D3DCOLOR color, int priority, int width, int height);
HRESULT CreatePictureLayer(const char* source, int kind, const char* name, int priority, float scale_x, float scale_y);
CSprite* CreateSpriteLayer(const char* name, const char* source);
CL2DModel* CreateL2DLayer(int kind, const char* name, const char* source, int priority);

// Hands a list of actions to an object (mode 0 replace, 1 in front, 2 append); the list is emptied.
int SetLayerActions(CLayer* layer, LayerActionList& list, int mode);
int SetSpriteActions(CSprite* sprite, int mode);  // takes PendingLayerActions()
int SetL2DActions(CL2DModel* model, LayerActionList& list, int mode);
bool UpdateLayerActions(CLayer* layer, double dt);
bool UpdateSpriteActions(CSprite* sprite, double dt);
bool UpdateL2DActions(CL2DModel* model, double dt);

// Stable sort by priority; equal priorities of two pictures put the larger x first.
void SortLayers();
// The per-frame step: every row's actions (a row that asks to go is removed), then the periodic
// capture's timer.
void UpdateLayers(double dt);
// Feeds the playing page voices' levels to the mouths of the Live2D models they belong to.
void UpdateLipSync();
// Removes every row holding a Live2D model.
void RemoveModelLayers();

// Type 13: the priority of the row holding the picture; of the row FindLayer gives for a sprite's
// or model's layer name.
void SetPriorityOfObject(const CLayer* picture, int priority);
void SetPriorityOfObject(const CSprite* sprite, int priority);
void SetPriorityOfObject(const CL2DModel* model, int priority);
// A sprite moved: when a link names its row, hover states follow it.
void RefreshLinkHover(const CSprite* sprite);
// A pointer move at the pointer's place is posted to the main window, so that link hover states
// take the pointer afresh.
void PostPointerMove();
