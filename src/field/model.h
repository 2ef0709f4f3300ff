// CModel: one placed instance of a loaded X model — a reference to its D3DObject, the owner's world
// matrix, an adjustment matrix, an animation clock with a speed, and flags. Every live model sits in
// one registry, through which all models are advanced once a frame and drawn by draw category and
// layer. Each material of each mesh container carries a subset record (SModelSubset) with its draw
// category, layer and flag bits, which a draw call compares with the category, layer and mask it
// draws. The object's record (SModelObjectInfo: box, centre, radius and layer maxima) is shared by
// every model on the object and lives as long as the object.
//
// The walks keep their state (visitor, context, category, layer, mask, step) process-wide, so none
// of them may run inside another. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/object/d3d_object.h"
#include "field/material_extend.h"
#include "platform/counted_object.h"
#include "platform/d3dx9_math.h"

class CModel;

// Called by CModel::AdvanceTime for a subset with an update callback and flags.
using ModelSubsetUpdate = void (*)(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset,
                                   void* context, double step);
// Called before a subset is drawn; non-zero when it drew the subset itself. The same form serves
// the set-up callback of CModel::Load (negative stops the set-up) and the visitor of
// CModel::EnumFrames (0 stops the walk; for a frame, a negative result skips its containers).
using ModelSubsetCall = int (*)(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset,
                                void* context);

// Draw categories a subset can name, and the layer value that means every layer in turn.
inline constexpr int kModelCategories = 32;
inline constexpr int kModelAllLayers = 0x7FFFFFFF;

// Model flag bits.
inline constexpr std::uint8_t kModelDrawn = 0x1;
inline constexpr std::uint8_t kModelAdvanced = 0x2;
inline constexpr std::uint8_t kModelGlobalClock = 0x4;
inline constexpr std::uint8_t kModelMirrored = 0x8;

// One material of one mesh container, in an array the container owns.
struct SModelSubset {
  std::int32_t material = 0;
  std::int32_t category = 1;
  std::int32_t layer = 0;
  std::uint32_t flags = 0;
  std::vector<std::uint16_t> indices;  // distinct vertex indices of the material's faces, ascending
  D3DXVECTOR3 centre{0, 0, 0};         // the centre of the box around those vertices
  ModelSubsetUpdate update = nullptr;
  ModelSubsetCall draw = nullptr;
  std::array<std::uint32_t, 3> words{};      // the set-up callback's
  std::unique_ptr<_SMaterialExtend> extend;  // the set-up callback's material record
};

// The record of an object that a model has set up.
struct SModelObjectInfo {
  D3DXVECTOR3 minimum{0, 0, 0}, maximum{0, 0, 0};  // model space, over all meshes
  D3DXVECTOR3 centre{0, 0, 0};
  float radius = 0;
  std::array<std::int32_t, kModelCategories> layer_max{};  // -1: no subset of that category
};

class CModel : public CountedObject<> {
 public:
  CModel();
  ~CModel() override;

  // Loads (or shares) the object of `path`: `context` goes to the set-up callback, `matrix` (or null)
  // is multiplied into the adjustment matrix, `duplicate` asks for a private copy of the object.
  HRESULT Load(const char* path, void* context, const D3DXMATRIX* matrix, bool duplicate);
  // Drops the object; with the only reference and no release callback, its subset records and info
  // go first.
  void ReleaseObject();
  void AdvanceTime(double dt, void* context);
  bool IsVisible() const;
  // Draws the subsets of `category` and `layer` (kModelAllLayers: every layer in turn) whose flags
  // share a bit with `mask`.
  HRESULT Draw(int category, int layer, std::uint32_t mask, void* context);
  int EnumFrames(ModelSubsetCall visitor, void* context);
  // The adjustment matrix times the world matrix.
  D3DXMATRIX DrawingWorld() const;
  SModelObjectInfo* Info() const;

  static int AdvanceAll(double dt, void* context);
  static int DrawCategory(int category, int layer, std::uint32_t mask, void* context);
  static int DrawCategorySorted(int flag, int category, int layer, std::uint32_t mask, void* context);
  static int TopLayer(int category);
  static void UpdateSlotMaxima();
  // The registered models in construction order.
  static const std::vector<CModel*>& Registry();

  D3DObject* object = nullptr;
  D3DXMATRIX world;
  D3DXMATRIX adjustment;
  double time = 0;
  double speed = 1.0;
  std::uint8_t flags = kModelDrawn | kModelAdvanced;

  // The global model clock that models with kModelGlobalClock follow.
  static double global_clock;
  // Called by Load for every subset with an index list.
  static ModelSubsetCall setup_callback;
};

// Draws a subset as CModel::Draw does when no draw callback takes it: the container's material and
// texture of the subset's material, then the mesh's subset.
HRESULT DrawModelSubset(D3DObject* object, D3DMesh* container, const SModelSubset& subset);

// Widens `minimum` and `maximum` (set by the caller) with the box of every mesh of `frame`, its
// siblings and children, under each container's world; a container whose world cannot be set keeps
// its untransformed box ("ComputeBoundingBoxMesh: warning.").
HRESULT ComputeBoundingBoxMesh(D3DObject* object, D3DXFRAME* frame, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
