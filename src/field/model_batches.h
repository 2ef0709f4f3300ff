// The static models of a floor merged for drawing. A floor's scenery places the same few pieces in
// many cells, each a model with a world matrix of its own, so the models' walk would send one draw
// per subset per piece. Once the floor has loaded, every subset that may be drawn together with its
// copies (one mesh container's material, an opaque draw category, nothing about it that changes per
// model or per frame, a world matrix that only turns and moves) is merged across the models: its
// vertices placed by each model's world into one mesh, built once. The walk of its category then
// draws that mesh once with the subset's own draw callback (so its material, textures, fog, shadow
// passes and material effect are set as for one copy) under an identity world, and skips the
// subset in the models' own walk. Copies out of the camera's view are left out of the draw by the
// models' bounds, as the walk leaves them out; what stays is drawn in runs of neighbouring copies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CModel;
class ID3DXMesh;
struct SModelSubset;

namespace sorvane::field {

class model_batches_t {
 public:
  // Merges the subsets of `models` (which outlive the batches) that qualify, into meshes made on
  // the current device; with no device nothing is merged.
  explicit model_batches_t(const std::vector<CModel*>& models);
  ~model_batches_t();
  model_batches_t(const model_batches_t&) = delete;
  model_batches_t& operator=(const model_batches_t&) = delete;

  // Merged meshes made (one per subset merged across its copies).
  std::size_t size() const { return batches_.size(); }

  // Draws the merged subsets of that category and layer whose flags share a bit with `mask`, for the
  // models' walk (`context` goes to the subsets' draw callbacks). A batch any of whose models moved
  // since it was built is given back to the models' walk for good.
  static void DrawLayer(int category, int layer, std::uint32_t mask, void* context);
  // Whether a live batch draws the model's subset (then the model's own walk skips it).
  static bool Covers(const CModel* model, const SModelSubset* subset);

  struct batch_t;

 private:
  std::vector<std::unique_ptr<batch_t>> batches_;
};

// While a merged subset is drawn, the mesh its draw callback draws instead of the model's own: the
// field's subset draws ask for it. Null otherwise.
ID3DXMesh* MergedSubsetMesh();

}  // namespace sorvane::field
